#pragma once

// Queues with an injectable clock: the main queue, the global concurrent queue and work items.

#include "platform/foundation/Clock.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/WorkItem.h"

namespace foundation {

// For tests and headless hosts: repeat { wait until the global queue is idle; run what is due on the
// main queue } until the global queue is idle and nothing on the main queue is due at the current
// clock time. Call it on the thread that pumps the main queue.
void drainDueWork();

} // namespace foundation
