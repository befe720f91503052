#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

// The global concurrent queue at user-initiated quality of service: a small pool of worker threads.
// Blocks start in submission order and may run concurrently with one another. A block that throws is
// handed, with its exception, to the main queue: it is released there and the exception raised there,
// so the captures of a failed block (a strong reference to a controller, say) never end on a worker.
class GlobalQueue {
public:
    explicit GlobalQueue(std::size_t threadCount = 2);
    ~GlobalQueue();
    GlobalQueue(const GlobalQueue&) = delete;
    GlobalQueue& operator=(const GlobalQueue&) = delete;

    static GlobalQueue& userInitiated();

    void async(std::function<void()> block);
    // Blocks the caller until no task is queued or running.
    void waitUntilIdle();
    bool isIdle() const;

private:
    void startWorkersLocked();
    void work();

    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::size_t threadCount_;
    std::vector<std::thread> workers_;
};

} // namespace foundation
