#include "keyboard/controller/KeyboardViewController.h"

namespace keyboard {

// The ranking itself lives in the suggestions library (Lexicon::search), over the lexicon's shared,
// precomputed form.
std::vector<KeyboardViewController::MatchItem> KeyboardViewController::search(const Lexicon& entries,
                                                                              std::string_view q,
                                                                              std::int64_t max,
                                                                              bool plainLettersFindTones) {
    if (max <= 0)
        return {};
    return suggestions::search(entries, q, static_cast<std::size_t>(max), plainLettersFindTones);
}

} // namespace keyboard
