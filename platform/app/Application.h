#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppManifest.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/app/DisplayEnvironment.h"
#include "platform/app/Scene.h"
#include "platform/app/URL.h"

namespace ui {

class Window;

// Options for openURL; none are defined yet (an empty options dictionary).
struct OpenURLOptions {};

// The running application: its delegate, its manifest, its connected scenes and its way out to the
// system (opening URLs). One exists per process once launched; applicationMain() launches it, tests
// call launch() directly and drive it without an event loop.
class Application : public std::enable_shared_from_this<Application> {
public:
    // The URL string that opens this application's own page in the system's settings.
    static constexpr std::string_view openSettingsURLString = "app-settings:";

    // Creates the application, makes its delegate from the registered class delegateClassName, tells the
    // delegate that launching finished and connects the first scene session (a window application
    // scene). The new application becomes shared(). Answers nullptr, with a message in error, when the
    // delegate class is unknown or is not an ApplicationDelegate.
    static std::shared_ptr<Application> launch(AppManifest manifest, std::string_view delegateClassName,
                                               std::string& error, DisplayEnvironment display = {});

    // The launched application. Only valid after launch().
    static Application& shared();
    static bool isLaunched();

    ApplicationDelegate& delegate() const { return *delegate_; }
    const AppManifest& manifest() const { return manifest_; }

    // Asks the delegate for a configuration for a new session of this role and connects a new scene to
    // it: a WindowScene for window roles, a plain Scene otherwise, with the scene delegate that the
    // manifest names for the configuration (none if it names none). Answers nullptr, connecting
    // nothing, when the manifest does not support multiple scenes and one is already connected.
    std::shared_ptr<Scene> connectNewSceneSession(SceneSessionRole role);
    const std::vector<std::shared_ptr<Scene>>& connectedScenes() const { return scenes_; }

    // The key window of the most recently connected window scene that has one.
    std::shared_ptr<Window> keyWindow() const;

    // The host's display changed (light or dark, safe area, screen size): every window scene and
    // window follows.
    const DisplayEnvironment& displayEnvironment() const { return display_; }
    void setDisplayEnvironment(const DisplayEnvironment& display);

    // Asks the system to open url. The request is handed to the system on the main queue; completion,
    // if any, then gets the system's answer. The system is whatever the host installed with
    // setURLOpener(); with none, every request is refused.
    void openURL(const URL& url, const OpenURLOptions& options, std::function<void(bool)> completion);
    void setURLOpener(std::function<bool(const URL&)> opener) { urlOpener_ = std::move(opener); }

private:
    Application(AppManifest manifest, std::shared_ptr<ApplicationDelegate> delegate,
                DisplayEnvironment display);

    AppManifest manifest_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Scene>> scenes_;
    DisplayEnvironment display_;
    std::function<bool(const URL&)> urlOpener_;
    int nextSessionNumber_ = 1;
};

} // namespace ui
