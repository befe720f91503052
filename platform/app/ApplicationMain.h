#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The program entry of an application: reads the application's bundle beside the executable
// (<dir>/<executable>.bundle/manifest.json, with its resources/), launches the Application with the
// delegate class registered under delegateClassName (see ClassRegistry), and runs it in a host until
// the host ends. principalClassName names the application class; nullopt (or "Application") is the
// platform's own, the only one there is. Answers the process's exit status.
//
// The host is chosen from the command line:
//   (nothing)               a window on the desktop (SDL), the size of the device's screen;
//   --headless              no window; the application is launched and laid out, then:
//   --screenshot FILE.png   writes the key window as a PNG (scale 2) and exits;
//   --settings              shows the application's page in the system settings (built from the settings
//                           schema in its bundle, see SettingsSchema.h) instead of the application;
//   --press-settings        taps the first button of the key window and exits once the URL request it
//                           made has been handled (exit status 1 if it made none);
//   --dark                  dark interface style;
//   --device NAME           phone (390 x 844, default), phone-small (320 x 568) or tablet (1024 x 1366).
// Opening a URL prints "open-url: URL" on standard output; in a window, the settings URL also starts
// the simulator (zerapi-sim, beside the executable), where the keyboard is enabled and tried, with the
// application's settings page open over it.
int applicationMain(int argc, char** argv, std::optional<std::string> principalClassName,
                    std::string_view delegateClassName);

} // namespace ui
