#pragma once

// The keyboard extension as a host installs it for its process: the module loaded, its bundle made the
// main bundle (a copy with another word list in it when one is given) and the user defaults kept in the
// folder given, if any. Both hosts start this way.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/module/KeyboardModule.h"
#include "platform/module/LexiconCopy.h"

namespace module {

class InstalledKeyboard {
public:
    struct Options {
        std::filesystem::path bundleFolder;           // the keyboard module's bundle
        std::optional<std::filesystem::path> lexicon; // replaces the bundle's suggestions.json
        std::optional<std::filesystem::path> defaultsDirectory;
    };

    // nullptr with a message in error when the module or the word list cannot be read.
    static std::unique_ptr<InstalledKeyboard> install(const Options& options, std::string& error);

    const KeyboardModule& module() const { return *module_; }

private:
    InstalledKeyboard() = default;

    std::unique_ptr<KeyboardModule> module_;
    std::optional<LexiconCopy> lexiconCopy_;
};

} // namespace module
