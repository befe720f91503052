/*
 * Renders small view trees with render::Renderer and checks chosen pixels of the returned cairo
 * image surface. Small helpers build solid-colour views and read pixels back by point rather than
 * by device pixel. Each test places views at known points and checks the colours there. The first
 * test covers backgrounds, rounded corners, borders, hiding, clipping and scroll offset; the
 * second covers shadows, alpha, images and scale 3; the third covers where text ink lands. Points
 * are multiplied by the scale of the render being read, which is 2 unless a test passes 3.
 */
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace {

struct Pixel {
    int r, g, b, a;
};

// Reads a pixel at a point (in points) of a surface rendered at the given scale, un-premultiplied.
Pixel pixelAt(cairo_surface_t* s, double x, double y, double scale = 2) {
    // Points become device pixels by truncation: at scale 2 the point 10.5 is pixel 21, and at
    // scale 3 the point 31.5 is pixel 94.
    int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
    // Rows of a cairo image surface lie stride bytes apart, and the stride may be larger than the
    // width times four, so a row's start comes from the stride.
    auto* row = cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s);
    // Each pixel is read as one 32-bit word, with alpha taken from the top byte and red, green and
    // blue from the three bytes below it.
    std::uint32_t v = reinterpret_cast<std::uint32_t*>(row)[px];
    const auto channel = [v](int shift) { return static_cast<int>((v >> shift) & 0xff); };
    const int a = channel(24);
    // Undoes premultiplication: a stored 64 with alpha 128 becomes 64*255/128 = 127. The clamp
    // caps rounding overshoot at 255, and a pixel with alpha 0 reads as black.
    auto un = [a](int c) { return a ? std::min(255, c * 255 / a) : 0; };
    return {un(channel(16)), un(channel(8)), un(channel(0)), a};
}

// Only fully opaque pixels match, so a half-transparent pixel fails whatever its colour; each
// channel may differ by up to the tolerance.
bool near(const Pixel& p, int r, int g, int b, int tolerance = 8) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance && p.a == 255;
}

std::shared_ptr<ui::View> box(double x, double y, double w, double h, ui::Color color) {
    auto v = std::make_shared<ui::View>();
    v->setFrame({x, y, w, h});
    v->setBackgroundColor(color);
    return v;
}

// The bounding box, in points, of pixels inside area that differ clearly from white.
ui::Rect inkBox(cairo_surface_t* s, ui::Rect area, double scale = 2) {
    // The minimums start far beyond any pixel and the maximums start at -1, so x1 still being
    // negative after the scan means nothing inked.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int py = static_cast<int>(area.minY() * scale); py < static_cast<int>(area.maxY() * scale); ++py)
        for (int px = static_cast<int>(area.minX() * scale); px < static_cast<int>(area.maxX() * scale);
             ++px) {
            auto p = pixelAt(s, px / scale, py / scale, scale);
            // A pixel counts as ink when its channel sum is below 480, that is, when its average
            // channel is under 160. Transparent pixels un-premultiply to 0 and therefore count
            // too.
            if (p.r + p.g + p.b < 3 * 160) {
                x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
            }
        }
    if (x1 < 0)
        return {};
    // The +1 includes the last inked pixel: ink from pixel 20 to 39 at scale 2 gives x 10 and a
    // width of (39 + 1 - 20) / 2 = 10 points.
    return {x0 / scale, y0 / scale, (x1 + 1 - x0) / scale, (y1 + 1 - y0) / scale};
}

} // namespace

