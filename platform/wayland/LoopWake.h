#pragma once

// The two ways zerapi-osk's event loop is woken besides the compositor's socket.
//
// LoopWake: an eventfd that work submitted to the main queue from other threads writes to. The writer
// handed out by writer() shares the descriptor's ownership, so a worker still inside a write keeps it
// open: the descriptor is closed when the loop and the last writer are gone, never under a writer.
//
// StopSignal: SIGINT and SIGTERM ask the loop to stop. The handler touches only lock-free atomics and a
// descriptor made once for the life of the process (a handler may run on any thread at any time, so it
// must never find its descriptor closed or reused).

#include <functional>
#include <memory>

namespace wayland {

class LoopWake {
public:
    LoopWake();
    bool valid() const { return descriptor_->fd >= 0; }
    int fd() const { return descriptor_->fd; }
    // A callable for any thread: one write to the descriptor.
    std::function<void()> writer() const;
    // Empties the descriptor after a wake-up.
    void drain() const;

private:
    struct Descriptor {
        int fd = -1;
        Descriptor();
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
    };
    std::shared_ptr<Descriptor> descriptor_;
};

namespace StopSignal {
// Installs the handler for SIGINT and SIGTERM; answers the descriptor that a signal makes readable.
int install();
bool requested();
void drain();
} // namespace StopSignal

} // namespace wayland
