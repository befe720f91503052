/*
 * Loads a keyboard extension module in steps. It reads and checks the bundle's manifest, opens the
 * shared object the manifest names beside the bundle folder, checks the module's interface version
 * and resolves its create and describe entry points. Each failing step returns nullptr with a
 * message in the caller's error string. The resolved functions then back controller creation and
 * inspection.
 */
#include "platform/module/KeyboardModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonNesting.h"

namespace module {

std::unique_ptr<KeyboardModule> KeyboardModule::load(const std::filesystem::path& bundleFolder,
                                                     std::string& error) {
    auto manifestPath = bundleFolder / "manifest.json";
    auto text = foundation::readWholeFile(manifestPath);
    if (!text) {
        error = "cannot read the keyboard module's manifest " + manifestPath.string() +
                " (build the target ZerapiKeyboardKeyboard, or pass --module BUNDLE)";
        return nullptr;
    }
    // Checked before parsing, so an over-nested manifest is refused with its own message and never
    // reaches the parser.
    if (foundation::jsonNestsDeeperThan(*text)) {
        error = manifestPath.string() + ": nests deeper than " + std::to_string(foundation::maxJsonNesting) +
                " levels";
        return nullptr;
    }
    // Without exceptions, bad JSON parses to a discarded value; field() then fails on is_object(),
    // so malformed text is reported as a missing key.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    std::unique_ptr<KeyboardModule> module(new KeyboardModule());
    // Accepts only a non-empty string; the || chain below stops at the first failing key, and that
    // key is the one named in error.
    auto field = [&](const char* key, std::string& into) {
        if (!json.is_object() || !json.contains(key) || !json[key].is_string() ||
            json[key].get<std::string>().empty()) {
            error = manifestPath.string() + ": missing string \"" + key + "\"";
            return false;
        }
        into = json[key].get<std::string>();
        return true;
    };
    if (!field("bundleIdentifier", module->manifest_.bundleIdentifier) ||
        !field("principalClass", module->manifest_.principalClass) ||
        !field("executable", module->manifest_.executable))
        return nullptr;
    module->bundleFolder_ = bundleFolder;

    // The object sits beside the bundle folder, e.g. bin/X.bundle with executable X.so gives
    // bin/X.so.
    auto objectPath = bundleFolder.parent_path() / module->manifest_.executable;
    // RTLD_NOW makes unresolved symbols fail here rather than at first call; RTLD_NODELETE keeps
    // the code mapped, since controller deleters and queued blocks live in it.
    void* handle = dlopen(objectPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        error =
            "cannot load the keyboard module " + objectPath.string() + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    module->handle_ = handle;
    auto resolve = [&](const char* name) -> void* {
        void* symbol = dlsym(handle, name);
        if (!symbol)
            error = objectPath.string() + " does not export " + name;
        return symbol;
    };
    auto version = reinterpret_cast<ModuleVersionFunction>(resolve(kModuleVersionSymbol));
    if (!version)
        return nullptr;
    // The version is checked before the other two symbols are resolved, because their signatures
    // are only known to match at this version.
    if (int v = version(); v != kModuleInterfaceVersion) {
        error = objectPath.string() + " implements module interface version " + std::to_string(v) +
                ", the host " + std::to_string(kModuleInterfaceVersion);
        return nullptr;
    }
    module->create_ = reinterpret_cast<ModuleCreateFunction>(resolve(kModuleCreateSymbol));
    module->describe_ = reinterpret_cast<ModuleDescribeFunction>(resolve(kModuleDescribeSymbol));
    if (!module->create_ || !module->describe_)
        return nullptr;
    return module;
}

std::filesystem::path KeyboardModule::defaultBundleFolder(std::string_view name) {
    std::error_code ec;
    // When /proc/self/exe cannot be read, the working directory is used instead.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto dir = ec ? std::filesystem::current_path() : exe.parent_path();
    return dir / (std::string(name) + ".bundle");
}

std::shared_ptr<host::InputViewController> KeyboardModule::makeController() const {
    std::shared_ptr<host::InputViewController> controller;
    if (!create_(manifest_.principalClass.c_str(), &controller))
        return nullptr;
    return controller;
}

std::optional<std::string> KeyboardModule::describe(const host::InputViewController& controller,
                                                    std::string_view what) const {
    std::string out;
    if (!describe_(&controller, std::string(what).c_str(), &out))
        return std::nullopt;
    return out;
}

} // namespace module
