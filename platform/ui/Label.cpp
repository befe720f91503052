/*
 * Keeps plain text next to an optional attributed text; while an attributed text is set, the plain
 * text mirrors its string. Every change that can alter measurement goes through textChanged, which
 * clears both cached measurements and asks layout to measure again. Colour and alignment changes
 * only redraw. All measuring goes through TextLayout with the style that textStyle builds.
 */
#include "platform/ui/Label.h"

#include <cmath>

namespace ui {

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(std::string text)
    : Label() {
    text_ = std::move(text);
}

const std::string& Label::text() const {
    // With an attributed text, text_ holds a copy of its string, but the attributed string is
    // returned directly.
    return attributedText_ ? attributedText_->string() : text_;
}

void Label::setText(std::string text) {
    // The same string is a no-op only when no attributed text is set; otherwise the call still has
    // to drop the attributed text.
    if (!attributedText_ && text == text_)
        return;
    text_ = std::move(text);
    attributedText_.reset();
    textChanged();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    if (text == attributedText_)
        return;
    attributedText_ = std::move(text);
    if (attributedText_)
        text_ = attributedText_->string();
    textChanged();
}

void Label::setFont(const Font& font) {
    if (font == font_)
        return;
    font_ = font;
    textChanged();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    if (lines == numberOfLines_)
        return;
    // A negative count becomes 0, which means unlimited.
    numberOfLines_ = std::max(0, lines);
    textChanged();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

AttributedString Label::displayedText() const {
    if (attributedText_)
        return *attributedText_;
    return AttributedString(text_);
}

TextLayout::Style Label::textStyle(double width) const {
    TextLayout::Style style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = alignment_;
    style.numberOfLines = numberOfLines_;
    style.width = width;
    return style;
}

void Label::textChanged() {
    intrinsic_.reset();
    measuredWidth_ = -1;
    invalidateIntrinsicContentSize();
}

Size Label::intrinsicContentSize() const {
    if (!intrinsic_)
        intrinsic_ = text().empty() ? Size{0, 0}
                                    : TextLayout::measure(displayedText(), textStyle(TextLayout::unlimited));
    return *intrinsic_;
}

double Label::intrinsicHeightForWidth(double width) const {
    if (text().empty())
        return 0;
    // Wrapping cannot change the height when only one line is allowed, when the width is infinite
    // or NaN, or when the unwrapped text already fits.
    if (numberOfLines_ == 1 || !std::isfinite(width) || width >= intrinsicContentSize().width)
        return intrinsicContentSize().height;
    // A one-entry cache: layout asks for the same width many times per pass, and asking for a
    // different width replaces the entry.
    if (width != measuredWidth_) {
        measuredWidth_ = width;
        // At least 1 point wide, so a zero or negative width never reaches TextLayout.
        measuredHeight_ = TextLayout::measure(displayedText(), textStyle(std::max(1.0, width))).height;
    }
    return measuredHeight_;
}

} // namespace ui
