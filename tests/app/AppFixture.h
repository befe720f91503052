#pragma once

// Starts the container app the way the program does: the app's own manifest, its delegate class by
// name, a window scene on a phone screen. Tests then look at what the start-up built.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/AppClasses.h"
#include "app/ViewController.h"
#include "platform/app/AppManifest.h"
#include "platform/app/Application.h"
#include "platform/app/NavigationController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace apptest {

// A phone with a notch: 390 x 844 points, status bar 47, home indicator 34.
inline ui::DisplayEnvironment phoneEnvironment(ui::UserInterfaceStyle style = ui::UserInterfaceStyle::Light) {
    ui::DisplayEnvironment environment;
    environment.traits = ui::TraitCollection::withStyle(style);
    environment.safeAreaInsets = {47, 0, 34, 0};
    return environment;
}

inline ui::AppManifest appManifest() {
    std::string error;
    auto manifest = ui::AppManifest::read(ZK_SOURCE_DIR "/app/manifest.json", error);
    if (!manifest)
        throw std::runtime_error(error);
    return *manifest;
}

struct LaunchedApp {
    std::shared_ptr<ui::Application> application;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<app::ViewController> screen;
};

// The setup screen as reached from the key window: window -> navigation controller -> screen.
inline LaunchedApp launchApp(ui::DisplayEnvironment environment = phoneEnvironment(),
                             ui::Size screenSize = {390, 844}, ui::AppManifest manifest = appManifest()) {
    foundation::MainQueue::shared().reset();
    ui::Screen::main().setBounds({{0, 0}, screenSize});
    ui::Screen::main().setScale(2);
    app::registerAppClasses();
    std::string error;
    LaunchedApp launched;
    launched.application = ui::Application::launch(std::move(manifest), "AppDelegate", error, environment);
    EXPECT_TRUE(launched.application) << error;
    if (!launched.application)
        return launched;
    launched.window = launched.application->keyWindow();
    if (!launched.window)
        return launched;
    launched.navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(launched.window->rootViewController());
    if (launched.navigation)
        launched.screen =
            std::dynamic_pointer_cast<app::ViewController>(launched.navigation->topViewController());
    launched.window->layoutIfNeeded();
    return launched;
}

} // namespace apptest
