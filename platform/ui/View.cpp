/*
 * Implements the view tree: subview ownership and order, detaching with constraint cleanup, hit
 * testing, coordinate conversion, safe-area insets, and the layout and display flags. Both flags
 * live on the root of the tree; setNeedsLayout and setNeedsDisplay flag the root, and
 * layoutIfNeeded hands a flagged root to LayoutEngine. On removal, the parent's hooks run, then
 * the constraints crossing the cut are deactivated, and only then is the view unlinked. Each
 * setNeedsDisplay also gives the view a new display version.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutEngine.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

std::uint64_t nextDisplayVersion() {
    // A process-wide counter starting at 1, so no two views and no two redraws share a version. It
    // is atomic, so concurrent calls still get distinct values.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

View::View()
    : displayVersion_(nextDisplayVersion()) {}

View::~View() {
    // Subviews may outlive this view through other shared_ptrs, so their back pointers are cleared
    // rather than left dangling; the same is done for the recognisers.
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
    for (auto& r : gestureRecognizers_)
        r->view_ = nullptr;
}

void View::addSubview(std::shared_ptr<View> view) {
    insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this)
        return;
    // Reordering within the same superview skips removeFromSuperview, so no hooks, no constraint
    // deactivation and no didAddSubview run.
    if (view->superview_ == this) {
        // Moving within the same superview: reorder only.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t current = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index counts positions before the erase. With [A,B,C], moving A to 2 lowers the
        // index to 1 and gives [B,A,C].
        if (index > current)
            --index;
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())),
                         view);
        setNeedsLayout();
        return;
    }
    // Detaching from the old superview first runs its hooks and drops the constraints that tie the
    // view to the old tree.
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())),
                     view);
    didAddSubview(view.get());
    setNeedsLayout();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent)
        return;
    // Held until this call ends, because erasing from siblings may drop the last owner. lock()
    // gives an empty pointer for a view not owned by a shared_ptr.
    auto keep = weak_from_this().lock(); // the superview's reference may be the last one
    parent->subviewWillLeave(this);
    parent->willRemoveSubview(this);
    deactivateConstraintsCrossing(this);
    auto& siblings = parent->subviews_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; }),
        siblings.end());
    superview_ = nullptr;
    parent->setNeedsLayout();
    // The detached view is now the root of its own tree, so that tree needs a layout pass.
    needsLayout_ = true;
}

void View::subviewWillLeave(View*) {}

void View::deactivateConstraintsCrossing(const View* subtreeRoot) {
    // Constraints between this subtree and the rest of the tree cannot hold once it is cut off.
    std::vector<std::shared_ptr<LayoutConstraint>> crossing;
    for (const auto& c : constraints_) {
        View* a = c->firstAnchor().view();
        View* b = c->secondAnchor() ? c->secondAnchor()->view() : nullptr;
        // An anchor without a view counts as inside. A constraint is collected when exactly one
        // side lies in the subtree, such as a child pinned to its old parent's edge.
        bool aInside = !a || a->isDescendantOf(subtreeRoot);
        bool bInside = !b || b->isDescendantOf(subtreeRoot);
        if (aInside != bInside)
            crossing.push_back(c);
    }
    // Deactivated after the scan, from a separate list, rather than while iterating constraints_.
    for (auto& c : crossing)
        c->setActive(false);
    for (auto& sub : subviews_)
        sub->deactivateConstraintsCrossing(subtreeRoot);
}

Window* View::window() const {
    return dynamic_cast<Window*>(const_cast<View*>(root()));
}

bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor)
            return true;
    return false;
}

View* View::viewWithTag(std::int64_t tag) {
    // Preorder search. Untagged views have tag 0, so viewWithTag(0) on an untagged view returns
    // the view itself.
    if (tag_ == tag)
        return this;
    for (auto& sub : subviews_)
        if (View* found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

View* View::root() {
    View* v = this;
    while (v->superview_)
        v = v->superview_;
    return v;
}

const View* View::root() const {
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    return v;
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setNeedsLayout();
}

void View::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay();
}

void View::setBackgroundColor(const Color& color) {
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

void View::setNeedsDisplay() {
    displayVersion_ = nextDisplayVersion();
    root()->needsDisplay_ = true;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer)
        return;
    // A recogniser attached to another view is removed there first, which fails it.
    if (recognizer->view_ && recognizer->view_ != this)
        recognizer->view_->removeGestureRecognizer(recognizer.get());
    // Adding a recogniser that is already on this view does nothing.
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end())
        return;
    recognizer->view_ = this;
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [recognizer](const auto& r) { return r.get() == recognizer; });
    // An unknown recogniser is ignored; a known one is failed, unlinked and released.
    if (it == gestureRecognizers_.end())
        return;
    (*it)->fail();
    (*it)->view_ = nullptr;
    gestureRecognizers_.erase(it);
}

bool View::pointInside(Point point) const {
    return bounds().contains(point);
}

View* View::hitTest(Point point) {
    // Alpha below 0.01 counts as invisible. A point outside the bounds ends the search here, so
    // parts of subviews outside this view's bounds cannot be hit.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point))
        return nullptr;
    // Last subview first: the last one added is frontmost.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& sub = **it;
        // Converts into the subview's bounds coordinates: frame origin (10,20), bounds origin
        // (0,50) and point (15,30) give (5,60).
        Point local{point.x - sub.frame_.origin.x + sub.boundsOrigin_.x,
                    point.y - sub.frame_.origin.y + sub.boundsOrigin_.y};
        if (View* hit = sub.hitTest(local))
            return hit;
    }
    return this;
}

void View::touchesBegan(const Touch& touch) {
    if (superview_)
        superview_->touchesBegan(touch);
}
void View::touchesMoved(const Touch& touch) {
    if (superview_)
        superview_->touchesMoved(touch);
}
void View::touchesEnded(const Touch& touch) {
    if (superview_)
        superview_->touchesEnded(touch);
}
void View::touchesCancelled(const Touch& touch) {
    if (superview_)
        superview_->touchesCancelled(touch);
}

void View::setFrame(const Rect& frame) {
    if (frame_ == frame)
        return;
    // A size change needs layout, which also flags a redraw; a move alone only needs a redraw.
    bool resized = frame_.size != frame.size;
    frame_ = frame;
    if (resized)
        setNeedsLayout();
    else
        setNeedsDisplay();
}

void View::setBoundsOrigin(Point origin) {
    if (boundsOrigin_ == origin)
        return;
    boundsOrigin_ = origin;
    setNeedsDisplay();
}

namespace {

// A point in view's coordinates to the coordinates of the root of its tree.
Point toRoot(const View* view, Point p) {
    // Climbs to the root without applying the root's own frame, so the result is in root
    // coordinates. Each step leaves bounds coordinates (minus the bounds origin) and enters the
    // superview's (plus the frame origin).
    for (const View* v = view; v && v->superview(); v = v->superview()) {
        Rect f = v->frame();
        Point b = v->bounds().origin;
        p = {p.x - b.x + f.origin.x, p.y - b.y + f.origin.y};
    }
    return p;
}

Point fromRoot(const View* view, Point p) {
    if (!view)
        return p;
    // Recurses to the root first, then removes each level's frame offset and adds its bounds
    // origin on the way down. The root returns p unchanged, and nullptr means root coordinates.
    if (view->superview())
        p = fromRoot(view->superview(), p);
    else
        return p;
    Rect f = view->frame();
    Point b = view->bounds().origin;
    return {p.x - f.origin.x + b.x, p.y - f.origin.y + b.y};
}

} // namespace

Point View::convertPoint(Point point, const View* toView) const {
    return fromRoot(toView, toRoot(this, point));
}

Point View::convertPointFrom(Point point, const View* fromView) const {
    return fromRoot(this, fromView ? toRoot(fromView, point) : point);
}

Rect View::convertRect(const Rect& rect, const View* toView) const {
    // Only the origin is converted; the size carries over, as no conversion scales.
    return {convertPoint(rect.origin, toView), rect.size};
}

Rect View::convertRectFrom(const Rect& rect, const View* fromView) const {
    return {convertPointFrom(rect.origin, fromView), rect.size};
}

EdgeInsets View::safeAreaInsets() const {
    // The insets of the nearest view that has its own, cut down to the part this view overlaps.
    const View* source = this;
    // Finds the nearest view, starting with this one, whose own insets are not all zero.
    while (source && source->safeAreaInsets_ == EdgeInsets{})
        source = source->superview_;
    if (!source)
        return {};
    if (source == this)
        return safeAreaInsets_;
    // The source's safe rect in its bounds coordinates: a 400×800 window with insets top 40 and
    // bottom 30 spans y from 40 to 770.
    Rect safe{source->bounds().origin.x + source->safeAreaInsets_.left,
              source->bounds().origin.y + source->safeAreaInsets_.top,
              source->frame_.size.width - source->safeAreaInsets_.horizontal(),
              source->frame_.size.height - source->safeAreaInsets_.vertical()};
    Rect mine = convertRect(bounds(), source);
    EdgeInsets insets;
    // This view's overlap with the unsafe strips, clamped to its size: a view spanning y 20 to 120
    // in that window gets top 20 and bottom 0.
    insets.top = std::clamp(safe.minY() - mine.minY(), 0.0, mine.height());
    insets.left = std::clamp(safe.minX() - mine.minX(), 0.0, mine.width());
    insets.bottom = std::clamp(mine.maxY() - safe.maxY(), 0.0, mine.height());
    insets.right = std::clamp(mine.maxX() - safe.maxX(), 0.0, mine.width());
    return insets;
}

void View::setSafeAreaInsets(const EdgeInsets& insets) {
    if (safeAreaInsets_ == insets)
        return;
    safeAreaInsets_ = insets;
    setNeedsLayout();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translatesAutoresizingMask_ == translates)
        return;
    translatesAutoresizingMask_ = translates;
    setNeedsLayout();
}

Size View::intrinsicContentSize() const {
    return {noIntrinsicMetric, noIntrinsicMetric};
}

double View::intrinsicHeightForWidth(double) const {
    return intrinsicContentSize().height;
}

void View::invalidateIntrinsicContentSize() {
    // The content itself changed, whether or not its size did.
    setNeedsDisplay();
    setNeedsLayout();
}

LayoutPriority View::contentHuggingPriority(LayoutAxis axis) const {
    return hugging_[static_cast<int>(axis)];
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutAxis axis) {
    hugging_[static_cast<int>(axis)] = priority;
    setNeedsLayout();
}

LayoutPriority View::contentCompressionResistancePriority(LayoutAxis axis) const {
    return compression_[static_cast<int>(axis)];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutAxis axis) {
    compression_[static_cast<int>(axis)] = priority;
    setNeedsLayout();
}

Size View::systemLayoutSizeFitting() const {
    return LayoutEngine::fittingSize(*this);
}

void View::setNeedsLayout() {
    // Both flags go on the root, so a check from any view of the tree sees them.
    View* r = root();
    r->needsLayout_ = true;
    r->needsDisplay_ = true;
}

bool View::needsLayout() const {
    return root()->needsLayout_;
}

void View::layoutIfNeeded() {
    View* r = root();
    // Lays out from the root, so the whole tree is placed in one pass.
    if (!r->needsLayout_)
        return;
    LayoutEngine::layout(*r);
}

void View::layoutSubviews() {}

TraitCollection View::traitCollection() const {
    for (const View* v = this; v; v = v->superview_) {
        // At each level, a view controller's traits take precedence over a window's.
        if (v->viewController_)
            return v->viewController_->traitCollection();
        if (auto* w = dynamic_cast<const Window*>(v))
            return w->windowTraitCollection();
    }
    return {};
}

} // namespace ui
