#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>
#include <array>

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Text.h"

namespace keyboard {

namespace text = foundation::text;

namespace {

// Holding ⌫ (with the preference on): the first repeat after this long, then one every interval; from
// wordsAfterSteps steps on (2 s after the finger went down) each step deletes a whole word.
constexpr double backspaceRepeatDelay = 0.5;
constexpr double backspaceRepeatInterval = 0.1;
constexpr std::int64_t wordsAfterSteps = 16;

// Punctuation that takes the place of the space a candidate added (smart spacing).
constexpr std::array<std::string_view, 6> closingPunctuation{".", ",", "!", "?", ":", ";"};

bool isSpaceCharacter(std::string_view character) {
    auto points = text::codePoints(character);
    return !points.empty() && text::isWhitespaceOrNewline(points.front());
}

// How many characters a word deletion removes from the end of before: the white space at the end, then
// the word in front of it. At least one, so that a deletion always deletes.
std::size_t lastWordLength(std::string_view before) {
    auto characters = text::characters(before);
    std::size_t count = 0;
    auto it = characters.rbegin();
    for (; it != characters.rend() && isSpaceCharacter(*it); ++it)
        ++count;
    for (; it != characters.rend() && !isSpaceCharacter(*it); ++it)
        ++count;
    return std::max<std::size_t>(count, 1);
}

} // namespace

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
    spaceAfterCandidate = false;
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
    auto proxy = textDocumentProxy();
    // Smart spacing: punctuation right after a candidate goes where the candidate's space was.
    if (spaceAfterCandidate && preferences.smartSpacing &&
        std::find(closingPunctuation.begin(), closingPunctuation.end(), value) != closingPunctuation.end() &&
        proxy->documentContextBeforeInput().value_or(" ").ends_with(' '))
        proxy->deleteBackward();
    spaceAfterCandidate = false;
    proxy->insertText(value);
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
    // A held key that has already deleted by itself deletes nothing more when it is lifted.
    bool repeated = backspaceRepeatCount > 0;
    backspaceReleased();
    if (repeated)
        return;
    spaceAfterCandidate = false;
    if (!composing.empty())
        composing = text::droppingLastCharacter(composing);
    textDocumentProxy()->deleteBackward();
    updateSuggestions();
}

void KeyboardViewController::wireBackspaceKey(ui::Button& key) {
    auto self = sharedSelf();
    key.addAction({self, &KeyboardViewController::backspaceTapped});
    key.addAction({self, &KeyboardViewController::backspacePressed}, ui::ControlEvent::TouchDown);
    key.addAction({self, &KeyboardViewController::backspaceReleased},
                  ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchCancel);
}

void KeyboardViewController::backspacePressed(ui::Button& sender) {
    backspaceReleased();
    if (!preferences.backspaceRepeat)
        return;
    backspacePressedAt = foundation::MainQueue::shared().now();
    scheduleBackspaceRepeat(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
}

void KeyboardViewController::scheduleBackspaceRepeat(const std::weak_ptr<ui::Button>& key) {
    auto weak = weakSelf();
    backspaceRepeatWorkItem = std::make_shared<foundation::WorkItem>([weak, key] {
        if (auto self = weak.lock())
            self->backspaceRepeatStep(key);
    });
    auto& queue = foundation::MainQueue::shared();
    double due = backspacePressedAt + backspaceRepeatDelay +
                 static_cast<double>(backspaceRepeatCount) * backspaceRepeatInterval;
    queue.asyncAfter(due - queue.now(), backspaceRepeatWorkItem);
}

void KeyboardViewController::backspaceReleased() {
    if (backspaceRepeatWorkItem)
        backspaceRepeatWorkItem->cancel();
    backspaceRepeatWorkItem.reset();
    backspaceRepeatCount = 0;
}

void KeyboardViewController::backspaceRepeatStep(const std::weak_ptr<ui::Button>& key) {
    // The finger must still be on the key that started the repeat: a key rebuilt or taken from the
    // screen under the finger stops it.
    auto button = key.lock();
    if (!button || !button->isTracking() || !button->window() || !button->isDescendantOf(view().get())) {
        backspaceReleased();
        return;
    }
    ++backspaceRepeatCount;
    spaceAfterCandidate = false;
    auto proxy = textDocumentProxy();
    std::size_t count = 1;
    if (backspaceRepeatCount >= wordsAfterSteps)
        if (auto before = proxy->documentContextBeforeInput(); before && !before->empty())
            count = lastWordLength(*before);
    for (std::size_t i = 0; i < count; ++i) {
        if (!composing.empty())
            composing = text::droppingLastCharacter(composing);
        proxy->deleteBackward();
    }
    updateSuggestions();
    scheduleBackspaceRepeat(key);
}

void KeyboardViewController::spaceTapped() {
    composing.clear();
    // Smart spacing: the candidate already added this space.
    bool absorbed = spaceAfterCandidate && preferences.smartSpacing &&
                    textDocumentProxy()->documentContextBeforeInput().value_or(" ").ends_with(' ');
    spaceAfterCandidate = false;
    if (absorbed)
        return;
    textDocumentProxy()->insertText(" ");
    updateSuggestions();
}

void KeyboardViewController::returnTapped() {
    composing.clear();
    spaceAfterCandidate = false;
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
