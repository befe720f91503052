#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class StackViewDistribution {
    Fill = 0,
    FillEqually = 1,
    FillProportionally = 2,
    EqualSpacing = 3,
    EqualCentering = 4
};
enum class StackViewAlignment {
    Fill = 0,
    Leading = 1,
    Top = 1,
    FirstBaseline = 2,
    Center = 3,
    Trailing = 4,
    Bottom = 4,
    LastBaseline = 5
};

// Lays out its arranged subviews in a row (horizontal) or column (vertical), in order, with spacing
// between visible ones; hidden arranged subviews take no space. Draws nothing itself.
//
// Along the axis: Fill gives each view the size its constraints and content ask for, then hands the
// extra space to the views that resist growing least (no content of their own first, then the
// lowest content hugging priority, shared equally), or takes the missing space from the lowest
// compression resistance first. FillEqually makes them all the same size. Across the axis: Fill
// stretches each view to the stack; Center keeps each at its own size, centred. The stack's own
// size, where nothing else fixes it, is what its arranged subviews need. The other distributions and
// alignments are reported as unsupported when laid out.
class StackView : public View {
public:
    StackView() = default;
    explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews);
    const char* className() const override { return "StackView"; }

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    StackViewDistribution distribution() const { return distribution_; }
    void setDistribution(StackViewDistribution distribution);
    StackViewAlignment alignment() const { return alignment_; }
    void setAlignment(StackViewAlignment alignment);

    // Appends view (adding it as the last subview if it is not one already) and turns off its
    // translatesAutoresizingMaskIntoConstraints.
    void addArrangedSubview(std::shared_ptr<View> view);
    void insertArrangedSubview(std::shared_ptr<View> view, std::size_t index);
    // Takes view out of the arrangement but leaves it a subview.
    void removeArrangedSubview(const View* view);
    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }

protected:
    void subviewWillLeave(View* subview) override;

private:
    std::vector<std::shared_ptr<View>> arranged_;
    LayoutAxis axis_ = LayoutAxis::Horizontal;
    double spacing_ = 0;
    StackViewDistribution distribution_ = StackViewDistribution::Fill;
    StackViewAlignment alignment_ = StackViewAlignment::Fill;
};

} // namespace ui
