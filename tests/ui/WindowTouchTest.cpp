// Touches delivered through the window: hit testing, button taps with slack and cancellation, long
// presses timed on a manual clock, and drags on scroll views.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using ui::GestureRecognizerState;
using ui::LayoutConstraint;
using ui::Point;
using ui::TouchPhase;

// Records what the keys send, as the keyboard's controller would receive it.
struct Receiver {
    // Titles of tapped keys, in the order their actions fired.
    std::vector<std::string> typed;
    std::vector<GestureRecognizerState> pressStates;
    // One state and one location per long-press callback. Locations are in root-view coordinates.
    std::vector<Point> pressPoints;
    // Set in SetUp to the fixture's root view, which the fixture keeps alive.
    ui::View* root = nullptr;

    // An untitled button records an empty string.
    void keyTapped(ui::Button& sender) { typed.push_back(sender.titleForState().value_or("")); }
    // Called after recording, so a test can act from inside the gesture handler.
    std::function<void(GestureRecognizerState)> onLongPress;

    void handleLongPress(ui::LongPressGestureRecognizer& press) {
        pressStates.push_back(press.state());
        pressPoints.push_back(press.locationInView(root));
        if (onLongPress)
            onLongPress(press.state());
    }
};

// A window with one horizontally scrolling row of ten 44-point keys (476 points in a 382-point
// frame), as the key area of a phone in portrait; the "a" key carries a 0.35 s long press.
class TouchTest : public ::testing::Test {
protected:
    // The shared main queue is cleared and given a manual clock starting at 100. Long-press timers
    // fire only when wait advances it.
    void SetUp() override {
        clock = std::make_shared<foundation::ManualClock>(100.0);
        foundation::MainQueue::shared().reset();
        foundation::MainQueue::shared().setClock(clock);

        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 390, 400));
        controller = std::make_shared<ui::ViewController>();
        window->setRootViewController(controller);
        root = controller->view();
        receiver->root = root.get();

        scroll = std::make_shared<ui::ScrollView>();
        scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(scroll);
        // Insets of 4 on each side of the 390-point window give the 382-point scroll frame, 48
        // high at y 100.
        LayoutConstraint::activate({scroll->leadingAnchor().equalTo(root->leadingAnchor(), 4),
                                    scroll->trailingAnchor().equalTo(root->trailingAnchor(), -4),
                                    scroll->topAnchor().equalTo(root->topAnchor(), 100),
                                    scroll->heightAnchor().equalToConstant(48)});
        row = std::make_shared<ui::StackView>();
        row->setSpacing(4);
        row->setDistribution(ui::StackViewDistribution::FillEqually);
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        scroll->addSubview(row);
        // Pinning the row to the content guide makes its size the content size. Equal height to
        // the frame leaves nothing to scroll vertically, and a minimum of the frame width
        // stretches short rows across it.
        LayoutConstraint::activate(
            {row->leadingAnchor().equalTo(scroll->contentLayoutGuide().leadingAnchor()),
             row->trailingAnchor().equalTo(scroll->contentLayoutGuide().trailingAnchor()),
             row->topAnchor().equalTo(scroll->contentLayoutGuide().topAnchor()),
             row->bottomAnchor().equalTo(scroll->contentLayoutGuide().bottomAnchor()),
             row->heightAnchor().equalTo(scroll->frameLayoutGuide().heightAnchor()),
             row->widthAnchor().greaterThanOrEqualTo(scroll->frameLayoutGuide().widthAnchor())});
        // Ten keys of at least 44 with spacing 4 need 10*44 + 9*4 = 476, more than 382. So each
        // key stays 44 wide and the largest offset is 476 - 382 = 94.
        for (const char* title : {"q", "w", "e", "r", "t", "y", "u", "i", "o", "a"}) {
            auto key = ui::Button::make();
            key->setTitle(title);
            key->widthAnchor().greaterThanOrEqualToConstant(44)->setActive(true);
            // Each action holds the shared receiver together with a member function pointer.
            key->addAction({receiver, &Receiver::keyTapped});
            row->addArrangedSubview(key);
            keys.push_back(key);
        }
        // Only the last key, "a", gets the long press.
        press = std::make_shared<ui::LongPressGestureRecognizer>(receiver, &Receiver::handleLongPress);
        press->setMinimumPressDuration(0.35);
        // Recognition cancels the key's own touch; ShortPressTapsAndLongPressDoesNot checks this
        // after Began.
        press->setCancelsTouchesInView(true);
        keys.back()->addGestureRecognizer(press);
        window->makeKeyAndVisible();
        // Frames must exist before tests convert key bounds to window points.
        window->layoutIfNeeded();
    }

    // Restoring the system clock keeps later tests off the manual clock.
    void TearDown() override {
        foundation::MainQueue::shared().reset();
        foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
    }

    // The centre of a view in window coordinates.
    Point centerOf(const ui::View& v) const {
        // Converting to nullptr yields window coordinates, which is what sendTouch takes.
        ui::Rect r = v.convertRect(v.bounds(), nullptr);
        return r.center();
    }

    // Time moves only here; runDue then runs every queued task whose time has come.
    void wait(double seconds) {
        clock->advance(seconds);
        foundation::MainQueue::shared().runDue();
    }

    // The id tells fingers apart; Began and Ended at the same point make an unmoved tap.
    void tap(Point p, std::int64_t id = 1) {
        window->sendTouch(id, TouchPhase::Began, p);
        window->sendTouch(id, TouchPhase::Ended, p);
    }

    std::shared_ptr<foundation::ManualClock> clock;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> controller;
    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ui::StackView> row;
    std::vector<std::shared_ptr<ui::Button>> keys;
    std::shared_ptr<ui::LongPressGestureRecognizer> press;
};

