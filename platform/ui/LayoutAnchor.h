#pragma once

// Anchors: the edges, centres and dimensions of a view or of a layout guide, from which constraints
// are made. The three kinds are separate types so that only like anchors can be related (an x-axis
// anchor with an x-axis anchor, a dimension with a dimension). They are small values naming an item
// weakly; they keep nothing alive.

#include <memory>

#include "platform/ui/LayoutTypes.h"

namespace ui {

class View;
class LayoutConstraint;

// Which rectangle of its view an anchor belongs to.
enum class LayoutGuideKind {
    None,          // the view's own frame
    SafeArea,      // the view's safe area
    ScrollContent, // a scroll view's content (0,0 to contentSize)
    ScrollFrame,   // a scroll view's visible frame
};

class LayoutAnchor {
public:
    LayoutAnchor(View* view, LayoutGuideKind guide, LayoutAttribute attribute);

    // The view the anchor (or its guide) belongs to; nullptr once that view is gone.
    View* view() const;
    std::shared_ptr<View> lockView() const { return weakView_.lock(); }
    LayoutGuideKind guide() const { return guide_; }
    LayoutAttribute attribute() const { return attribute_; }
    bool isDimension() const { return ui::isDimension(attribute_); }

    friend bool operator==(const LayoutAnchor& a, const LayoutAnchor& b) {
        return a.raw_ == b.raw_ && a.guide_ == b.guide_ && a.attribute_ == b.attribute_;
    }

protected:
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchor* other,
                                           double multiplier, double constant) const;

private:
    std::weak_ptr<View> weakView_;
    View* raw_ = nullptr;
    LayoutGuideKind guide_ = LayoutGuideKind::None;
    LayoutAttribute attribute_ = LayoutAttribute::Leading;
};

class LayoutXAxisAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    // this == other + constant (and the inequalities). The constraint is created inactive.
    std::shared_ptr<LayoutConstraint> equalTo(const LayoutXAxisAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> greaterThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                           double constant = 0) const;
    std::shared_ptr<LayoutConstraint> lessThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                        double constant = 0) const;
};

class LayoutYAxisAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    std::shared_ptr<LayoutConstraint> equalTo(const LayoutYAxisAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> greaterThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                           double constant = 0) const;
    std::shared_ptr<LayoutConstraint> lessThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                        double constant = 0) const;
};

class LayoutDimension : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    // this == other * multiplier + constant.
    std::shared_ptr<LayoutConstraint> equalTo(const LayoutDimension& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> greaterThanOrEqualTo(const LayoutDimension& other,
                                                           double constant = 0) const;
    std::shared_ptr<LayoutConstraint> lessThanOrEqualTo(const LayoutDimension& other,
                                                        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> equalTo(const LayoutDimension& other, double multiplier,
                                              double constant) const;
    std::shared_ptr<LayoutConstraint> equalToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> greaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> lessThanOrEqualToConstant(double constant) const;
};

} // namespace ui
