#pragma once

// The host side of loading a keyboard extension module (see ModuleInterface.h).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/module/ModuleInterface.h"

namespace module {

class KeyboardModule {
public:
    struct Manifest {
        std::string bundleIdentifier;
        std::string principalClass;
        std::string executable; // file name of the shared object, beside the bundle folder
    };

    // Reads <bundle>/manifest.json, opens the shared object it names and resolves the exported functions.
    // On failure answers nullptr and puts a message naming the file and the cause into error.
    static std::unique_ptr<KeyboardModule> load(const std::filesystem::path& bundleFolder,
                                                std::string& error);

    // The bundle beside the running executable: <dir of /proc/self/exe>/<name>.bundle.
    static std::filesystem::path defaultBundleFolder(std::string_view name = "ZerapiKeyboardKeyboard");

    KeyboardModule(const KeyboardModule&) = delete;
    KeyboardModule& operator=(const KeyboardModule&) = delete;

    const Manifest& manifest() const { return manifest_; }
    const std::filesystem::path& bundleFolder() const { return bundleFolder_; }

    // A new instance of the principal class, or nullptr if the module refuses.
    std::shared_ptr<host::InputViewController> makeController() const;
    // The module's JSON description of one aspect of a controller it made.
    std::optional<std::string> describe(const host::InputViewController& controller,
                                        std::string_view what) const;

private:
    KeyboardModule() = default;

    Manifest manifest_;
    std::filesystem::path bundleFolder_;
    void* handle_ = nullptr; // never closed: see ModuleInterface.h
    ModuleCreateFunction create_ = nullptr;
    ModuleDescribeFunction describe_ = nullptr;
};

} // namespace module
