/*
 * Counts selection haptics in one atomic process-wide counter that count() reads and resetCount()
 * zeroes.
 */
#include "platform/ui/SelectionFeedbackGenerator.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<std::size_t> selections{0};
}

void SelectionFeedbackGenerator::selectionChanged() {
    ++selections;
}

std::size_t SelectionFeedbackGenerator::count() {
    return selections.load();
}

void SelectionFeedbackGenerator::resetCount() {
    selections = 0;
}

} // namespace ui
