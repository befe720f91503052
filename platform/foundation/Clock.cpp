/*
 * SystemClock measures time from a steady-clock reading taken at construction, so now() starts
 * near zero and never goes backwards.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace foundation {
namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

SystemClock::SystemClock()
    : origin_(steadySeconds()) {}

double SystemClock::now() const {
    return steadySeconds() - origin_;
}

} // namespace foundation
