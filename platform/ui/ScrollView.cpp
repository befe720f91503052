/*
 * Scrolls by moving the bounds origin: a private pan recognizer, made with each scroll view, turns
 * finger movement into clamped content offsets, and layoutSubviews re-clamps the offset after each
 * layout so a smaller content size or larger bounds cannot leave it out of range. Two free
 * functions walk up the superview chain, adjusting or intersecting with each enclosing scroll
 * view.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// How far a finger moves along a scrollable axis before the scroll view takes the touch: a finger
// that rolls up to this far during a tap still taps.
constexpr double panThreshold = 20;

// Drags the content of its scroll view. It recognises once the finger has moved past the threshold
// mostly along an axis on which the content can scroll, then follows the finger.
class ScrollPanRecognizer final : public GestureRecognizer {
public:
    explicit ScrollPanRecognizer(ScrollView* scroll)
        : scroll_(scroll) {}

    void touchesBegan(const Touch& touch) override { GestureRecognizer::touchesBegan(touch); }

    void touchesMoved(const Touch& touch) override {
        GestureRecognizer::touchesMoved(touch);
        double dx = touch.windowLocation.x - trackedStart().x;
        double dy = touch.windowLocation.y - trackedStart().y;
        if (state() == GestureRecognizerState::Possible) {
            if (!scroll_->isScrollEnabled())
                return;
            Point max = scroll_->maximumContentOffset();
            // The larger movement picks the axis and a tie counts as horizontal: dx 15, dy -16 is
            // vertical, needing max.y > 0 and a distance over 20 (here about 21.9) to begin.
            bool horizontal = std::abs(dx) >= std::abs(dy);
            bool canScroll = horizontal ? max.x > 0 : max.y > 0;
            if (!canScroll || std::hypot(dx, dy) <= panThreshold)
                return;
            startOffset_ = scroll_->contentOffset();
            // The drag starts from where it was recognised, so the content does not jump.
            anchor_ = touch.windowLocation;
            setState(GestureRecognizerState::Began);
        } else if (isActive()) {
            Point max = scroll_->maximumContentOffset();
            // Movement since recognition is subtracted from the offset at recognition: the finger
            // 30 points higher (my = -30) from offset y 100 asks for 130, which setContentOffset
            // then clamps.
            double mx = touch.windowLocation.x - anchor_.x;
            double my = touch.windowLocation.y - anchor_.y;
            scroll_->setContentOffset({max.x > 0 ? startOffset_.x - mx : startOffset_.x,
                                       max.y > 0 ? startOffset_.y - my : startOffset_.y});
            setState(GestureRecognizerState::Changed);
        }
    }

    void touchesEnded(const Touch& touch) override {
        GestureRecognizer::touchesEnded(touch);
        if (isActive())
            setState(GestureRecognizerState::Ended);
        else if (state() == GestureRecognizerState::Possible)
            setState(GestureRecognizerState::Failed);
    }

    void touchesCancelled(const Touch& touch) override {
        GestureRecognizer::touchesCancelled(touch);
        if (isActive())
            setState(GestureRecognizerState::Cancelled);
        else if (state() == GestureRecognizerState::Possible)
            setState(GestureRecognizerState::Failed);
    }

private:
    ScrollView* scroll_;
    Point startOffset_;
    Point anchor_;
};

} // namespace

ScrollView::ScrollView() {
    pan_ = std::make_shared<ScrollPanRecognizer>(this);
    addGestureRecognizer(pan_);
}

Point ScrollView::maximumContentOffset() const {
    Size b = bounds().size;
    // Content smaller than the bounds would give a negative maximum, hence the floor of 0: content
    // 300 wide in bounds 390 gives max.x 0, so that axis cannot scroll.
    return {std::max(0.0, contentSize_.width - b.width), std::max(0.0, contentSize_.height - b.height)};
}

void ScrollView::setContentOffset(Point offset) {
    Point max = maximumContentOffset();
    setBoundsOrigin({std::clamp(offset.x, 0.0, max.x), std::clamp(offset.y, 0.0, max.y)});
}

void ScrollView::setContentSize(Size size) {
    // An unchanged size returns early so it does not request another layout.
    if (contentSize_ == size)
        return;
    contentSize_ = size;
    setNeedsLayout();
}

bool ScrollView::isDragging() const {
    return pan_->isActive();
}

void ScrollView::layoutSubviews() {
    setContentOffset(contentOffset());
}

void scrollIntoView(const View& view) {
    for (View* v = view.superview(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll)
            continue;
        // Laid out first so the frames read by the conversion below are current.
        if (Window* window = view.window())
            window->layoutIfNeeded();
        const Rect r = view.convertRect(view.bounds(), scroll); // in content coordinates
        const Rect visible = scroll->bounds();
        Point offset = scroll->contentOffset();
        // Moves only as far as needed toward the edge the view is past: minX 380, maxX 440 in a
        // visible range 0 to 390 raises offset.x by 50.
        if (r.minX() < visible.minX())
            offset.x -= visible.minX() - r.minX();
        else if (r.maxX() > visible.maxX())
            offset.x += r.maxX() - visible.maxX();
        if (r.minY() < visible.minY())
            offset.y -= visible.minY() - r.minY();
        else if (r.maxY() > visible.maxY())
            offset.y += r.maxY() - visible.maxY();
        scroll->setContentOffset(offset);
    }
    if (Window* window = view.window())
        window->layoutIfNeeded();
}

std::optional<Rect> visiblePart(const View& view, const View* in) {
    if (view.isHidden())
        return std::nullopt;
    Rect rect = view.convertRect(view.bounds(), nullptr);
    for (const View* v = view.superview(); v; v = v->superview()) {
        if (v->isHidden())
            return std::nullopt;
        // Ancestors that neither scroll nor clip are skipped; the root, having no superview,
        // always cuts.
        if (!dynamic_cast<const ScrollView*>(v) && !v->clipsToBounds() && v->superview())
            continue;
        const Rect shown = v->convertRect(v->bounds(), nullptr);
        const double left = std::max(rect.minX(), shown.minX()), right = std::min(rect.maxX(), shown.maxX());
        const double top = std::max(rect.minY(), shown.minY()), bottom = std::min(rect.maxY(), shown.maxY());
        // Rectangles that meet only at an edge leave width or height 0 and count as not visible.
        if (right <= left || bottom <= top)
            return std::nullopt;
        rect = {left, top, right - left, bottom - top};
    }
    // Intersections stay in root coordinates and are converted once at the end.
    return in ? in->convertRectFrom(rect, nullptr) : rect;
}

} // namespace ui
