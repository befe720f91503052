/*
 * Builds a navigation bar view with a centred, semibold 17-point title and a half-point hairline
 * along its bottom edge, both with light and dark colours. The subviews are added in the
 * constructor, and installConstraints then places them with Auto Layout anchors, which needs both
 * to be in the bar's tree already.
 */
#include "platform/app/NavigationBar.h"

#include "platform/ui/LayoutConstraint.h"

namespace ui {

namespace {
// Near-white in light style, near-black in dark.
Color barBackground() {
    return Color::dynamic(Color(0.976, 0.976, 0.976), Color(0.114, 0.114, 0.118));
}
Color hairlineColor() {
    return Color::dynamic(Color(0, 0, 0, 0.3), Color(1, 1, 1, 0.15));
}
} // namespace

NavigationBar::NavigationBar()
    : titleLabel_(std::make_shared<Label>())
    , hairline_(std::make_shared<View>()) {
    setBackgroundColor(barBackground());
    titleLabel_->setFont(Font::systemFont(17, FontWeight::Semibold));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // Autoresizing constraints are turned off so only the anchors in installConstraints position
    // the title.
    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(titleLabel_);
    hairline_->setBackgroundColor(hairlineColor());
    hairline_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(hairline_);
}

// The title's centre sits barHeight / 2 above the bottom, and the 16-point margins stop a long
// title from reaching the edges. The hairline's bottom is 0.5 below the bar's bottom and its
// height is 0.5, so it lies just outside the bar.
void NavigationBar::installConstraints() {
    // The title sits in the middle of the 44-point strip at the bar's bottom, whatever the status
    // bar above it takes.
    LayoutConstraint::activate({
        titleLabel_->centerXAnchor().equalTo(centerXAnchor()),
        titleLabel_->centerYAnchor().equalTo(bottomAnchor(), -barHeight / 2),
        titleLabel_->leadingAnchor().greaterThanOrEqualTo(leadingAnchor(), 16),
        titleLabel_->trailingAnchor().lessThanOrEqualTo(trailingAnchor(), -16),
        hairline_->leadingAnchor().equalTo(leadingAnchor()),
        hairline_->trailingAnchor().equalTo(trailingAnchor()),
        hairline_->bottomAnchor().equalTo(bottomAnchor(), 0.5),
        hairline_->heightAnchor().equalToConstant(0.5),
    });
}

} // namespace ui
