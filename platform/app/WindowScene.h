#pragma once

#include <memory>
#include <vector>

#include "platform/app/DisplayEnvironment.h"
#include "platform/app/Scene.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Window;

// A scene that shows windows on the screen. It knows its windows without owning them (the scene
// delegate keeps the window it made) and hands every window the screen's size and the display
// environment, now and whenever the host changes it.
class WindowScene : public Scene {
public:
    WindowScene(std::shared_ptr<SceneSession> session, DisplayEnvironment environment)
        : Scene(std::move(session))
        , environment_(environment) {}

    // The main screen's bounds, in points.
    Rect coordinateSpaceBounds() const;
    const DisplayEnvironment& environment() const { return environment_; }
    // Applies a new environment to every window of the scene (traits, safe area, screen size).
    void setEnvironment(const DisplayEnvironment& environment);

    // The scene's windows that still exist, oldest first.
    std::vector<std::shared_ptr<Window>> windows() const;
    // The scene's window that was last made key, if any.
    std::shared_ptr<Window> keyWindow() const;

    // Called by a window made for this scene.
    void attachWindow(const std::shared_ptr<Window>& window);
    void applyEnvironment(Window& window) const;

private:
    DisplayEnvironment environment_;
    std::vector<std::weak_ptr<Window>> windows_;
};

} // namespace ui
