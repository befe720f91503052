/*
 * Each class is registered under its own type name, so a lookup by that name creates the matching
 * delegate.
 */
#include "app/AppClasses.h"

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "platform/app/ClassRegistry.h"

namespace app {

void registerAppClasses() {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerClass<AppDelegate>("AppDelegate");
    registry.registerClass<SceneDelegate>("SceneDelegate");
}

} // namespace app
