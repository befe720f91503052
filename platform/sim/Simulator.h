#pragma once

// A device screen with a host app's text field and the keyboard extension at the bottom: the part of the
// simulator that knows no SDL. The window (SimulatorWindow) and the script mode (script::ScriptRunner,
// through the ScriptTarget interface) drive it.
//
// The host side is host::KeyboardHost, which follows the text input host's rules: the keyboard module's
// principal class is instantiated on the first appear and kept for the session (disappear and appear
// show and hide the same instance); the controller gets viewDidLoad, traits and viewWillAppear in that
// order; field changes made by the host (text, cursor, traits) reach it as textWillChange/textDidChange;
// style changes as a new trait collection; rotation and device changes as a size transition. The
// keyboard's window covers the screen, with the keyboard's view at its bottom.
//
// Time: in virtual-time mode the main queue runs on a ManualClock that only advance() moves; settle()
// runs the background work already started and the main-queue work due now.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/DefaultsValue.h"
#include "platform/host/TextInputTraits.h"
#include "platform/script/ScriptTarget.h"
#include "platform/sim/Device.h"
#include "platform/ui/Geometry.h"

// Declared as cairo.h declares it: the files that include this one need not parse Cairo.
typedef struct _cairo cairo_t;

namespace module {
class InstalledKeyboard;
}
namespace script {
class KeyboardInspector;
class VirtualTime;
} // namespace script
namespace host {
class TextDocument;
class InputViewController;
class KeyboardHost;
} // namespace host
namespace ui {
class Button;
class View;
class Window;
} // namespace ui

namespace sim {

struct SimulatorOptions {
    Device device = allDevices().front();
    bool landscape = false;
    bool dark = false;
    std::filesystem::path bundleFolder;           // the keyboard module's bundle
    std::optional<std::filesystem::path> lexicon; // replaces the bundle's suggestions.json
    std::optional<std::filesystem::path> defaultsDirectory;
    bool virtualTime = true;
    // The host's own defaults for the keyboard's preferences (stored key -> stored form), registered in the
    // preferences suite for this process and never written: a value the user stored still wins.
    foundation::DefaultsValue::Dictionary preferenceDefaults;
};

class Simulator final : public script::ScriptTarget {
public:
    // Loads the module and prepares the screen; nullptr with a message in error on failure.
    static std::unique_ptr<Simulator> create(const SimulatorOptions& options, std::string& error);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Screen.
    const Device& device() const { return device_; }
    bool isLandscape() const { return landscape_; }
    bool isDark() const { return dark_; }
    ui::Size screenSize() const override;
    void setDark(bool dark) override;
    void rotate() override;
    void setDevice(const Device& device);
    bool setDeviceNamed(std::string_view name, std::string& error) override;

    // The host app's field. Every change here is a host-side change.
    host::TextDocument& document() override { return *document_; }
    void setFieldText(std::string text, std::optional<std::size_t> cursor);
    void setCursor(std::size_t characters);
    void setKeyboardType(std::optional<host::KeyboardType> type);
    void setReturnKeyType(std::optional<host::ReturnKeyType> type);
    void setSecure(bool secure);
    // Where the field is drawn, in screen points; a touch there moves the cursor.
    ui::Rect fieldFrame() const;
    // The character position nearest a point of the field (for clicks).
    std::size_t characterIndexAt(ui::Point screenPoint) const;

    // The settings page of the app the keyboard is installed with (built from the settings schema in
    // ZerapiKeyboard.bundle beside the keyboard's bundle), over the Notes screen. Opening it hides the
    // keyboard and closing it shows the keyboard again if it was shown; while it is open, touches go to
    // the page. False with a message in error when the app's schema cannot be read.
    // (Simulator+Settings.cpp)
    bool openSettings(std::string& error) override;
    void closeSettings() override;
    bool isShowingSettings() const { return settingsWindow_ != nullptr; }
    ui::Window* settingsWindow() { return settingsWindow_.get(); }
    // Stores a preference in the suite the settings page writes, as the page would. With the app's schema
    // installed, a key or value it does not have is refused with a message listing what it takes.
    bool setPreference(const std::string& key, const std::string& value, std::string& error) override;
    // The suite the app's settings schema names (the keyboard's shared suite when there is none).
    std::string preferencesSuite() const;

