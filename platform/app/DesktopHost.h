#pragma once

#include "platform/app/HostOptions.h"

namespace ui {

class Application;

// Runs a launched application in a desktop window (SDL2) of the device's screen size, one pixel per
// point: mouse presses are touches, the main queue runs inside the event loop, and the window is
// drawn again whenever the view tree changed. Keys: D toggles light and dark; Escape quits. Opening
// the settings URL starts the simulator beside the executable. Answers the exit status.
class DesktopHost {
public:
    static int run(Application& application, const HostOptions& options);
};

} // namespace ui
