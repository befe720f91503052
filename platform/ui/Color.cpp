/*
 * Builds fixed and adaptive RGBA colours: each colour stores a light and a dark component array,
 * equal for fixed colours, and the adaptive flag tells resolvedColor whether to choose a variant
 * from the trait collection's dark style.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <iterator>

namespace ui {

Color::Color(double red, double green, double blue, double alpha)
    : light_{red, green, blue, alpha}
    , dark_{red, green, blue, alpha} {}

Color Color::rgba(double red, double green, double blue, double alpha) {
    return Color(red, green, blue, alpha);
}

Color Color::dynamic(const Color& light, const Color& dark) {
    Color c = light;
    // Only dark's dark variant is copied, so passing an adaptive colour as dark uses its dark
    // side.
    std::copy(std::begin(dark.dark_), std::end(dark.dark_), std::begin(c.dark_));
    c.dynamic_ = true;
    return c;
}

Color Color::white() {
    return Color(1, 1, 1, 1);
}
Color Color::black() {
    return Color(0, 0, 0, 1);
}
Color Color::clear() {
    return Color(0, 0, 0, 0);
}
Color Color::systemBackground() {
    return dynamic(white(), black());
}
Color Color::label() {
    return dynamic(black(), white());
}
Color Color::secondaryLabel() {
    return dynamic(Color(0.235, 0.235, 0.263, 0.6), Color(0.922, 0.922, 0.961, 0.6));
}
Color Color::systemOrange() {
    return dynamic(Color(1.0, 0.584, 0.0), Color(1.0, 0.624, 0.039));
}
Color Color::systemBlue() {
    return dynamic(Color(0.0, 0.478, 1.0), Color(0.039, 0.518, 1.0));
}
Color Color::systemGray() {
    return dynamic(Color(0.557, 0.557, 0.576), Color(0.557, 0.557, 0.576));
}

// The result is always a fixed colour, so resolving it again returns it unchanged.
Color Color::resolvedColor(const TraitCollection& traits) const {
    if (!dynamic_)
        return *this;
    const double* c = traits.isDark() ? dark_ : light_;
    return Color(c[0], c[1], c[2], c[3]);
}

Color Color::withAlphaComponent(double alpha) const {
    // Alpha is set in both variants and the adaptive flag is kept.
    Color c = *this;
    c.light_[3] = alpha;
    c.dark_[3] = alpha;
    return c;
}

} // namespace ui
