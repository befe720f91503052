/*
 * Tests the vowel chart on the symbols page: a header with a label, a case toggle and an emoji
 * key, above a scroll view of eight rows in which each vowel base takes one column of its forms.
 * chartOf pulls the label, scroll view and rows out of the page's fixed view layout. grid reads
 * back each row's titles, and expectedGrid builds the same shape from KeyTables, so the two can be
 * compared directly. The tests cover the case toggle, insertion from every cell, cell styling,
 * scrolling and the emoji key.
 */
#include "tests/keyboard/KeyboardFixture.h"

#include "keyboard/controller/KeyTables.h"

namespace keyboard::testing {
namespace {

// The views found by chartOf; the pointers stay null and rows stays empty when the page lacks its
// six arranged subviews.
struct Chart {
    ui::Label* label = nullptr;
    ui::ScrollView* scroll = nullptr;
    std::vector<std::shared_ptr<ui::View>> rows;
};

Chart chartOf(KeyboardFixture& kb) {
    Chart chart;
    const auto& page = kb.controller->keysStack->arrangedSubviews();
    // The page must stack six views, with the header at index 4 and the scroll view at index 5;
    // with fewer, the failure is recorded and an empty Chart is returned, so callers that assert
    // on label and scroll stop there.
    EXPECT_EQ(page.size(), 6u);
    if (page.size() < 6)
        return chart;
    auto* header = dynamic_cast<ui::StackView*>(page[4].get());
    chart.label = dynamic_cast<ui::Label*>(header->arrangedSubviews().at(0).get());
    chart.scroll = dynamic_cast<ui::ScrollView*>(page[5].get());
    // The rows stack is the scroll view's first plain subview, not an arranged one.
    auto* grid = dynamic_cast<ui::StackView*>(chart.scroll->subviews().at(0).get());
    chart.rows = grid->arrangedSubviews();
    return chart;
}

// Each row's places, left to right: the cell's title, or "" for an empty place.
std::vector<std::vector<std::string>> grid(const Chart& chart) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : chart.rows) {
        auto* stack = dynamic_cast<ui::StackView*>(row.get());
        std::vector<std::string> places;
        for (const auto& place : stack->arrangedSubviews()) {
            auto* b = dynamic_cast<ui::Button*>(place.get());
            // A button with no title reads as "?", so it can never be taken for an empty place,
            // which reads as "".
            places.push_back(b ? b->titleForState(ui::ControlState::Normal).value_or("?") : "");
        }
        out.push_back(places);
    }
    return out;
}

// Transposes the table: each vowel base becomes a column, and row k holds its k-th form, padded
// with "" when that vowel has fewer than eight forms; with capitals, the forms come from the
// uppercased vowel's entry.
std::vector<std::vector<std::string>> expectedGrid(bool capitals) {
    const auto& table = KeyTables::variations();
    std::vector<std::vector<std::string>> rows(8);
    for (const auto& vowel : KeyTables::vowelBases()) {
        const auto& forms = table.at(capitals ? foundation::text::uppercased(vowel) : vowel);
        for (std::size_t k = 0; k < 8; ++k)
            rows[k].push_back(k < forms.size() ? forms[k] : "");
    }
    return rows;
}

TEST(VowelChart, TheToggleFlipsTheLabelTheTitleAndTheCase) {
    KeyboardFixture kb;
    kb.tap("?123");
    Chart chart = chartOf(kb);
    ASSERT_TRUE(chart.label && chart.scroll);
    EXPECT_EQ(chart.label->text(), "Vowel variations \u2014 tap to insert");
    EXPECT_EQ(chart.label->font(), ui::Font::systemFont(11, ui::FontWeight::Medium));
    EXPECT_TRUE(kb.hasKey("Aa"));
    EXPECT_EQ(grid(chart), expectedGrid(false));

    kb.tap("Aa");
    EXPECT_TRUE(kb.controller->chartCaps);
    chart = chartOf(kb);
    EXPECT_EQ(chart.label->text(), "Vowel variations \u2014 CAPITALS");
    EXPECT_TRUE(kb.hasKey("AA"));
    EXPECT_EQ(grid(chart), expectedGrid(true));

    kb.tap("AA");
    EXPECT_FALSE(kb.controller->chartCaps);
    EXPECT_EQ(grid(chartOf(kb)), expectedGrid(false));
    EXPECT_EQ(kb.text(), "");
}

TEST(VowelChart, ShiftAndCapsLockDoNotChangeTheChartsCase) {
    KeyboardFixture kb;
    // Shift followed by a second tap on SHIFT locks capitals, yet the chart must still open in
    // lowercase, with the Aa toggle.
    kb.tap("shift");
    kb.tap("SHIFT");
    kb.tap("?123");
    EXPECT_EQ(grid(chartOf(kb)), expectedGrid(false));
    EXPECT_TRUE(kb.hasKey("Aa"));
}

