/*
 * Implements the push button: per-state titles, attributed titles and title colours live in maps
 * keyed by the ControlState bits, and each setter that changes them or the enabled, selected or
 * highlighted flags calls updateTitleLabel to push the resolved text and colour into the label.
 * The touch handlers follow one touch identifier from began to ended or cancelled, toggling the
 * highlight and firing control events through sendActions, which runs the registrations whose
 * event masks overlap.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Touch.h"

namespace ui {

namespace {

// Raw flag values, used as map keys and as the masks stored in registrations.
unsigned bits(ControlState s) {
    return static_cast<unsigned>(s);
}
unsigned bits(ControlEvent e) {
    return static_cast<unsigned>(e);
}

// The lookup order for a state's value: the state itself, then Normal.
template <class Map> auto lookup(const Map& map, ControlState state) -> const typename Map::mapped_type* {
    if (auto it = map.find(bits(state)); it != map.end())
        return &it->second;
    // A combined state falls back to its strongest single flag before Normal.
    for (ControlState single : {ControlState::Disabled, ControlState::Highlighted, ControlState::Selected})
        if ((bits(state) & bits(single)) != 0)
            if (auto it = map.find(bits(single)); it != map.end())
                return &it->second;
    if (auto it = map.find(bits(ControlState::Normal)); it != map.end())
        return &it->second;
    return nullptr;
}

} // namespace

Button::Button(ButtonType type)
    : type_(type)
    , titleLabel_(std::make_shared<Label>()) {
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    updateTitleLabel();
}

std::shared_ptr<Button> Button::make(ButtonType type) {
    return std::make_shared<Button>(type);
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    if (title)
        titles_[bits(state)] = std::move(*title);
    else
        titles_.erase(bits(state));
    updateTitleLabel();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    if (const std::string* t = lookup(titles_, state))
        return *t;
    return std::nullopt;
}

std::optional<std::string> Button::currentTitle() const {
    return titleForState(state());
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleColors_[bits(state)] = *color;
    else
        titleColors_.erase(bits(state));
    updateTitleLabel();
}

// The defaults below apply only when lookup finds nothing for the state, its flags or Normal:
// white for Custom, grey when Disabled is among the flags, else blue.
Color Button::titleColorForState(ControlState state) const {
    if (const Color* c = lookup(titleColors_, state))
        return *c;
    if (type_ == ButtonType::Custom)
        return Color::white();
    if ((bits(state) & bits(ControlState::Disabled)) != 0)
        return Color::systemGray();
    return Color::systemBlue();
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
    if (title)
        attributedTitles_[bits(state)] = std::move(*title);
    else
        attributedTitles_.erase(bits(state));
    updateTitleLabel();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
    if (const AttributedString* t = lookup(attributedTitles_, state))
        return *t;
    return std::nullopt;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    invalidateIntrinsicContentSize();
}

void Button::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling ends any touch in progress: with tracking_ cleared, the later moved, ended and
    // cancelled calls for that touch return early and fire no events.
    if (!enabled_) {
        tracking_ = false;
        trackedTouch_ = -1;
        highlighted_ = false;
    }
    updateTitleLabel();
}

void Button::setSelected(bool selected) {
    selected_ = selected;
    updateTitleLabel();
}

void Button::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    updateTitleLabel();
}

ControlState Button::state() const {
    unsigned s = 0;
    if (highlighted_)
        s |= bits(ControlState::Highlighted);
    if (!enabled_)
        s |= bits(ControlState::Disabled);
    if (selected_)
        s |= bits(ControlState::Selected);
    return static_cast<ControlState>(s);
}

void Button::updateTitleLabel() {
    ControlState s = state();
    // An attributed title found for the state wins over any plain title; with neither, the label
    // shows an empty string.
    if (auto attributed = attributedTitleForState(s))
        titleLabel_->setAttributedText(std::move(attributed));
    else
        titleLabel_->setText(titleForState(s).value_or(""));
    Color color = titleColorForState(s);
    // System buttons dim the title to a fifth of its alpha while highlighted, e.g. systemBlue's
    // 1.0 becomes 0.2. Because lookup falls back to Normal, a Normal title colour also turns this
    // dimming off.
    if (type_ == ButtonType::System && highlighted_ && !lookup(titleColors_, ControlState::Highlighted))
        color = color.withAlphaComponent(color.alpha() * 0.2);
    titleLabel_->setTextColor(color);
}

void Button::addAction(Action<Button> action, ControlEvent events) {
    // The mask is stored as given, so one registration can answer several events combined with
    // operator|.
    registrations_.push_back({std::move(action), bits(events)});
}

std::vector<Action<Button>> Button::actions(ControlEvent events) const {
    std::vector<Action<Button>> out;
    for (const auto& r : registrations_)
        if ((r.events & bits(events)) != 0)
            out.push_back(r.action);
    return out;
}

void Button::sendActions(ControlEvent events) {
    // When the button is owned by a shared_ptr, this strong reference keeps it alive even if an
    // action drops the last other reference mid-loop.
    auto keep = weak_from_this().lock();
    for (const auto& action : actions(events)) // a copy: an action may rewire or rebuild
        action(*this);
}

Size Button::intrinsicContentSize() const {
    Size text = titleLabel_->intrinsicContentSize();
    return {text.width + contentEdgeInsets_.horizontal(), text.height + contentEdgeInsets_.vertical()};
}

double Button::intrinsicHeightForWidth(double width) const {
    // Clamped at zero so insets wider than width never ask the label for a negative width.
    double inner = std::max(0.0, width - contentEdgeInsets_.horizontal());
    return titleLabel_->intrinsicHeightForWidth(inner) + contentEdgeInsets_.vertical();
}

void Button::layoutSubviews() {
    Rect b = bounds();
    Rect content{contentEdgeInsets_.left, contentEdgeInsets_.top,
                 std::max(0.0, b.width() - contentEdgeInsets_.horizontal()),
                 std::max(0.0, b.height() - contentEdgeInsets_.vertical())};
    // The label never exceeds the content area, and its height is the wrapped height at the
    // content width. Example: bounds 100 by 44, no insets, a title 60 wide and 18 high give the
    // frame (20, 13, 60, 18).
    Size text = titleLabel_->intrinsicContentSize();
    double w = std::min(text.width, content.width());
    double h = std::min(titleLabel_->intrinsicHeightForWidth(content.width()), content.height());
    titleLabel_->setFrame(
        {content.minX() + (content.width() - w) / 2, content.minY() + (content.height() - h) / 2, w, h});
}

// Inclusive on every edge, unlike Rect::contains. Example: with bounds from 0 to 100 in x, x = -70
// counts as inside and x = -70.1 does not.
bool Button::isInsideWithSlack(Point p) const {
    Rect b = bounds();
    return p.x >= b.minX() - touchSlack && p.x <= b.maxX() + touchSlack && p.y >= b.minY() - touchSlack &&
           p.y <= b.maxY() + touchSlack;
}

void Button::touchesBegan(const Touch& touch) {
    // Only one touch is followed at a time; another finger is ignored until the first ends or is
    // cancelled.
    if (!enabled_ || tracking_)
        return;
    tracking_ = true;
    trackedTouch_ = touch.identifier;
    // Highlighting comes first, so TouchDown actions already see the highlighted state.
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Button::touchesMoved(const Touch& touch) {
    if (!tracking_ || touch.identifier != trackedTouch_)
        return;
    bool inside = isInsideWithSlack(touch.locationInView(this));
    // Drag events fire only when the touch crosses the slack boundary, not on every move.
    if (inside != highlighted_) {
        setHighlighted(inside);
        sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
    }
}

void Button::touchesEnded(const Touch& touch) {
    if (!tracking_ || touch.identifier != trackedTouch_)
        return;
    // Tracking is cleared before any action runs, so actions see isTracking() false and a new
    // touch can begin.
    tracking_ = false;
    trackedTouch_ = -1;
    bool inside = isInsideWithSlack(touch.locationInView(this));
    setHighlighted(false);
    // The side is decided by where the touch lifts, with slack, and only an enabled button sends
    // it.
    if (enabled_)
        sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Button::touchesCancelled(const Touch& touch) {
    if (!tracking_ || touch.identifier != trackedTouch_)
        return;
    tracking_ = false;
    trackedTouch_ = -1;
    setHighlighted(false);
    // A cancelled touch sends TouchCancel and no touch-up event.
    sendActions(ControlEvent::TouchCancel);
}

} // namespace ui
