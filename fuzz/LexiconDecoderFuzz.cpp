// The lexicon decoder on any bytes: either every record of a valid document, in file order, or an empty
// lexicon; never a crash, never the records read before a fault. nlohmann::json reads the same bytes
// independently as the oracle of what the document holds.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzTarget.h"
#include "keyboard/suggestions/LexiconDecoder.h"
#include "platform/foundation/JsonNesting.h"

namespace {

using nlohmann::json;

// The records of a valid lexicon document as the independent parser reads it; false if it is none.
bool oracleRecords(std::string_view bytes, std::vector<suggestions::LexiconEntry>& records) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const json document = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object())
        return false;
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_array())
        return false;
    for (const auto& record : *entries) {
        if (!record.is_object())
            return false;
        const auto z = record.find("z");
        const auto e = record.find("e");
        const auto t = record.find("t");
        if (z == record.end() || !z->is_string() || e == record.end() || !e->is_string())
            return false;
        if (t != record.end() && !t->is_string() && !t->is_null())
            return false;
        suggestions::LexiconEntry entry;
        entry.z = z->get<std::string>();
        entry.e = e->get<std::string>();
        if (t != record.end() && t->is_string())
            entry.t = t->get<std::string>();
        records.push_back(std::move(entry));
    }
    return true;
}

// Number texts the two parsers may judge differently (precision and range are the parser's choice).
bool hasNumbers(std::string_view bytes) {
    return bytes.find_first_of("0123456789") != std::string_view::npos;
}

// Documents the decoder refuses, as it says it does, where the oracle is more lenient: a NUL byte (JSON
// allows none; nlohmann ends the text at it), a second byte order mark (nlohmann skips one of its own),
// and nesting past the decoder's depth limit of 1 024.
bool refusedByDesign(std::string_view bytes) {
    constexpr std::size_t decoderDepthLimit = 1024;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes.find('\0') != std::string_view::npos || bytes.starts_with("\xEF\xBB\xBF") ||
           foundation::jsonNestsDeeperThan(bytes, decoderDepthLimit);
}

// Close to the depth limit, whether the root counts as a level is the decoder's own business.
bool nearTheDepthLimit(std::string_view bytes) {
    return foundation::jsonNestsDeeperThan(bytes, 1000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const suggestions::DecodedLexicon decoded = suggestions::decodeLexiconDiagnosing(bytes);
    ZK_FUZZ_REQUIRE(decoded.lexicon != nullptr, "the lexicon is never null");
    const auto plain = suggestions::decodeLexicon(bytes);
    ZK_FUZZ_REQUIRE(plain != nullptr && plain->entries() == decoded.lexicon->entries(),
                    "both entry points give the same lexicon");
    if (decoded.fault) {
        ZK_FUZZ_REQUIRE(decoded.lexicon->isEmpty(), "a rejected document gives an empty lexicon");
        ZK_FUZZ_REQUIRE(!decoded.fault->rule.empty() && !decoded.fault->path.empty(),
                        "a fault says what and where");
        ZK_FUZZ_REQUIRE(decoded.fault->offset <= size, "a fault's offset lies in the document");
    }

    if (refusedByDesign(bytes)) {
        ZK_FUZZ_REQUIRE(decoded.fault, "a document the decoder promises to refuse was accepted");
        return 0;
    }
    if (nearTheDepthLimit(bytes) && decoded.fault)
        return 0;
    std::vector<suggestions::LexiconEntry> records;
    const bool valid = oracleRecords(bytes, records);
    if (!decoded.fault) {
        // Accepted: exactly the document's records, all of them, in order.
        ZK_FUZZ_REQUIRE(valid, "an accepted document is a valid lexicon");
        ZK_FUZZ_REQUIRE(decoded.lexicon->entries() == records, "an accepted document gives all its records");
    } else if (valid && !hasNumbers(bytes)) {
        ZK_FUZZ_REQUIRE(false, "a valid lexicon document was rejected");
    }
    return 0;
}
