#include "keyboard/suggestions/Lexicon.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "platform/foundation/Text.h"

namespace suggestions {
namespace {

// How much a prefix hit is pushed back by its tag, and how long a text may count before it stops
// mattering.
constexpr std::int64_t lengthCap = 60;
constexpr std::int64_t zerapiSubstringBase = 200;
constexpr std::int64_t englishSubstringBase = 201;
constexpr std::int64_t substringTagSPenalty = 20;

const icu::Normalizer2* nfd() {
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return instance;
}

bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isValidUtf8(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string decompose(std::string_view s) {
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    nfd()->normalizeUTF8(0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr,
                         status);
    return U_SUCCESS(status) ? out : std::string(s);
}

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

bool isDecomposed(std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    const bool normalized =
        nfd()->isNormalizedUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), status);
    return U_SUCCESS(status) && normalized;
}

std::size_t codePointCount(std::string_view s) {
    std::size_t count = 0;
    for (char c : s) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// UTF-16 code units of valid UTF-8: one per code point, two for a four-byte sequence.
std::size_t utf16Units(std::string_view s) {
    std::size_t units = 0;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80 ? 1 : 0;
        units += b >= 0xF0 ? 1 : 0;
    }
    return units;
}

std::size_t asciiCharacterCount(std::string_view s) {
    std::size_t count = s.size();
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] == '\r' && s[i] == '\n') {
            --count; // CR LF is one character
        }
    }
    return count;
}

// What matching needs to know about a text, worked out code point by code point with ICU's property
// lookups instead of its break iterator and normaliser. This covers the Latin letters, IPA letters (ɛ,
// ɔ, ŋ), combining diacritics and Latin Extended Additional: there every code point is either a base
// that starts a character or a combining mark (Extend) that continues one, marks are the only code
// points with a combining class, and every base has a normalisation boundary in front of it.
struct LatinScan {
    std::size_t characters = 0;
    bool decomposed = true;                 // the text is in NFD
    bool clustersAreCodePoints = true;      // in the decomposition, every character is one code point
    std::size_t decomposedLength = 0;       // UTF-8 length of the decomposition
    std::vector<std::uint32_t> clusterEnds; // in the decomposition
    std::vector<std::uint32_t> segments;    // pairs (offset in the decomposition, UTF-16 offset in the text)

    void reset() {
        characters = 0;
        decomposed = true;
        clustersAreCodePoints = true;
        decomposedLength = 0;
        clusterEnds.clear();
        segments.clear();
    }
};

bool isCoveredByLatinScan(UChar32 c) {
    return (c >= 0 && c < 0x370) || (c >= 0x1E00 && c <= 0x1EFF);
}

std::size_t utf8Length(const icu::UnicodeString& u, std::size_t* codePoints) {
    std::size_t bytes = 0;
    *codePoints = 0;
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        bytes += static_cast<std::size_t>(U8_LENGTH(c));
        ++*codePoints;
        i += U16_LENGTH(c);
    }
    return bytes;
}

bool scanLatin(std::string_view s, LatinScan& scan) {
    scan.reset();
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    std::size_t utf16 = 0;
    uint8_t previousClass = 0;
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
            // Printable ASCII: a base letter in NFD with a boundary in front of it.
            if (start > 0) {
                scan.clusterEnds.push_back(static_cast<std::uint32_t>(scan.decomposedLength));
            }
            ++scan.characters;
            scan.segments.push_back(static_cast<std::uint32_t>(scan.decomposedLength));
            scan.segments.push_back(static_cast<std::uint32_t>(utf16));
            ++scan.decomposedLength;
            ++utf16;
            ++i;
            previousClass = 0;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (!isCoveredByLatinScan(c)) {
            return false;
        }
        const auto gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        if (gcb != U_GCB_OTHER && gcb != U_GCB_EXTEND) {
            return false; // controls, CR, LF
        }
        const bool extend = gcb == U_GCB_EXTEND;
        const uint8_t combiningClass = u_getCombiningClass(c);
        if ((combiningClass != 0) != extend) {
            return false;
        }
        if (start == 0 || !extend) {
            if (start > 0) {
                scan.clusterEnds.push_back(static_cast<std::uint32_t>(scan.decomposedLength));
            }
            ++scan.characters;
        } else {
            scan.clustersAreCodePoints = false;
        }
        if (start == 0 || nfd()->hasBoundaryBefore(c)) {
            scan.segments.push_back(static_cast<std::uint32_t>(scan.decomposedLength));
            scan.segments.push_back(static_cast<std::uint32_t>(utf16));
        }
        std::size_t pieceLength = static_cast<std::size_t>(i - start);
        if (u_getIntPropertyValue(c, UCHAR_NFD_QUICK_CHECK) != UNORM_YES) {
            scan.decomposed = false;
            icu::UnicodeString decomposition;
            if (nfd()->getDecomposition(c, decomposition)) {
                std::size_t codePoints = 0;
                pieceLength = utf8Length(decomposition, &codePoints);
                scan.clustersAreCodePoints = scan.clustersAreCodePoints && codePoints == 1;
            }
        }
        if (combiningClass != 0 && previousClass > combiningClass) {
            scan.decomposed = false; // marks out of canonical order
        }
        previousClass = combiningClass;
        scan.decomposedLength += pieceLength;
        utf16 += c > 0xFFFF ? 2 : 1;
    }
    if (length > 0) {
        scan.clusterEnds.push_back(static_cast<std::uint32_t>(scan.decomposedLength));
    }
    return true;
}

