#include "keyboard/suggestions/LexiconText.h"

#include <cstring>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace suggestions::impl {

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

namespace {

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

} // namespace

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

namespace {

// The bit of the mask standing for a byte: ASCII modulo 32 (every letter its own), the other bytes
// apart from the letters, so that texts with marks or ɛ ɔ ŋ do not seem to hold every letter.
unsigned byteBit(unsigned byte) {
    if (byte < 0x80) {
        return byte & 31;
    }
    return byte < 0xC0 ? 27 + (byte & 3) : byte == 0xCC ? 31 : 0;
}

} // namespace

std::uint64_t byteMask(std::string_view s, bool pairs) {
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

namespace {

// The tone and nasal marks the folds drop: combining grave, acute, tilde and macron.
bool isToneMark(UChar32 c) {
    return c == 0x0300 || c == 0x0301 || c == 0x0303 || c == 0x0304;
}

// What the second fold reads ɛ, ɔ and ŋ as; 0 for every other code point.
char plainLetter(UChar32 c) {
    return c == 0x025B ? 'e' : c == 0x0254 ? 'o' : c == 0x014B ? 'n' : '\0';
}

} // namespace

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

namespace {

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

} // namespace

std::pair<std::uint64_t, std::uint32_t> sideSignature(std::string_view d) {
    thread_local std::string scratch;
    const std::string_view plain = foldDecomposed(d, 2, scratch);
    // Pairs only of the plain reading: a query found in any round is found plain, and the pairs a mark
    // makes with its neighbours would fill the bits for little.
    return {byteMask(d, false) | byteMask(plain), plainHead(d, plain)};
}

} // namespace suggestions::impl
