// zerapi-sim: the keyboard in a simulated device, in a window or headless with a script.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/module/KeyboardModule.h"
#include "platform/script/ScriptRunner.h"
#include "platform/sim/Simulator.h"
#include "platform/sim/SimulatorWindow.h"

namespace {

// Printed after every argument error, and on its own to standard output for --help or -h.
const char* kUsage =
    "usage: zerapi-sim [--headless --script FILE|-] [--device phone|phone-small|tablet] [--landscape] "
    "[--dark]\n"
    "                  [--lexicon FILE] [--defaults-dir DIR] [--module BUNDLE] [--pref KEY=VALUE]... "
    "[--settings]\n"
    "Without --headless it opens a window. With --headless it runs the script (one command a line) on\n"
    "virtual time and exits with 0, 1 when an expect fails, or 2 for a bad line.\n";

// Every command-line error ends here, so a bad argument exits with 2, the same code as a bad
// script line.
int usageError(const std::string& message) {
    std::cerr << "zerapi-sim: " << message << "\n" << kUsage;
    return 2;
}

// The keyboard treats a word list it cannot load as empty, silently, as it must. The simulator is a
// developer's tool: it has zerapi-lexicon (built beside it) check the list and tell what is wrong, where,
// on standard error, and goes on.
void reportBrokenLexicon(const std::filesystem::path& lexicon) {
    // The checker is looked up beside this executable through /proc/self/exe; if that link cannot
    // be read, nothing is reported.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return;
    const std::string tool = (exe.parent_path() / "zerapi-lexicon").string();
    const std::string file = lexicon.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the faults: the count of records it would print goes nowhere.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Runs the tool as: tool check file, with a null at the end; the casts only meet posix_spawn's
    // char* const parameter.
    char* const argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>("check"),
                          const_cast<char*>(file.c_str()), nullptr};
    pid_t child = 0;
    // Uses a full path with posix_spawn rather than posix_spawnp, so there is no PATH search; if
    // spawning fails, the report is skipped.
    const int spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return;
    int status = 0;
    // Retries only when a signal interrupts the wait. Any other failure leaves status 0, which
    // reads as a clean exit and prints nothing.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Only exit status 1 counts as a broken list. The tool's own messages go straight to the
    // inherited standard error.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        std::cerr << "zerapi-sim: going on with an empty word list\n";
}

} // namespace

int main(int argc, char** argv) {
    sim::SimulatorOptions options;
    options.bundleFolder = module::KeyboardModule::defaultBundleFolder();
    bool headless = false;
    std::optional<std::string> script;
    std::vector<std::pair<std::string, std::string>> prefs;
    bool settings = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Options are read in order, so a repeated option overrides the earlier one, except --pref,
    // which adds to the list.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        // Moves the next argument into into and steps i past it; returns false when the option is
        // the last argument.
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
            // A missing value also gives nullopt, so no name and an unknown name get the same
            // message.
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
        } else if (a == "--pref") {
            // Splits at the first '=': a=b=c sets key a to b=c. An empty value is allowed; an
            // empty key or no '=' is rejected.
            auto equals = value(v) ? v.find('=') : std::string::npos;
            if (equals == std::string::npos || equals == 0)
                return usageError("--pref takes KEY=VALUE (keys=fit, backspaceRepeat=on, ...)");
            prefs.emplace_back(v.substr(0, equals), v.substr(equals + 1));
        } else if (a == "--settings") {
            settings = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return usageError("unknown argument " + a);
        }
    }
    // --headless and --script each need the other; either one alone is a usage error.
    if (headless != script.has_value())
        return usageError(headless ? "--headless needs --script" : "--script needs --headless");

    // Virtual time is on exactly when running headless.
    options.virtualTime = headless;
    // The checker runs only for a lexicon file that can be opened.
    if (options.lexicon && std::ifstream(*options.lexicon))
        reportBrokenLexicon(*options.lexicon);
    std::string error;
    auto simulator = sim::Simulator::create(options, error);
    if (!simulator) {
        std::cerr << "zerapi-sim: " << error << "\n";
        return 2;
    }
    // Stored as the settings page would store them, before the keyboard first reads them.
    for (const auto& [key, value] : prefs)
        if (!simulator->setPreference(key, value, error))
            return usageError("--pref " + key + "=" + value + ": " + error);
    // Both modes use this, at different points: headless before the script runs, windowed only
    // after appear().
    auto openSettings = [&] {
        if (settings && !simulator->openSettings(error)) {
            std::cerr << "zerapi-sim: " << error << "\n";
            return false;
        }
        return true;
    };

    if (headless) {
        if (!openSettings())
            return 2;
        script::ScriptRunner runner(*simulator, std::cout, std::cerr);
        // A script named - is read from standard input and called <stdin> in messages.
        if (*script == "-")
            return runner.run(std::cin, "<stdin>");
        std::ifstream file(*script);
        if (!file)
            return usageError("cannot read the script " + *script);
        // The runner's result is the exit code: 0, 1 for a failed expect, or 2 for a bad line.
        return runner.run(file, *script);
    }

    // If the window cannot open, the program exits with 2 and suggests running headless.
    auto window = sim::SimulatorWindow::open(*simulator, error);
    if (!window) {
        std::cerr << "zerapi-sim: " << error << " (no display? try --headless --script FILE)\n";
        return 2;
    }
    // The page opens over the Notes screen with its keyboard, which comes back when the page closes.
    simulator->appear();
    if (!openSettings())
        return 2;
    // run() returns once the window is closed, and that end always exits with 0.
    window->run();
    return 0;
}
