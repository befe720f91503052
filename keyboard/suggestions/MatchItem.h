#pragma once

#include <cstdint>

#include "keyboard/suggestions/LexiconEntry.h"

namespace suggestions {

// One scored hit of a search. Lower scores rank better; mainIsZerapi tells which side of the record
// matched, and so which side the candidate bar shows as the main word.
struct MatchItem {
    LexiconEntry entry;
    bool mainIsZerapi = true;
    std::int64_t score = 0;

    friend bool operator==(const MatchItem&, const MatchItem&) = default;
};

} // namespace suggestions
