// Text measured for layout is the text drawn: the same Pango settings at any screen scale.

#include <gtest/gtest.h>

#include <cmath>

#include <pango/pangocairo.h>

#include "platform/ui/TextLayout.h"

namespace {

// Blank lines included: a setup screen's instructions (a heading, a blank line, steps) are drawn as tall
// as they were measured, at every scale.
TEST(TextLayout, DrawingAtScreenScaleTakesTheMeasuredSize) {
    // A default style with only the font set, so wrapping and line limits take their defaults for
    // every sample.
    ui::TextLayout::Style style;
    style.font = ui::Font::systemFont(18, ui::FontWeight::Semibold);
    // The samples cover a letter with a descender, stacked combining marks, a long sentence with a
    // dash, a single emoji, a joined emoji sequence, and text whose blank lines must still add
    // height.
    for (const char* text : {"q", "ɔ̃́", "Vowel variations — tap to insert", "😀", "👨‍👩‍👧‍👦",
                             "How to enable:\n\n1. Open", "a\n\n\nb"}) {
        SCOPED_TRACE(text);
        ui::Size measured = ui::TextLayout::measure(text, style);
        EXPECT_GT(measured.width, 0);
        // A line of 18-point text is taller than 18, so a height at or below the font size means
        // line metrics were lost.
        EXPECT_GT(measured.height, 18);
        for (double scale : {1.0, 2.0, 3.0}) {
            // The surface only supplies a Cairo context; the layout's logical extents are read
            // directly, so text larger than 64×64 is not clipped by it.
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
            cairo_t* cr = cairo_create(surface);
            // The screen scale reaches Pango only through the context transform, so makeLayout
            // must give the same logical extents at 1, 2 and 3 as measure gives with no context at
            // all.
            cairo_scale(cr, scale, scale);
            auto layout = ui::TextLayout::makeLayout(cr, ui::AttributedString(text), style, {});
            PangoRectangle logical;
            // Only the logical rectangle is wanted; passing nullptr skips the ink rectangle. Both
            // are in Pango units.
            pango_layout_get_extents(layout.get(), nullptr, &logical);
            // measure must report the rounded-up point size: a logical width of 20.3 points gives
            // 21.
            EXPECT_EQ(std::ceil(double(logical.width) / PANGO_SCALE), measured.width) << scale;
            EXPECT_EQ(std::ceil(double(logical.height) / PANGO_SCALE), measured.height) << scale;
            // Release runs in reverse order of creation: layout, then context, then surface.
            layout.reset();
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    }
}

TEST(TextLayout, FontsAreTheSharedFamilyAtPointSizesAndWeights) {
    auto description = ui::TextLayout::fontDescription(ui::Font::systemFont(15, ui::FontWeight::Bold));
    // The family is a comma-separated fallback list.
    EXPECT_STREQ(pango_font_description_get_family(description.get()), "Noto Sans, DejaVu Sans");
    EXPECT_EQ(pango_font_description_get_size(description.get()), 15 * PANGO_SCALE);
    // The size is absolute, in Pango units of device units: 15 points is 15 * PANGO_SCALE.
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(description.get()));
    EXPECT_EQ(pango_font_description_get_weight(description.get()), PANGO_WEIGHT_BOLD);

    ui::TextLayout::Style regular, bold;
    regular.font = ui::Font::systemFont(18);
    bold.font = ui::Font::systemFont(18, ui::FontWeight::Bold);
    // The weight must reach measurement as well as the description: bold glyphs are wider.
    EXPECT_GT(ui::TextLayout::measure("space", bold).width, ui::TextLayout::measure("space", regular).width);
}

TEST(TextLayout, LimitedLinesCutWrappedText) {
    ui::TextLayout::Style style;
    // A 60-point width forces the sentence onto several lines.
    style.width = 60;
    // Zero lines means no limit, which is why the full height must exceed the two-line height.
    style.numberOfLines = 0;
    const char* text = "Long-press any vowel and slide to choose its tone variation";
    double all = ui::TextLayout::measure(text, style).height;
    style.numberOfLines = 2;
    double two = ui::TextLayout::measure(text, style).height;
    style.numberOfLines = 1;
    double one = ui::TextLayout::measure(text, style).height;
    EXPECT_GT(all, two);
    // Two lines are about twice one line; the 2-point tolerance absorbs rounding up and line
    // spacing.
    EXPECT_NEAR(two, 2 * one, 2);
}

} // namespace
