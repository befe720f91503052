#include "platform/render/FramePaint.h"

#include <algorithm>
#include <cmath>

namespace render {

UnitRect paintFrame(cairo_surface_t* target, cairo_surface_t* previous, int width, int height, int scale,
                    std::optional<ui::Rect> damage, const std::function<void(cairo_t*)>& paint) {
    const bool partial = damage && previous;
    const ui::Rect area = partial ? *damage : ui::Rect{0, 0, double(width), double(height)};
    const int x0 = std::max(0, int(std::floor(area.minX())));
    const int y0 = std::max(0, int(std::floor(area.minY())));
    const int x1 = std::min(width, int(std::ceil(area.maxX())));
    const int y1 = std::min(height, int(std::ceil(area.maxY())));
    if (x1 <= x0 || y1 <= y0)
        return {};

    if (partial && previous != target) {
        // Everything outside the damage as the last frame had it.
        cairo_t* copy = cairo_create(target);
        cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
        cairo_surface_flush(previous);
        cairo_set_source_surface(copy, previous, 0, 0);
        cairo_paint(copy);
        cairo_destroy(copy);
    }
    // The area is drawn as a surface of its own rather than through a clip, so that every pixel in it
    // comes out exactly as in a whole frame (a clip changes how cairo composites edges).
    cairo_surface_t* pixels = cairo_surface_create_for_rectangle(target, x0 * scale, y0 * scale,
                                                                 (x1 - x0) * scale, (y1 - y0) * scale);
    cairo_t* cr = cairo_create(pixels);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -x0, -y0);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pixels);
    cairo_surface_destroy(pixels);
    cairo_surface_flush(target);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace render
