/*
 * Splits one script line into a command, plain or JSON-quoted words, name=value options and an
 * optional #N index, stopping at a # comment. Parsing is a single left-to-right scan: the first
 * plain word becomes the command, and only after it can a word be an option or an index. The
 * expect command switches the scan to take one word and then the rest of the line as written. Any
 * syntax problem returns a ScriptSyntaxError carrying the line number instead of a line.
 */
#include "platform/script/ScriptLine.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace script {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Finds the end of the JSON string that starts at text[start] (a quote); npos if it never closes.
std::size_t endOfJsonString(std::string_view text, std::size_t start) {
    // A backslash skips the next character so an escaped quote does not end the string; full
    // validation is left to decodeJsonString.
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Parsing without exceptions gives a discarded value on bad input, which becomes nullopt here, as
// does valid JSON that is not a string.
std::optional<std::string> decodeJsonString(std::string_view literal) {
    auto value = nlohmann::json::parse(literal, nullptr, false);
    if (value.is_discarded() || !value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// An index word is # followed by at least one digit and nothing else; a lone # or #x is not one.
bool isIndexWord(std::string_view w) {
    if (w.size() < 2 || w[0] != '#')
        return false;
    for (std::size_t i = 1; i < w.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(w[i])))
            return false;
    return true;
}

} // namespace

ParsedLine parseScriptLine(std::string_view text, int number) {
    ScriptLine line;
    line.number = number;
    auto fail = [&](std::string message) {
        return ParsedLine{std::nullopt, ScriptSyntaxError{number, std::move(message)}};
    };

    std::size_t i = 0;
    bool wantRest = false;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        if (wantRest) {
            line.rest = std::string(trim(text.substr(i)));
            break;
        }
        std::string word;
        if (text[i] == '"') {
            std::size_t end = endOfJsonString(text, i);
            if (end == std::string_view::npos)
                return fail("unterminated string");
            auto decoded = decodeJsonString(text.substr(i, end - i));
            if (!decoded)
                return fail("invalid string " + std::string(text.substr(i, end - i)));
            i = end;
            if (i < text.size() && !isBlank(text[i]))
                return fail("a string must be followed by a blank");
            if (line.command.empty())
                return fail("a command is a plain word");
            line.words.push_back(std::move(*decoded));
            continue;
        }
        std::size_t start = i;
        std::size_t equals = std::string_view::npos;
        while (i < text.size() && !isBlank(text[i])) {
            // An = opens an option only once a command exists and only at its first occurrence. A
            // quoted value is scanned as one JSON string, so blanks inside it do not end the word.
            if (text[i] == '=' && equals == std::string_view::npos && !line.command.empty()) {
                equals = i;
                ++i;
                if (i < text.size() && text[i] == '"') {
                    std::size_t end = endOfJsonString(text, i);
                    if (end == std::string_view::npos)
                        return fail("unterminated string");
                    i = end;
                    if (i < text.size() && !isBlank(text[i]))
                        return fail("a string must be followed by a blank");
                    break;
                }
                continue;
            }
            ++i;
        }
        std::string_view raw = text.substr(start, i - start);
        // For example, tap "a b" #2 shift=on # note gives command tap, words [a b], index 2 and
        // option shift=on, and the lone # starts the comment. A # word before the command is
        // always a comment.
        if (raw[0] == '#') {
            if (!line.command.empty() && isIndexWord(raw)) {
                if (line.index)
                    return fail("more than one index");
                // Nineteen characters allow # plus 18 digits, at most 999999999999999999, which
                // std::stoll can hold.
                if (raw.size() > 19)
                    return fail("the index " + std::string(raw) + " is too large");
                line.index = std::stoll(std::string(raw.substr(1)));
                continue;
            }
            break; // comment
        }
        if (line.command.empty()) {
            line.command = std::string(raw);
            wantRest = line.command == "expect";
            // For expect key "x y", words holds key and rest holds "x y" with its quotes, trimmed;
            // rest is stored on the loop's next pass.
            if (wantRest) {
                // expect WHAT VALUE: WHAT is one plain word, VALUE the rest of the line.
                while (i < text.size() && isBlank(text[i]))
                    ++i;
                std::size_t whatStart = i;
                while (i < text.size() && !isBlank(text[i]))
                    ++i;
                if (whatStart < i)
                    line.words.emplace_back(text.substr(whatStart, i - whatStart));
            }
            continue;
        }
        if (equals != std::string_view::npos) {
            std::size_t at = equals - start;
            std::string name(raw.substr(0, at));
            std::string_view value = raw.substr(at + 1);
            if (name.empty())
                return fail("option without a name: " + std::string(raw));
            // Only a quoted value is decoded; an unquoted one, even an empty one as in a=, is kept
            // as written.
            if (!value.empty() && value[0] == '"') {
                auto decoded = decodeJsonString(value);
                if (!decoded)
                    return fail("invalid string in option " + name);
                word = *decoded;
            } else {
                word = std::string(value);
            }
            // Repeating an option name is an error rather than letting the later value win.
            if (line.options.count(name))
                return fail("option given twice: " + name);
            line.options[name] = std::move(word);
            continue;
        }
        line.words.emplace_back(raw);
    }
    return ParsedLine{std::move(line), std::nullopt};
}

} // namespace script
