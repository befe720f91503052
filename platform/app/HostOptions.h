#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/DisplayEnvironment.h"
#include "platform/ui/Geometry.h"

namespace ui {

// The command line of an application host (see ApplicationMain.h).
struct HostOptions {
    bool headless = false;
    bool dark = false;
    bool pressSettings = false;
    bool settings = false; // the application's page in the system settings instead of the application
    bool help = false;
    std::optional<std::filesystem::path> screenshot;
    std::string device = "phone";

    // Parses argv[1...]; false with a message naming the culprit in error.
    static bool parse(int argc, char** argv, HostOptions& options, std::string& error);
    static const char* usage();

    // The device's screen in points and its display environment (style and safe-area insets).
    Size screenSize() const;
    DisplayEnvironment displayEnvironment() const;
};

} // namespace ui
