#pragma once

// Soft shadows for the renderer: a rounded rectangle blurred in device pixels.

#include <cairo.h>

namespace render {

struct ShadowSpec {
    double x = 0, y = 0, width = 0, height = 0; // the casting shape, in the current user space (points)
    double cornerRadius = 0;
    double radius = 0;                              // blur radius in points
    double offsetX = 0, offsetY = 0;                // in points
    double red = 0, green = 0, blue = 0, alpha = 0; // colour with the opacity already applied
};

// Paints the shadow of the shape under the current transformation of cr, which must be a plain scale and
// translation (the renderer's). scale is the number of device pixels per point.
void paintShadow(cairo_t* cr, const ShadowSpec& shadow, double scale);

// Appends a rounded rectangle to the current path; the radius is clamped to half the shorter side.
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

} // namespace render