TEST(VowelChart, TappingAnyCellInsertsExactlyItsForm) {
    KeyboardFixture::Options options;
    options.text = "x ";
    KeyboardFixture kb(options);
    kb.tap("?123");
    std::string expected = "x ";
    for (bool capitals : {false, true}) {
        // Aa is tapped once, before the capital pass, and chartCaps stays on for the rest of the
        // loop.
        if (capitals)
            kb.tap("Aa");
        for (const auto& row : expectedGrid(capitals)) {
            for (const auto& form : row) {
                if (form.empty())
                    continue;
                // The chart's cell: the symbol rows hold no vowels, so the title is unique on the page.
                auto cells = kb.buttons(form);
                ASSERT_EQ(cells.size(), 1u) << form;
                kb.tapView(*cells[0]);
                expected += form;
                ASSERT_EQ(foundation::text::codePoints(kb.text()), foundation::text::codePoints(expected))
                    << form;
                // substr(2) drops the host's "x ", so the composing word must hold every form
                // tapped so far.
                EXPECT_EQ(kb.controller->composing, expected.substr(2))
                    << "a chosen letter continues the word";
            }
        }
    }
    kb.tap(",");
    EXPECT_EQ(kb.controller->composing, "") << "punctuation still ends the word";
}

TEST(VowelChart, CellsLookAsTheirRowSaysAndEmptyPlacesTakeNoTaps) {
    KeyboardFixture kb;
    kb.tap("?123");
    Chart chart = chartOf(kb);
    ASSERT_EQ(chart.rows.size(), 8u);
    auto first = kb.buttons("a").at(0);
    EXPECT_EQ(first->titleLabel()->font(), ui::Font::systemFont(15, ui::FontWeight::Bold));
    EXPECT_EQ(first->titleColorForState(), ui::Color(0.706, 0.38, 0.184)); // accent
    auto later = kb.buttons("\u00E0").at(0);
    EXPECT_EQ(later->titleLabel()->font(), ui::Font::systemFont(15, ui::FontWeight::Regular));
    EXPECT_EQ(later->backgroundColor(), ui::Color(0.945, 0.91, 0.851)); // function key
    ASSERT_EQ(later->actions().size(), 1u);
    EXPECT_TRUE(later->actions()[0].isOwnedBy(kb.controller.get()));
    EXPECT_TRUE(later->gestureRecognizers().empty()) << "chart cells have no long press";

    // The empty place under e in row 5: tapping there inserts nothing.
    auto* row = dynamic_cast<ui::StackView*>(chart.rows[5].get());
    auto place = row->arrangedSubviews().at(1);
    // The empty place is not a button, but it keeps at least a cell's 44-point width so the
    // columns stay aligned.
    EXPECT_EQ(dynamic_cast<ui::Button*>(place.get()), nullptr);
    EXPECT_GE(place->frame().width(), 44);
    kb.tapView(*place);
    EXPECT_EQ(kb.text(), "");
}

TEST(VowelChart, TheChartScrollsWithinItsHeight) {
    KeyboardFixture kb;
    kb.tap("?123");
    Chart chart = chartOf(kb);
    ASSERT_TRUE(chart.scroll);
    kb.scrollIntoView(*chart.scroll);
    EXPECT_EQ(chart.scroll->frame().height(), 140);
    // Eight 44-point rows with seven 2-point gaps come to 366, well over the 140-point frame, so
    // the chart has room to scroll.
    EXPECT_GE(chart.scroll->contentSize().height, 8 * 44 + 7 * 2);
    EXPECT_TRUE(chart.scroll->showsVerticalScrollIndicator());
    EXPECT_FALSE(chart.scroll->showsHorizontalScrollIndicator());

    // A drag upwards scrolls the chart and types nothing.
    ui::Point start = kb.centerOf(*chart.scroll);
    kb.touch(ui::TouchPhase::Began, start);
    // Ten 10-point moves carry the finger 100 points up in steps before it lifts there.
    for (int i = 1; i <= 10; ++i)
        kb.touch(ui::TouchPhase::Moved, {start.x, start.y - 10.0 * i});
    kb.touch(ui::TouchPhase::Ended, {start.x, start.y - 100});
    kb.settle();
    EXPECT_GT(chart.scroll->contentOffset().y, 0);
    EXPECT_EQ(kb.text(), "");
}

TEST(VowelChart, TheHeaderEmojiKeyOpensTheEmojiPage) {
    KeyboardFixture kb;
    kb.tap("?123");
    // Index 4 of the page is the header, and its arranged subview 2 is the emoji key, with the
    // label at 0.
    auto header = dynamic_cast<ui::StackView*>(kb.controller->keysStack->arrangedSubviews().at(4).get());
    ASSERT_TRUE(header);
    auto* emojiKey = dynamic_cast<ui::Button*>(header->arrangedSubviews().at(2).get());
    ASSERT_TRUE(emojiKey);
    EXPECT_EQ(kb.tapActions(*emojiKey), std::vector<std::string>{"emojiTapped"});
    kb.tapView(*emojiKey);
    EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::emoji);
}

} // namespace
} // namespace keyboard::testing
