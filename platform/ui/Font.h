#pragma once

#include <string>

namespace ui {

enum class FontWeight { Regular, Medium, Semibold, Bold };

// The system font at a size in points and a weight. The family is fixed (see TextLayout, which maps a
// Font to the Pango description both measurement and drawing use).
class Font {
public:
    Font() = default; // system font, 17 points, regular
    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size);

    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    Font withSize(double size) const { return systemFont(size, weight_); }

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(double size, FontWeight weight)
        : size_(size)
        , weight_(weight) {}

    double size_ = 17;
    FontWeight weight_ = FontWeight::Regular;
};

const char* nameOf(FontWeight weight);

} // namespace ui