bool changesWhenLowercased(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            if (bytes[i] >= 'A' && bytes[i] <= 'Z') {
                return true;
            }
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED)) {
            return true;
        }
    }
    return false;
}

// The bit of the mask standing for a byte: ASCII modulo 32 (every letter its own), the other bytes
// apart from the letters, so that texts with marks or ɛ ɔ ŋ do not seem to hold every letter.
unsigned byteBit(unsigned byte) {
    if (byte < 0x80) {
        return byte & 31;
    }
    return byte < 0xC0 ? 27 + (byte & 3) : byte == 0xCC ? 31 : 0;
}

// Which byte values (see byteBit) and, unless pairs is false, which pairs of neighbouring bytes (hashed
// to 32 values) occur in s: a text that begins with or contains another has every bit of the other's
// mask.
std::uint64_t byteMask(std::string_view s, bool pairs = true) {
    std::uint64_t mask = 0;
    unsigned previous = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned byte = static_cast<unsigned char>(s[i]);
        mask |= std::uint64_t{1} << byteBit(byte);
        if (i > 0 && pairs) {
            const std::uint32_t pair = (previous << 8 | byte) * 0x9E3779B1u;
            mask |= std::uint64_t{1} << (32 + (pair >> 27));
        }
        previous = byte;
    }
    return mask;
}

std::uint8_t tagWeight(std::optional<std::string_view> t) {
    if (!t || *t == "w") {
        return 0;
    }
    return *t == "p" ? 10 : 20;
}

// The tone and nasal marks the folds drop: combining grave, acute, tilde and macron.
bool isToneMark(UChar32 c) {
    return c == 0x0300 || c == 0x0301 || c == 0x0303 || c == 0x0304;
}

// What the second fold reads ɛ, ɔ and ŋ as; 0 for every other code point.
char plainLetter(UChar32 c) {
    return c == 0x025B ? 'e' : c == 0x0254 ? 'o' : c == 0x014B ? 'n' : '\0';
}

// d (valid UTF-8 in canonical decomposition) without the tone marks and, for degree 2, with ɛ, ɔ and ŋ
// read as e, o and n. Answers d itself when nothing changes (text without those code points), otherwise
// the folded text in scratch.
std::string_view foldDecomposed(std::string_view d, int degree, std::string& scratch) {
    std::size_t i = 0;
    while (i < d.size() && static_cast<unsigned char>(d[i]) < 0x80) {
        ++i;
    }
    if (i == d.size()) {
        return d;
    }
    // In valid UTF-8 a lead byte never occurs inside another code point, so the code points to fold are
    // found by their bytes: the marks are CC 80, CC 81, CC 83 and CC 84, and ɛ, ɔ and ŋ are C9 9B, C9 94
    // and C5 8B.
    // Folding only shortens: write in place of a copy, then cut to length.
    scratch.resize(d.size());
    char* out = scratch.data();
    std::memcpy(out, d.data(), i);
    std::size_t n = i;
    bool changed = false;
    for (; i < d.size(); ++i) {
        const auto byte = static_cast<unsigned char>(d[i]);
        if (byte >= 0xC5 && i + 1 < d.size()) {
            const auto next = static_cast<unsigned char>(d[i + 1]);
            if (byte == 0xCC && (next == 0x80 || next == 0x81 || next == 0x83 || next == 0x84)) {
                changed = true;
                ++i;
                continue;
            }
            const char letter = degree != 2                    ? '\0'
                                : byte == 0xC9 && next == 0x9B ? 'e'
                                : byte == 0xC9 && next == 0x94 ? 'o'
                                : byte == 0xC5 && next == 0x8B ? 'n'
                                                               : '\0';
            if (letter != '\0') {
                out[n++] = letter;
                changed = true;
                ++i;
                continue;
            }
        }
        out[n++] = static_cast<char>(byte);
    }
    scratch.resize(n);
    return changed ? std::string_view(scratch) : d;
}

