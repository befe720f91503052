#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/LayoutTypes.h"

namespace ui {

// first RELATION second * multiplier + constant, or first RELATION constant for a dimension alone.
//
// Anchors make constraints inactive; activating one hands it to the views it relates, which then hold
// it strongly until it is deactivated or one of its views leaves the tree it shares with the other
// (removeFromSuperview deactivates constraints that would cross the cut). A constraint holds its
// views weakly. Every change (activation, constant, priority) invalidates the layout of the views'
// window; the next layout pass applies it.
//
// Priorities: Priority::Required (1000, the default) must hold; a set of required constraints that
// cannot hold together is reported (see LayoutIssue). Lower priorities are met as far as the stronger
// constraints allow. Changing between required and optional is allowed at any time.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    LayoutConstraint(const LayoutAnchor& first, LayoutRelation relation, std::optional<LayoutAnchor> second,
                     double multiplier, double constant);
    ~LayoutConstraint();

    // Activates (or deactivates) every constraint of the batch; one layout invalidation per window.
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    bool isActive() const { return active_; }
    void setActive(bool active);

    LayoutPriority priority() const { return priority_; }
    void setPriority(LayoutPriority priority);
    bool isRequired() const { return priority_ >= Priority::Required; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    double multiplier() const { return multiplier_; }
    LayoutRelation relation() const { return relation_; }

    const LayoutAnchor& firstAnchor() const { return first_; }
    const std::optional<LayoutAnchor>& secondAnchor() const { return second_; }

    // A name for reports; empty unless set.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // For reports: "Button(var:a).width >= 44 @1000". Views are named by class, accessibility
    // identifier and tag, never by the text they show.
    std::string description() const;

    // Increases with every activation: when required constraints contradict each other, the one
    // activated last is the one not met, as it is the one that broke the set.
    std::uint64_t activationOrder() const { return activationOrder_; }

private:
    void invalidate() const;

    LayoutAnchor first_;
    LayoutRelation relation_;
    std::optional<LayoutAnchor> second_;
    double multiplier_;
    double constant_;
    LayoutPriority priority_ = Priority::Required;
    bool active_ = false;
    std::uint64_t activationOrder_ = 0;
    std::string identifier_;
};

} // namespace ui
