/*
 * Builds the scene's window when a scene connects. Only a window scene gets one, and it holds a
 * navigation controller whose root is the setup screen.
 */
#include "app/SceneDelegate.h"

#include "app/ViewController.h"
#include "platform/app/NavigationController.h"
#include "platform/app/SceneWindow.h"
#include "platform/app/WindowScene.h"

namespace app {

void SceneDelegate::sceneWillConnectTo(ui::Scene& scene, ui::SceneSession&,
                                       const ui::SceneConnectionOptions&) {
    auto* windowScene = dynamic_cast<ui::WindowScene*>(&scene);
    // Any other kind of scene leaves window_ empty, so window() answers null for it.
    if (!windowScene)
        return;
    auto window = ui::SceneWindow::make(*windowScene);
    auto setupScreen = std::make_shared<ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(setupScreen);
    window->setRootViewController(navigation);
    // window_ keeps a reference to the window after the local pointers end with this method.
    window_ = window;
    window->makeKeyAndVisible();
}

} // namespace app
