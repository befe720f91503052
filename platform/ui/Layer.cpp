/*
 * Stores a view's corner, border and shadow settings. Each setter records the value and asks the
 * owning view to redraw, without comparing it with the old value or checking its range.
 */
#include "platform/ui/Layer.h"

#include "platform/ui/View.h"

namespace ui {

void Layer::changed() {
    // A layer with no owner only stores the value.
    if (owner_)
        owner_->setNeedsDisplay();
}

void Layer::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    changed();
}
void Layer::setBorderWidth(double width) {
    borderWidth_ = width;
    changed();
}
void Layer::setBorderColor(const Color& color) {
    borderColor_ = color;
    changed();
}
void Layer::setShadowColor(std::optional<Color> color) {
    shadowColor_ = color;
    changed();
}
void Layer::setShadowOpacity(double opacity) {
    shadowOpacity_ = opacity;
    changed();
}
void Layer::setShadowRadius(double radius) {
    shadowRadius_ = radius;
    changed();
}
void Layer::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    changed();
}

} // namespace ui
