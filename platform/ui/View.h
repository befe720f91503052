#pragma once

// The view toolkit: a tree of rectangles drawn by the renderer, placed by constraints and touched
// through the window.
//
// Creating views. Every view is created in a std::shared_ptr, never on the stack or as a member:
//     auto row = std::make_shared<ui::StackView>();
//     auto label = std::make_shared<ui::Label>();
//     auto key = ui::Button::make(ui::ButtonType::System);   // or std::make_shared<ui::Button>()
// Anchors, constraints, gesture recognisers and touch delivery refer back to views weakly through
// shared_from_this(), which only works for views owned by a shared_ptr.
//
// Ownership. A superview owns its subviews (std::shared_ptr); superview() and window() are plain,
// non-owning pointers that the tree keeps valid (a view removed from its superview has none). A view
// owns its gesture recognisers, its layer and its layout guides, and holds its active constraints
// strongly; constraints and recognisers point back to views weakly. A view controller owns its view.
// Handlers that may outlive what they act on (button actions, gesture targets) hold weak_ptrs and
// check them. A touch in progress keeps the view it began on alive until the touch ends, so a tree
// rebuilt from inside an action never leaves a dangling view behind.
//
// Layout. Views placed by constraints turn translatesAutoresizingMaskIntoConstraints off (stack views
// do it for their arranged subviews); the others keep the frame given with setFrame. Any change that
// can move a view (constraints, hidden, text, arranged subviews, ...) marks the tree as needing
// layout; layoutIfNeeded() on any view of the tree (the window does it before drawing and before hit
// testing) lays out the whole tree once. See LayoutEngine.h for what the engine honours.
//
// Coordinates are points. A view's frame is in its superview's coordinates; its bounds are its own,
// with the origin at the scroll offset for scroll views and (0,0) otherwise.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/TraitCollection.h"

namespace ui {

class GestureRecognizer;
class LayoutConstraint;
class LayoutEngine;
class StackView;
class ViewController;
class Window;
struct Touch;

// What intrinsicContentSize() answers on an axis where the view has no size of its own.
inline constexpr double noIntrinsicMetric = -1;

class View : public std::enable_shared_from_this<View> {
public:
    View();
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // For reports and debugging: "View", "Button", ...
    virtual const char* className() const { return "View"; }

    // Tree.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    // Leaves the superview (and its arranged subviews, if it is a stack) and deactivates the
    // constraints that tie this subtree to views outside it. Safe to call on a view without superview.
    void removeFromSuperview();
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    View* superview() const { return superview_; }
    // The window at the root of the tree, if any.
    Window* window() const;
    bool isDescendantOf(const View* ancestor) const; // true for the view itself
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(std::int64_t tag);

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    // Asks the window to draw again (appearance changed; layout changes do it themselves).
    void setNeedsDisplay();
    // Changes with every setNeedsDisplay on this view; no two views share one (a DamageTracker reads it).
    std::uint64_t displayVersion() const { return displayVersion_; }

    // Interaction.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // The frontmost visible, interactive descendant containing point (in this view's coordinates),
    // this view itself, or nullptr. Hidden views, views with interaction disabled and nearly
    // transparent views take no touches, nor do their subtrees; points outside a view's bounds miss
    // its subviews too.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Touch delivery; the default passes the touch on to the superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // Accessibility.
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

    // Geometry.
    Rect frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    Point center() const { return frame_.center(); }
    // Converts between the coordinates of any two views of one tree; nullptr means the root of the
    // tree (the window's coordinates when the view is in a window).
    Rect convertRect(const Rect& rect, const View* toView) const;
    Rect convertRectFrom(const Rect& rect, const View* fromView) const;
    Point convertPoint(Point point, const View* toView) const;
    Point convertPointFrom(Point point, const View* fromView) const;

    // Safe area: insets set by the host on the window (or on any view); a view's safe area is its
    // bounds minus whatever of the window's unsafe edges it overlaps.
    EdgeInsets safeAreaInsets() const;
    void setSafeAreaInsets(const EdgeInsets& insets);

    // Layout.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    LayoutXAxisAnchor leadingAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::Leading}; }
    LayoutXAxisAnchor trailingAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::Trailing}; }
    LayoutXAxisAnchor centerXAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::CenterX}; }
    LayoutYAxisAnchor topAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::Top}; }
    LayoutYAxisAnchor bottomAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::Bottom}; }
    LayoutYAxisAnchor centerYAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::CenterY}; }
    LayoutDimension widthAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::Width}; }
    LayoutDimension heightAnchor() { return {this, LayoutGuideKind::None, LayoutAttribute::Height}; }
    const LayoutGuide& safeAreaLayoutGuide() const { return safeAreaGuide_; }
    // The active constraints that involve this view or one of its guides.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }

    // The size the view's content wants (text, image), or noIntrinsicMetric per axis.
    virtual Size intrinsicContentSize() const;
    // The content height for a given width, for content that wraps (labels); defaults to the
    // intrinsic height.
    virtual double intrinsicHeightForWidth(double width) const;
    void invalidateIntrinsicContentSize();
    LayoutPriority contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutAxis axis);
    LayoutPriority contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(LayoutPriority priority, LayoutAxis axis);
    // The smallest size the view's constraints and content allow, without a superview (what a
    // host asks of a keyboard view before it has a place for it).
    Size systemLayoutSizeFitting() const;

    void setNeedsLayout();
    bool needsLayout() const;
    // Lays out the whole tree this view belongs to, if anything changed since the last pass.
    void layoutIfNeeded();
    // Called after the engine has placed this view and its subviews; views that place subviews by
    // hand (a button's title) do it here.
    virtual void layoutSubviews();

    // The trait collection of the view controller owning this view or the nearest ancestor's,
    // else the window's, else unspecified.
    TraitCollection traitCollection() const;
    // The view controller whose view this is (nullptr for other views).
    ViewController* owningViewController() const { return viewController_; }

protected:
    // Scroll views move their bounds origin.
    void setBoundsOrigin(Point origin);
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}
    // The view itself is leaving its superview (StackView drops it from its arranged list).
    virtual void subviewWillLeave(View* subview);

private:
    friend class LayoutConstraint;
    friend class LayoutEngine;
    friend class StackView;
    friend class ViewController;
    friend class Window;

    void deactivateConstraintsCrossing(const View* subtreeRoot);
    View* root();
    const View* root() const;

    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    ViewController* viewController_ = nullptr;

    Rect frame_;
    Point boundsOrigin_;
    EdgeInsets safeAreaInsets_;
    std::int64_t tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_ = Color::clear();
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    Layer layer_{this};
    LayoutGuide safeAreaGuide_{this, LayoutGuideKind::SafeArea};

    bool translatesAutoresizingMask_ = true;
    bool fillsSuperview_ = false; // a window's root view: its frame follows the window's bounds
    LayoutPriority hugging_[2] = {Priority::DefaultLow, Priority::DefaultLow};
    LayoutPriority compression_[2] = {Priority::DefaultHigh, Priority::DefaultHigh};
    bool needsLayout_ = true;  // this tree must be laid out again (kept on the root)
    bool needsDisplay_ = true; // kept on the root
    std::uint64_t displayVersion_;
    std::uint64_t layoutPass_[2] = {0, 0}; // the pass that last placed this view, per axis
};

} // namespace ui
