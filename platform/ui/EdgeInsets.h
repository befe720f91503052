#pragma once

namespace ui {

// Distances inward from each edge of a rectangle, in points.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

} // namespace ui
