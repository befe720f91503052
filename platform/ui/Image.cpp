/*
 * Wraps a Cairo image surface together with a scale that converts pixels into points. The
 * constructor takes its own reference to the surface and the destructor releases it, so each
 * factory creates a surface, hands it to an Image and then drops its creation reference. fromRGBA
 * converts straight RGBA bytes into Cairo's premultiplied ARGB32 words. named loads a bundled PNG
 * and prefers the densest scale it finds.
 */
#include "platform/ui/Image.h"

#include <filesystem>
#include <string>

#include <cairo.h>

#include "platform/foundation/Bundle.h"

namespace ui {

Image::Image(cairo_surface_t* surface, double scale)
    : surface_(cairo_surface_reference(surface))
    , scale_(scale > 0 ? scale : 1) {}

Image::~Image() {
    cairo_surface_destroy(surface_);
}

std::shared_ptr<Image> Image::fromRGBA(int pixelWidth, int pixelHeight, const std::vector<std::uint8_t>& rgba,
                                       double scale) {
    // Rejects sizes that are not positive and buffers shorter than width * height * 4 bytes; any
    // bytes beyond that length are ignored.
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        rgba.size() < static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    // Cairo must be flushed before its pixel memory is written directly; mark_dirty below tells it
    // that the data changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stride bytes apart, which can be more than width * 4, so each row starts from the
    // stride and not from the width.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < pixelWidth; ++x) {
            const std::uint8_t* p =
                &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
                       static_cast<std::size_t>(x)) *
                      4];
            std::uint32_t a = p[3];
            // Rounds to the nearest value: with a = 128 and c = 255, (255 * 128 + 127) / 255 =
            // 128.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // Alpha goes in the top byte, then red, green and blue. ARGB32 is native-endian, so
            // the pixel is stored as one 32-bit word and not byte by byte.
            row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    auto image = std::make_shared<Image>(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    const auto resources = foundation::Bundle::main().path() / "resources";
    // Tries @3x, then @2x, then the plain name; the first file that exists and decodes wins and
    // sets the image's scale.
    for (int scale : {3, 2, 1}) {
        // Appended piece by piece: GCC 12 at -O3 reports a false overlap in "@" + text.
        std::string file(name);
        if (scale > 1) {
            file += '@';
            file += std::to_string(scale);
            file += 'x';
        }
        file += ".png";
        std::error_code ignored;
        auto path = resources / file;
        if (!std::filesystem::is_regular_file(path, ignored))
            continue;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        // A failed decode gives an error surface rather than null, and that surface still has to
        // be destroyed.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            continue;
        }
        auto image = std::make_shared<Image>(surface, scale);
        cairo_surface_destroy(surface);
        return image;
    }
    return nullptr;
}

Size Image::size() const {
    // A 200-pixel-wide image at scale 2 is 100 points wide.
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

int Image::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}

int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

} // namespace ui
