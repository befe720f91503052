#pragma once

// Virtual, deterministic time for a host driven by a script: while it lives the main queue runs on a
// manual clock that only advance() moves. At its end the main queue's remaining work is dropped and the
// queue goes back to the system clock.

#include <functional>
#include <memory>

namespace foundation {
class ManualClock;
}

namespace script {

class VirtualTime {
public:
    VirtualTime();
    ~VirtualTime();
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    double now() const;
    // Lets seconds pass: settle (the background work already started and the main-queue work due now, and
    // the host's own upkeep) runs at every deadline of the main queue on the way, and at the end.
    void advance(double seconds, const std::function<void()>& settle);

private:
    std::shared_ptr<foundation::ManualClock> clock_;
};

} // namespace script
