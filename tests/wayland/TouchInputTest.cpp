#include "platform/wayland/TouchInput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace wayland {
namespace {

// The compositor's events, sent through the very listeners it calls, on the keyboard's surface or another
// one; the keyboard's side records the touches it gets.
class TouchInputTest : public ::testing::Test, public TouchTarget {
protected:
    int keyboardSurfaceStandIn = 0, otherSurfaceStandIn = 0;
    wl_surface* keyboardSurface = reinterpret_cast<wl_surface*>(&keyboardSurfaceStandIn);
    wl_surface* otherSurface = reinterpret_cast<wl_surface*>(&otherSurfaceStandIn);
    TouchInput input{*this, [](const char*) {}};
    std::vector<std::string> heard;
    bool accepting = true;

    TouchInputTest() { input.setSurface(keyboardSurface); }

    bool acceptsTouches() const override { return accepting; }
    void touchDown(ui::Point p) override { heard.push_back("down " + where(p)); }
    void touchMove(ui::Point p) override { heard.push_back("move " + where(p)); }
    void touchUp() override { heard.push_back("up"); }
    void touchCancel() override { heard.push_back("cancel"); }
    static std::string where(ui::Point p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    void* data() { return &input; }
    static wl_fixed_t fixed(double v) { return wl_fixed_from_double(v); }

    void fingerDown(std::int32_t id, double x, double y, wl_surface* on = nullptr) {
        TouchInput::touchListener().down(data(), nullptr, 0, 0, on ? on : keyboardSurface, id, fixed(x),
                                         fixed(y));
    }
    void fingerMove(std::int32_t id, double x, double y) {
        TouchInput::touchListener().motion(data(), nullptr, 0, id, fixed(x), fixed(y));
    }
    void fingerUp(std::int32_t id) { TouchInput::touchListener().up(data(), nullptr, 0, 0, id); }
    void touchCancelled() { TouchInput::touchListener().cancel(data(), nullptr); }

    void pointerEnter(double x, double y, wl_surface* on = nullptr) {
        TouchInput::pointerListener().enter(data(), nullptr, 0, on ? on : keyboardSurface, fixed(x),
                                            fixed(y));
    }
    void pointerMove(double x, double y) {
        TouchInput::pointerListener().motion(data(), nullptr, 0, fixed(x), fixed(y));
    }
    void button(std::uint32_t which, bool pressed) {
        TouchInput::pointerListener().button(data(), nullptr, 0, 0, which,
                                             pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                                     : WL_POINTER_BUTTON_STATE_RELEASED);
    }
    void pointerLeave() { TouchInput::pointerListener().leave(data(), nullptr, 0, keyboardSurface); }
};

TEST_F(TouchInputTest, FingersOnTheKeyboardSurface) {
    // A tap and a slide with one finger.
    fingerDown(7, 10, 20);
    fingerMove(7, 15, 25);
    fingerUp(7);
    // A second finger while the first is down is not a touch of its own, and its lift ends nothing.
    fingerDown(1, 100, 30);
    fingerDown(2, 200, 30);
    fingerMove(2, 210, 30);
    fingerUp(2);
    fingerMove(1, 101, 31);
    fingerUp(1);
    // The compositor takes the touch sequence away (a gesture of its own).
    fingerDown(3, 50, 50);
    touchCancelled();
    fingerUp(3);
    // A finger that went down on another surface slides over nothing of ours.
    fingerDown(4, 5, 5, otherSurface);
    fingerMove(4, 6, 6);
    fingerUp(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 10,20", "move 15,25", "up", "down 100,30", "move 101,31",
                                               "up", "down 50,50", "cancel"}));
    EXPECT_FALSE(input.isTouching());
}

TEST_F(TouchInputTest, ThePointersLeftButtonIsATouch) {
    pointerEnter(10, 10);
    pointerMove(12, 14);
    button(BTN_RIGHT, true); // not a touch
    button(BTN_RIGHT, false);
    button(BTN_LEFT, true);
    fingerDown(1, 300, 30); // a finger while the button is held is ignored
    pointerMove(20, 14);
    button(BTN_LEFT, false);
    fingerUp(1);
    // Leaving the surface with the button held cancels the touch.
    button(BTN_LEFT, true);
    pointerLeave();
    button(BTN_LEFT, false);
    pointerMove(30, 30);
    // A press on another surface is nothing of ours.
    pointerEnter(1, 1, otherSurface);
    button(BTN_LEFT, true);
    button(BTN_LEFT, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 12,14", "move 20,14", "up", "down 20,14", "cancel"}));
}

TEST_F(TouchInputTest, NothingReachesAKeyboardThatTakesNoTouches) {
    accepting = false;
    fingerDown(1, 10, 10);
    fingerUp(1);
    pointerEnter(10, 10);
    button(BTN_LEFT, true);
    button(BTN_LEFT, false);
    EXPECT_TRUE(heard.empty());
    // A new surface (the keyboard shown again) forgets a finger that was down on the old one.
    accepting = true;
    fingerDown(2, 10, 10);
    input.setSurface(otherSurface);
    fingerUp(2);
    fingerDown(3, 1, 2, otherSurface);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 10,10", "down 1,2"}));
}

} // namespace
} // namespace wayland
