// Drawing into an image context: paths fill with the context's colour, strings land where their
// measured box says, and the image has the context's scale.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/app/BezierPath.h"
#include "platform/app/ImageContext.h"
#include "platform/app/StringDrawing.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextLayout.h"

namespace {

// Reads one 32-bit pixel straight from the cairo surface. Flushing first makes pending drawing
// visible in the raw data. Rows are addressed by the stride, which can exceed the width times
// four. In cairo's ARGB32 format alpha is the top byte and the colours are premultiplied.
std::uint32_t argbAt(const ui::Image& image, int px, int py) {
    cairo_surface_flush(image.surface());
    const unsigned char* row =
        cairo_image_surface_get_data(image.surface()) + py * cairo_image_surface_get_stride(image.surface());
    return reinterpret_cast<const std::uint32_t*>(row)[px];
}

// With scale 0 the context takes the screen's scale, here 3, so 10 x 4 points become 30 x 12
// pixels while size() stays in points. The red rectangle covers points 0 to 5, which is pixels 0
// to 15. So pixel (2, 2) is opaque red and pixel (25, 2) stays black. The screen scale is set back
// to 2, the value the fixture's launch also sets.
TEST(ImageContextTest, TakesTheScreenScaleForScaleZeroAndFillsOpaqueImagesCompletely) {
    ui::Screen::main().setScale(3);
    ui::ImageContext context({10, 4}, /*opaque=*/true, /*scale=*/0);
    EXPECT_EQ(context.scale(), 3);
    context.setFillColor(ui::Color(1, 0, 0));
    ui::BezierPath::rect({0, 0, 5, 4}).fill(context);
    auto image = context.makeImage();
    EXPECT_EQ(image->pixelWidth(), 30);
    EXPECT_EQ(image->pixelHeight(), 12);
    EXPECT_EQ(image->size(), (ui::Size{10, 4}));
    EXPECT_EQ(argbAt(*image, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(argbAt(*image, 25, 2), 0xFF000000u) << "an opaque context starts black";
    ui::Screen::main().setScale(2);
}

// The radius is clamped to half the shorter side: 40 x 10 with radius 20 gives 5, and a negative
// radius gives 0. A 10 x 40 rect with radius 100 thus becomes a capsule of radius 5. The
// non-opaque context leaves pixel (0, 0), outside the curve, transparent.
TEST(ImageContextTest, RoundedRectanglesLimitTheirRadiusToHalfTheShorterSide) {
    EXPECT_EQ(ui::BezierPath::roundedRect({0, 0, 40, 10}, 20).cornerRadius(), 5);
    EXPECT_EQ(ui::BezierPath::roundedRect({0, 0, 40, 40}, -1).cornerRadius(), 0);
    ui::ImageContext context({10, 40}, false, 1);
    context.setFillColor(ui::Color(0, 0, 1));
    ui::BezierPath::roundedRect({0, 0, 10, 40}, 100).fill(context);
    auto image = context.makeImage();
    EXPECT_EQ(argbAt(*image, 0, 0) >> 24, 0u);
    EXPECT_EQ(argbAt(*image, 5, 20), 0xFF0000FFu);
    EXPECT_EQ(argbAt(*image, 0, 20), 0xFF0000FFu) << "a capsule: straight sides between the half circles";
}

// The size from sizeWithAttributes must equal the label measurement for the same font. The string
// is drawn at (30, 15) in a scale-2 context. Every inked pixel, halved back to points, must lie
// inside the origin plus that size, with its red and blue bytes zero.
TEST(ImageContextTest, DrawsAStringInsideTheBoxItsMeasurementGives) {
    ui::TextAttributes attributes;
    attributes.font = ui::Font::systemFont(20, ui::FontWeight::Bold);
    attributes.foregroundColor = ui::Color(0, 1, 0);
    ui::Size size = ui::sizeWithAttributes("Zɛ", attributes);
    ui::TextLayout::Style style;
    style.font = *attributes.font;
    EXPECT_EQ(size, ui::TextLayout::measure("Zɛ", style)) << "measured as labels are";

    ui::ImageContext context({100, 60}, false, 2);
    ui::Point origin{30, 15};
    ui::drawAtPoint(context, "Zɛ", origin, attributes);
    auto image = context.makeImage();
    int inkInside = 0;
    int inkOutside = 0;
    for (int py = 0; py < image->pixelHeight(); ++py) {
        for (int px = 0; px < image->pixelWidth(); ++px) {
            std::uint32_t argb = argbAt(*image, px, py);
            if ((argb >> 24) == 0)
                continue;
            EXPECT_EQ(argb & 0x00FF00FFu, 0u) << "green only";
            ui::Point p{px / 2.0, py / 2.0};
            bool inside = p.x >= origin.x && p.x < origin.x + size.width && p.y >= origin.y &&
                          p.y < origin.y + size.height;
            (inside ? inkInside : inkOutside)++;
        }
    }
    // Requiring more than 50 inked pixels inside means an empty drawing cannot pass just by having
    // nothing outside.
    EXPECT_GT(inkInside, 50);
    EXPECT_EQ(inkOutside, 0);
}

} // namespace
