#pragma once

#include "platform/app/Responder.h"
#include "platform/app/SceneConfiguration.h"
#include "platform/app/SceneConnectionOptions.h"

namespace ui {

class Application;

// The application's delegate, created by applicationMain() from its registered class name.
class ApplicationDelegate : public Responder {
public:
    // Called once, before any scene connects. Answering false does not stop the launch.
    virtual bool didFinishLaunchingWithOptions(Application& application, const LaunchOptions& options) = 0;
    // Called for every new scene session before its scene connects.
    virtual SceneConfiguration configurationForConnecting(Application& application,
                                                          const SceneSession& session,
                                                          const SceneConnectionOptions& options) = 0;
};

} // namespace ui
