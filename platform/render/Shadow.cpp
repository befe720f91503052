/*
 * Paints soft shadows for the renderer by filling the casting rounded rectangle into an A8 mask at
 * device resolution, blurring that mask with three rounds of horizontal and vertical box blur, and
 * compositing it through the shadow colour. roundedRectangle serves both the mask and other
 * drawing. The mask is created, blurred and destroyed within each paintShadow call, so nothing is
 * kept between shadows.
 */
#include "platform/render/Shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Clamping keeps opposite arcs from overlapping: a 40 by 20 rectangle asked for radius 15 gets
    // 10, so its short sides become half circles.
    radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, width, height);
        return;
    }
    // Starting a sub-path keeps the first arc from being joined by a line to wherever the current
    // path ended; the four quarter arcs run clockwise on screen from the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

// One horizontal or vertical pass of a box blur over an A8 buffer.
void boxBlurPass(std::vector<unsigned char>& data, int width, int height, int stride, int radius,
                 bool horizontal) {
    // Results go to a scratch line rather than in place because the running sum still has to
    // subtract original values as they leave the window.
    std::vector<unsigned char> line(static_cast<std::size_t>(horizontal ? width : height));
    int lines = horizontal ? height : width;
    int length = horizontal ? width : height;
    int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> unsigned char& {
            return horizontal ? data[static_cast<std::size_t>(l * stride + i)]
                              : data[static_cast<std::size_t>(i * stride + l)];
        };
        int sum = 0;
        // Samples beyond either end count as zero, so edges fade out; the sum starts as the window
        // centred on index 0.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0;
        for (int i = 0; i < length; ++i) {
            // The divisor is always the full window, even near the edges: radius 2 divides by 5.
            line[static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum / window);
            int out = i - radius;
            int in = i + radius + 1;
            sum -= (out >= 0) ? at(out) : 0;
            sum += (in < length) ? at(in) : 0;
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[static_cast<std::size_t>(i)];
    }
}

} // namespace

void paintShadow(cairo_t* cr, const ShadowSpec& s, double scale) {
    if (s.alpha <= 0 || s.width <= 0 || s.height <= 0)
        return;
    // Three box passes approximate a Gaussian whose reach is the blur radius.
    int blur = std::max(0, static_cast<int>(std::lround(s.radius * scale / 2)));
    // Each box pass spreads the mask by blur pixels and there are three per axis, so 3 × blur
    // pixels of margin keep the blurred edge inside the surface, plus 2 of slack. For example,
    // radius 6 points at scale 2 gives blur 6 and a margin of 20 pixels, so a 100-point-wide shape
    // gets a 240-pixel-wide mask.
    int margin = blur * 3 + 2;
    int w = static_cast<int>(std::ceil(s.width * scale)) + 2 * margin;
    int h = static_cast<int>(std::ceil(s.height * scale)) + 2 * margin;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    cairo_scale(mc, scale, scale);
    roundedRectangle(mc, margin / scale, margin / scale, s.width, s.height, s.cornerRadius);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    // Cairo requires a flush before its pixel data is read directly, and mark_dirty after the data
    // is written back.
    cairo_surface_flush(mask);
    if (blur > 0) {
        int stride = cairo_image_surface_get_stride(mask);
        unsigned char* pixels = cairo_image_surface_get_data(mask);
        std::vector<unsigned char> data(pixels, pixels + static_cast<std::size_t>(stride * h));
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurPass(data, w, h, stride, blur, true);
            boxBlurPass(data, w, h, stride, blur, false);
        }
        std::copy(data.begin(), data.end(), pixels);
        cairo_surface_mark_dirty(mask);
    }
    cairo_save(cr);
    cairo_translate(cr, s.x + s.offsetX - margin / scale, s.y + s.offsetY - margin / scale);
    // Undoing the renderer's scale maps each mask pixel onto one device pixel, and the translation
    // backs off the margin so the shape lands at its offset position.
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_rgba(cr, s.red, s.green, s.blue, s.alpha);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

} // namespace render
