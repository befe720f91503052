/*
 * Converts Preferences to and from the string dictionary kept in the shared suite. A table pairs
 * each toggle's stored key with its bool member, so storedForm and set handle all four toggles in
 * one loop each, while "keys" is handled on its own. updatedFrom applies set to a copy.
 */
#include "keyboard/controller/Preferences.h"

#include <array>

namespace keyboard {

namespace {

constexpr const char* on = "on";
constexpr const char* off = "off";

struct Toggle {
    std::string_view key;
    bool Preferences::*field;
};

// Adding an entry here makes storedForm write that toggle and set accept it.
constexpr std::array<Toggle, 4> toggles{{
    {"autoCapitalization", &Preferences::autoCapitalization},
    {"backspaceRepeat", &Preferences::backspaceRepeat},
    {"smartSpacing", &Preferences::smartSpacing},
    {"plainLettersFindTones", &Preferences::plainLettersFindTones},
}};

constexpr std::string_view keysKey = "keys";

} // namespace

foundation::DefaultsValue::Dictionary Preferences::storedForm() const {
    foundation::DefaultsValue::Dictionary values;
    values.emplace(keysKey, fitsScreen() ? "fit" : "standard");
    for (const auto& toggle : toggles)
        values.emplace(toggle.key, this->*toggle.field ? on : off);
    return values;
}

bool Preferences::set(std::string_view key, std::string_view value) {
    if (key == keysKey) {
        if (value != "standard" && value != "fit")
            return false;
        keys = value == "fit" ? Keys::fit : Keys::standard;
        return true;
    }
    for (const auto& toggle : toggles) {
        if (key != toggle.key)
            continue;
        if (value != on && value != off)
            return false;
        // For example, ("smartSpacing", "off") matches the third entry and stores false, while
        // "On" fails the check above.
        this->*toggle.field = value == on;
        return true;
    }
    return false;
}

Preferences Preferences::updatedFrom(const foundation::DefaultsValue::Dictionary& values) const {
    Preferences result = *this;
    // Non-string values are skipped and set's false is ignored, so one bad entry never stops the
    // rest.
    for (const auto& [key, value] : values)
        if (value.isString())
            result.set(key, value.asString());
    return result;
}

} // namespace keyboard
