#include "keyboard/emoji/EmojiTables.h"
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

// Checks the emoji tables against Unicode's own list of emoji (emoji-test.txt from Debian's unicode-data
// package): every item must be a sequence Unicode knows, whatever its qualification, so a missing joiner, a
// stray or missing variation selector or a mistyped code point shows up here.
namespace {

const char* const kEmojiTestFile = "/usr/share/unicode/emoji/emoji-test.txt";

// Items that are deliberately not in Unicode's list. Unicode has the couple with heart as woman-man,
// man-man and woman-woman only; the keyboard also offers man-woman, which still joins into one character.
const std::set<std::string> kNotInUnicodeList{
    "\U0001F468\u200D\u2764\uFE0F\u200D\U0001F469",
};

// Code point sequence (as UTF-8) -> status ("fully-qualified", "unqualified", "component", ...).
std::map<std::string, std::string> loadEmojiTest() {
    std::map<std::string, std::string> known;
    std::ifstream in(kEmojiTestFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        auto semicolon = line.find(';');
        auto hash = line.find('#');
        if (semicolon == std::string::npos || hash == std::string::npos)
            continue;
        std::u32string cps;
        std::istringstream fields(line.substr(0, semicolon));
        std::string hex;
        while (fields >> hex)
            cps.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        std::string status = line.substr(semicolon + 1, hash - semicolon - 1);
        status.erase(0, status.find_first_not_of(' '));
        status.erase(status.find_last_not_of(' ') + 1);
        known[foundation::text::fromCodePoints(cps)] = status;
    }
    return known;
}

std::string hexOf(const std::string& s) {
    std::ostringstream out;
    for (char32_t c : foundation::text::codePoints(s))
        out << "U+" << std::hex << std::uppercase << static_cast<unsigned long>(c) << ' ';
    return out.str();
}

bool containsCodePoint(const std::string& s, char32_t c) {
    auto cps = foundation::text::codePoints(s);
    return std::find(cps.begin(), cps.end(), c) != cps.end();
}

class EmojiTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { known_ = new std::map<std::string, std::string>(loadEmojiTest()); }
    static void TearDownTestSuite() {
        delete known_;
        known_ = nullptr;
    }

    // Every item is one user-perceived character and a sequence of Unicode's list (or a named exception).
    static void expectKnownSingleCharacters(const emoji::List& list, const std::string& what) {
        for (const auto& item : list) {
            EXPECT_EQ(foundation::text::characterCount(item), 1u) << what << ": " << hexOf(item);
            EXPECT_TRUE(known_->count(item) == 1 || kNotInUnicodeList.count(item) == 1)
                << what << ": " << hexOf(item) << "is not in " << kEmojiTestFile;
        }
    }

    static std::map<std::string, std::string>* known_;
};

std::map<std::string, std::string>* EmojiTablesTest::known_ = nullptr;

TEST_F(EmojiTablesTest, UnicodeListIsInstalled) {
    // Guards the other cases against passing vacuously (the list has several thousand sequences).
    ASSERT_GT(known_->size(), 3000u) << kEmojiTestFile << " is missing: install the unicode-data package";
}

TEST_F(EmojiTablesTest, EveryItemIsOneKnownEmoji) {
    ASSERT_FALSE(known_->empty());
    expectKnownSingleCharacters(emoji::categoryLabels(), "tab title");
    for (std::size_t i = 1; i < emoji::categories().size(); ++i)
        expectKnownSingleCharacters(emoji::categories()[i], "category " + std::to_string(i));
    expectKnownSingleCharacters(emoji::skinToneModifiers(), "skin-tone modifier");
    expectKnownSingleCharacters(emoji::skinToneBases(), "skin-tone base");
}

TEST_F(EmojiTablesTest, SizesAndDistinctItems) {
    EXPECT_EQ(emoji::categoryLabels().size(), 9u);
    ASSERT_EQ(emoji::categories().size(), 9u);
    EXPECT_TRUE(emoji::categories()[0].empty()) << "the recents tab has no fixed list";
    const std::size_t expected[] = {0, 77, 96, 76, 62, 41, 31, 49, 31};
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& list = emoji::categories()[i];
        EXPECT_EQ(list.size(), expected[i]) << "category " << i;
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size())
            << "category " << i << " repeats an item";
    }
    const auto& bases = emoji::skinToneBases();
    EXPECT_EQ(bases.size(), 74u);
    EXPECT_EQ(std::set<std::string>(bases.begin(), bases.end()).size(), 74u);
}

TEST_F(EmojiTablesTest, ModifiersAreTheFiveFitzpatrickTonesLightestFirst) {
    const auto& modifiers = emoji::skinToneModifiers();
    ASSERT_EQ(modifiers.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(foundation::text::codePoints(modifiers[i]),
                  std::u32string(1, static_cast<char32_t>(U'\U0001F3FB' + i)));
        EXPECT_EQ(known_->at(modifiers[i]), "component");
    }
}

