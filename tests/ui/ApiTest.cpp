// The toolkit's small value types and wiring: target-action bookkeeping, attributed strings,
// colours, trait inheritance and view-controller lifecycle.

#include <gtest/gtest.h>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// Controller counts each entry point so the tests can see exactly how many times a dispatch
// reached it; changes keeps, in order, every previous trait collection handed to
// traitCollectionDidChange.
struct Controller : ui::ViewController {
    int taps = 0;
    int shifts = 0;
    int presses = 0;
    int loads = 0;
    std::vector<const ui::TraitCollection*> changes;
    void keyTapped(ui::Button&) { ++taps; }
    void shiftTapped() { ++shifts; }
    void handleLongPress(ui::LongPressGestureRecognizer&) { ++presses; }
    void viewDidLoad() override { ++loads; }
    void traitCollectionDidChange(const ui::TraitCollection* previous) override {
        changes.push_back(previous);
    }
};

TEST(ButtonActions, TargetsAreNamedHeldWeaklyAndFiredOncePerEvent) {
    auto controller = std::make_shared<Controller>();
    auto button = ui::Button::make(ui::ButtonType::System);
    // keyTapped: is registered for TouchUpInside only, so the later TouchDown send leaves taps at
    // 1; shiftTapped is added without an event and still fires on the TouchUpInside send.
    button->addTarget(controller, "keyTapped:", &Controller::keyTapped, ui::ControlEvent::TouchUpInside);
    button->addTarget(controller, "shiftTapped", &Controller::shiftTapped);
    int handled = 0;
    // The closure is counted apart from the selector targets: handlerCount is 1 while
    // actionsForTarget lists only the two named selectors, in the order they were added.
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
    // Dropping the only strong reference must expire the controller; the two target actions stay
    // recorded but report targetAlive false, while the closure keeps running, taking handled from
    // 1 to 2.
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "a button must not keep its target alive";
    ASSERT_EQ(button->actions().size(), 2u);
    EXPECT_FALSE(button->actions()[0].targetAlive);
    button->sendActions(ui::ControlEvent::TouchUpInside); // nothing to call, nothing crashes
    EXPECT_EQ(handled, 2);
}

TEST(ButtonActions, TitlesFallBackToNormal) {
    auto button = ui::Button::make();
    EXPECT_FALSE(button->titleForState(ui::ControlState::Normal).has_value());
    button->setTitle("q", ui::ControlState::Normal);
    // Highlighted has no title of its own, so it falls back to Normal's "q", which the title label
    // also shows.
    EXPECT_EQ(button->titleForState(ui::ControlState::Highlighted), "q");
    EXPECT_EQ(button->titleLabel()->text(), "q");
}

TEST(LongPressWiring, SelectorIsRecorded) {
    auto controller = std::make_shared<Controller>();
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        controller, "handleLongPress:", &Controller::handleLongPress);
    auto button = ui::Button::make();
    // Attaching the recognizer sets its view to the button; the selector string is kept exactly as
    // given.
    button->addGestureRecognizer(press);
    EXPECT_EQ(press->view(), button.get());
    ASSERT_EQ(press->targets().size(), 1u);
    EXPECT_EQ(press->targets()[0].selector, "handleLongPress:");
}

} // namespace
