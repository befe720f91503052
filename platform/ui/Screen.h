#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The device's screen: bounds in points (the width and height of the current orientation) and the
// pixels per point. Hosts and tests set it; the default is a 390 x 844 phone at scale 3.
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds) { bounds_ = bounds; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

private:
    Rect bounds_{0, 0, 390, 844};
    double scale_ = 3;
};

} // namespace ui
