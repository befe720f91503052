#pragma once

// The traits a text field announces to the keyboard, and their textual descriptions. A description holds
// the value's own name in lower case ("numberpad", "search"); the description of an absent value is
// "none", which contains none of those names.

#include <array>
#include <optional>
#include <string>

namespace host {

enum class KeyboardType {
    Default,
    AsciiCapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
    AsciiCapableNumberPad,
};

enum class ReturnKeyType {
    Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall,
    Continue,
};

// How the field wants its letters capitalised. The keyboard makes its automatic capitals only where this
// is not None (a terminal, a user name); a field that says nothing gets Sentences.
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

// The optional traits a document proxy may or may not answer.
enum class TextInputTrait {
    KeyboardType,
    ReturnKeyType,
    // Whether the field hides what is typed (a password). Hosts that mask a field's context windows may
    // still not say why.
    SecureTextEntry,
};

inline constexpr std::array kAllKeyboardTypes{
    KeyboardType::Default,      KeyboardType::AsciiCapable, KeyboardType::NumbersAndPunctuation,
    KeyboardType::URL,          KeyboardType::NumberPad,    KeyboardType::PhonePad,
    KeyboardType::NamePhonePad, KeyboardType::EmailAddress, KeyboardType::DecimalPad,
    KeyboardType::Twitter,      KeyboardType::WebSearch,    KeyboardType::AsciiCapableNumberPad,
};

inline constexpr std::array kAllReturnKeyTypes{
    ReturnKeyType::Default, ReturnKeyType::Go,    ReturnKeyType::Google,        ReturnKeyType::Join,
    ReturnKeyType::Next,    ReturnKeyType::Route, ReturnKeyType::Search,        ReturnKeyType::Send,
    ReturnKeyType::Yahoo,   ReturnKeyType::Done,  ReturnKeyType::EmergencyCall, ReturnKeyType::Continue,
};

std::string description(KeyboardType type);
std::string description(ReturnKeyType type);
std::string description(std::optional<KeyboardType> type);
std::string description(std::optional<ReturnKeyType> type);

} // namespace host
