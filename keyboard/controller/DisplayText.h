#pragma once

// Text from a word list or a stored file is shown, never trusted: a single entry may be megabytes long or
// stack thousands of marks on one letter, and laying that out would hold the main thread for seconds.
// What the keyboard shows of such text is cut to a few dozen characters; what it inserts stays whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace keyboard {

// At most this many user-perceived characters are shown of one text.
inline constexpr std::size_t maxDisplayCharacters = 32;
// At most this many code points are shown of one character: a letter with a few tone and nasal marks, or
// the longest emoji sequence (a couple with two skin tones has ten).
inline constexpr std::size_t maxDisplayCodePointsPerCharacter = 12;

// text as the keyboard shows it: its first maxDisplayCharacters characters, each cut to its first
// maxDisplayCodePointsPerCharacter code points, control characters and line breaks shown as spaces, and
// "…" at the end when anything was cut. Looks at no more than the first few kilobytes of text.
std::string displayText(std::string_view text);

} // namespace keyboard
