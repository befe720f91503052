// Buttons' titles (actions are in ActionTest, touch handling in WindowTouchTest).

#include <gtest/gtest.h>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"

namespace {

TEST(ButtonTitles, StatesFallBackToNormalAndDriveTheTitleLabel) {
    auto button = ui::Button::make();
    EXPECT_FALSE(button->titleForState(ui::ControlState::Normal).has_value());
    button->setTitle("q", ui::ControlState::Normal);
    EXPECT_EQ(button->titleForState(ui::ControlState::Highlighted), "q");
    EXPECT_EQ(button->titleLabel()->text(), "q");

    ui::Color brown(0.145, 0.114, 0.082);
    button->setTitleColor(brown);
    EXPECT_EQ(button->titleLabel()->textColor(), brown);
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Disabled), brown);

    // An attributed title takes precedence in the label; the plain title stays the key's value.
    ui::AttributedString two("kelo\n", {ui::Font::systemFont(15, ui::FontWeight::Semibold), brown});
    two.append("walk", {ui::Font::systemFont(12), std::nullopt});
    button->setAttributedTitle(two);
    EXPECT_EQ(button->titleLabel()->text(), "kelo\nwalk");
    EXPECT_EQ(button->titleForState(), "q");

    // Intrinsic size: the title's plus the content insets; the title is centred in what is left.
    button->titleLabel()->setNumberOfLines(2);
    button->setContentEdgeInsets({4, 10, 4, 10});
    ui::Size text = button->titleLabel()->intrinsicContentSize();
    EXPECT_EQ(button->intrinsicContentSize(), (ui::Size{text.width + 20, text.height + 8}));
    button->setFrame({0, 0, text.width + 60, 60});
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame(), ui::Rect(30, (60 - text.height) / 2, text.width, text.height));
}

} // namespace
