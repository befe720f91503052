/*
 * Shows a shared Image. Changing the image invalidates the intrinsic size, which is the image's
 * size in points. Changing the content mode only asks for a redraw, because imageRect recomputes
 * the drawn rectangle from the current bounds each time it is called.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace ui {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image)
    : ImageView() {
    // Assigned directly rather than through setImage, so construction does not invalidate the
    // intrinsic size.
    image_ = std::move(image);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

void ImageView::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

Size ImageView::intrinsicContentSize() const {
    if (!image_)
        return {noIntrinsicMetric, noIntrinsicMetric};
    return image_->size();
}

Rect ImageView::imageRect() const {
    // The rectangle is in the view's own coordinates from (0,0), ignoring any bounds origin.
    Rect b{{0, 0}, bounds().size};
    if (!image_)
        return b;
    Size s = image_->size();
    // An image with no area would divide by zero in the aspect modes, so it fills the bounds
    // instead.
    if (s.width <= 0 || s.height <= 0)
        return b;
    switch (contentMode_) {
    case ContentMode::ScaleToFill:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = b.width() / s.width, sy = b.height() / s.height;
        // Fit takes the smaller ratio and fill the larger. A 100x50 image in 200x200 bounds: fit
        // (k = 2) gives 200x100 at y 50; fill (k = 4) gives 400x200 at x -100.
        double k = contentMode_ == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = s.width * k, h = s.height * k;
        return {(b.width() - w) / 2, (b.height() - h) / 2, w, h};
    }
    case ContentMode::Center:
        // Draws at natural size; an image larger than the bounds gets a negative origin.
        return {(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height};
    }
    return b;
}

} // namespace ui
