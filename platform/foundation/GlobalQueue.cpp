#include "platform/foundation/GlobalQueue.h"

#include <algorithm>
#include <exception>

#include "platform/foundation/MainQueue.h"

namespace foundation {

GlobalQueue::GlobalQueue(std::size_t threadCount)
    : threadCount_(std::max<std::size_t>(1, threadCount)) {}

GlobalQueue::~GlobalQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    available_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

GlobalQueue& GlobalQueue::userInitiated() {
    static GlobalQueue queue(2);
    return queue;
}

void GlobalQueue::async(std::function<void()> block) {
    if (!block) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        startWorkersLocked();
        tasks_.push_back(std::move(block));
    }
    available_.notify_one();
}

void GlobalQueue::startWorkersLocked() {
    // Threads start on first use so that programs which never go to the background own none.
    while (workers_.size() < threadCount_) {
        workers_.emplace_back([this] { work(); });
    }
}

void GlobalQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        available_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) {
            return; // stopping and nothing left to do
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        ++running_;
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A task that throws is a fault of its own: it must not pass unnoticed, and what it holds (a
            // controller, say) must not be released on this thread. Both go to the main queue, which
            // releases the task and raises the exception again there.
            MainQueue::shared().async([task = std::move(task), error = std::current_exception()]() mutable {
                task = nullptr;
                std::rethrow_exception(error);
            });
        }
        task = nullptr; // release captures before reporting idle
        lock.lock();
        --running_;
        if (running_ == 0 && tasks_.empty()) {
            idle_.notify_all();
        }
    }
}

void GlobalQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0 && tasks_.empty(); });
}

bool GlobalQueue::isIdle() const {
    std::lock_guard lock(mutex_);
    return running_ == 0 && tasks_.empty();
}

} // namespace foundation
