/*
 * Checks the controller's outer shell: the keyboard height, the layout of its frame and its
 * colours. The height is chosen from the screen and window sizes and written to both the height
 * constraint and the preferred content size. The root stack is inset inside the view and holds the
 * suggestion container, the keys scroll and the bottom scroll. Light and dark styles recolour the
 * frame, and the keys are recoloured by rebuilding them.
 */
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard::testing {
namespace {

TEST(KeyboardShell, HeightFollowsTheScreenAndWindow) {
    struct Case {
        const char* what;
        double screenHeight, screenWidth, windowHeight;
        double expected;
    };
    // A 200-point window on a 667 screen drops to 260, the landscape height. A 1000-point window
    // on a 700 screen stays at 336, so a window taller than the screen does not raise the height.
    const Case cases[] = {
        {"phone portrait", 844, 390, 844, 336},
        {"phone landscape", 390, 844, 390, 260},
        {"tablet portrait", 1366, 1024, 1366, 360},
        {"tablet landscape", 1024, 1366, 1024, 300},
        {"small phone portrait", 667, 375, 667, 312},
        {"200-point window on a 667 screen", 667, 375, 200, 260},
        {"568 x 320 portrait", 568, 320, 568, 312},
        {"568 x 320 landscape", 320, 568, 320, 260},
        {"window taller than the screen", 700, 390, 1000, 336},
    };
    KeyboardFixture kb;
    // One fixture is resized for every case, so updateKeyboardHeight runs on a live, loaded view.
    for (const auto& c : cases) {
        ui::Screen::main().setBounds({0, 0, c.screenWidth, c.screenHeight});
        kb.window->setFrame({0, 0, c.screenWidth, c.windowHeight});
        kb.controller->updateKeyboardHeight();
        EXPECT_EQ(kb.controller->heightConstraint->constant(), c.expected) << c.what;
        EXPECT_EQ(kb.controller->preferredContentSize().height, c.expected) << c.what;
    }
}

// With no window the 390 x 844 screen decides, giving 336. The view was never sized, so the
// preferred width of 123 is kept.
TEST(KeyboardShell, WithoutAWindowTheScreenDecidesAndAnUnsizedViewKeepsThePreferredWidth) {
    ui::Screen::main().setBounds({0, 0, 390, 844});
    auto controller = std::make_shared<KeyboardViewController>();
    controller->setPreferredContentSize({123, 1});
    controller->view();
    controller->updateKeyboardHeight();
    EXPECT_EQ(controller->preferredContentSize(), (ui::Size{123, 336}));
    foundation::drainDueWork();
}

TEST(KeyboardShell, TheFrameIsInsetAndStackedAsDesigned) {
    KeyboardFixture kb;
    auto& c = *kb.controller;
    ui::Rect root = c.view()->bounds();
    ui::Rect stack = c.rootStack->frame();
    // The root stack is inset 4 points on every side, so it is 8 points narrower and shorter than
    // the view.
    EXPECT_EQ(stack, (ui::Rect{4, 4, root.width() - 8, root.height() - 8}));

    const auto& arranged = c.rootStack->arrangedSubviews();
    ASSERT_EQ(arranged.size(), 3u);
    EXPECT_EQ(arranged[0], c.suggestionsContainer);
    // Tag 900 is how the suggestion container is found for recolouring.
    EXPECT_EQ(arranged[0]->tag(), 900);
    EXPECT_EQ(arranged[0]->layer().cornerRadius(), 10);
    EXPECT_EQ(arranged[1], c.keysScroll);
    EXPECT_EQ(arranged[2], c.bottomScroll);
    EXPECT_EQ(c.candidatesScroll->frame().height(), 48);
    EXPECT_EQ(c.bottomScroll->frame().height(), 48);
    EXPECT_EQ(c.bottomStack->frame().height(), 48);
    EXPECT_EQ(c.suggestionsLabel->text(), "Suggestions");
    EXPECT_EQ(c.suggestionsLabel->font(), ui::Font::systemFont(11, ui::FontWeight::Medium));
    EXPECT_EQ(c.meaningLabel->font(), ui::Font::systemFont(12));
    EXPECT_EQ(c.meaningLabel->numberOfLines(), 1);
    // The bottom row is at least as wide as what is visible of it.
    EXPECT_GE(c.bottomStack->frame().width(), c.bottomScroll->bounds().width());
    // The suggestion bar begins with the empty hint.
    ASSERT_EQ(c.candidatesStack->arrangedSubviews().size(), 1u);
    auto* hint = dynamic_cast<ui::Label*>(c.candidatesStack->arrangedSubviews()[0].get());
    ASSERT_TRUE(hint);
    // Before any typing, the bar holds only this hint label.
    EXPECT_EQ(hint->text(), "Type to see suggestions with meanings");
}

TEST(KeyboardShell, DarkStyleRecoloursTheFrameAndThroughTheRebuildTheKeys) {
    KeyboardFixture kb;
    auto& c = *kb.controller;
    EXPECT_EQ(c.view()->backgroundColor(), ui::Color(0.976, 0.957, 0.922));
    EXPECT_EQ(c.suggestionsContainer->backgroundColor(), ui::Color::white());
    EXPECT_EQ(c.suggestionsLabel->textColor(), ui::Color(0.427, 0.373, 0.306));
    EXPECT_EQ(c.meaningLabel->textColor(), ui::Color(0.541, 0.478, 0.392));
    EXPECT_EQ(kb.key("q")->backgroundColor(), ui::Color::white());

    kb.setStyle(ui::UserInterfaceStyle::Dark);
    EXPECT_EQ(c.view()->backgroundColor(), ui::Color(0.075, 0.063, 0.043));
    EXPECT_EQ(c.suggestionsContainer->backgroundColor(), ui::Color(0.11, 0.09, 0.063));
    EXPECT_EQ(c.suggestionsLabel->textColor(), ui::Color(0.722, 0.663, 0.588));
    EXPECT_EQ(c.meaningLabel->textColor(), ui::Color(0.659, 0.6, 0.518));
    EXPECT_EQ(kb.key("q")->backgroundColor(), ui::Color(0.141, 0.114, 0.078));
    EXPECT_EQ(kb.key("q")->titleColorForState(ui::ControlState::Normal), ui::Color(0.969, 0.945, 0.902));
    EXPECT_EQ(kb.key("shift")->backgroundColor(), ui::Color(0.2, 0.161, 0.118));

    // The bar is found by its tag even while it is hidden.
    kb.tap("?123");
    kb.setStyle(ui::UserInterfaceStyle::Light);
    EXPECT_TRUE(c.suggestionsContainer->isHidden());
    EXPECT_EQ(c.suggestionsContainer->backgroundColor(), ui::Color::white());
    EXPECT_EQ(c.view()->backgroundColor(), ui::Color(0.976, 0.957, 0.922));
}

} // namespace
} // namespace keyboard::testing
