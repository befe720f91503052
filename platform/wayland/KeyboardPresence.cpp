#include "platform/wayland/KeyboardPresence.h"

namespace wayland {

KeyboardPresence::Change KeyboardPresence::clientDone(const ClientTextState& state, Clock::time_point now) {
    if (!state.active) {
        if (shown_ && !hideAt_)
            hideAt_ = now + kHideDelay;
        return Change::None;
    }
    const bool newField = state.activation != activation_;
    activation_ = state.activation;
    if (!shown_) {
        shown_ = true;
        return Change::Show;
    }
    hideAt_.reset();
    return newField ? Change::Renew : Change::None;
}

KeyboardPresence::Change KeyboardPresence::tick(Clock::time_point now) {
    if (!hideAt_ || now < *hideAt_)
        return Change::None;
    hideAt_.reset();
    shown_ = false;
    return Change::Hide;
}

KeyboardPresence::Change KeyboardPresence::show() {
    hideAt_.reset();
    if (shown_)
        return Change::None;
    shown_ = true;
    return Change::Show;
}

KeyboardPresence::Change KeyboardPresence::userHides() {
    if (!servesField())
        return Change::None;
    shown_ = false;
    return Change::Hide;
}

} // namespace wayland
