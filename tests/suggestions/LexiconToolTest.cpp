/*
 * Drives the lexicon tool in-process through lexicontool::run with string streams, checking its
 * output, its exit status (0 done, 1 failed, 2 wrong usage) and the files it leaves behind. The
 * check, import, stats and compile commands each run on files written into a fresh folder per
 * test. Their results are compared with what the keyboard's own decoder and cache reader make of
 * the same files. One test forks a child with little address space, and the last test, built only
 * with ZK_KEYBOARD_BUNDLE, checks the shipped word list and its cache.
 */
#include "tools/zerapi-lexicon/LexiconTool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <functional>

#include <nlohmann/json.hpp>

#include "keyboard/suggestions/LexiconCache.h"
#include "keyboard/suggestions/LexiconDecoder.h"
#include "platform/foundation/Bundle.h"
#include "tests/suggestions/LexiconGenerator.h"

namespace lexicontool {
namespace {

namespace fs = std::filesystem;

class LexiconTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Joining the process id and the test name keeps parallel runs and tests apart; leftovers
        // are removed before use, and the folder again in TearDown.
        folder_ =
            fs::temp_directory_path() / ("zk-lexicon-tool-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path path = folder_ / name;
        // Binary mode writes a BOM or CR LF as given; the temporary stream closes at the end of
        // the statement, so the file is complete before the tool reads it.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    Outcome run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = lexicontool::run(args, out, err);
        return {status, out.str(), err.str()};
    }

    std::vector<suggestions::LexiconEntry> decodedFile(const std::string& path) {
        // Expects the file to read and to decode, and returns the records as the keyboard sees
        // them.
        return suggestions::decodeLexicon(*foundation::readWholeFile(path))->entries();
    }

    fs::path folder_;
};

TEST_F(LexiconTool, CheckSaysWhetherTheKeyboardWouldLoadTheFileAndWhereItFails) {
    const std::string good = write("good.json", R"({"entries": [{"z": "kelo", "e": "lamp", "t": "w"}]})");
    Outcome ok = run({"check", good});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, good + ": loads, 1 record\n");

    std::string records;
    for (int i = 0; i < 12; ++i) {
        records += "    {\"z\": \"kɛ̀lo\", \"e\": \"lamp\", \"t\": \"w\"},\n";
    }
    const std::string bad =
        write("bad.json", "{\n  \"entries\": [\n" + records +
                              "    {\"z\": \"ɔba\", \"e\": \"chief\", \"t\": 3}\n  ]\n}\n");
    Outcome fault = run({"check", bad});
    EXPECT_EQ(fault.status, 1);
    EXPECT_EQ(fault.out, "");
    EXPECT_NE(fault.err.find(bad + ":15:37: entries[12].t: expected a string or null, found a number\n"),
              std::string::npos)
        << fault.err;
    EXPECT_NE(fault.err.find("not loadable"), std::string::npos);

    Outcome syntax =
        run({"check", write("syntax.json", "{\"entries\": [\n  {\"z\": \"a\" \"e\": \"b\"}\n]}")});
    EXPECT_EQ(syntax.status, 1);
    EXPECT_NE(syntax.err.find("syntax.json:2:"), std::string::npos) << syntax.err;
    EXPECT_NE(syntax.err.find("not valid JSON"), std::string::npos) << syntax.err;

