#pragma once

// Time source for the queues, in seconds. Tests install a ManualClock so that "0.1 s later" is exact
// and nothing sleeps.

#include <atomic>

namespace foundation {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// Monotonic time since the clock was created.
class SystemClock final : public Clock {
public:
    SystemClock();
    double now() const override;

private:
    double origin_;
};

// Time that moves only when told to. Safe to read from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0)
        : now_(start) {}
    double now() const override { return now_.load(); }
    void advance(double seconds) { now_.store(now_.load() + seconds); }
    void set(double t) { now_.store(t); }

private:
    std::atomic<double> now_;
};

} // namespace foundation
