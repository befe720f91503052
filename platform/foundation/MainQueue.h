#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/WorkItem.h"

namespace foundation {

// The main queue: a run loop owned by whichever thread pumps it (the "main thread"). Blocks may be
// submitted from any thread; they run only inside runDue(), on the pumping thread, in order of their
// deadline and, for equal deadlines, in the order they were submitted.
//
// A host drives it from its own event loop: runDue() runs what is due, nextDeadline() says when to
// wake next, and wakeWith() installs a callback that interrupts the host's wait when work arrives.
class MainQueue {
public:
    MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    static MainQueue& shared();

    void async(std::function<void()> block);
    void async(std::shared_ptr<WorkItem> item);
    // Due at clock().now() + delaySeconds; a negative delay counts as zero.
    void asyncAfter(double delaySeconds, std::function<void()> block);
    void asyncAfter(double delaySeconds, std::shared_ptr<WorkItem> item);

    // Runs every block due at the current clock time, including blocks submitted by those blocks
    // if they are due too. Answers how many blocks ran. Must be called on one thread only.
    std::size_t runDue();
    // The earliest pending deadline in clock time, if any block is pending.
    std::optional<double> nextDeadline() const;
    bool hasPending() const;
    std::size_t pendingCount() const;

    // The default clock is a SystemClock; tests install a ManualClock. Pending deadlines keep their
    // absolute values. A clock taken from the queue stays valid after the queue's clock is replaced.
    void setClock(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const;
    double now() const;

    // Drops everything pending (tests).
    void reset();
    // wake is called, from the submitting thread, after every submission.
    void wakeWith(std::function<void()> wake);

private:
    void enqueue(double deadline, std::function<void()> block);

    mutable std::mutex mutex_;
    std::shared_ptr<Clock> clock_;
    // Ordered by (deadline, submission number): earliest first, FIFO among equal deadlines.
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> pending_;
    std::uint64_t nextSequence_ = 0;
    std::shared_ptr<std::function<void()>> wake_;
};

} // namespace foundation
