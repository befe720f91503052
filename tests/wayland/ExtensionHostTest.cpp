#include "platform/wayland/ExtensionHost.h"

#include <nlohmann/json.hpp>

#include "tests/wayland/ExtensionHostFixture.h"

namespace wayland {
namespace {

using ExtensionHostTest = ExtensionHostFixture;

TEST_F(ExtensionHostTest, TouchesGoToTheShownKeyboardOnlyAndEndWithIt) {
    activate(1);
    auto* key = host_->findKey("k", 0);
    ASSERT_TRUE(key);
    host_->touchDown(host_->centreOnScreen(*key));
    EXPECT_TRUE(host_->isTouching());
    deactivate(1);
    pass(KeyboardPresence::kHideDelay); // the finger's touch is cancelled: nothing is typed
    EXPECT_FALSE(host_->isTouching());
    EXPECT_EQ(host_->document().text(), "");
    host_->touchDown({100, 800});
    EXPECT_FALSE(host_->isTouching());
}

// A landscape phone (844 x 390 points) with the fitted keys, as zerapi-osk starts on it and after a
// rotation: every row is on the screen whole, and a touch at the centre of each letter key's frame types it.
TEST_F(ExtensionHostTest, EveryRowIsOnTheLandscapeScreenAndEachLetterTypesWhereItIsDrawn) {
    for (bool rotated : {false, true}) {
        SCOPED_TRACE(rotated ? "rotated from portrait" : "started in landscape");
        start(rotated ? ui::Size{390, 844} : ui::Size{844, 390});
        activate(1);
        if (rotated)
            host_->setScreenSize({844, 390});
        host_->settle();
        ASSERT_EQ(aspect("prefs").find("\"keys\":\"fit\"") != std::string::npos, true) << aspect("prefs");

        const auto rows = nlohmann::json::parse(aspect("keys"));
        ASSERT_GE(rows.size(), 4u) << rows.dump();
        EXPECT_EQ(rows[0], nlohmann::json::parse(R"(["q","w","e","r","t","y","u","i","o","p"])"));
        EXPECT_EQ(rows[1].front(), "a");
        EXPECT_EQ(rows[1].back(), "l");
        EXPECT_EQ(rows[2].back(), "⌫");

        const ui::Rect keyboard = host_->keyboardFrame();
        EXPECT_EQ(keyboard.width(), 844);
        // Short enough to leave the app a third of the screen, as on a landscape phone.
        EXPECT_LE(keyboard.height(), 260);
        std::string typed;
        for (const auto& frame : nlohmann::json::parse(aspect("frames"))) {
            const std::string title = frame["title"];
            const ui::Rect rect(frame["x"], frame["y"], frame["width"], frame["height"]);
            EXPECT_TRUE(frame["whole"]) << title;
            EXPECT_TRUE(rect.minX() >= 0 && rect.maxX() <= 844 && rect.minY() >= keyboard.minY() &&
                        rect.maxY() <= 390)
                << title << " at " << frame.dump();
            if (title.size() != 1 || title[0] < 'a' || title[0] > 'z')
                continue;
            host_->touchDown(rect.center());
            host_->settle();
            host_->touchUp();
            host_->settle();
            typed += title;
        }
        EXPECT_EQ(typed.size(), 26u);
        EXPECT_EQ(host_->document().text(), typed);
    }
}

} // namespace
} // namespace wayland
