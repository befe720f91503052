#pragma once

// zerapi-osk's host: the keyboard extension module hosted as a Wayland input method.
//
// The compositor's input method (zwp_input_method_v2) says when a text field wants a keyboard and what
// it holds; activate and deactivate are the keyboard's appearances. ExtensionHost hosts the keyboard (a
// fresh controller for every appearance, with the lifecycle calls in order) over a document that
// ClientMirror keeps as the client's field; KeyboardActivation decides when it appears and goes. The
// parts: Connection (the compositor's globals), InputMethod and VirtualKeyboard (text and keys to the
// client), ClientMirror, KeyboardActivation, KeyboardSurface (the layer surface it is drawn into),
// TouchInput (pointer and touch on it).
//
// A script (the commands of script::ScriptRunner, as in the simulator) may drive the keyboard instead of a
// finger: it starts at the first activation and runs on virtual time, one line per turn of the event loop.
//
// Nothing typed or received is ever logged; status lines name events only.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wayland/ProtocolText.h"

struct wl_display;

namespace wayland {

struct OnScreenKeyboardOptions {
    bool dark = false;
    std::filesystem::path bundleFolder;
    std::optional<std::filesystem::path> lexicon;
    std::optional<std::filesystem::path> defaultsDirectory;
    std::optional<std::filesystem::path> script;
    // Preferences stored before the keyboard first appears, as the settings page would (--pref KEY=VALUE).
    std::vector<std::pair<std::string, std::string>> preferences;
};

class OnScreenKeyboard {
public:
    // Connects to the compositor named by WAYLAND_DISPLAY, binds what it needs, creates the virtual
    // keyboard (with its keymap) and the input method, and loads the keyboard module. nullptr with a
    // message in error on failure.
    static std::unique_ptr<OnScreenKeyboard> create(const OnScreenKeyboardOptions& options,
                                                    std::ostream& status, std::string& error);
    ~OnScreenKeyboard();
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    // Runs until the compositor goes away, a signal asks to stop, or a script fails. Answers the exit
    // status: 0, or the script runner's status for a failed script, or 3 for a lost connection.
    int run();

    struct Impl;

private:
    explicit OnScreenKeyboard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace wayland
