/*
 * Checks the suggestion Lexicon's ranked search against fixed expectations and against
 * reference::search, a literal implementation that the fast search must equal hit for hit, entries
 * and scores included. Fixed cases pin down the score of each match kind, which of two repeated
 * pairs survives, where the limit applies, and how the plain-letters rounds fold tone marks and
 * the letters ɛ ɔ ŋ. Seeded generated lexicons and queriesFor then compare the two searches
 * broadly. Lexicons are built from a vector or record by record through Lexicon::Builder, and one
 * test shares a single const Lexicon among threads.
 */
#include "keyboard/suggestions/Lexicon.h"

#include <gtest/gtest.h>

#include <thread>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "platform/foundation/Text.h"
#include "tests/suggestions/LexiconGenerator.h"
#include "tests/suggestions/ReferenceSearch.h"

namespace suggestions {
namespace {

using Entries = std::vector<LexiconEntry>;

// The tag defaults to "w", so only an explicit std::nullopt gives an untagged record, which tests
// need because an absent tag must stay absent in hits.
LexiconEntry entry(std::string z, std::string e, std::optional<std::string> t = "w") {
    return LexiconEntry{std::move(z), std::move(e), std::move(t)};
}

// A fresh Lexicon for each call, so nothing carries over between searches; 20 is also the limit
// most reference comparisons use.
std::vector<MatchItem> searchOf(const Entries& entries, std::string_view q, std::size_t max = 20) {
    return Lexicon(entries).search(q, max);
}

// z, mainIsZerapi and score of each hit, for compact expectations.
struct Row {
    std::string z;
    bool mainIsZerapi;
    std::int64_t score;
    // Defaulted equality compares all three fields; operator<< lets gtest print a failing Row
    // readably.
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& r) {
        return out << "{" << r.z << ", " << r.mainIsZerapi << ", " << r.score << "}";
    }
};

// Keeps z, the side flag and the score of each hit in order, so expectations stay short; full
// MatchItem equality is checked separately against reference::search.
std::vector<Row> rows(const std::vector<MatchItem>& hits) {
    std::vector<Row> out;
    for (const MatchItem& hit : hits) {
        out.push_back({hit.entry.z, hit.mainIsZerapi, hit.score});
    }
    return out;
}

// Scores traced from the rows below: a Zerapi prefix scores the length of z plus the tag weight
// (Kelo 4 + 0 for w, kelomi 6 + 0 untagged, kelo na 7 + 10 for p); an English prefix scores the
// length of e plus one (kettle, keeper: 6 + 1); a substring hit scores 200 plus where the query
// starts, one more on the English side, and 20 more for tag s (amke 200 + 2; tiro/market 200 + 3 +
// 1 + 20). KELO/Lamp repeats Kelo/lamp, and bama/bed holds no "ke".
TEST(LexiconSearch, WorkedExampleRanksDeduplicatesAndKeepsRecordsAsRead) {
    const Entries lexicon = {
        entry("Kelo", "lamp", "w"),        entry("kelomi", "small lamp", std::nullopt),
        entry("kelo na", "lamp oil", "p"), entry("sumo", "kettle", "w"),
        entry("amke", "to go", "w"),       entry("tiro", "market", "s"),
        entry("KELO", "Lamp", "p"),        entry("bama", "bed", "w"),
        entry("ba", "keeper", "w"),
    };
    const std::vector<MatchItem> hits = searchOf(lexicon, "ke");
    // At the tied score 7 the shorter z comes first, so ba precedes sumo, although sumo is read
    // earlier.
    EXPECT_EQ(rows(hits), (std::vector<Row>{{"Kelo", true, 4},
                                            {"kelomi", true, 6},
                                            {"ba", false, 7},
                                            {"sumo", false, 7},
                                            {"kelo na", true, 17},
                                            {"amke", true, 202},
                                            {"tiro", false, 224}}));
    ASSERT_EQ(hits.size(), 7u);
    // Hits carry the record as read: not lowercased, and with no default tag filled in.
    EXPECT_EQ(hits[1].entry, lexicon[1]) << "an absent tag stays absent";
    EXPECT_EQ(hits[0].entry, lexicon[0]);
    EXPECT_EQ(hits, reference::search(lexicon, "ke", 20));
}

TEST(LexiconSearch, ScoresOfEachMatchKind) {
    // Ten characters past the cap of 60 that the length cases expect.
    const std::string long70(70, 'k');
    struct Case {
        const char* what;
        LexiconEntry record;
        std::string q;
        std::optional<Row> hit;
    };
    // In a prefix hit, w and no tag weigh 0, p weighs 10, and any other tag, empty or capital
    // included, weighs 20; in a substring hit only s adds 20. A precomposed é against e + U+0301
    // scores 3, as a three-letter prefix. Record capitals are lowercased, but the query is not.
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
    // Each case searches a one-record lexicon, so the expected row is that record's score alone,
    // and the reference must agree whether or not there is a hit.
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

// Repeats are judged on z and e together, ignoring case, tag and the choice between precomposed
// and decomposed forms; the record that ranks first survives.
TEST(LexiconSearch, DuplicatesKeepTheBestRankedRecord) {
    // Same pair apart from case and tag: the better score wins.
    EXPECT_EQ(rows(searchOf({entry("KELO", "Lamp", "p"), entry("kelo", "lamp", "w")}, "ke")),
              (std::vector<Row>{{"kelo", true, 4}}));
    // Same score: the earlier record wins (same length of z).
    const auto tie = searchOf({entry("Kelo", "lamp", std::nullopt), entry("kelo", "LAMP", "w")}, "ke");
    // Kelo (untagged) and kelo (w) both score 4 with four letters, so reading order decides and
    // the untagged record is kept as read.
    ASSERT_EQ(tie.size(), 1u);
    EXPECT_EQ(tie[0].entry.z, "Kelo");
    EXPECT_FALSE(tie[0].entry.t.has_value());
    // Same z, different e: both stay.
    EXPECT_EQ(searchOf({entry("kelo", "lamp"), entry("kelo", "light")}, "ke").size(), 2u);
    // The same pair written precomposed and decomposed ("àba" as U+00E0 or a + U+0300) is one pair,
    // found from either side; with another meaning it is another pair.
    const Entries canonical{entry("\u00E0ba", "bread"), entry("a\u0300ba", "bread"),
                            entry("a\u0300ba", "bread roll")};
    // On the English side, bread scores 5 + 1 and bread roll 10 + 1; the decomposed àba/bread is
    // dropped as a repeat of the precomposed one read first.
    EXPECT_EQ(rows(searchOf(canonical, "bread")),
              (std::vector<Row>{{"\u00E0ba", false, 6}, {"a\u0300ba", false, 11}}));
    EXPECT_EQ(searchOf(canonical, "ba").size(), 2u);
}

// The 100 repeats alternate KELO and kelo, all scoring 4; the 25 others are ke plus 1 to 25 a's,
// scoring 3 to 27. Of the 26 distinct pairs the best 20 stay: kea (3), KELO (4, tying with keaa
// but read earlier), then keaa up to ke plus 19 a's (21).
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
    // An empty lexicon, built either way, yields no hits.
    EXPECT_TRUE(searchOf({}, "ke").empty());
    EXPECT_TRUE(Lexicon::empty()->search("ke", 20).empty());
}

// NFC or NFD of s, to ask for the same text in the other form.
std::string normalized(const std::string& s, bool composed) {
    // ICU calls read and set status, and run only if it starts at U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString out = n->normalize(icu::UnicodeString::fromUTF8(s), status);
    std::string bytes;
    out.toUTF8String(bytes);
    return bytes;
}

// Starts with eighteen fixed edge queries (a lone combining mark, a letter beyond the BMP, a
// control character, space, CR, LF, i with a combining dot, final sigma, a Hangul syllable and a
// leading jamo, e with a mark below, å in both forms, an emoji), then adds pieces of random record
// sides until count is reached. With an empty lexicon, or a count of eighteen or fewer, only the
// fixed queries are returned.
std::vector<std::string> queriesFor(const Entries& lexicon, testing::Random& random, std::size_t count) {
    std::vector<std::string> queries = {"a",       "ɛ",  "ke",      "zzzq", "\u0301",  "𝒜",
                                        "\x01",    " ",  "i\u0307", "ς",    "한",      "\u1100",
                                        "e\u0316", "\r", "\n",      "å",    "a\u030a", "👍"};
    while (queries.size() < count && !lexicon.empty()) {
        const LexiconEntry& record = random.pick(lexicon);
        // The side is lowercased, since an upper-case query matches nothing.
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
        // 0 keeps the piece as found, 1 gives NFC and 2 gives NFD, so the search meets the same
        // text in either canonical form.
        const unsigned form = static_cast<unsigned>(random.below(3));
        queries.push_back(form == 0 ? q : normalized(q, form == 1));
    }
    return queries;
}

// Twelve seeded stress lexicons of 250 records, each with at least 70 queries, are searched mostly
// with limit 20, otherwise with 1 to 300; the message names the seed, query and limit, so a
// failure can be replayed.
TEST(LexiconSearch, AgreesWithTheLiteralAlgorithmOnGeneratedLexicons) {
    std::size_t compared = 0;
    std::size_t withHits = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const Entries lexicon = testing::generateLexicon({.records = 250, .seed = seed, .stress = true});
        const Lexicon fast(lexicon);
        // Building from a vector keeps every record as read and in order.
        ASSERT_EQ(fast.entries(), lexicon);
        testing::Random random(seed * 7919);
        for (const std::string& q : queriesFor(lexicon, random, 70)) {
            const std::size_t max = random.chance(80) ? 20 : 1 + random.below(300);
            const auto expected = reference::search(lexicon, q, max);
            ASSERT_EQ(fast.search(q, max), expected)
                << "seed " << seed << ", query \"" << q << "\", max " << max;
            ++compared;
            if (!expected.empty())
                ++withHits;
        }
    }
    // Agreement on empty results alone would prove little, so more than half the queries must find
    // something.
    EXPECT_GT(withHits, compared / 2) << "the queries should mostly find something";
}

