/*
 * Records are added one at a time, by the constructor or by the Builder. Each record puts its
 * texts into one byte arena, and for each of its two sides it stores lowercased and decomposed
 * forms, plus cluster and segment tables in tables_, a byte mask and a head. Masks wait in
 * pendingMasks_ and are moved into per-bit slices once 64 sides have gathered. After the last add,
 * index() sorts the sides of non-slow records into prefixOrder_ and finishSlices() trims the
 * slices, so both must run before any search. The accessors below are const and only read what was
 * built.
 */
#include "keyboard/suggestions/Lexicon.h"

// Building a lexicon (its texts, records, masks, heads and prefix order) and reading its records back.
// The search is in Lexicon+Search.cpp.

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

#include "keyboard/suggestions/LexiconText.h"
#include "platform/foundation/Text.h"

namespace suggestions {

using namespace impl;

namespace {

// Weight added to every prefix score of the record: no tag or "w" gives 0, "p" gives 10 and any
// other tag gives 20, so with scores growing down the list those records come later among hits of
// one length.
std::uint8_t tagWeight(std::optional<std::string_view> t) {
    if (!t || *t == "w") {
        return 0;
    }
    return *t == "p" ? 10 : 20;
}

} // namespace

// Record i is entries[i]. index() and finishSlices() run only after the last add, in the same
// order build() uses.
Lexicon::Lexicon(const std::vector<LexiconEntry>& entries) {
    records_.reserve(entries.size());
    reserveSlices(entries.size());
    for (const LexiconEntry& entry : entries) {
        add(entry.z, entry.e,
            entry.t ? std::optional<std::string_view>(*entry.t) : std::optional<std::string_view>());
    }
    index();
    finishSlices();
}

std::uint32_t Lexicon::leadingBytes(std::uint32_t side) const {
    // Sides are numbered record << 1, with the low bit set for English; side 7 is record 3's
    // English side.
    const Record& r = records_[side >> 1];
    return plainLeadingBytes(text((side & 1) != 0 ? r.eSide.decomposed : r.zSide.decomposed));
}

std::int64_t Lexicon::prefixScore(std::uint32_t side) const {
    const Record& r = records_[side >> 1];
    const bool english = (side & 1) != 0;
    // Example: a "p" record's English side of 7 characters scores 10 + 1 + 7 = 18. The most
    // possible is 20 + 1 + 60 = 81, which fits the 257 counters index() uses.
    const std::int64_t length = std::min<std::int64_t>((english ? r.eSide : r.zSide).characters, lengthCap);
    return r.tagWeight + (english ? 1 : 0) + length;
}

void Lexicon::index() {
    // Two stable counting sorts, on the score a prefix hit of the side would have and then on the first
    // two plain bytes; keys are worked out again rather than stored, to keep the peak of loading down.
    slowRecords_.clear();
    // Records with a slow side are listed apart and left out of prefixOrder_, so sides counts two
    // per remaining record.
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].slow) {
            slowRecords_.push_back(i);
        }
    }
    slowRecords_.shrink_to_fit();
    const std::size_t sides = 2 * (records_.size() - slowRecords_.size());
    auto forEachSide = [this](auto visit) {
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (!records_[i].slow) {
                visit(i << 1);
                visit(i << 1 | 1);
            }
        }
    };
    auto score = [this](std::uint32_t side) { return static_cast<std::uint32_t>(prefixScore(side)); };
    std::vector<std::uint32_t> starts(256 + 1, 0);
    // starts[s + 1] counts score s, so after partial_sum starts[s] is the first slot for score s.
    // Scores 5, 3, 5 give score 3 slot 0 and score 5 slots 1 and 2.
    forEachSide([&](std::uint32_t side) { ++starts[score(side) + 1]; });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<std::uint32_t> byScore(sides);
    forEachSide([&](std::uint32_t side) { byScore[starts[score(side)]++] = side; });

    // Sorting by the key second, and stably, keeps ascending score inside each two-byte key, which
    // is the order prefixOrder_ promises.
    starts.assign(65536 + 1, 0);
    for (const std::uint32_t side : byScore) {
        ++starts[leadingBytes(side) + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    prefixOrder_.assign(sides, 0);
    for (const std::uint32_t side : byScore) {
        prefixOrder_[starts[leadingBytes(side)]++] = side;
    }
}

void Lexicon::reserveSlices(std::size_t records) {
    // Example: 100 records are 200 sides, which need 4 words per slice. The stride only grows
    // here.
    if (const std::size_t stride = (2 * records + 63) / 64; stride > sliceStride_) {
        restride(stride);
    }
}

void Lexicon::restride(std::size_t stride) {
    // Slice b takes words b * stride up to b * stride + stride - 1. The first min(old, new) words
    // of each old slice are copied and the rest are zero; on the first call there is nothing to
    // copy.
    std::vector<std::uint64_t> moved(maskBits * stride, 0);
    const std::size_t kept = std::min(stride, sliceStride_);
    for (std::size_t bit = 0; bit < maskBits && kept > 0; ++bit) {
        std::copy_n(slices_.begin() + static_cast<std::ptrdiff_t>(bit * sliceStride_), kept,
                    moved.begin() + static_cast<std::ptrdiff_t>(bit * stride));
    }
    slices_ = std::move(moved);
    sliceStride_ = stride;
}

void Lexicon::slicePending() {
    if (pendingMasks_.empty()) {
        return;
    }
    // The pending sides are the last ones added and begin a block: turn the block's masks into one word
    // per bit.
    const std::size_t block = (2 * records_.size() - pendingMasks_.size()) / 64;
    if (block >= sliceStride_) {
        // Doubles the words that are now needed: block 3 asks for 256 records, which is 8 words
        // per slice where 4 are needed.
        reserveSlices(2 * (block + 1) * 32); // room for twice as many
    }
    std::array<std::uint64_t, maskBits> words{};
    // Transposes the block: bit b of the k-th pending mask becomes bit k of words[b]. Only set
    // bits are visited, by clearing the lowest bit each turn, and in a part block the bits of
    // missing sides stay zero.
    for (std::size_t k = 0; k < pendingMasks_.size(); ++k) {
        for (std::uint64_t bits = pendingMasks_[k]; bits != 0; bits &= bits - 1) {
            words[static_cast<std::size_t>(std::countr_zero(bits))] |= std::uint64_t{1} << k;
        }
    }
    for (std::size_t bit = 0; bit < maskBits; ++bit) {
        slices_[bit * sliceStride_ + block] = words[bit];
    }
    pendingMasks_.clear();
}

void Lexicon::finishSlices() {
    // Flushes the last part block, then gives each slice exactly sliceWords() words, the stride
    // sidesWithBits reads by; the build-only stride and pending buffer are then released.
    slicePending();
    if (sliceStride_ != sliceWords()) {
        restride(sliceWords());
    }
    sliceStride_ = 0;
    pendingMasks_ = {};
}

std::vector<std::uint64_t> Lexicon::sidesWithBits(std::uint64_t bits) const {
    const std::size_t words = sliceWords();
    // Starts with every side present. The last word is cut to the real sides (5 records are 10
    // sides, giving 0x3FF), and each set bit of bits then ANDs in its slice. bits 0 returns every
    // side, and slow sides, whose masks have all bits, stay in every result.
    std::vector<std::uint64_t> sides(words, ~std::uint64_t{0});
    if (words == 0) {
        return sides;
    }
    if (const std::size_t used = 2 * records_.size() % 64; used != 0) {
        sides.back() = (std::uint64_t{1} << used) - 1;
    }
    for (; bits != 0; bits &= bits - 1) {
        const std::uint64_t* slice = &slices_[static_cast<std::size_t>(std::countr_zero(bits)) * words];
        for (std::size_t w = 0; w < words; ++w) {
            sides[w] &= slice[w];
        }
    }
    return sides;
}

std::pair<std::size_t, std::size_t> Lexicon::prefixRange(std::string_view plain) const {
    // plain must not be empty. "ab" gives the keys [0x6162, 0x6163), and "a" alone gives [0x6100,
    // 0x6200), which covers every second byte.
    const auto first = static_cast<std::uint32_t>(static_cast<unsigned char>(plain[0])) << 8;
    const std::uint32_t low = plain.size() >= 2 ? first | static_cast<unsigned char>(plain[1]) : first;
    const std::uint32_t high = plain.size() >= 2 ? low + 1 : first + 256;
    auto below = [this](std::uint32_t side, std::uint32_t key) { return leadingBytes(side) < key; };
    // Both binary searches rely on prefixOrder_ being sorted by leadingBytes; the second one
    // starts from the first one's result.
    const auto from = std::lower_bound(prefixOrder_.begin(), prefixOrder_.end(), low, below);
    const auto to = std::lower_bound(from, prefixOrder_.end(), high, below);
    return {static_cast<std::size_t>(from - prefixOrder_.begin()),
            static_cast<std::size_t>(to - prefixOrder_.begin())};
}

std::shared_ptr<const Lexicon> Lexicon::empty() {
    // Created on the first call, with thread-safe static initialisation, and returned by every
    // later call.
    static const std::shared_ptr<const Lexicon> instance = std::make_shared<const Lexicon>();
    return instance;
}

std::string_view Lexicon::z(std::size_t index) const {
    // The view points into arena_ and is valid only while this lexicon lives.
    return text(records_[index].z);
}
std::string_view Lexicon::e(std::size_t index) const {
    return text(records_[index].e);
}

std::optional<std::string_view> Lexicon::t(std::size_t index) const {
    const Record& r = records_[index];
    // nullopt only when no tag was given; an empty tag comes back as an empty view.
    return r.hasTag ? std::optional<std::string_view>(text(r.t)) : std::nullopt;
}

LexiconEntry Lexicon::entry(std::size_t index) const {
    // Copies the views into owned strings, so the entry does not depend on the lexicon's lifetime.
    LexiconEntry result{std::string(z(index)), std::string(e(index)), std::nullopt};
    if (auto tag = t(index)) {
        result.t = std::string(*tag);
    }
    return result;
}

std::vector<LexiconEntry> Lexicon::entries() const {
    std::vector<LexiconEntry> result;
    result.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        result.push_back(entry(i));
    }
    return result;
}

