/*
 * Runs the file jobs of user defaults on one detached thread. schedule appends to jobs_ under
 * mutex_ and wakes run(), which pops one job at a time and drops the lock while the job runs. It
 * signals idle_ when the queue is empty and no job is busy. The fork handlers hold mutex_ across
 * fork; the child then forgets the thread, and the next schedule or waitUntilIdle starts a new
 * one. The atexit handler drains the queue and then sets exited_, after which jobs run inline.
 */
#include "platform/foundation/DefaultsWriter.h"

#include <cstdlib>
#include <thread>

#include <pthread.h>

namespace foundation {

DefaultsWriter& DefaultsWriter::shared() {
    // Never destroyed: the thread waits on it until the process ends.
    static DefaultsWriter* writer = [] {
        // Creating the writer and registering the handlers inside the static initializer registers
        // them exactly once.
        auto* created = new DefaultsWriter;
        ::pthread_atfork(&DefaultsWriter::prepareFork, &DefaultsWriter::parentAfterFork,
                         &DefaultsWriter::childAfterFork);
        std::atexit(&DefaultsWriter::atExit);
        return created;
    }();
    return *writer;
}

void DefaultsWriter::schedule(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (!exited_) {
            jobs_.push_back(std::move(job));
            startLocked();
            available_.notify_one();
            return;
        }
    }
    // The job runs after the lock is released, so a job that schedules again does not deadlock.
    job();
}

void DefaultsWriter::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    if (!jobs_.empty()) {
        startLocked(); // jobs inherited through fork have no thread yet
    }
    // Checking busy_ matters because run() pops a job before running it, so an empty queue alone
    // would return while the last job still runs.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DefaultsWriter::startLocked() {
    if (threadRunning_) {
        return;
    }
    threadRunning_ = true;
    std::thread([this] { run(); }).detach();
}

void DefaultsWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        available_.wait(lock, [this] { return !jobs_.empty(); });
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        // Destroys the job's captures before busy_ is cleared, so waiters never see idle while
        // they are still alive.
        job = nullptr;
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

void DefaultsWriter::prepareFork() {
    // Holding the lock across fork means the child never inherits mutex_ in the middle of another
    // thread's update.
    shared().mutex_.lock();
}

void DefaultsWriter::parentAfterFork() {
    shared().mutex_.unlock();
}

void DefaultsWriter::childAfterFork() {
    DefaultsWriter& writer = shared();
    // The thread did not come along; a job it was running is lost with it.
    writer.threadRunning_ = false;
    writer.busy_ = false;
    writer.mutex_.unlock();
}

void DefaultsWriter::atExit() {
    DefaultsWriter& writer = shared();
    writer.waitUntilIdle();
    std::lock_guard lock(writer.mutex_);
    writer.exited_ = true;
}

} // namespace foundation
