// Buttons' titles and target-action wiring (touch handling is in WindowTouchTest).

#include <gtest/gtest.h>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

namespace {

struct Controller : ui::ViewController {
    int taps = 0;
    int shifts = 0;
    void keyTapped(ui::Button&) { ++taps; }
    void shiftTapped() { ++shifts; }
};

TEST(ButtonActions, TargetsAreNamedHeldWeaklyAndFiredOncePerEvent) {
    auto controller = std::make_shared<Controller>();
    auto button = ui::Button::make(ui::ButtonType::System);
    button->addTarget(controller, "keyTapped:", &Controller::keyTapped, ui::ControlEvent::TouchUpInside);
    button->addTarget(controller, "shiftTapped", &Controller::shiftTapped);
    int handled = 0;
    button->addAction([&] { ++handled; });

    EXPECT_EQ(button->actionsForTarget(controller.get()),
              (std::vector<std::string>{"keyTapped:", "shiftTapped"}));
    EXPECT_EQ(button->handlerCount(), 1u);
    button->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(controller->taps, 1);
    EXPECT_EQ(controller->shifts, 1);
    EXPECT_EQ(handled, 1);
    button->sendActions(ui::ControlEvent::TouchDown);
    EXPECT_EQ(controller->taps, 1);

    std::weak_ptr<Controller> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "a button must not keep its target alive";
    ASSERT_EQ(button->actions().size(), 2u);
    EXPECT_FALSE(button->actions()[0].targetAlive);
    button->sendActions(ui::ControlEvent::TouchUpInside); // nothing to call, nothing crashes
    EXPECT_EQ(handled, 2);
}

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
