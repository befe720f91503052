/*
 * Registers the delegate classes, then runs the platform's application loop with AppDelegate named
 * as the application delegate, exiting with its result.
 */
#include <cstdlib>
#include <optional>

#include "app/AppClasses.h"
#include "app/AppDelegate.h"
#include "platform/app/ApplicationMain.h"
#include "platform/app/ClassRegistry.h"

int main(int argc, char** argv) {
    app::registerAppClasses();
    std::exit(ui::applicationMain(argc, argv, std::nullopt, ui::stringFromClass<app::AppDelegate>()));
}
