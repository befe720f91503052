/*
 * Builds stacks, placeholders and constraint sets for keyboard layout. The pin functions only
 * create constraints and do not activate them, while makePlaceholder activates its own width
 * constraint.
 */
#include "keyboard/controller/ViewBuilders.h"

namespace keyboard::views {

std::shared_ptr<ui::StackView> makeStack(ui::LayoutAxis axis, double spacing,
                                         ui::StackViewDistribution distribution) {
    auto stack = std::make_shared<ui::StackView>();
    stack->setAxis(axis);
    stack->setSpacing(spacing);
    stack->setDistribution(distribution);
    return stack;
}

// Trailing and bottom constants are negated to keep the view inside. For example, left and right
// insets of 8 give constants +8 and -8.
Constraints edgesPinned(ui::View& view, ui::View& container, ui::EdgeInsets insets) {
    return {
        view.leadingAnchor().equalTo(container.leadingAnchor(), insets.left),
        view.trailingAnchor().equalTo(container.trailingAnchor(), -insets.right),
        view.topAnchor().equalTo(container.topAnchor(), insets.top),
        view.bottomAnchor().equalTo(container.bottomAnchor(), -insets.bottom),
    };
}

Constraints edgesPinned(ui::View& view, const ui::LayoutGuide& guide) {
    return {
        view.leadingAnchor().equalTo(guide.leadingAnchor()),
        view.trailingAnchor().equalTo(guide.trailingAnchor()),
        view.topAnchor().equalTo(guide.topAnchor()),
        view.bottomAnchor().equalTo(guide.bottomAnchor()),
    };
}

// A frame at (10, 20) sized 40×30 gives leading +10, top +20, width 40 and height 30.
Constraints framePinned(ui::View& view, ui::View& container, const ui::Rect& frame) {
    return {
        view.leadingAnchor().equalTo(container.leadingAnchor(), frame.minX()),
        view.topAnchor().equalTo(container.topAnchor(), frame.minY()),
        view.widthAnchor().equalToConstant(frame.width()),
        view.heightAnchor().equalToConstant(frame.height()),
    };
}

std::shared_ptr<ui::View> makePlaceholder(double minWidth) {
    auto place = std::make_shared<ui::View>();
    // A minWidth of zero or less adds no constraint.
    if (minWidth > 0)
        place->widthAnchor().greaterThanOrEqualToConstant(minWidth)->setActive(true);
    // Low hugging and low compression resistance let the placeholder stretch or shrink before its
    // neighbours do.
    place->setContentHuggingPriority(ui::Priority::DefaultLow, ui::LayoutAxis::Horizontal);
    place->setContentCompressionResistancePriority(ui::Priority::DefaultLow, ui::LayoutAxis::Horizontal);
    return place;
}

} // namespace keyboard::views
