/*
 * Keeps blocks in a map keyed by (deadline, submission number), so its first entry is always the
 * next block to run. enqueue holds the lock only to insert and to copy the wake callback, which it
 * calls afterwards. runDue takes the first entry while it is due, reading the clock under the
 * lock, and runs each block outside the lock so that blocks can submit more. The clock and the
 * wake callback can be replaced at any time under the same mutex.
 */
#include "platform/foundation/MainQueue.h"

#include <algorithm>

namespace foundation {
namespace {
// Deadlines are sums of seconds in floating point; a block due "0.1 s later" must run when a manual
// clock has been advanced by 0.1 s in several steps.
constexpr double kDeadlineTolerance = 1e-9;
} // namespace

MainQueue::MainQueue()
    : clock_(std::make_shared<SystemClock>()) {}

MainQueue& MainQueue::shared() {
    // Never destroyed: background blocks still running while the process exits may post to it.
    static MainQueue* queue = new MainQueue;
    return *queue;
}

void MainQueue::async(std::function<void()> block) {
    enqueue(now(), std::move(block));
}

void MainQueue::async(std::shared_ptr<WorkItem> item) {
    if (!item) {
        return;
    }
    // The block holds the shared_ptr, so the item stays alive until it runs or is dropped. A null
    // item is ignored.
    enqueue(now(), [item = std::move(item)] { item->perform(); });
}

void MainQueue::asyncAfter(double delaySeconds, std::function<void()> block) {
    // A negative delay is clamped: asyncAfter(-5, b) is due now. It still runs after blocks
    // already pending at that deadline.
    enqueue(now() + std::max(0.0, delaySeconds), std::move(block));
}

void MainQueue::asyncAfter(double delaySeconds, std::shared_ptr<WorkItem> item) {
    if (!item) {
        return;
    }
    asyncAfter(delaySeconds, [item = std::move(item)] { item->perform(); });
}

void MainQueue::enqueue(double deadline, std::function<void()> block) {
    if (!block) {
        return;
    }
    std::shared_ptr<std::function<void()>> wake;
    {
        std::lock_guard lock(mutex_);
        // The sequence number makes every key unique, and among blocks due at 10.0 with numbers 4
        // and 5, number 4 runs first.
        pending_.emplace(std::make_pair(deadline, nextSequence_++), std::move(block));
        // Copying the shared_ptr lets wake be called outside the lock, and a concurrent wakeWith
        // cannot destroy the function while it is running.
        wake = wake_;
    }
    if (wake && *wake) {
        (*wake)();
    }
}

std::size_t MainQueue::runDue() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> block;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                break;
            }
            auto first = pending_.begin();
            // With the tolerance, a deadline of 0.1 + 0.2 (0.30000000000000004) counts as due at a
            // clock reading of exactly 0.3.
            if (first->first.first > clock_->now() + kDeadlineTolerance) {
                break;
            }
            // The entry is moved out and erased under the lock before the block runs. A block it
            // submits that is already due is then picked up by a later pass of this same loop,
            // which reads the clock afresh.
            block = std::move(first->second);
            pending_.erase(first);
        }
        block();
        ++ran;
    }
    return ran;
}

std::optional<double> MainQueue::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        return std::nullopt;
    }
    return pending_.begin()->first.first;
}

bool MainQueue::hasPending() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

std::size_t MainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainQueue::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    // A null clock restores a SystemClock. Holders of the old clock keep it alive through their
    // own shared_ptr.
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::shared_ptr<Clock> MainQueue::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

double MainQueue::now() const {
    std::lock_guard lock(mutex_);
    return clock_->now();
}

void MainQueue::reset() {
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        // After the swap, pending_ is empty under the lock, and dropped dies at the end of the
        // function, after the lock is released.
        dropped.swap(pending_);
    }
    // Blocks are destroyed outside the lock: their captures may submit or reset again.
}

void MainQueue::wakeWith(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    // An empty function clears wake_, so enqueue then calls nothing.
    wake_ = wake ? std::make_shared<std::function<void()>>(std::move(wake)) : nullptr;
}

} // namespace foundation
