#include "platform/foundation/Dispatch.h"

namespace foundation {

void drainDueWork() {
    GlobalQueue& background = GlobalQueue::userInitiated();
    MainQueue& main = MainQueue::shared();
    for (;;) {
        background.waitUntilIdle();
        const std::size_t ran = main.runDue();
        // Blocks run on the main queue may have sent more work to the background.
        if (ran == 0 && background.isIdle()) {
            return;
        }
    }
}

} // namespace foundation
