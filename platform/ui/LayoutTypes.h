#pragma once

// The small vocabulary shared by anchors, constraints, views and the layout engine.

namespace ui {

enum class LayoutAxis { Horizontal = 0, Vertical = 1 };

enum class LayoutAttribute { Leading, Trailing, Top, Bottom, Width, Height, CenterX, CenterY };

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// A constraint's priority: 1000 must hold, anything lower is satisfied as well as the stronger
// constraints allow, stronger first.
using LayoutPriority = float;

namespace Priority {
inline constexpr LayoutPriority Required = 1000;
inline constexpr LayoutPriority DefaultHigh = 750;
inline constexpr LayoutPriority DefaultLow = 250;
// What a centred stack uses to hug its widest view: weaker than any hugging a caller sets.
inline constexpr LayoutPriority FittingSizeLevel = 50;
} // namespace Priority

inline LayoutAxis axisOf(LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::Leading:
    case LayoutAttribute::Trailing:
    case LayoutAttribute::Width:
    case LayoutAttribute::CenterX:
        return LayoutAxis::Horizontal;
    default:
        return LayoutAxis::Vertical;
    }
}

inline bool isDimension(LayoutAttribute a) {
    return a == LayoutAttribute::Width || a == LayoutAttribute::Height;
}

const char* nameOf(LayoutAttribute a);

} // namespace ui
