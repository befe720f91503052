/*
 * Merges the seat's pointer and touch events into at most one press forwarded to a TouchTarget. It
 * tracks whether the pointer is inside the keyboard's surface, whether the left button is held
 * there, and which finger id owns the touch; each path into touchDown first checks that neither of
 * the other two already holds a press. seatCapabilities binds devices as the seat gains them and
 * drops them as it loses them, and setSurface and reset clear any press without telling the
 * target. Every forward to the target is gated by acceptsTouches().
 */
#include "platform/wayland/TouchInput.h"

#include <linux/input-event-codes.h>

namespace wayland {

namespace {

// data is the TouchInput registered with the listeners in seatCapabilities.
TouchInput& self(void* data) {
    return *static_cast<TouchInput*>(data);
}

// wl_fixed_t is 24.8 fixed point; the raw value 256 becomes 1.0 surface units.
ui::Point pointOf(wl_fixed_t x, wl_fixed_t y) {
    return {wl_fixed_to_double(x), wl_fixed_to_double(y)};
}

} // namespace

TouchInput::TouchInput(TouchTarget& target, std::function<void(const char*)> announce)
    : target_(target)
    , announce_(std::move(announce)) {}

const wl_pointer_listener& TouchInput::pointerListener() {
    // Every slot is filled, even for ignored events, so no event reaches a null function.
    static const wl_pointer_listener listener = {
        .enter = handlePointerEnter,
        .leave = handlePointerLeave,
        .motion = handlePointerMotion,
        .button = handlePointerButton,
        .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
        .frame = [](void*, wl_pointer*) {},
        .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
        .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
        .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    };
    return listener;
}

const wl_touch_listener& TouchInput::touchListener() {
    static const wl_touch_listener listener = {
        .down = handleTouchDown,
        .up = handleTouchUp,
        .motion = handleTouchMotion,
        .frame = [](void*, wl_touch*) {},
        .cancel = handleTouchCancel,
        .shape = [](void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {},
        .orientation = [](void*, wl_touch*, std::int32_t, wl_fixed_t) {},
    };
    return listener;
}

// Binds only on a newly gained capability and releases only on a lost one, so a repeated event
// with the same bits changes nothing. Losing a device drops its press without telling the target.
void TouchInput::seatCapabilities(wl_seat* seat, std::uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
        pointer_.reset(wl_seat_get_pointer(seat));
        wl_pointer_add_listener(pointer_.get(), &pointerListener(), this);
        announce_("pointer");
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && pointer_) {
        pointer_.reset();
        pointerInside_ = pointerDown_ = false;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_TOUCH) && !touch_) {
        touch_.reset(wl_seat_get_touch(seat));
        wl_touch_add_listener(touch_.get(), &touchListener(), this);
        announce_("touch");
    } else if (!(capabilities & WL_SEAT_CAPABILITY_TOUCH) && touch_) {
        touch_.reset();
        finger_.reset();
    }
}

// Only a change of surface drops the press in progress; passing the same surface again keeps it.
void TouchInput::setSurface(wl_surface* surface) {
    if (surface != surface_)
        reset();
    surface_ = surface;
}

void TouchInput::reset() {
    pointerInside_ = false;
    pointerDown_ = false;
    finger_.reset();
}

// Entering any other surface marks the pointer outside, so its motion and buttons are ignored
// until it enters the keyboard.
void TouchInput::handlePointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                                    wl_fixed_t y) {
    auto& input = self(data);
    input.pointerInside_ = surface && surface == input.surface_;
    if (input.pointerInside_)
        input.pointerAt_ = pointOf(x, y);
}

// Leaving while the left button is held cancels the press; a leave with no press only marks the
// pointer outside.
void TouchInput::handlePointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    auto& input = self(data);
    input.pointerInside_ = false;
    if (input.pointerDown_) {
        input.pointerDown_ = false;
        if (input.target_.acceptsTouches())
            input.target_.touchCancel();
    }
}

// Motion without a press still updates pointerAt_, because a button press starts the touch at the
// last known position.
void TouchInput::handlePointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto& input = self(data);
    if (!input.pointerInside_)
        return;
    input.pointerAt_ = pointOf(x, y);
    if (input.pointerDown_ && input.target_.acceptsTouches())
        input.target_.touchMove(input.pointerAt_);
}

// A press is refused while a finger owns the touch, and a release ends only a press this pointer
// started.
void TouchInput::handlePointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                     std::uint32_t button, std::uint32_t state) {
    auto& input = self(data);
    if (button != BTN_LEFT || !input.pointerInside_ || !input.target_.acceptsTouches())
        return;
    if (state == WL_POINTER_BUTTON_STATE_PRESSED && !input.pointerDown_ && !input.finger_) {
        input.pointerDown_ = true;
        input.target_.touchDown(input.pointerAt_);
    } else if (state == WL_POINTER_BUTTON_STATE_RELEASED && input.pointerDown_) {
        input.pointerDown_ = false;
        input.target_.touchUp();
    }
}

// The first finger down on the keyboard's surface wins; its id in finger_ makes every other
// finger's events fall through the id checks below.
void TouchInput::handleTouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface,
                                 std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
    auto& input = self(data);
    if (!surface || surface != input.surface_ || input.finger_ || input.pointerDown_ ||
        !input.target_.acceptsTouches())
        return;
    input.finger_ = id;
    input.target_.touchDown(pointOf(x, y));
}

// finger_ is cleared even when the target no longer accepts touches, so a later finger can start a
// new touch.
void TouchInput::handleTouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
    auto& input = self(data);
    if (input.finger_ != id)
        return;
    input.finger_.reset();
    if (input.target_.acceptsTouches())
        input.target_.touchUp();
}

void TouchInput::handleTouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                                   wl_fixed_t y) {
    auto& input = self(data);
    if (input.finger_ != id || !input.target_.acceptsTouches())
        return;
    input.target_.touchMove(pointOf(x, y));
}

// A cancel with no finger holding the touch changes nothing; a pointer press is left alone.
void TouchInput::handleTouchCancel(void* data, wl_touch*) {
    auto& input = self(data);
    if (!input.finger_)
        return;
    input.finger_.reset();
    if (input.target_.acceptsTouches())
        input.target_.touchCancel();
}

} // namespace wayland
