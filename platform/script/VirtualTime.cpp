/*
 * Gives the main queue a manual clock for this object's lifetime and moves it only in advance,
 * which runs settle at each due deadline; destruction drops queued work and restores the system
 * clock.
 */
#include "platform/script/VirtualTime.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"

namespace script {

VirtualTime::VirtualTime()
    : clock_(std::make_shared<foundation::ManualClock>(0.0)) {
    foundation::MainQueue::shared().setClock(clock_);
}

VirtualTime::~VirtualTime() {
    foundation::MainQueue::shared().reset();
    foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
}

double VirtualTime::now() const {
    return clock_->now();
}

void VirtualTime::advance(double seconds, const std::function<void()>& settle) {
    // Treats negative seconds as zero. Starting at 0 with advance(1) and deadlines at 0.3 and 2,
    // it steps to 0.3, stops because 2 > 1, then sets 1.
    const double target = clock_->now() + std::max(0.0, seconds);
    for (;;) {
        settle();
        auto deadline = foundation::MainQueue::shared().nextDeadline();
        if (!deadline || *deadline > target)
            break;
        clock_->set(std::max(clock_->now(), *deadline));
    }
    clock_->set(target);
    settle();
}

} // namespace script
