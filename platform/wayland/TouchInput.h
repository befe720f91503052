#pragma once

// The seat's pointer and touch on the keyboard's surface, turned into the keyboard's one touch: the left
// button, or the first finger that goes down on the surface, is the touch; other buttons, later fingers
// and events on other surfaces are ignored. A pointer that leaves the surface while pressed, and the
// compositor's touch cancel, cancel the touch. Points are surface-local, in surface units.
//
// The listeners are the functions the compositor's events reach; tests call them directly.

#include <cstdint>
#include <functional>
#include <optional>

#include <wayland-client.h>

#include "platform/ui/Geometry.h"
#include "platform/wayland/WaylandHandle.h"

namespace wayland {

class TouchTarget {
public:
    virtual ~TouchTarget() = default;
    // False while something else drives the keyboard (a script) or it is hidden.
    virtual bool acceptsTouches() const = 0;
    virtual void touchDown(ui::Point surfacePoint) = 0;
    virtual void touchMove(ui::Point surfacePoint) = 0;
    virtual void touchUp() = 0;
    virtual void touchCancel() = 0;
};

class TouchInput {
public:
    // announce names a device when it is bound ("pointer", "touch").
    TouchInput(TouchTarget& target, std::function<void(const char*)> announce);

    // The seat's capabilities: binds or releases its pointer and touch.
    void seatCapabilities(wl_seat* seat, std::uint32_t capabilities);
    // The keyboard's surface (nullptr while hidden).
    void setSurface(wl_surface* surface);
    // Forgets a touch in progress without telling the target (the keyboard went away).
    void reset();
    bool isTouching() const { return pointerDown_ || finger_.has_value(); }

    static const wl_pointer_listener& pointerListener();
    static const wl_touch_listener& touchListener();

private:
    static void handlePointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                                   wl_fixed_t y);
    static void handlePointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*);
    static void handlePointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y);
    static void handlePointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                    std::uint32_t button, std::uint32_t state);
    static void handleTouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface,
                                std::int32_t id, wl_fixed_t x, wl_fixed_t y);
    static void handleTouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id);
    static void handleTouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                                  wl_fixed_t y);
    static void handleTouchCancel(void* data, wl_touch*);

    TouchTarget& target_;
    std::function<void(const char*)> announce_;
    WaylandHandle<wl_pointer> pointer_;
    WaylandHandle<wl_touch> touch_;
    wl_surface* surface_ = nullptr;

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    ui::Point pointerAt_{};
    std::optional<std::int32_t> finger_;
};

} // namespace wayland
