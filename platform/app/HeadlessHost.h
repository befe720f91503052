#pragma once

#include "platform/app/HostOptions.h"

namespace ui {

class Application;
class Window;

// Runs a launched application without a window: lays out the key window, then writes the screenshot
// and presses the first button as the options ask. Answers the exit status.
class HeadlessHost {
public:
    static int run(Application& application, const HostOptions& options);

    // Taps the first visible, enabled button of the window (in view-tree order) at its centre,
    // through hit testing. False when there is none.
    static bool pressFirstButton(Window& window);
};

} // namespace ui
