#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/SceneSession.h"

namespace ui {

// An application bundle's manifest, <bundle>/manifest.json:
//
//   {
//     "bundleIdentifier": "...", "displayName": "...", "executable": "...",
//     "sceneManifest": {
//       "supportsMultipleScenes": true,
//       "sceneConfigurations": {
//         "windowApplication": [ { "name": "Default Configuration", "delegateClassName": "SceneDelegate" } ]
//       }
//     },
//     "extensions": [ { "bundleName": "...", "extensionPoint": "keyboard-service" } ]
//   }
//
// The roles under "sceneConfigurations" are the keys of manifestKey(). "extensions" declares the
// extensions the application is installed with; the application itself never loads them.
class AppManifest {
public:
    struct SceneConfigurationEntry {
        std::string name;
        std::string delegateClassName;
    };
    struct Extension {
        std::string bundleName;
        std::string extensionPoint;
    };

    // The parsed manifest, or nullopt with a message naming the fault in error.
    static std::optional<AppManifest> parse(std::string_view json, std::string& error);
    static std::optional<AppManifest> read(const std::filesystem::path& file, std::string& error);

    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    const std::string& displayName() const { return displayName_; }
    const std::string& executable() const { return executable_; }
    bool supportsMultipleScenes() const { return supportsMultipleScenes_; }
    const std::vector<Extension>& extensions() const { return extensions_; }

    // The scene delegate class the manifest names for this role and configuration name.
    std::optional<std::string> sceneDelegateClassName(SceneSessionRole role,
                                                      std::string_view configurationName) const;

private:
    std::string bundleIdentifier_;
    std::string displayName_;
    std::string executable_;
    bool supportsMultipleScenes_ = false;
    std::vector<std::pair<SceneSessionRole, SceneConfigurationEntry>> configurations_;
    std::vector<Extension> extensions_;
};

} // namespace ui