std::size_t Lexicon::memoryFootprint() const {
    // The arena is counted by its size and the vectors by their capacity.
    return sizeof(*this) + arena_.size() + tables_.capacity() * sizeof(std::uint32_t) +
           records_.capacity() * sizeof(Record) + slices_.capacity() * sizeof(std::uint64_t) +
           heads_.capacity() * sizeof(std::uint32_t) +
           (prefixOrder_.capacity() + slowRecords_.capacity()) * sizeof(std::uint32_t) + zLengths_.capacity();
}

Lexicon::Text Lexicon::store(std::string_view s) {
    // Texts are only appended, never shared or removed; storing "ab" into a 10-byte arena gives
    // {10, 2}.
    Text t{static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(s.size())};
    arena_.append(s);
    return t;
}

std::uint32_t Lexicon::storeTable(const std::vector<std::uint32_t>& values) {
    // The layout is [count, values...] and the index of count is returned. The ends {1, 3, 4}
    // stored at size 20 append 3, 1, 3, 4 and return 20.
    const auto index = static_cast<std::uint32_t>(tables_.size());
    tables_.push_back(static_cast<std::uint32_t>(values.size()));
    tables_.insert(tables_.end(), values.begin(), values.end());
    return index;
}

void Lexicon::add(std::string_view z, std::string_view e, std::optional<std::string_view> t) {
    Record r;
    r.z = store(z);
    r.e = store(e);
    if (t) {
        r.hasTag = true;
        r.t = store(*t);
    }
    r.tagWeight = tagWeight(t);
    r.tagIsS = t && *t == "s";
    r.zSide = makeSide(z, r.z);
    r.eSide = makeSide(e, r.e);
    r.slow = r.zSide.slow() || r.eSide.slow();
    // One mask and one head per side, z first, so pendingMasks_ and heads_ follow the side
    // numbering. A slow side gets every mask bit, so bit filters always keep it, and head 0.
    for (const Side* side : {&r.zSide, &r.eSide}) {
        const auto [mask, head] = side->slow() ? std::pair{~std::uint64_t{0}, std::uint32_t{0}}
                                               : sideSignature(text(side->decomposed));
        pendingMasks_.push_back(mask);
        heads_.push_back(head);
    }
    // When lowercasing left z as it was, makeSide reused z's own stored text, so the offsets match
    // and its count is z's. Otherwise z is counted again as stored, since the lowered text's count
    // is not reused.
    if (r.zSide.lower.offset == r.z.offset) {
        r.zCharacters = r.zSide.characters;
    } else {
        thread_local LatinScan scan;
        if (isAscii(z)) {
            r.zCharacters = static_cast<std::uint32_t>(asciiCharacterCount(z));
        } else if (nfd() != nullptr && scanLatin(z, scan)) {
            r.zCharacters = static_cast<std::uint32_t>(scan.characters);
        } else {
            r.zCharacters = static_cast<std::uint32_t>(foundation::text::characterCount(z));
        }
    }
    records_.push_back(r);
    // Clamped to 255 to fit a byte.
    zLengths_.push_back(static_cast<std::uint8_t>(std::min<std::uint32_t>(r.zCharacters, UINT8_MAX)));
    // 64 masks are 32 records, one full word per slice.
    if (pendingMasks_.size() == 64) {
        slicePending();
    }
}

