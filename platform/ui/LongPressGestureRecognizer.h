#pragma once

#include <memory>
#include <string>

#include "platform/foundation/WorkItem.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a finger held still for minimumPressDuration (seconds on the main queue's clock, so a
// ManualClock drives it in tests): Began when the time is up, then Changed on every movement and
// Ended on lift. Moving more than allowableMovement points before that, or lifting early, fails it
// and the touch goes on as a normal tap.
//     auto press = std::make_shared<ui::LongPressGestureRecognizer>(controller, "handleLongPress:",
//                                                                   &KeyboardViewController::handleLongPress);
//     press->setMinimumPressDuration(0.35);
//     button->addGestureRecognizer(press);
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    LongPressGestureRecognizer() = default;
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    LongPressGestureRecognizer(const std::shared_ptr<T>& target, std::string selector,
                               void (C::*action)(LongPressGestureRecognizer&)) {
        addTarget(target, std::move(selector), action);
    }
    ~LongPressGestureRecognizer() override;

    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void addTarget(const std::shared_ptr<T>& target, std::string selector,
                   void (C::*action)(LongPressGestureRecognizer&)) {
        addTypedTarget<LongPressGestureRecognizer>(target, std::move(selector), action);
    }
    // A handler (captures what it holds; capture weak_ptrs).
    void addTarget(std::string selector, std::function<void(LongPressGestureRecognizer&)> handler);

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void reset() override;

private:
    void cancelTimer();

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    std::shared_ptr<foundation::WorkItem> timer_;
};

} // namespace ui
