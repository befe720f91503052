/*
 * Tests the lexicon decoder's three entry points: decodeLexicon on bytes, decodeLexiconDiagnosing,
 * and decodeLexiconFile. Well-formed JSON gives its records in file order. Any schema or syntax
 * fault gives an empty lexicon, and the diagnosing form also returns a fault with a path, a rule,
 * a 1-based line and code-point column, a byte offset and a combined message. Also covered are the
 * shipped suggestions.json, integers beyond 64 bits in ignored fields, and agreement between
 * reading a file and decoding its bytes.
 */
#include "keyboard/suggestions/LexiconDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "platform/foundation/Bundle.h"

namespace suggestions {
namespace {

using Entries = std::vector<LexiconEntry>;

TEST(LexiconDecoder, ReadsRecordsInFileOrderWithTagsAsWritten) {
    // Extra keys at both levels are ignored; "t" absent or null is no tag; texts keep their code points
    // (a decomposed é stays decomposed); a key given twice counts with its last value.
    const std::string json = "\xEF\xBB\xBF"
                             R"({"version": 3, "entries": [
        {"z": "Kelo", "e": "lamp", "t": "w", "note": {"any": [1, 2]}},
        {"z": "ke\u0301lo", "e": "small lamp"},
        {"z": "ɛkɔ", "e": "stone", "t": null},
        {"z": "ŋa", "e": "x", "e": "to go", "t": ""}
    ], "extra": null})";
    // The BOM is not part of the first text. "ke\xCC\x81lo" is the UTF-8 of the decomposed é, so
    // no normalisation is expected. An empty "t" stays an empty string, distinct from nullopt.
    const Entries expected = {{"Kelo", "lamp", "w"},
                              {"ke\xCC\x81lo", "small lamp", std::nullopt},
                              {"ɛkɔ", "stone", std::nullopt},
                              {"ŋa", "to go", ""}};
    EXPECT_EQ(decodeLexicon(json)->entries(), expected);
    const DecodedLexicon diagnosed = decodeLexiconDiagnosing(json);
    EXPECT_FALSE(diagnosed.fault.has_value());
    EXPECT_EQ(diagnosed.lexicon->entries(), expected);
    // An empty array is a valid lexicon, not a fault.
    EXPECT_TRUE(decodeLexicon(R"({"entries": []})")->isEmpty());
}

TEST(LexiconDecoder, AnyFaultGivesAnEmptyLexiconAndNamesTheRuleBroken) {
    struct Case {
        std::string json;
        std::string path;
        std::string rule;
    };
    // Paths read "(document)" for the root, "entries[i]" for a record and "entries[i].key" for a
    // field; a key that differs only in case is named in the rule.
    const std::vector<Case> cases = {
        {R"([{"z": "a", "e": "b"}])", "(document)", "expected an object, found an array"},
        {R"({"Entries": []})", "(document)",
         R"(missing key "entries" (found "Entries"; keys are case-sensitive))"},
        {R"({"entries": {"z": "a"}})", "entries", "expected an array, found an object"},
        {R"({"entries": [{"z": "a", "e": "b"}, "c"]})", "entries[1]", "expected an object, found a string"},
        {R"({"entries": [{"z": "a", "e": "b"}, {"e": "c"}]})", "entries[1]", R"(missing key "z")"},
        {R"({"entries": [{"Z": "a", "e": "b"}]})", "entries[0]",
         R"(missing key "z" (found "Z"; keys are case-sensitive))"},
        {R"({"entries": [{"z": "a", "e": null}]})", "entries[0].e", "expected a string, found null"},
        {R"({"entries": [{"z": 5, "e": "b"}]})", "entries[0].z", "expected a string, found a number"},
        {R"({"entries": [{"z": "a", "e": "b", "t": "w"}, {"z": "a", "e": "b", "t": 1}]})", "entries[1].t",
         "expected a string or null, found a number"},
        {R"({"entries": [{"z": "a", "e": "b", "t": true}]})", "entries[0].t",
         "expected a string or null, found a boolean"},
    };
    for (const Case& c : cases) {
        // Even when earlier records were valid, one bad record empties the whole lexicon.
        EXPECT_TRUE(decodeLexicon(c.json)->isEmpty()) << c.json;
        const DecodedLexicon diagnosed = decodeLexiconDiagnosing(c.json);
        EXPECT_TRUE(diagnosed.lexicon->isEmpty()) << c.json;
        ASSERT_TRUE(diagnosed.fault.has_value()) << c.json;
        EXPECT_EQ(diagnosed.fault->path, c.path) << c.json;
        EXPECT_EQ(diagnosed.fault->rule, c.rule) << c.json;
    }
}

