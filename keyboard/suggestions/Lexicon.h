#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "keyboard/suggestions/LexiconEntry.h"
#include "keyboard/suggestions/MatchItem.h"

namespace suggestions {

// The lexicon in its search-ready form: every record's texts in one arena, with the lowercased,
// canonically decomposed forms, character counts and tag weights worked out once when the lexicon is
// built. A Lexicon never changes after it is built, so one instance is shared (std::shared_ptr<const
// Lexicon>) by the controller and by every search that runs on a background queue, with no copying and
// no locking.
//
// search() ranks exactly as the plain algorithm does (lowercase both texts of every record, test
// Zerapi prefix, English prefix, Zerapi substring, English substring, sort stably, drop repeated pairs,
// cut to max): the precomputed forms only avoid repeating Unicode work per search.
//
// With plainLettersFindTones, the places those exact hits leave free up to max are filled in two more
// rounds, each ranked the same way over folded texts (see fold()): first with tone and nasal marks
// ignored on both sides, then with ɛ, ɔ and ŋ also read as e, o and n. A pair already listed is not
// listed again. No folded copy is kept: a round folds the texts it reads as it reads them, and the one
// index and byte mask per text are made so that they serve the exact and the folded rounds alike.
class Lexicon {
public:
    class Builder;

    Lexicon() = default;
    explicit Lexicon(const std::vector<LexiconEntry>& entries);

    static std::shared_ptr<const Lexicon> empty();

    std::size_t size() const { return records_.size(); }
    bool isEmpty() const { return records_.empty(); }

    std::string_view z(std::size_t index) const;
    std::string_view e(std::size_t index) const;
    std::optional<std::string_view> t(std::size_t index) const;
    LexiconEntry entry(std::size_t index) const;
    std::vector<LexiconEntry> entries() const;

    // The hits for q, best first, at most max of them. q is expected trimmed and lowercased (an upper-case
    // letter in q matches nothing); an empty q prefix-matches every record.
    std::vector<MatchItem> search(std::string_view q, std::size_t max,
                                  bool plainLettersFindTones = false) const;

    // How far a search with plainLettersFindTones reads past the exact texts.
    enum class Fold { marks = 1, marksAndLetters = 2 };
    // s lowercased and canonically decomposed, without the combining grave, acute, tilde and macron
    // (also those of precomposed letters), and for marksAndLetters with ɛ, ɔ and ŋ read as e, o and n.
    // Text that is not UTF-8 is returned as it is.
    static std::string fold(std::string_view s, Fold how);
    // Added to the scores of the hits of each folded round, so that scores still grow down the list.
    static constexpr std::int64_t foldedRoundScore = std::int64_t{1} << 40;

    // Bytes this lexicon uses (texts, side tables and records), for measurements.
    std::size_t memoryFootprint() const;

private:
    friend struct LexiconCacheAccess;

    struct Text {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    static constexpr std::uint32_t none = UINT32_MAX;
    // Scores: a prefix hit scores its record's tag weight and its length in characters, at most
    // lengthCap (one more on the English side); a substring hit its side's base and its position, and
    // substringTagSPenalty more for a record tagged "s".
    static constexpr std::int64_t lengthCap = 60;
    static constexpr std::int64_t zerapiSubstringBase = 200;
    static constexpr std::int64_t englishSubstringBase = 201;
    static constexpr std::int64_t substringTagSPenalty = 20;
    static constexpr std::uint32_t slowText = UINT32_MAX - 1;

    // One side (Zerapi or English) of a record, prepared for matching.
    struct Side {
        Text lower;      // the lowercased text
        Text decomposed; // its canonical decomposition (the same text when already decomposed)
        // Index into tables_ of [count, cluster end offsets in `decomposed`...], or none when every code
        // point of `decomposed` is a character of its own.
        std::uint32_t clusterEnds = none;
        // Index into tables_ of [count, (offset in `decomposed`, UTF-16 offset in `lower`)...] for the
        // starts of the normalisation segments, or none when `decomposed` is `lower` itself (every
        // position with a normalisation boundary before it is then a segment start), or slowText for
        // text the shortcuts do not cover (malformed UTF-8): matched directly.
        std::uint32_t segments = none;
        std::uint32_t characters = 0; // grapheme clusters in `lower`
        bool slow() const { return segments == slowText; }
    };

    struct Record {
        Text z, e, t;
        bool hasTag = false;
        std::uint8_t tagWeight = 0;
        bool tagIsS = false;
        bool slow = false;             // either side is matched directly
        std::uint32_t zCharacters = 0; // grapheme clusters in z as stored (the tie-break)
        Side zSide, eSide;
    };

    struct Query;
    // The query as a round compares every record with it: degree 0 is the exact round, otherwise the
    // Fold the round reads texts with.
    static Query makeQuery(std::string_view q, int degree);

    std::string_view text(Text t) const { return std::string_view(arena_).substr(t.offset, t.length); }
    Text store(std::string_view s);
    void add(std::string_view z, std::string_view e, std::optional<std::string_view> t);
    Side makeSide(std::string_view original, Text originalText);
    std::uint32_t storeTable(const std::vector<std::uint32_t>& values);
    // Sorts the sides into prefixOrder_ once every record is added.
    void index();
    // The part of prefixOrder_ whose texts, read plain (both folds), begin with the first two bytes of
    // plain (the first one if that is all there is).
    std::pair<std::size_t, std::size_t> prefixRange(std::string_view plain) const;
    std::uint32_t leadingBytes(std::uint32_t side) const;
    // The score a prefix hit on side has in the exact round.
    std::int64_t prefixScore(std::uint32_t side) const;

