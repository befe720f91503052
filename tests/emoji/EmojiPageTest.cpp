/*
 * Drives the keyboard through KeyboardFixture and reads the emoji page through EmojiPage, checking
 * what a user sees: the empty recents text, the nine tabs and their colours, the rows of eight
 * cells per category, the bottom row, and what a tapped emoji types. Each test taps the emoji key
 * first, since EmojiPage finds the bar and the grid only while that page fills the key area. The
 * colour constants are the expected tab backgrounds for the selected tab and the other tabs in
 * each style.
 */
#include "tests/emoji/EmojiPageProbe.h"

#include "platform/ui/Font.h"

namespace keyboard::testing {
namespace {

using T = std::vector<std::string>;

const ui::Color selectedLight{0.706, 0.38, 0.184};
const ui::Color selectedDark{0.894, 0.718, 0.353};
const ui::Color otherLight{0.945, 0.91, 0.851};
const ui::Color otherDark{0.2, 0.161, 0.118};

// Collects button titles from every view under the row in traversal order; non-button views such
// as the fillers of a short last row are skipped, so five cells and three gaps give five titles.
// The const_cast is needed only because forEachView takes a mutable view.
std::vector<std::string> titlesOf(const ui::View& row) {
    std::vector<std::string> out;
    forEachView(const_cast<ui::View&>(row), [&](ui::View& v) {
        if (auto* b = dynamic_cast<ui::Button*>(&v))
            out.push_back(b->titleForState().value_or(""));
    });
    return out;
}

TEST(EmojiPage, FreshInstallOpensOnTheEmptyRecentsTab) {
    KeyboardFixture kb;
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::emoji);
    EXPECT_TRUE(kb.controller->suggestionsContainer->isHidden());

    // Only the text, as the grid's one row; no emoji.
    ASSERT_EQ(page.rows().size(), 1u);
    // With no recents the grid's only row is a label, not a stack of cells.
    auto* label = dynamic_cast<ui::Label*>(page.rows()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Recently used emoji appear here");
    EXPECT_EQ(label->font(), ui::Font::systemFont(13));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label->textColor(), (ui::Color{0.427, 0.373, 0.306}));
    EXPECT_GE(label->frame().height(), 44);
    EXPECT_TRUE(page.emoji().empty());
    EXPECT_FALSE(storedRecents().has_value()) << "opening the page writes nothing";

