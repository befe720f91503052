/*
 * Implements constraints that register themselves with the views they relate. Activation appends a
 * shared reference to each view's constraint list and stamps an activation number; deactivation
 * removes the reference. Each effective change marks the related views as needing layout.
 * description builds the text that layout reports use, from the anchors, relation, multiplier,
 * constant, priority and identifier.
 */
#include "platform/ui/LayoutConstraint.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/LayoutIssue.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// Anchor text is the view's description, then the guide, then the attribute, as in
// "Button(var:a).safeArea.top".
std::string describeAnchor(const LayoutAnchor& a) {
    std::string s = describeView(a.view());
    switch (a.guide()) {
    case LayoutGuideKind::None:
        break;
    case LayoutGuideKind::SafeArea:
        s += ".safeArea";
        break;
    case LayoutGuideKind::ScrollContent:
        s += ".contentGuide";
        break;
    case LayoutGuideKind::ScrollFrame:
        s += ".frameGuide";
        break;
    }
    return s + "." + nameOf(a.attribute());
}

std::string number(double v) {
    char buffer[32];
    // %g keeps reports short: 44.0 prints as 44 and 0.5 as 0.5.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

} // namespace

LayoutConstraint::LayoutConstraint(const LayoutAnchor& first, LayoutRelation relation,
                                   std::optional<LayoutAnchor> second, double multiplier, double constant)
    : first_(first)
    , relation_(relation)
    , second_(std::move(second))
    , multiplier_(second_ ? multiplier : 0)
    , constant_(constant) {}

LayoutConstraint::~LayoutConstraint() = default;

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c)
            c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c)
            c->setActive(false);
}

void LayoutConstraint::setActive(bool active) {
    // Repeating the current state does nothing, so this method never adds a constraint to a view's
    // list twice.
    if (active_ == active)
        return;
    View* a = first_.view();
    View* b = second_ ? second_->view() : nullptr;
    if (active) {
        // If either view is already gone, activation is refused and the constraint stays inactive.
        if (!a || (second_ && !b))
            return; // a view is gone: nothing to constrain
        auto self = shared_from_this();
        a->constraints_.push_back(self);
        // A constraint between a view and one of its own guides is stored only once.
        if (b && b != a)
            b->constraints_.push_back(self);
        active_ = true;
        // One counter is shared by all constraints, so a constraint that is activated again gets a
        // new, later number.
        static std::uint64_t activations = 0;
        activationOrder_ = ++activations;
        invalidate();
    } else {
        // Invalidates while the views are still reachable and before their lists drop the
        // constraint.
        invalidate();
        active_ = false;
        auto self = shared_from_this(); // the views' references may be the last ones
        for (View* v : {a, b}) {
            if (!v)
                continue;
            auto& list = v->constraints_;
            list.erase(std::remove(list.begin(), list.end(), self), list.end());
        }
    }
}

void LayoutConstraint::setPriority(LayoutPriority priority) {
    if (priority_ == priority)
        return;
    // Out-of-range values are clamped: 2000 becomes Required and 0 becomes 1.
    priority_ = std::clamp(priority, 1.0f, Priority::Required);
    if (active_)
        invalidate();
}

void LayoutConstraint::setConstant(double constant) {
    if (constant_ == constant)
        return;
    constant_ = constant;
    // An inactive constraint changes without invalidating anything; activating it later
    // invalidates the views.
    if (active_)
        invalidate();
}

void LayoutConstraint::invalidate() const {
    if (View* a = first_.view())
        a->setNeedsLayout();
    if (second_)
        if (View* b = second_->view())
            b->setNeedsLayout();
}

std::string LayoutConstraint::description() const {
    std::string s = describeAnchor(first_);
    s += relation_ == LayoutRelation::Equal                ? " == "
         : relation_ == LayoutRelation::GreaterThanOrEqual ? " >= "
                                                           : " <= ";
    if (second_) {
        s += describeAnchor(*second_);
        // For example "A.width == B.width * 0.5 - 10 @1000": a multiplier of 1 and a constant of 0
        // are left out.
        if (multiplier_ != 1)
            s += " * " + number(multiplier_);
        if (constant_ != 0)
            s += (constant_ < 0 ? " - " : " + ") + number(std::abs(constant_));
    } else {
        s += number(constant_);
    }
    s += " @" + number(priority_);
    if (!identifier_.empty())
        s += " [" + identifier_ + "]";
    return s;
}

} // namespace ui
