#pragma once

// zerapi-osk's keyboard over the real module (built beside zerapi-osk), a small word list and user
// defaults in a temporary folder, on virtual time, driven as the compositor drives it: the client's states
// go to KeyboardActivation (which begins the mirror and makes the keyboard appear and go), and taps land
// at the keys' points on the screen. The client reports its text and describes its field (so no automatic
// capitals); what goes out to it is not looked at here.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host/InputViewController.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Button.h"
#include "platform/wayland/ClientMirror.h"
#include "platform/wayland/ExtensionHost.h"
#include "platform/wayland/KeyboardActivation.h"

namespace wayland {

class ExtensionHostFixture : public ::testing::Test,
                             public ClientMirror::Delegate,
                             public KeyboardActivation::Delegate {
protected:
    void SetUp() override { start({390, 844}); }
    void start(ui::Size screen) {
        activation_.reset();
        mirror_.reset();
        host_.reset();
        appearances_ = disappearances_ = 0;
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
        activation_ = std::make_unique<KeyboardActivation>(*host_, *mirror_, *this);
    }
    void TearDown() override {
        activation_.reset();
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

    // KeyboardActivation::Delegate.
    void keyboardAppeared() override { ++appearances_; }
    void keyboardDisappeared() override { ++disappearances_; }
    void surfaceNotNeeded() override {}

    // The input method's `done` for a field of the given activation, or for none.
    void activate(std::uint32_t activation) {
        ClientTextState state;
        state.active = true;
        state.activation = activation;
        state.hasContentType = true;
        state.surrounding = ClientTextState::Surrounding{};
        activation_->clientDone(state, now_);
        host_->settle();
    }
    void deactivate(std::uint32_t activation) {
        ClientTextState state;
        state.activation = activation;
        activation_->clientDone(state, now_);
        host_->settle();
    }
    // Real time passes for the event loop's deadlines.
    void pass(std::chrono::milliseconds time) {
        now_ += time;
        activation_->tick(now_);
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
    std::unique_ptr<KeyboardActivation> activation_;
    KeyboardActivation::Clock::time_point now_{};
    int appearances_ = 0, disappearances_ = 0;
};

} // namespace wayland
