#pragma once

// A C++-readable face of the layer-shell protocol. Its generated client header names an argument
// `namespace`, which no C++ compiler accepts, so only LayerShell.c (compiled as C) includes it. The
// opaque types are the protocol's own objects.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct wl_output;
struct wl_registry;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// The version this client binds.
#define ZK_LAYER_SHELL_VERSION 3

const char* zk_layer_shell_interface_name(void);
struct zwlr_layer_shell_v1* zk_layer_shell_bind(struct wl_registry* registry, uint32_t name,
                                                uint32_t version);
void zk_layer_shell_destroy(struct zwlr_layer_shell_v1* shell);

struct zk_layer_surface_events {
    void (*configure)(void* data, uint32_t serial, uint32_t width, uint32_t height);
    void (*closed)(void* data);
};

// A surface of the overlay layer (above fullscreen windows) anchored at the bottom edge across the whole
// output, taking no keyboard focus, under the namespace given. events must outlive the surface.
struct zwlr_layer_surface_v1*
zk_layer_surface_create_bottom_panel(struct zwlr_layer_shell_v1* shell, struct wl_surface* surface,
                                     struct wl_output* output, const char* name_space,
                                     const struct zk_layer_surface_events* events, void* data);
// Height in surface-local units; the exclusive zone keeps windows out of the panel's height.
void zk_layer_surface_set_height(struct zwlr_layer_surface_v1* surface, uint32_t height);
void zk_layer_surface_ack_configure(struct zwlr_layer_surface_v1* surface, uint32_t serial);
void zk_layer_surface_destroy(struct zwlr_layer_surface_v1* surface);

#ifdef __cplusplus
}
#endif
