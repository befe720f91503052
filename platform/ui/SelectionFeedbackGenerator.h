#pragma once

#include <cstddef>

namespace ui {

// A selection haptic. There is no motor here: every selectionChanged() is counted process-wide, so
// tests and the simulator can see how many the keyboard fired.
class SelectionFeedbackGenerator {
public:
    void prepare() {}
    void selectionChanged();

    static std::size_t count();
    static void resetCount();
};

} // namespace ui
