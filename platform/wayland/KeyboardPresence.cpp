/*
 * Decides, from each state at `done` and from the user's and desktop's requests, whether the
 * keyboard shows, renews, hides or stays. It keeps the current activation, a hiding deadline and
 * the state the user hid it with; tick turns an expired deadline into Hide.
 */
#include "platform/wayland/KeyboardPresence.h"

namespace wayland {

KeyboardPresence::Change KeyboardPresence::clientDone(const ClientTextState& state, Clock::time_point now) {
    if (!state.active) {
        // Only the first deactivation sets the deadline. Deactivating at t=0 hides at 600 ms, and
        // tick answers None at 599 ms and Hide at 600 ms.
        if (shown_ && !hideAt_)
            hideAt_ = now + kHideDelay;
        hiddenWith_.reset();
        return Change::None;
    }
    const bool newField = state.activation != activation_;
    activation_ = state.activation;
    if (hiddenWith_) {
        // The same field sending the same state again keeps the keyboard hidden; a changed state
        // or a new activation falls through and brings it back.
        if (!newField && *hiddenWith_ == state)
            return Change::None;
        hiddenWith_.reset();
    }
    if (!shown_) {
        shown_ = true;
        return Change::Show;
    }
    // An activation within the delay cancels the pending hide.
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
    hiddenWith_.reset();
    if (shown_)
        return Change::None;
    shown_ = true;
    return Change::Show;
}

KeyboardPresence::Change KeyboardPresence::userHides(const ClientTextState& current) {
    if (!servesField())
        return Change::None;
    shown_ = false;
    hiddenWith_ = current;
    return Change::Hide;
}

} // namespace wayland
