/*
 * Runs the per-process application. launch makes the delegate from the class registry, stores the
 * instance in a process-wide slot before calling the delegate, and connects a first window scene.
 * connectNewSceneSession asks the delegate for a configuration, fills a missing scene delegate
 * class from the manifest, and builds a scene of the role's kind. It records the scene before
 * telling its delegate. keyWindow and setDisplayEnvironment walk the recorded scenes, and openURL
 * defers its answer to the main queue.
 */
#include "platform/app/Application.h"

#include <cassert>

#include "platform/app/ClassRegistry.h"
#include "platform/app/WindowScene.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
// This function-local slot holds the shared application. Each launch overwrites it.
std::shared_ptr<Application>& sharedApplication() {
    static std::shared_ptr<Application> application;
    return application;
}
} // namespace

Application::Application(AppManifest manifest, std::shared_ptr<ApplicationDelegate> delegate,
                         DisplayEnvironment display)
    : manifest_(std::move(manifest))
    , delegate_(std::move(delegate))
    , display_(display) {}

std::shared_ptr<Application> Application::launch(AppManifest manifest, std::string_view delegateClassName,
                                                 std::string& error, DisplayEnvironment display) {
    // A null result covers two cases, an unregistered name or a class that is not an
    // ApplicationDelegate, and contains() tells them apart for the message.
    auto delegate = std::dynamic_pointer_cast<ApplicationDelegate>(
        ClassRegistry::shared().makeInstance(delegateClassName));
    if (!delegate) {
        error = ClassRegistry::shared().contains(delegateClassName)
                    ? "class \"" + std::string(delegateClassName) + "\" is not an application delegate"
                    : "no class named \"" + std::string(delegateClassName) + "\" is registered";
        return nullptr;
    }
    // new is used instead of make_shared because the constructor is private.
    std::shared_ptr<Application> application(
        new Application(std::move(manifest), std::move(delegate), display));
    // The slot is set before didFinishLaunchingWithOptions, so the delegate can already call
    // shared() without tripping its assert.
    sharedApplication() = application;
    application->delegate_->didFinishLaunchingWithOptions(*application, LaunchOptions{});
    application->connectNewSceneSession(SceneSessionRole::WindowApplication);
    return application;
}

Application& Application::shared() {
    assert(sharedApplication() && "Application::shared() before launch()");
    return *sharedApplication();
}

bool Application::isLaunched() {
    return sharedApplication() != nullptr;
}

std::shared_ptr<Scene> Application::connectNewSceneSession(SceneSessionRole role) {
    // Once one scene is connected, a manifest without multiple scenes refuses more, and no session
    // number is used up.
    if (!manifest_.supportsMultipleScenes() && !scenes_.empty())
        return nullptr;
    // Numbers count up per application, giving "session-1", "session-2" and so on.
    auto session = std::make_shared<SceneSession>(role, "session-" + std::to_string(nextSessionNumber_++));
    SceneConfiguration configuration =
        delegate_->configurationForConnecting(*this, *session, SceneConnectionOptions{});
    // A class the delegate's configuration names wins. The manifest is consulted only when it
    // names none, and it may name none as well.
    if (!configuration.delegateClassName())
        configuration.setDelegateClassName(manifest_.sceneDelegateClassName(role, configuration.name()));

    std::shared_ptr<Scene> scene;
    if (isWindowRole(role))
        scene = std::make_shared<WindowScene>(session, display_);
    else
        scene = std::make_shared<Scene>(session);
    // An unknown class, or one that is not a SceneDelegate, yields null, which leaves the scene
    // without a delegate.
    if (configuration.delegateClassName())
        scene->setDelegate(std::dynamic_pointer_cast<SceneDelegate>(
            ClassRegistry::shared().makeInstance(*configuration.delegateClassName())));
    // The scene is recorded first, so it is already in connectedScenes() when sceneWillConnectTo
    // runs.
    scenes_.push_back(scene);
    if (scene->delegate())
        scene->delegate()->sceneWillConnectTo(*scene, *session, SceneConnectionOptions{});
    return scene;
}

std::shared_ptr<Window> Application::keyWindow() const {
    // Walking newest first skips non-window scenes and window scenes with no key window.
    for (auto scene = scenes_.rbegin(); scene != scenes_.rend(); ++scene) {
        if (auto windowScene = std::dynamic_pointer_cast<WindowScene>(*scene)) {
            if (auto key = windowScene->keyWindow())
                return key;
        }
    }
    return nullptr;
}

void Application::setDisplayEnvironment(const DisplayEnvironment& display) {
    // The stored value serves scenes connected later, and the loop updates the window scenes
    // already connected.
    display_ = display;
    for (auto& scene : scenes_) {
        if (auto windowScene = std::dynamic_pointer_cast<WindowScene>(scene))
            windowScene->setEnvironment(display);
    }
}

void Application::openURL(const URL& url, const OpenURLOptions&, std::function<void(bool)> completion) {
    // The system answers later, on the main queue, as a real system would after switching apps.
    std::weak_ptr<Application> weak = weak_from_this();
    // The weak pointer lets the queued task skip an application that no longer exists. Then, as
    // with no opener installed, completion gets false.
    foundation::MainQueue::shared().async([weak, url, completion = std::move(completion)] {
        bool opened = false;
        if (auto application = weak.lock(); application && application->urlOpener_)
            opened = application->urlOpener_(url);
        if (completion)
            completion(opened);
    });
}

} // namespace ui
