#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/MainQueue.h"

// Placeholder until the lexicon loader is built: the load finishes at once with an empty lexicon, as it
// does when the resource is missing.
namespace keyboard {

void KeyboardViewController::loadSuggestionsAsync() {
    auto weak = weakSelf();
    foundation::MainQueue::shared().async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->entries = Lexicon::empty();
        self->entriesReady = true;
        self->suggestionsLabel->setText("Suggestions");
        self->updateSuggestions();
    });
}

} // namespace keyboard
