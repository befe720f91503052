#pragma once

#include <memory>
#include <vector>

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/View.h"

// Small builders for the view code the keyboard repeats: stacks, edge pins and place holders. The pin
// builders return their constraints unactivated, so that a caller activates them in one batch with
// any others that belong to the same piece of layout.
namespace keyboard::views {

using Constraints = std::vector<std::shared_ptr<ui::LayoutConstraint>>;

std::shared_ptr<ui::StackView>
makeStack(ui::LayoutAxis axis, double spacing,
          ui::StackViewDistribution distribution = ui::StackViewDistribution::Fill);

// view's four edges on container's, inset inward by insets.
Constraints edgesPinned(ui::View& view, ui::View& container, ui::EdgeInsets insets = {});
// view's four edges on a layout guide (a scroll view's content guide: the view's size is the content size).
Constraints edgesPinned(ui::View& view, const ui::LayoutGuide& guide);

// view placed over container at frame (in container's coordinates): leading, top, width and height.
Constraints framePinned(ui::View& view, ui::View& container, const ui::Rect& frame);

// An empty view that holds a place in a row and gives up its width first; at least minWidth wide (when
// given).
std::shared_ptr<ui::View> makePlaceholder(double minWidth = 0);

} // namespace keyboard::views
