// A word list is outside input: one entry may be hundreds of kilobytes (a word with 100 000 combining
// marks) or megabytes of plain letters. The keyboard shows such entries cut to a few dozen characters, so
// that laying them out costs a frame, and inserts them whole when tapped.

#include <gtest/gtest.h>

#include <fstream>

#include "keyboard/controller/DisplayText.h"
#include "tests/foundation/TemporaryFolder.h"
#include "tests/keyboard/KeyboardFixture.h"
#include "tests/reliability/ShippedBundle.h"

namespace keyboard::testing {
namespace {

// base followed by count acute accents (appended in place: GCC 12 at -O3 warns falsely about
// "literal" + std::string).
std::string manyMarks(std::size_t count, std::string base = {}) {
    for (std::size_t i = 0; i < count; ++i)
        base += "\u0301";
    return base;
}

TEST(LongEntries, AreShownCutAndInsertedWhole) {
    const std::string marked = manyMarks(100'000, "kel");           // 200 KB
    const std::string plain = "kelo" + std::string(1'000'000, 'o'); // 1 MB
    TemporaryFolder folder;
    folder.write("long.json", "{\"entries\": [{\"z\": \"" + marked + "\", \"e\": \"" + "mark" +
                                  "\"}, {\"z\": \"" + plain + "\", \"e\": \"line\\nbreak " +
                                  std::string(100'000, 'x') + "\"}]}");
    reliability::ShippedBundle bundle(folder.path() / "long.json");
    KeyboardFixture kb;
    kb.type({"k", "e", "l"});
    kb.advance(0.3);
    auto shown = kb.candidateButtons();
    ASSERT_EQ(shown.size(), 2u);
    auto titleOf = [](const ui::Button& b) {
        return b.attributedTitleForState(ui::ControlState::Normal)->string();
    };
    if (titleOf(*shown[0]).starts_with("kelo"))
        std::swap(shown[0], shown[1]);
    for (const auto& candidate : shown) {
        const std::string title = titleOf(*candidate);
        EXPECT_LE(title.size(), 2 * maxDisplayCharacters * maxDisplayCodePointsPerCharacter * 4);
        EXPECT_TRUE(title.find("\u2026") != std::string::npos) << "the cut is not marked";
        EXPECT_LE(candidate->accessibilityLabel().size(), 3 * title.size() + 64)
            << "the label repeats the text whole";
    }
    EXPECT_LE(kb.controller->meaningLabel->text().size(), 2 * maxDisplayCharacters * 4 + 16);
    EXPECT_NE(titleOf(*shown[1]).find("line break"), std::string::npos)
        << "a line break in a meaning is a space";

    kb.tapView(*shown[0]);
    EXPECT_EQ(kb.text(), marked + " ") << "the tap inserts the whole entry";
}

TEST(DisplayText, CutsLongTextAndLongCharacters) {
    const std::string marks12 = manyMarks(11);
    const std::pair<std::string, std::string> cases[] = {
        {"kelo", "kelo"},
        {"", ""},
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(33, 'a'), std::string(32, 'a') + "\u2026"},
        {manyMarks(2, "e"), manyMarks(2, "e")},
        {manyMarks(100'000, "e"), "e" + marks12 + "\u2026"},
        {manyMarks(100'000, "kel"), "kel" + marks12 + "\u2026"},
        {"a\tb\nc\u2028d", "a b c d"},
        // A couple with two skin tones (ten code points) stays whole.
        {"\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F468\U0001F3FC",
         "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F468\U0001F3FC"},
        {std::string(10'000'000, 'o'), std::string(32, 'o') + "\u2026"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(displayText(text), shown) << text.substr(0, 40);
}

} // namespace
} // namespace keyboard::testing
