/*
 * Owns a Cairo image surface and a drawing context scaled so user space is in points. It resolves
 * the fill colour against its traits when drawing, and copies the surface into an ARGB32 Image on
 * request.
 */
#include "platform/app/ImageContext.h"

#include <cmath>

#include "platform/ui/Screen.h"

namespace ui {

namespace {
// 10.3 points at scale 2 gives ceil(20.6) = 21 pixels; 0 points still gives 1 pixel.
int pixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::ceil(points * scale)));
}
} // namespace

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : size_(size)
    , scale_(scale > 0 ? scale : Screen::main().scale())
    , opaque_(opaque) {
    surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                          pixels(size.width, scale_), pixels(size.height, scale_));
    cr_ = cairo_create(surface_);
    // Scaling once here lets all later drawing work in points.
    cairo_scale(cr_, scale_, scale_);
}

ImageContext::~ImageContext() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void ImageContext::useFillColor() const {
    Color c = fillColor_.resolvedColor(traits_);
    cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha());
}

std::shared_ptr<Image> ImageContext::makeImage() const {
    // The surface is flushed so pending drawing reaches its pixels before they are read.
    cairo_surface_flush(surface_);
    int width = cairo_image_surface_get_width(surface_);
    int height = cairo_image_surface_get_height(surface_);
    // Images are ARGB32; an opaque context's pixels get full alpha.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    // An opaque copy is painted black first, then covered by the RGB24 surface, whose pixels count
    // as fully opaque, so every pixel ends with full alpha.
    if (opaque_) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    auto image = std::make_shared<Image>(copy, scale_);
    cairo_surface_destroy(copy);
    return image;
}

} // namespace ui
