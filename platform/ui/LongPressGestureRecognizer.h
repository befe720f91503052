#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "platform/foundation/WorkItem.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a finger held still for minimumPressDuration (seconds on the main queue's clock, so a
// ManualClock drives it in tests): Began when the time is up, then Changed on every movement and
// Ended on lift. Moving more than allowableMovement points before that, or lifting early, fails it
// and the touch goes on as a normal tap.
//     auto press = std::make_shared<ui::LongPressGestureRecognizer>(controller,
//                                                                   &KeyboardViewController::handleLongPress);
//     press->setMinimumPressDuration(0.35);
//     button->addGestureRecognizer(press);
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    LongPressGestureRecognizer() = default;
    // With one action, made from these arguments (an owner and its member function or a callback).
    template <class... Args>
    requires(sizeof...(Args) > 0 &&
             std::constructible_from<Action<LongPressGestureRecognizer>,
                                     Args...>) explicit LongPressGestureRecognizer(Args&&... action) {
        addAction(Action<LongPressGestureRecognizer>(std::forward<Args>(action)...));
    }
    ~LongPressGestureRecognizer() override;

    void addAction(Action<LongPressGestureRecognizer> action) { addTypedAction(std::move(action)); }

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
