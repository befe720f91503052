#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

// The bar at the top of a navigation controller: a 44-point strip under the status bar showing the
// top view controller's title, centred, with a hairline along its bottom edge. Its background reaches
// up to the top of the screen.
class NavigationBar : public View {
public:
    static constexpr double barHeight = 44;

    NavigationBar();
    const char* className() const override { return "NavigationBar"; }

    // Places the bar's parts; call once after the bar was added to its superview.
    void installConstraints();

    std::string title() const { return titleLabel_->text(); }
    void setTitle(std::string title) { titleLabel_->setText(std::move(title)); }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> hairline_;
};

} // namespace ui
