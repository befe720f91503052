#pragma once

#include "platform/app/ApplicationDelegate.h"

namespace app {

// The application's delegate: nothing to do at launch; every new scene session gets the
// "Default Configuration", whose scene delegate the app's manifest names.
class AppDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(ui::Application& application,
                                       const ui::LaunchOptions& options) override;
    ui::SceneConfiguration configurationForConnecting(ui::Application& application,
                                                      const ui::SceneSession& connectingSceneSession,
                                                      const ui::SceneConnectionOptions& options) override;
};

} // namespace app