    // Appends the hits for query to result, best first, until it holds max; a pair whose key is in seen
    // is skipped. candidates is the bitmap of the sides that may hold the query (from sidesWithBits):
    // a side read and found not to hold it is struck from it, or in the first folded round, whose
    // candidates the second reads after it, a side found not to hold the plain query. Sides found not
    // to hold the plain query are also marked in plainless, when given, for the folded rounds.
    void collect(const Query& query, std::size_t max, std::int64_t scoreOffset,
                 std::unordered_set<std::string>& seen, std::vector<MatchItem>& result,
                 std::vector<std::uint64_t>& candidates, std::vector<std::uint64_t>* plainless) const;

    // Whether side (english: the record's English side) begins with the query as the query's round
    // reads both, and then how many characters the side has as read.
    std::optional<std::uint32_t> prefixLength(const Record& r, bool english, const Query& query) const;
    // Where the query first occurs in the side as the query's round reads both, in UTF-16 units.
    std::optional<std::size_t> substringAt(const Record& r, bool english, const Query& query) const;
    // The first position (UTF-16 units) at which side may hold the query, as its round reads both,
    // as far as its head tells; SIZE_MAX when it shows that the side holds it nowhere.
    std::size_t earliestStart(std::size_t side, const Query& query) const;
    // Whether side, read plain, holds the plain query anywhere, as it does when it matches in any round.
    bool holdsPlain(std::size_t side, const Query& query) const;
    bool prefixMatches(const Side& side, const Query& query) const;
    std::optional<std::size_t> substringPosition(const Side& side, const Query& query) const;

    std::string arena_;
    std::vector<std::uint32_t> tables_;
    std::vector<Record> records_;
    // Which bytes occur in the decomposition of each side, and which bytes and pairs of bytes in it read
    // plain (without the marks, ɛ ɔ ŋ as e o n; all bits for a side matched directly): a text lacking
    // one of the plain query's, or in the exact round one of the query's bytes, cannot begin with it or
    // contain it. The sides are numbered record << 1, plus 1 for English. Stored a slice per bit: bit b
    // of side s is bit s % 64 of word b * sliceWords() + s / 64, so that the sides having all of a
    // query's bits are found by reading only the query's slices.
    std::vector<std::uint64_t> slices_;
    static constexpr unsigned maskBits = 64;
    std::size_t sliceWords() const { return (2 * records_.size() + 63) / 64; }
    // While the lexicon is built: the masks of the sides added since the last whole block of 64, and the
    // words each slice has room for.
    std::vector<std::uint64_t> pendingMasks_;
    std::size_t sliceStride_ = 0;
    // Room in every slice for the sides of records records.
    void reserveSlices(std::size_t records);
    // Gives every slice room for stride words, keeping what fits.
    void restride(std::size_t stride);
    // Stores the pending masks in the slices.
    void slicePending();
    // Stores the pending masks and leaves each slice exactly sliceWords() long.
    void finishSlices();
    // The sides whose masks have every bit of bits, as a bitmap (bit s % 64 of word s / 64).
    std::vector<std::uint64_t> sidesWithBits(std::uint64_t bits) const;
    // How each side (same numbering) begins read plain: its leading ASCII bytes but NUL, at most four,
    // one in the low seven bits of each byte, 0 after the last; the top bit of the lowest byte is set
    // when they are the whole text, and that of the next when the text as stored begins with them too
    // (0 for a side matched directly). Every position before a match counts at least one of those bytes,
    // so prefix stretches, and substring hits once only those near the start can still rank, pass over
    // most sides without reading them.
    std::vector<std::uint32_t> heads_;
    // The sides (record << 1, plus 1 for English) of the records with no side matched directly, ordered
    // by the first two bytes of their decomposition read plain (the prefix hits of a query in every round
    // lie in the one stretch of the plain query's first bytes), then by prefixScore().
    std::vector<std::uint32_t> prefixOrder_;
    // Each record's zCharacters, at most 255: the tie-break between hits of one score, read without
    // reading the record.
    std::vector<std::uint8_t> zLengths_;
    std::vector<std::uint32_t> slowRecords_;
};

// Collects records one by one (as a decoder reads them) and hands out the finished, immutable lexicon.
class Lexicon::Builder {
public:
    Builder();
    void reserve(std::size_t records, std::size_t textBytes);
    void add(std::string_view z, std::string_view e, std::optional<std::string_view> t);
    std::size_t size() const { return lexicon_->size(); }
    std::shared_ptr<const Lexicon> build() &&;

private:
    std::shared_ptr<Lexicon> lexicon_;
};

// The search over a shared snapshot, as the controller calls it.
inline std::vector<MatchItem> search(const Lexicon& entries, std::string_view q, std::size_t max,
                                     bool plainLettersFindTones = false) {
    return entries.search(q, max, plainLettersFindTones);
}

} // namespace suggestions
