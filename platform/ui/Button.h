#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class ButtonType { Custom = 0, System = 1 };

// Control states; Normal is 0 and the others are flags.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

// Control events, with the platform's values (touch-up-inside is 64).
enum class ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    PrimaryActionTriggered = 1 << 13,
};

// A push button. Its title (plain or attributed, per state, falling back to Normal) is shown by its
// title label, centred in the bounds minus contentEdgeInsets; its intrinsic size is the title's plus
// the insets.
//
// Touches: a touch that begins on an enabled button highlights it; moving away by more than
// touchSlack outside the bounds unhighlights it, coming back highlights it again; lifting while
// highlighted fires TouchUpInside exactly once, lifting elsewhere fires TouchUpOutside; a cancelled
// touch (a gesture recogniser or a scroll view took it) fires TouchCancel and never TouchUpInside.
//
// Actions: targets are held weakly together with the selector name they were wired under
// ("keyTapped:"), so tests can ask which action a button sends; an action whose target is gone does
// nothing. Handlers (addAction) are plain callables; whatever they capture they hold, so capture
// weak_ptrs.
class Button : public View {
public:
    // How far outside its bounds a touch still counts as inside, in points (a finger is wide).
    static constexpr double touchSlack = 70;

    explicit Button(ButtonType type = ButtonType::System);
    static std::shared_ptr<Button> make(ButtonType type = ButtonType::System);
    const char* className() const override { return "Button"; }

    ButtonType buttonType() const { return type_; }

    // Titles.
    void setTitle(std::optional<std::string> title, ControlState state = ControlState::Normal);
    // The state's title, else the Normal title; nullopt when there is none.
    std::optional<std::string> titleForState(ControlState state = ControlState::Normal) const;
    std::optional<std::string> currentTitle() const;
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);
    Color titleColorForState(ControlState state = ControlState::Normal) const;
    void setAttributedTitle(std::optional<AttributedString> title, ControlState state = ControlState::Normal);
    std::optional<AttributedString> attributedTitleForState(ControlState state = ControlState::Normal) const;
    // Always present; set its font, number of lines and alignment directly.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);

    // State.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isTracking() const { return tracking_; }
    ControlState state() const;

    // Target-action. The member function receives the sender or nothing:
    //     button->addTarget(controller, "keyTapped:", &KeyboardViewController::keyTapped);
    //     button->addTarget(controller, "shiftTapped", &KeyboardViewController::shiftTapped);
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void addTarget(const std::shared_ptr<T>& target, std::string selector, void (C::*action)(Button&),
                   ControlEvent events = ControlEvent::TouchUpInside) {
        std::weak_ptr<T> weak = target;
        addTargetAction(
            identity(target.get()), std::move(selector), events,
            [weak, action](Button& sender) {
                if (auto t = weak.lock())
                    (t.get()->*action)(sender);
            },
            [weak] { return !weak.expired(); });
    }
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void addTarget(const std::shared_ptr<T>& target, std::string selector, void (C::*action)(),
                   ControlEvent events = ControlEvent::TouchUpInside) {
        std::weak_ptr<T> weak = target;
        addTargetAction(
            identity(target.get()), std::move(selector), events,
            [weak, action](Button&) {
                if (auto t = weak.lock())
                    (t.get()->*action)();
            },
            [weak] { return !weak.expired(); });
    }
    // Removes the target's actions for the events (all of them for an empty selector).
    template <class T>
    void removeTarget(const T* target, const std::string& selector = {},
                      ControlEvent events = ControlEvent::TouchUpInside) {
        removeTargetAction(identity(target), selector, events);
    }
    // The selector names wired for target and any of events, in the order they were added.
    template <class T>
    std::vector<std::string> actionsForTarget(const T* target,
                                              ControlEvent events = ControlEvent::TouchUpInside) const {
        return selectorsFor(identity(target), events);
    }

    struct TargetAction {
        const void* target; // identity only; never dereferenced
        std::string selector;
        ControlEvent events;
        bool targetAlive;
    };
    std::vector<TargetAction> actions() const;

    // Handler actions (the counterpart of an action object added for an event).
    void addAction(std::function<void()> handler, ControlEvent events = ControlEvent::TouchUpInside);
    void addAction(std::function<void(Button&)> handler, ControlEvent events = ControlEvent::TouchUpInside);
    std::size_t handlerCount(ControlEvent events = ControlEvent::TouchUpInside) const;

    // Runs every target action and handler registered for any of events, in registration order.
    void sendActions(ControlEvent events);

    Size intrinsicContentSize() const override;
    double intrinsicHeightForWidth(double width) const override;
    void layoutSubviews() override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    template <class T> static const void* identity(const T* p) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(p);
        else
            return static_cast<const void*>(p);
    }
    void addTargetAction(const void* target, std::string selector, ControlEvent events,
                         std::function<void(Button&)> invoke, std::function<bool()> alive);
    void removeTargetAction(const void* target, const std::string& selector, ControlEvent events);
    std::vector<std::string> selectorsFor(const void* target, ControlEvent events) const;
    void updateTitleLabel();
    bool isInsideWithSlack(Point point) const;
    void setHighlighted(bool highlighted);

    struct Registration {
        const void* target = nullptr; // nullptr for handlers
        std::string selector;
        unsigned events = 0;
        std::function<void(Button&)> invoke;
        std::function<bool()> alive;
    };

    ButtonType type_;
    std::shared_ptr<Label> titleLabel_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, AttributedString> attributedTitles_;
    EdgeInsets contentEdgeInsets_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
    std::int64_t trackedTouch_ = -1;
    std::vector<Registration> registrations_;
};

inline ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

} // namespace ui
