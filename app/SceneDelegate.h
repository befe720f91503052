#pragma once

#include <memory>

#include "platform/app/SceneDelegate.h"
#include "platform/ui/Window.h"

namespace app {

// Puts one window with the setup screen, inside a navigation controller, on a window scene, and keeps
// that window for as long as the scene lives. Scenes of other kinds get nothing.
class SceneDelegate : public ui::WindowSceneDelegate {
public:
    void sceneWillConnectTo(ui::Scene& scene, ui::SceneSession& session,
                            const ui::SceneConnectionOptions& connectionOptions) override;

    std::shared_ptr<ui::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) override { window_ = std::move(window); }

private:
    std::shared_ptr<ui::Window> window_;
};

} // namespace app