Lexicon::Side Lexicon::makeSide(std::string_view original, Text originalText) {
    Side side;
    if (isAscii(original)) {
        // ASCII lowercases to ASCII, is its own decomposition, and every byte is a character except
        // that CR LF counts as one.
        const bool hasCapitals =
            std::any_of(original.begin(), original.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (hasCapitals) {
            std::string lower(original);
            for (char& c : lower) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            side.lower = store(lower);
        } else {
            side.lower = originalText;
        }
        side.decomposed = side.lower;
        side.characters = static_cast<std::uint32_t>(asciiCharacterCount(original));
        // Only CR LF pairs make the two differ: "a\r\nb" gives ends {1, 3, 4} for 3 characters.
        // segments stays none, since the text is its own decomposition.
        if (side.characters != original.size()) {
            std::vector<std::uint32_t> ends;
            for (std::size_t i = 0; i < original.size(); ++i) {
                if (!(original[i] == '\r' && i + 1 < original.size() && original[i + 1] == '\n')) {
                    ends.push_back(static_cast<std::uint32_t>(i + 1));
                }
            }
            side.clusterEnds = storeTable(ends);
        }
        return side;
    }

    std::string lowered;
    std::string_view lower = original;
    if (changesWhenLowercased(original)) {
        lowered = foundation::text::lowercased(original);
        lower = lowered;
    }
    // Reuses the original's stored text when lowercasing changed nothing, which add() then detects
    // by comparing offsets.
    side.lower = lower == original ? originalText : store(lower);

    thread_local LatinScan scan; // scratch space kept between records
    if (nfd() != nullptr && scanLatin(lower, scan)) {
        side.characters = static_cast<std::uint32_t>(scan.characters);
        if (scan.decomposed) {
            side.decomposed = side.lower;
        } else {
            const std::string decomposed = decompose(lower);
            // The full decomposition must have the length the scan predicted, or the scan's
            // segment offsets would not index into it.
            if (decomposed.size() != scan.decomposedLength) {
                side.decomposed = side.lower; // unexpected normalisation behaviour: do not guess
                side.segments = slowText;
                return side;
            }
            side.decomposed = store(decomposed);
            side.segments = storeTable(scan.segments);
        }
        if (!scan.clustersAreCodePoints) {
            side.clusterEnds = storeTable(scan.clusterEnds);
        }
        return side;
    }

    const std::vector<std::string_view> clusters = foundation::text::characters(lower);
    side.characters = static_cast<std::uint32_t>(clusters.size());
    // The character count is still set before a side is marked slow.
    if (nfd() == nullptr || !isValidUtf8(lower)) {
        side.decomposed = side.lower;
        side.segments = slowText;
        return side;
    }

    // Already decomposed: the ends are the clusters' byte ends in lower, kept only when some
    // cluster has more than one code point.
    if (isDecomposed(lower)) {
        side.decomposed = side.lower;
        bool single = true;
        std::vector<std::uint32_t> ends;
        ends.reserve(clusters.size());
        std::uint32_t end = 0;
        for (std::string_view cluster : clusters) {
            end += static_cast<std::uint32_t>(cluster.size());
            ends.push_back(end);
            single = single && codePointCount(cluster) == 1;
        }
        if (!single) {
            side.clusterEnds = storeTable(ends);
        }
        return side;
    }

    // Precomposed letters: match against the decomposition. Its characters are the decompositions of
    // the text's characters, and a substring may only start where a normalisation segment of the text
    // starts, reported at that segment's UTF-16 position in the text.
    const std::string decomposed = decompose(lower);
    std::string joined;
    std::vector<std::uint32_t> ends;
    bool single = true;
    // Each cluster is decomposed alone, and its end in the joined string becomes its cluster end
    // in the decomposition.
    for (std::string_view cluster : clusters) {
        const std::string piece = decompose(cluster);
        joined += piece;
        ends.push_back(static_cast<std::uint32_t>(joined.size()));
        single = single && codePointCount(piece) == 1;
    }

    std::vector<std::uint32_t> segments;
    const auto* bytes = reinterpret_cast<const uint8_t*>(lower.data());
    const auto length = static_cast<int32_t>(lower.size());
    std::size_t decomposedOffset = 0;
    std::size_t utf16Offset = 0;
    int32_t segmentBegin = 0;
    auto closeSegment = [&](int32_t segmentEnd) {
        const std::string_view piece(lower.data() + segmentBegin,
                                     static_cast<std::size_t>(segmentEnd - segmentBegin));
        segments.push_back(static_cast<std::uint32_t>(decomposedOffset));
        segments.push_back(static_cast<std::uint32_t>(utf16Offset));
        decomposedOffset += decompose(piece).size();
        utf16Offset += utf16Units(piece);
        segmentBegin = segmentEnd;
    };
    // Every code point with a normalisation boundary before it, except the first, closes a
    // segment. Each segment adds the pair (decomposed offset, UTF-16 offset) of its start.
    // Precomposed "é" is one segment, giving pairs (0, 0), with a 3-byte decomposition and ends
    // {3}.
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (start > 0 && nfd()->hasBoundaryBefore(c)) {
            closeSegment(start);
        }
    }
    closeSegment(length);

    // Cluster-wise and segment-wise decomposition must both reproduce the whole text's
    // decomposition, or the stored offsets would point into the wrong bytes.
    if (joined != decomposed || decomposedOffset != decomposed.size()) {
        side.decomposed = side.lower; // unexpected normalisation behaviour: do not guess
        side.segments = slowText;
        return side;
    }
    side.decomposed = store(decomposed);
    if (!single) {
        side.clusterEnds = storeTable(ends);
    }
    side.segments = storeTable(segments);
    return side;
}

