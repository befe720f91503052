#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/Text.h"

namespace keyboard {

namespace text = foundation::text;

void KeyboardViewController::keyTapped(ui::Button& sender) {
    auto title = sender.titleForState(ui::ControlState::Normal);
    if (!title)
        return;
    // Automatic capitals are decided at the start of a word only, and change only the inserted letter.
    bool autoCap = composing.empty() && shouldAutoCapitalize();
    std::string letter = *title;
    if (text::firstCharacterIsLetter(letter))
        letter = (caps || shift || autoCap) ? text::uppercased(letter) : text::lowercased(letter);
    continueWord(letter);
}

// Ends a one-shot shift and types letter as part of the composed word.
void KeyboardViewController::continueWord(const std::string& letter) {
    if (shift && !caps) {
        shift = false;
        rebuildKeys();
    }
    // A secure field's letters are typed, never composed: nothing of a password stays in the keyboard.
    if (!isSecureField())
        composing += letter;
    textDocumentProxy()->insertText(letter);
    updateSuggestions();
}

void KeyboardViewController::exactKeyTapped(ui::Button& sender) {
    auto title = sender.titleForState(ui::ControlState::Normal);
    if (!title)
        return;
    insertExact(*title);
}

void KeyboardViewController::insertExact(const std::string& value) {
    if (shift && !caps) {
        shift = false;
        rebuildKeys();
    }
    composing.clear();
    textDocumentProxy()->insertText(value);
    updateSuggestions();
}

void KeyboardViewController::insertVariation(const std::string& form) {
    if (!text::firstCharacterIsLetter(form)) {
        insertExact(form);
        return;
    }
    // The form is typed as shown (its case was chosen with the popup or the chart), and it belongs to
    // the word: the suggestions go on from the whole word, and a candidate replaces all of it.
    continueWord(form);
}

// off -> one-shot shift -> caps lock -> off; no double-tap timing.
void KeyboardViewController::shiftTapped() {
    if (caps) {
        shift = false;
        caps = false;
    } else if (shift) {
        shift = true;
        caps = true;
    } else {
        shift = true;
    }
    rebuildKeys();
}

void KeyboardViewController::backspaceTapped() {
    if (!composing.empty())
        composing = text::droppingLastCharacter(composing);
    textDocumentProxy()->deleteBackward();
    updateSuggestions();
}

void KeyboardViewController::spaceTapped() {
    composing.clear();
    textDocumentProxy()->insertText(" ");
    updateSuggestions();
}

void KeyboardViewController::returnTapped() {
    composing.clear();
    textDocumentProxy()->insertText("\n");
    updateSuggestions();
    // The field may change its return key or content after a return.
    refreshInputTraits();
}

void KeyboardViewController::symbolsTapped() {
    page = Page::symbols;
    rebuildKeys();
}

void KeyboardViewController::emojiTapped() {
    page = Page::emoji;
    rebuildKeys();
}

void KeyboardViewController::abcTapped() {
    page = Page::letters;
    rebuildKeys();
}

} // namespace keyboard
