/*
 * Checks the views the controller builds for each page: the rows under keysStack and the single
 * row in bottomStack, their titles in order, their sizes and looks, and the controller method each
 * key's tap calls. Rows are read through titles(), which flattens nested stacks in subview order.
 * The last two tests check that rebuilding replaces every key and that the key area scrolls
 * sideways.
 */
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard::testing {
namespace {

using ui::Button;
using ui::StackView;

// The titles of the buttons directly in a row (nested rows flattened), in order.
std::vector<std::string> titles(const ui::View& row) {
    std::vector<std::string> out;
    // The const_cast only lets forEachView walk the row; the visitor reads titles and changes
    // nothing.
    forEachView(const_cast<ui::View&>(row), [&](ui::View& v) {
        // A button with no normal title is recorded as an empty string, so the list still has one
        // entry per button.
        if (auto* b = dynamic_cast<Button*>(&v))
            out.push_back(b->titleForState(ui::ControlState::Normal).value_or(""));
    });
    return out;
}

// Row three puts shift and backspace around the letters, and row four holds only the two special
// keys.
TEST(KeyRows, TheLettersPageHasFourRowsAndSixBottomKeys) {
    KeyboardFixture kb;
    auto& c = *kb.controller;
    const auto& rows = c.keysStack->arrangedSubviews();
    ASSERT_EQ(rows.size(), 4u);
    using T = std::vector<std::string>;
    EXPECT_EQ(titles(*rows[0]), (T{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}));
    EXPECT_EQ(titles(*rows[1]), (T{"a", "s", "d", "f", "g", "h", "j", "k", "l"}));
    EXPECT_EQ(titles(*rows[2]), (T{"shift", "z", "x", "c", "v", "b", "n", "m", "\u232B"}));
    EXPECT_EQ(titles(*rows[3]), (T{"\u025B", "\u0254"}));
    // The bottom keys sit in one nested row inside bottomStack, not as separate arranged views.
    ASSERT_EQ(c.bottomStack->arrangedSubviews().size(), 1u);
    EXPECT_EQ(titles(*c.bottomStack->arrangedSubviews()[0]),
              (T{"?123", "\U0001F600", ",", "space", ".", "\u21B5"}));

    // Equal widths in the letter rows; the special keys sit together in the middle of their row.
    auto q = kb.key("q"), p = kb.key("p");
    EXPECT_DOUBLE_EQ(q->frame().width(), p->frame().width());
    // 44 points is the minimum checked for both the width and the height of a letter key.
    EXPECT_GE(q->frame().width(), 44);
    EXPECT_GE(q->frame().height(), 44);
    double rowMid = rows[3]->bounds().midX();
    auto open = kb.key("\u025B"), openO = kb.key("\u0254");
    // The special key is at least twice the letter minimum.
    EXPECT_GE(open->frame().width(), 88);
    EXPECT_NEAR((open->frame().minX() + openO->frame().maxX()) / 2, rowMid, 1.0);
}

// On the symbols page the bottom row gains a backspace before return. The suggestion bar is hidden
// while symbols show and comes back when the letters page returns.
TEST(KeyRows, TheSymbolsPageHasItsFourRowsAndSevenBottomKeys) {
    KeyboardFixture kb;
    kb.tap("?123");
    auto& c = *kb.controller;
    const auto& rows = c.keysStack->arrangedSubviews();
    ASSERT_EQ(rows.size(), 6u); // four symbol rows, the chart header and the chart
    using T = std::vector<std::string>;
    EXPECT_EQ(titles(*rows[0]), (T{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
    EXPECT_EQ(titles(*rows[1]), (T{"@", "#", "~", "%", "&", "*", "-", "+", "(", ")"}));
    EXPECT_EQ(titles(*rows[2]), (T{"?", "!", "'", "\"", ":", ";", "/", "\\", "_", "="}));
    EXPECT_EQ(titles(*rows[3]), (T{"\u20B5", "\u20A6", "\u20A3", "R", "$", "\u20AC", "\u00A3", "\u00A2"}));
    EXPECT_EQ(titles(*c.bottomStack->arrangedSubviews()[0]),
              (T{"ABC", "\U0001F600", ",", "space", ".", "\u232B", "\u21B5"}));
    EXPECT_TRUE(c.suggestionsContainer->isHidden());
    kb.tap("ABC");
    EXPECT_FALSE(c.suggestionsContainer->isHidden());
}

// tapActions lists only actions owned by the controller, so each key must call exactly one named
// method. The comma and full stop are exact keys even on the letters page, and on the symbols page
// every character key is exact, "R" included.
TEST(KeyRows, EveryKeyIsWiredToItsAction) {
    KeyboardFixture kb;
    struct Case {
        std::string title;
        std::string action;
    };
    const Case letters[] = {
        {"q", "keyTapped"},        {"a", "keyTapped"},
        {"m", "keyTapped"},        {"\u025B", "keyTapped"},
        {"shift", "shiftTapped"},  {"\u232B", "backspaceTapped"},
        {"?123", "symbolsTapped"}, {"\U0001F600", "emojiTapped"},
        {",", "exactKeyTapped"},   {"space", "spaceTapped"},
        {".", "exactKeyTapped"},   {"\u21B5", "returnTapped"},
    };
    for (const auto& c : letters)
        EXPECT_EQ(kb.tapActions(*kb.key(c.title)), std::vector<std::string>{c.action}) << c.title;
    kb.tap("?123");
    const Case symbols[] = {
        {"1", "exactKeyTapped"},  {"@", "exactKeyTapped"},    {"\\", "exactKeyTapped"},
        {"R", "exactKeyTapped"},  {"ABC", "abcTapped"},       {"\u232B", "backspaceTapped"},
        {"space", "spaceTapped"}, {"\u21B5", "returnTapped"},
    };
    for (const auto& c : symbols)
        EXPECT_EQ(kb.tapActions(*kb.key(c.title)), std::vector<std::string>{c.action}) << c.title;
}

// There are three looks. Letter keys are white. Function keys such as space share one fill with
// the same title colour as letter keys. Accent keys use that fill with a title colour of their
// own. Only the letter key is checked for font, corner radius, border and clipping. The minimum
// widths are 56 points for shift and ?123, 64 for return and 72 for space.
TEST(KeyRows, KeysLookAsTheirKindSays) {
    KeyboardFixture kb;
    auto normal = kb.key("q");
    EXPECT_EQ(normal->buttonType(), ui::ButtonType::System);
    EXPECT_EQ(normal->titleLabel()->font(), ui::Font::systemFont(18, ui::FontWeight::Semibold));
    EXPECT_EQ(normal->layer().cornerRadius(), 8);
    EXPECT_EQ(normal->layer().borderWidth(), 1);
    EXPECT_EQ(normal->layer().borderColor(), ui::Color(0.847, 0.776, 0.671));
    EXPECT_TRUE(normal->clipsToBounds());
    EXPECT_TRUE(normal->isEnabled());
    EXPECT_EQ(normal->backgroundColor(), ui::Color::white());
    EXPECT_EQ(normal->titleColorForState(), ui::Color(0.145, 0.114, 0.082));

    auto function = kb.key("space");
    EXPECT_EQ(function->backgroundColor(), ui::Color(0.945, 0.91, 0.851));
    EXPECT_EQ(function->titleColorForState(), ui::Color(0.145, 0.114, 0.082));
    EXPECT_GE(function->frame().width(), 72);

    auto accent = kb.key("\u0254");
    EXPECT_EQ(accent->backgroundColor(), ui::Color(0.945, 0.91, 0.851));
    EXPECT_EQ(accent->titleColorForState(), ui::Color(0.706, 0.38, 0.184));

    EXPECT_GE(kb.key("shift")->frame().width(), 56);
    EXPECT_GE(kb.key("?123")->frame().width(), 56);
    EXPECT_GE(kb.key("\u21B5")->frame().width(), 64);
}

// rebuildKeys replaces every key. The old q leaves the window and exactly one q is shown, and
// bottomStack still holds one row, so rebuilds do not pile up old rows.
TEST(KeyRows, EveryRebuildMakesNewKeysForTheCurrentState) {
    KeyboardFixture kb;
    auto q = kb.key("q");
    kb.controller->rebuildKeys();
    kb.settle();
    EXPECT_NE(kb.key("q"), q);
    EXPECT_EQ(kb.buttons("q").size(), 1u);
    EXPECT_FALSE(q->superview() && q->window()) << "the old key left the tree";
    EXPECT_EQ(kb.controller->bottomStack->arrangedSubviews().size(), 1u);

    // The flags are set directly, not through shiftTapped, which shows that titles come only from
    // the flags at rebuild time.
    kb.controller->caps = true;
    kb.controller->shift = false; // caps lock titles the shift key "CAPS" whatever shift holds
    kb.controller->rebuildKeys();
    kb.settle();
    EXPECT_TRUE(kb.hasKey("CAPS"));
    EXPECT_TRUE(kb.hasKey("Q"));
}

TEST(KeyRows, TheKeyAreaScrollsSidewaysWhenARowIsWiderThanTheScreen) {
    KeyboardFixture kb;
    // Ten keys of at least 44 points and nine gaps need 476 points; the phone has 382.
    auto& keys = *kb.controller->keysScroll;
    // The content size, not the scroll view's own width, must fit the widest row.
    EXPECT_GE(keys.contentSize().width, 476);
    kb.tap("p"); // scrolled into view first, as a user would
    EXPECT_EQ(kb.text(), "P");
}

} // namespace
} // namespace keyboard::testing