    // The area is laid out: bar 48 points high, grid 190.
    EXPECT_DOUBLE_EQ(page.bar().frame().height(), 48);
    EXPECT_DOUBLE_EQ(page.grid().frame().height(), 190);
}

TEST(EmojiPage, TabsAndBottomRow) {
    KeyboardFixture kb;
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    auto tabs = page.tabs();
    // Tab 0 is the recents tab and tabs 1 to 8 are the categories; EmojiPage::tab finds each one
    // by the tag 1000 plus its index.
    ASSERT_EQ(tabs.size(), 9u);
    const T titles{"\U0001F558", "\U0001F600", "\U0001F464", "\U0001F43B",      "\U0001F34E",
                   "\U0001F697", "\u26BD",     "\U0001F4A1", "\U0001F3F3\uFE0F"};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        auto& tab = *tabs[static_cast<std::size_t>(i)];
        EXPECT_EQ(tab.titleForState(), titles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(tab.tag(), 1000 + i);
        EXPECT_EQ(tab.accessibilityLabel(), i == 0 ? "Recents" : "Emoji category " + std::to_string(i));
        EXPECT_EQ(tab.titleLabel()->font(), ui::Font::systemFont(20));
        EXPECT_EQ(kb.tapActions(tab), T{"emojiCategoryTapped"});
        EXPECT_GE(tab.frame().width(), 44);
    }
    // Nine tabs do not fit in 390 points: the bar scrolls sideways only.
    EXPECT_GT(page.bar().contentSize().width, page.bar().bounds().width());
    // Equal heights mean the bar cannot scroll vertically.
    EXPECT_DOUBLE_EQ(page.bar().contentSize().height, page.bar().bounds().height());

    ASSERT_EQ(kb.controller->bottomStack->arrangedSubviews().size(), 1u);
    auto& bottom = *kb.controller->bottomStack->arrangedSubviews()[0];
    // The bottom stack holds a single row whose button titles come back left to right in this
    // order.
    EXPECT_EQ(titlesOf(bottom), (T{"ABC", "?123", "space", "\u232B", "\u21B5"}));
    struct Expect {
        std::string title, action;
        double minWidth;
    };
    // Each bottom key must be wired to exactly one action and meet its minimum width; space and
    // return must be wider than the other keys' 44 points.
    for (const auto& e : std::vector<Expect>{{"ABC", "abcTapped", 44},
                                             {"?123", "symbolsTapped", 44},
                                             {"space", "spaceTapped", 72},
                                             {"\u232B", "backspaceTapped", 44},
                                             {"\u21B5", "returnTapped", 64}}) {
        auto key = kb.key(e.title);
        ASSERT_TRUE(key);
        EXPECT_EQ(kb.tapActions(*key), T{e.action}) << e.title;
        EXPECT_GE(key->frame().width(), e.minWidth) << e.title;
    }
    // The bottom row works: space types a space, backspace removes it.
    kb.tap("space");
    EXPECT_EQ(kb.text(), " ");
    kb.tap("\u232B");
    EXPECT_EQ(kb.text(), "");
}

TEST(EmojiPage, ColoursFollowTheStyleAndTheSelectedTab) {
    // Builds a fresh fixture for each style, because the style is passed in through the fixture's
    // options.
    for (auto style : {ui::UserInterfaceStyle::Light, ui::UserInterfaceStyle::Dark}) {
        SCOPED_TRACE(style == ui::UserInterfaceStyle::Dark ? "dark" : "light");
        KeyboardFixture::Options options;
        options.style = style;
        KeyboardFixture kb(options);
        const bool dark = style == ui::UserInterfaceStyle::Dark;
        kb.tap("\U0001F600");
        EmojiPage page(kb);
        // Exactly one of the nine tabs has the selected colour of the current style; every other
        // tab has that style's other colour.
        auto expectSelected = [&](int selected) {
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(page.tab(i).backgroundColor(), i == selected ? (dark ? selectedDark : selectedLight)
                                                                       : (dark ? otherDark : otherLight))
                    << "tab " << i << " with tab " << selected << " selected";
        };
        expectSelected(0);
        auto* empty = dynamic_cast<ui::Label*>(page.rows()[0].get());
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->textColor(), dark ? ui::Color(0.722, 0.663, 0.588) : ui::Color(0.427, 0.373, 0.306));
        // Tapping tab 5 updates the controller's category index, moves the highlight and swaps the
        // grid to that category's emoji.
        page.tapTab(5);
        EXPECT_EQ(kb.controller->emojiCategory, 5);
        expectSelected(5);
        EXPECT_EQ(page.emoji().front(), "\U0001F697");
    }
}

