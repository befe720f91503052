/*
 * Resolves the process's main bundle lazily under a mutex and lets a host replace it. Both main()
 * and setMain() go through one static slot, and main() answers a copy of the stored bundle. A
 * bundle finds resource files under its resources folder, and readWholeFile reads such a file
 * whole.
 */
#include "platform/foundation/Bundle.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

namespace foundation {
namespace {

Bundle defaultMainBundle() {
    std::error_code error;
    // On Linux, /proc/self/exe is a link to the running executable; reading it fails where /proc
    // is not mounted.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        // The error code is reused here; if current_path also fails, it yields an empty path, so
        // the bundle's folder is empty.
        return Bundle(std::filesystem::current_path(error), "main");
    }
    return Bundle(executable.parent_path(), executable.filename().string());
}

std::unique_ptr<Bundle>& mainSlot() {
    static std::unique_ptr<Bundle> slot;
    return slot;
}

// The main bundle may first be asked for from a background thread (loading a resource).
std::mutex& mainMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

Bundle::Bundle(std::filesystem::path folder, std::string identifier)
    : folder_(std::move(folder))
    , identifier_(std::move(identifier)) {}

Bundle Bundle::main() {
    std::lock_guard lock(mainMutex());
    auto& slot = mainSlot();
    if (!slot) {
        slot = std::make_unique<Bundle>(defaultMainBundle());
    }
    return *slot;
}

void Bundle::setMain(Bundle bundle) {
    std::lock_guard lock(mainMutex());
    auto& slot = mainSlot();
    if (slot) {
        *slot = std::move(bundle);
    } else {
        slot = std::make_unique<Bundle>(std::move(bundle));
    }
}

std::optional<std::filesystem::path> Bundle::urlForResource(std::string_view name,
                                                            std::string_view extension) const {
    // An empty name never matches, so an empty name with extension "json" does not find
    // resources/.json.
    if (name.empty()) {
        return std::nullopt;
    }
    std::string fileName(name);
    if (!extension.empty()) {
        fileName += '.';
        fileName += extension;
    }
    std::filesystem::path candidate = resourcesPath() / fileName;
    std::error_code error;
    // Directories, missing files and stat errors all count as absent.
    if (!std::filesystem::is_regular_file(candidate, error)) {
        return std::nullopt;
    }
    return candidate;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // Only a hard stream error fails the read; an empty file yields an empty string.
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(content).str();
}

} // namespace foundation
