/*
 * Wraps the layer-shell protocol in plain C functions, so that C++ callers never include its
 * generated header. A surface's listener gets a malloc'd binding of the caller's callbacks and
 * data. zk_layer_surface_destroy frees that binding through the surface's user data before
 * destroying the proxy.
 */
#include "platform/wayland/LayerShell.h"

#include <stdlib.h>

#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

// The listener needs the caller's callbacks and data; it is freed with the surface.
struct zk_layer_surface_binding {
    // Borrowed: the caller keeps events alive for the surface's life.
    const struct zk_layer_surface_events* events;
    void* data;
};

static void handle_configure(void* data, struct zwlr_layer_surface_v1* surface, uint32_t serial,
                             uint32_t width, uint32_t height) {
    (void)surface;
    struct zk_layer_surface_binding* binding = data;
    // A null callback means the caller does not want that event.
    if (binding->events->configure)
        binding->events->configure(binding->data, serial, width, height);
}

static void handle_closed(void* data, struct zwlr_layer_surface_v1* surface) {
    (void)surface;
    struct zk_layer_surface_binding* binding = data;
    if (binding->events->closed)
        binding->events->closed(binding->data);
}

static const struct zwlr_layer_surface_v1_listener layer_surface_listener = {
    .configure = handle_configure,
    .closed = handle_closed,
};

const char* zk_layer_shell_interface_name(void) {
    return zwlr_layer_shell_v1_interface.name;
}

struct zwlr_layer_shell_v1* zk_layer_shell_bind(struct wl_registry* registry, uint32_t name,
                                                uint32_t version) {
    // The lower of the compositor's advertised version and ZK_LAYER_SHELL_VERSION: an advertised 4
    // binds 3, an advertised 2 binds 2.
    uint32_t bound = version < ZK_LAYER_SHELL_VERSION ? version : ZK_LAYER_SHELL_VERSION;
    return wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, bound);
}

void zk_layer_shell_destroy(struct zwlr_layer_shell_v1* shell) {
    // Below the version that has the destroy request, only the local proxy is destroyed.
    if (zwlr_layer_shell_v1_get_version(shell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(shell);
    else
        wl_proxy_destroy((struct wl_proxy*)shell);
}

struct zwlr_layer_surface_v1*
zk_layer_surface_create_bottom_panel(struct zwlr_layer_shell_v1* shell, struct wl_surface* surface,
                                     struct wl_output* output, const char* name_space,
                                     const struct zk_layer_surface_events* events, void* data) {
    struct zk_layer_surface_binding* binding = malloc(sizeof *binding);
    // On allocation failure no protocol request is made and the caller gets NULL.
    if (!binding)
        return NULL;
    binding->events = events;
    binding->data = data;
    // A null output lets the compositor choose the output.
    struct zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        shell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, name_space);
    zwlr_layer_surface_v1_add_listener(layer, &layer_surface_listener, binding);
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // 0 is no keyboard interactivity: the panel never takes keyboard focus.
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 0);
    return layer;
}

void zk_layer_surface_set_height(struct zwlr_layer_surface_v1* surface, uint32_t height) {
    // A width of 0 with the left and right anchors stretches the panel across the output. A height
    // of 260 also gives an exclusive zone of 260.
    zwlr_layer_surface_v1_set_size(surface, 0, height);
    zwlr_layer_surface_v1_set_exclusive_zone(surface, (int32_t)height);
}

void zk_layer_surface_ack_configure(struct zwlr_layer_surface_v1* surface, uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(surface, serial);
}

void zk_layer_surface_destroy(struct zwlr_layer_surface_v1* surface) {
    // The binding is reachable only through the proxy's user data, so it is freed before the proxy
    // goes.
    free(zwlr_layer_surface_v1_get_user_data(surface));
    zwlr_layer_surface_v1_destroy(surface);
}
