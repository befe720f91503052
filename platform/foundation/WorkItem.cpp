/*
 * Runs the stored block on perform() unless cancel() set the atomic flag first or the block is
 * empty.
 */
#include "platform/foundation/WorkItem.h"

#include <utility>

namespace foundation {

WorkItem::WorkItem(std::function<void()> block)
    : block_(std::move(block)) {}

void WorkItem::perform() {
    if (cancelled_.load() || !block_) {
        return;
    }
    block_();
}

void WorkItem::cancel() {
    cancelled_.store(true);
}

bool WorkItem::isCancelled() const {
    return cancelled_.load();
}

} // namespace foundation
