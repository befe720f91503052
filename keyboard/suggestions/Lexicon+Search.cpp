#include "keyboard/suggestions/Lexicon.h"

// The search: the query as each round reads it, the three rounds, and the tests of one text against
// the query.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_set>

#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

#include "keyboard/suggestions/LexiconText.h"
#include "platform/foundation/Text.h"

namespace suggestions {

using namespace impl;

namespace {

// The key under which a pair is listed once: its lowercased texts in canonical decomposition, so that
// "àba" written precomposed and decomposed, with the same meaning, is one pair.
std::string pairKey(std::string_view z, std::string_view e) {
    auto canonical = [](std::string_view s) {
        return nfd() != nullptr && isValidUtf8(s) ? decompose(s) : std::string(s);
    };
    std::string key = canonical(z);
    key.push_back('\x01');
    key += canonical(e);
    return key;
}

// The earliest start of a query a text does not hold.
constexpr std::size_t nowhere = SIZE_MAX;

} // namespace

// The query as every record is compared with it: its canonical decomposition and where its characters
// end in that decomposition.
struct Lexicon::Query {
    std::string text; // as typed, or folded for a folded round
    std::string decomposed;
    std::vector<std::uint32_t> clusterEnds;
    bool clustersAreCodePoints = true;
    bool slow = false;       // malformed UTF-8 or no normalisation data: every record is matched directly
    std::string plain;       // the decomposition read plain (both folds): where the prefix hits lie
    std::uint64_t bytes = 0; // the mask every side that may match covers
    std::size_t firstWide = std::string::npos; // where the decomposition's first byte beyond ASCII is
    std::uint32_t plainHead = 0; // the first headBytes bytes of plain, packed as a head packs them
    int degree = 0;              // 0 for the exact round, else the Fold the round reads texts with
};

Lexicon::Query Lexicon::makeQuery(std::string_view q, int degree) {
    Query query;
    query.text = std::string(q);
    query.degree = degree;
    if (nfd() == nullptr || !isValidUtf8(q)) {
        query.slow = true;
        return query;
    }
    query.decomposed = decompose(q);
    std::string joined;
    for (std::string_view cluster : foundation::text::characters(q)) {
        const std::string piece = decompose(cluster);
        joined += piece;
        query.clusterEnds.push_back(static_cast<std::uint32_t>(joined.size()));
        query.clustersAreCodePoints = query.clustersAreCodePoints && codePointCount(piece) == 1;
    }
    query.slow = joined != query.decomposed;
    std::string scratch;
    query.plain = std::string(foldDecomposed(query.decomposed, 2, scratch));
    for (std::size_t k = 0; k < query.plain.size() && k < headBytes; ++k) {
        query.plainHead |= std::uint32_t{static_cast<unsigned char>(query.plain[k])} << 8 * k;
    }
    query.firstWide =
        static_cast<std::size_t>(std::find_if(query.decomposed.begin(), query.decomposed.end(),
                                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
                                 query.decomposed.begin());
    // A folded round's query is folded already; what it may match is found from the plain text. A query
    // matched directly keeps no bits: every side may hold it.
    if (!query.slow) {
        query.bytes = byteMask(query.plain) | (degree == 0 ? byteMask(query.decomposed, false) : 0);
    }
    return query;
}

std::size_t Lexicon::earliestStart(std::size_t side, const Query& query) const {
    // The query read plain occurs in the side read plain wherever it occurs as the round reads them (the
    // plain reading changes code points one by one). Before a match at position p there are at most p
    // plain ASCII bytes, each from a code point of its own, so a match whose plain bytes begin at b in
    // the head is at least b positions in.
    if (query.slow) {
        return 0;
    }
    const std::uint32_t head = heads_[side];
    const std::uint32_t bytes = head & 0x7F7F7F7F;
    // The head's bytes end at its first zero byte.
    const std::size_t n = (bytes & 0xFF) == 0         ? 0
                          : (bytes & 0xFF00) == 0     ? 1
                          : (bytes & 0xFF0000) == 0   ? 2
                          : (bytes & 0xFF000000) == 0 ? 3
                                                      : 4;
    const std::size_t length = query.plain.size();
    // A text that begins with n ASCII bytes as the round reads it cannot hold a byte beyond ASCII among
    // them: a match whose first such byte is firstWide bytes in starts at least n - firstWide in.
    const std::size_t from =
        (head & headIsAsStored) != 0 && query.firstWide < query.decomposed.size() && n > query.firstWide
            ? n - query.firstWide
            : 0;
    if (length == 0) {
        return from;
    }
    if (length <= n) {
        const std::uint32_t wanted = length == 4 ? UINT32_MAX : (std::uint32_t{1} << 8 * length) - 1;
        for (std::size_t at = from; at <= n - length; ++at) {
            if ((bytes >> 8 * at & wanted) == query.plainHead) {
                return at;
            }
        }
    }
    // Past the head nothing is known, unless the head is the whole text.
    return (head & headIsWhole) != 0 ? nowhere : std::max(from, n + 1 > length ? n + 1 - length : 0);
}

bool Lexicon::prefixMatches(const Side& side, const Query& query) const {
    if (side.slow() || query.slow) {
        return foundation::text::hasPrefix(text(side.lower), query.text);
    }
    const std::string_view d = text(side.decomposed);
    const std::string_view q = query.decomposed;
    // Most records differ in the first byte: settle those without a call.
    if (d.size() < q.size() || (!q.empty() && d[0] != q[0]) ||
        std::memcmp(d.data(), q.data(), q.size()) != 0) {
        return false;
    }
    // The bytes agree; the characters agree when both texts break into characters at the same places.
    if (side.clusterEnds == none) {
        return query.clustersAreCodePoints;
    }
    const std::uint32_t count = tables_[side.clusterEnds];
    const std::size_t wanted = query.clusterEnds.size();
    if (count < wanted) {
        return false;
    }
    const std::uint32_t* ends = &tables_[side.clusterEnds + 1];
    return std::equal(query.clusterEnds.begin(), query.clusterEnds.end(), ends);
}

std::optional<std::size_t> Lexicon::substringPosition(const Side& side, const Query& query) const {
    if (side.slow() || query.slow) {
        return foundation::text::utf16PositionOf(text(side.lower), query.text);
    }
    const std::string_view d = text(side.decomposed);
    const std::string_view q = query.decomposed;
    if (q.empty()) {
        return std::nullopt;
    }
    if (side.segments == none) {
        return decomposedPosition(d, q);
    }
    for (std::size_t p = d.find(q); p != std::string_view::npos; p = d.find(q, p + 1)) {
        const std::uint32_t count = tables_[side.segments];
        const std::uint32_t* pairs = &tables_[side.segments + 1];
        // Segment starts are increasing; find p among them.
        std::uint32_t lo = 0;
        std::uint32_t hi = count / 2;
        while (lo < hi) {
            const std::uint32_t mid = (lo + hi) / 2;
            if (pairs[2 * mid] < p) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo < count / 2 && pairs[2 * lo] == p) {
            return pairs[2 * lo + 1];
        }
    }
    return std::nullopt;
}

namespace {

struct Hit {
    std::int64_t score;
    std::uint32_t zCharacters;
    std::uint32_t index;
    bool mainIsZerapi;
};

} // namespace

namespace {

// A side's text as a folded round reads it, with what matching needs of it: scratch space kept per
// thread between the sides a round reads.
struct FoldedSide {
    std::string scratch;
    LatinScan scan;
    std::vector<std::uint32_t> clusterEnds;
};

FoldedSide& foldedScratch() {
    thread_local FoldedSide instance;
    return instance;
}

} // namespace

std::vector<MatchItem> Lexicon::search(std::string_view q, std::size_t max,
                                       bool plainLettersFindTones) const {
    std::vector<MatchItem> result;
    std::unordered_set<std::string> seen;
    const Query exact = makeQuery(q, 0);
    std::vector<std::uint64_t> candidates = sidesWithBits(exact.bytes);
    // The query as the folded rounds read it.
    constexpr Fold folds[] = {Fold::marks, Fold::marksAndLetters};
    std::string folded[std::size(folds)];
    if (plainLettersFindTones) {
        for (std::size_t round = 0; round < std::size(folds); ++round) {
            folded[round] = fold(q, folds[round]);
        }
    }
    // When the folded rounds look for the same plain query as the exact round, that round notes the
    // sides it reads that do not hold it, while it has them at hand, and they pass over them.
    std::vector<std::uint64_t> plainless;
    if (plainLettersFindTones && !exact.slow && folded[1] == exact.plain) {
        plainless.assign(candidates.size(), 0);
    }
    collect(exact, max, 0, seen, result, candidates, plainless.empty() ? nullptr : &plainless);
    if (!plainLettersFindTones) {
        return result;
    }
    std::int64_t offset = 0;
    std::optional<Query> previous;
    for (std::size_t round = 0; round < std::size(folds) && result.size() < max; ++round) {
        offset += foldedRoundScore;
        if (folded[round].empty()) {
            break; // a query of marks alone has nothing left to find
        }
        Query query = makeQuery(folded[round], static_cast<int>(folds[round]));
        // The second folded round looks for the same plain query as the first, so it reads only the
        // sides the first left.
        const bool asBefore = previous && !query.slow && !previous->slow && query.plain == previous->plain;
        if (!asBefore) {
            candidates = sidesWithBits(query.bytes);
            if (!plainless.empty() && !query.slow && query.plain == exact.plain) {
                for (std::size_t w = 0; w < candidates.size(); ++w) {
                    candidates[w] &= ~plainless[w];
                }
            }
        }
        collect(query, max, offset, seen, result, candidates, nullptr);
        previous = std::move(query);
    }
    return result;
}

std::optional<std::uint32_t> Lexicon::prefixLength(const Record& r, bool english, const Query& query) const {
    const Side& side = english ? r.eSide : r.zSide;
    if (query.degree == 0) {
        return prefixMatches(side, query) ? std::optional<std::uint32_t>(side.characters) : std::nullopt;
    }
    namespace ftext = foundation::text;
    if (side.slow() || query.slow) {
        const std::string folded = fold(text(english ? r.e : r.z), static_cast<Fold>(query.degree));
        if (!ftext::hasPrefix(folded, query.text)) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(ftext::characterCount(folded));
    }
    FoldedSide& f = foldedScratch();
    const std::string_view d = text(side.decomposed);
    const std::string_view folded = foldDecomposed(d, query.degree, f.scratch);
    const std::string_view q = query.decomposed;
    if (folded.size() < q.size() || std::memcmp(folded.data(), q.data(), q.size()) != 0) {
        return std::nullopt;
    }
    if (folded.data() == d.data() && side.decomposed.offset == side.lower.offset) {
        // Nothing to fold: the side's own tables hold.
        return prefixMatches(side, query) ? std::optional<std::uint32_t>(side.characters) : std::nullopt;
    }
    // The folded text is in canonical decomposition: its characters are found as the lexicon finds
    // those of a decomposed text.
    std::size_t characters = 0;
    const std::vector<std::uint32_t>* ends = &f.clusterEnds;
    if (nfd() != nullptr && scanLatin(folded, f.scan)) {
        characters = f.scan.characters;
        ends = &f.scan.clusterEnds;
    } else {
        f.clusterEnds.clear();
        std::uint32_t end = 0;
        for (std::string_view cluster : ftext::characters(folded)) {
            end += static_cast<std::uint32_t>(cluster.size());
            f.clusterEnds.push_back(end);
        }
        characters = f.clusterEnds.size();
    }
    if (ends->size() < query.clusterEnds.size() ||
        !std::equal(query.clusterEnds.begin(), query.clusterEnds.end(), ends->begin())) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(characters);
}

std::optional<std::size_t> Lexicon::substringAt(const Record& r, bool english, const Query& query) const {
    const Side& side = english ? r.eSide : r.zSide;
    if (query.degree == 0) {
        return substringPosition(side, query);
    }
    if (side.slow() || query.slow) {
        return foundation::text::utf16PositionOf(
            fold(text(english ? r.e : r.z), static_cast<Fold>(query.degree)), query.text);
    }
    const std::string_view folded =
        foldDecomposed(text(side.decomposed), query.degree, foldedScratch().scratch);
    return query.decomposed.empty() ? std::nullopt : decomposedPosition(folded, query.decomposed);
}

bool Lexicon::holdsPlain(std::size_t side, const Query& query) const {
    const Record& r = records_[side >> 1];
    const Side& s = (side & 1) != 0 ? r.eSide : r.zSide;
    if (query.slow || s.slow()) {
        return true;
    }
    const std::string_view plain = foldDecomposed(text(s.decomposed), 2, foldedScratch().scratch);
    return plain.find(query.plain) != std::string_view::npos;
}

void Lexicon::collect(const Query& query, std::size_t max, std::int64_t scoreOffset,
                      std::unordered_set<std::string>& seen, std::vector<MatchItem>& result,
                      std::vector<std::uint64_t>& candidates, std::vector<std::uint64_t>* plainless) const {
    if (result.size() >= max) {
        return;
    }
    // A side lacking a bit of the query's mask holds the query in no round (see sidesWithBits); texts
    // matched directly have every bit.
    auto mayMatch = [&candidates](std::size_t side) { return (candidates[side / 64] >> side % 64 & 1) != 0; };
    // Ranked by score, then by the length of z as stored, then by lexicon order: the order a stable
    // sort on the first two keys gives.
    auto ranksBefore = [](const Hit& a, const Hit& b) {
        if (a.score != b.score) {
            return a.score < b.score;
        }
        if (a.zCharacters != b.zCharacters) {
            return a.zCharacters < b.zCharacters;
        }
        return a.index < b.index;
    };

    // Most searches need only the best few hits: keep that many (with room for repeated pairs, and for
    // the pairs an earlier round listed already) in a heap whose top is the worst kept, and skip the
    // substring tests once no substring hit could enter it. Only if the kept hits hold too few new
    // distinct pairs is the scan repeated keeping every hit.
    const std::size_t roomForRepeats = 16;
    const std::size_t wanted = max - result.size() + seen.size();
    const std::size_t bounded =
        wanted > (SIZE_MAX - roomForRepeats) / 2 ? SIZE_MAX : 2 * wanted + roomForRepeats;
    // Lists the kept hits that score below limit, best first, up to max, skipping pairs listed already;
    // true, with result and seen updated, when that fills the list or when complete says nothing else
    // can be found.
    auto listKept = [&](std::vector<Hit> kept, std::int64_t limit, bool complete) {
        std::sort(kept.begin(), kept.end(), ranksBefore);
        // Into copies: a pass that finds too few is dropped for the one that keeps every hit.
        std::vector<MatchItem> listed = result;
        std::unordered_set<std::string> keys = seen;
        for (const Hit& hit : kept) {
            if (listed.size() >= max || hit.score >= limit) {
                break;
            }
            const Record& r = records_[hit.index];
            if (keys.insert(pairKey(text(r.zSide.lower), text(r.eSide.lower))).second) {
                listed.push_back(MatchItem{entry(hit.index), hit.mainIsZerapi, scoreOffset + hit.score});
            }
        }
        if (listed.size() < max && !complete) {
            return false;
        }
        result = std::move(listed);
        seen = std::move(keys);
        return true;
    };

    for (const std::size_t keep : {bounded, std::size_t{SIZE_MAX}}) {
        std::vector<Hit> best;
        best.reserve(std::min<std::size_t>(keep, 64));
        bool dropped = false;
        auto offer = [&](const Hit& hit) {
            if (best.size() < keep) {
                best.push_back(hit);
                std::push_heap(best.begin(), best.end(), ranksBefore);
            } else if (ranksBefore(hit, best.front())) {
                std::pop_heap(best.begin(), best.end(), ranksBefore);
                best.back() = hit;
                std::push_heap(best.begin(), best.end(), ranksBefore);
                dropped = true;
            } else {
                dropped = true;
            }
        };
        // Where the query first occurs in a side, which is struck from the candidates when it holds
        // none. The first folded round shares its candidates with the second, which reads texts
        // otherwise: there a side goes only when it does not even hold the plain query. The exact round
        // notes the sides without the plain query in plainless only while it has not found enough; after
        // that the folded rounds are unlikely to run.
        auto strike = [&candidates](std::size_t side) {
            candidates[side / 64] &= ~(std::uint64_t{1} << side % 64);
        };
        auto substringIn = [&](const Record& r, std::size_t side) -> std::optional<std::size_t> {
            const bool english = (side & 1) != 0;
            if (query.degree == 1 && !holdsPlain(side, query)) {
                strike(side);
                return std::nullopt;
            }
            auto position = substringAt(r, english, query);
            if (!position && query.degree != 1) {
                strike(side);
                if (plainless != nullptr && best.size() < keep && !holdsPlain(side, query)) {
                    (*plainless)[side / 64] |= std::uint64_t{1} << side % 64;
                }
            }
            return position;
        };

        // Offers record i as a prefix hit on one side if that side begins with the query; whether it did.
        auto offerPrefix = [&](std::size_t i, bool english) {
            const Record& r = records_[i];
            const auto characters = prefixLength(r, english, query);
            if (characters) {
                const std::int64_t length = std::min<std::int64_t>(*characters, lengthCap);
                offer({r.tagWeight + (english ? 1 : 0) + length, r.zCharacters, static_cast<std::uint32_t>(i),
                       !english});
            }
            return characters.has_value();
        };

        // A substring hit scores at least base; it cannot enter a full heap whose worst scores less.
        auto substringCanEnter = [&](std::int64_t base) {
            if (best.size() < keep || best.front().score >= base) {
                return true;
            }
            dropped = true;
            return false;
        };

        // Decides record i by the four kinds in order; prefixes false when it is known not to be a
        // prefix hit.
        auto examine = [&](std::size_t i, bool prefixes) {
            const Record& r = records_[i];
            const auto index = static_cast<std::uint32_t>(i);
            const bool zerapiMay = mayMatch(2 * i);
            const bool englishMay = mayMatch(2 * i + 1);
            if (!zerapiMay && !englishMay) {
                return;
            }
            const std::int64_t penalty = r.tagIsS ? substringTagSPenalty : 0;
            if (prefixes && ((zerapiMay && offerPrefix(i, false)) || (englishMay && offerPrefix(i, true)))) {
                return;
            }
            if (!substringCanEnter(zerapiSubstringBase)) {
                return;
            }
            if (zerapiMay) {
                if (auto position = substringIn(r, 2 * i)) {
                    offer({zerapiSubstringBase + static_cast<std::int64_t>(*position) + penalty,
                           r.zCharacters, index, true});
                    return;
                }
            }
            if (englishMay) {
                if (auto position = substringIn(r, 2 * i + 1)) {
                    offer({englishSubstringBase + static_cast<std::int64_t>(*position) + penalty,
                           r.zCharacters, index, false});
                }
            }
        };

        if (query.slow || query.plain.empty()) {
            for (std::size_t i = 0; i < records_.size(); ++i) {
                examine(i, true);
            }
        } else {
            // The prefix hits first, from the stretch of sides that begin, read plain, with the plain
            // query's first bytes (and the few records matched directly); a record both of whose sides
            // begin so is decided by its Zerapi side.
            const auto [from, to] = prefixRange(query.plain);
            constexpr std::size_t ahead = 8; // the heads of the sides a few steps on are asked for early
            for (std::size_t k = from; k < to; ++k) {
                const std::uint32_t side = prefixOrder_[k];
                if (k + ahead < to) {
                    __builtin_prefetch(&heads_[prefixOrder_[k + ahead]]);
                }
                // Each key's part of the stretch is ordered by the score of a prefix hit, which in the exact
                // round is the score the side gets: once the heap is full, the rest of the part would rank
                // after everything kept.
                if (query.degree == 0 && best.size() >= keep && prefixScore(side) > best.front().score) {
                    dropped = true;
                    const std::uint32_t key = leadingBytes(side);
                    auto after = [this](std::uint32_t value, std::uint32_t other) {
                        return value < leadingBytes(other);
                    };
                    const auto next =
                        std::upper_bound(prefixOrder_.begin() + static_cast<std::ptrdiff_t>(k),
                                         prefixOrder_.begin() + static_cast<std::ptrdiff_t>(to), key, after);
                    k = static_cast<std::size_t>(next - prefixOrder_.begin()) - 1;
                    continue;
                }
                if (earliestStart(side, query) != 0) {
                    continue;
                }
                const std::size_t i = side >> 1;
                if ((side & 1) == 0) {
                    offerPrefix(i, false);
                } else if (!(mayMatch(2 * i) && earliestStart(2 * i, query) == 0 &&
                             prefixLength(records_[i], false, query))) {
                    offerPrefix(i, true);
                }
            }
            std::vector<std::uint32_t> prefixHits;
            for (const std::uint32_t i : slowRecords_) {
                const std::size_t before = best.size();
                examine(i, true);
                if (best.size() > before || dropped) {
                    prefixHits.push_back(i);
                }
            }
            // Every substring hit ranks after every prefix hit: if the kept prefix hits fill the list,
            // the search is done.
            if (best.size() + result.size() >= max && listKept(best, zerapiSubstringBase, false)) {
                return;
            }
            // Substring hits only if there is still room: every prefix hit is then among the kept.
            if (best.size() < keep) {
                for (const Hit& hit : best) {
                    prefixHits.push_back(hit.index);
                }
                std::sort(prefixHits.begin(), prefixHits.end());
                // Once the heap is full, only a hit at most a side's reach positions in can still
                // enter: its score, base + position (+ a tag's penalty), may at most tie the worst kept,
                // and a tie enters only if the record ranks before the worst kept.
                auto mayEnter = [&](std::size_t side, std::int64_t base) {
                    if (!mayMatch(side)) {
                        return false;
                    }
                    const std::size_t earliest = earliestStart(side, query);
                    if (earliest == nowhere) {
                        return false;
                    }
                    if (best.size() < keep) {
                        return true;
                    }
                    const Hit& worst = best.front();
                    const std::int64_t reach = worst.score - base;
                    if (reach < 0 || earliest > static_cast<std::size_t>(reach)) {
                        return false;
                    }
                    if (earliest < static_cast<std::size_t>(reach)) {
                        return true;
                    }
                    // A tie: the shorter Zerapi word, then the earlier record ranks first.
                    const std::size_t i = side >> 1;
                    const std::uint32_t length = zLengths_[i];
                    return length < worst.zCharacters ||
                           (length == worst.zCharacters && (length == UINT8_MAX || i < worst.index));
                };
                // The records to read are gathered a few at a time and their memory asked for ahead:
                // they lie far apart, and waiting for each in turn would take most of the time.
                std::array<std::uint32_t, 16> batch{};
                std::size_t gathered = 0;
                auto readBatch = [&] {
                    for (std::size_t k = 0; k < gathered; ++k) {
                        const char* record = reinterpret_cast<const char*>(&records_[batch[k]]);
                        __builtin_prefetch(record);
                        __builtin_prefetch(record + sizeof(Record) - 1);
                    }
                    for (std::size_t k = 0; k < gathered; ++k) {
                        const Record& r = records_[batch[k]];
                        __builtin_prefetch(arena_.data() + r.zSide.decomposed.offset);
                        __builtin_prefetch(arena_.data() + r.eSide.decomposed.offset);
                    }
                    for (std::size_t k = 0; k < gathered; ++k) {
                        examine(batch[k], false);
                    }
                    gathered = 0;
                };
                for (std::size_t w = 0; w < candidates.size(); ++w) {
                    // The two sides of a record are neighbouring bits of one word.
                    for (std::uint64_t bits = candidates[w]; bits != 0;) {
                        const std::size_t i =
                            (w * 64 + static_cast<std::size_t>(std::countr_zero(bits))) >> 1;
                        bits &= ~(std::uint64_t{3} << (2 * i) % 64);
                        if (!mayEnter(2 * i, zerapiSubstringBase) &&
                            !mayEnter(2 * i + 1, englishSubstringBase)) {
                            dropped = dropped || best.size() >= keep;
                            continue;
                        }
                        if (!std::binary_search(prefixHits.begin(), prefixHits.end(),
                                                static_cast<std::uint32_t>(i))) {
                            batch[gathered++] = static_cast<std::uint32_t>(i);
                            if (gathered == batch.size()) {
                                readBatch();
                            }
                        }
                    }
                }
                readBatch();
            }
        }

        if (listKept(std::move(best), INT64_MAX, !dropped)) {
            return;
        }
    }
}

std::string Lexicon::fold(std::string_view s, Fold how) {
    if (nfd() == nullptr || !isValidUtf8(s)) {
        return std::string(s);
    }
    const std::string decomposed = decompose(foundation::text::lowercased(s));
    std::string scratch;
    return std::string(foldDecomposed(decomposed, static_cast<int>(how), scratch));
}

} // namespace suggestions
