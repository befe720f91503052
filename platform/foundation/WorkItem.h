#pragma once

#include <atomic>
#include <functional>

namespace foundation {

// A cancellable block. cancel() before the block starts means it never runs; cancel() after it started
// has no effect on that run (isCancelled() still answers true afterwards). Safe across threads.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> block);
    // Runs the block unless the item was cancelled.
    void perform();
    void cancel();
    bool isCancelled() const;

private:
    std::function<void()> block_;
    std::atomic<bool> cancelled_{false};
};

} // namespace foundation
