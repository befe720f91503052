#pragma once

// Draws laid-out view trees with Cairo, at any number of pixels per point.
//
// What is drawn, per view, back to front: its layer's shadow, its background (with the layer's corner
// radius), its content (a label's text, an image view's image), its subviews (moved by a scroll view's
// content offset; clipped to the rounded bounds when the view clips, and always for scroll views), and
// last its layer's border.
// Hidden views and fully transparent ones are skipped with their subtrees; a partly transparent view is
// drawn into a group and composited with its alpha.
//
// Text is set by ui::TextLayout, the same code that measured it for layout. A single-line button title
// is centred by its ink rather than by its line box, so a bare ɔ or an emoji sits in the middle of its
// key; other text is centred vertically by its line box and aligned horizontally by its label.
//
// Main thread only, like the views.

#include <filesystem>
#include <memory>

#include <cairo.h>

namespace ui {
class View;
class Label;
class ImageView;
} // namespace ui

namespace render {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

class Renderer {
public:
    explicit Renderer(double scale = 2)
        : scale_(scale) {}

    double scale() const { return scale_; }

    // Draws view and its subtree on cr, whose user space must be in points (the renderer's scale
    // applied) with the origin at the view's top-left corner. Lays the tree out first if needed.
    void draw(cairo_t* cr, ui::View& view) const;

    // A new ARGB32 surface of the view's size times the scale, transparent except for the view.
    SurfacePtr render(ui::View& view) const;

private:
    void drawTree(cairo_t* cr, const ui::View& view) const;
    void drawLabel(cairo_t* cr, const ui::Label& label) const;
    void drawImage(cairo_t* cr, const ui::ImageView& imageView) const;

    double scale_;
};

// Writes an image surface as PNG; false when the file cannot be written.
bool writePng(cairo_surface_t* surface, const std::filesystem::path& path);

} // namespace render
