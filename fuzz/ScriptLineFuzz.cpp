// The simulator's script parser on any text: every line gives either a command (or nothing, for a blank
// or comment line) or an error that names that line, never both, never a crash.

#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/script/ScriptLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int number = 0;
    for (;;) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const script::ParsedLine parsed = script::parseScriptLine(line, ++number);
        ZK_FUZZ_REQUIRE(parsed.line.has_value() != parsed.error.has_value(), "a command or an error");
        if (parsed.error) {
            ZK_FUZZ_REQUIRE(parsed.error->line == number, "the error names its line");
            ZK_FUZZ_REQUIRE(!parsed.error->message.empty(), "the error says what is wrong");
        } else {
            ZK_FUZZ_REQUIRE(parsed.line->number == number, "the command knows its line");
            ZK_FUZZ_REQUIRE(
                !parsed.line->command.empty() ||
                    (parsed.line->words.empty() && parsed.line->options.empty() && !parsed.line->index),
                "arguments belong to a command");
        }
        if (end == std::string_view::npos)
            return 0;
        text.remove_prefix(end + 1);
    }
}