TEST_F(TouchTest, TapsReachTheKeyUnderTheFingerOnce) {
    // The 476 computed in SetUp.
    EXPECT_EQ(scroll->contentSize().width, 476);
    tap(centerOf(*keys[0]));
    tap(centerOf(*keys[3]));
    EXPECT_EQ(receiver->typed, (std::vector<std::string>{"q", "r"}));

    // The gap between two keys belongs to neither.
    ui::Rect q = keys[0]->convertRect(keys[0]->bounds(), nullptr);
    // The 4-point gap starts at q's right edge, so 2 points past it is midway between q and w.
    tap({q.maxX() + 2, q.midY()});
    EXPECT_EQ(receiver->typed.size(), 2u);

    // Scrolled content: what is under the finger is what is hit.
    scroll->setContentOffset({94, 0});
    // 376 lies inside that range, and y 124 is the row's middle (100 + 24).
    tap({4 + 382 - 10, 124});
    EXPECT_EQ(receiver->typed.back(), "a");
}

TEST_F(TouchTest, HiddenAndNonInteractiveSubtreesTakeNoTouchesAndTheFrontmostViewWins) {
    Point p = centerOf(*keys[1]);
    row->setUserInteractionEnabled(false);
    // With the row's interaction off, neither it nor its keys are hit, so the scroll view is. The
    // tap then types nothing.
    EXPECT_EQ(window->hitTest(p), scroll.get());
    tap(p);
    row->setUserInteractionEnabled(true);
    keys[1]->setHidden(true);
    // A hidden key is skipped, leaving the row under the point.
    EXPECT_EQ(window->hitTest(p), row.get());
    keys[1]->setHidden(false);
    EXPECT_TRUE(receiver->typed.empty());

    // A popup-like view added later covers the key.
    auto cover = ui::Button::make();
    cover->setTitle("cover");
    cover->addAction({receiver, &Receiver::keyTapped});
    root->addSubview(cover);
    // The cover spans y 90 to 160 over the row at 100 to 148. It was added after the scroll view,
    // so it is in front.
    cover->setFrame({0, 90, 390, 70});
    tap(p);
    EXPECT_EQ(receiver->typed, std::vector<std::string>{"cover"});
    // Subviews with interaction disabled let the touch through to what is below.
    cover->setUserInteractionEnabled(false);
    tap(p);
    EXPECT_EQ(receiver->typed.back(), "w");
}

