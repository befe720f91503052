#pragma once

#include <functional>
#include <vector>

namespace ui {

// Collects the blocks a view controller wants run with a size transition. There is no animation:
// the host runs the alongside blocks when it applies the new size and the completions after it.
class TransitionCoordinator {
public:
    using Block = std::function<void()>;

    // Either block may be empty. Answers true (the blocks will run).
    bool animateAlongsideTransition(Block alongside, Block completion);

    // Host side: each runs its blocks once, in the order they were added, and forgets them.
    void runAlongsideAnimations();
    void runCompletions();
    std::size_t pendingAlongside() const { return alongside_.size(); }
    std::size_t pendingCompletions() const { return completions_.size(); }

private:
    std::vector<Block> alongside_;
    std::vector<Block> completions_;
};

} // namespace ui