TEST(LexiconDecoder, PlacesTheFaultByLineAndColumn) {
    const std::string json = "{\n"
                             "  \"entries\": [\n"
                             "    {\"z\": \"ɛkɔ\", \"e\": \"stone\"},\n"
                             "    {\"z\": \"ɔ́\", \"e\": \"x\", \"t\": 12}\n"
                             "  ]\n"
                             "}\n";
    const DecodedLexicon diagnosed = decodeLexiconDiagnosing(json);
    ASSERT_TRUE(diagnosed.fault.has_value());
    EXPECT_EQ(diagnosed.fault->line, 4u);
    EXPECT_EQ(diagnosed.fault->column, 32u) << "columns count code points: ɔ́ is two";
    EXPECT_EQ(json.substr(diagnosed.fault->offset, 2), "12");
    EXPECT_EQ(diagnosed.fault->message(),
              "line 4, column 32: entries[1].t: expected a string or null, found a number");

    const DecodedLexicon missing = decodeLexiconDiagnosing("{\"entries\": [\n  {\"z\": \"a\"}]}");
    ASSERT_TRUE(missing.fault.has_value());
    EXPECT_EQ(missing.fault->line, 2u);
    EXPECT_EQ(missing.fault->column, 3u) << "a missing key is placed at its object";
}

TEST(LexiconDecoder, MalformedJsonIsRejectedWithItsPosition) {
    // The inputs are a trailing comma, text after the document, empty input, and a string cut off
    // after a UTF-8 lead byte.
    for (const std::string& json : {std::string("{\"entries\": [\n  {\"z\": \"a\", \"e\": \"b\",}\n]}"),
                                    std::string("{\"entries\": []} trailing"), std::string(""),
                                    std::string("{\"entries\": [{\"z\": \"\xC3\", \"e\": \"b\"}]}")}) {
        EXPECT_TRUE(decodeLexicon(json)->isEmpty()) << json;
        const DecodedLexicon diagnosed = decodeLexiconDiagnosing(json);
        ASSERT_TRUE(diagnosed.fault.has_value()) << json;
        EXPECT_EQ(diagnosed.fault->rule.rfind("not valid JSON: ", 0), 0u) << diagnosed.fault->rule;
        EXPECT_GT(diagnosed.fault->line, 0u) << json;
    }
    const DecodedLexicon comma =
        decodeLexiconDiagnosing("{\"entries\": [\n  {\"z\": \"a\", \"e\": \"b\",}\n]}");
    // The fault is placed at the trailing comma's line, not at the closing bracket below it.
    EXPECT_EQ(comma.fault->line, 2u);
}