TEST_F(TouchTest, ReleaseCountsAsInsideWithinTheSlackOnly) {
    struct Case {
        const char* name;
        // Half the key is 24, so anything past 24 is below the key's edge and within touchSlack or
        // beyond it.
        double dy; // where the finger lifts, below the centre of the 48-point key
        bool fires;
    };
    const Case cases[] = {{"on the key", 0, true},
                          {"just below, as a finger rolls", 24 + ui::Button::touchSlack - 1, true},
                          {"far away", 24 + ui::Button::touchSlack + 10, false}};
    int outside = 0;
    // Key "e" counts touch-ups outside; the test expects exactly one when the tap does not fire.
    keys[2]->addAction([&] { ++outside; }, ui::ControlEvent::TouchUpOutside);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        receiver->typed.clear();
        outside = 0;
        Point p = centerOf(*keys[2]);
        window->sendTouch(1, TouchPhase::Began, p);
        EXPECT_TRUE(keys[2]->isHighlighted());
        // Vertical movement: the row does not scroll vertically, so the key keeps the touch.
        window->sendTouch(1, TouchPhase::Moved, {p.x, p.y + c.dy});
        window->sendTouch(1, TouchPhase::Ended, {p.x, p.y + c.dy});
        EXPECT_EQ(receiver->typed.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(outside, c.fires ? 0 : 1);
        // The highlight clears whether or not the release counted as inside.
        EXPECT_FALSE(keys[2]->isHighlighted());
    }
}

TEST_F(TouchTest, ShortPressTapsAndLongPressDoesNot) {
    scroll->setContentOffset({94, 0}); // the last key, "a", in view
    Point a = centerOf(*keys[9]);
    window->sendTouch(1, TouchPhase::Began, a);
    // 0.2 s is under the 0.35 s minimum, so the release taps and the press never begins.
    wait(0.2);
    window->sendTouch(1, TouchPhase::Ended, a);
    EXPECT_EQ(receiver->typed, std::vector<std::string>{"a"});
    EXPECT_TRUE(receiver->pressStates.empty());
    // Ending the touch cancels the pending timer, so waiting well past 0.35 s reports nothing.
    wait(1.0); // the cancelled timer never fires
    EXPECT_TRUE(receiver->pressStates.empty());

    receiver->typed.clear();
    window->sendTouch(2, TouchPhase::Began, a);
    // At 0.34 s the press has not begun and the key still shows its highlight. 0.02 s more reaches
    // 0.36 s, past the minimum.
    wait(0.34);
    EXPECT_TRUE(receiver->pressStates.empty());
    EXPECT_TRUE(keys[9]->isHighlighted());
    wait(0.02);
    ASSERT_EQ(receiver->pressStates, std::vector<GestureRecognizerState>{GestureRecognizerState::Began});
    EXPECT_FALSE(keys[9]->isHighlighted()) << "recognition cancels the key's own touch";
    EXPECT_FALSE(keys[9]->isTracking());

    // Sliding far (as over a popup) reports changes and neither scrolls nor fails the press.
    Point slide{a.x - 120, a.y - 60};
    window->sendTouch(2, TouchPhase::Moved, slide);
    window->sendTouch(2, TouchPhase::Ended, slide);
    EXPECT_EQ(receiver->pressStates, (std::vector<GestureRecognizerState>{GestureRecognizerState::Began,
                                                                          GestureRecognizerState::Changed,
                                                                          GestureRecognizerState::Ended}));
    // The root view fills the window, so its coordinates equal window coordinates.
    EXPECT_EQ(receiver->pressPoints.back(), slide) << "locations in the root view, which fills the window";
    // The 120-point sideways slide leaves the offset at 94.
    EXPECT_EQ(scroll->contentOffset().x, 94) << "a recognised long press owns its touch";
    EXPECT_TRUE(receiver->typed.empty());
    // After Ended, the recogniser returns to Possible for the next touch.
    EXPECT_EQ(press->state(), GestureRecognizerState::Possible) << "ready for the next touch";
}

