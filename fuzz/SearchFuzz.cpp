// The precomputed search against the literal ranking for any lexicon and query, with plain letters
// finding toned words and without. The input's first line is the query (trimmed and lowercased as the
// keyboard does); each further line is a record "z<TAB>e" or "z<TAB>e<TAB>t"; any bytes are allowed in
// the texts, malformed UTF-8 included.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "keyboard/suggestions/Lexicon.h"
#include "platform/foundation/Text.h"
#include "tests/suggestions/ReferenceSearch.h"

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = split(bytes, '\n');
    const std::string q = foundation::text::lowercased(foundation::text::trimmed(lines.front()));
    std::vector<suggestions::LexiconEntry> entries;
    for (std::size_t i = 1; i < lines.size() && entries.size() < 300; ++i) {
        const auto fields = split(lines[i], '\t');
        if (fields.size() < 2)
            continue;
        suggestions::LexiconEntry entry;
        entry.z = std::string(fields[0]);
        entry.e = std::string(fields[1]);
        if (fields.size() > 2)
            entry.t = std::string(fields[2]);
        entries.push_back(std::move(entry));
    }
    const suggestions::Lexicon lexicon(entries);
    ZK_FUZZ_REQUIRE(lexicon.entries() == entries, "the lexicon keeps its records as given");
    for (const bool plainLettersFindTones : {false, true})
        for (const std::size_t max : {std::size_t{20}, std::size_t{3}})
            ZK_FUZZ_REQUIRE(lexicon.search(q, max, plainLettersFindTones) ==
                                suggestions::reference::search(entries, q, max, plainLettersFindTones),
                            plainLettersFindTones ? "the search ranks as the literal rounds"
                                                  : "the search ranks as the literal algorithm");
    return 0;
}
