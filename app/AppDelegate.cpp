/*
 * Implements the application delegate's two callbacks: launch always reports success, and each
 * connecting session gets a configuration built from its own role.
 */
#include "app/AppDelegate.h"

#include "platform/app/SceneSession.h"

namespace app {

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) {
    return true;
}

ui::SceneConfiguration AppDelegate::configurationForConnecting(ui::Application&,
                                                               const ui::SceneSession& connectingSceneSession,
                                                               const ui::SceneConnectionOptions&) {
    // Only the configuration name is fixed; the role is taken from the connecting session, so
    // sessions of any role get a configuration of the same name.
    return ui::SceneConfiguration("Default Configuration", connectingSceneSession.role());
}

} // namespace app
