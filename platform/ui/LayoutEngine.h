#pragma once

// The layout engine: gives every view of a tree a frame from its constraints, its stack view, its
// content and the frames set by hand.
//
// It is an engine specialised to the constraint kinds this code base uses, not a general linear
// solver. Why: every layout here is a tree of stacks, scroll views and pins to an ancestor, which
// resolve one axis at a time, top-down, in time linear in the number of views (a keyboard rebuild of
// some 40 keys lays out in microseconds, with text measurements cached), and with deterministic,
// documented answers where a general solver would pick an arbitrary one of many optimal solutions
// (how a fill stack shares extra space). The price is a closed list of supported kinds; anything
// else is reported, never silently dropped.
//
// Supported, per axis (x: leading, trailing, centerX, width; y: top, bottom, centerY, height):
// - a view's edge or centre == / >= / <= an edge or centre of an ancestor (usually the superview)
//   or of an ancestor's safe-area or scroll frame guide, plus a constant;
// - a scroll view's direct content pinned to its content guide: the content's own size decides
//   contentSize (content guide edge - content edge = constant);
// - a view's width or height == / >= / <= a constant, or an ancestor's (or its guide's) dimension
//   times a multiplier plus a constant;
// - priorities: required constraints must hold together (or are reported as unsatisfiable);
//   optional ones are met strongest first, each as far as the stronger ones allow;
// - content: intrinsic sizes with content hugging (resisting growth) and compression resistance
//   (resisting shrinking), and for other views the size their constraint-placed subviews need;
// - stack views (StackView.h): fill and fill-equally, alignment fill and centre.
// Reported as unsupported: constraints between views neither of which contains the other
// (siblings, cousins), a dimension related to the other axis, constraints that would place an
// arranged subview against its own stack, other stack distributions and alignments.
//
// How one view's size on an axis is decided: its required constraints (and the pins of both edges
// or an edge and the centre, which fix the size) form an interval; optional constraints narrow it,
// stronger first (one that no longer fits is met as closely as the interval allows); content adds
// "no larger than my content" at its hugging priority and "no smaller" at its compression
// resistance. Inside that interval the smallest size is taken. Then its position: the strongest
// equal pin decides, inequalities clamp it, no pin leaves it at 0.
//
// When required constraints contradict each other, the one activated last is reported and not
// met (frames of views placed by hand count as activated first, what content needs as last), as a
// general solver breaks the constraint that made the set unsatisfiable. A fill stack whose views
// cannot grow to fill it is reported, and its views are stretched past their maximum evenly.
//
// Passes: the x axis for the whole tree, then the y axis (so text wraps at the width it was given),
// then layoutSubviews() top-down (buttons place their titles, scroll views clamp their offsets).
// Hidden arranged subviews take no space and their subtrees are not laid out.

#include "platform/ui/Geometry.h"

namespace ui {

class View;

class LayoutEngine {
public:
    // Lays out the tree rooted at root (a view without superview) and clears its needsLayout flag.
    static void layout(View& root);
    // The smallest size view's constraints and content allow, ignoring its superview.
    static Size fittingSize(const View& view);

private:
    class Pass;
};

} // namespace ui
