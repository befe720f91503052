// Actions bound to an owner and a member function or a callback, as buttons and gesture recognisers run
// them: the order, the events, the owner's lifetime and removal by owner. (Taps through the window are
// in WindowTouchTest.)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace {

using ui::ControlEvent;

struct Controller : ui::ViewController {
    std::vector<std::string>* log = nullptr;
    std::shared_ptr<Controller>* onlyReference = nullptr;
    int runs = 0;

    void keyTapped(ui::Button& sender) { log->push_back("key " + sender.titleForState().value_or("")); }
    void shiftTapped() { log->push_back("shift"); }
    // Drops the last reference to itself, then goes on using its members.
    void letGo() {
        onlyReference->reset();
        ++runs;
    }
    void handleLongPress(ui::LongPressGestureRecognizer&) { ++runs; }
};

std::shared_ptr<Controller> makeController(std::vector<std::string>& log) {
    auto controller = std::make_shared<Controller>();
    controller->log = &log;
    return controller;
}

TEST(Actions, RunInTheOrderAddedForTheirEventsAndSayWhatTheyCall) {
    std::vector<std::string> log;
    auto controller = makeController(log);
    auto button = ui::Button::make();
    button->setTitle("k");
    button->addAction({controller, &Controller::keyTapped});
    button->addAction([&] { log.push_back("handler"); });
    button->addAction({controller, &Controller::shiftTapped},
                      ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    button->addAction({controller, [](Controller& c, ui::Button& sender) {
                           c.log->push_back("callback " + sender.titleForState().value_or(""));
                       }});
    button->addAction({controller, &Controller::keyTapped}); // each add is one more action

    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(log, (std::vector<std::string>{"key k", "handler", "shift", "callback k", "key k"}));
    log.clear();
    button->sendActions(ControlEvent::TouchDown);
    EXPECT_EQ(log, std::vector<std::string>{"shift"});
    log.clear();
    button->sendActions(ControlEvent::TouchCancel);
    EXPECT_TRUE(log.empty());

    // What each action calls is its bound member function, compared directly.
    auto actions = button->actions();
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_TRUE(actions[0].calls(&Controller::keyTapped));
    EXPECT_FALSE(actions[0].calls(&Controller::shiftTapped));
    EXPECT_FALSE(actions[1].hasOwner());
    EXPECT_TRUE(actions[2].calls(&Controller::shiftTapped));
    EXPECT_FALSE(actions[2].calls(&Controller::letGo)) << "same pointer type, another member";
    EXPECT_FALSE(actions[3].calls(&Controller::keyTapped)) << "a callback calls no member";
    for (std::size_t i : {0u, 2u, 3u, 4u}) {
        EXPECT_TRUE(actions[i].isOwnedBy(controller.get())) << i;
        // The owner is the object, however it is pointed at.
        EXPECT_TRUE(actions[i].isOwnedBy(static_cast<const ui::ViewController*>(controller.get()))) << i;
    }
    ASSERT_EQ(button->actions(ControlEvent::TouchDown).size(), 1u);
    EXPECT_TRUE(button->actions(ControlEvent::TouchDown)[0].calls(&Controller::shiftTapped));
}

TEST(Actions, NeverOutliveOrKeepTheirOwner) {
    std::vector<std::string> log;
    auto controller = makeController(log);
    auto button = ui::Button::make();
    button->setTitle("k");
    button->addAction({controller, &Controller::keyTapped});
    button->addAction({controller, [](Controller& c) { c.log->push_back("callback"); }});
    int handled = 0;
    button->addAction([&] { ++handled; });

    std::weak_ptr<Controller> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "a button must not keep its actions' owner alive";
    EXPECT_FALSE(button->actions()[0].isLive());
    EXPECT_FALSE(button->actions()[1].isLive());
    EXPECT_TRUE(button->actions()[2].isLive());
    button->sendActions(ControlEvent::TouchUpInside); // nothing is called on the destroyed controller
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(handled, 1);

    // An owner given already gone, or never given, is never called.
    button->addAction({std::shared_ptr<Controller>(), &Controller::shiftTapped});
    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(log.empty());

    // While it runs, an action keeps its owner alive: the owner may drop its last reference.
    auto owner = makeController(log);
    owner->onlyReference = &owner;
    std::weak_ptr<Controller> running = owner;
    auto other = ui::Button::make();
    other->addAction({owner, &Controller::letGo});
    other->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(running.expired()) << "released once the action returned";
}

TEST(Actions, RemovalByOwnerTakesOnlyThatOwnersActionsForTheEvents) {
    std::vector<std::string> log;
    auto first = makeController(log);
    auto second = makeController(log);
    auto button = ui::Button::make();
    button->setTitle("k");
    button->addAction({first, &Controller::keyTapped});
    button->addAction({second, &Controller::shiftTapped});
    button->addAction({first, [](Controller& c) { c.log->push_back("first's callback"); }});
    button->addAction({first, &Controller::shiftTapped}, ControlEvent::TouchDown);
    button->addAction([&] { log.push_back("handler"); });

    button->removeActions(first.get());
    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(log, (std::vector<std::string>{"shift", "handler"}));
    ASSERT_EQ(button->actions(ControlEvent::TouchDown).size(), 1u) << "another event's action stays";
    button->removeActions(first.get(), ControlEvent::TouchDown);
    EXPECT_TRUE(button->actions(ControlEvent::TouchDown).empty());

    // An owner can take its actions away while it is being destroyed (it can no longer be locked).
    struct Leaving {
        std::shared_ptr<ui::Button> button;
        ~Leaving() { button->removeActions(this); }
        void tapped() {}
    };
    auto leaving = std::make_shared<Leaving>();
    leaving->button = button;
    button->addAction({leaving, &Leaving::tapped});
    ASSERT_EQ(button->actions().size(), 3u);
    leaving.reset();
    EXPECT_EQ(button->actions().size(), 2u);
}

TEST(Actions, ARecognisersTypedActionRunsOnlyWithItsOwnKindOfSender) {
    std::vector<std::string> log;
    auto controller = makeController(log);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(controller, &Controller::handleLongPress);
    ASSERT_EQ(press->actions().size(), 1u);
    const auto& action = press->actions()[0];
    EXPECT_TRUE(action.calls(&Controller::handleLongPress));
    EXPECT_TRUE(action.isOwnedBy(controller.get()));

    action(*press);
    EXPECT_EQ(controller->runs, 1);
    struct OtherRecognizer : ui::GestureRecognizer {};
    OtherRecognizer other;
    action(other); // not a long press: its action is not for this sender
    EXPECT_EQ(controller->runs, 1);

    std::weak_ptr<Controller> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "a recogniser must not keep its actions' owner alive";
    action(*press);
}

} // namespace
