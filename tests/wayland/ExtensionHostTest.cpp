#include "platform/wayland/ExtensionHost.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/host/InputViewController.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Button.h"
#include "platform/wayland/ClientMirror.h"

namespace wayland {
namespace {

// zerapi-osk's keyboard over the real module, driven as the compositor drives it: a field's state begins
// the mirror, the keyboard appears, taps land at the keys' points on the screen, the field goes, another
// client's field comes. The client reports its text and describes its field (no automatic capitals).
class ExtensionHostTest : public ::testing::Test, public ClientMirror::Delegate {
protected:
    void SetUp() override { start({390, 844}); }
    void start(ui::Size screen) {
        host_.reset();
        mirror_.reset();
        folder_ = std::filesystem::temp_directory_path() / ("zk-osk-host-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "defaults");
        std::ofstream(folder_ / "lexicon.json") << R"({"entries": [
            {"z": "eko", "e": "fish"}, {"z": "ebo", "e": "goat"}, {"z": "rata", "e": "rat"}]})";
        ExtensionHostOptions options;
        options.bundleFolder = std::filesystem::path(ZK_BIN_DIR) / "ZerapiKeyboardKeyboard.bundle";
        options.lexicon = folder_ / "lexicon.json";
        options.defaultsDirectory = folder_ / "defaults";
        options.screen = screen;
        options.virtualTime = true;
        // zerapi-osk's own defaults for the phones it serves.
        options.preferenceDefaults = {{"keys", "fit"}};
        std::string error;
        host_ = ExtensionHost::create(options, error);
        ASSERT_TRUE(host_) << error;
        mirror_ = std::make_unique<ClientMirror>(host_->document(), *this);
    }
    void TearDown() override {
        mirror_.reset();
        host_.reset();
        std::filesystem::remove_all(folder_);
    }

    // ClientMirror::Delegate: what goes out to the client is not looked at here.
    void commitString(std::string_view) override {}
    void pressKey(ClientMirror::Key) override {}
    void typeText(std::string_view) override {}
    void textWillChange() override {
        if (auto controller = host_->controller())
            controller->textWillChange(controller->textDocumentProxy().get());
    }
    void textDidChange() override {
        if (auto controller = host_->controller())
            controller->textDidChange(controller->textDocumentProxy().get());
    }

    void activate(std::uint32_t activation) {
        ClientTextState state;
        state.active = true;
        state.activation = activation;
        state.hasContentType = true;
        state.surrounding = ClientTextState::Surrounding{};
        mirror_->begin(state);
        host_->appear();
        host_->settle();
    }
    void deactivate() {
        mirror_->end();
        host_->disappear();
        host_->settle();
    }
    void tap(const std::string& title) {
        auto* key = host_->findKey(title, 0);
        ASSERT_TRUE(key) << title;
        const ui::Point at = host_->centreOnScreen(*key);
        ASSERT_TRUE(host_->keyboardFrame().contains(at)) << title;
        host_->touchDown(at);
        host_->settle();
        host_->touchUp();
        host_->advance(0.2); // the search
    }
    std::string aspect(const char* what) { return host_->describe(what).value_or("?"); }

    std::filesystem::path folder_;
    std::unique_ptr<ExtensionHost> host_;
    std::unique_ptr<ClientMirror> mirror_;
};

TEST_F(ExtensionHostTest, ANewActivationStartsAFreshWordAndAFreshSuggestionBar) {
    activate(1);
    tap("e");
    ASSERT_EQ(aspect("composing"), "\"e\"");
    ASSERT_EQ(aspect("candidates"), R"(["eko","ebo"])");

    // The field goes and another client's field comes, as in `e` in one app and `r` in the next.
    deactivate();
    EXPECT_FALSE(host_->controller());
    activate(2);
    EXPECT_EQ(aspect("composing"), "\"\"");
    EXPECT_EQ(aspect("candidates"), "[]");
    tap("r");
    EXPECT_EQ(host_->document().text(), "r");
    EXPECT_EQ(aspect("composing"), "\"r\"");
    EXPECT_EQ(aspect("candidates"), R"(["rata"])");
}

TEST_F(ExtensionHostTest, TouchesGoToTheShownKeyboardOnlyAndEndWithIt) {
    activate(1);
    auto* key = host_->findKey("k", 0);
    ASSERT_TRUE(key);
    host_->touchDown(host_->centreOnScreen(*key));
    EXPECT_TRUE(host_->isTouching());
    deactivate(); // the finger's touch is cancelled: nothing is typed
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