    Outcome missing = run({"check", (folder_ / "absent.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
    // A missing file and an unknown command are usage errors with status 2, unlike the failures
    // above.
    EXPECT_EQ(run({"check"}).status, 2);
    EXPECT_EQ(run({"frobnicate", good}).status, 2);
}

TEST_F(LexiconTool, ImportWritesTheTableAsALexiconTheKeyboardLoads) {
    // Columns in any order; quoted cells with commas, quotes and a line break; an empty tag is no tag;
    // marks and letters kept code point for code point.
    const std::string csv = write("words.csv", "\xEF\xBB\xBF"
                                               "t,z,e\r\n"
                                               "w,Kelo,lamp\r\n"
                                               ",\"kɛ́ŋ, kɛ́ŋ\",\"to \"\"shine\"\"\"\r\n"
                                               "\r\n"
                                               "p,ɔba nyi,\"the chief's\nhouse\"\r\n");
    const std::string out = (folder_ / "out.json").string();
    Outcome imported = run({"import", "-o", out, csv});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The empty t cell decodes as no tag, the blank CR LF line adds no record, and the quoted line
    // break stays in e.
    EXPECT_EQ(decodedFile(out),
              (std::vector<suggestions::LexiconEntry>{{"Kelo", "lamp", "w"},
                                                      {"kɛ́ŋ, kɛ́ŋ", "to \"shine\"", std::nullopt},
                                                      {"ɔba nyi", "the chief's\nhouse", "p"}}));
    EXPECT_EQ(run({"check", out}).status, 0);

    const std::string tsv = write("words.tsv", "z\te\nŋa\tto be\n");
    // Without -o the JSON goes to standard output; a TSV may leave out the t column.
    Outcome toStdout = run({"import", tsv});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(suggestions::decodeLexicon(toStdout.out)->entries(),
              (std::vector<suggestions::LexiconEntry>{{"ŋa", "to be", std::nullopt}}));
}

// Entries the keyboard loads but shows only cut: the tool says which and where, and accepts the file.
TEST_F(LexiconTool, CheckAndImportWarnAboutEntriesTheKeyboardCannotShowWell) {
    const std::string marks = "\u0301\u0301\u0301\u0301\u0301";
    const std::string file = write("shown.json", "{\"entries\": [\n"
                                                 "  {\"z\": \"kelo\", \"e\": \"lamp\"},\n"
                                                 "  {\"z\": \"kel" +
                                                     marks +
                                                     "\", \"e\": \"a\"},\n"
                                                     "  {\"e\": \"" +
                                                     std::string(40, 'o') +
                                                     "\", \"z\": \"ɔ\"},\n"
                                                     "  {\"z\": \"ka\", \"e\": \"line\\u000Abreak\"}\n"
                                                     "]}\n");
    Outcome checked = run({"check", file});
    // Warnings go to err and leave both the status 0 and the load line.
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, file + ": loads, 4 records\n");
    for (const std::string& expected :
         {file + ":3:9: entries[1].z: warning: a letter carries 5 combining marks",
          file + ":4:9: entries[2].e: warning: 40 characters long; the keyboard shows the first 32",
          file + ":5:20: entries[3].e: warning: holds the control character U+000A"})
        EXPECT_NE(checked.err.find(expected), std::string::npos) << expected << "\n" << checked.err;
    EXPECT_EQ(checked.err.find("entries[0]"), std::string::npos) << checked.err;

    const std::string table = write("shown.csv", "z,e\nkelo,lamp\nɛ́ɛ́,\"kel" + marks + "\"\n");
    Outcome imported = run({"import", table});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find(table + ":3:6: warning: the cell e a letter carries 5 combining marks"),
              std::string::npos)
        << imported.err;
}

// Out of memory is a failure the tool reports, not an abort. A child process with little address space
// checks a file too large for it.
TEST_F(LexiconTool, CheckReportsRunningOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need the address space this test takes away";
#else
    std::string records;
    // About 1023 bytes a record, 40,000 times, make roughly 41 MB, checked in a child held to 192
    // MiB (192 << 20 bytes) of address space.
    const std::string record = "{\"z\": \"" + std::string(1000, 'k') + "\", \"e\": \"lamp\"},";
    for (int i = 0; i < 40'000; ++i)
        records += record;
    // Drops the last comma so the JSON stays valid.
    records.pop_back();
    const std::string file = write("large.json", "{\"entries\": [" + records + "]}");
    // Frees the copy before fork so it does not count against the child's address space.
    records = std::string();

    const std::string report = (folder_ / "report").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{192u << 20, 192u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        // The child's report goes to a file, because the parent cannot see the child's streams.
        std::ofstream err(report);
        std::ostringstream out;
        const int status = lexicontool::run({"check", file}, out, err);
        // _exit skips destructors and TearDown, so the child does not remove the folder the parent
        // still reads, and the report must be flushed by hand first.
        err.flush();
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An abort or any other signal fails here; running out of memory must end in an ordinary exit
    // with status 1.
    ASSERT_TRUE(WIFEXITED(status)) << "the check died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(report);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("out of memory"), std::string::npos) << said;
#endif
}

TEST_F(LexiconTool, ImportRejectsABadTableAndLeavesTheOutputAlone) {
    // Known content, so each case can show that a failed import leaves the output byte for byte as
    // it was.
    const std::string out = write("out.json", "previous content");
    struct Case {
        std::string name;
        std::string table;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"noheader.csv", "kelo,lamp\n", "words.csv:1: unknown column \"kelo\""},
        {"noe.csv", "z,t\nkelo,w\n", ":1: no column \"e\""},
        {"cells.csv", "z,e,t\nkelo,lamp\nɔba,chief,w,x\n", ":2: expected 3 cells, found 2"},
        {"quote.csv", "z,e\nkelo,\"lamp\nɔba,chief\n", ":2: a quoted cell is never closed"},
        {"empty.tsv", "z\te\n\tlamp\n", ":2: the cell z is empty"},
        {"utf8.csv", "z,e\nkelo,lamp\nk\xC3,x\n", ":3: not valid UTF-8"},
        {"words.txt", "z,e\nkelo,lamp\n", "must end in .csv or .tsv"},
    };
    for (const Case& c : cases) {
        // Only this case's expected message names its file, so it is written as words.csv.
        const std::string name = c.name == "noheader.csv" ? "words.csv" : c.name;
        Outcome result = run({"import", "-o", out, write(name, c.table)});
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
        EXPECT_EQ(*foundation::readWholeFile(out), "previous content") << c.name;
    }
    // Nothing but the inputs and the untouched output is left in the folder.
    for (const auto& file : fs::directory_iterator(folder_)) {
        EXPECT_EQ(file.path().filename().string().find(".tmp-"), std::string::npos) << file.path();
    }
    EXPECT_EQ(run({"import"}).status, 2);
    // -o with no path after it is a usage error, like import with no table.
    EXPECT_EQ(run({"import", "-o"}).status, 2);
}

TEST_F(LexiconTool, StatsCountsTagsAndPairsShownOnce) {
    // Tags: w once, p twice, s once, x counted as other, and one untagged. KELO/Lamp repeats
    // Kelo/lamp despite case, and the x-tagged ŋa/to be repeats the untagged one, so two records
    // repeat.
    const std::string file = write("lexicon.json", R"({"entries": [
        {"z": "Kelo", "e": "lamp", "t": "w"},
        {"z": "kelo na", "e": "lamp oil", "t": "p"},
        {"z": "KELO", "e": "Lamp", "t": "p"},
        {"z": "la sɛ", "e": "goodbye", "t": "s"},
        {"z": "ŋa", "e": "to be"},
        {"z": "ŋa", "e": "to be", "t": "x"}
    ]})");
    Outcome result = run({"stats", file});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(": 6 records\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("tags: w 1, p 2, s 1, other 1, none 1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("duplicates: 2 records repeat"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("entries[2] \"KELO\" / \"Lamp\" repeats entries[0] \"Kelo\" / \"lamp\""),
              std::string::npos)
        << result.out;
    // A JSON array in place of an object with entries fails with status 1.
    EXPECT_EQ(run({"stats", write("bad.json", "[]")}).status, 1);
}

TEST_F(LexiconTool, StatsCountsWordsDifferingOnlyInTonesAndGlossesOfSeveralWords) {
    const std::string file = write("toned.json", R"({"entries": [
        {"z": "kúmá", "e": "mother"},
        {"z": "kùma", "e": "to pound"},
        {"z": "kuma", "e": "Mother"},
        {"z": "Kúmá", "e": "mother"},
        {"z": "ku\u0301ma\u0301", "e": "mother"},
        {"z": "ɔba", "e": "chief"},
        {"z": "oba", "e": "chief"},
        {"z": "àba", "e": "father"},
        {"z": "aba", "e": "father"},
        {"z": "kelo", "e": "lamp"}
    ]})");
    Outcome result = run({"stats", file});
    ASSERT_EQ(result.status, 0) << result.err;
    // Kúmá and its decomposed spelling differ from kúmá in nothing, but from kùma and kuma in tones.
    EXPECT_NE(result.out.find("tones: 7 records differ from another only in tone and nasal marks; 9 when "
                              "\u025b \u0254 \u014b also count as e o n\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("glosses: 3 English glosses map to several Zerapi words\n"), std::string::npos)
        << result.out;
}

// A generated lexicon as the file the keyboard reads.
std::string lexiconJson(const std::vector<suggestions::LexiconEntry>& entries) {
    // The tag is written only when present, so an untagged record round-trips without t.
    nlohmann::json list = nlohmann::json::array();
    for (const suggestions::LexiconEntry& entry : entries) {
        nlohmann::json record = {{"z", entry.z}, {"e", entry.e}};
        if (entry.t) {
            record["t"] = *entry.t;
        }
        list.push_back(std::move(record));
    }
    return nlohmann::json{{"entries", list}}.dump();
}

TEST_F(LexiconTool, CompileWritesACacheTheKeyboardReadsWhileTheFileIsUnchanged) {
    const auto entries = suggestions::testing::generateLexicon({.records = 300, .seed = 3, .stress = true});
    const std::string file = write("words.json", lexiconJson(entries));
    // Before compile there is no cache, so check prints only the load line.
    EXPECT_EQ(run({"check", file}).out, file + ": loads, 300 records\n")
        << "no cache yet: nothing said of one";
    Outcome compiled = run({"compile", file});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.out, file + ".cache: written, 300 records\n");
    EXPECT_EQ(run({"check", file}).out, file + ": loads, 300 records\n" + file + ".cache: up to date\n");
    // The cache takes the same permissions as the JSON file.
    EXPECT_EQ(fs::status(file + ".cache").permissions(), fs::status(file).permissions())
        << "whoever may read the list may read its cache";

    // The reader finds the cache from the JSON's path; after a fresh compile it must be up to
    // date, and both its lexicon and the decoded file must search exactly like one built from the
    // entries.
    const auto cached = suggestions::readLexiconCache(file);
    ASSERT_EQ(cached.state, suggestions::CacheReading::State::upToDate) << cached.reason;
    const suggestions::Lexicon direct(entries);
    const auto loaded = suggestions::decodeLexiconFile(file);
    EXPECT_EQ(loaded->entries(), entries);
    for (const char* q : {"a", "ka", "\u0254", "\u00e1", "lamp", "x"}) {
        for (const bool tones : {false, true}) {
            EXPECT_EQ(loaded->search(q, 20, tones), direct.search(q, 20, tones)) << q << " " << tones;
            EXPECT_EQ(cached.lexicon->search(q, 20, tones), direct.search(q, 20, tones)) << q << " " << tones;
        }
    }
    EXPECT_EQ(run({"compile", write("bad.json", "[]")}).status, 1);
    // A failed compile leaves no cache behind.
    EXPECT_FALSE(fs::exists(folder_ / "bad.json.cache"));
}

