/*
 * Parses the host's command-line flags into HostOptions and maps the device name to a fixed table
 * of screen sizes and safe-area insets. Parsing handles each argument in turn, then checks the
 * combinations; screenSize and displayEnvironment read the table entry for the chosen device.
 */
#include "platform/app/HostOptions.h"

#include <string_view>

namespace ui {

namespace {
struct DeviceScreen {
    std::string_view name;
    Size size;
    EdgeInsets safeArea; // status bar and rounded corners at the top, home indicator at the bottom
};

// For example, phone is 390 x 844 points, with 47 points unsafe at the top and 34 at the bottom.
constexpr DeviceScreen devices[] = {
    {"phone", {390, 844}, {47, 0, 34, 0}},
    {"phone-small", {320, 568}, {20, 0, 0, 0}},
    {"tablet", {1024, 1366}, {24, 0, 20, 0}},
};

// Answers nullptr for a name not in the table; the comparison is exact and case-sensitive.
const DeviceScreen* deviceNamed(std::string_view name) {
    for (const auto& device : devices) {
        if (device.name == name)
            return &device;
    }
    return nullptr;
}
} // namespace

bool HostOptions::parse(int argc, char** argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument and advances i so the loop skips it. It does not check for a
        // flag, so "--screenshot --dark" saves to a file named --dark. A trailing "--device" gives
        // "--device needs a value".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Flags may repeat; a later --screenshot or --device replaces the earlier value.
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--dark") {
            options.dark = true;
        } else if (arg == "--press-settings") {
            options.pressSettings = true;
        } else if (arg == "--settings") {
            options.settings = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--screenshot") {
            std::string file;
            if (!value(file))
                return false;
            options.screenshot = file;
        } else if (arg == "--device") {
            // The name is stored before it is checked, so on failure options.device holds the
            // unknown name.
            if (!value(options.device))
                return false;
            if (!deviceNamed(options.device)) {
                error = "unknown device \"" + options.device + "\" (phone, phone-small, tablet)";
                return false;
            }
        } else {
            error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    // Combinations are checked after every argument is read, so flag order does not matter.
    if (options.screenshot && !options.headless) {
        error = "--screenshot needs --headless";
        return false;
    }
    // --settings needs --headless and rules out --press-settings; each case gets its own message.
    if (options.settings && (!options.headless || options.pressSettings)) {
        error = options.pressSettings
                    ? "--settings shows no button of the application to press"
                    : "--settings needs --headless (in a window, the app's button opens the page)";
        return false;
    }
    return true;
}

const char* HostOptions::usage() {
    return "usage: ZerapiKeyboard [--headless [--settings] [--screenshot FILE.png]] [--press-settings] "
           "[--dark]\n"
           "                      [--device phone|phone-small|tablet]\n";
}

Size HostOptions::screenSize() const {
    // This relies on device naming a table entry, which the default and parse both ensure.
    return deviceNamed(device)->size;
}

DisplayEnvironment HostOptions::displayEnvironment() const {
    DisplayEnvironment environment;
    environment.traits =
        TraitCollection::withStyle(dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light);
    environment.safeAreaInsets = deviceNamed(device)->safeArea;
    return environment;
}

} // namespace ui