// A decoder reserves room for the records its file lists, but may add fewer (or, built otherwise, more):
// the lexicon built record by record searches as one built at once.
TEST(LexiconSearch, BuiltRecordByRecordWithAnyReserveSearchesAlike) {
    // Reserve 0 skips reserve, 1 and 130 are exceeded by the 700 records, and 5000 is far more
    // than gets added.
    const Entries lexicon = testing::generateLexicon({.records = 700, .seed = 21, .stress = true});
    const Lexicon whole(lexicon);
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{1}, std::size_t{130}, std::size_t{5000}}) {
        Lexicon::Builder builder;
        if (reserved > 0) {
            builder.reserve(reserved, 1000);
        }
        for (const LexiconEntry& e : lexicon) {
            // The optional tag becomes an optional view, so an absent tag stays absent.
            builder.add(e.z, e.e, e.t ? std::optional<std::string_view>(*e.t) : std::nullopt);
        }
        // build consumes the builder as an rvalue and yields a shared const lexicon.
        const std::shared_ptr<const Lexicon> built = std::move(builder).build();
        ASSERT_EQ(built->entries(), lexicon);
        testing::Random random(reserved + 3);
        for (const std::string& q : queriesFor(lexicon, random, 40)) {
            for (const bool plain : {false, true}) {
                // Compared against the lexicon built at once, in both modes, so any difference
                // comes from the record-by-record path.
                ASSERT_EQ(built->search(q, 20, plain), whole.search(q, 20, plain))
                    << "reserved " << reserved << ", query \"" << q << "\"";
            }
        }
        // The last records, in a block of sides of their own, are found too.
        EXPECT_EQ(built->search(foundation::text::lowercased(lexicon.back().z), 300),
                  reference::search(lexicon, foundation::text::lowercased(lexicon.back().z), 300));
    }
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

