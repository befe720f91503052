#pragma once

// One frame of a surface drawn into an image buffer: the whole of it, or only a damaged area over a copy
// of the previous frame. The on-screen keyboard draws every frame this way; benchmarks and tests too.

#include <functional>
#include <optional>

#include <cairo.h>

#include "platform/ui/Geometry.h"

namespace render {

// A rectangle of whole surface units.
struct UnitRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Paints a frame of a surface of width × height units into target, an ARGB32 image surface of that size
// times scale in pixels. With previous (a buffer of the same size holding the last frame, or target itself
// when it still holds it) and a damage rectangle, target gets previous's pixels and then only the whole units
// around the damage are cleared and painted; otherwise the whole frame is. paint gets a context in surface
// units that reaches only the painted area. Answers the area painted (empty when the damage lies outside the
// surface).
UnitRect paintFrame(cairo_surface_t* target, cairo_surface_t* previous, int width, int height, int scale,
                    std::optional<ui::Rect> damage, const std::function<void(cairo_t*)>& paint);

} // namespace render
