#pragma once

// How the lexicon reads a text: its canonical decomposition, the scan that finds its characters and
// normalisation segments without ICU's break iterator, the plain reading the folded rounds compare, and
// the mask and head that let a search pass over a text without reading it. Shared by the building of a
// lexicon and its search, and by nothing else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/normalizer2.h>

namespace suggestions::impl {

// ICU's canonical decomposition, or null when ICU has no normalisation data (every text is then
// matched directly).
const icu::Normalizer2* nfd();

bool isAscii(std::string_view s);
bool isValidUtf8(std::string_view s);
// s in canonical decomposition; s itself if ICU fails.
std::string decompose(std::string_view s);
bool isDecomposed(std::string_view s);
// Code points of UTF-8 (bytes that are not continuation bytes).
std::size_t codePointCount(std::string_view s);
// UTF-16 code units of valid UTF-8: one per code point, two for a four-byte sequence.
std::size_t utf16Units(std::string_view s);
// Characters of ASCII text: one per byte, CR LF one together.
std::size_t asciiCharacterCount(std::string_view s);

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

// Scans s into scan; false when s holds something the scan does not cover (ICU's own break iterator and
// normaliser are then needed).
bool scanLatin(std::string_view s, LatinScan& scan);
// Whether lowercasing changes s (true for text that is not UTF-8).
bool changesWhenLowercased(std::string_view s);

// Which byte values and, unless pairs is false, which pairs of neighbouring bytes (hashed to 32 values)
// occur in s, as a 64-bit mask: a text that begins with or contains another has every bit of the other's
// mask.
std::uint64_t byteMask(std::string_view s, bool pairs = true);

// d (valid UTF-8 in canonical decomposition) without the tone marks and, for degree 2, with ɛ, ɔ and ŋ
// read as e, o and n. Answers d itself when nothing changes (text without those code points), otherwise
// the folded text in scratch.
std::string_view foldDecomposed(std::string_view d, int degree, std::string& scratch);

// Where q first occurs in d, both in canonical decomposition, in UTF-16 units of d: a match may begin
// wherever a normalisation segment of d does.
std::optional<std::size_t> decomposedPosition(std::string_view d, std::string_view q);

// The first two bytes of d read plain (both folds), as one key; 0 for a missing byte.
std::uint32_t plainLeadingBytes(std::string_view d);

// A head: how a text begins read plain. Its leading ASCII bytes but NUL, at most headBytes, one in the
// low seven bits of each byte of the head and 0 after the last; the top bit of the lowest byte is set
// when they are the whole text, that of the next when the text as stored begins with them too.
constexpr std::size_t headBytes = 4;
constexpr std::uint32_t headIsWhole = 0x80;
constexpr std::uint32_t headIsAsStored = 0x8000;

// The mask of a side (the bytes of its decomposition d, and the bytes and pairs of d read plain) and
// its head.
std::pair<std::uint64_t, std::uint32_t> sideSignature(std::string_view d);

} // namespace suggestions::impl
