#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/foundation/Text.h"

namespace keyboard {

namespace text = foundation::text;

namespace {

// The field's traits are judged by words in their lower-cased textual description, not by enumeration
// value, so that an absent value (whose description holds none of the words) needs no special case.
bool has(const std::string& form, std::string_view word) {
    return form.find(word) != std::string::npos;
}

constexpr std::array<std::string_view, 4> maskCharacters{"\u2022", "\u2218", "*", "\u25CF"};

std::string returnKeyForm(const host::TextDocumentProxy& proxy) {
    std::optional<host::ReturnKeyType> type;
    if (proxy.respondsTo(host::TextInputTrait::ReturnKeyType))
        type = proxy.returnKeyType();
    return text::lowercased(host::description(type));
}

} // namespace

bool KeyboardViewController::isNumericInputType() const {
    auto proxy = textDocumentProxy();
    std::optional<host::KeyboardType> type;
    if (proxy->respondsTo(host::TextInputTrait::KeyboardType))
        type = proxy->keyboardType();
    std::string form = text::lowercased(host::description(type));
    return has(form, "numberpad") || has(form, "decimalpad") || has(form, "numbersandpunctuation");
}

std::string KeyboardViewController::resolvedReturnKeyTitle() const {
    std::string form = returnKeyForm(*textDocumentProxy());
    // The order decides when a form holds several words.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> titles{{
        {"search", "Search"},
        {"send", "Send"},
        {"done", "Done"},
        {"next", "Next"},
        {"return", "Return"},
        {"go", "Go"},
    }};
    for (const auto& [word, title] : titles)
        if (has(form, word))
            return std::string(title);
    return "\u21B5";
}

bool KeyboardViewController::isMaskCharacter(std::string_view character) {
    return std::find(maskCharacters.begin(), maskCharacters.end(), character) != maskCharacters.end();
}

bool KeyboardViewController::contextSuggestsSensitiveInput() const {
    auto proxy = textDocumentProxy();
    std::string context =
        proxy->documentContextBeforeInput().value_or("") + proxy->documentContextAfterInput().value_or("");
    if (!context.empty()) {
        auto characters = text::characters(context);
        auto masked = std::count_if(characters.begin(), characters.end(), isMaskCharacter);
        return masked >= 4 && static_cast<std::size_t>(masked) == characters.size();
    }
    // An empty field whose return key is "done" looks like a password prompt until something is typed.
    if (has(returnKeyForm(*proxy), "done"))
        return !proxy->hasText();
    return false;
}

bool KeyboardViewController::isSecureField() const {
    auto proxy = textDocumentProxy();
    return proxy->respondsTo(host::TextInputTrait::SecureTextEntry) && proxy->isSecureTextEntry();
}

void KeyboardViewController::refreshInputTraits() {
    std::string title = resolvedReturnKeyTitle();
    bool sensitive = contextSuggestsSensitiveInput();
    bool changed = title != returnKeyTitle || sensitive != suppressSuggestionMeanings;
    returnKeyTitle = title;
    suppressSuggestionMeanings = sensitive;
    // A word composed before the field turned secure must not be searched for or offered there.
    if (isSecureField() && !composing.empty()) {
        composing.clear();
        updateSuggestions();
    }
    if (changed)
        rebuildKeys();
}

bool KeyboardViewController::shouldAutoCapitalize() const {
    if (!preferences.autoCapitalization)
        return false;
    auto proxy = textDocumentProxy();
    // A field that wants no capitals of ours (a terminal) gets none.
    if (proxy->autocapitalizationType() == host::AutocapitalizationType::None)
        return false;
    // Addresses, links and search terms are typed as they are.
    std::optional<host::KeyboardType> type;
    if (proxy->respondsTo(host::TextInputTrait::KeyboardType))
        type = proxy->keyboardType();
    std::string form = text::lowercased(host::description(type));
    if (has(form, "emailaddress") || has(form, "url") || has(form, "websearch"))
        return false;
    auto before = proxy->documentContextBeforeInput();
    if (!before)
        return true;
    std::string trimmed = text::trimmed(*before);
    if (trimmed.empty())
        return true;
    std::string_view last = text::lastCharacter(trimmed);
    return last == "." || last == "!" || last == "?";
}

} // namespace keyboard
