#pragma once

// One line of a script, split into words.
//
// Grammar: words are separated by blanks; a word that holds blanks or special characters is written as
// a JSON string ("⌫", "Hello. "); an option is NAME=VALUE where VALUE may be a JSON string too.
// A word "#N" (a hash followed by digits only) is an index; any other word that starts with "#" begins a
// comment that runs to the end of the line. The command `expect` takes the rest of its line after WHAT
// as a JSON value, verbatim.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct ScriptLine {
    int number = 0;                             // 1-based line number in the script
    std::string command;                        // empty for blank and comment-only lines
    std::vector<std::string> words;             // positional arguments, JSON strings already decoded
    std::map<std::string, std::string> options; // NAME=VALUE arguments, in any order
    std::optional<long long> index;             // the "#N" argument, if given
    std::string rest;                           // for `expect`: the text after WHAT, trimmed
};

struct ScriptSyntaxError {
    int line = 0;
    std::string message;
};

// Splits one line. Answers the error instead when the line cannot be split (an unterminated or invalid
// JSON string, an option without a name, two indexes).
struct ParsedLine {
    std::optional<ScriptLine> line;
    std::optional<ScriptSyntaxError> error;
};
ParsedLine parseScriptLine(std::string_view text, int number);

} // namespace script
