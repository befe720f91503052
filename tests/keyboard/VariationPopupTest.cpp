#include "tests/keyboard/KeyboardFixture.h"

#include "keyboard/controller/KeyTables.h"

namespace keyboard::testing {
namespace {

using Haptics = ui::SelectionFeedbackGenerator;

KeyboardFixture::Options afterAWord() {
    KeyboardFixture::Options options;
    options.text = "x ";
    return options;
}

std::vector<std::string> cellTitles(const KeyboardViewController& c) {
    std::vector<std::string> out;
    for (const auto& b : c.variationButtons)
        out.push_back(b->titleForState(ui::ControlState::Normal).value_or(""));
    return out;
}

// The centre of popup cell i in window coordinates.
ui::Point cellCentre(KeyboardFixture& kb, std::size_t i) {
    return kb.centerOf(*kb.controller->variationButtons.at(i));
}

ui::Rect popupFrame(KeyboardFixture& kb) {
    kb.window->layoutIfNeeded();
    const auto& popup = kb.controller->variationPopup;
    return popup->convertRect(popup->bounds(), kb.controller->view().get());
}

ui::Rect keyFrame(KeyboardFixture& kb, const ui::View& key) {
    kb.window->layoutIfNeeded();
    return key.convertRect(key.bounds(), kb.controller->view().get());
}

TEST(VariationPopup, VowelKeysCarryTheLongPressAndOtherKeysDoNot) {
    KeyboardFixture kb;
    for (const char* vowel : {"a", "e", "i", "o", "u", "\u025B", "\u0254"}) {
        auto key = kb.key(vowel);
        EXPECT_EQ(key->accessibilityIdentifier(), std::string("var:") + vowel);
        ASSERT_EQ(key->gestureRecognizers().size(), 1u) << vowel;
        auto* press = dynamic_cast<ui::LongPressGestureRecognizer*>(key->gestureRecognizers()[0].get());
        ASSERT_TRUE(press);
        EXPECT_DOUBLE_EQ(press->minimumPressDuration(), 0.35);
        EXPECT_TRUE(press->cancelsTouchesInView());
        ASSERT_EQ(press->actions().size(), 1u);
        EXPECT_TRUE(press->actions()[0].calls(&KeyboardViewController::handleLongPress));
        EXPECT_TRUE(press->actions()[0].isOwnedBy(kb.controller.get()));
    }
    for (const char* other : {"k", "shift", "space", ","})
        EXPECT_TRUE(kb.key(other)->gestureRecognizers().empty()) << other;
    kb.tap("shift");
    EXPECT_EQ(kb.key("\u0190")->accessibilityIdentifier(), "var:\u0190");
    kb.tap("?123");
    EXPECT_TRUE(kb.key("1")->gestureRecognizers().empty());
}

TEST(VariationPopup, APressShorterThanTheThresholdTypesTheLetter) {
    KeyboardFixture kb(afterAWord());
    ui::Point p = kb.press("a", 0.3);
    EXPECT_FALSE(kb.controller->variationPopup);
    kb.lift(p);
    EXPECT_EQ(kb.text(), "x a");
    EXPECT_EQ(Haptics::count(), 0u);
}

TEST(VariationPopup, HoldingAVowelOpensItsFormsAndTypesNothing) {
    KeyboardFixture kb(afterAWord());
    kb.press("a", 0.35);
    ASSERT_TRUE(kb.controller->variationPopup);
    EXPECT_EQ(popupFrame(kb).size, (ui::Size{200, 104}));
    EXPECT_EQ(cellTitles(*kb.controller), KeyTables::variations().at("a"));
    const auto selected = kb.controller->variationSelectedIndex;
    ASSERT_GE(selected, 0);
    ASSERT_LT(selected, 8);
    EXPECT_EQ(kb.text(), "x ");
    EXPECT_EQ(Haptics::count(), 1u);

    const auto& popup = *kb.controller->variationPopup;
    EXPECT_EQ(popup.layer().cornerRadius(), 10);
    EXPECT_EQ(popup.layer().borderWidth(), 1);
    EXPECT_EQ(popup.layer().shadowColor(), ui::Color::black());
    EXPECT_DOUBLE_EQ(popup.layer().shadowOpacity(), 0.2);
    EXPECT_DOUBLE_EQ(popup.layer().shadowRadius(), 6);
    EXPECT_EQ(popup.layer().shadowOffset(), (ui::Size{0, 2}));
    const auto& first = *kb.controller->variationButtons[static_cast<std::size_t>(selected)];
    EXPECT_EQ(first.backgroundColor(), ui::Color(0.945, 0.91, 0.851));
    EXPECT_EQ(first.titleColorForState(), ui::Color(0.706, 0.38, 0.184));
    EXPECT_EQ(
        kb.controller->variationButtons[static_cast<std::size_t>((selected + 1) % 8)]->backgroundColor(),
        ui::Color::white());
    EXPECT_FALSE(first.isUserInteractionEnabled());
    EXPECT_EQ(first.frame().size, (ui::Size{44, 44}));
    // The popup is the frontmost view of the keyboard.
    EXPECT_EQ(kb.controller->view()->subviews().back(), kb.controller->variationPopup);
}

TEST(VariationPopup, SlidingToACellAndLiftingInsertsExactlyThatForm) {
    struct Case {
        std::string key;
        std::size_t cell;
        std::string inserted;
    };
    const Case cases[] = {
        {"\u0254", 5, "\u0254\u0303\u0301"},
        {"u", 5, "\u0169\u0301"}, // stays two code points, never U+1E79
        {"e", 3, "\u0113"},
        {"i", 7, "\u0129\u0304"},
    };
    for (const auto& c : cases) {
        KeyboardFixture kb(afterAWord());
        kb.type({"k"});
        kb.press(c.key, 0.4);
        ASSERT_TRUE(kb.controller->variationPopup) << c.key;
        ui::Point target = cellCentre(kb, c.cell);
        kb.move(target);
        EXPECT_EQ(kb.controller->variationSelectedIndex, static_cast<std::int64_t>(c.cell));
        kb.lift(target);
        EXPECT_EQ(foundation::text::codePoints(kb.text()), foundation::text::codePoints("x k" + c.inserted))
            << c.key;
        EXPECT_FALSE(kb.controller->variationPopup);
        EXPECT_EQ(kb.controller->variationSelectedIndex, -1);
        EXPECT_EQ(kb.controller->composing, "k" + c.inserted) << "a chosen vowel continues the word";
    }
}

TEST(VariationPopup, ReleasingWhereTheFingerWentDownInsertsTheNearestCell) {
    KeyboardFixture kb(afterAWord());
    // The open e key sits in the middle of its row, so its popup is centred over it: the finger is
    // equally near the two middle cells of the bottom row and the left one wins.
    ui::Point down = kb.press("\u025B", 0.35);
    kb.lift(down);
    EXPECT_EQ(kb.text(), "x \u025B\u0303\u0301");
}

// A slow tap: the finger stays where it went down. What the popup highlights as it opens is what lifting
// there inserts, for keys whose popup sits beside, above or over them.
TEST(VariationPopup, TheCellHighlightedAsThePopupOpensIsTheOneInserted) {
    for (const char* vowel : {"a", "u", "\u025B", "i", "o"}) {
        KeyboardFixture kb(afterAWord());
        ui::Point down = kb.press(vowel, 0.35);
        ASSERT_TRUE(kb.controller->variationPopup) << vowel;
        const auto& c = *kb.controller;
        std::vector<std::size_t> highlighted;
        for (std::size_t i = 0; i < c.variationButtons.size(); ++i)
            if (c.variationButtons[i]->backgroundColor() == ui::Color(0.945, 0.91, 0.851))
                highlighted.push_back(i);
        ASSERT_EQ(highlighted.size(), 1u) << vowel;
        EXPECT_EQ(c.variationSelectedIndex, static_cast<std::int64_t>(highlighted[0])) << vowel;
        const std::string shown = c.variationValues.at(highlighted[0]);
        EXPECT_EQ(Haptics::count(), 1u) << vowel << ": one haptic for the opening";
        kb.lift(down);
        EXPECT_EQ(kb.text(), "x " + shown) << vowel;
    }
}

// The key under the finger is rebuilt (here by a change of style) before the press is long enough: the
// old key's press must not open a popup over a key that is gone, buzz, or type anything.
TEST(VariationPopup, AKeyRebuiltBeforeTheThresholdOpensNothing) {
    KeyboardFixture kb(afterAWord());
    ui::Point down = kb.press("a", 0.2);
    kb.setStyle(ui::UserInterfaceStyle::Dark);
    kb.advance(0.3);
    EXPECT_FALSE(kb.controller->variationPopup);
    EXPECT_EQ(Haptics::count(), 0u);
    kb.lift(down);
    EXPECT_EQ(kb.text(), "x ");
    EXPECT_FALSE(kb.controller->variationPopup);
}

TEST(VariationPopup, SlidingFarOutsideKeepsTheNearestCell) {
    KeyboardFixture kb(afterAWord());
    ui::Point down = kb.press("\u025B", 0.35);
    kb.move({down.x + 1000, down.y - 1000});
    EXPECT_EQ(kb.controller->variationSelectedIndex, 3); // top right
    kb.move({down.x - 1000, down.y + 1000});
    EXPECT_EQ(kb.controller->variationSelectedIndex, 4); // bottom left
    kb.lift({down.x - 1000, down.y + 1000});
    EXPECT_EQ(kb.text(), "x \u025B\u0303\u0300");
}

TEST(VariationPopup, PlacementKeepsThePopupInsideTheKeyboard) {
    KeyboardFixture kb(afterAWord());
    const double width = kb.controller->view()->bounds().width();

    // Centred over a key in the middle, 6 points above it.
    auto middle = kb.key("\u025B");
    ui::Point p = kb.press("\u025B", 0.35);
    ui::Rect key = keyFrame(kb, *middle);
    ui::Rect popup = popupFrame(kb);
    EXPECT_NEAR(popup.midX(), key.midX(), 1e-9);
    EXPECT_NEAR(popup.maxY(), key.minY() - 6, 1e-9);
    kb.touch(ui::TouchPhase::Cancelled, p);
    kb.settle();
    EXPECT_FALSE(kb.controller->variationPopup) << "a cancelled press closes the popup";
    EXPECT_EQ(kb.text(), "x ") << "and inserts nothing";

    // A key at the left edge: 4 points from the left.
    p = kb.press("a", 0.35);
    EXPECT_DOUBLE_EQ(popupFrame(kb).minX(), 4);
    kb.touch(ui::TouchPhase::Cancelled, p);

    // A key at the right edge: 4 points from the right.
    p = kb.press("o", 0.35);
    EXPECT_DOUBLE_EQ(popupFrame(kb).maxX(), width - 4);
    kb.touch(ui::TouchPhase::Cancelled, p);

    // A key too near the top for an eight-form popup above it: 2 points below the top, over the key.
    auto top = kb.key("i");
    ASSERT_LT(keyFrame(kb, *top).minY() - 104 - 6, 2);
    p = kb.press("i", 0.35);
    EXPECT_DOUBLE_EQ(popupFrame(kb).minY(), 2);
    kb.touch(ui::TouchPhase::Cancelled, p);
    kb.settle();
    EXPECT_EQ(kb.text(), "x ");
}

TEST(VariationPopup, ShiftOffersCapitalsAndAChoiceEndsOnlyAOneShotShift) {
    KeyboardFixture kb(afterAWord());
    kb.tap("shift");
    kb.press("A", 0.35);
    EXPECT_EQ(cellTitles(*kb.controller), KeyTables::variations().at("A"));
    ui::Point target = cellCentre(kb, 2);
    kb.move(target);
    kb.lift(target);
    EXPECT_EQ(kb.text(), "x \u00C1");
    EXPECT_FALSE(kb.controller->shift);
    EXPECT_TRUE(kb.hasKey("a"));

    kb.tap("shift");
    kb.tap("SHIFT");
    kb.press("\u0186", 0.35);
    EXPECT_EQ(cellTitles(*kb.controller), KeyTables::variations().at("\u0186"));
    target = cellCentre(kb, 1);
    kb.move(target);
    kb.lift(target);
    EXPECT_EQ(kb.text(), "x \u00C1\u0186\u0300");
    EXPECT_TRUE(kb.controller->caps);
    EXPECT_TRUE(kb.hasKey("CAPS"));
}

TEST(VariationPopup, AnAppearanceChangeClosesThePopupWithoutInserting) {
    KeyboardFixture kb(afterAWord());
    ui::Point p = kb.press("a", 0.35);
    ASSERT_TRUE(kb.controller->variationPopup);
    kb.setStyle(ui::UserInterfaceStyle::Dark);
    EXPECT_FALSE(kb.controller->variationPopup);
    EXPECT_EQ(kb.controller->variationSelectedIndex, -1);
    EXPECT_TRUE(kb.controller->variationValues.empty());
    EXPECT_EQ(kb.text(), "x ");
    // The key under the finger was replaced by the rebuild, so the rest of the press is cancelled:
    // lifting inserts nothing, neither a form nor the plain vowel.
    kb.lift(p);
    EXPECT_EQ(kb.text(), "x ");
    EXPECT_FALSE(kb.controller->variationPopup);
}

TEST(VariationPopup, HapticsFireOnOpenAndOncePerChangeOfSelection) {
    KeyboardFixture kb(afterAWord());
    ui::Point down = kb.press("\u025B", 0.35);
    EXPECT_EQ(Haptics::count(), 1u);
    ui::Point c2 = cellCentre(kb, 2);
    kb.move(c2);
    EXPECT_EQ(Haptics::count(), 2u);
    kb.move({c2.x + 3, c2.y - 3}); // still nearest to the same cell
    EXPECT_EQ(Haptics::count(), 2u);
    kb.move(cellCentre(kb, 0));
    EXPECT_EQ(Haptics::count(), 3u);
    kb.move(down);
    EXPECT_EQ(Haptics::count(), 4u);
    kb.lift(down);
    EXPECT_EQ(Haptics::count(), 4u);
}

TEST(VariationPopup, TheGridHandlesShortRowsAndFewValues) {
    KeyboardFixture kb(afterAWord());
    auto& c = *kb.controller;
    auto anchor = kb.key("\u025B");
    // Six values in four columns: the short last row keeps its cells under those above.
    c.showVariationPopup(anchor, {"1", "2", "3", "4", "5", "6"}, 4);
    kb.settle();
    EXPECT_EQ(popupFrame(kb).size, (ui::Size{200, 104}));
    EXPECT_DOUBLE_EQ(kb.centerOf(*c.variationButtons[4]).x, kb.centerOf(*c.variationButtons[0]).x);
    EXPECT_DOUBLE_EQ(kb.centerOf(*c.variationButtons[5]).x, kb.centerOf(*c.variationButtons[1]).x);
    // Fewer values than columns: one row as wide as the values; six columns of skin tones: 296 x 56.
    c.showVariationPopup(anchor, {"1", "2"}, 4);
    kb.settle();
    EXPECT_EQ(popupFrame(kb).size, (ui::Size{104, 56}));
    c.showVariationPopup(anchor, {"1", "2", "3", "4", "5", "6"}, 6);
    kb.settle();
    EXPECT_EQ(popupFrame(kb).size, (ui::Size{296, 56}));
    // One popup at a time.
    std::size_t popups = 0;
    for (const auto& v : c.view()->subviews())
        popups += v == c.variationPopup;
    EXPECT_EQ(popups, 1u);
    EXPECT_EQ(c.view()->subviews().back(), c.variationPopup);
    // Nothing to show: no popup.
    c.showVariationPopup(anchor, {}, 4);
    EXPECT_FALSE(c.variationPopup);
    EXPECT_EQ(c.variationSelectedIndex, -1);
    c.showVariationPopup(anchor, {"1"}, 0);
    EXPECT_FALSE(c.variationPopup);
}

} // namespace
} // namespace keyboard::testing
