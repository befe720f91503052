#include "platform/foundation/Text.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace foundation::text {
namespace {

// Break iterators are not thread-safe, so each thread keeps its own; creating one loads rules, which
// is too slow to repeat for every short word of a search.
icu::BreakIterator* graphemeIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            it.reset();
        }
        return it;
    }();
    return iterator.get();
}

// Calls visit(begin, end) with the byte range of every grapheme cluster of s, in order.
template <typename Visit> void forEachCluster(std::string_view s, Visit&& visit) {
    if (s.empty()) {
        return;
    }
    icu::BreakIterator* it = graphemeIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    if (it == nullptr || U_FAILURE(status)) {
        utext_close(ut);
        visit(std::size_t{0}, s.size()); // ICU data unavailable: treat the text as one unit
        return;
    }
    it->setText(ut, status);
    int32_t begin = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; begin = end, end = it->next()) {
        visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
    }
    // Detach the iterator from the text before the text goes away.
    UText empty = UTEXT_INITIALIZER;
    UErrorCode ignored = U_ZERO_ERROR;
    utext_openUTF8(&empty, "", 0, &ignored);
    it->setText(&empty, ignored);
    utext_close(ut);
    utext_close(&empty);
}

const icu::Normalizer2* nfd() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

icu::UnicodeString toUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

icu::UnicodeString normalizedNfd(const icu::UnicodeString& u) {
    const icu::Normalizer2* n = nfd();
    if (n == nullptr) {
        return u;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = n->normalize(u, status);
    return U_SUCCESS(status) ? out : u;
}

// ASCII text without CR is one grapheme cluster per byte and is its own NFD form, which lets the
// common case of plain English text skip ICU entirely.
bool isSimpleAscii(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c == '\r') {
            return false;
        }
    }
    return true;
}

template <typename Map> std::string mapCase(std::string_view s, Map&& map) {
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale ID selects the root locale's rules: no Turkish or Lithuanian special cases.
    map("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr, status);
    if (U_FAILURE(status)) {
        return std::string(s);
    }
    return out;
}

} // namespace

std::size_t byteOffsetOfCharacter(std::string_view s, std::size_t characters) {
    std::size_t offset = 0, i = 0;
    for (auto c : foundation::text::characters(s)) {
        if (i++ == characters)
            break;
        offset += c.size();
    }
    return offset;
}

std::size_t characterCount(std::string_view s) {
    if (isSimpleAscii(s)) {
        return s.size();
    }
    std::size_t count = 0;
    forEachCluster(s, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    forEachCluster(s,
                   [&](std::size_t begin, std::size_t end) { out.push_back(s.substr(begin, end - begin)); });
    return out;
}

std::string_view lastCharacter(std::string_view s) {
    std::string_view last;
    forEachCluster(s, [&](std::size_t begin, std::size_t end) { last = s.substr(begin, end - begin); });
    return last;
}

std::string droppingLastCharacter(std::string_view s) {
    std::string_view last = lastCharacter(s);
    return std::string(s.substr(0, s.size() - last.size()));
}

std::string lowercased(std::string_view s) {
    return mapCase(s, [](const char* locale, uint32_t options, icu::StringPiece src, icu::ByteSink& sink,
                         icu::Edits* edits, UErrorCode& status) {
        icu::CaseMap::utf8ToLower(locale, options, src, sink, edits, status);
    });
}

std::string uppercased(std::string_view s) {
    return mapCase(s, [](const char* locale, uint32_t options, icu::StringPiece src, icu::ByteSink& sink,
                         icu::Edits* edits, UErrorCode& status) {
        icu::CaseMap::utf8ToUpper(locale, options, src, sink, edits, status);
    });
}

bool isWhitespaceOrNewline(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) {
        return true;
    }
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

std::string trimmed(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c))) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
// ICU's macro casts in the C style.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
        U8_PREV(bytes, begin, previous, c);