namespace suggestions {
namespace {

// Fold::marks lowercases and drops the acute, grave, tilde and macron, whether precomposed or
// combining; Fold::marksAndLetters also reads ɛ ɔ ŋ as e o n. Other marks stay, decomposed: ǒ
// becomes o + U+030C, and ẽ with a dot below keeps only the dot. Bytes that are not UTF-8 pass
// through unchanged, and the reference fold must agree.
TEST(LexiconPlainLetters, FoldingDropsToneAndNasalMarksAndThenReadsTheOpenLettersPlain) {
    struct Case {
        std::string text, marks, marksAndLetters;
    };
    const Case cases[] = {
        {"k\u00fam\u00e1", "kuma", "kuma"},          // precomposed acute
        {"ku\u0301ma\u0301", "kuma", "kuma"},        // combining acute
        {"\u00c0ba", "aba", "aba"},                  // capital with grave
        {"\u025b\u0303\u0301yi", "\u025byi", "eyi"}, // ɛ with tilde and acute
        {"\u0186\u0304BA", "\u0254ba", "oba"},       // capital ɔ with macron
        {"\u014Buru", "\u014buru", "nuru"},          // ŋ
        {"\u01d2", "o\u030c", "o\u030c"},            // a caron is not a tone mark here
        {"\u1ebd\u0323", "e\u0323", "e\u0323"},      // nor a dot below
        {std::string("k\xff", 2), std::string("k\xff", 2), std::string("k\xff", 2)}, // not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lexicon::fold(c.text, Lexicon::Fold::marks), c.marks) << c.text;
        EXPECT_EQ(Lexicon::fold(c.text, Lexicon::Fold::marksAndLetters), c.marksAndLetters) << c.text;
        EXPECT_EQ(reference::fold(c.text, false), c.marks) << c.text;
        EXPECT_EQ(reference::fold(c.text, true), c.marksAndLetters) << c.text;
    }
}

// With plain set, exact hits come first, then one round for words that match once marks are
// folded, then one for words that match once ɛ ɔ ŋ are also read plain. Each round adds
// foldedRoundScore: obare is an exact prefix (5), while ɔba and ƆÀBA need both folds and score 2 ×
// round + 3.
TEST(LexiconPlainLetters, TonedWordsFollowTheExactHitsInTwoRounds) {
    const Entries lexicon = {
        entry("k\u00fam\u00e1", "mother"),     entry("ku\u0300ma", "to pound"),
        entry("kumasi", "market town"),        entry("\u00e0ba", "father"),
        entry("a\u0301ba", "friend"),          entry("\u0254ba", "chief"),
        entry("aba", "to come", std::nullopt), entry("obare", "rope"),
        entry("\u0186\u0300BA", "Chief"),      entry("\u014Buru", "smoke"),
        entry("kp\u025b\u0303", "to call"),    entry("\u00c0BA", "FATHER"),
    };
    const Lexicon fast(lexicon);
    struct Case {
        std::string q;
        std::vector<std::string> zs; // the hits' z, in order
    };
    const std::int64_t round = Lexicon::foldedRoundScore;
    const Case cases[] = {
        // Exact hits first as the Parts rank them, then the toned words.
        {"kuma", {"kumasi", "k\u00fam\u00e1", "ku\u0300ma"}},
        {"aba", {"aba", "\u00e0ba", "a\u0301ba"}}, // ÀBA / FATHER repeats àba / father
        {"oba", {"obare", "\u0254ba", "\u0186\u0300BA"}},
        // The query keeps its marks: kú finds kúmá exactly, kùma only among the extras.
        {"k\u00fa", {"k\u00fam\u00e1", "ku\u0300ma", "kumasi"}},
        {"ku\u0301", {"k\u00fam\u00e1", "ku\u0300ma", "kumasi"}},
        {"nuru", {"\u014Buru"}},
        {"kpe", {"kp\u025b\u0303"}},
        {"mother", {"k\u00fam\u00e1"}}, // English finds Zerapi as before
    };
    for (const Case& c : cases) {
        const auto hits = fast.search(c.q, 20, true);
        std::vector<std::string> zs;
        for (const MatchItem& hit : hits) {
            zs.push_back(hit.entry.z);
        }
        EXPECT_EQ(zs, c.zs) << c.q;
        EXPECT_EQ(hits, reference::search(lexicon, c.q, 20, true)) << c.q;
        // Without plain, the search must still equal the ordinary reference, so the extra rounds
        // appear only when asked for.
        EXPECT_EQ(fast.search(c.q, 20), reference::search(lexicon, c.q, 20))
            << c.q << ": off keeps the Parts";
    }
    // Scores grow down the list: one round apart for each degree.
    EXPECT_EQ(rows(fast.search("oba", 20, true)),
              (std::vector<Row>{{"obare", true, 5},
                                {"\u0254ba", true, 2 * round + 3},
                                {"\u0186\u0300BA", true, 2 * round + 3}}));
    // àba needs only the mark fold, one round, so it scores round + 3; the limit of 2 then cuts
    // off ába from that same round.
    EXPECT_EQ(rows(fast.search("aba", 2, true)),
              (std::vector<Row>{{"aba", true, 3}, {"\u00e0ba", true, round + 3}}))
        << "the limit holds across the rounds";
    EXPECT_EQ(fast.search("\u0301", 20, true), fast.search("\u0301", 20))
        << "a mark alone finds nothing more";
}

// Two small stress lexicons and two of 1000 ordinary records; each drawn query is also tried
// folded both ways by the reference and in NFC, as if typed with plain letters.
TEST(LexiconPlainLetters, AgreesWithTheLiteralRoundsOnGeneratedLexicons) {
    std::size_t withFoldedHits = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const Entries lexicon = testing::generateLexicon(
            {.records = seed <= 2 ? 250u : 1000u, .seed = seed, .stress = seed <= 2});
        const Lexicon fast(lexicon);
        testing::Random random(seed * 104729);
        for (const std::string& found : queriesFor(lexicon, random, 30)) {
            // The query as found, and as typed with plain letters.
            for (const std::string& q : {found, reference::fold(found, false), reference::fold(found, true),
                                         normalized(found, true)}) {
                const std::size_t max = random.chance(80) ? 20 : 1 + random.below(60);
                const auto expected = reference::search(lexicon, q, max, true);
                ASSERT_EQ(fast.search(q, max, true), expected)
                    << "seed " << seed << ", query \"" << q << "\", max " << max;
                // A result whose last score reaches foldedRoundScore holds a hit from a folded
                // round; more than 40 such results show the rounds are exercised.
                withFoldedHits += !expected.empty() && expected.back().score >= Lexicon::foldedRoundScore;
            }
        }
    }
    EXPECT_GT(withFoldedHits, 40u) << "the queries should often reach the folded rounds";
}

// Many substring hits a few characters in, behind what the search reads from the start of a text
// alone: letters with marks (precomposed and not), ɛ ɔ ŋ, a letter whose decomposition is ASCII
// (U+037E is ";"), Hangul (one UTF-16 unit, two decomposed letters), a letter beyond the BMP, and texts
// shorter than the query. Small limits make the search drop all but the earliest hits.
TEST(LexiconPlainLetters, HitsNearTheStartOfTextsRankAsTheLiteralRounds) {
    // Fourteen starts, seven middles and three ends make 294 records, each with e of "to " plus
    // start and middle, so English hits also fall near the start.
    const std::vector<std::string> starts = {"",           "k",  "ò",      "o\u0300", "\u0254",
                                             "\u014b",     ";",  "\u037e", "\u1fef",  "\uac00",
                                             "\U0001d49c", "ab", "ta",     "t\u00f2"};
    const std::vector<std::string> middles = {"oo", "\u014do\u0303", "\u0254o", "to\u0300", "to", "o", "t"};
    Entries lexicon;
    for (const std::string& start : starts) {
        for (const std::string& middle : middles) {
            for (const char* end : {"", "x", "kaleba"}) {
                lexicon.push_back(entry(start + middle + end, "to " + start + middle));
            }
        }
    }
    const Lexicon fast(lexicon);
    for (const std::string q : {"oo", "\u014d\u00f5", "t\u00f2", "to", "o", "ta", ";o", "\u037eo", "o\u0300",
                                "\u0254o", "t", "ab", "kal", "\uac00o"}) {
        for (const bool plain : {false, true}) {
            // Small limits keep only the first few of many close hits, so their order must match
            // exactly.
            for (const std::size_t max : {1u, 2u, 3u, 5u, 8u, 20u}) {
                ASSERT_EQ(fast.search(q, max, plain), reference::search(lexicon, q, max, plain))
                    << "query \"" << q << "\", max " << max << (plain ? ", plain letters" : "");
            }
        }
    }
}

} // namespace
} // namespace suggestions

namespace suggestions {
namespace {

// Four threads search one shared const Lexicon at the same time; each writes only its own slot of
// found, which is sized before they start, and all are joined before any result is read.
TEST(LexiconPlainLetters, SearchesStartedTogetherEachGiveTheLiteralRoundsResult) {
    const Entries lexicon = testing::generateLexicon({.records = 400, .seed = 11});
    const auto shared = std::make_shared<const Lexicon>(lexicon);
    const std::vector<std::string> queries = {"oba", "kuma", "e", "nuru"};
    std::vector<std::vector<MatchItem>> found(queries.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        // i is captured by value because the loop moves on while the threads run; the rest is
        // captured by reference and stays valid until the joins.
        threads.emplace_back([&, i] { found[i] = shared->search(queries[i], 20, true); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(found[i], reference::search(lexicon, queries[i], 20, true)) << queries[i];
    }
}

} // namespace
} // namespace suggestions