// Where q first occurs in d, both in canonical decomposition, in UTF-16 units of d: a match may begin
// wherever a normalisation segment of d does.
std::optional<std::size_t> decomposedPosition(std::string_view d, std::string_view q) {
    for (std::size_t p = d.find(q); p != std::string_view::npos; p = d.find(q, p + 1)) {
        bool segmentStart = p == 0 || static_cast<unsigned char>(d[p]) < 0x80;
        if (!segmentStart) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(d.data());
            auto i = static_cast<int32_t>(p);
            UChar32 c = 0;
            U8_NEXT(bytes, i, static_cast<int32_t>(d.size()), c);
            segmentStart = nfd()->hasBoundaryBefore(c);
        }
        if (segmentStart) {
            return utf16Units(d.substr(0, p));
        }
    }
    return std::nullopt;
}

// The first two bytes of d read plain (both folds), as one key; 0 for a missing byte.
std::uint32_t plainLeadingBytes(std::string_view d) {
    std::uint32_t key = 0;
    int found = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(d.data());
    const auto length = static_cast<int32_t>(d.size());
    for (int32_t i = 0; i < length && found < 2;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (isToneMark(c)) {
            continue;
        }
        if (const char letter = plainLetter(c); letter != '\0') {
            key = key << 8 | static_cast<unsigned char>(letter);
            ++found;
            continue;
        }
        for (int32_t b = start; b < i && found < 2; ++b, ++found) {
            key = key << 8 | bytes[b];
        }
    }
    return found == 2 ? key : key << 8 * (2 - found);
}

constexpr std::size_t headBytes = 4;
// The earliest start of a query a text does not hold.
constexpr std::size_t nowhere = SIZE_MAX;
constexpr std::uint32_t headIsWhole = 0x80;
constexpr std::uint32_t headIsAsStored = 0x8000;

// The head of a text read plain: its leading ASCII bytes but NUL (at most headBytes), whether they
// are all of it, and whether the decomposition d (so the text as every round reads it) begins with
// them too.
std::uint32_t plainHead(std::string_view d, std::string_view plain) {
    std::uint32_t head = 0;
    std::size_t n = 0;
    while (n < plain.size() && n < headBytes && plain[n] != '\0' &&
           static_cast<unsigned char>(plain[n]) < 0x80) {
        head |= std::uint32_t{static_cast<unsigned char>(plain[n])} << 8 * n;
        ++n;
    }
    if (d.substr(0, n) == plain.substr(0, n)) {
        head |= headIsAsStored;
    }
    return n == plain.size() ? head | headIsWhole : head;
}

// The mask of a side (its decomposition's bytes and those of the decomposition read plain) and its head.
std::pair<std::uint64_t, std::uint32_t> sideSignature(std::string_view d) {
    thread_local std::string scratch;
    const std::string_view plain = foldDecomposed(d, 2, scratch);
    // Pairs only of the plain reading: a query found in any round is found plain, and the pairs a mark
    // makes with its neighbours would fill the bits for little.
    return {byteMask(d, false) | byteMask(plain), plainHead(d, plain)};
}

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
    // A folded round's query is folded already; what it may match is found from the plain text.
    query.bytes = byteMask(query.plain) | (degree == 0 ? byteMask(query.decomposed, false) : 0);
    return query;
}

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
    const Record& r = records_[side >> 1];
    return plainLeadingBytes(text((side & 1) != 0 ? r.eSide.decomposed : r.zSide.decomposed));
}

std::int64_t Lexicon::prefixScore(std::uint32_t side) const {
    const Record& r = records_[side >> 1];
    const bool english = (side & 1) != 0;
    const std::int64_t length = std::min<std::int64_t>((english ? r.eSide : r.zSide).characters, lengthCap);
    return r.tagWeight + (english ? 1 : 0) + length;
}

