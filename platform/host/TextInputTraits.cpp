/*
 * Turns keyboard and return key types into their lower-case names, giving "none" for an empty
 * optional and for any value the switches do not list. The optional overloads forward to the plain
 * ones, so each name is written only once.
 */
#include "platform/host/TextInputTraits.h"

namespace host {
namespace {
// Shared by all four functions; it must contain none of the type names, so a search for a name
// never matches an absent value.
constexpr const char* kAbsent = "none";
}

std::string description(KeyboardType type) {
    switch (type) {
    case KeyboardType::Default:
        return "default";
    case KeyboardType::AsciiCapable:
        return "asciicapable";
    case KeyboardType::NumbersAndPunctuation:
        return "numbersandpunctuation";
    case KeyboardType::URL:
        return "url";
    case KeyboardType::NumberPad:
        return "numberpad";
    case KeyboardType::PhonePad:
        return "phonepad";
    case KeyboardType::NamePhonePad:
        return "namephonepad";
    case KeyboardType::EmailAddress:
        return "emailaddress";
    case KeyboardType::DecimalPad:
        return "decimalpad";
    case KeyboardType::Twitter:
        return "twitter";
    case KeyboardType::WebSearch:
        return "websearch";
    case KeyboardType::AsciiCapableNumberPad:
        return "asciicapablenumberpad";
    }
    // Reached only by a value outside the listed enumerators, for example one cast from an
    // integer; an enumerator added without a case also lands here.
    return kAbsent;
}

std::string description(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::Default:
        return "default";
    case ReturnKeyType::Go:
        return "go";
    case ReturnKeyType::Google:
        return "google";
    case ReturnKeyType::Join:
        return "join";
    case ReturnKeyType::Next:
        return "next";
    case ReturnKeyType::Route:
        return "route";
    case ReturnKeyType::Search:
        return "search";
    case ReturnKeyType::Send:
        return "send";
    case ReturnKeyType::Yahoo:
        return "yahoo";
    case ReturnKeyType::Done:
        return "done";
    case ReturnKeyType::EmergencyCall:
        return "emergencycall";
    case ReturnKeyType::Continue:
        return "continue";
    }
    return kAbsent;
}

std::string description(std::optional<KeyboardType> type) {
    // An empty optional reads the same as an unlisted value, so the text alone cannot tell them
    // apart.
    return type ? description(*type) : kAbsent;
}

std::string description(std::optional<ReturnKeyType> type) {
    return type ? description(*type) : kAbsent;
}

} // namespace host
