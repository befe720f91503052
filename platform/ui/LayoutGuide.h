#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutAnchor.h"

namespace ui {

class View;

// A rectangle of a view that constraints can refer to without being a view: the safe area of any
// view, and the content and frame of a scroll view. A guide belongs to its view and lives inside it.
class LayoutGuide {
public:
    LayoutGuide(View* owner, LayoutGuideKind kind)
        : owner_(owner)
        , kind_(kind) {}
    LayoutGuide(const LayoutGuide&) = delete;
    LayoutGuide& operator=(const LayoutGuide&) = delete;

    View* owningView() const { return owner_; }
    LayoutGuideKind kind() const { return kind_; }
    // The guide's rectangle in its view's coordinates, as of the last layout pass.
    Rect layoutFrame() const;

    LayoutXAxisAnchor leadingAnchor() const { return {owner_, kind_, LayoutAttribute::Leading}; }
    LayoutXAxisAnchor trailingAnchor() const { return {owner_, kind_, LayoutAttribute::Trailing}; }
    LayoutXAxisAnchor centerXAnchor() const { return {owner_, kind_, LayoutAttribute::CenterX}; }
    LayoutYAxisAnchor topAnchor() const { return {owner_, kind_, LayoutAttribute::Top}; }
    LayoutYAxisAnchor bottomAnchor() const { return {owner_, kind_, LayoutAttribute::Bottom}; }
    LayoutYAxisAnchor centerYAnchor() const { return {owner_, kind_, LayoutAttribute::CenterY}; }
    LayoutDimension widthAnchor() const { return {owner_, kind_, LayoutAttribute::Width}; }
    LayoutDimension heightAnchor() const { return {owner_, kind_, LayoutAttribute::Height}; }

private:
    View* owner_;
    LayoutGuideKind kind_;
};

} // namespace ui
