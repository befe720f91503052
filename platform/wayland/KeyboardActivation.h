#pragma once

// The keyboard's appearances for the client's fields. The input method's states (at every `done`), the
// desktop's SetVisible, the user's hiding gesture and the hiding delay decide, through KeyboardPresence,
// when the keyboard appears and goes. An appearance begins the mirror on the field's state (or goes on
// with it for the same field) and gives the keyboard a fresh controller through ExtensionHost, so that
// nothing of one field's word or suggestions reaches the next; a disappearance stops the mirror's edits
// and lets the controller go. The surface, the virtual keyboard's keymap and the status lines are the
// delegate's.

#include <chrono>
#include <cstdint>

#include "platform/wayland/KeyboardPresence.h"
#include "platform/wayland/ProtocolText.h"

namespace wayland {

class ClientMirror;
class ExtensionHost;

class KeyboardActivation {
public:
    using Clock = KeyboardPresence::Clock;

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The keyboard appeared: its surface shows and is drawn whole.
        virtual void keyboardAppeared() = 0;
        // The keyboard went; its surface may stay for a field that takes over at once.
        virtual void keyboardDisappeared() = 0;
        // Nothing is to be shown: the surface goes too.
        virtual void surfaceNotNeeded() = 0;
    };

    KeyboardActivation(ExtensionHost& host, ClientMirror& mirror, Delegate& delegate)
        : host_(host)
        , mirror_(mirror)
        , delegate_(delegate) {}

    // The client's state at `done`.
    void clientDone(const ClientTextState& state, Clock::time_point now);
    // The hiding delay: call on every turn of the event loop.
    void tick(Clock::time_point now);
    // The user's hiding gesture; current is the field's state now.
    void userHides(const ClientTextState& current);
    // The desktop's keyboard button (SetVisible); current is the field's state now.
    void setVisible(bool visible, const ClientTextState& current);

    const KeyboardPresence& presence() const { return presence_; }

private:
    void appear();
    void disappear();
    void hideAll();

    ExtensionHost& host_;
    ClientMirror& mirror_;
    Delegate& delegate_;
    KeyboardPresence presence_;
    std::uint32_t shownActivation_ = 0; // the activation the keyboard last appeared for
};

} // namespace wayland