// Reads the lexicon shipped in the source tree, so this test follows that file's contents.
TEST(LexiconDecoder, TheShippedLexiconLoadsAndShowsEveryRankingPath) {
    const auto bytes =
        foundation::readWholeFile(std::string(ZK_SOURCE_DIR) + "/keyboard/resources/suggestions.json");
    ASSERT_TRUE(bytes.has_value());
    const auto lexicon = decodeLexicon(*bytes);
    ASSERT_GE(lexicon->size(), 200u);
    std::set<std::string> tags;
    std::string all;
    for (const LexiconEntry& entry : lexicon->entries()) {
        tags.insert(entry.t.value_or("(none)"));
        all += entry.z + "\n";
    }
    // Records with no tag are counted under "(none)".
    EXPECT_TRUE(tags.count("w") && tags.count("p") && tags.count("s") && tags.count("(none)"));
    for (const char* piece : {"ɛ", "ɔ", "ŋ", "\u0300", "\u0301", "\u0303", "\u0304", "á", "ā", " "}) {
        EXPECT_NE(all.find(piece), std::string::npos) << piece;
    }
    // A search for "ke" must rank Kelo first, and an English gloss search for "lamp" must find it
    // too.
    const auto hits = lexicon->search("ke", 20);
    ASSERT_GE(hits.size(), 5u);
    EXPECT_EQ(hits[0].entry.z, "Kelo");
    EXPECT_EQ(lexicon->search("lamp", 20)[0].entry.z, "Kelo") << "English finds Zerapi";
}

} // namespace
// Numbers beyond 64 bits in fields the keyboard ignores, in a record or around the list: the file loads
// as if they were not there. Where a text belongs they are still a fault, placed where they are.
TEST(LexiconDecoder, IntegersBeyondSixtyFourBitsInIgnoredFieldsLoadNormally) {
    // Huge positive and negative integers, a long digit string inside quotes, and 1.5e300 all sit
    // in keys the decoder skips.
    const std::string json = R"({"version": 123456789012345678901234567890, "entries": [
        {"z": "kelo", "e": "lamp", "id": -99999999999999999999999, "note": "12345678901234567890123"},
        {"z": "sɔ́ra", "e": "sun", "rank": 18446744073709551616, "w": 1.5e300}]})";
    const auto lexicon = decodeLexicon(json);
    ASSERT_EQ(lexicon->size(), 2u);
    EXPECT_EQ(lexicon->entries()[0].z, "kelo");
    EXPECT_EQ(lexicon->entries()[1].e, "sun");
    EXPECT_FALSE(decodeLexiconDiagnosing(json).fault.has_value());

    const std::string wrong =
        "{\"entries\": [{\"z\": \"a\", \"e\": \"b\", \"t\": 123456789012345678901234567890}]}";
    EXPECT_TRUE(decodeLexicon(wrong)->isEmpty());
    const DecodedLexicon diagnosed = decodeLexiconDiagnosing(wrong);
    ASSERT_TRUE(diagnosed.fault.has_value());
    // Worked: in {"entries": [{"z": "a", "e": "b", "t": the number's first digit is the 40th
    // character.
    EXPECT_EQ(diagnosed.fault->message(),
              "line 1, column 40: entries[0].t: expected a string or null, found a number");
}

// Each process gets its own folder, and binary mode writes the bytes unchanged.
TEST(LexiconDecoder, AFileDecodesAsItsBytesDo) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zk-lexicon-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The contents are a BOM with a null tag, a valid record followed by a bad "z", a truncated
    // document, an empty file, and an oversized integer in an ignored key.
    const std::vector<std::string> contents = {
        "\xEF\xBB\xBF{\"entries\": [{\"z\": \"k\u0254\u0303\u0301\", \"e\": \"river\", \"t\": null}]}",
        "{\"entries\": [{\"z\": \"kelo\", \"e\": \"lamp\"}, {\"z\": 1, \"e\": \"x\"}]}",
        "{\"entries\": [",
        "",
        "{\"n\": 123456789012345678901234567890, \"entries\": [{\"z\": \"kelo\", \"e\": \"lamp\"}]}",
    };
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const auto file = folder / ("lexicon" + std::to_string(i) + ".json");
        std::ofstream(file, std::ios::binary) << contents[i];
        const auto fromFile = decodeLexiconFile(file);
        const auto fromBytes = decodeLexicon(contents[i]);
        ASSERT_EQ(fromFile->size(), fromBytes->size()) << i;
        for (std::size_t k = 0; k < fromFile->size(); ++k)
            EXPECT_EQ(fromFile->entries()[k].z, fromBytes->entries()[k].z);
    }
    // A file that cannot be read gives an empty lexicon, not an error.
    EXPECT_EQ(decodeLexiconFile(folder / "missing.json")->size(), 0u);
    std::filesystem::remove_all(folder);
}

} // namespace suggestions
