#include "platform/wayland/LoopWake.h"

#include <cstdint>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace wayland {
namespace {

// A worker may still hold the loop's writer when the loop ends. The descriptor must stay its own until
// the last writer is gone: written after a close, it could be a new file that took the same number.
TEST(LoopWakeTest, AWriterOutlivingTheLoopNeverWritesToAReusedDescriptor) {
    std::function<void()> writer;
    int number = -1;
    {
        LoopWake wake;
        ASSERT_TRUE(wake.valid());
        number = wake.fd();
        writer = wake.writer();
        writer();
        wake.drain();
    }
    // The lowest free number goes to the next descriptor made: the loop's, if it was closed. Both ends of
    // a socket pair are writable, so a stray write shows at the other end.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
    std::thread worker(writer);
    worker.join();
    char bytes[8];
    EXPECT_EQ(read(ends[1], bytes, sizeof bytes), -1) << "the late write reached descriptor " << number;
    close(ends[0]);
    close(ends[1]);
    writer = nullptr; // the last writer closes the descriptor
    EXPECT_EQ(fcntl(number, F_GETFD), -1);
}

} // namespace
} // namespace wayland
