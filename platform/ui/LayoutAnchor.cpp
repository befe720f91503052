/*
 * Names layout attributes for reports and implements anchors. Each anchor records its view twice:
 * weakly, to tell whether the view still exists, and as a raw pointer, used for identity and
 * access. Every typed relation method goes through make, which builds an inactive LayoutConstraint
 * from this anchor, a relation, an optional second anchor, a multiplier and a constant. The typed
 * overloads are what keep an x-axis anchor from being related to a dimension.
 */
#include "platform/ui/LayoutAnchor.h"

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace ui {

// Gives the attribute part of constraint descriptions, as in "Label.width".
const char* nameOf(LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::Leading:
        return "leading";
    case LayoutAttribute::Trailing:
        return "trailing";
    case LayoutAttribute::Top:
        return "top";
    case LayoutAttribute::Bottom:
        return "bottom";
    case LayoutAttribute::Width:
        return "width";
    case LayoutAttribute::Height:
        return "height";
    case LayoutAttribute::CenterX:
        return "centerX";
    case LayoutAttribute::CenterY:
        return "centerY";
    }
    // Reached only for a value that is none of the enumerators.
    return "?";
}

LayoutAnchor::LayoutAnchor(View* view, LayoutGuideKind guide, LayoutAttribute attribute)
    : weakView_(view ? view->weak_from_this() : std::weak_ptr<View>())
    , raw_(view)
    , guide_(guide)
    , attribute_(attribute) {}

View* LayoutAnchor::view() const {
    // The raw pointer is returned only while the weak pointer has not expired. It is not locked,
    // so callers must not keep it past the view's lifetime; lockView keeps the view alive instead.
    return weakView_.expired() ? nullptr : raw_;
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(LayoutRelation relation, const LayoutAnchor* other,
                                                     double multiplier, double constant) const {
    // The other anchor is copied into the constraint by value; a null other means a constraint
    // against the constant alone.
    return std::make_shared<LayoutConstraint>(
        *this, relation, other ? std::optional<LayoutAnchor>(*other) : std::nullopt, multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutXAxisAnchor::equalTo(const LayoutXAxisAnchor& other,
                                                             double constant) const {
    // Position anchors always use multiplier 1, so the constraint reads this == other + constant.
    return make(LayoutRelation::Equal, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutXAxisAnchor::greaterThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                                          double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutXAxisAnchor::lessThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                                       double constant) const {
    return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutYAxisAnchor::equalTo(const LayoutYAxisAnchor& other,
                                                             double constant) const {
    return make(LayoutRelation::Equal, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutYAxisAnchor::greaterThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                                          double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutYAxisAnchor::lessThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                                       double constant) const {
    return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::equalTo(const LayoutDimension& other,
                                                           double constant) const {
    // Same as the positional forms: this == other * 1 + constant.
    return make(LayoutRelation::Equal, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::greaterThanOrEqualTo(const LayoutDimension& other,
                                                                        double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::lessThanOrEqualTo(const LayoutDimension& other,
                                                                     double constant) const {
    return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::equalTo(const LayoutDimension& other, double multiplier,
                                                           double constant) const {
    // For example, width == other.width * 0.5 + 10 makes this view half as wide as the other plus
    // 10 points.
    return make(LayoutRelation::Equal, &other, multiplier, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::equalToConstant(double constant) const {
    // No second anchor and multiplier 0: the dimension is related to the constant alone, as in
    // width == 44.
    return make(LayoutRelation::Equal, nullptr, 0, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::greaterThanOrEqualToConstant(double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, nullptr, 0, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::lessThanOrEqualToConstant(double constant) const {
    return make(LayoutRelation::LessThanOrEqual, nullptr, 0, constant);
}

} // namespace ui
