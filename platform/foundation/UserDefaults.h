#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/DefaultsValue.h"

namespace foundation {

// The persistent key-value store of one bundle: one JSON object in <dir>/<bundleIdentifier>.json, where
// <dir> is the directory override if set, else $XDG_CONFIG_HOME/zerapi-keyboard, else
// ~/.config/zerapi-keyboard.
//
// Every read goes to the file, so a later process (or another instance) sees every completed write.
// Writes replace the file atomically (temporary file in the same folder, flushed to disk, renamed), so a
// crash leaves either the old or the new content. A missing, truncated or corrupt file reads as empty and
// is replaced whole by the next write. Failures are silent.
class UserDefaults {
public:
    explicit UserDefaults(std::string bundleIdentifier);

    // The defaults of Bundle::main().identifier(). Follows the main bundle if the host changes it.
    static UserDefaults& standard();
    // Tests and tools point all defaults at their own folder; nullopt restores the default folder.
    static void setDirectoryOverride(std::optional<std::filesystem::path> dir);
    static std::filesystem::path directory();

    std::optional<DefaultsValue> objectForKey(std::string_view key) const;
    void setObject(std::string_view key, DefaultsValue value);
    void removeObject(std::string_view key);

    // The whole store as read now (empty when the file is missing or unreadable).
    DefaultsValue::Dictionary dictionaryRepresentation() const;
    std::filesystem::path filePath() const;
    const std::string& bundleIdentifier() const { return bundleIdentifier_; }

private:
    std::string bundleIdentifier_;
};

} // namespace foundation
