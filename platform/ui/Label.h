#pragma once

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace ui {

// Text in one font and colour, or an attributed text whose runs override both. Its intrinsic size is
// the text measured by TextLayout; with more than one line allowed, the height is measured at the
// width layout gives it. Labels take no touches by default.
class Label : public View {
public:
    Label();
    explicit Label(std::string text);
    const char* className() const override { return "Label"; }

    const std::string& text() const;
    void setText(std::string text); // also drops an attributed text
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);
    Font font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines); // 0: unlimited
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

    // What is drawn: the attributed text, or the plain text with the label's font and colour.
    AttributedString displayedText() const;
    // How TextLayout sets the text, for measuring at a width and for drawing in the label's bounds
    // (the renderer passes bounds().size.width).
    TextLayout::Style textStyle(double width) const;
    Size intrinsicContentSize() const override;
    double intrinsicHeightForWidth(double width) const override;

private:
    void textChanged();

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::label();
    int numberOfLines_ = 1;
    TextAlignment alignment_ = TextAlignment::Natural;
    // Measurements of the current text, font and lines (layout asks many times per pass).
    mutable std::optional<Size> intrinsic_;
    mutable double measuredWidth_ = -1;
    mutable double measuredHeight_ = 0;
};

} // namespace ui