TEST(Renderer, DrawsBackgroundsCornersBordersHiddenClippedAndScrolledViews) {
    auto root = box(0, 0, 120, 120, ui::Color::white());
    auto rounded = box(10, 10, 30, 30, ui::Color(1, 0, 0));
    rounded->layer().setCornerRadius(10);
    root->addSubview(rounded);
    auto hidden = box(50, 10, 20, 20, ui::Color(0, 0, 1));
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto bordered = box(80, 10, 30, 30, ui::Color(0, 1, 0));
    bordered->layer().setBorderWidth(3);
    bordered->layer().setBorderColor(ui::Color::black());
    root->addSubview(bordered);

    auto clipping = box(10, 60, 30, 30, ui::Color::clear());
    clipping->setClipsToBounds(true);
    clipping->addSubview(box(10, 10, 60, 60, ui::Color(0, 1, 0)));
    root->addSubview(clipping);

    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setFrame({60, 60, 40, 40});
    scroll->setClipsToBounds(true);
    scroll->setContentSize({80, 40});
    scroll->addSubview(box(0, 0, 40, 40, ui::Color(0, 0, 1)));
    scroll->addSubview(box(40, 0, 40, 40, ui::Color(1, 1, 0)));
    root->addSubview(scroll);
    root->layoutIfNeeded();
    scroll->setContentOffset({40, 0});

    auto surface = render::Renderer(2).render(*root);
    ASSERT_EQ(cairo_image_surface_get_width(surface.get()), 240);
    auto* s = surface.get();
    EXPECT_TRUE(near(pixelAt(s, 25, 25), 255, 0, 0));
    // The point 10.5, 10.5 is at the corner of the red square. With a corner radius of 10, it lies
    // outside the rounded shape and must show the root's white.
    EXPECT_TRUE(near(pixelAt(s, 10.5, 10.5), 255, 255, 255)) << "rounded corner left uncovered";
    EXPECT_TRUE(near(pixelAt(s, 60, 20), 255, 255, 255)) << "hidden view drawn";
    // The border is 3 points wide from the frame edge at x 80, so x 81 is black while x 95 shows
    // the green fill.
    EXPECT_TRUE(near(pixelAt(s, 81, 25), 0, 0, 0)) << "border";
    EXPECT_TRUE(near(pixelAt(s, 95, 25), 0, 255, 0));
    // In root points the green subview spans 20 to 80 across and 70 to 130 down, but its parent
    // clips to 10 to 40 and 60 to 90. So 35, 85 is green and 45, 85 is white.
    EXPECT_TRUE(near(pixelAt(s, 35, 85), 0, 255, 0));
    EXPECT_TRUE(near(pixelAt(s, 45, 85), 255, 255, 255)) << "subview not clipped";
    // With the content offset at 40, the scroll view's left edge at x 60 shows content x 40, where
    // the yellow box starts. So x 70 must be yellow, not blue.
    EXPECT_TRUE(near(pixelAt(s, 70, 80), 255, 255, 0)) << "content offset ignored";
}

TEST(Renderer, ScalesAndPaintsShadowsAlphaAndImages) {
    auto root = box(0, 0, 100, 60, ui::Color::white());
    auto popup = box(10, 10, 30, 20, ui::Color::white());
    popup->layer().setShadowColor(ui::Color::black());
    popup->layer().setShadowOpacity(0.5);
    popup->layer().setShadowRadius(4);
    popup->layer().setShadowOffset({0, 2});
    root->addSubview(popup);
    auto faint = box(50, 10, 10, 10, ui::Color(0, 0, 0));
    faint->setAlpha(0.5);
    root->addSubview(faint);
    auto image = ui::Image::fromRGBA(2, 2, std::vector<std::uint8_t>(16, 0), 1);
    std::vector<std::uint8_t> green;
    for (int i = 0; i < 4; ++i)
        for (std::uint8_t channel : std::initializer_list<std::uint8_t>{0, 200, 0, 255})
            green.push_back(channel);
    auto imageView = std::make_shared<ui::ImageView>(ui::Image::fromRGBA(2, 2, green, 1));
    imageView->setFrame({70, 10, 20, 20});
    root->addSubview(imageView);

    auto surface = render::Renderer(3).render(*root);
    auto* s = surface.get();
    EXPECT_EQ(cairo_image_surface_get_width(s), 300);
    // The popup's bottom edge is at y 30 and its shadow is offset 2 down with radius 4. So 1.5
    // points below the edge must be darker, while 25 points below must stay white.
    auto under = pixelAt(s, 25, 31.5, 3);
    EXPECT_LT(under.r, 235) << "no shadow under the popup";
    EXPECT_TRUE(near(pixelAt(s, 25, 55, 3), 255, 255, 255)) << "shadow reaches too far";
    EXPECT_TRUE(near(pixelAt(s, 25, 20, 3), 255, 255, 255)) << "shadow drawn over the view";
    // Black at alpha 0.5 over white blends to about 128 per channel, checked here with a tighter
    // tolerance of 3.
    EXPECT_TRUE(near(pixelAt(s, 55, 15, 3), 128, 128, 128, 3)) << "alpha";
    // The 2 by 2 green image is stretched over the 20-point image view, so its middle shows the
    // image's own 0, 200, 0.
    EXPECT_TRUE(near(pixelAt(s, 80, 20, 3), 0, 200, 0)) << "image";
}

