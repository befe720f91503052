/*
 * Creates a window sized to its scene's bounds and registers it with that scene.
 */
#include "platform/app/SceneWindow.h"

namespace ui {

std::shared_ptr<SceneWindow> SceneWindow::make(WindowScene& scene) {
    auto window = std::make_shared<SceneWindow>(Key{}, scene);
    scene.attachWindow(window);
    return window;
}

// shared_from_this requires the scene to be owned by a shared_ptr.
SceneWindow::SceneWindow(Key, WindowScene& scene)
    : Window(scene.coordinateSpaceBounds())
    , scene_(std::static_pointer_cast<WindowScene>(scene.shared_from_this())) {}

} // namespace ui
