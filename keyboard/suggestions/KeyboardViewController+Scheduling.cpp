#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/Text.h"

// Placeholder until the debounced background search is built: every update shows the bar's empty state
// at once, which is what an empty lexicon yields.
namespace keyboard {

void KeyboardViewController::updateSuggestions() {
    std::string q = foundation::text::lowercased(foundation::text::trimmed(composing));
    if (suggestionWorkItem)
        suggestionWorkItem->cancel();
    suggestionWorkItem.reset();
    ++searchGeneration;
    renderCandidates({}, q);
    meaningLabel->setText("");
}

} // namespace keyboard
