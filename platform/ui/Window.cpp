/*
 * Implements root-controller hosting, trait propagation, redraw flags and multi-touch routing for
 * the window. touches_ maps each identifier to a TouchState: the shared Touch, the recognisers
 * chosen at touch-down, and whether the hit view still receives the touch. sendTouch() creates or
 * updates that state and calls deliver(), which runs recognisers before the view. A recogniser's
 * onRecognized_ callback leads to recognizerRecognized(), which fails the other possible
 * recognisers and may cancel the touch in the view. Any callback can change touches_, so each step
 * finds the entry again by identifier instead of keeping an iterator.
 */
#include "platform/ui/Window.h"

#include <vector>

#include "platform/foundation/MainQueue.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace ui {

Window::Window()
    : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) {
    setFrame(frame);
}

Window::~Window() {
    // Recognisers outlive the window only through their views; they must not call back into it.
    for (auto& [id, state] : touches_)
        for (const auto& r : state.recognizers)
            r->reset();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // isViewLoaded() is checked so view() does not create a view only to remove it.
    if (rootViewController_ && rootViewController_->isViewLoaded()) {
        auto& old = rootViewController_->view();
        // The old view is detached only while it is still a subview of this window.
        if (old->superview() == this)
            old->removeFromSuperview();
        old->fillsSuperview_ = false;
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_)
        return;
    auto& view = rootViewController_->view();
    view->fillsSuperview_ = true;
    // The view goes in at index 0, ahead of any subviews added earlier.
    insertSubview(view, 0);
}

void Window::makeKeyAndVisible() {
    key_ = true;
    visible_ = true;
    setNeedsDisplay();
}

double Window::scale() const {
    // scale_ at its default 0, or any non-positive value, means unset, so the screen's scale is
    // used.
    return scale_ > 0 ? scale_ : Screen::main().scale();
}

void Window::setTraitCollection(const TraitCollection& traits) {
    if (traits_ == traits)
        return;
    TraitCollection previous = traits_;
    traits_ = traits;
    setNeedsDisplay();
    // A root controller with its own traits is not affected; an inheriting one gets the window's
    // previous traits.
    if (rootViewController_ && !rootViewController_->traits_)
        rootViewController_->traitsChanged(previous);
}

bool Window::needsDisplay() const {
    // Pending layout also counts as needing a redraw.
    return needsDisplay_ || needsLayout_;
}

void Window::clearNeedsDisplay() {
    needsDisplay_ = false;
}

void Window::layoutSubviews() {}

void Window::sendTouch(std::int64_t identifier, TouchPhase phase, Point location) {
    sendTouch(identifier, phase, location, foundation::MainQueue::shared().now());
}

void Window::sendTouch(std::int64_t identifier, TouchPhase phase, Point location, double timestamp) {
    auto it = touches_.find(identifier);
    // A second Began for an identifier already down, say 7, becomes a move and keeps the
    // recognisers chosen the first time.
    if (phase == TouchPhase::Began && it != touches_.end())
        phase = TouchPhase::Moved;
    if (phase == TouchPhase::Stationary)
        return;

    if (phase == TouchPhase::Began) {
        // Layout runs before hit-testing so the hit test uses current frames.
        layoutIfNeeded();
        View* hit = hitTest(location);
        // A touch over no view makes no state, so later events for its identifier are ignored.
        if (!hit)
            return;
        TouchState state;
        state.touch = std::make_shared<Touch>();
        Touch& t = *state.touch;
        t.identifier = identifier;
        t.phase = TouchPhase::Began;
        t.windowLocation = t.previousWindowLocation = t.startWindowLocation = location;
        t.timestamp = timestamp;
        t.window = this;
        t.view = hit->weak_from_this().lock();
        // Ancestors are walked up from the hit view. Recognisers already tracking a touch (touch_
        // set) are skipped, so each one follows a single touch.
        for (View* v = hit; v; v = v->superview())
            for (const auto& r : v->gestureRecognizers())
                if (r->isEnabled() && !r->touch_ && r->shouldReceiveTouch(t))
                    state.recognizers.push_back(r);
        for (const auto& r : state.recognizers)
            r->onRecognized_ = [this, identifier](GestureRecognizer& winner) {
                recognizerRecognized(identifier, winner);
            };
        // The state is stored before delivery so callbacks during deliver() can find it.
        touches_.emplace(identifier, std::move(state));
        deliver(identifier, TouchPhase::Began);
        return;
    }

    if (it == touches_.end())
        return;
    Touch& t = *it->second.touch;
    // A view taken out of the window (a rebuild under the finger) loses its touches: the rest of the
    // touch is a cancellation for the view and its recognisers, never a tap or a recognised lift.
    if (t.view && t.view->window() != this)
        phase = TouchPhase::Cancelled;
    t.previousWindowLocation = t.windowLocation;
    t.windowLocation = location;
    t.timestamp = timestamp;
    t.phase = phase;
    deliver(identifier, phase);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Callbacks during deliver() may already have erased this identifier.
        auto done = touches_.find(identifier);
        if (done == touches_.end())
            return;
        // The state is taken out and erased before the recognisers are reset, so the identifier is
        // free again while reset() runs.
        auto finished = std::move(done->second);
        touches_.erase(done);
        for (const auto& r : finished.recognizers)
            r->reset();
    }
}

