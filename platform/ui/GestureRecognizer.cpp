/*
 * Defines touch location conversion and the recogniser's base behaviour: it keeps its own copy of
 * the tracked touch from began onward, and setState first notifies the window's recognition hook
 * and then runs the actions.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

Point Touch::locationInView(const View* inView) const {
    return inView ? inView->convertPointFrom(windowLocation, nullptr) : windowLocation;
}

Point Touch::previousLocationInView(const View* inView) const {
    return inView ? inView->convertPointFrom(previousWindowLocation, nullptr) : previousWindowLocation;
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!touch_)
        return {};
    return touch_->locationInView(view);
}

void GestureRecognizer::touchesBegan(const Touch& touch) {
    touch_ = std::make_shared<Touch>(touch);
    start_ = touch.windowLocation;
}

void GestureRecognizer::touchesMoved(const Touch& touch) {
    // The copy is updated only after touchesBegan has created it; before that the touch is
    // ignored.
    if (touch_)
        *touch_ = touch;
}

void GestureRecognizer::touchesEnded(const Touch& touch) {
    if (touch_)
        *touch_ = touch;
}

void GestureRecognizer::touchesCancelled(const Touch& touch) {
    if (touch_)
        *touch_ = touch;
}

void GestureRecognizer::fail() {
    if (state_ == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
    else if (isActive())
        setState(GestureRecognizerState::Cancelled);
}

void GestureRecognizer::reset() {
    state_ = GestureRecognizerState::Possible;
    touch_.reset();
    // Also drops the window's hook, so a recognition before the window sets it again notifies
    // nobody.
    onRecognized_ = nullptr;
}

void GestureRecognizer::setState(GestureRecognizerState state) {
    GestureRecognizerState previous = state_;
    state_ = state;
    auto keep = weak_from_this().lock();
    bool recognizes =
        state == GestureRecognizerState::Began ||
        (state == GestureRecognizerState::Ended && previous == GestureRecognizerState::Possible);
    if (recognizes && onRecognized_) {
        // A copy is called, so the window may clear onRecognized_ during the call without
        // destroying the function that is running.
        auto hook = onRecognized_;
        hook(*this);
    }
    // Possible and Failed run no actions.
    if (state == GestureRecognizerState::Possible || state == GestureRecognizerState::Failed)
        return;
    auto registered = actions_; // an action may add actions
    for (const auto& action : registered)
        action(*this);
}

} // namespace ui
