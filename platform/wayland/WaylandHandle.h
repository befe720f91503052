#pragma once

// Ownership of one Wayland protocol object: the handle destroys the object (its destructor request, or
// the disconnection for the display) exactly once, when it is reset or goes out of scope. Handles are
// movable and not copyable, so a field of this type says who destroys the object.

#include <utility>

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wl_touch;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwp_input_method_manager_v2;
struct zwp_input_method_v2;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace wayland {

// One per kind of object a handle may hold (the generated destructors are static inline functions,
// which a template cannot name).
void destroyObject(wl_buffer* object);
void destroyObject(wl_compositor* object);
void destroyObject(wl_display* object); // flushes and disconnects
void destroyObject(wl_output* object);
void destroyObject(wl_pointer* object);
void destroyObject(wl_registry* object);
void destroyObject(wl_seat* object);
void destroyObject(wl_shm* object);
void destroyObject(wl_surface* object);
void destroyObject(wl_touch* object);
void destroyObject(zwlr_layer_shell_v1* object);
void destroyObject(zwlr_layer_surface_v1* object);
void destroyObject(zwp_input_method_manager_v2* object);
void destroyObject(zwp_input_method_v2* object);
void destroyObject(zwp_virtual_keyboard_manager_v1* object);
void destroyObject(zwp_virtual_keyboard_v1* object);

template <typename T> class WaylandHandle {
public:
    WaylandHandle() = default;
    explicit WaylandHandle(T* object)
        : object_(object) {}
    ~WaylandHandle() { reset(); }
    WaylandHandle(WaylandHandle&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)) {}
    WaylandHandle& operator=(WaylandHandle&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    WaylandHandle(const WaylandHandle&) = delete;
    WaylandHandle& operator=(const WaylandHandle&) = delete;

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void reset(T* object = nullptr) {
        if (T* old = std::exchange(object_, object))
            destroyObject(old);
    }

private:
    T* object_ = nullptr;
};

} // namespace wayland
