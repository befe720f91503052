/*
 * Resolves a guide to a rectangle in its owner's coordinates from the owner's bounds, safe-area
 * insets or, for a scroll view's content guide, its contentSize; with no owner it answers an empty
 * rectangle.
 */
#include "platform/ui/LayoutGuide.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ui {

Rect LayoutGuide::layoutFrame() const {
    if (!owner_)
        return {};
    switch (kind_) {
    case LayoutGuideKind::None:
    case LayoutGuideKind::ScrollFrame:
        return owner_->bounds();
    case LayoutGuideKind::SafeArea: {
        EdgeInsets i = owner_->safeAreaInsets();
        Rect b = owner_->bounds();
        return {b.origin.x + i.left, b.origin.y + i.top, b.width() - i.horizontal(),
                b.height() - i.vertical()};
    }
    case LayoutGuideKind::ScrollContent:
        // A content guide whose owner is not a ScrollView falls back to the owner's bounds.
        if (auto* scroll = dynamic_cast<const ScrollView*>(owner_))
            return {{0, 0}, scroll->contentSize()};
        return owner_->bounds();
    }
    return {};
}

} // namespace ui