void Lexicon::index() {
    // Two stable counting sorts, on the score a prefix hit of the side would have and then on the first
    // two plain bytes; keys are worked out again rather than stored, to keep the peak of loading down.
    slowRecords_.clear();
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
    forEachSide([&](std::uint32_t side) { ++starts[score(side) + 1]; });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<std::uint32_t> byScore(sides);
    forEachSide([&](std::uint32_t side) { byScore[starts[score(side)]++] = side; });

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
    const std::size_t stride = (2 * records + 63) / 64;
    if (stride <= sliceStride_) {
        return;
    }
    std::vector<std::uint64_t> wider(maskBits * stride, 0);
    for (std::size_t bit = 0; bit < maskBits && sliceStride_ > 0; ++bit) {
        std::copy_n(slices_.begin() + static_cast<std::ptrdiff_t>(bit * sliceStride_), sliceStride_,
                    wider.begin() + static_cast<std::ptrdiff_t>(bit * stride));
    }
    slices_ = std::move(wider);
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
        reserveSlices(2 * (block + 1) * 32); // room for twice as many
    }
    std::array<std::uint64_t, maskBits> words{};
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
    slicePending();
    const std::size_t words = sliceWords();
    if (sliceStride_ != words) {
        std::vector<std::uint64_t> exact(maskBits * words, 0);
        for (std::size_t bit = 0; bit < maskBits && sliceStride_ > 0; ++bit) {
            std::copy_n(slices_.begin() + static_cast<std::ptrdiff_t>(bit * sliceStride_), words,
                        exact.begin() + static_cast<std::ptrdiff_t>(bit * words));
        }
        slices_ = std::move(exact);
    }
    sliceStride_ = 0;
    pendingMasks_ = {};
}

std::vector<std::uint64_t> Lexicon::sidesWithBits(std::uint64_t bits) const {
    const std::size_t words = sliceWords();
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
    const auto first = static_cast<std::uint32_t>(static_cast<unsigned char>(plain[0])) << 8;
    const std::uint32_t low = plain.size() >= 2 ? first | static_cast<unsigned char>(plain[1]) : first;
    const std::uint32_t high = plain.size() >= 2 ? low + 1 : first + 256;
    auto below = [this](std::uint32_t side, std::uint32_t key) { return leadingBytes(side) < key; };
    const auto from = std::lower_bound(prefixOrder_.begin(), prefixOrder_.end(), low, below);
    const auto to = std::lower_bound(from, prefixOrder_.end(), high, below);
    return {static_cast<std::size_t>(from - prefixOrder_.begin()),
            static_cast<std::size_t>(to - prefixOrder_.begin())};
}

std::shared_ptr<const Lexicon> Lexicon::empty() {
    static const std::shared_ptr<const Lexicon> instance = std::make_shared<const Lexicon>();
    return instance;
}

std::string_view Lexicon::z(std::size_t index) const {
    return text(records_[index].z);
}
std::string_view Lexicon::e(std::size_t index) const {
    return text(records_[index].e);
}

std::optional<std::string_view> Lexicon::t(std::size_t index) const {
    const Record& r = records_[index];
    return r.hasTag ? std::optional<std::string_view>(text(r.t)) : std::nullopt;
}

LexiconEntry Lexicon::entry(std::size_t index) const {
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
    return sizeof(*this) + arena_.size() + tables_.capacity() * sizeof(std::uint32_t) +
           records_.capacity() * sizeof(Record) + slices_.capacity() * sizeof(std::uint64_t) +
           heads_.capacity() * sizeof(std::uint32_t) +
           (prefixOrder_.capacity() + slowRecords_.capacity()) * sizeof(std::uint32_t) + zLengths_.capacity();
}

Lexicon::Text Lexicon::store(std::string_view s) {
    Text t{static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(s.size())};
    arena_.append(s);
    return t;
}

