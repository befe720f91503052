#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// What a scene is for. Window roles get a WindowScene; the template role (a scene whose content the
// system draws from templates, as on a car's screen) gets a plain Scene and no window.
enum class SceneSessionRole { WindowApplication, WindowExternalDisplay, TemplateApplication };

// The role's key in the manifest's scene configurations ("windowApplication", ...).
std::string_view manifestKey(SceneSessionRole role);
std::optional<SceneSessionRole> sceneSessionRoleFromManifestKey(std::string_view key);
bool isWindowRole(SceneSessionRole role);

// One session per scene the system asks the application to connect; it outlives the scene's
// connection in a real system, here it lives as long as its scene.
class SceneSession {
public:
    SceneSession(SceneSessionRole role, std::string persistentIdentifier)
        : role_(role)
        , persistentIdentifier_(std::move(persistentIdentifier)) {}

    SceneSessionRole role() const { return role_; }
    const std::string& persistentIdentifier() const { return persistentIdentifier_; }

private:
    SceneSessionRole role_;
    std::string persistentIdentifier_;
};

} // namespace ui