TEST(EmojiPage, Category1HasTenRowsAndAShortLastRowOfFullWidthCells) {
    KeyboardFixture kb;
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    page.tapTab(1);
    // The grid lists the category in the controller's order, so the cells are filled row by row
    // from that list.
    EXPECT_EQ(page.emoji(), kb.controller->emojiCategories[1]);
    const auto& rows = page.rows();
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t r = 0; r < 9; ++r)
        EXPECT_EQ(titlesOf(*rows[r]).size(), 8u) << "row " << r;

    auto* last = dynamic_cast<ui::StackView*>(rows[9].get());
    ASSERT_NE(last, nullptr);
    const auto& all = kb.controller->emojiCategories[1];
    // Category 1 has 77 emoji, so nine full rows take 9 × 8 = 72 and entries 72 to 76 form the
    // last row.
    EXPECT_EQ(titlesOf(*last), T(all.begin() + 72, all.end()));
    // Five cells and three empty places that are not keys, each cell exactly under the one above it.
    ASSERT_EQ(last->arrangedSubviews().size(), 8u);
    const auto& firstRow = dynamic_cast<ui::StackView&>(*rows[0]).arrangedSubviews();
    for (std::size_t i = 0; i < 8; ++i) {
        auto& place = *last->arrangedSubviews()[i];
        // Places 0 to 4 are buttons and 5 to 7 are fillers, so the short row keeps the same column
        // frames as a full row.
        EXPECT_EQ(dynamic_cast<ui::Button*>(&place) != nullptr, i < 5) << "place " << i;
        EXPECT_DOUBLE_EQ(place.frame().minX(), firstRow[i]->frame().minX()) << "place " << i;
        EXPECT_DOUBLE_EQ(place.frame().width(), firstRow[i]->frame().width()) << "place " << i;
    }
    auto& cell = dynamic_cast<ui::Button&>(*firstRow[0]);
    EXPECT_EQ(cell.titleLabel()->font(), ui::Font::systemFont(24));
    EXPECT_GE(cell.frame().width(), 44);
    EXPECT_GE(cell.frame().height(), 44);

    // Ten rows do not fit in 190 points: the grid scrolls, and the last row can be reached and tapped.
    EXPECT_GT(page.grid().contentSize().height, page.grid().bounds().height());
    // The last emoji sits in row 10, below the 190-point viewport, yet tapping it still types it.
    page.tapCell(all.back());
    EXPECT_EQ(kb.text(), all.back());
}

TEST(EmojiPage, EveryCategoryShowsItsListInRowsOfEight) {
    KeyboardFixture kb;
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    // Index 0 is the recents tab and is never visited. The row count is the size rounded up to a
    // multiple of eight, so category 5 gives (41 + 7) / 8 = 6 rows.
    const std::size_t sizes[] = {0, 77, 96, 76, 62, 41, 31, 49, 31};
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        page.tapTab(i);
        EXPECT_EQ(page.emoji(), kb.controller->emojiCategories[static_cast<std::size_t>(i)]);
        EXPECT_EQ(page.emoji().size(), sizes[i]);
        EXPECT_EQ(page.rows().size(), (sizes[i] + 7) / 8);
        // A tab tap shows the new grid from its top.
        EXPECT_DOUBLE_EQ(page.grid().contentOffset().y, 0);
    }
}

TEST(EmojiPage, TheTabIsKeptWhenLeavingAndComingBack) {
    KeyboardFixture kb;
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    // The selected tab must survive a trip to the letter page, and later a trip through the
    // symbols key, without falling back to recents.
    page.tapTab(3);
    kb.tap("ABC");
    EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::letters);
    kb.tap("\U0001F600");
    EXPECT_EQ(kb.controller->emojiCategory, 3);
    EXPECT_EQ(page.tab(3).backgroundColor(), selectedLight);
    EXPECT_EQ(page.emoji().front(), "\U0001F436");

    page.tapTab(7);
    kb.tap("?123");
    kb.tap("\U0001F600");
    EXPECT_EQ(page.emoji().front(), "\U0001F4BB");
}

TEST(EmojiPage, TappingAnEmojiTypesItExactlyAndEndsTheWord) {
    KeyboardFixture kb;
    // The two letters leave a word being composed, which inserting an emoji must end; the expected
    // "Ka" shows the first letter was capitalised.
    kb.type({"k", "a"});
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    page.tapTab(2);
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    page.tapCell(family);
    EXPECT_EQ(kb.text(), "Ka" + family);
    EXPECT_EQ(kb.controller->composing, "");
    // One character: one backspace takes the whole family away.
    kb.tap("\u232B");
    EXPECT_EQ(kb.text(), "Ka");
}

} // namespace
} // namespace keyboard::testing
