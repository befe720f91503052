#pragma once

// What a script drives: a host with a text field and the keyboard extension in it. The simulator and
// zerapi-osk each implement it; ScriptRunner knows only this.
//
// Points are screen points from the top left. Field changes made through document() are host-side
// changes (the keyboard hears of them as textWillChange/textDidChange). A host answers false with a
// message in error for what it cannot do (zerapi-osk has no devices and no settings page).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace host {
class TextDocument;
}
namespace ui {
class Button;
class View;
} // namespace ui

namespace script {

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;

    // The host app's field.
    virtual host::TextDocument& document() = 0;

    // The keyboard.
    virtual void appear() = 0;
    virtual void disappear() = 0;
    virtual bool isKeyboardShown() const = 0;

    // The screen.
    virtual ui::Size screenSize() const = 0;
    virtual void setDark(bool dark) = 0;
    virtual void rotate() = 0;
    virtual bool setDeviceNamed(std::string_view name, std::string& error) = 0;

    // One finger on the screen.
    virtual void touchDown(ui::Point point) = 0;
    virtual void touchMove(ui::Point point) = 0;
    virtual void touchUp() = 0;
    virtual void touchCancel() = 0;
    virtual bool isTouching() const = 0;
    virtual std::optional<ui::Point> touchLocation() const = 0;

    // The keyboard's views (KeyboardInspector has the rules). Finding a key scrolls it into view.
    virtual ui::Button* findKey(std::string_view title, std::size_t index) = 0;
    virtual ui::Button* findTag(std::int64_t tag) = 0;
    virtual std::vector<ui::Button*> candidateButtons() = 0;
    virtual void scrollIntoView(ui::View& view) = 0;
    virtual ui::Point centreOnScreen(const ui::View& view) = 0;

    // Time: settle() runs the background work already started and the main-queue work due now;
    // advance() lets virtual time pass.
    virtual void advance(double seconds) = 0;
    virtual void settle() = 0;

    // `print WHAT` as a JSON text; nullopt for an unknown WHAT (describableAspects() lists them).
    virtual std::optional<std::string> describe(std::string_view what) = 0;
    virtual std::vector<std::string> describableAspects() const = 0;

    virtual bool setPreference(const std::string& key, const std::string& value, std::string& error) = 0;
    virtual bool openSettings(std::string& error) = 0;
    virtual void closeSettings() = 0;
    virtual bool writeScreenshot(const std::filesystem::path& file, double scale, std::string& error) = 0;
};

} // namespace script
