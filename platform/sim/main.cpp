// zerapi-sim: the keyboard in a simulated device, in a window or headless with a script.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/sim/KeyboardModule.h"
#include "platform/sim/ScriptRunner.h"
#include "platform/sim/Simulator.h"
#include "platform/sim/SimulatorWindow.h"

namespace {

const char* kUsage =
    "usage: zerapi-sim [--headless --script FILE|-] [--device phone|phone-small|tablet] [--landscape] "
    "[--dark]\n"
    "                  [--lexicon FILE] [--defaults-dir DIR] [--module BUNDLE]\n"
    "Without --headless it opens a window. With --headless it runs the script (one command a line) on\n"
    "virtual time and exits with 0, 1 when an expect fails, or 2 for a bad line.\n";

int usageError(const std::string& message) {
    std::cerr << "zerapi-sim: " << message << "\n" << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    sim::SimulatorOptions options;
    options.bundleFolder = sim::KeyboardModule::defaultBundleFolder();
    bool headless = false;
    std::optional<std::string> script;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--landscape") {
            options.landscape = true;
        } else if (a == "--dark") {
            options.dark = true;
        } else if (a == "--script") {
            if (!value(v))
                return usageError("--script needs a file (or - for standard input)");
            script = v;
        } else if (a == "--device") {
            auto device = value(v) ? sim::deviceNamed(v) : std::nullopt;
            if (!device)
                return usageError("--device takes phone, phone-small or tablet");
            options.device = *device;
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
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return usageError("unknown argument " + a);
        }
    }
    if (headless != script.has_value())
        return usageError(headless ? "--headless needs --script" : "--script needs --headless");

    options.virtualTime = headless;
    std::string error;
    auto simulator = sim::Simulator::create(options, error);
    if (!simulator) {
        std::cerr << "zerapi-sim: " << error << "\n";
        return 2;
    }

    if (headless) {
        sim::ScriptRunner runner(*simulator, std::cout, std::cerr);
        if (*script == "-")
            return runner.run(std::cin, "<stdin>");
        std::ifstream file(*script);
        if (!file)
            return usageError("cannot read the script " + *script);
        return runner.run(file, *script);
    }

    auto window = sim::SimulatorWindow::open(*simulator, error);
    if (!window) {
        std::cerr << "zerapi-sim: " << error << " (no display? try --headless --script FILE)\n";
        return 2;
    }
    simulator->appear();
    window->run();
    return 0;
}