    // The keyboard.
    void appear() override;
    void disappear() override;
    bool isKeyboardShown() const override { return shown_; }
    // The current activation's controller (nullptr before the first appear).
    const std::shared_ptr<host::InputViewController>& controller() const { return controller_; }
    // The keyboard's window (nullptr before the first appear).
    ui::Window* window() { return window_.get(); }
    ui::Rect keyboardFrame() const;

    // One finger on the screen, in screen points. A touch that goes down in the field moves the cursor;
    // one on the keyboard goes to the keyboard's window.
    void touchDown(ui::Point point) override;
    void touchMove(ui::Point point) override;
    void touchUp() override;
    void touchCancel() override;
    bool isTouching() const override { return touching_; }
    std::optional<ui::Point> touchLocation() const override { return touchPoint_; }

    // The keyboard's keys and candidates (script::KeyboardInspector has the rules).
    ui::Button* findKey(std::string_view title, std::size_t index) override;
    ui::Button* findTag(std::int64_t tag) override;
    // The buttons of the suggestion bar's candidate strip, best hit first.
    std::vector<ui::Button*> candidateButtons() override;
    // Scrolls every scroll view around the view so that its centre is visible.
    void scrollIntoView(ui::View& view) override;
    ui::Point centreOnScreen(const ui::View& view) override;

    // Time.
    bool hasVirtualTime() const { return time_ != nullptr; }
    void advance(double seconds) override;
    // Virtual time: runs the background work already started and the main-queue work due now.
    // Real time: the same as pump().
    void settle() override;
    // Real time (the window's loop has run the main queue): places the keyboard at the height it asks for.
    void pump();

    // `print WHAT` values (script::KeyboardInspector::describe has them).
    std::optional<std::string> describe(std::string_view what) override;
    std::vector<std::string> describableAspects() const override;

    // Drawing: the device screen, in screen points (origin top-left).
    void draw(cairo_t* cr, double scale);
    // Writes the screen at the given scale as a PNG file; false when the file cannot be written.
    bool writeScreenshot(const std::filesystem::path& file, double scale = 2);
    bool writeScreenshot(const std::filesystem::path& file, double scale, std::string& error) override;
    // True when something changed since the last draw.
    bool needsDisplay() const;

private:
    Simulator() = default;
    void applyScreen();
    void placeKeyboard();
    void transitionToScreen();
    void drawField(cairo_t* cr);
    script::KeyboardInspector inspector() const;

    std::unique_ptr<module::InstalledKeyboard> keyboard_;
    std::unique_ptr<script::VirtualTime> time_;
    std::shared_ptr<host::TextDocument> document_;
    std::unique_ptr<host::KeyboardHost> host_;
    std::shared_ptr<ui::Window> window_;                    // the host's, once it has one
    std::shared_ptr<host::InputViewController> controller_; // the host's
    Device device_;
    bool landscape_ = false;
    bool dark_ = false;
    bool shown_ = false;
    bool touching_ = false;
    bool touchInKeyboard_ = false;
    bool selecting_ = false;
    std::optional<ui::Point> touchPoint_;
    std::size_t selectionAnchor_ = 0;
    std::int64_t nextTouchId_ = 1;
    bool dirty_ = true;
    std::filesystem::path appBundle_; // the container app's bundle, beside the keyboard's
    std::shared_ptr<ui::Window> settingsWindow_;
    bool settingsHidKeyboard_ = false;
    bool touchInSettings_ = false;
};

} // namespace sim
