#pragma once

#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class ImageContext;

// A path in points, filled with the context's fill colour.
class BezierPath {
public:
    static BezierPath rect(const Rect& rect);
    // A rectangle whose four corners are quarter circles of cornerRadius (limited to half the
    // shorter side).
    static BezierPath roundedRect(const Rect& rect, double cornerRadius);

    void fill(ImageContext& context) const;

    const Rect& bounds() const { return rect_; }
    double cornerRadius() const { return radius_; }

private:
    BezierPath(const Rect& rect, double radius)
        : rect_(rect)
        , radius_(radius) {}

    Rect rect_;
    double radius_;
};

} // namespace ui