TEST(Renderer, CentresKeyTitlesByTheirInkAndDrawsTwoColouredRuns) {
    auto root = box(0, 0, 200, 100, ui::Color::white());
    auto key = ui::Button::make(ui::ButtonType::System);
    key->setTitle("ɔ");
    key->setTitleColor(ui::Color::black());
    key->titleLabel()->setFont(ui::Font::systemFont(18, ui::FontWeight::Semibold));
    key->setFrame({10, 10, 44, 44});
    root->addSubview(key);

    auto candidate = ui::Button::make(ui::ButtonType::System);
    ui::AttributedString title("kelo\n",
                               {ui::Font::systemFont(15, ui::FontWeight::Semibold), ui::Color(1, 0, 0)});
    title.append(ui::AttributedString("song", {ui::Font::systemFont(12), ui::Color(0, 0, 1)}));
    candidate->setAttributedTitle(title);
    candidate->titleLabel()->setNumberOfLines(2);
    candidate->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    candidate->setFrame({80, 10, 100, 60});
    root->addSubview(candidate);

    auto label = std::make_shared<ui::Label>("Hi");
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setFrame({10, 70, 180, 20});
    root->addSubview(label);

    auto surface = render::Renderer(2).render(*root);
    auto* s = surface.get();
    auto ink = inkBox(s, key->frame());
    ASSERT_FALSE(ink.isEmpty());
    // The title's inked pixels, not its font box, must be centred in the key to within one point
    // on both axes.
    EXPECT_NEAR(ink.midX(), key->frame().midX(), 1.0);
    EXPECT_NEAR(ink.midY(), key->frame().midY(), 1.0);

    int red = 0, blue = 0;
    double redBottom = 0, blueTop = 1e9;
    // Scans the candidate's frame at half-point steps, one pixel each at scale 2, counting
    // strongly red and strongly blue pixels and keeping the lowest red row and the highest blue
    // row.
    for (double y = 10; y < 70; y += 0.5)
        for (double x = 80; x < 180; x += 0.5) {
            auto p = pixelAt(s, x, y);
            if (p.r > 180 && p.g < 90 && p.b < 90)
                ++red, redBottom = std::max(redBottom, y);
            if (p.b > 180 && p.r < 90 && p.g < 90)
                ++blue, blueTop = std::min(blueTop, y);
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
    // Every red pixel must lie above every blue one, which holds only if the newline put the blue
    // run on a line of its own.
    EXPECT_LT(redBottom, blueTop) << "the second run is not on the second line";

    auto text = inkBox(s, label->frame());
    ASSERT_FALSE(text.isEmpty());
    // The label spans x 10 to 190, so right-aligned "Hi" must begin its ink past x 150.
    EXPECT_GT(text.minX(), 150) << "right alignment";
}
