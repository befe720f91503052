/*
 * Measures and draws one line of attributed text through the same TextLayout path that labels use.
 * styleFor turns the attributes into a layout style, and sizeWithAttributes measures with that
 * style. drawAtPoint builds a Pango layout with the same style and shows it on the context's Cairo
 * surface.
 */
#include "platform/app/StringDrawing.h"

#include <pango/pangocairo.h>

#include "platform/app/ImageContext.h"
#include "platform/ui/TextLayout.h"

namespace ui {

namespace {
// The style is fixed to left alignment, one line and unlimited width, so the text never wraps and
// the measured size matches what drawAtPoint renders.
TextLayout::Style styleFor(const TextAttributes& attributes) {
    TextLayout::Style style;
    style.font = attributes.font.value_or(Font::systemFont(17));
    style.color = attributes.foregroundColor.value_or(Color::black());
    style.alignment = TextAlignment::Left;
    style.numberOfLines = 1;
    style.width = TextLayout::unlimited;
    return style;
}
} // namespace

Size sizeWithAttributes(std::string_view text, const TextAttributes& attributes) {
    return TextLayout::measure(text, styleFor(attributes));
}

void drawAtPoint(ImageContext& context, std::string_view text, Point point,
                 const TextAttributes& attributes) {
    cairo_t* cr = context.cairo();
    auto layout = TextLayout::makeLayout(cr, AttributedString(std::string(text), attributes),
                                         styleFor(attributes), context.traitCollection());
    // Bracketing the move and show with save and restore leaves the context's graphics state as
    // the caller set it.
    cairo_save(cr);
    cairo_move_to(cr, point.x, point.y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

} // namespace ui
