#pragma once

#include <memory>

#include "platform/app/SceneDelegate.h"
#include "platform/app/SceneSession.h"

namespace ui {

// One instance of the application's user interface, connected to a session. The scene holds its
// delegate (and so whatever the delegate keeps, such as its window) for as long as it lives.
class Scene : public std::enable_shared_from_this<Scene> {
public:
    explicit Scene(std::shared_ptr<SceneSession> session)
        : session_(std::move(session)) {}
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneSession& session() const { return *session_; }

    const std::shared_ptr<SceneDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<SceneDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::shared_ptr<SceneSession> session_;
    std::shared_ptr<SceneDelegate> delegate_;
};

} // namespace ui
