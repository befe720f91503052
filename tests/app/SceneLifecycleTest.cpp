// The app's start-up: the manifest names the delegates, the application delegate configures every new
// scene session, and the scene delegate gives each window scene a window of its own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "platform/app/ClassRegistry.h"
#include "platform/app/SceneWindow.h"
#include "platform/app/WindowScene.h"
#include "platform/foundation/Bundle.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::launchApp;

// After a normal launch exactly one scene is connected, a window scene for the window-application
// role. Its SceneDelegate's window is the application's key window: visible, the scene's only
// window, linked back to the scene, and framed as the whole 390 x 844 screen. Inside it, the
// navigation controller holds just the setup screen, whose view is loaded and placed in the
// window.
TEST(SceneLifecycleTest, LaunchConnectsOneWindowSceneWithTheSetupScreen) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.application);
    ASSERT_EQ(launched.application->connectedScenes().size(), 1u);
    auto scene = std::dynamic_pointer_cast<ui::WindowScene>(launched.application->connectedScenes()[0]);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->session().role(), ui::SceneSessionRole::WindowApplication);

    // The manifest's class for "Default Configuration" became the scene's delegate, and it keeps the
    // window it made key and visible.
    auto delegate = std::dynamic_pointer_cast<app::SceneDelegate>(scene->delegate());
    ASSERT_TRUE(delegate);
    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(delegate->window(), launched.window);
    EXPECT_TRUE(launched.window->isKeyWindow());
    EXPECT_TRUE(launched.window->isVisible());
    EXPECT_EQ(scene->windows(), std::vector<std::shared_ptr<ui::Window>>{launched.window});
    EXPECT_EQ(std::dynamic_pointer_cast<ui::SceneWindow>(launched.window)->windowScene(), scene);
    EXPECT_EQ(launched.window->frame(), ui::Rect(0, 0, 390, 844));

    ASSERT_TRUE(launched.navigation);
    EXPECT_EQ(launched.navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(launched.screen);
    EXPECT_TRUE(launched.screen->isViewLoaded());
    EXPECT_TRUE(launched.screen->view()->isDescendantOf(launched.window.get()));
}

// The delegate is created here rather than taken from the launch, so only its own answers are
// checked. For each of the three roles, the configuration it returns is named "Default
// Configuration" and keeps the session's role.
TEST(SceneLifecycleTest, TheAppDelegateNamesTheDefaultConfigurationForTheSessionsRole) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.application);
    app::AppDelegate delegate;
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions(*launched.application, {}));
    for (auto role : {ui::SceneSessionRole::WindowApplication, ui::SceneSessionRole::WindowExternalDisplay,
                      ui::SceneSessionRole::TemplateApplication}) {
        ui::SceneSession session(role, "s");
        auto configuration = delegate.configurationForConnecting(*launched.application, session, {});
        EXPECT_EQ(configuration.name(), "Default Configuration");
        EXPECT_EQ(configuration.role(), role);
        EXPECT_EQ(configuration.delegateClassName(), std::nullopt) << "left for the manifest to fill in";
    }
}

// Connects two more window-application sessions, giving three scenes. Each must have its own
// SceneDelegate window, with a navigation controller topped by a setup screen. The pairwise loop,
// three pairs for three scenes, proves that windows, screens and persistent identifiers all
// differ.
TEST(SceneLifecycleTest, EveryNewSceneSessionGetsItsOwnWindowAndSetupScreen) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.application);
    auto second = std::dynamic_pointer_cast<ui::WindowScene>(
        launched.application->connectNewSceneSession(ui::SceneSessionRole::WindowApplication));
    auto third = std::dynamic_pointer_cast<ui::WindowScene>(
        launched.application->connectNewSceneSession(ui::SceneSessionRole::WindowApplication));
    ASSERT_TRUE(second && third);
    ASSERT_EQ(launched.application->connectedScenes().size(), 3u);

    std::vector<ui::Window*> windows;
    std::vector<ui::ViewController*> screens;
    std::vector<std::string> sessions;
    for (const auto& scene : launched.application->connectedScenes()) {
        auto delegate = std::dynamic_pointer_cast<app::SceneDelegate>(scene->delegate());
        ASSERT_TRUE(delegate && delegate->window());
        auto navigation =
            std::dynamic_pointer_cast<ui::NavigationController>(delegate->window()->rootViewController());
        ASSERT_TRUE(navigation);
        ASSERT_TRUE(std::dynamic_pointer_cast<app::ViewController>(navigation->topViewController()));
        // isKeyWindow holds for all three windows, while the application's keyWindow(), checked at
        // the end, is only the last one connected.
        EXPECT_TRUE(delegate->window()->isKeyWindow());
        windows.push_back(delegate->window().get());
        screens.push_back(navigation->topViewController().get());
        sessions.push_back(scene->session().persistentIdentifier());
    }
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = i + 1; j < 3; ++j) {
            EXPECT_NE(windows[i], windows[j]);
            EXPECT_NE(screens[i], screens[j]);
            EXPECT_NE(sessions[i], sessions[j]);
        }
    }
    EXPECT_EQ(launched.application->keyWindow().get(), windows.back());
}

