#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Action.h"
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
// Actions run in the order they were added; an action's owner is held weakly, so an action whose
// owner is gone does nothing (Action.h).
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

    // Actions (see Action.h). Each addAction adds one action for any of events; the same binding added
    // twice runs twice.
    //     button->addAction({controller, &KeyboardViewController::keyTapped});
    //     button->addAction({controller, &KeyboardViewController::backspacePressed},
    //     ControlEvent::TouchDown);
    void addAction(Action<Button> action, ControlEvent events = ControlEvent::TouchUpInside);
    // Removes the owner's actions registered for any of events.
    template <class T> void removeActions(const T* owner, ControlEvent events = ControlEvent::TouchUpInside) {
        std::erase_if(registrations_, [&](const Registration& r) {
            return (r.events & static_cast<unsigned>(events)) != 0 && r.action.isOwnedBy(owner);
        });
    }
    // The actions registered for any of events, in the order they run.
    std::vector<Action<Button>> actions(ControlEvent events = ControlEvent::TouchUpInside) const;

    // Runs every action registered for any of events, in the order they were added.
    void sendActions(ControlEvent events);

    Size intrinsicContentSize() const override;
    double intrinsicHeightForWidth(double width) const override;
    void layoutSubviews() override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    void updateTitleLabel();
    bool isInsideWithSlack(Point point) const;
    void setHighlighted(bool highlighted);

    struct Registration {
        Action<Button> action;
        unsigned events = 0;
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
