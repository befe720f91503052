#pragma once

#include <string>

namespace keyboard {

// The user's choices for the keyboard, as the container app's settings page stores them in the suite
// shared by the app and the keyboard. The default of every field is the
// extension's own behaviour; a host may register other defaults for the devices it serves.
struct Preferences {
    enum class Keys { standard, fit };

    // The suite shared by the container app and the keyboard.
    static constexpr const char* suiteName = "group.zerapi.keyboard";

    Keys keys = Keys::standard;         // "keys": "standard" | "fit"
    bool autoCapitalization = true;     // "autoCapitalization"
    bool backspaceRepeat = false;       // "backspaceRepeat"
    bool smartSpacing = true;           // "smartSpacing"
    bool plainLettersFindTones = false; // "plainLettersFindTones"

    bool fitsScreen() const { return keys == Keys::fit; }
};

} // namespace keyboard
