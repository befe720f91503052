#pragma once

#include <memory>

#include "platform/app/Responder.h"
#include "platform/app/SceneConnectionOptions.h"

namespace ui {

class Scene;
class SceneSession;
class Window;

// A scene's delegate, created by the application from the class name the manifest gives for the
// scene's configuration. The scene holds its delegate for as long as the scene lives.
class SceneDelegate : public Responder {
public:
    // The scene is about to be shown; the delegate builds its content here.
    virtual void sceneWillConnectTo(Scene& scene, SceneSession& session,
                                    const SceneConnectionOptions& options) = 0;
};

// A scene delegate that keeps the scene's window, which the platform may read and replace.
class WindowSceneDelegate : public SceneDelegate {
public:
    virtual std::shared_ptr<Window> window() const = 0;
    virtual void setWindow(std::shared_ptr<Window> window) = 0;
};

} // namespace ui
