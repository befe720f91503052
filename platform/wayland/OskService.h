#pragma once

// The on-screen keyboard's service on the session bus, as phosh knows it: the name sm.puri.OSK0 at the
// path /sm/puri/OSK0, with the method SetVisible(b) and the read-only property Visible (b), whose changes
// are announced. phosh's keyboard button, its gestures and its setting call it.
//
// GDBus runs in GLib's default main context; the event loop polls that context's descriptors beside its
// own (pollDescriptors) and lets it dispatch after the wait (dispatch). Without a session bus the service
// is simply absent.

#include <functional>
#include <memory>
#include <vector>

#include <poll.h>

namespace wayland {

class OskService {
public:
    // setVisible is called for SetVisible; it answers nothing, the keyboard calls setVisibleProperty.
    explicit OskService(std::function<void(bool)> setVisible);
    ~OskService();
    OskService(const OskService&) = delete;
    OskService& operator=(const OskService&) = delete;

    // The property's value; a change is announced on the bus.
    void setVisibleProperty(bool visible);
    bool isVisible() const;

    // Before the wait: the descriptors to poll and the longest wait GLib allows (ms, -1 without limit).
    std::vector<pollfd> pollDescriptors(int& timeout);
    // After the wait, with the same descriptors and their results.
    void dispatch(const std::vector<pollfd>& descriptors);

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace wayland
