#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace ui {

class GestureRecognizer;

// Shows a window onto content larger than itself. Content views are its subviews, pinned to
// contentLayoutGuide (the content's rectangle, (0,0) to contentSize); the content's constraints
// decide contentSize. frameLayoutGuide is the visible rectangle, for sizing content against what is
// seen (content height = frame height: scrolls sideways only).
//
// Dragging scrolls: a touch that moves more than a few points along an axis on which the content is
// larger than the view starts a pan, cancels the touch in the views under the finger (so the button
// it began on does not fire) and moves the content with the finger. The offset is clamped to
// 0 ... contentSize - bounds size; the bounds origin is the offset.
class ScrollView : public View {
public:
    ScrollView();
    const char* className() const override { return "ScrollView"; }

    const LayoutGuide& contentLayoutGuide() const { return contentGuide_; }
    const LayoutGuide& frameLayoutGuide() const { return frameGuide_; }

    Point contentOffset() const { return bounds().origin; }
    // Clamped to the scrollable range of the last layout.
    void setContentOffset(Point offset);
    Size contentSize() const { return contentSize_; }
    // For content not placed by constraints; a content view pinned to both edges of the content
    // guide overrides it at the next layout.
    void setContentSize(Size size);
    Point maximumContentOffset() const;

    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // True while a drag is scrolling the content.
    bool isDragging() const;

    GestureRecognizer& panGestureRecognizer() const { return *pan_; }

    void layoutSubviews() override;

private:
    friend class LayoutEngine;

    LayoutGuide contentGuide_{this, LayoutGuideKind::ScrollContent};
    LayoutGuide frameGuide_{this, LayoutGuideKind::ScrollFrame};
    Size contentSize_;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool scrollEnabled_ = true;
    std::shared_ptr<GestureRecognizer> pan_;
};

// Scrolls every scroll view around view, innermost first, by the least amount that brings view inside
// its visible bounds, as a user scrolls to reach a key. Lays the window out before each step.
void scrollIntoView(const View& view);

// The part of view that can be seen, in the coordinates of `in` (nullptr: the root of the tree, the
// window's), or nullopt when none can: the view's bounds cut by every scroll view and clipping view
// around it up to the root (the window clips to the screen), and nothing while the view or an ancestor
// is hidden. Uses the frames of the last layout.
std::optional<Rect> visiblePart(const View& view, const View* in = nullptr);

} // namespace ui
