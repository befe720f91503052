// Attributed strings edited by UTF-16 ranges, as the candidate bar builds its two-line titles.

#include <gtest/gtest.h>

#include "platform/ui/AttributedString.h"

namespace {

using ui::AttributedString;
using ui::Font;
using ui::TextAttributes;

const TextAttributes mainWord{Font::systemFont(15, ui::FontWeight::Semibold), ui::Color(0.145, 0.114, 0.082)};
const TextAttributes meaning{Font::systemFont(12), ui::Color(0.541, 0.478, 0.392)};

TEST(AttributedString, TitleWithMeaningIsTwoRunsOnTwoLines) {
    AttributedString title("kelomi\n", mainWord);
    title.append(AttributedString("to walk", meaning));
    EXPECT_EQ(title.string(), "kelomi\nto walk");
    ASSERT_EQ(title.runs().size(), 2u);
    EXPECT_EQ(title.runs()[0], (AttributedString::Run{"kelomi\n", mainWord}));
    EXPECT_EQ(title.runs()[1], (AttributedString::Run{"to walk", meaning}));
    EXPECT_EQ(title.attributesAt(7), meaning);
}

TEST(AttributedString, DeletingTheLineFeedAtTheMainWordsUtf16Length) {
    // Each main word's UTF-16 length is where its line feed sits; combining marks and characters
    // outside the basic plane count as the platform counts them.
    struct Case {
        const char* word;
        std::size_t utf16;
    };
    const Case cases[] = {{"kelo", 4}, {"ɔ̃́", 3}, {"👍🏽", 4}, {"Zẽ́rapi", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        AttributedString title(std::string(c.word) + "\n", mainWord);
        EXPECT_EQ(title.length(), c.utf16 + 1);
        title.replaceCharacters({c.utf16, 1}, "");
        EXPECT_EQ(title.string(), c.word);
        ASSERT_EQ(title.runs().size(), 1u);
        EXPECT_EQ(title.runs()[0].attributes, mainWord);
    }
}

TEST(AttributedString, ReplacingTakesTheAttributesOfWhatItReplaces) {
    AttributedString s("ab", mainWord);
    s.append("cd", meaning);
    s.replaceCharacters({1, 2}, "XYZ"); // b and c become XYZ in b's attributes
    EXPECT_EQ(s.string(), "aXYZd");
    ASSERT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.runs()[0].text, "aXYZ");
    EXPECT_EQ(s.runs()[1], (AttributedString::Run{"d", meaning}));

    s.replaceCharacters({5, 0}, "!"); // insertion at the end continues the last run
    EXPECT_EQ(s.runs()[1].text, "d!");
    s.replaceCharacters({40, 3}, "?"); // past the end: clamped to an append
    EXPECT_EQ(s.string(), "aXYZd!?");

    s.setAttributes({0, 1}, meaning);
    EXPECT_EQ(s.runs()[0], (AttributedString::Run{"a", meaning}));
    EXPECT_EQ(s.runs().size(), 3u);
}

} // namespace