TEST_F(EmojiTablesTest, VariationSelectorsOnlyWhereWanted) {
    // Only the couples, health workers and pilots carry U+FE0F in the lists; of the tab titles only the flag.
    const std::set<std::string> withSelector{
        "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468",
        "\U0001F468\u200D\u2764\uFE0F\u200D\U0001F469",
        "\U0001F468\u200D\u2695\uFE0F",
        "\U0001F469\u200D\u2695\uFE0F",
        "\U0001F468\u200D\u2708\uFE0F",
        "\U0001F469\u200D\u2708\uFE0F",
    };
    std::set<std::string> found;
    for (const auto& list : emoji::categories())
        for (const auto& item : list)
            if (containsCodePoint(item, U'\uFE0F'))
                found.insert(item);
    for (const auto& item : emoji::skinToneBases())
        EXPECT_FALSE(containsCodePoint(item, U'\uFE0F')) << hexOf(item);
    EXPECT_EQ(found, withSelector);

    const auto& labels = emoji::categoryLabels();
    for (std::size_t i = 0; i + 1 < labels.size(); ++i)
        EXPECT_FALSE(containsCodePoint(labels[i], U'\uFE0F')) << "tab " << i;
    EXPECT_EQ(foundation::text::codePoints(labels[8]), U"\U0001F3F3\uFE0F");

    // Symbols that have a text default are stored bare, as Unicode's unqualified forms.
    for (const char* bare : {"\u261D", "\u270B", "\u270D", "\U0001F441", "\u2763", "\u2708", "\u26F0",
                             "\u2328", "\u270F", "\u2702", "\u2699", "\u2696", "\U0001F3F3"}) {
        bool listed = false;
        for (const auto& list : emoji::categories())
            listed = listed || std::find(list.begin(), list.end(), bare) != list.end();
        EXPECT_TRUE(listed) << hexOf(bare) << "should be listed without a variation selector";
    }
}

TEST_F(EmojiTablesTest, JoinedSequences) {
    // The families, couples and professions of category 2 and the hair styles among the skin-tone bases
    // are joiner sequences; nothing else is.
    std::size_t joinedInCategory2 = 0;
    for (std::size_t i = 1; i < emoji::categories().size(); ++i)
        for (const auto& item : emoji::categories()[i])
            if (containsCodePoint(item, U'\u200D')) {
                EXPECT_EQ(i, 2u) << hexOf(item);
                ++joinedInCategory2;
            }
    EXPECT_EQ(joinedInCategory2, 37u);

    std::size_t joinedBases = 0;
    for (const auto& item : emoji::skinToneBases())
        if (containsCodePoint(item, U'\u200D'))
            ++joinedBases;
    EXPECT_EQ(joinedBases, 8u);

    // A toned hair style puts the modifier after the whole sequence (Unicode's own toned form puts it after
    // the person instead); the result still reads as one character.
    const std::string redHairedMan = "\U0001F468\u200D\U0001F9B0";
    ASSERT_NE(std::find(emoji::skinToneBases().begin(), emoji::skinToneBases().end(), redHairedMan),
              emoji::skinToneBases().end());
    const std::string toned = redHairedMan + emoji::skinToneModifiers()[0];
    EXPECT_EQ(foundation::text::codePoints(toned), U"\U0001F468\u200D\U0001F9B0\U0001F3FB");
    EXPECT_EQ(foundation::text::characterCount(toned), 1u);
}

TEST_F(EmojiTablesTest, SkinToneBasesOverlapCategory2) {
    // The first 35 bases (waving hand to tongue) are shown in category 2; the other 39 appear in no fixed
    // list. The handshake and the single eye of category 2 take no tone.
    const auto& bases = emoji::skinToneBases();
    const auto& category2 = emoji::categories()[2];
    std::vector<std::string> shown;
    for (const auto& base : bases) {
        bool inAnyList = false;
        for (const auto& list : emoji::categories())
            inAnyList = inAnyList || std::find(list.begin(), list.end(), base) != list.end();
        if (inAnyList) {
            EXPECT_NE(std::find(category2.begin(), category2.end(), base), category2.end()) << hexOf(base);
            shown.push_back(base);
        }
    }
    ASSERT_EQ(shown.size(), 35u);
    EXPECT_EQ(shown, std::vector<std::string>(bases.begin(), bases.begin() + 35));
    EXPECT_EQ(bases.front(), "\U0001F44B");
    EXPECT_EQ(bases[34], "\U0001F445");
    for (const char* toneless : {"\U0001F91D", "\U0001F441"})
        EXPECT_EQ(std::find(bases.begin(), bases.end(), toneless), bases.end()) << hexOf(toneless);
}

// Every toned form the popup offers is the sequence Unicode lists as fully qualified, wherever Unicode
// lists any toned form of the base; bases without one (eyes, tongue) keep the tone after the base.
TEST_F(EmojiTablesTest, TonedFormsAreTheFullyQualifiedSequences) {
    ASSERT_FALSE(known_->empty());
    // Which bases Unicode tones at all: a fully qualified sequence that is the base once its modifiers go.
    std::set<std::string> toned;
    for (const auto& [sequence, status] : *known_) {
        if (status != "fully-qualified")
            continue;
        std::u32string base;
        bool hadModifier = false;
        for (char32_t c : foundation::text::codePoints(sequence)) {
            if (c >= U'\U0001F3FB' && c <= U'\U0001F3FF')
                hadModifier = true;
            else
                base.push_back(c);
        }
        if (hadModifier)
            toned.insert(foundation::text::fromCodePoints(base));
    }
    std::size_t checked = 0;
    for (const auto& base : emoji::skinToneBases()) {
        for (const auto& modifier : emoji::skinToneModifiers()) {
            const std::string form = emoji::tonedForm(base, modifier);
            EXPECT_EQ(emoji::withTonePlaced(base + modifier), form) << hexOf(base);
            if (!toned.contains(base)) {
                EXPECT_EQ(form, base + modifier) << hexOf(base);
                continue;
            }
            auto found = known_->find(form);
            EXPECT_TRUE(found != known_->end() && found->second == "fully-qualified")
                << hexOf(form) << "is not a fully qualified sequence";
            ++checked;
        }
    }
    EXPECT_GE(checked, 300u) << "most bases take tones";
    EXPECT_EQ(emoji::tonedForm("\U0001F468\u200D\U0001F9B0", "\U0001F3FB"),
              "\U0001F468\U0001F3FB\u200D\U0001F9B0");
}

} // namespace
