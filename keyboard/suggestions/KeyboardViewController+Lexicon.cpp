#include "keyboard/controller/KeyboardViewController.h"

#include "keyboard/suggestions/LexiconDecoder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainQueue.h"

namespace keyboard {

// Reads and decodes the lexicon resource off the main thread, then installs it on the main thread and
// runs a first update, so that a word typed while it loaded gets its suggestions. Any failure (no
// resource, unreadable, not a valid lexicon) installs an empty lexicon: the keyboard works on without
// suggestions and says nothing.
void KeyboardViewController::loadSuggestionsAsync() {
    auto weak = weakSelf();
    foundation::GlobalQueue::userInitiated().async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        std::shared_ptr<const Lexicon> result = Lexicon::empty();
        if (auto url = foundation::Bundle::main().urlForResource("suggestions", "json"))
            result = suggestions::decodeLexiconFile(*url);
        // The strong reference moves into the main-queue block, so the controller is never released
        // (and its views destroyed) on this thread.
        foundation::MainQueue::shared().async([self = std::move(self), result = std::move(result)] {
            self->entries = result;
            self->entriesReady = true;
            self->suggestionsLabel->setText("Suggestions");
            self->updateSuggestions();
        });
    });
}

} // namespace keyboard
