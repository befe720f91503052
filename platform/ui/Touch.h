#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger, from touch-down to lift (or cancellation). The window creates it and keeps it for the
// touch's life; views and gesture recognisers see it by const reference during delivery.
struct Touch {
    std::int64_t identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    Point windowLocation;         // where the finger is now, in window coordinates
    Point previousWindowLocation; // where it was at the previous event
    Point startWindowLocation;    // where it went down
    double timestamp = 0;         // main queue clock, seconds
    Window* window = nullptr;
    std::shared_ptr<View> view; // the view hit at touch-down; kept alive until the touch ends

    // The current location in view's coordinates (window coordinates for nullptr).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

} // namespace ui
