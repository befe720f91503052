/*
 * Queues blocks for a size transition and runs each queue once, in the order added, when the host
 * asks.
 */
#include "platform/ui/TransitionCoordinator.h"

namespace ui {

bool TransitionCoordinator::animateAlongsideTransition(Block alongside, Block completion) {
    if (alongside)
        alongside_.push_back(std::move(alongside));
    if (completion)
        completions_.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::runAlongsideAnimations() {
    // The queue is moved out and cleared before running, so a block that queues another one adds
    // it to the next run, not this one.
    auto blocks = std::move(alongside_);
    alongside_.clear();
    for (auto& b : blocks)
        b();
}

void TransitionCoordinator::runCompletions() {
    auto blocks = std::move(completions_);
    completions_.clear();
    for (auto& b : blocks)
        b();
}

} // namespace ui
