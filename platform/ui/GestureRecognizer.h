#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Action.h"
#include "platform/ui/Geometry.h"

namespace ui {

class View;
struct Touch;

enum class GestureRecognizerState {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Cancelled = 4,
    Failed = 5
};

// Watches the touches that begin in its view (or the view's subviews) before the views see them.
// Recognition is exclusive: the first recogniser of a touch to begin (or to end, for discrete
// gestures) makes the others of that touch fail. A recogniser with cancelsTouchesInView (the
// default) then cancels the touch in the views, which see touchesCancelled and nothing more of it.
//
// The window drives recognisers (touchesBegan ... through the touch's life); subclasses move
// through the states with setState, which runs the actions on Began, Changed, Ended and Cancelled.
// An action's owner is held weakly (Action.h); subclasses add actions typed by their own class.
// After Ended, Cancelled or Failed the recogniser returns to Possible when its touches end.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    GestureRecognizerState state() const { return state_; }
    // The view it is attached to; nullptr when not attached.
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // The current touch location in view's coordinates (window coordinates for nullptr).
    Point locationInView(const View* view) const;

    // The actions, in the order they run.
    const std::vector<Action<GestureRecognizer>>& actions() const { return actions_; }

    // Called by the window.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Forces Possible to Failed, and Began/Changed to Cancelled (another recogniser won, or the
    // recogniser left the tree).
    void fail();
    // Back to Possible with nothing tracked; the window calls it when the touch is over.
    virtual void reset();
    // True while Began or Changed: the recogniser owns its touch.
    bool isActive() const {
        return state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed;
    }
    // Whether this recogniser takes part in a touch that began in hitView; the default: yes.
    virtual bool shouldReceiveTouch(const Touch&) { return true; }

protected:
    // A subclass's typed action; it runs with the subclass as its sender.
    template <class R> void addTypedAction(Action<R> action) {
        actions_.push_back(Action<GestureRecognizer>(std::move(action)));
    }

    // Changes state and runs the actions for Began, Changed, Ended and Cancelled; on Began (or
    // Ended straight from Possible) tells the window it recognised.
    void setState(GestureRecognizerState state);
    const Touch* trackedTouch() const { return touch_.get(); }
    Point trackedStart() const { return start_; }

private:
    friend class View;
    friend class Window;

    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    View* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::vector<Action<GestureRecognizer>> actions_;
    std::shared_ptr<Touch> touch_; // a copy of the tracked touch as last seen
    Point start_;
    std::function<void(GestureRecognizer&)> onRecognized_; // set by the window for the touch's life
};

} // namespace ui
