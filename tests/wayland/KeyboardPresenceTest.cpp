#include "platform/wayland/KeyboardPresence.h"

#include <gtest/gtest.h>

namespace wayland {
namespace {

using Change = KeyboardPresence::Change;
using namespace std::chrono_literals;

ClientTextState field(std::uint32_t activation, std::string text = "", bool active = true) {
    ClientTextState s;
    s.active = active;
    s.activation = activation;
    auto length = static_cast<std::uint32_t>(text.size());
    s.surrounding = ClientTextState::Surrounding{std::move(text), length, length};
    return s;
}

ClientTextState gone(std::uint32_t activation) {
    return field(activation, "", false);
}

class KeyboardPresenceTest : public ::testing::Test {
protected:
    KeyboardPresence presence;
    KeyboardPresence::Clock::time_point now{};
};

// A press on a dialog's button takes the focus from the field at once; the keyboard must not give its
// zone back (moving the button) before the press can have ended.
TEST_F(KeyboardPresenceTest, ADeactivationHidesOnlyAfterTheDelay) {
    EXPECT_EQ(presence.clientDone(field(1), now), Change::Show);
    EXPECT_EQ(presence.clientDone(gone(1), now), Change::None);
    EXPECT_TRUE(presence.isShown());
    EXPECT_FALSE(presence.servesField()) << "no touches reach a field that went";
    now += KeyboardPresence::kHideDelay - 1ms;
    EXPECT_EQ(presence.tick(now), Change::None);
    now += 1ms;
    EXPECT_EQ(presence.tick(now), Change::Hide);
    EXPECT_FALSE(presence.isShown());
    EXPECT_EQ(presence.nextDeadline(), std::nullopt);
}

// Focus moving from one field to the next keeps the keyboard up, as a new appearance.
TEST_F(KeyboardPresenceTest, AnotherFieldWithinTheDelayKeepsTheKeyboard) {
    presence.clientDone(field(1), now);
    presence.clientDone(gone(1), now);
    now += 100ms;
    EXPECT_EQ(presence.clientDone(field(2), now), Change::Renew);
    now += KeyboardPresence::kHideDelay;
    EXPECT_EQ(presence.tick(now), Change::None);
    EXPECT_TRUE(presence.servesField());
    EXPECT_EQ(presence.clientDone(field(3), now), Change::Renew) << "activated without a deactivation";
    EXPECT_EQ(presence.clientDone(field(3, "a"), now), Change::None);
}

TEST_F(KeyboardPresenceTest, TheUserHidesItUntilTheFieldChanges) {
    presence.clientDone(field(1, "Kelo"), now);
    EXPECT_EQ(presence.userHides(field(1, "Kelo")), Change::Hide);
    EXPECT_EQ(presence.userHides(field(1, "Kelo")), Change::None);
    EXPECT_FALSE(presence.servesField());
    EXPECT_EQ(presence.clientDone(field(1, "Kelo"), now), Change::None) << "the window grew: the same state";
    auto tapped = field(1, "Kelo");
    tapped.surrounding->cursor = tapped.surrounding->anchor = 0; // a tap in the field moves the cursor
    EXPECT_EQ(presence.clientDone(tapped, now), Change::Show);

    presence.userHides(tapped);
    EXPECT_EQ(presence.show(), Change::Show) << "the desktop's keyboard button";
    presence.userHides(tapped);
    EXPECT_EQ(presence.clientDone(field(2), now), Change::Show) << "another field";
    presence.userHides(field(2));
    EXPECT_EQ(presence.clientDone(gone(2), now), Change::None);
    now += KeyboardPresence::kHideDelay;
    EXPECT_EQ(presence.tick(now), Change::None) << "already hidden";
    EXPECT_EQ(presence.clientDone(field(3), now), Change::Show);
}

} // namespace
} // namespace wayland
