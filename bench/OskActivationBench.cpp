// zerapi-osk's activation: a field takes the focus and the keyboard appears with a fresh controller
// (made by the module, view loaded, traits, preferences and recents read, keys built and laid out), then
// the field goes and the controller is let go. The keyboard's module and bundle are the build's, the
// preferences zerapi-osk's own defaults (the keys fit the screen), the user defaults in a scratch folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/wayland/ExtensionHost.h"

namespace {

wayland::ExtensionHost& extensionHost() {
    static std::unique_ptr<wayland::ExtensionHost> host = [] {
        const auto defaults =
            std::filesystem::temp_directory_path() / ("zk-bench-osk-" + std::to_string(::getpid()));
        std::filesystem::create_directories(defaults);
        wayland::ExtensionHostOptions options;
        options.bundleFolder = std::filesystem::path(ZK_BIN_DIR) / "ZerapiKeyboardKeyboard.bundle";
        options.defaultsDirectory = defaults;
        options.screen = {390, 844};
        options.virtualTime = true;
        options.preferenceDefaults = {
            {"keys", "fit"}, {"backspaceRepeat", "on"}, {"plainLettersFindTones", "on"}};
        std::string error;
        auto made = wayland::ExtensionHost::create(options, error);
        if (!made)
            std::abort();
        // The process's first keyboard pays for fonts and text services once; the figures are a later one's.
        made->appear();
        made->settle();
        made->disappear();
        made->settle();
        return made;
    }();
    return *host;
}

// The main thread's part: the appearance up to the first laid-out frame (the word list loads in the
// background), and the disappearance.
void BM_ActivationOnTheMainThread(benchmark::State& state) {
    auto& host = extensionHost();
    for (auto _ : state) {
        host.appear();
        host.disappear();
        state.PauseTiming();
        host.settle(); // the background load ends and lets the controller go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ActivationOnTheMainThread)->Unit(benchmark::kMillisecond);

// The same with the word list loaded and installed (the shipped list) before the keyboard goes.
void BM_ActivationWithTheWordList(benchmark::State& state) {
    auto& host = extensionHost();
    for (auto _ : state) {
        host.appear();
        host.settle();
        host.disappear();
    }
}
BENCHMARK(BM_ActivationWithTheWordList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
