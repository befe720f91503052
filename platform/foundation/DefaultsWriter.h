#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace foundation {

// One background thread that runs the file work of user defaults, one job at a time, in order. The
// thread starts on first use. A child process after fork starts its own when it has work. A normal exit
// of the process waits for the jobs scheduled before it; jobs scheduled later (by destructors of static
// objects) run at once on the scheduling thread.
class DefaultsWriter {
public:
    static DefaultsWriter& shared();

    void schedule(std::function<void()> job);
    // Blocks until every job scheduled so far has run. Not to be called from a job.
    void waitUntilIdle();

private:
    DefaultsWriter() = default;
    void startLocked();
    void run();
    static void prepareFork();
    static void parentAfterFork();
    static void childAfterFork();
    static void atExit();

    std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool threadRunning_ = false;
    bool busy_ = false;
    bool exited_ = false;
};

} // namespace foundation
