#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/DefaultsValue.h"

namespace keyboard {

// The user's choices for the keyboard, as the container app's settings page stores them in the suite
// shared by the app and the keyboard. The default of every field is the
// extension's own behaviour; a host may register other defaults for the devices it serves.
//
// Stored forms: "keys" holds "standard" or "fit", each toggle "on" or "off". Nothing else is ever kept in
// the suite; in particular nothing the user types.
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

    // Every field in its stored form, by stored key.
    foundation::DefaultsValue::Dictionary storedForm() const;
    // Takes the fields whose stored form is valid from values; a missing, unknown or malformed value
    // leaves the field as it is in this object.
    Preferences updatedFrom(const foundation::DefaultsValue::Dictionary& values) const;
    // Sets one field from its stored key and form; false (and nothing changes) for an unknown key or a
    // value that key does not take.
    bool set(std::string_view key, std::string_view value);

    bool operator==(const Preferences&) const = default;
};

} // namespace keyboard
