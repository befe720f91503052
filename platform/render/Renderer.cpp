/*
 * Draws a view tree with cairo. Each view paints its shadow, background, label text or image, then
 * its subviews translated by their frames less its bounds origin, then its border. A view with
 * alpha below one is drawn into a group and composited at that alpha. In a partial frame, a view
 * lying outside the clip skips its own painting, and a clipping one skips its whole subtree.
 * render() makes a fresh ARGB32 surface at the renderer's scale.
 */
#include "platform/render/Renderer.h"

#include <cmath>

#include <pango/pangocairo.h>

#include "platform/render/Shadow.h"
#include "platform/ui/Button.h"
#include "platform/ui/DamageTracker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace render {
namespace {

void setSource(cairo_t* cr, const ui::Color& c) {
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
}

// Whether anything view paints itself can fall inside cr's clip (user space at the view's origin).
bool withinClip(cairo_t* cr, const ui::View& view) {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const auto area = ui::DamageTracker::paintedArea(view);
    // The overlap test is strict: an area that only touches the clip's edge counts as outside.
    return area.minX() < x1 && area.maxX() > x0 && area.minY() < y1 && area.maxY() > y0;
}

bool isButtonTitle(const ui::Label& label) {
    auto* button = dynamic_cast<const ui::Button*>(label.superview());
    // Only the button's own title label gets glyph centring; any other label placed in a button
    // does not.
    return button && button->titleLabel().get() == &label;
}

} // namespace

void Renderer::draw(cairo_t* cr, ui::View& view) const {
    // Layout runs once at the root; drawTree itself never lays out.
    view.layoutIfNeeded();
    drawTree(cr, view);
}

SurfacePtr Renderer::render(ui::View& view) const {
    view.layoutIfNeeded();
    auto size = view.bounds().size;
    // Rounds up with a minimum of 1, e.g. width 10.3 at scale 2 gives 21 pixels, and a zero-sized
    // view still gets a 1×1 surface.
    int width = std::max(1, static_cast<int>(std::ceil(size.width * scale_)));
    int height = std::max(1, static_cast<int>(std::ceil(size.height * scale_)));
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale_, scale_);
    drawTree(cr, view);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

void Renderer::drawTree(cairo_t* cr, const ui::View& view) const {
    if (view.isHidden() || view.alpha() <= 0)
        return;
    const auto traits = view.traitCollection();
    const auto size = view.bounds().size;
    const auto& layer = view.layer();
    const double radius = layer.cornerRadius();
    // Outside the clip (a partial frame) a view paints nothing, and a clipping one's subviews neither.
    const bool paints = withinClip(cr, view);
    const bool clips = view.clipsToBounds() || dynamic_cast<const ui::ScrollView*>(&view);
    // A non-clipping view outside the clip still recurses, since its subviews may lie inside it.
    if (!paints && clips)
        return;

    // The group lets children blend with one another first, and the result is then faded once;
    // fading each child separately would let overlaps show through.
    bool grouped = view.alpha() < 1;
    cairo_save(cr);
    if (grouped)
        cairo_push_group(cr);

    if (auto shadowColor = layer.shadowColor(); paints && shadowColor && layer.shadowOpacity() > 0) {
        auto c = shadowColor->resolvedColor(traits);
        ShadowSpec shadow;
        shadow.width = size.width;
        shadow.height = size.height;
        shadow.cornerRadius = radius;
        shadow.radius = layer.shadowRadius();
        shadow.offsetX = layer.shadowOffset().width;
        shadow.offsetY = layer.shadowOffset().height;
        shadow.red = c.red();
        shadow.green = c.green();
        shadow.blue = c.blue();
        // Opacity above 1 is capped, so it never raises the colour's own alpha.
        shadow.alpha = c.alpha() * std::min(1.0, layer.shadowOpacity());
        paintShadow(cr, shadow, scale_);
    }

    auto background = view.backgroundColor().resolvedColor(traits);
    if (paints && background.alpha() > 0) {
        roundedRectangle(cr, 0, 0, size.width, size.height, radius);
        setSource(cr, background);
        cairo_fill(cr);
    }

    // This inner save limits the content clip to the content and subviews, so the border is drawn
    // over them without that clip.
    cairo_save(cr);
    // A scroll view is a window onto its content: it always clips, as the platform's does by default.
    if (clips) {
        roundedRectangle(cr, 0, 0, size.width, size.height, radius);
        cairo_clip(cr);
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view); paints && label)
        drawLabel(cr, *label);
    else if (auto* imageView = dynamic_cast<const ui::ImageView*>(&view); paints && imageView)
        drawImage(cr, *imageView);

    const auto origin = view.bounds().origin; // a scroll view's content offset
    for (const auto& subview : view.subviews()) {
        auto frame = subview->frame();
        cairo_save(cr);
        // Subtracting the bounds origin scrolls the content, e.g. a frame at y 300 with an origin
        // y of 250 draws at y 50.
        cairo_translate(cr, frame.minX() - origin.x, frame.minY() - origin.y);
        drawTree(cr, *subview);
        cairo_restore(cr);
    }
    cairo_restore(cr);

    if (double width = layer.borderWidth(); paints && width > 0) {
        auto border = layer.borderColor().resolvedColor(traits);
        if (border.alpha() > 0) {
            // A stroke is centred on its path, so insetting by half the width keeps the line
            // inside the bounds; the radius shrinks to match and stays at least 0.
            roundedRectangle(cr, width / 2, width / 2, size.width - width, size.height - width,
                             std::max(0.0, radius - width / 2));
            cairo_set_line_width(cr, width);
            setSource(cr, border);
            cairo_stroke(cr);
        }
    }

    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

void Renderer::drawLabel(cairo_t* cr, const ui::Label& label) const {
    auto text = label.displayedText();
    if (text.empty())
        return;
    const auto size = label.bounds().size;
    const auto style = label.textStyle(size.width);
    const auto traits = label.traitCollection();
    auto layout = ui::TextLayout::makeLayout(cr, text, style, traits);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.get(), &ink, &logical);
    auto points = [](int units) { return static_cast<double>(units) / PANGO_SCALE; };
    double x = 0;
    // Centres the logical box vertically, allowing for a logical y that is not 0, e.g. a height of
    // 40 with a logical height of 20 and y 0 gives y 10.
    double y = (size.height - points(logical.height)) / 2 - points(logical.y);
    // Needs a single line with visible ink; a title whose ink box is empty keeps the logical
    // centring.
    if (isButtonTitle(label) && pango_layout_get_line_count(layout.get()) == 1 && ink.width > 0 &&
        ink.height > 0) {
        // Centre the glyphs themselves: line boxes leave room for marks above and descenders below,
        // which would push a bare small letter down.
        x = size.width / 2 - (points(ink.x) + points(ink.width) / 2);
        y = size.height / 2 - (points(ink.y) + points(ink.height) / 2);
    }
    // Runs without a colour of their own take the label's.
    setSource(cr, style.color.resolvedColor(traits));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    // Drops the current point left by the move, so a later path does not start from it.
    cairo_new_path(cr);
}

void Renderer::drawImage(cairo_t* cr, const ui::ImageView& imageView) const {
    const auto& image = imageView.image();
    if (!image || !image->surface())
        return;
    auto rect = imageView.imageRect();
    if (rect.isEmpty() || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    // The image's pixels fill imageRect exactly, e.g. a 64-pixel-wide image in a 32-unit rect is
    // drawn at 0.5.
    cairo_scale(cr, rect.width() / image->pixelWidth(), rect.height() / image->pixelHeight());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    // Any cairo error, including an unwritable path, gives false.
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace render
