#pragma once

// When the keyboard is on screen, decided from the client's states and the user's own hiding.
//
// A field's activation shows it; a new activation while shown is a new field (the keyboard appears anew
// for it). A deactivation hides it only after kHideDelay: the press that moved the focus (on a dialog's
// button, say) must find the button where it was when it is lifted, and the windows grow back only once
// the keyboard's zone goes; an activation within the delay keeps the keyboard up. The user may hide the
// keyboard while the field keeps its focus; a change of the field's state (a tap in it moves the cursor)
// or a new activation brings it back. The same state again does not: toolkits send it when their window
// grows into the keyboard's place.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/wayland/ProtocolText.h"

namespace wayland {

class KeyboardPresence {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kHideDelay{600};

    enum class Change {
        None,
        Show,  // the keyboard appears for the field
        Renew, // it disappears and appears again for a new field
        Hide,  // it goes
    };

    Change clientDone(const ClientTextState& state, Clock::time_point now);
    Change tick(Clock::time_point now);
    // The user's gesture, with the field's state now: answers Hide when the keyboard served a field.
    Change userHides(const ClientTextState& current);
    // Shown on request (the desktop's keyboard button), with or without a field; answers Show when it
    // was not up, and keeps it up when it was on its way out.
    Change show();

    bool isShown() const { return shown_; }
    // Shown for a field that still has the focus (not on its way out).
    bool servesField() const { return shown_ && !hideAt_; }
    std::optional<Clock::time_point> nextDeadline() const { return hideAt_; }

private:
    bool shown_ = false;
    std::uint32_t activation_ = 0;
    std::optional<Clock::time_point> hideAt_;
    std::optional<ClientTextState> hiddenWith_; // the field's state when the user hid the keyboard
};

} // namespace wayland
