/*
 * Turns the input method's states, the desktop's visibility requests, the user's hiding gesture
 * and the hiding delay into the keyboard's appearances. Each entry asks KeyboardPresence for a
 * Change and acts on it. Show and Renew begin or continue the mirror and appear through the host
 * and the delegate. Hide ends the mirror, makes the keyboard disappear if it is up, and lets the
 * surface go.
 */
#include "platform/wayland/KeyboardActivation.h"

#include "platform/wayland/ClientMirror.h"
#include "platform/wayland/ExtensionHost.h"

namespace wayland {

void KeyboardActivation::clientDone(const ClientTextState& state, Clock::time_point now) {
    // Ended before the presence is consulted, so no edit goes out to a field that has gone, even
    // while the keyboard waits out its hiding delay.
    if (!state.active)
        mirror_.end(); // nothing more goes out to a field that has gone
    const auto change = presence_.clientDone(state, now);
    // On Renew the old appearance ends first (disappear also ends the mirror), so the new field
    // always gets a fresh mirror and controller.
    if (change == KeyboardPresence::Change::Renew && host_.isKeyboardShown())
        disappear(); // another field took over: a new appearance, on the same surface
    if (change == KeyboardPresence::Change::Show || change == KeyboardPresence::Change::Renew) {
        // Continuing the mirror only fits the same activation coming back after a user hide; a new
        // activation or a Renew starts it over.
        if (state.activation != shownActivation_ || change == KeyboardPresence::Change::Renew)
            mirror_.begin(state);
        else
            mirror_.clientDone(state);
        shownActivation_ = state.activation;
        appear();
    } else if (state.active) {
        mirror_.clientDone(state);
    }
}

void KeyboardActivation::tick(Clock::time_point now) {
    if (presence_.tick(now) == KeyboardPresence::Change::Hide)
        hideAll();
}

void KeyboardActivation::userHides(const ClientTextState& current) {
    if (presence_.userHides(current) == KeyboardPresence::Change::Hide)
        hideAll();
}

void KeyboardActivation::setVisible(bool visible, const ClientTextState& current) {
    if (!visible) {
        userHides(current);
        return;
    }
    // None when the keyboard was already up; show() has then still cancelled a pending hide.
    if (presence_.show() != KeyboardPresence::Change::Show)
        return;
    if (current.activation != shownActivation_)
        mirror_.begin(current);
    shownActivation_ = current.activation;
    appear();
}

void KeyboardActivation::appear() {
    host_.appear();
    delegate_.keyboardAppeared();
}

void KeyboardActivation::disappear() {
    mirror_.end();
    host_.disappear();
    delegate_.keyboardDisappeared();
}

void KeyboardActivation::hideAll() {
    // The surface is released even when the keyboard was not shown, for example after a SetVisible
    // without a field.
    if (host_.isKeyboardShown())
        disappear();
    delegate_.surfaceNotNeeded();
}

} // namespace wayland
