#pragma once

// Unicode text services on ICU. Texts are UTF-8; no function changes code points on the way through
// except the case mappings, which apply Unicode's full mappings with the root locale, so results never
// depend on the user's language settings. Every function is safe to call from any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::text {

// Extended grapheme clusters ("characters" as a user sees them).
std::size_t characterCount(std::string_view s);
// Each grapheme cluster in order, as views into s.
std::vector<std::string_view> characters(std::string_view s);
// s without its last grapheme cluster; empty stays empty.
std::string droppingLastCharacter(std::string_view s);
// The last grapheme cluster of s (a view into s), or an empty view.
std::string_view lastCharacter(std::string_view s);
// Where the character at index `characters` begins in s, in bytes; s.size() at or past the end.
std::size_t byteOffsetOfCharacter(std::string_view s, std::size_t characters);

// Full Unicode case mappings, root locale (İ lowercases to i + U+0307, ß uppercases to SS).
std::string lowercased(std::string_view s);
std::string uppercased(std::string_view s);

// True for White_Space-like separators: general category Z*, U+0009..U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t c);
// s without leading and trailing white space and line breaks.
std::string trimmed(std::string_view s);

// Whether the first code point of s has general category L*.
bool firstCharacterIsLetter(std::string_view s);

// Whether s begins with prefix, comparing whole grapheme clusters under canonical equivalence:
// precomposed é matches e + U+0301, but "a" is not a prefix of "a" + U+0300.
bool hasPrefix(std::string_view s, std::string_view prefix);

// The first occurrence of needle in haystack, compared case-sensitively with no folding of case,
// diacritics or width, but under canonical equivalence (a precomposed letter in one text matches its
// decomposed form in the other). Answers the UTF-16 length of the haystack text in front of the match;
// nullopt if needle does not occur or is empty.
std::optional<std::size_t> utf16PositionOf(std::string_view haystack, std::string_view needle);
// Whether utf16PositionOf finds needle; an empty needle is never contained.
bool contains(std::string_view haystack, std::string_view needle);

// Number of UTF-16 code units that encode s (a code point outside the BMP counts 2).
std::size_t utf16Length(std::string_view s);

// Decodes UTF-8 into code points; malformed bytes decode as U+FFFD.
std::u32string codePoints(std::string_view s);
// Encodes code points as UTF-8.
std::string fromCodePoints(std::u32string_view cps);

} // namespace foundation::text
