#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Text.h"

namespace keyboard {

namespace {
constexpr std::int64_t maximumCandidates = 20;
} // namespace

// Every change of the composed word comes here. An empty word (or a lexicon still loading) shows the
// empty bar at once; otherwise a search is scheduled after a quiet period, so fast typing never searches
// for the words in between. Each call bumps searchGeneration: a search scheduled or running for an
// older call finds its number stale and neither starts nor shows anything.
void KeyboardViewController::updateSuggestions() {
    namespace text = foundation::text;
    std::string q = text::lowercased(text::trimmed(composing));

    if (suggestionWorkItem)
        suggestionWorkItem->cancel();
    suggestionWorkItem.reset();

    const std::int64_t generation = ++searchGeneration;

    // A secure field searches for nothing.
    if (q.empty() || !entriesReady || isSecureField()) {
        renderCandidates({}, q);
        meaningLabel->setText("");
        return;
    }

    // The search works on this snapshot, and with the preference as it is now; installing another
    // lexicon later does not touch it.
    std::shared_ptr<const Lexicon> lexicon = entries;
    const bool plainLettersFindTones = preferences.plainLettersFindTones;
    auto weak = weakSelf();
    auto item = std::make_shared<foundation::WorkItem>([weak, generation, lexicon, q, plainLettersFindTones] {
        auto self = weak.lock();
        if (!self || generation != self->searchGeneration)
            return;
        // The strong reference travels with the work and ends on the main thread.
        foundation::GlobalQueue::userInitiated().async(
            [self = std::move(self), lexicon, q, generation, plainLettersFindTones]() mutable {
                std::vector<MatchItem> hits = search(*lexicon, q, maximumCandidates, plainLettersFindTones);
                foundation::MainQueue::shared().async(
                    [self = std::move(self), generation, hits = std::move(hits), q] {
                        if (generation != self->searchGeneration)
                            return;
                        self->renderCandidates(hits, q);
                        if (!hits.empty() && !self->suppressSuggestionMeanings)
                            self->meaningLabel->setText(meaningLine(hits.front().entry));
                        else
                            self->meaningLabel->setText("");
                    });
            });
    });
    suggestionWorkItem = item;
    foundation::MainQueue::shared().asyncAfter(suggestionDebounceSeconds, item);
}

} // namespace keyboard
