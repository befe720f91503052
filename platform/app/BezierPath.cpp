/*
 * Makes plain and rounded rectangle paths and fills them through an image context's Cairo state,
 * using the context's fill colour resolved for its traits.
 */
#include "platform/app/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/app/ImageContext.h"

namespace ui {

BezierPath BezierPath::rect(const Rect& rect) {
    return BezierPath(rect, 0);
}

BezierPath BezierPath::roundedRect(const Rect& rect, double cornerRadius) {
    // For a 100 x 40 rect, the limit is 20, so a radius of 30 becomes 20. A negative radius
    // becomes 0, and a rect of negative size gives a limit of 0.
    double limit = std::min(rect.width(), rect.height()) / 2;
    return BezierPath(rect, std::clamp(cornerRadius, 0.0, std::max(0.0, limit)));
}

void BezierPath::fill(ImageContext& context) const {
    cairo_t* cr = context.cairo();
    // Save and restore keep this path and colour from leaking into later drawing on the same
    // context.
    cairo_save(cr);
    cairo_new_path(cr);
    if (radius_ <= 0) {
        cairo_rectangle(cr, rect_.minX(), rect_.minY(), rect_.width(), rect_.height());
    } else {
        constexpr double pi = std::numbers::pi;
        double r = radius_;
        // Four quarter arcs run clockwise from the top-right corner; Cairo joins each arc to the
        // previous end with a straight line, which draws the sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, rect_.maxX() - r, rect_.minY() + r, r, -pi / 2, 0);
        cairo_arc(cr, rect_.maxX() - r, rect_.maxY() - r, r, 0, pi / 2);
        cairo_arc(cr, rect_.minX() + r, rect_.maxY() - r, r, pi / 2, pi);
        cairo_arc(cr, rect_.minX() + r, rect_.minY() + r, r, pi, 3 * pi / 2);
        cairo_close_path(cr);
    }
    context.useFillColor();
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace ui
