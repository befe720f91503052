#include "keyboard/suggestions/Lexicon.h"

#include <gtest/gtest.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "platform/foundation/Text.h"
#include "tests/suggestions/LexiconGenerator.h"
#include "tests/suggestions/ReferenceSearch.h"

namespace suggestions {
namespace {

using Entries = std::vector<LexiconEntry>;

LexiconEntry entry(std::string z, std::string e, std::optional<std::string> t = "w") {
    return LexiconEntry{std::move(z), std::move(e), std::move(t)};
}

std::vector<MatchItem> searchOf(const Entries& entries, std::string_view q, std::size_t max = 20) {
    return Lexicon(entries).search(q, max);
}

// z, mainIsZerapi and score of each hit, for compact expectations.
struct Row {
    std::string z;
    bool mainIsZerapi;
    std::int64_t score;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& r) {
        return out << "{" << r.z << ", " << r.mainIsZerapi << ", " << r.score << "}";
    }
};

std::vector<Row> rows(const std::vector<MatchItem>& hits) {
    std::vector<Row> out;
    for (const MatchItem& hit : hits) {
        out.push_back({hit.entry.z, hit.mainIsZerapi, hit.score});
    }
    return out;
}

TEST(LexiconSearch, WorkedExampleRanksDeduplicatesAndKeepsRecordsAsRead) {
    const Entries lexicon = {
        entry("Kelo", "lamp", "w"),        entry("kelomi", "small lamp", std::nullopt),
        entry("kelo na", "lamp oil", "p"), entry("sumo", "kettle", "w"),
        entry("amke", "to go", "w"),       entry("tiro", "market", "s"),
        entry("KELO", "Lamp", "p"),        entry("bama", "bed", "w"),
        entry("ba", "keeper", "w"),
    };
    const std::vector<MatchItem> hits = searchOf(lexicon, "ke");
    EXPECT_EQ(rows(hits), (std::vector<Row>{{"Kelo", true, 4},
                                            {"kelomi", true, 6},
                                            {"ba", false, 7},
                                            {"sumo", false, 7},
                                            {"kelo na", true, 17},
                                            {"amke", true, 202},
                                            {"tiro", false, 224}}));
    ASSERT_EQ(hits.size(), 7u);
    EXPECT_EQ(hits[1].entry, lexicon[1]) << "an absent tag stays absent";
    EXPECT_EQ(hits[0].entry, lexicon[0]);
    EXPECT_EQ(hits, reference::search(lexicon, "ke", 20));
}

TEST(LexiconSearch, ScoresOfEachMatchKind) {
    const std::string long70(70, 'k');
    struct Case {
        const char* what;
        LexiconEntry record;
        std::string q;
        std::optional<Row> hit;
    };
    const std::vector<Case> cases = {
        {"a record matching both sides counts as a Zerapi prefix", entry("kelo", "kettle"), "ke",
         Row{"kelo", true, 4}},
        {"a z longer than 60 characters counts 60", entry(long70, "x"), "kk", Row{long70, true, 60}},
        {"an e longer than 60 characters counts 60", entry("zz", long70), "kk", Row{"zz", false, 61}},
        {"tag s weighs 20 in a prefix hit", entry("kelo", "lamp", "s"), "ke", Row{"kelo", true, 24}},
        {"an unknown tag weighs 20", entry("kelo", "lamp", "x"), "ke", Row{"kelo", true, 24}},
        {"tags compare case-sensitively", entry("kelo", "lamp", "W"), "ke", Row{"kelo", true, 24}},
        {"the empty tag weighs 20", entry("kelo", "lamp", ""), "ke", Row{"kelo", true, 24}},
        {"tag p weighs 10", entry("kelo", "lamp", "p"), "ke", Row{"kelo", true, 14}},
        {"tag s adds 20 to a substring hit", entry("amke", "to go", "s"), "ke", Row{"amke", true, 222}},
        {"tag p adds nothing to a substring hit", entry("amke", "to go", "p"), "ke", Row{"amke", true, 202}},
        {"English substring", entry("tiro", "market"), "ke", Row{"tiro", false, 204}},
        {"a letter outside the BMP counts two UTF-16 units", entry("𝒜ke", "x"), "ke", Row{"𝒜ke", true, 202}},
        // Not a prefix (the first characters differ); the containment test may end inside a mark.
        {"a base vowel is not a prefix of the vowel with a mark", entry("e\u0301lo", "x"), "e",
         Row{"e\u0301lo", true, 200}},
        {"precomposed query, decomposed record", entry("e\u0301lo", "x"), "\u00e9",
         Row{"e\u0301lo", true, 3}},
        {"decomposed query, precomposed record", entry("\u00e9lo", "x"), "e\u0301", Row{"\u00e9lo", true, 3}},
        {"capitals in the record are lowercased", entry("ƐKƆ", "x"), "ɛk", Row{"ƐKƆ", true, 3}},
        {"an upper-case query matches nothing", entry("kelo", "lamp"), "KE", std::nullopt},
        {"a query found nowhere", entry("kelo", "lamp"), "zz", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hits = searchOf({c.record}, c.q);
        if (c.hit) {
            EXPECT_EQ(rows(hits), std::vector<Row>{*c.hit}) << c.what;
        } else {
            EXPECT_TRUE(hits.empty()) << c.what;
        }
        EXPECT_EQ(hits, reference::search({c.record}, c.q, 20)) << c.what;
    }
}

TEST(LexiconSearch, DuplicatesKeepTheBestRankedRecord) {
    // Same pair apart from case and tag: the better score wins.
    EXPECT_EQ(rows(searchOf({entry("KELO", "Lamp", "p"), entry("kelo", "lamp", "w")}, "ke")),
              (std::vector<Row>{{"kelo", true, 4}}));
    // Same score: the earlier record wins (same length of z).
    const auto tie = searchOf({entry("Kelo", "lamp", std::nullopt), entry("kelo", "LAMP", "w")}, "ke");
    ASSERT_EQ(tie.size(), 1u);
    EXPECT_EQ(tie[0].entry.z, "Kelo");
    EXPECT_FALSE(tie[0].entry.t.has_value());
    // Same z, different e: both stay.
    EXPECT_EQ(searchOf({entry("kelo", "lamp"), entry("kelo", "light")}, "ke").size(), 2u);
}

TEST(LexiconSearch, LimitAppliesAfterDeduplication) {
    Entries lexicon;
    // More repeats of one pair than the search keeps room for while it scans.
    for (int i = 0; i < 100; ++i) {
        lexicon.push_back(entry(i % 2 ? "kelo" : "KELO", "lamp"));
    }
    for (int i = 0; i < 25; ++i) {
        lexicon.push_back(entry("ke" + std::string(static_cast<std::size_t>(i + 1), 'a'), "x"));
    }
    const auto hits = searchOf(lexicon, "ke");
    ASSERT_EQ(hits.size(), 20u);
    EXPECT_EQ(hits[0].entry.z, "kea"); // 3 characters
    EXPECT_EQ(hits[1].entry.z, "KELO") << "the earliest of the repeats";
    EXPECT_EQ(hits[2].entry.z, "keaa");
    EXPECT_EQ(hits.back().entry.z, "ke" + std::string(19, 'a'));
    EXPECT_EQ(hits, reference::search(lexicon, "ke", 20));
    EXPECT_TRUE(searchOf({}, "ke").empty());
    EXPECT_TRUE(Lexicon::empty()->search("ke", 20).empty());
}

// NFC or NFD of s, to ask for the same text in the other form.
std::string normalized(const std::string& s, bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString out = n->normalize(icu::UnicodeString::fromUTF8(s), status);
    std::string bytes;
    out.toUTF8String(bytes);
    return bytes;
}

std::vector<std::string> queriesFor(const Entries& lexicon, testing::Random& random, std::size_t count) {
    std::vector<std::string> queries = {"a",       "ɛ",  "ke",      "zzzq", "\u0301",  "𝒜",
                                        "\x01",    " ",  "i\u0307", "ς",    "한",      "\u1100",
                                        "e\u0316", "\r", "\n",      "å",    "a\u030a", "👍"};
    while (queries.size() < count && !lexicon.empty()) {
        const LexiconEntry& record = random.pick(lexicon);
        const std::string side = foundation::text::lowercased(random.chance(60) ? record.z : record.e);
        const auto characters = foundation::text::characters(side);
        if (characters.empty()) {
            continue;
        }
        // A prefix most of the time, otherwise a piece from the middle, one to four characters long.
        const std::size_t start = random.chance(60) ? 0 : random.below(characters.size());
        const std::size_t length = 1 + random.below(4);
        std::string q;
        for (std::size_t i = start; i < characters.size() && i < start + length; ++i) {
            q += characters[i];
        }
        const unsigned form = static_cast<unsigned>(random.below(3));
        queries.push_back(form == 0 ? q : normalized(q, form == 1));
    }
    return queries;
}

TEST(LexiconSearch, AgreesWithTheLiteralAlgorithmOnGeneratedLexicons) {
    std::size_t compared = 0;
    std::size_t withHits = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const Entries lexicon = testing::generateLexicon({.records = 250, .seed = seed, .stress = true});
        const Lexicon fast(lexicon);
        ASSERT_EQ(fast.entries(), lexicon);
        testing::Random random(seed * 7919);
        for (const std::string& q : queriesFor(lexicon, random, 70)) {
            const std::size_t max = random.chance(80) ? 20 : 1 + random.below(300);
            const auto expected = reference::search(lexicon, q, max);
            ASSERT_EQ(fast.search(q, max), expected)
                << "seed " << seed << ", query \"" << q << "\", max " << max;
            ++compared;
            withHits += expected.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(withHits, compared / 2) << "the queries should mostly find something";
}

TEST(LexiconSearch, AgreesWithTheLiteralAlgorithmOnPlainZerapiLexicons) {
    const Entries lexicon = testing::generateLexicon({.records = 3000, .seed = 99});
    const Lexicon fast(lexicon);
    testing::Random random(5);
    for (const std::string& q : queriesFor(lexicon, random, 60)) {
        ASSERT_EQ(fast.search(q, 20), reference::search(lexicon, q, 20)) << "query \"" << q << "\"";
    }
}

} // namespace
} // namespace suggestions
