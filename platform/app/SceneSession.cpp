/*
 * Maps session roles to and from their manifest keys, and tells the window roles from the template
 * role.
 */
#include "platform/app/SceneSession.h"

namespace ui {

std::string_view manifestKey(SceneSessionRole role) {
    switch (role) {
    case SceneSessionRole::WindowApplication:
        return "windowApplication";
    case SceneSessionRole::WindowExternalDisplay:
        return "windowExternalDisplay";
    case SceneSessionRole::TemplateApplication:
        return "templateApplication";
    }
    // Reached only for a value outside the enumerators; it answers an empty key.
    return {};
}

std::optional<SceneSessionRole> sceneSessionRoleFromManifestKey(std::string_view key) {
    // Tries each role in turn. The match is exact and case-sensitive, so "WindowApplication" gives
    // nullopt.
    for (auto role : {SceneSessionRole::WindowApplication, SceneSessionRole::WindowExternalDisplay,
                      SceneSessionRole::TemplateApplication}) {
        if (manifestKey(role) == key)
            return role;
    }
    return std::nullopt;
}

bool isWindowRole(SceneSessionRole role) {
    return role != SceneSessionRole::TemplateApplication;
}

} // namespace ui
