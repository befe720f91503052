#pragma once

#include <limits>
#include <memory>
#include <string_view>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TraitCollection.h"

// The Cairo and Pango types named below, declared as their own headers declare them: the files that
// include this one (every label's) need not parse Pango.
typedef struct _cairo cairo_t;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace ui {

// The one place that turns a Font into a Pango font description and sets text with Pango. Layout
// measures with it and the renderer draws with it, with the same family, sizes, weights and font
// options, so a label's intrinsic size is exactly the space its drawn text takes.
//
// Sizes are in points: one point is one Cairo user unit, whatever the screen scale. Hinting of
// metrics and rounding of glyph positions are off, so measurements do not depend on the scale the
// renderer draws at. Colour emoji come from fontconfig's fallback; the family list never names them.
//
// Main thread only (Pango's default font map is per thread; the measurement cache is not locked).
class TextLayout {
public:
    static constexpr const char* fontFamily = "Noto Sans, DejaVu Sans";
    static constexpr double unlimited = std::numeric_limits<double>::infinity();

    struct FontDescriptionDeleter {
        void operator()(PangoFontDescription* d) const;
    };
    struct ObjectDeleter {
        void operator()(void* o) const;
    };
    using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;
    using LayoutPtr = std::unique_ptr<PangoLayout, ObjectDeleter>;

    // How a text is set: its default font and colour (runs may override both), alignment, the maximum
    // number of lines (0: unlimited; text past the last line is cut with an ellipsis) and the width
    // lines wrap at (unlimited: no wrapping).
    struct Style {
        Font font;
        Color color = Color::label();
        TextAlignment alignment = TextAlignment::Natural;
        int numberOfLines = 1;
        double width = unlimited;
    };

    static FontDescriptionPtr fontDescription(const Font& font);

    // The size of the text's logical extents, rounded up to whole points. Cached by content and style.
    static Size measure(std::string_view text, const Style& style);
    static Size measure(const AttributedString& text, const Style& style);

    // A layout for drawing on cr, set exactly as measure() sets it; colours resolved for traits.
    // Draw it with pango_cairo_show_layout at the text's top-left corner.
    static LayoutPtr makeLayout(cairo_t* cr, const AttributedString& text, const Style& style,
                                const TraitCollection& traits);

    static void clearCache();
    static std::size_t cacheSize();
};

} // namespace ui
