#include "keyboard/controller/KeyboardViewController.h"

namespace keyboard {

std::vector<KeyboardViewController::MatchItem>
KeyboardViewController::search(const Lexicon& entries, std::string_view q, std::int64_t max) {
    if (q.empty() || max <= 0)
        return {};
    return suggestions::search(entries, q, static_cast<std::size_t>(max));
}

} // namespace keyboard
