#pragma once

#include <memory>

#include "platform/app/WindowScene.h"
#include "platform/ui/Window.h"

namespace ui {

// A window that belongs to a window scene: it covers the scene's screen and takes the scene's traits
// and safe area. Create it with SceneWindow::make(scene) (a window must be owned by a shared_ptr);
// keep it alive yourself, as the scene holds its windows weakly.
class SceneWindow : public Window {
    struct Key {
        explicit Key() = default;
    };

public:
    static std::shared_ptr<SceneWindow> make(WindowScene& scene);
    SceneWindow(Key, WindowScene& scene);
    const char* className() const override { return "SceneWindow"; }

    // The scene, while it exists.
    std::shared_ptr<WindowScene> windowScene() const { return scene_.lock(); }

private:
    std::weak_ptr<WindowScene> scene_;
};

} // namespace ui
