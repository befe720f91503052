#pragma once

#include "platform/ui/TraitCollection.h"

namespace ui {

// An RGBA colour with components in 0...1. A colour is either fixed or adapts to the light or dark
// interface style (the system colours); resolvedColor() picks the variant for a trait collection, and
// the component accessors of an adaptive colour give its light variant.
class Color {
public:
    Color() = default; // clear
    Color(double red, double green, double blue, double alpha = 1.0);
    static Color rgba(double red, double green, double blue, double alpha = 1.0);
    // An adaptive colour: light for the light and unspecified styles, dark for the dark style.
    static Color dynamic(const Color& light, const Color& dark);

    static Color white();
    static Color black();
    static Color clear();
    static Color systemBackground(); // white / black
    static Color label();            // black / white: the default text colour
    static Color secondaryLabel();   // grey with alpha 0.6, lighter in dark
    static Color systemOrange();
    static Color systemBlue(); // the tint of system buttons
    static Color systemGray();

    double red() const { return light_[0]; }
    double green() const { return light_[1]; }
    double blue() const { return light_[2]; }
    double alpha() const { return light_[3]; }
    bool isDynamic() const { return dynamic_; }

    Color resolvedColor(const TraitCollection& traits) const;
    Color withAlphaComponent(double alpha) const;

    friend bool operator==(const Color&, const Color&) = default;

private:
    double light_[4] = {0, 0, 0, 0};
    double dark_[4] = {0, 0, 0, 0};
    bool dynamic_ = false;
};

} // namespace ui