Lexicon::Builder::Builder()
    : lexicon_(std::make_shared<Lexicon>()) {}

void Lexicon::Builder::reserve(std::size_t records, std::size_t textBytes) {
    lexicon_->records_.reserve(records);
    // 64 pending masks fill one slice block. The tables get four words per record and the heads
    // two.
    lexicon_->pendingMasks_.reserve(64);
    lexicon_->reserveSlices(records);
    lexicon_->heads_.reserve(2 * records);
    lexicon_->zLengths_.reserve(records);
    lexicon_->arena_.reserve(textBytes);
    lexicon_->tables_.reserve(records * 4);
}

void Lexicon::Builder::add(std::string_view z, std::string_view e, std::optional<std::string_view> t) {
    lexicon_->add(z, e, t);
}

std::shared_ptr<const Lexicon> Lexicon::Builder::build() && {
    // The arena keeps its reserved capacity: pages never written are never made resident, and shrinking
    // would copy every text once more.
    lexicon_->tables_.shrink_to_fit();
    lexicon_->records_.shrink_to_fit();
    lexicon_->heads_.shrink_to_fit();
    lexicon_->zLengths_.shrink_to_fit();
    lexicon_->index();
    lexicon_->finishSlices();
    return std::move(lexicon_);
}

} // namespace suggestions
