#pragma once

#include <optional>
#include <string>

#include "platform/app/SceneSession.h"

namespace ui {

// The application delegate's answer for a connecting session: a configuration name and the session's
// role. The application completes it from the manifest (the scene delegate's class name) when the
// delegate leaves the class unset, as it normally does.
class SceneConfiguration {
public:
    SceneConfiguration(std::string name, SceneSessionRole sessionRole)
        : name_(std::move(name))
        , role_(sessionRole) {}

    const std::string& name() const { return name_; }
    SceneSessionRole role() const { return role_; }

    const std::optional<std::string>& delegateClassName() const { return delegateClassName_; }
    void setDelegateClassName(std::optional<std::string> name) { delegateClassName_ = std::move(name); }

private:
    std::string name_;
    SceneSessionRole role_;
    std::optional<std::string> delegateClassName_;
};

} // namespace ui
