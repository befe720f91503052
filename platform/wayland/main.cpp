// zerapi-osk: the keyboard as the on-screen keyboard of a Wayland compositor (sway, phoc and others
// with the input-method, virtual-keyboard and layer-shell protocols).

#include <iostream>
#include <string>
#include <vector>

#include "platform/module/KeyboardModule.h"
#include "platform/wayland/OnScreenKeyboard.h"

namespace {

// Printed to standard output for --help and to standard error after each argument error.
const char* kUsage =
    "usage: zerapi-osk [--dark] [--lexicon FILE] [--defaults-dir DIR] [--module BUNDLE] [--script FILE]\n"
    "                  [--pref KEY=VALUE]...\n"
    "Serves the text fields of the compositor named by WAYLAND_DISPLAY until it ends or gets SIGTERM.\n"
    "With --script the simulator's script commands drive the keyboard from its first appearance on, on\n"
    "virtual time; a failing line ends the program with 1 (failed expect) or 2 (bad line).\n"
    "--pref stores a preference as the settings page does; unless one is stored, the keys fit the screen,\n"
    "holding ⌫ repeats and plain letters find toned words.\n";

// Bad arguments exit with 2, the same status a bad script line gives.
int usageError(const std::string& message) {
    std::cerr << "zerapi-osk: " << message << "\n" << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    wayland::OnScreenKeyboardOptions options;
    // The default bundle folder holds until --module replaces it.
    options.bundleFolder = module::KeyboardModule::defaultBundleFolder();
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        // Consumes the following argument by advancing i so the loop skips it; returns false when
        // the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--dark") {
            options.dark = true;
        } else if (a == "--lexicon") {
            if (!value(v))
                return usageError("--lexicon needs a file");
            options.lexicon = v;
        } else if (a == "--defaults-dir") {
            if (!value(v))
                return usageError("--defaults-dir needs a folder");
            options.defaultsDirectory = v;
        } else if (a == "--module") {
            if (!value(v))
                return usageError("--module needs the keyboard's bundle folder");
            options.bundleFolder = v;
        } else if (a == "--script") {
            if (!value(v))
                return usageError("--script needs a file");
            options.script = v;
        } else if (a == "--pref") {
            // Splits at the first '=': "keys=standard" gives key "keys" and value "standard",
            // "a=b=c" gives value "b=c"; a missing argument or an empty key is rejected, an empty
            // value is not.
            auto equals = value(v) ? v.find('=') : std::string::npos;
            if (equals == std::string::npos || equals == 0)
                return usageError("--pref takes KEY=VALUE (keys=standard, backspaceRepeat=off, ...)");
            // Each --pref is kept, in the order given.
            options.preferences.emplace_back(v.substr(0, equals), v.substr(equals + 1));
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return usageError("unknown argument " + a);
        }
    }
    std::string error;
    // Failure to start is reported through error; once running, run's result becomes the exit
    // status.
    auto keyboard = wayland::OnScreenKeyboard::create(options, std::cout, error);
    if (!keyboard) {
        std::cerr << "zerapi-osk: " << error << "\n";
        return 2;
    }
    return keyboard->run();
}
