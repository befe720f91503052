#pragma once

// Which part of a view tree looks different since it was last drawn: the union of the areas of views that
// appeared, went, moved, were resized, restacked, or were told their appearance changed (setNeedsDisplay
// on them or on an ancestor). Areas are the views' bounds widened by their shadows and a margin for
// antialiasing and text ink, and are given in the coordinates of the view the tree is drawn from.
//
// Main thread only, like the views.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

class DamageTracker {
public:
    // What changed in view's tree since the last call (the whole bounds the first time or after reset);
    // nullopt when nothing did. Lays the tree out first. The answer is clipped to view's bounds.
    std::optional<Rect> collect(View& view);
    // The next collect answers the whole view.
    void reset() { drawn_.clear(); }

    // The area view may paint itself (not its subviews), in its own coordinates: its bounds widened by
    // its border, its shadow and a margin for antialiased edges and glyphs past their line box.
    static Rect paintedArea(const View& view);

private:
    struct Drawn {
        Rect area;
        std::uint64_t stamp = 0;
        std::uint64_t pass = 0;
    };
    std::unordered_map<const View*, Drawn> drawn_;
    std::uint64_t pass_ = 0;
};

} // namespace ui
