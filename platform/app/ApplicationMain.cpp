/*
 * Parses the command line into host options and refuses any application class other than the
 * built-in one. It then loads the manifest from the bundle folder beside the executable, sets the
 * main bundle and screen, launches the application, and hands it to the headless or desktop host.
 * Each failure prints a message to standard error and answers a non-zero status: 2 for a bad
 * command line, 1 for anything else.
 */
#include "platform/app/ApplicationMain.h"

#include <cstdio>
#include <filesystem>

#include "platform/app/AppManifest.h"
#include "platform/app/Application.h"
#include "platform/app/DesktopHost.h"
#include "platform/app/HeadlessHost.h"
#include "platform/app/HostOptions.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {
// Uses the running executable's path from the Linux /proc link; when that link cannot be read,
// falls back to argv0 made absolute against the current directory.
std::filesystem::path executablePath(const char* argv0) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0) : path;
}
} // namespace

int applicationMain(int argc, char** argv, std::optional<std::string> principalClassName,
                    std::string_view delegateClassName) {
    HostOptions options;
    std::string error;
    if (!HostOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), HostOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(HostOptions::usage(), stdout);
        return 0;
    }
    if (principalClassName && *principalClassName != "Application") {
        std::fprintf(stderr, "unknown application class \"%s\"\n", principalClassName->c_str());
        return 1;
    }

    // With no argv at all, the fallback path is empty. For example, /opt/app/demo gives the bundle
    // folder /opt/app/demo.bundle.
    auto executable = executablePath(argc > 0 ? argv[0] : "");
    auto bundleFolder = executable.parent_path() / (executable.filename().string() + ".bundle");
    auto manifest = AppManifest::read(bundleFolder / "manifest.json", error);
    if (!manifest) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Set before any host runs, since the headless settings page reads its schema from
    // Bundle::main().
    foundation::Bundle::setMain(foundation::Bundle(bundleFolder, manifest->bundleIdentifier()));

    // Screenshots and the window are drawn at two and one pixels per point; images drawn by the
    // application follow the screen's scale.
    Screen::main().setBounds({{0, 0}, options.screenSize()});
    Screen::main().setScale(2);

    auto application =
        Application::launch(std::move(*manifest), delegateClassName, error, options.displayEnvironment());
    if (!application) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The host's own result becomes the process's exit status.
    return options.headless ? HeadlessHost::run(*application, options)
                            : DesktopHost::run(*application, options);
}

} // namespace ui
