#pragma once

// The ranking written out literally, step by step, with the platform's text services and nothing
// precomputed: every call lowercases both texts of every record, tests the four match kinds in order,
// sorts all hits stably and de-duplicates on the lowercased pair under canonical equivalence. Lexicon::search
// must give exactly the same list; the tests and the benchmarks compare the two.
//
// With plainLettersFindTones, the places left up to max are filled by the same ranking over folded
// copies of the query and of every record: first with the combining grave, acute, tilde and macron
// removed after canonical decomposition, then also with ɛ, ɔ and ŋ written e, o and n. Each round lists
// the record as read, with its score raised by the round's number times 2^40, and skips pairs already
// listed.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "keyboard/suggestions/LexiconEntry.h"
#include "keyboard/suggestions/MatchItem.h"
#include "platform/foundation/Text.h"

namespace suggestions::reference {

// The match kind of one record: whether z matched, and the score; none when q is in neither text.
// z and e are the record's texts as matched (lowercased, and folded in the later rounds).
inline std::optional<std::pair<bool, std::int64_t>>
match(const std::string& z, const std::string& e, const std::optional<std::string>& t, std::string_view q) {
    namespace text = foundation::text;
    const std::string tag = t.value_or("w");
    const std::int64_t weight = tag == "w" ? 0 : tag == "p" ? 10 : 20;
    const std::int64_t sPenalty = tag == "s" ? 20 : 0;
    if (text::hasPrefix(z, q)) {
        return std::pair{
            true, weight + std::min<std::int64_t>(static_cast<std::int64_t>(text::characterCount(z)), 60)};
    }
    if (text::hasPrefix(e, q)) {
        return std::pair{false,
                         weight + 1 +
                             std::min<std::int64_t>(static_cast<std::int64_t>(text::characterCount(e)), 60)};
    }
    if (auto position = text::utf16PositionOf(z, q)) {
        return std::pair{true, 200 + static_cast<std::int64_t>(*position) + sPenalty};
    }
    if (auto position = text::utf16PositionOf(e, q)) {
        return std::pair{false, 201 + static_cast<std::int64_t>(*position) + sPenalty};
    }
    return std::nullopt;
}

// Canonical decomposition of UTF-8 text; other bytes as they are.
inline std::string canonical(const std::string& s) {
    const icu::UnicodeString original = icu::UnicodeString::fromUTF8(icu::StringPiece(s));
    std::string roundTrip;
    original.toUTF8String(roundTrip);
    if (roundTrip != s) {
        return s;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    icu::Normalizer2::getNFDInstance(status)->normalize(original, status).toUTF8String(out);
    return U_SUCCESS(status) ? out : s;
}

// Sorts the hits of one round stably and appends those with unseen keys until result holds max.
inline void appendRanked(std::vector<MatchItem> hits, std::size_t max, std::set<std::string>& seen,
                         std::vector<MatchItem>& result) {
    namespace text = foundation::text;
    std::stable_sort(hits.begin(), hits.end(), [](const MatchItem& a, const MatchItem& b) {
        if (a.score != b.score) {
            return a.score < b.score;
        }
        return text::characterCount(a.entry.z) < text::characterCount(b.entry.z);
    });
    for (const MatchItem& hit : hits) {
        if (result.size() >= max) {
            break;
        }
        const std::string key =
            canonical(text::lowercased(hit.entry.z)) + "\x01" + canonical(text::lowercased(hit.entry.e));
        if (!seen.insert(key).second) {
            continue;
        }
        result.push_back(hit);
    }
}

// Lowercased and decomposed, without the four marks; with letters, ɛ ɔ ŋ become e o n.
inline std::string fold(std::string_view s, bool letters) {
    const icu::UnicodeString original =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
    std::string roundTrip;
    original.toUTF8String(roundTrip);
    if (roundTrip != s) {
        return std::string(s); // not UTF-8
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const std::string lower = foundation::text::lowercased(s);
    const icu::UnicodeString decomposed = nfd->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(lower.data(), static_cast<std::int32_t>(lower.size()))),
        status);
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
        const UChar32 c = decomposed.char32At(i);
        if (c == 0x0300 || c == 0x0301 || c == 0x0303 || c == 0x0304) {
            continue;
        }
        out.append(!letters      ? c
                   : c == 0x025B ? UChar32{'e'}
                   : c == 0x0254 ? UChar32{'o'}
                   : c == 0x014B ? UChar32{'n'}
                                 : c);
    }
    std::string result;
    out.toUTF8String(result);
    return result;
}

inline std::vector<MatchItem> search(const std::vector<LexiconEntry>& entries, std::string_view q,
                                     std::size_t max, bool plainLettersFindTones = false) {
    namespace text = foundation::text;
    std::vector<MatchItem> result;
    std::set<std::string> seen;
    std::vector<MatchItem> hits;
    hits.reserve(40);
    for (const LexiconEntry& entry : entries) {
        if (auto found = match(text::lowercased(entry.z), text::lowercased(entry.e), entry.t, q)) {
            hits.push_back({entry, found->first, found->second});
        }
    }
    appendRanked(std::move(hits), max, seen, result);
    for (int round = 1; plainLettersFindTones && round <= 2 && result.size() < max; ++round) {
        const bool letters = round == 2;
        const std::string folded = fold(q, letters);
        if (folded.empty()) {
            continue;
        }
        hits.clear();
        for (const LexiconEntry& entry : entries) {
            if (auto found = match(fold(entry.z, letters), fold(entry.e, letters), entry.t, folded)) {
                hits.push_back({entry, found->first, (std::int64_t{1} << 40) * round + found->second});
            }
        }
        appendRanked(std::move(hits), max, seen, result);
    }
    return result;
}

} // namespace suggestions::reference
