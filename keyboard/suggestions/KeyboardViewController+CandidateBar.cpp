#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>

#include "keyboard/controller/DisplayText.h"
#include "keyboard/controller/Palette.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

namespace keyboard {

namespace {

constexpr const char* emptyQueryHint = "Type to see suggestions with meanings";
constexpr const char* noMatchHint = "No matches \u2014 keep typing";
constexpr const char* meaningArrow = "  \u2192  ";
constexpr const char* holdLabel = ". Hold to insert ";
constexpr double candidateHoldDuration = 0.5;

bool endsWithMaskedWord(std::string_view before, std::size_t count) {
    const std::vector<std::string_view> characters = foundation::text::characters(before);
    return characters.size() >= count &&
           std::all_of(characters.end() - static_cast<std::ptrdiff_t>(count), characters.end(),
                       KeyboardViewController::isMaskCharacter);
}

// Whether the document still holds the composed word right before the cursor. The host may have moved
// the cursor or changed the text since the word was typed (the controller keeps `composing` across
// such changes); deleting the word's length then would delete someone else's text. When the host does
// not say what precedes the cursor, the word is taken to be there.
// The word must also begin a character of its own: text in front that joins its first letter into one
// character (a prepended mark such as U+0600) would be deleted with it, one character per typed one.
bool composedWordPrecedesCursor(const host::TextDocumentProxy* proxy, const std::string& composing) {
    if (proxy == nullptr || composing.empty())
        return true;
    const std::optional<std::string> before = proxy->documentContextBeforeInput();
    if (!before)
        return true;
    // A masked field shows one mask character for each character typed: the word is there if the
    // context ends with as many of them.
    if (endsWithMaskedWord(*before, foundation::text::characterCount(composing)))
        return true;
    // A host shows only a window of the text before the cursor. One shorter than the word shows the
    // word's last characters, whole ones, and nothing else.
    if (before->size() < composing.size()) {
        const std::string_view head(composing.data(), composing.size() - before->size());
        return !before->empty() && composing.ends_with(*before) &&
               foundation::text::characterCount(composing) ==
                   foundation::text::characterCount(head) + foundation::text::characterCount(*before);
    }
    if (before->compare(before->size() - composing.size(), composing.size(), composing) != 0)
        return false;
    const std::string_view front(before->data(), before->size() - composing.size());
    return foundation::text::characterCount(*before) ==
           foundation::text::characterCount(front) + foundation::text::characterCount(composing);
}

} // namespace

std::string KeyboardViewController::meaningLine(const Entry& entry) {
    return displayText(entry.z) + meaningArrow + displayText(entry.e);
}

void KeyboardViewController::renderCandidates(const std::vector<MatchItem>& matches, std::string_view query) {
    // A copy: removing a view takes it out of the stack's list.
    const std::vector<std::shared_ptr<ui::View>> old = candidatesStack->arrangedSubviews();
    for (const auto& view : old)
        view->removeFromSuperview();
    shownMatches = matches;

    // A secure field shows no candidates and no hint about them.
    if (isSecureField())
        return;

    if (matches.empty()) {
        auto hint = std::make_shared<ui::Label>();
        hint->setText(foundation::text::trimmed(query).empty() ? emptyQueryHint : noMatchHint);
        hint->setTextColor(themed(palette::secondaryText));
        hint->setFont(ui::Font::systemFont(13));
        candidatesStack->addArrangedSubview(hint);
        return;
    }

    const bool meanings = !suppressSuggestionMeanings;
    auto self = sharedSelf();
    for (const MatchItem& hit : matches) {
        // Shown cut to a few dozen characters; the tap inserts the whole entry.
        const std::string mainWord = displayText(hit.mainIsZerapi ? hit.entry.z : hit.entry.e);
        const std::string meaning = displayText(hit.mainIsZerapi ? hit.entry.e : hit.entry.z);
        // One copy of the entry for both of the button's actions: an entry may be megabytes long.
        const auto chosen = std::make_shared<const MatchItem>(hit);

        auto button = ui::Button::make(ui::ButtonType::System);
        button->setBackgroundColor(themed(palette::key));
        button->layer().setCornerRadius(8);
        button->layer().setBorderWidth(1);
        button->layer().setBorderColor(themed(palette::border));
        button->setContentEdgeInsets(ui::EdgeInsets{4, 10, 4, 10});
        ui::LayoutConstraint::activate({
            button->heightAnchor().greaterThanOrEqualToConstant(minimumTouch),
            button->widthAnchor().greaterThanOrEqualToConstant(minimumTouch),
        });

        // Two runs: the bold main word with a line break, then the faint meaning.
        ui::AttributedString title(
            mainWord + "\n",
            ui::TextAttributes{ui::Font::systemFont(15, ui::FontWeight::Semibold), themed(palette::title)});
        if (meanings)
            title.append(meaning, ui::TextAttributes{ui::Font::systemFont(12), themed(palette::meaningText)});
        else
            title.replaceCharacters(ui::TextRange{foundation::text::utf16Length(mainWord), 1}, "");
        button->setAttributedTitle(title, ui::ControlState::Normal);
        button->titleLabel()->setNumberOfLines(meanings ? 2 : 1);
        button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
        // A long press inserts the other side of the pair; without meanings shown it would insert text
        // the user cannot see, so then there is none.
        button->setAccessibilityLabel(meanings ? mainWord + ", " + meaning + holdLabel + meaning : mainWord);
        button->addAction({self, [chosen](KeyboardViewController& keyboard) {
                               keyboard.chooseCandidate(*chosen, chosen->mainIsZerapi ? chosen->entry.z
                                                                                      : chosen->entry.e);
                           }});
        if (meanings) {
            auto press = std::make_shared<ui::LongPressGestureRecognizer>();
            press->setMinimumPressDuration(candidateHoldDuration);
            press->setCancelsTouchesInView(true); // the held button's tap must not insert the main word
            // On the lift, as the vowel popup inserts: the bar is rebuilt only once the finger is up.
            press->addAction(
                {self, [chosen](KeyboardViewController& keyboard, ui::LongPressGestureRecognizer& held) {
                     if (held.state() == ui::GestureRecognizerState::Ended)
                         keyboard.chooseCandidate(*chosen,
                                                  chosen->mainIsZerapi ? chosen->entry.e : chosen->entry.z);
                 }});
            button->addGestureRecognizer(press);
        }
        candidatesStack->addArrangedSubview(button);
    }
}

// Replaces the composed word with word and a space; the meaning line keeps the chosen pair.
void KeyboardViewController::chooseCandidate(const MatchItem& hit, const std::string& word) {
    auto proxy = textDocumentProxy();
    if (composedWordPrecedesCursor(proxy.get(), composing)) {
        const std::size_t count = foundation::text::characterCount(composing);
        for (std::size_t i = 0; i < count && proxy; ++i)
            proxy->deleteBackward();
    }
    composing.clear();
    if (proxy)
        proxy->insertText(word + " ");
    updateSuggestions();
    spaceAfterCandidate = proxy != nullptr;
    if (!suppressSuggestionMeanings)
        meaningLabel->setText(meaningLine(hit.entry));
}

} // namespace keyboard