std::uint32_t Lexicon::storeTable(const std::vector<std::uint32_t>& values) {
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
    for (const Side* side : {&r.zSide, &r.eSide}) {
        const auto [mask, head] = side->slow() ? std::pair{~std::uint64_t{0}, std::uint32_t{0}}
                                               : sideSignature(text(side->decomposed));
        pendingMasks_.push_back(mask);
        heads_.push_back(head);
    }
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
    zLengths_.push_back(static_cast<std::uint8_t>(std::min<std::uint32_t>(r.zCharacters, UINT8_MAX)));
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
    side.lower = lower == original ? originalText : store(lower);

    thread_local LatinScan scan; // scratch space kept between records
    if (nfd() != nullptr && scanLatin(lower, scan)) {
        side.characters = static_cast<std::uint32_t>(scan.characters);
        if (scan.decomposed) {
            side.decomposed = side.lower;
        } else {
            const std::string decomposed = decompose(lower);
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
    if (nfd() == nullptr || !isValidUtf8(lower)) {
        side.decomposed = side.lower;
        side.segments = slowText;
        return side;
    }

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
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (start > 0 && nfd()->hasBoundaryBefore(c)) {
            closeSegment(start);
        }
    }
    closeSegment(length);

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
    std::vector<std::uint64_t> candidates = sidesWithBits(exact.slow ? 0 : exact.bytes);
    // When the folded rounds look for the same plain query as the exact round, that round notes the
    // sides it reads that do not hold it, while it has them at hand, and they pass over them.
    std::vector<std::uint64_t> plainless;
    if (plainLettersFindTones && !exact.slow && fold(q, Fold::marksAndLetters) == exact.plain) {
        plainless.assign(candidates.size(), 0);
    }
    collect(exact, max, 0, seen, result, candidates, plainless.empty() ? nullptr : &plainless);
    if (!plainLettersFindTones) {
        return result;
    }
    std::int64_t offset = 0;
    std::optional<Query> previous;
    for (const Fold how : {Fold::marks, Fold::marksAndLetters}) {
        if (result.size() >= max) {
            break;
        }
        offset += foldedRoundScore;
        const std::string text = fold(q, how);
        if (text.empty()) {
            break; // a query of marks alone has nothing left to find
        }
        Query query = makeQuery(text, static_cast<int>(how));
        // The second folded round looks for the same plain query as the first, so it reads only the
        // sides the first left.
        const bool asBefore = previous && !query.slow && !previous->slow && query.plain == previous->plain;
        if (!asBefore) {
            candidates = sidesWithBits(query.slow ? 0 : query.bytes);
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
        auto substringIn = [&](const Record& r, std::size_t side) -> std::optional<std::size_t> {
            const bool english = (side & 1) != 0;
            if (query.degree == 1 && !holdsPlain(side, query)) {
                candidates[side / 64] &= ~(std::uint64_t{1} << side % 64);
                return std::nullopt;
            }
            auto position = substringAt(r, english, query);
            if (!position && query.degree != 1) {
                candidates[side / 64] &= ~(std::uint64_t{1} << side % 64);
                if (plainless != nullptr && best.size() < keep && !holdsPlain(side, query)) {
                    (*plainless)[side / 64] |= std::uint64_t{1} << side % 64;
                }
            }
            return position;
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
            if (prefixes && zerapiMay) {
                if (const auto characters = prefixLength(r, false, query)) {
                    const std::int64_t length = std::min<std::int64_t>(*characters, lengthCap);
                    offer({r.tagWeight + length, r.zCharacters, index, true});
                    return;
                }
            }
            if (prefixes && englishMay) {
                if (const auto characters = prefixLength(r, true, query)) {
                    const std::int64_t length = std::min<std::int64_t>(*characters, lengthCap);
                    offer({r.tagWeight + 1 + length, r.zCharacters, index, false});
                    return;
                }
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
                const Record& r = records_[i];
                if ((side & 1) == 0) {
                    if (const auto characters = prefixLength(r, false, query)) {
                        const std::int64_t length = std::min<std::int64_t>(*characters, lengthCap);
                        offer({r.tagWeight + length, r.zCharacters, static_cast<std::uint32_t>(i), true});
                    }
                } else if (!(mayMatch(2 * i) && earliestStart(2 * i, query) == 0 &&
                             prefixLength(r, false, query))) {
                    if (const auto characters = prefixLength(r, true, query)) {
                        const std::int64_t length = std::min<std::int64_t>(*characters, lengthCap);
                        offer(
                            {r.tagWeight + 1 + length, r.zCharacters, static_cast<std::uint32_t>(i), false});
                    }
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

Lexicon::Builder::Builder()
    : lexicon_(std::make_shared<Lexicon>()) {}

void Lexicon::Builder::reserve(std::size_t records, std::size_t textBytes) {
    lexicon_->records_.reserve(records);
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
