/*
 * Keeps an ordered list of arranged subviews beside the View subview list and marks the tree for
 * layout whenever the list or a layout setting changes. Arranging a view makes it a subview if
 * needed and turns off its autoresizing translation. Leaving the superview drops it from the
 * arrangement through subviewWillLeave.
 */
#include "platform/ui/StackView.h"

#include <algorithm>

namespace ui {

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews) {
    for (auto& v : arrangedSubviews)
        addArrangedSubview(std::move(v));
}

void StackView::setAxis(LayoutAxis axis) {
    axis_ = axis;
    setNeedsLayout();
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    setNeedsLayout();
}

void StackView::setDistribution(StackViewDistribution distribution) {
    distribution_ = distribution;
    setNeedsLayout();
}

void StackView::setAlignment(StackViewAlignment alignment) {
    alignment_ = alignment;
    setNeedsLayout();
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this)
        return;
    // Inserting a view that is already arranged moves it. With [A,B,C], inserting A at 2 erases it
    // (current 0), lowers the index to 1 and gives [B,A,C].
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it != arranged_.end()) {
        std::size_t current = static_cast<std::size_t>(it - arranged_.begin());
        arranged_.erase(it);
        if (index > current)
            --index;
    }
    // A view that is already a subview keeps its place in the subview order.
    if (view->superview() != this)
        addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(std::min(index, arranged_.size())),
                     view);
    setNeedsLayout();
}

void StackView::removeArrangedSubview(const View* view) {
    auto it =
        std::find_if(arranged_.begin(), arranged_.end(), [view](const auto& v) { return v.get() == view; });
    if (it == arranged_.end())
        return;
    arranged_.erase(it);
    setNeedsLayout();
}

void StackView::subviewWillLeave(View* subview) {
    removeArrangedSubview(subview);
}

} // namespace ui