// The real manifest is edited as JSON with supportsMultipleScenes set to false, then re-parsed.
// The launch still makes its one scene, but a request for another session returns nullptr and the
// count stays 1.
TEST(SceneLifecycleTest, AnAppWithoutMultipleScenesKeepsItsOneScene) {
    auto json = nlohmann::json::parse(*foundation::readWholeFile(ZK_SOURCE_DIR "/app/manifest.json"));
    json["sceneManifest"]["supportsMultipleScenes"] = false;
    std::string error;
    auto manifest = ui::AppManifest::parse(json.dump(), error);
    ASSERT_TRUE(manifest) << error;
    auto launched = launchApp(apptest::phoneEnvironment(), {390, 844}, *manifest);
    ASSERT_TRUE(launched.window);
    EXPECT_EQ(launched.application->connectNewSceneSession(ui::SceneSessionRole::WindowApplication), nullptr);
    EXPECT_EQ(launched.application->connectedScenes().size(), 1u);
}

// Adds a templateApplication configuration naming SceneDelegate. The scene connected for that role
// is not a WindowScene, yet it still gets a SceneDelegate. That delegate makes no window, and the
// key window stays the first scene's.
TEST(SceneLifecycleTest, ASceneThatIsNotAWindowSceneGetsNoWindow) {
    // A manifest that also names the scene delegate for template scenes (as on a car's screen).
    auto json = nlohmann::json::parse(*foundation::readWholeFile(ZK_SOURCE_DIR "/app/manifest.json"));
    json["sceneManifest"]["sceneConfigurations"]["templateApplication"] =
        nlohmann::json::array({{{"name", "Default Configuration"}, {"delegateClassName", "SceneDelegate"}}});
    std::string error;
    auto manifest = ui::AppManifest::parse(json.dump(), error);
    ASSERT_TRUE(manifest) << error;

    auto launched = launchApp(apptest::phoneEnvironment(), {390, 844}, *manifest);
    ASSERT_TRUE(launched.application);
    auto scene = launched.application->connectNewSceneSession(ui::SceneSessionRole::TemplateApplication);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::WindowScene>(scene));
    auto delegate = std::dynamic_pointer_cast<app::SceneDelegate>(scene->delegate());
    ASSERT_TRUE(delegate) << "the scene got its delegate";
    EXPECT_EQ(delegate->window(), nullptr);
    EXPECT_EQ(launched.application->keyWindow(), launched.window) << "the first scene's window stays key";
}

// Setting a dark environment on the application reaches the setup screen's traits and the window's
// safe-area insets, the same 47 and 34 points as the light phone.
TEST(SceneLifecycleTest, ADisplayChangeReachesEveryWindow) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.application);
    ui::DisplayEnvironment dark = apptest::phoneEnvironment(ui::UserInterfaceStyle::Dark);
    launched.application->setDisplayEnvironment(dark);
    EXPECT_TRUE(launched.screen->traitCollection().isDark());
    EXPECT_EQ(launched.window->safeAreaInsets(), dark.safeAreaInsets);
}

// registerAppClasses is called directly because no launchApp runs first. A name that is not
// registered fails with an error containing that name. A registered scene delegate class fails as
// not an application delegate. stringFromClass gives back the name AppDelegate is looked up by.
TEST(SceneLifecycleTest, LaunchFailsForADelegateClassThatIsMissingOrOfTheWrongKind) {
    app::registerAppClasses();
    std::string error;
    EXPECT_FALSE(ui::Application::launch(apptest::appManifest(), "NoSuchDelegate", error));
    EXPECT_NE(error.find("NoSuchDelegate"), std::string::npos) << error;
    EXPECT_FALSE(ui::Application::launch(apptest::appManifest(), "SceneDelegate", error));
    EXPECT_NE(error.find("not an application delegate"), std::string::npos) << error;
    EXPECT_EQ(ui::stringFromClass<app::AppDelegate>(), "AppDelegate");
}

} // namespace