TEST_F(TouchTest, MovingBeforeTheDurationFailsTheLongPress) {
    scroll->setContentOffset({94, 0});
    Point a = centerOf(*keys[9]);
    window->sendTouch(1, TouchPhase::Began, a);
    // The press fails before its timer, so waiting 0.5 s reports nothing. 12 points below the
    // centre is still on the 48-point key, so the release taps.
    window->sendTouch(1, TouchPhase::Moved, {a.x, a.y + 12}); // beyond the allowable 10 points
    wait(0.5);
    EXPECT_TRUE(receiver->pressStates.empty());
    window->sendTouch(1, TouchPhase::Ended, {a.x, a.y + 12});
    EXPECT_EQ(receiver->typed, std::vector<std::string>{"a"}) << "the touch went on as a tap";
}

TEST_F(TouchTest, DraggingTheRowScrollsClampedAndDoesNotTap) {
    Point start = centerOf(*keys[4]);
    window->sendTouch(1, TouchPhase::Began, start);
    window->sendTouch(1, TouchPhase::Moved, {start.x - 5, start.y});
    window->sendTouch(1, TouchPhase::Moved, {start.x - 20, start.y});
    // Moves of 5 and 20 points stay below the drag threshold and do not scroll.
    EXPECT_EQ(scroll->contentOffset().x, 0) << "a finger that rolls up to 20 points is still a tap";
    EXPECT_TRUE(keys[4]->isHighlighted());
    // At 25 points the drag starts and takes the touch from the key.
    window->sendTouch(1, TouchPhase::Moved, {start.x - 25, start.y});
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FALSE(keys[4]->isHighlighted());
    window->sendTouch(1, TouchPhase::Moved, {start.x - 65, start.y});
    // The drag began at the 25-point mark, so 65 - 25 = 40.
    EXPECT_EQ(scroll->contentOffset().x, 40) << "follows the finger from where the drag began";
    window->sendTouch(1, TouchPhase::Moved, {start.x - 400, start.y});
    // 400 - 25 = 375 exceeds the largest offset, so it is clamped to 94.
    EXPECT_EQ(scroll->contentOffset().x, 94) << "clamped to the content";
    window->sendTouch(1, TouchPhase::Ended, {start.x - 400, start.y});
    EXPECT_TRUE(receiver->typed.empty());
    EXPECT_FALSE(scroll->isDragging());

    Point back = centerOf(*keys[5]);
    // The second drag starts from offset 94. 200 - 25 = 175 back would pass zero, so it stops at
    // 0.
    window->sendTouch(2, TouchPhase::Began, back);
    window->sendTouch(2, TouchPhase::Moved, {back.x + 25, back.y});
    window->sendTouch(2, TouchPhase::Moved, {back.x + 200, back.y});
    window->sendTouch(2, TouchPhase::Ended, {back.x + 200, back.y});
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_TRUE(receiver->typed.empty());
}

TEST_F(TouchTest, ContentThatFitsDoesNotScroll) {
    // Five keys need 5*44 + 4*4 = 236, under 382, so FillEqually stretches them and nothing can
    // scroll.
    for (std::size_t i = 5; i < keys.size(); ++i)
        keys[i]->removeFromSuperview();
    window->layoutIfNeeded();
    EXPECT_EQ(scroll->maximumContentOffset().x, 0);
    Point p = centerOf(*keys[1]);
    window->sendTouch(1, TouchPhase::Began, p);
    // A 30-point move would start a drag on scrollable content. Here it scrolls nothing, stays on
    // the widened key, and the release taps "w".
    window->sendTouch(1, TouchPhase::Moved, {p.x - 30, p.y});
    window->sendTouch(1, TouchPhase::Ended, {p.x - 30, p.y});
    EXPECT_EQ(receiver->typed, std::vector<std::string>{"w"});
}

TEST_F(TouchTest, AnActionMayRebuildTheKeysUnderTheFinger) {
    // As a shifted letter rebuilds the whole page from inside its own action.
    keys[0]->addAction([this] {
        for (auto& k : keys)
            k->removeFromSuperview();
        keys.clear();
    });
    // The weak pointer checks that nothing keeps the removed key alive once the touch ends.
    std::weak_ptr<ui::Button> first = keys[0];
    Point p = centerOf(*keys[0]);
    tap(p);
    EXPECT_EQ(receiver->typed, std::vector<std::string>{"q"});
    EXPECT_TRUE(first.expired()) << "the finished touch no longer holds the removed key";
    EXPECT_EQ(window->activeTouchCount(), 0u);
    // Nothing is left at that point, so the count stays 1.
    tap(p);
    EXPECT_EQ(receiver->typed.size(), 1u);
}

