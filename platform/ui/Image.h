#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

// Declared as cairo.h declares it: the files that include this one need not parse Cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// A bitmap with a scale: size() is in points, the pixels are size * scale. Backed by a Cairo image
// surface (ARGB32, premultiplied), which the renderer paints directly.
class Image {
public:
    // Takes a reference to surface (the caller keeps its own).
    Image(cairo_surface_t* surface, double scale);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Straight (not premultiplied) RGBA bytes, row by row, width * height * 4 of them.
    static std::shared_ptr<Image> fromRGBA(int pixelWidth, int pixelHeight,
                                           const std::vector<std::uint8_t>& rgba, double scale = 1);
    // The PNG resources/<name>.png (or <name>@<scale>x.png) of the main bundle; nullptr if missing.
    static std::shared_ptr<Image> named(std::string_view name);

    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
    double scale_;
};

} // namespace ui
