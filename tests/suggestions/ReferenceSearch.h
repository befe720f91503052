#pragma once

// The ranking written out literally, step by step, with the platform's text services and nothing
// precomputed: every call lowercases both texts of every record, tests the four match kinds in order,
// sorts all hits stably and de-duplicates on the lowercased pair. Lexicon::search must give exactly the
// same list; the tests and the benchmarks compare the two.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/suggestions/LexiconEntry.h"
#include "keyboard/suggestions/MatchItem.h"
#include "platform/foundation/Text.h"

namespace suggestions::reference {

inline std::vector<MatchItem> search(const std::vector<LexiconEntry>& entries, std::string_view q,
                                     std::size_t max) {
    namespace text = foundation::text;
    std::vector<MatchItem> hits;
    hits.reserve(40);
    for (const LexiconEntry& entry : entries) {
        const std::string z = text::lowercased(entry.z);
        const std::string e = text::lowercased(entry.e);
        const std::string tag = entry.t.value_or("w");
        const std::int64_t weight = tag == "w" ? 0 : tag == "p" ? 10 : 20;
        const std::int64_t sPenalty = tag == "s" ? 20 : 0;
        if (text::hasPrefix(z, q)) {
            hits.push_back({entry, true, weight + std::min<std::int64_t>(text::characterCount(z), 60)});
        } else if (text::hasPrefix(e, q)) {
            hits.push_back({entry, false, weight + 1 + std::min<std::int64_t>(text::characterCount(e), 60)});
        } else if (auto position = text::utf16PositionOf(z, q)) {
            hits.push_back({entry, true, 200 + static_cast<std::int64_t>(*position) + sPenalty});
        } else if (auto position = text::utf16PositionOf(e, q)) {
            hits.push_back({entry, false, 201 + static_cast<std::int64_t>(*position) + sPenalty});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const MatchItem& a, const MatchItem& b) {
        if (a.score != b.score) {
            return a.score < b.score;
        }
        return text::characterCount(a.entry.z) < text::characterCount(b.entry.z);
    });
    std::vector<MatchItem> result;
    std::set<std::string> seen;
    for (const MatchItem& hit : hits) {
        if (result.size() >= max) {
            break;
        }
        const std::string key = text::lowercased(hit.entry.z) + "\x01" + text::lowercased(hit.entry.e);
        if (!seen.insert(key).second) {
            continue;
        }
        result.push_back(hit);
    }
    return result;
}

} // namespace suggestions::reference