void Window::deliver(std::int64_t identifier, TouchPhase phase) {
    auto it = touches_.find(identifier);
    if (it == touches_.end())
        return;
    // Copies: a recogniser's action may end or start touches, this one included (cancelAllTouches()
    // erases its state).
    auto touch = it->second.touch;
    auto recognizers = it->second.recognizers;
    for (const auto& r : recognizers) {
        // A recogniser without a touch joins only at Began. Failed or cancelled recognisers get
        // nothing more.
        if (r->touch_ == nullptr && phase != TouchPhase::Began)
            continue;
        if (r->state() == GestureRecognizerState::Failed || r->state() == GestureRecognizerState::Cancelled)
            continue;
        switch (phase) {
        case TouchPhase::Began:
            r->touchesBegan(*touch);
            break;
        case TouchPhase::Moved:
            r->touchesMoved(*touch);
            break;
        case TouchPhase::Ended:
            r->touchesEnded(*touch);
            break;
        case TouchPhase::Cancelled:
            r->touchesCancelled(*touch);
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
    // The touch may have ended while its recognisers ran; the view then heard of it already.
    it = touches_.find(identifier);
    // The view hears the phase only if the same touch is still tracked, it was not cancelled in
    // the view, and it has a view.
    if (it == touches_.end() || it->second.touch != touch || !it->second.deliveredToView || !touch->view)
        return;
    // Holding a shared_ptr keeps the view alive while its own handler runs.
    const std::shared_ptr<View> held = touch->view;
    View& view = *held;
    switch (phase) {
    case TouchPhase::Began:
        view.touchesBegan(*touch);
        break;
    case TouchPhase::Moved:
        view.touchesMoved(*touch);
        break;
    case TouchPhase::Ended:
        view.touchesEnded(*touch);
        break;
    case TouchPhase::Cancelled:
        view.touchesCancelled(*touch);
        break;
    case TouchPhase::Stationary:
        break;
    }
}

void Window::recognizerRecognized(std::int64_t identifier, GestureRecognizer& winner) {
    auto it = touches_.find(identifier);
    if (it == touches_.end())
        return;
    auto touch = it->second.touch;
    auto others = it->second.recognizers;
    for (const auto& r : others)
        if (r.get() != &winner && r->state() == GestureRecognizerState::Possible)
            r->fail();
    // A failing recogniser's handler may have ended the touch.
    it = touches_.find(identifier);
    if (it == touches_.end() || it->second.touch != touch)
        return;
    // Clearing deliveredToView cancels the view once and stops later deliveries to it, while the
    // recognisers keep getting the touch.
    if (winner.cancelsTouchesInView() && it->second.deliveredToView) {
        it->second.deliveredToView = false;
        if (const std::shared_ptr<View> view = touch->view) {
            // The cancellation goes out on a copy, so the shared Touch keeps its real phase for
            // the recognisers.
            Touch cancelled = *touch;
            cancelled.phase = TouchPhase::Cancelled;
            view->touchesCancelled(cancelled);
        }
    }
}

void Window::cancelAllTouches() {
    // The identifiers are copied first because each cancellation erases its entry, and a callback
    // may end other touches, hence the find().
    std::vector<std::int64_t> ids;
    for (const auto& [id, state] : touches_)
        ids.push_back(id);
    for (auto id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end())
            sendTouch(id, TouchPhase::Cancelled, it->second.touch->windowLocation);
    }
}

} // namespace ui
