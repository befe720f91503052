#pragma once

// Finds and describes what a hosted keyboard shows, for scripts and tests: the keys, tabs and candidates
// a script names, and the aspects `print` reports. Both hosts build one over their module, field,
// controller and window whenever they need it; it holds nothing of its own.
//
// A key counts when it and its ancestors up to the keyboard's view are shown. Finding one scrolls it into
// view, as a user scrolls to a key before tapping it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace host {
class InputViewController;
class TextDocument;
} // namespace host
namespace module {
class KeyboardModule;
}
namespace ui {
class Button;
class View;
class Window;
} // namespace ui

namespace script {

class KeyboardInspector {
public:
    // controller and window may be null (before the first appearance).
    KeyboardInspector(const module::KeyboardModule& module, const host::TextDocument& document,
                      host::InputViewController* controller, ui::Window* window, bool shown)
        : module_(module)
        , document_(document)
        , controller_(controller)
        , window_(window)
        , shown_(shown) {}

    // The index-th shown key titled title, in view-tree order, scrolled into view; nullptr if none.
    ui::Button* findKey(std::string_view title, std::size_t index) const;
    ui::Button* findTag(std::int64_t tag) const;
    // The buttons of the suggestion bar's candidate strip, best hit first.
    std::vector<ui::Button*> candidateButtons() const;
    // Scrolls every scroll view around the view so that its centre is visible; true when one moved.
    bool scrollIntoView(ui::View& view) const;
    ui::Point centreOnScreen(const ui::View& view) const;

    // `print WHAT` values as JSON texts; nullopt for an unknown WHAT. document and before are the field's
    // text (all of it, and the part before the cursor), masked with bullets in a secure field; keys are
    // the titles of the keys at least partly on screen (not the suggestion bar's, not popup cells) in rows
    // by their top edge on screen; frames are every key, cell and candidate at least partly on screen, as
    // objects {"title", "x", "y", "width", "height", "whole"} in screen points (whole: nothing of it is
    // cut off by the screen or a scroll view); candidates, hint, heading and meaning are read from the
    // suggestion bar; composing, page, shift, popup, height and return are the controller's own state,
    // which the module describes; haptics counts this process's selection haptics; recents are the stored
    // recent emoji; prefs are the preferences the keyboard has read, in their stored form. Aspects of the
    // keyboard are null before the first appearance.
    std::optional<std::string> describe(std::string_view what) const;
    static const std::vector<std::string>& describableAspects();

    // The field's text as a tool may show it: bullets in a secure field.
    static std::string masked(std::string_view text);

private:
    bool hasView() const;

    const module::KeyboardModule& module_;
    const host::TextDocument& document_;
    host::InputViewController* controller_;
    ui::Window* window_;
    bool shown_;
};

} // namespace script
