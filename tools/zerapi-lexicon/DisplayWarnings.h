#pragma once

// Texts the keyboard loads but cannot show well: it shows a candidate or a meaning cut to a few dozen
// characters, a character cut to a few code points, and control characters as spaces. The tool warns
// about such entries, where they are, and still accepts the file.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/suggestions/Lexicon.h"

namespace lexicontool {

// More combining marks than this on one letter do not display well (a Zerapi vowel takes two).
inline constexpr std::size_t maxMarksPerLetter = 3;

// What about text the keyboard shows poorly, one phrase each ("100003 characters long; ..."); empty when
// nothing.
std::vector<std::string> displayProblems(std::string_view text);

// Warns on err, as "FILE:LINE:COLUMN: entries[12].z: warning: ...", about every entry of lexicon (decoded
// from json, the bytes of the file at path) whose z or e the keyboard shows poorly; at most a screenful,
// then how many more. Answers the number of warnings.
std::size_t warnAboutDisplay(const std::string& path, std::string_view json,
                             const suggestions::Lexicon& lexicon, std::ostream& err);

} // namespace lexicontool
