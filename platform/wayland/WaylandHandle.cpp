/*
 * Gives each protocol object type the overload that WaylandHandle picks when it destroys an object
 * of that type. Most forward to the generated destroy request; the display is flushed and
 * disconnected, and the layer-shell objects go through destroy functions declared in LayerShell.h.
 */
#include "platform/wayland/WaylandHandle.h"

#include <wayland-client.h>

#include "input-method-unstable-v2-client-protocol.h"
#include "platform/wayland/LayerShell.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace wayland {

void destroyObject(wl_buffer* object) {
    wl_buffer_destroy(object);
}
void destroyObject(wl_compositor* object) {
    wl_compositor_destroy(object);
}
void destroyObject(wl_display* object) {
    // Flushing first sends requests still queued, such as earlier destroys, before the connection
    // closes.
    wl_display_flush(object);
    wl_display_disconnect(object);
}
void destroyObject(wl_output* object) {
    wl_output_destroy(object);
}
void destroyObject(wl_pointer* object) {
    wl_pointer_destroy(object);
}
void destroyObject(wl_registry* object) {
    wl_registry_destroy(object);
}
void destroyObject(wl_seat* object) {
    wl_seat_destroy(object);
}
void destroyObject(wl_shm* object) {
    wl_shm_destroy(object);
}
void destroyObject(wl_surface* object) {
    wl_surface_destroy(object);
}
void destroyObject(wl_touch* object) {
    wl_touch_destroy(object);
}
void destroyObject(zwlr_layer_shell_v1* object) {
    zk_layer_shell_destroy(object);
}
void destroyObject(zwlr_layer_surface_v1* object) {
    zk_layer_surface_destroy(object);
}
void destroyObject(zwp_input_method_manager_v2* object) {
    zwp_input_method_manager_v2_destroy(object);
}
void destroyObject(zwp_input_method_v2* object) {
    zwp_input_method_v2_destroy(object);
}
void destroyObject(zwp_virtual_keyboard_manager_v1* object) {
    zwp_virtual_keyboard_manager_v1_destroy(object);
}
void destroyObject(zwp_virtual_keyboard_v1* object) {
    zwp_virtual_keyboard_v1_destroy(object);
}

} // namespace wayland
