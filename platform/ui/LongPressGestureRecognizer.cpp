/*
 * Drives a long press from one touch: touchesBegan arms a delayed work item on the main queue,
 * which moves the recognizer to Began only if it is still Possible and tracking a touch when it
 * runs. Moving past allowableMovement, lifting or cancelling before that fails it; after Began,
 * moves report Changed and the end reports Ended or Cancelled. Every exit, reset and the
 * destructor cancel the pending item.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Touch.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    cancelTimer();
}

void LongPressGestureRecognizer::touchesBegan(const Touch& touch) {
    GestureRecognizer::touchesBegan(touch);
    cancelTimer();
    // The work item holds only a weak reference, so a queued timer does not keep the recognizer
    // alive and does nothing once it is gone.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = std::make_shared<foundation::WorkItem>([weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self || self->state() != GestureRecognizerState::Possible || !self->trackedTouch())
            return;
        self->timer_.reset();
        self->setState(GestureRecognizerState::Began);
    });
    foundation::MainQueue::shared().asyncAfter(minimumPressDuration_, timer_);
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    if (state() == GestureRecognizerState::Possible) {
        Point s = trackedStart();
        double distance = std::hypot(touch.windowLocation.x - s.x, touch.windowLocation.y - s.y);
        // Strictly greater: with the default 10 points, moving 6 right and 8 down is exactly 10
        // and the press survives.
        if (distance > allowableMovement_) {
            cancelTimer();
            setState(GestureRecognizerState::Failed);
        }
    } else if (isActive()) {
        setState(GestureRecognizerState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    cancelTimer();
    if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
    else if (isActive())
        setState(GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const Touch& touch) {
    GestureRecognizer::touchesCancelled(touch);
    cancelTimer();
    if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
    else if (isActive())
        setState(GestureRecognizerState::Cancelled);
}

void LongPressGestureRecognizer::reset() {
    cancelTimer();
    GestureRecognizer::reset();
}

void LongPressGestureRecognizer::cancelTimer() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
}

} // namespace ui