TEST_F(LexiconTool, AStaleOrDamagedCacheIsIgnoredAndCheckSaysSo) {
    const std::string original =
        R"({"entries": [{"z": "kelo", "e": "lamp"}, {"z": "k\u00fam\u00e1", "e": "mother"}]})";
    struct Case {
        const char* what;
        std::function<void(const std::string& json, const std::string& cache)> spoil;
        int checkStatus;
        const char* said;
    };
    // Reads, changes and rewrites a file, truncating it so a shorter result keeps no old bytes.
    auto edit = [](const std::string& path, const std::function<void(std::string&)>& change) {
        std::string bytes = *foundation::readWholeFile(path);
        change(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // A stale cache only earns a note, since the JSON still loads (status 0); a damaged one fails
    // check (status 1). lamp becomes lump, keeping the length.
    const Case cases[] = {
        {"the lexicon changed",
         [&](const std::string& json, const std::string&) {
             edit(json, [](std::string& b) { b.replace(b.find("lamp"), 4, "lump"); });
         },
         0, "stale (the lexicon file has changed since it was compiled)"},
        {"a byte of the cache flipped",
         [&](const std::string&, const std::string& cache) {
             // Flips the lowest bit of the byte 40 from the end, keeping the size.
             edit(cache, [](std::string& b) { b[b.size() - 40] ^= 1; });
         },
         1, "damaged (its contents do not match their hash)"},
        {"the cache cut short",
         [&](const std::string&, const std::string& cache) {
             edit(cache, [](std::string& b) { b.resize(b.size() / 2); });
         },
         1, "damaged (its size does not match its contents)"},
        {"not a cache at all",
         [&](const std::string&, const std::string& cache) {
             edit(cache, [](std::string& b) { b = "hello"; });
         },
         1, "damaged (not a lexicon cache)"},
    };
    for (const Case& c : cases) {
        // Each case rewrites the JSON and compiles a fresh cache before spoiling it.
        const std::string json = write("words.json", original);
        ASSERT_EQ(run({"compile", json}).status, 0);
        c.spoil(json, json + ".cache");
        const Outcome checked = run({"check", json});
        EXPECT_EQ(checked.status, c.checkStatus) << c.what;
        EXPECT_NE((checked.out + checked.err).find(c.said), std::string::npos)
            << c.what << ": " << checked.out << checked.err;
        // The keyboard reads the file as it is now, never the cache.
        EXPECT_EQ(suggestions::decodeLexiconFile(json)->entries(), decodedFile(json)) << c.what;
    }
}

} // namespace
} // namespace lexicontool

#ifdef ZK_KEYBOARD_BUNDLE
namespace {

// The keyboard's bundle is built with the word list's cache beside it, up to date and holding the list.
TEST(KeyboardBundle, CarriesTheWordListWithItsCompiledCache) {
    // The cache is looked up from the path of the bundled suggestions.json.
    const std::filesystem::path json =
        std::filesystem::path(ZK_KEYBOARD_BUNDLE) / "resources" / "suggestions.json";
    const auto cached = suggestions::readLexiconCache(json);
    ASSERT_EQ(cached.state, suggestions::CacheReading::State::upToDate) << cached.reason;
    const auto bytes = foundation::readWholeFile(json);
    ASSERT_TRUE(bytes);
    // The cached records must equal those decoded from the JSON bytes themselves.
    EXPECT_EQ(cached.lexicon->entries(), suggestions::decodeLexicon(*bytes)->entries());
}

} // namespace
#endif