TEST_F(TouchTest, AKeyTakenOutOfTheWindowDuringAPressLosesItsTouch) {
    // As a change of appearance rebuilds every key while a finger is down.
    scroll->setContentOffset({94, 0});
    Point q = centerOf(*keys[0]);
    window->sendTouch(1, TouchPhase::Began, q);
    // Removed while the finger is down; the later release must not tap.
    keys[0]->removeFromSuperview();
    window->sendTouch(1, TouchPhase::Ended, q);
    EXPECT_TRUE(receiver->typed.empty()) << "a removed key does not tap";

    Point a = centerOf(*keys[9]);
    window->sendTouch(2, TouchPhase::Began, a);
    // 0.4 s passes the minimum, so the press begins before the key is removed.
    wait(0.4);
    keys[9]->removeFromSuperview();
    window->sendTouch(2, TouchPhase::Ended, a);
    EXPECT_EQ(receiver->pressStates, (std::vector<GestureRecognizerState>{GestureRecognizerState::Began,
                                                                          GestureRecognizerState::Cancelled}))
        << "the long press of a removed key is cancelled, not ended";
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

// As the keyboard does when the host takes the focus away in the middle of a gesture: a handler that
// cancels every touch, its own included, while that touch is being delivered.
TEST_F(TouchTest, AHandlerMayCancelEveryTouchWhileItsOwnIsDelivered) {
    scroll->setContentOffset({94, 0});
    const Point a = centerOf(*keys[9]);
    const Point y = centerOf(*keys[5]);
    // Cancelling from inside the Changed callback also cancels the touch whose move is being
    // delivered.
    receiver->onLongPress = [this](GestureRecognizerState state) {
        if (state == GestureRecognizerState::Changed)
            window->cancelAllTouches();
    };
    // Finger 2 rests on key "y" and is cancelled along with finger 1.
    window->sendTouch(2, TouchPhase::Began, y); // a second finger, cancelled as well
    window->sendTouch(1, TouchPhase::Began, a);
    wait(0.4);
    // A 3-point move after Began reports Changed. The handler then cancels, and the recogniser
    // reports Cancelled.
    window->sendTouch(1, TouchPhase::Moved, {a.x + 3, a.y});
    EXPECT_EQ(window->activeTouchCount(), 0u);
    EXPECT_EQ(receiver->pressStates, (std::vector<GestureRecognizerState>{
                                         GestureRecognizerState::Began, GestureRecognizerState::Changed,
                                         GestureRecognizerState::Cancelled}));
    // Later Ended events for the cancelled ids are ignored.
    window->sendTouch(1, TouchPhase::Ended, a);
    window->sendTouch(2, TouchPhase::Ended, y);
    EXPECT_TRUE(receiver->typed.empty()) << "cancelled touches tap nothing";
    // A fresh id after the cancellation is delivered normally.
    tap(y, 3);
    EXPECT_EQ(receiver->typed, std::vector<std::string>{"y"}) << "the window still takes touches";
}

TEST_F(TouchTest, TwoFingersAreTrackedSeparately) {
    Point q = centerOf(*keys[0]);
    Point w = centerOf(*keys[1]);
    // Interleaved fingers: each release taps the key its own touch began on.
    window->sendTouch(1, TouchPhase::Began, q);
    window->sendTouch(2, TouchPhase::Began, w);
    window->sendTouch(1, TouchPhase::Ended, q);
    window->sendTouch(2, TouchPhase::Ended, w);
    EXPECT_EQ(receiver->typed, (std::vector<std::string>{"q", "w"}));
}

TEST(NestedScrollTest, TheInnermostScrollViewThatCanMoveTakesTheDrag) {
    // The vowel chart (140 high, 366 of rows) inside the key area that scrolls sideways as well.
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 390, 300));
    auto outer = std::make_shared<ui::ScrollView>();
    outer->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(outer);
    LayoutConstraint::activate({outer->leadingAnchor().equalTo(window->leadingAnchor()),
                                outer->trailingAnchor().equalTo(window->trailingAnchor()),
                                outer->topAnchor().equalTo(window->topAnchor()),
                                outer->bottomAnchor().equalTo(window->bottomAnchor())});
    auto column = std::make_shared<ui::StackView>();
    column->setAxis(ui::LayoutAxis::Vertical);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    outer->addSubview(column);
    LayoutConstraint::activate(
        {column->leadingAnchor().equalTo(outer->contentLayoutGuide().leadingAnchor()),
         column->trailingAnchor().equalTo(outer->contentLayoutGuide().trailingAnchor()),
         column->topAnchor().equalTo(outer->contentLayoutGuide().topAnchor()),
         column->bottomAnchor().equalTo(outer->contentLayoutGuide().bottomAnchor()),
         column->widthAnchor().greaterThanOrEqualTo(outer->frameLayoutGuide().widthAnchor())});
    auto wide = std::make_shared<ui::View>();
    LayoutConstraint::activate(
        {wide->widthAnchor().equalToConstant(500), wide->heightAnchor().equalToConstant(100)});
    // The 500-wide view makes outer's content 500 wide. The column is 100 + 140 = 240 high, under
    // 300, so outer can scroll only sideways.
    column->addArrangedSubview(wide);
    auto chart = std::make_shared<ui::ScrollView>();
    chart->heightAnchor().equalToConstant(140)->setActive(true);
    auto tall = std::make_shared<ui::View>();
    tall->setTranslatesAutoresizingMaskIntoConstraints(false);
    chart->addSubview(tall);
    // The content's width follows the chart's frame width, so the chart can scroll only
    // vertically: 366 - 140 = 226 at most.
    LayoutConstraint::activate({tall->leadingAnchor().equalTo(chart->contentLayoutGuide().leadingAnchor()),
                                tall->trailingAnchor().equalTo(chart->contentLayoutGuide().trailingAnchor()),
                                tall->topAnchor().equalTo(chart->contentLayoutGuide().topAnchor()),
                                tall->bottomAnchor().equalTo(chart->contentLayoutGuide().bottomAnchor()),
                                tall->widthAnchor().equalTo(chart->frameLayoutGuide().widthAnchor()),
                                tall->heightAnchor().equalToConstant(366)});
    column->addArrangedSubview(chart);
    window->layoutIfNeeded();
    ASSERT_EQ(outer->contentSize(), (ui::Size{500, 240}));
    ASSERT_EQ(chart->contentSize(), (ui::Size{500, 366}));

    auto drag = [&](std::int64_t id, Point from, Point to) {
        window->sendTouch(id, TouchPhase::Began, from);
        // The midpoint move, 50 points here, passes the drag threshold and starts the drag. The
        // last move applies the rest.
        window->sendTouch(id, TouchPhase::Moved, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        window->sendTouch(id, TouchPhase::Moved, to);
        window->sendTouch(id, TouchPhase::Ended, to);
    };
    // y 200 lies inside the chart, which spans window y 100 to 240.
    drag(1, {200, 200}, {200, 100});
    EXPECT_EQ(chart->contentOffset().y, 50) << "up by 100, counted from where the drag began";
    EXPECT_EQ(outer->contentOffset(), (Point{0, 0}));
    // A sideways drag from the same point passes over the chart, which cannot move that way, to
    // the outer view. The offset is 100 - 50 = 50.
    drag(2, {200, 200}, {100, 200});
    EXPECT_EQ(outer->contentOffset().x, 50) << "the chart cannot move sideways; the key area can";
    EXPECT_EQ(chart->contentOffset().x, 0);
}

TEST(SelectionFeedback, EverySelectionChangeIsCounted) {
    // The count is shared by all generators, so it is zeroed first. A temporary generator counts
    // like any other.
    ui::SelectionFeedbackGenerator::resetCount();
    ui::SelectionFeedbackGenerator().selectionChanged();
    ui::SelectionFeedbackGenerator generator;
    // Only selectionChanged adds to the count; prepare does not.
    generator.prepare();
    generator.selectionChanged();
    EXPECT_EQ(ui::SelectionFeedbackGenerator::count(), 2u);
}

} // namespace
