#pragma once

#include <memory>

#include <cairo.h>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TraitCollection.h"

namespace ui {

// A bitmap to draw an image into, in points: size points wide and high at scale pixels per point
// (scale 0: the main screen's). A context that is not opaque starts transparent; an opaque one
// starts black, and its image has no meaningful alpha. Dynamic colours are resolved with the
// context's traits (unspecified, i.e. light, unless set).
//
//     ui::ImageContext context({96, 96}, false, 0);
//     context.setFillColor(ui::Color::systemOrange());
//     ui::BezierPath::roundedRect({0, 0, 96, 96}, 20).fill(context);
//     auto image = context.makeImage();
class ImageContext {
public:
    ImageContext(Size size, bool opaque, double scale);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    // The Cairo context, with user space in points.
    cairo_t* cairo() const { return cr_; }

    const TraitCollection& traitCollection() const { return traits_; }
    void setTraitCollection(const TraitCollection& traits) { traits_ = traits; }

    Color fillColor() const { return fillColor_; }
    void setFillColor(const Color& color) { fillColor_ = color; }
    // Sets the fill colour, resolved for the traits, as the source of the Cairo context.
    void useFillColor() const;

    // A copy of what was drawn so far, at the context's scale.
    std::shared_ptr<Image> makeImage() const;

private:
    Size size_;
    double scale_;
    bool opaque_;
    TraitCollection traits_;
    Color fillColor_ = Color::black();
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace ui
