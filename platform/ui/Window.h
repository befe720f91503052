#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class GestureRecognizer;
class ViewController;

// The root of a view tree on the screen: lays the tree out, takes touches from the host and delivers
// them. Its frame is set by the host (default: the main screen's bounds). The root view controller's
// view fills the window unless it is placed by constraints (translatesAutoresizingMaskIntoConstraints
// off), in which case the host adds the constraints.
//
// Touch delivery (sendTouch): at touch-down the tree is laid out and hit-tested; the gesture
// recognisers of the hit view and of its ancestors (innermost first) watch the touch, then the hit
// view gets touchesBegan. Moves, lift and cancellation go to the same recognisers and view, until a
// recogniser that cancels touches recognises: then the view gets touchesCancelled and sees no more of
// that touch. Several fingers are tracked independently by identifier.
class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;
    const char* className() const override { return "Window"; }

    void setRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    void makeKeyAndVisible();
    bool isKeyWindow() const { return key_; }
    bool isVisible() const { return visible_; }

    double scale() const;
    void setScale(double scale) { scale_ = scale; }
    // The traits of views not owned by a view controller (and of controllers without their own).
    TraitCollection windowTraitCollection() const { return traits_; }
    void setTraitCollection(const TraitCollection& traits);

    // A touch event in window coordinates. Began for an identifier already down is treated as a move;
    // events for unknown identifiers are ignored. timestamp defaults to the main queue's clock.
    void sendTouch(std::int64_t identifier, TouchPhase phase, Point location);
    void sendTouch(std::int64_t identifier, TouchPhase phase, Point location, double timestamp);
    // Cancels every touch in progress (the host lost focus).
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return touches_.size(); }

    // Rendering: whether anything changed since the renderer last drew; the renderer clears it.
    bool needsDisplay() const;
    void clearNeedsDisplay();

    void layoutSubviews() override;

private:
    friend class GestureRecognizer;

    struct TouchState {
        std::shared_ptr<Touch> touch;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool deliveredToView = true; // false once cancelled in the view
    };

    // Looks the touch up by identifier at each step: a callback may end it (or every touch) meanwhile.
    void deliver(std::int64_t identifier, TouchPhase phase);
    void recognizerRecognized(std::int64_t identifier, GestureRecognizer& winner);

    std::shared_ptr<ViewController> rootViewController_;
    std::map<std::int64_t, TouchState> touches_;
    TraitCollection traits_;
    double scale_ = 0;
    bool key_ = false;
    bool visible_ = false;
};

} // namespace ui
