/*
 * Wakes the event loop through eventfds. LoopWake's descriptor is shared by every writer it hands
 * out and is closed when the last owner goes. StopSignal's descriptor is made on the first install
 * and is only ever written by the signal handler, along with a lock-free stop flag.
 */
#include "platform/wayland/LoopWake.h"

#include <atomic>
#include <csignal>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

namespace wayland {

namespace {

void writeOne(int fd) {
    // Adds 1 to the eventfd counter. The descriptor is non-blocking, so a full counter makes the
    // write fail instead of stalling its thread; the result is ignored.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
}

void readAll(int fd) {
    std::uint64_t count = 0;
    // A single read returns the whole counter and resets it to 0: three writes, then one read, get
    // 3 and empty the descriptor.
    [[maybe_unused]] auto got = ::read(fd, &count, sizeof count);
}

std::atomic<bool> stopRequested{false};
std::atomic<int> stopDescriptor{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

void handleStop(int) {
    // The flag is set before the write, so a loop woken by the descriptor already sees
    // requested().
    stopRequested.store(true);
    int fd = stopDescriptor.load();
    if (fd >= 0)
        writeOne(fd);
}

} // namespace

// eventfd answers -1 on failure, which valid() reports and every use checks.
LoopWake::Descriptor::Descriptor()
    : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LoopWake::Descriptor::~Descriptor() {
    if (fd >= 0)
        close(fd);
}

LoopWake::LoopWake()
    : descriptor_(std::make_shared<Descriptor>()) {}

std::function<void()> LoopWake::writer() const {
    // The lambda holds its own shared_ptr, so the descriptor stays open while any writer exists.
    return [descriptor = descriptor_] {
        if (descriptor->fd >= 0)
            writeOne(descriptor->fd);
    };
}

void LoopWake::drain() const {
    if (descriptor_->fd >= 0)
        readAll(descriptor_->fd);
}

int StopSignal::install() {
    int fd = stopDescriptor.load();
    // Made only on the first install; later calls reuse it and only set the handlers again.
    if (fd < 0) {
        // Made once and never closed: see the header.
        fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        stopDescriptor.store(fd);
    }
    struct sigaction action {};
    action.sa_handler = handleStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return fd;
}

bool StopSignal::requested() {
    return stopRequested.load();
}

void StopSignal::drain() {
    int fd = stopDescriptor.load();
    if (fd >= 0)
        readAll(fd);
}

} // namespace wayland
