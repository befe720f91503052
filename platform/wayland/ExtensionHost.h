#pragma once

// zerapi-osk's host of the keyboard extension: the module installed once for the process, and a fresh
// controller for every activation, hosted through host::KeyboardHost in the system's order over the
// document that ClientMirror keeps as the client's field. As on a phone, where each field session gets
// its own keyboard, nothing of one activation (the composed word, the suggestion bar, a popup) reaches
// the next; what lasts is what the keyboard stores (the recent emoji and the preferences).
//
// The screen is the output the keyboard's surface is on, in points; the keyboard's window covers it and
// the keyboard sits at its bottom. Touches arrive in screen points. Scripts drive it as a ScriptTarget; in
// script mode the main queue runs on virtual time.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DefaultsValue.h"
#include "platform/script/ScriptTarget.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace host {
class InputViewController;
class KeyboardHost;
class TextDocument;
} // namespace host
namespace module {
class InstalledKeyboard;
}
namespace script {
class KeyboardInspector;
class VirtualTime;
} // namespace script
namespace ui {
class Window;
}

namespace wayland {

struct ExtensionHostOptions {
    std::filesystem::path bundleFolder;
    std::optional<std::filesystem::path> lexicon;
    std::optional<std::filesystem::path> defaultsDirectory;
    ui::Size screen;
    bool dark = false;
    bool virtualTime = false;
    // The host's own defaults for the keyboard's preferences, registered for this process, never written.
    foundation::DefaultsValue::Dictionary preferenceDefaults;
};

class ExtensionHost final : public script::ScriptTarget {
public:
    // Installs the module; nullptr with a message in error on failure.
    static std::unique_ptr<ExtensionHost> create(const ExtensionHostOptions& options, std::string& error);
    ~ExtensionHost() override;
    ExtensionHost(const ExtensionHost&) = delete;
    ExtensionHost& operator=(const ExtensionHost&) = delete;

    // An activation: a new controller appears (nothing if one is shown). disappear() ends the activation
    // and lets its controller go.
    void appear() override;
    void disappear() override;
    bool isKeyboardShown() const override { return controller_ != nullptr; }
    // The activation's controller and the window holding its view; null between activations.
    const std::shared_ptr<host::InputViewController>& controller() const { return controller_; }
    ui::Window* window() const;
    // Where the keyboard is on the screen (its default height between activations).
    ui::Rect keyboardFrame() const;

    host::TextDocument& document() override { return *document_; }

    ui::Size screenSize() const override { return screen_; }
    // A new output size, scale or rotation: a size transition for a shown keyboard.
    void setScreenSize(ui::Size size);
    void setDark(bool dark) override;
    void rotate() override;
    bool setDeviceNamed(std::string_view name, std::string& error) override;

    void touchDown(ui::Point point) override;
    void touchMove(ui::Point point) override;
    void touchUp() override;
    void touchCancel() override;
    bool isTouching() const override { return touchPoint_.has_value(); }
    std::optional<ui::Point> touchLocation() const override { return touchPoint_; }

    ui::Button* findKey(std::string_view title, std::size_t index) override;
    ui::Button* findTag(std::int64_t tag) override;
    std::vector<ui::Button*> candidateButtons() override;
    void scrollIntoView(ui::View& view) override;
    ui::Point centreOnScreen(const ui::View& view) override;

    // Virtual time: advance() moves it; settle() runs the background work already started and the
    // main-queue work due now. Real time: both run what is due. Either way the keyboard is placed at the
    // height it asks for.
    void advance(double seconds) override;
    void settle() override;

    std::optional<std::string> describe(std::string_view what) override;
    std::vector<std::string> describableAspects() const override;

    bool setPreference(const std::string& key, const std::string& value, std::string& error) override;
    bool openSettings(std::string& error) override;
    void closeSettings() override {}
    // The keyboard's view, as drawn on its surface.
    bool writeScreenshot(const std::filesystem::path& file, double scale, std::string& error) override;

private:
    ExtensionHost() = default;
    script::KeyboardInspector inspector() const;
    void send(ui::TouchPhase phase, ui::Point point);

    std::unique_ptr<module::InstalledKeyboard> keyboard_;
    std::filesystem::path appBundle_;
    std::unique_ptr<script::VirtualTime> time_;
    std::shared_ptr<host::TextDocument> document_;
    std::unique_ptr<host::KeyboardHost> host_;
    std::shared_ptr<host::InputViewController> controller_;
    ui::Size screen_;
    bool dark_ = false;
    std::optional<ui::Point> touchPoint_;
    std::int64_t nextTouchId_ = 1;
};

} // namespace wayland
