#pragma once

#include <optional>
#include <string>

namespace suggestions {

// One lexicon record: a Zerapi word or phrase, its English meaning and an optional ranking tag. Texts are
// kept exactly as read (no normalisation); an absent tag stays absent and is not read as "w".
struct LexiconEntry {
    std::string z;
    std::string e;
    std::optional<std::string> t;

    friend bool operator==(const LexiconEntry&, const LexiconEntry&) = default;
};

} // namespace suggestions