#pragma GCC diagnostic pop
        if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c))) {
            break;
        }
        end = previous;
    }
    return std::string(s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

bool firstCharacterIsLetter(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<int32_t>(s.size()), c);
    return c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}

bool hasPrefix(std::string_view s, std::string_view prefix) {
    if (prefix.empty()) {
        return true;
    }
    // Fast answers from the bytes: a difference inside a run of plain ASCII means different clusters
    // (each such byte starts a cluster and decomposes to itself); an exact byte match is a match of
    // whole clusters when the next character cannot join the last one of the prefix.
    std::size_t same = 0;
    while (same < s.size() && same < prefix.size() && s[same] == prefix[same]) {
        ++same;
    }
    if (isSimpleAscii(s.substr(0, same + 1)) && isSimpleAscii(prefix.substr(0, same + 1))) {
        if (same == prefix.size()) {
            return true; // the next byte of s, if any, is plain ASCII: it starts a new cluster
        }
        return false;
    }
    std::vector<std::string_view> want = characters(prefix);
    std::vector<std::string_view> have;
    have.reserve(want.size());
    // Only as many clusters of s as the prefix has are needed.
    forEachCluster(s, [&](std::size_t begin, std::size_t end) {
        if (have.size() < want.size()) {
            have.push_back(s.substr(begin, end - begin));
        }
    });
    if (have.size() < want.size()) {
        return false;
    }
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (have[i] == want[i]) {
            continue;
        }
        if (normalizedNfd(toUnicode(have[i])) != normalizedNfd(toUnicode(want[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<std::size_t> utf16PositionOf(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || haystack.empty()) {
        return std::nullopt;
    }
    if (isSimpleAscii(haystack) && isSimpleAscii(needle)) {
        const std::size_t found = haystack.find(needle);
        return found == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(found);
    }
    const icu::Normalizer2* n = nfd();
    const icu::UnicodeString h = toUnicode(haystack);
    const icu::UnicodeString wanted = normalizedNfd(toUnicode(needle));
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    // Split the haystack into normalisation segments: a match may only start where a segment starts,
    // so that the position in front of it is a position of the original text.
    icu::UnicodeString decomposed;
    std::vector<std::pair<int32_t, int32_t>> segmentStarts; // (original index, decomposed index)
    UErrorCode status = U_ZERO_ERROR;
    const bool alreadyDecomposed = n == nullptr || n->isNormalized(h, status);
    int32_t segmentBegin = 0;
    auto flushSegment = [&](int32_t end) {
        if (end <= segmentBegin) {
            return;
        }
        segmentStarts.emplace_back(segmentBegin, decomposed.length());
        icu::UnicodeString piece(h, segmentBegin, end - segmentBegin);
        if (alreadyDecomposed) {
            decomposed.append(piece);
        } else {
            decomposed.append(normalizedNfd(piece));
        }
        segmentBegin = end;
    };
    for (int32_t i = 0; i < h.length();) {
        UChar32 c = h.char32At(i);
        if (i > 0 && (n == nullptr || n->hasBoundaryBefore(c))) {
            flushSegment(i);
        }
        i += U16_LENGTH(c);
    }
    flushSegment(h.length());

    for (const auto& [original, start] : segmentStarts) {
        if (decomposed.length() - start < wanted.length()) {
            break;
        }
        if (decomposed.compare(start, wanted.length(), wanted) == 0) {
            return static_cast<std::size_t>(original);
        }
    }
    return std::nullopt;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return utf16PositionOf(haystack, needle).has_value();
}

std::size_t utf16Length(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    std::size_t units = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

std::u32string codePoints(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    std::u32string out;
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string fromCodePoints(std::u32string_view cps) {
    std::string out;
    for (char32_t c : cps) {
        uint8_t buffer[4];
        int32_t length = 0;
        UBool error = false;
// ICU's macro converts between its own signed and unsigned code point types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
        U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
#pragma GCC diagnostic pop
        if (error) {
            continue;
        }
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }
    return out;
}

} // namespace foundation::text
