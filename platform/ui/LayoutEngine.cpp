/*
 * Lays out a view tree one axis at a time: a Pass resolves every horizontal frame and then every
 * vertical one, so heights can depend on widths. collect turns a view's active constraints into
 * size items and position pins in its superview's coordinates. solve orders the items by priority
 * and activation and narrows an allowed interval, and position picks the origin from the pins.
 * Stack views split their length among their arranged views, and pins to a scroll view's content
 * end set its content size. Views are stamped with the pass id once placed, and the pass caches
 * each view's summary per axis.
 */
#include "platform/ui/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutIssue.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Constraints hold when they are off by less than this (sums of fractions of points).
constexpr double tolerance = 0.01;

// Shared by all passes. Each Pass stamps views with its own id, so stamps left by earlier passes
// read as unresolved without any clearing.
std::uint64_t lastPassId = 0;

// Index into the two-entry per-axis arrays: layoutPass_, hugging_, compression_ and summaries_.
int index(LayoutAxis axis) {
    return axis == LayoutAxis::Horizontal ? 0 : 1;
}

enum class Role { Start, End, Center, Dimension };

// Folds both axes onto one role, so the same code handles leading and top, trailing and bottom.
Role roleOf(LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::Leading:
    case LayoutAttribute::Top:
        return Role::Start;
    case LayoutAttribute::Trailing:
    case LayoutAttribute::Bottom:
        return Role::End;
    case LayoutAttribute::CenterX:
    case LayoutAttribute::CenterY:
        return Role::Center;
    default:
        return Role::Dimension;
    }
}

// Used when a constraint is rewritten with the other side first: a >= b becomes b <= a.
LayoutRelation flipped(LayoutRelation r) {
    if (r == LayoutRelation::GreaterThanOrEqual)
        return LayoutRelation::LessThanOrEqual;
    if (r == LayoutRelation::LessThanOrEqual)
        return LayoutRelation::GreaterThanOrEqual;
    return r;
}

// One wish about a size: size REL value, at a priority. source names the constraint it came from
// (nullptr for content, frames and stacks; what names the culprit then is `what`).
struct Item {
    LayoutRelation relation;
    double value;
    LayoutPriority priority;
    const LayoutConstraint* source;
    const char* what;
    // Among equal priorities, earlier items win: frames first, then constraints in the order they
    // were activated, then what the content needs.
    std::uint64_t order = 0;
};

// Puts content items after every constraint of the same priority.
constexpr std::uint64_t contentOrder = std::numeric_limits<std::uint64_t>::max();

// Items not made from a constraint get 0, so they come first among equal priorities.
std::uint64_t orderOf(const LayoutConstraint* c) {
    return c ? c->activationOrder() : 0;
}

// Where a position pin points: a fixed coordinate in the superview, or the end of the container
// whose size is not known yet (a scroll view's content, or a view being measured by its content).
enum class Origin { Fixed, ContainerStart, ContainerEnd };

struct Pin {
    Role role; // of the pinned view's anchor: Start, End or Center
    LayoutRelation relation;
    double value; // coordinate (Fixed) or offset from the container edge
    LayoutPriority priority;
    const LayoutConstraint* source;
    Origin origin;
};

// What a view's constraints say about it on one axis.
struct Collected {
    std::vector<Item> sizes;
    std::vector<Pin> pins;
    bool complete = true; // false when something referred to a view not placed yet
};

// The result of resolving a size: the chosen value, the interval the required constraints allow,
// and how strongly the view resists growing or shrinking from the value (0: not at all).
struct Summary {
    double value = 0;
    double lo = 0;
    double hi = infinity;
    LayoutPriority grow = 0;
    LayoutPriority shrink = 0;
    bool complete = true;
    bool conflicted = false; // required items contradicted each other (reported)
};

std::string number(double v) {
    char buffer[32];
    // Rounds to hundredths before %g, so 33.3333 prints as 33.33.
    std::snprintf(buffer, sizeof buffer, "%g", std::round(v * 100) / 100);
    return buffer;
}

const char* axisName(LayoutAxis axis) {
    return axis == LayoutAxis::Horizontal ? "width" : "height";
}

std::string describeItem(const Item& item) {
    // Three forms: "edges pinned by <constraint>", the constraint alone, or a made-up item such as
    // "content hugging <= 120 @250".
    if (item.source && item.what)
        return std::string(item.what) + " by " + item.source->description();
    if (item.source)
        return item.source->description();
    const char* rel = item.relation == LayoutRelation::Equal                ? " == "
                      : item.relation == LayoutRelation::GreaterThanOrEqual ? " >= "
                                                                            : " <= ";
    return std::string(item.what ? item.what : "size") + rel + number(item.value) + " @" +
           number(item.priority);
}

std::shared_ptr<LayoutConstraint> owning(const LayoutConstraint* c) {
    // Reports hold the culprit through a shared_ptr; lock gives null when the constraint is not
    // owned by one.
    return c ? const_cast<LayoutConstraint*>(c)->weak_from_this().lock() : nullptr;
}

} // namespace

// One layout pass over one tree (or one measurement of one view).
class LayoutEngine::Pass {
public:
    Pass()
        : id_(++lastPassId) {}

    void run(View& root) {
        // Horizontal first: the vertical pass reads the widths it leaves for
        // intrinsicHeightForWidth.
        for (LayoutAxis axis : {LayoutAxis::Horizontal, LayoutAxis::Vertical}) {
            axis_ = axis;
            placeRoot(root);
            layoutChildren(root);
        }
        // layoutSubviews runs only after both axes are done, when the frames are complete.
        finish(root);
    }

    // Measures without placing anything. Nothing is stamped, so only size constraints and content
    // count, and no frame changes.
    Size measure(const View& view) {
        axis_ = LayoutAxis::Horizontal;
        Summary x = summary(view);
        measuredWidth_ = x.value;
        // Set after the width is known, so the vertical content items can ask for the height at
        // that width.
        measuring_ = &view;
        axis_ = LayoutAxis::Vertical;
        Summary y = summary(view);
        return {x.value, y.value};
    }

private:
    // Frame access along the current axis.
    double start(const View& v) const {
        return axis_ == LayoutAxis::Horizontal ? v.frame_.origin.x : v.frame_.origin.y;
    }
    double length(const View& v) const {
        return axis_ == LayoutAxis::Horizontal ? v.frame_.size.width : v.frame_.size.height;
    }
    double boundsStart(const View& v) const {
        return axis_ == LayoutAxis::Horizontal ? v.boundsOrigin_.x : v.boundsOrigin_.y;
    }
    bool resolved(const View& v) const { return v.layoutPass_[index(axis_)] == id_; }
    void setFrame(View& v, double s, double len) {
        if (axis_ == LayoutAxis::Horizontal) {
            v.frame_.origin.x = s;
            // A negative length is clamped to zero, but the origin is kept as given.
            v.frame_.size.width = std::max(0.0, len);
        } else {
            v.frame_.origin.y = s;
            v.frame_.size.height = std::max(0.0, len);
        }
        v.layoutPass_[index(axis_)] = id_;
    }
    void markResolved(View& v) { v.layoutPass_[index(axis_)] = id_; }

    void report(LayoutIssue::Kind kind, std::string message, const LayoutConstraint* culprit) {
        // Each distinct message is reported once per pass, because collect runs many times on the
        // same view.
        if (!reported_.insert(message).second)
            return;
        LayoutIssue::report({kind, std::move(message), owning(culprit)});
    }

    // The extent of an anchor's rectangle (a view's bounds or one of its guides) in the view's own
    // coordinates along the axis. For the content guide of the container being filled, the end is
    // not known: hasEnd is false.
    struct Span {
        double lo = 0;
        double hi = 0;
        bool hasEnd = true;
    };

    // For example, bounds origin y 0, height 100 and safe-area insets 20 top and 34 bottom give a
    // vertical span from 20 to 66.
    Span spanOf(const View& v, LayoutGuideKind guide, bool isContainer) const {
        double b = boundsStart(v);
        double len = length(v);
        switch (guide) {
        case LayoutGuideKind::None:
        case LayoutGuideKind::ScrollFrame:
            return {b, b + len, true};
        case LayoutGuideKind::SafeArea: {
            EdgeInsets i = v.safeAreaInsets();
            double lead = axis_ == LayoutAxis::Horizontal ? i.left : i.top;
            double trail = axis_ == LayoutAxis::Horizontal ? i.right : i.bottom;
            return {b + lead, b + len - trail, true};
        }
        case LayoutGuideKind::ScrollContent:
            if (auto* scroll = dynamic_cast<const ScrollView*>(&v)) {
                // While the scroll view whose content guide this is is being filled, its content
                // length is what is being computed, so there is no end yet.
                if (isContainer)
                    return {0, 0, false};
                Size c = scroll->contentSize_;
                return {0, axis_ == LayoutAxis::Horizontal ? c.width : c.height, true};
            }
            // A content guide on a view that is not a scroll view falls back to the view's bounds.
            return {b, b + len, true};
        }
        return {b, b + len, true};
    }

    // The offset to subtract from a coordinate in ancestor's space to get one in view's space.
    double offsetTo(const View* view, const View* ancestor) const {
        double offset = 0;
        // Each step adds a view's frame origin minus its bounds origin. A child at x 10 inside a
        // scroll view scrolled to x 50 contributes 10 - 0; the scroll view itself contributes its
        // frame x minus 50.
        for (const View* v = view; v && v != ancestor; v = v->superview_)
            offset += start(*v) - boundsStart(*v);
        return offset;
    }

    // Gathers what view's active constraints say about its own size and position on the axis.
    // container is the view the pins are relative to: its superview when placing, the view being
    // measured when sizing that view by its content (fitting is true then).
    Collected collect(const View& view, const View* container, bool fitting) {
        Collected out;
        for (const auto& ref : view.constraints_) {
            const LayoutConstraint& k = *ref;
            const LayoutAnchor& first = k.firstAnchor();
            const auto& second = k.secondAnchor();
            bool firstOnAxis = axisOf(first.attribute()) == axis_;
            bool secondOnAxis = second && axisOf(second->attribute()) == axis_;
            // Constraints about the other axis play no part in this pass.
            if (!firstOnAxis && !secondOnAxis)
                continue;
            if (second && firstOnAxis != secondOnAxis) {
                // Reported only in the horizontal pass, so the message appears once.
                if (axis_ == LayoutAxis::Horizontal)
                    report(LayoutIssue::Kind::Unsupported,
                           "relates the two axes (only like anchors can be related): " + k.description(), &k);
                continue;
            }
            View* fv = first.view();
            View* sv = second ? second->view() : nullptr;
            // Only the view's own frame counts as self; a constraint on one of its guides is about
            // a descendant.
            bool selfFirst = fv == &view && first.guide() == LayoutGuideKind::None;
            bool selfSecond = second && sv == &view && second->guide() == LayoutGuideKind::None;
            if (!selfFirst && !selfSecond)
                continue; // a constraint on one of view's guides places a descendant
            if (selfFirst && selfSecond) {
                report(LayoutIssue::Kind::Unsupported, "relates a view to itself: " + k.description(), &k);
                continue;
            }
            // Normalise to: self REL m * other + c.
            const LayoutAnchor& self = selfFirst ? first : *second;
            const LayoutAnchor* other = selfFirst ? (second ? &*second : nullptr) : &first;
            LayoutRelation relation = k.relation();
            double m = k.multiplier();
            double c = k.constant();
            // For example, other == 2 * self + 10 becomes self == 0.5 * other - 5. A positive
            // multiplier flips an inequality; a negative one flips it back when dividing, so the
            // relation is kept.
            if (!selfFirst) {
                // other = m * self + c  =>  self = (other - c) / m
                if (m == 0) {
                    report(LayoutIssue::Kind::Unsupported, "has a zero multiplier: " + k.description(), &k);
                    continue;
                }
                relation = m > 0 ? flipped(relation) : relation;
                c = -c / m;
                m = 1 / m;
            }
            Role role = roleOf(self.attribute());
            if (!other) {
                if (role != Role::Dimension) {
                    report(LayoutIssue::Kind::Unsupported, "pins an edge to a constant: " + k.description(),
                           &k);
                    continue;
                }
                // A dimension against a constant becomes a size item at the constraint's priority.
                out.sizes.push_back({relation, c, k.priority(), &k, nullptr, k.activationOrder()});
                continue;
            }
            View* ov = other->view();
            // The other view is gone, so the constraint is skipped.
            if (!ov)
                continue;
            if (ov == &view) {
                report(LayoutIssue::Kind::Unsupported, "relates a view to its own guide: " + k.description(),
                       &k);
                continue;
            }
            // Only constraints to an ancestor place or size this view. A constraint to a
            // descendant is read again when that descendant is placed, from its own list.
            if (!view.isDescendantOf(ov)) {
                if (ov->isDescendantOf(&view))
                    continue; // places the descendant, not this view
                report(LayoutIssue::Kind::Unsupported,
                       "relates views neither of which contains the other (pin to a common ancestor "
                       "instead): " +
                           k.description(),
                       &k);
                continue;
            }
            Role otherRole = roleOf(other->attribute());
            if ((role == Role::Dimension) != (otherRole == Role::Dimension)) {
                report(LayoutIssue::Kind::Unsupported, "relates a size to a position: " + k.description(),
                       &k);
                continue;
            }
            bool isContainer = ov == container;
            // Only reached from composite, which measures a container by the subviews pinned to
            // its edges.
            if (fitting && isContainer) {
                // Measuring the container by its content: pins to its edges are offsets.
                if (role == Role::Dimension) {
                    // A size taken from the container being measured would be circular. The
                    // summary is marked incomplete so that it is not cached.
                    out.complete = false;
                    continue;
                }
                // Only unscaled pins from edge to edge can add to the container's length.
                if (m != 1 || otherRole == Role::Center || role == Role::Center)
                    continue; // centring does not size the container
                out.pins.push_back(
                    {role, relation, c, k.priority(), &k,
                     otherRole == Role::Start ? Origin::ContainerStart : Origin::ContainerEnd});
                continue;
            }
            // The other view has no frame on this axis yet in this pass: the item is dropped and
            // the result is marked incomplete.
            if (!resolved(*ov)) {
                out.complete = false;
                continue;
            }
            Span span = spanOf(*ov, other->guide(), isContainer);
            if (role == Role::Dimension) {
                if (!span.hasEnd) {
                    report(LayoutIssue::Kind::Unsupported,
                           "sizes content by its own scroll view's content guide (use the frame guide): " +
                               k.description(),
                           &k);
                    continue;
                }
                // For example, width == 0.5 * superview.width + 10 with a superview 300 wide gives
                // a size item of 160.
                out.sizes.push_back(
                    {relation, m * (span.hi - span.lo) + c, k.priority(), &k, nullptr, k.activationOrder()});
                continue;
            }
            if (m != 1) {
                report(LayoutIssue::Kind::Unsupported, "scales a position: " + k.description(), &k);
                continue;
            }
            if (fitting)
                continue; // positions against outer views do not size the view being measured
            // Pins to the end of the content guide being filled stay as offsets; after placement,
            // place turns them into the content length.
            if (!span.hasEnd && otherRole != Role::Start) {
                if (otherRole == Role::Center) {
                    report(LayoutIssue::Kind::Unsupported,
                           "centres on a scroll view's content guide: " + k.description(), &k);
                    continue;
                }
                out.pins.push_back({role, relation, c, k.priority(), &k, Origin::ContainerEnd});
                continue;
            }
            // The anchor point is taken in ov's coordinates, moved into the parent's coordinates
            // with offsetTo, and then the constant is added.
            double anchor = otherRole == Role::Start ? span.lo
                            : otherRole == Role::End ? span.hi
                                                     : (span.lo + span.hi) / 2;
            const View* parent = view.superview_;
            out.pins.push_back(
                {role, relation, anchor - offsetTo(parent, ov) + c, k.priority(), &k, Origin::Fixed});
        }
        return out;
    }

    // Sizes implied by two fixed pins, one of them an equality.
    static void derivePinnedSizes(const std::vector<Pin>& pins, std::vector<Item>& sizes) {
        // Pairs an equality pin a with a pin b of another role. Leading == 10 with trailing == 110
        // gives size == 100; an inequality b gives an inequality on the size.
        for (std::size_t i = 0; i < pins.size(); ++i) {
            for (std::size_t j = 0; j < pins.size(); ++j) {
                const Pin& a = pins[i];
                const Pin& b = pins[j];
                if (i == j || a.origin != Origin::Fixed || b.origin != Origin::Fixed)
                    continue;
                if (a.relation != LayoutRelation::Equal || a.role == b.role)
                    continue;
                // Two equalities would otherwise give the same size twice, once from each side.
                if (b.relation == LayoutRelation::Equal && j < i)
                    continue; // each pair of equalities once
                // The derived size is only as strong as the weaker pin, and the weaker pin's
                // constraint is named as its source.
                LayoutPriority p = std::min(a.priority, b.priority);
                const LayoutConstraint* src = a.priority <= b.priority ? a.source : b.source;
                // a fixes one point exactly; b relates another point to a value.
                double w = 0;
                LayoutRelation rel = b.relation;
                if (a.role == Role::Start && b.role == Role::End)
                    w = b.value - a.value; // s + w REL e
                else if (a.role == Role::Start && b.role == Role::Center)
                    w = 2 * (b.value - a.value); // s + w/2 REL m
                else if (a.role == Role::End && b.role == Role::Start) {
                    w = a.value - b.value; // e - w REL s
                    // Measured back from the end, so the relation flips: trailing == 110 with
                    // leading >= 20 gives size <= 90.
                    rel = flipped(rel);
                } else if (a.role == Role::End && b.role == Role::Center) {
                    w = 2 * (a.value - b.value); // e - w/2 REL m
                    rel = flipped(rel);
                } else if (a.role == Role::Center && b.role == Role::Start) {
                    w = 2 * (a.value - b.value); // m - w/2 REL s
                    rel = flipped(rel);
                } else if (a.role == Role::Center && b.role == Role::End) {
                    w = 2 * (b.value - a.value); // m + w/2 REL e
                }
                sizes.push_back(
                    {rel, w, p, src, "edges pinned", std::max(orderOf(a.source), orderOf(b.source))});
            }
        }
    }

    // Resolves a size from its items (see LayoutEngine.h). Reports required items that contradict.
    Summary solve(std::vector<Item> items, const View& view) {
        // Strongest first; equal priorities go in order, and the stable sort keeps insertion order
        // for equal keys.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
        });
        // The allowed interval starts as [0, infinity), so a size is never negative.
        double lo = 0, hi = infinity;
        const Item* loBy = nullptr;
        const Item* hiBy = nullptr;
        Summary s;
        bool requiredDone = false;
        for (const Item& item : items) {
            bool required = item.priority >= Priority::Required;
            // When the first optional item comes up, the interval so far is what the required
            // items allow, and s.lo and s.hi record it.
            if (!required && !requiredDone) {
                s.lo = lo;
                s.hi = hi;
                requiredDone = true;
            }
            double nlo = lo, nhi = hi;
            if (item.relation != LayoutRelation::LessThanOrEqual)
                nlo = std::max(nlo, item.value);
            if (item.relation != LayoutRelation::GreaterThanOrEqual)
                nhi = std::min(nhi, item.value);
            // The item fits, within tolerance, so the interval narrows. hi = max(nlo, nhi) keeps
            // the interval from inverting when the overlap is inside the tolerance.
            if (nlo <= nhi + tolerance) {
                if (nlo > lo)
                    loBy = &item;
                if (nhi < hi)
                    hiBy = &item;
                lo = nlo;
                hi = std::max(nlo, nhi);
                continue;
            }
            // A required item that does not fit is reported and skipped, so the items before it in
            // the order win. other is the item that set the bound the new item crossed.
            if (required) {
                const Item* other = nlo > hi ? hiBy : loBy;
                std::string message = describeView(&view) + " " + axisName(axis_) + ": " +
                                      describeItem(item) + " contradicts " +
                                      (other ? describeItem(*other) : std::string("its content"));
                report(LayoutIssue::Kind::Unsatisfiable, std::move(message),
                       item.source ? item.source
                       : other     ? other->source
                                   : nullptr);
                s.conflicted = true;
                continue;
            }
            // Met as closely as the stronger items allow.
            if (item.value < lo)
                hi = lo;
            else
                lo = hi;
        }
        if (!requiredDone) {
            s.lo = lo;
            s.hi = hi;
        }
        // The result is the smallest allowed size; an infinite lower bound, which only an infinite
        // item can produce, gives 0.
        s.value = std::isfinite(lo) ? lo : 0;
        // grow is the strongest optional item that would resist growth (an upper bound or equality
        // at or below the value); shrink is its counterpart for shrinking. Hugging <= 120 @250
        // with value 120 gives grow 250.
        for (const Item& item : items) {
            if (item.priority >= Priority::Required)
                continue;
            if (item.relation != LayoutRelation::GreaterThanOrEqual && item.value <= s.value + tolerance)
                s.grow = std::max(s.grow, item.priority);
            if (item.relation != LayoutRelation::LessThanOrEqual && item.value >= s.value - tolerance)
                s.shrink = std::max(s.shrink, item.priority);
        }
        return s;
    }

    // The content's wish as items: intrinsic size with hugging and compression resistance, or what
    // the subviews need.
    void contentItems(const View& view, std::vector<Item>& items, bool& complete) {
        Size intrinsic = view.intrinsicContentSize();
        double metric = axis_ == LayoutAxis::Horizontal ? intrinsic.width : intrinsic.height;
        // A negative metric means no intrinsic size; such views are sized by their subviews
        // through composite.
        if (axis_ == LayoutAxis::Vertical && metric >= 0) {
            // Text wraps at the width the horizontal pass gave it.
            if (view.layoutPass_[0] == id_)
                metric = view.intrinsicHeightForWidth(view.frame_.size.width);
            else if (&view == measuring_)
                metric = view.intrinsicHeightForWidth(measuredWidth_);
        }
        if (metric >= 0) {
            int a = index(axis_);
            // Hugging resists growing past the metric and compression resistance resists shrinking
            // below it, each at the view's priority for this axis.
            items.push_back({LayoutRelation::LessThanOrEqual, metric, view.hugging_[a], nullptr,
                             "content hugging", contentOrder});
            items.push_back({LayoutRelation::GreaterThanOrEqual, metric, view.compression_[a], nullptr,
                             "compression resistance", contentOrder});
            return;
        }
        std::optional<Summary> c = composite(view);
        if (!c)
            return;
        if (!c->complete)
            complete = false;
        // The subviews' required range becomes required items. Their preferred value is kept only
        // as strongly as they resist, so labels that hug at 250 give a <= item at 250.
        items.push_back({LayoutRelation::GreaterThanOrEqual, c->lo, Priority::Required, nullptr,
                         "what its subviews need at least", contentOrder});
        if (std::isfinite(c->hi))
            items.push_back({LayoutRelation::LessThanOrEqual, c->hi, Priority::Required, nullptr,
                             "what its subviews allow at most", contentOrder});
        if (c->grow > 0)
            items.push_back({LayoutRelation::LessThanOrEqual, c->value, c->grow, nullptr, "content hugging",
                             contentOrder});
        if (c->shrink > 0)
            items.push_back({LayoutRelation::GreaterThanOrEqual, c->value, c->shrink, nullptr, "content size",
                             contentOrder});
    }

    // A view's own wish on the axis, ignoring where its superview puts it: its size constraints and
    // its content. Cached per pass when it did not depend on views not placed yet.
    Summary summary(const View& view) {
        auto& cache = summaries_[index(axis_)];
        // Only complete summaries are cached, because an incomplete one can change once more views
        // are resolved later in the pass.
        if (auto it = cache.find(&view); it != cache.end())
            return it->second;
        // With no container and fitting set, position pins are dropped, and size constraints count
        // only against views already resolved.
        Collected own = collect(view, nullptr, true);
        bool complete = own.complete;
        contentItems(view, own.sizes, complete);
        Summary s = solve(std::move(own.sizes), view);
        s.complete = complete;
        if (complete)
            cache.emplace(&view, s);
        return s;
    }

    static bool isFillAlignment(const StackView& stack) {
        return stack.alignment() == StackViewAlignment::Fill;
    }

    std::vector<View*> visibleArranged(const StackView& stack) const {
        std::vector<View*> out;
        for (const auto& v : stack.arrangedSubviews())
            if (!v->isHidden())
                out.push_back(v.get());
        return out;
    }

    // What a view's subviews need of it, when nothing else sizes it: a stack's arranged subviews,
    // or the subviews pinned to both of its edges. Scroll views need nothing: they scroll.
    std::optional<Summary> composite(const View& view) {
        // Its content does not size a scroll view.
        if (dynamic_cast<const ScrollView*>(&view))
            return std::nullopt;
        if (auto* stack = dynamic_cast<const StackView*>(&view)) {
            auto arranged = visibleArranged(*stack);
            if (arranged.empty())
                return std::nullopt;
            std::vector<Summary> parts;
            Summary out;
            for (View* v : arranged) {
                parts.push_back(summary(*v));
                if (!parts.back().complete)
                    out.complete = false;
            }
            // n - 1 gaps; arranged is not empty here.
            double spacing = stack->spacing() * static_cast<double>(arranged.size() - 1);
            bool main = stack->axis() == axis_;
            bool equal = stack->distribution() == StackViewDistribution::FillEqually;
            std::size_t widest = 0;
            for (std::size_t i = 1; i < parts.size(); ++i)
                if (parts[i].value > parts[widest].value)
                    widest = i;
            // On the main axis with fill, lengths add up: parts of 40 and 60 with spacing 8 give
            // 108. grow is the weakest among parts with room to grow; when none has room it
            // becomes 0, and the required upper bound alone stops growth.
            if (main && !equal) {
                out.lo = out.hi = out.value = spacing;
                out.grow = Priority::Required;
                for (const Summary& p : parts) {
                    out.lo += p.lo;
                    out.hi += p.hi;
                    out.value += p.value;
                    if (p.value < p.hi - tolerance)
                        out.grow = std::min(out.grow, p.grow);
                    if (p.value > p.lo + tolerance)
                        out.shrink = out.shrink == 0 ? p.shrink : std::min(out.shrink, p.shrink);
                }
                if (out.grow >= Priority::Required)
                    out.grow = 0;
                return out;
            }
            // With fill-equally each part gets the same length, so the stack needs k times the
            // largest minimum and prefers k times the widest part: 3 parts, widest 50, spacing 10
            // gives 170.
            if (main) {
                double k = static_cast<double>(parts.size());
                double lo = 0, hi = infinity;
                for (const Summary& p : parts) {
                    lo = std::max(lo, p.lo);
                    hi = std::min(hi, p.hi);
                    out.grow = std::max(out.grow, p.grow);
                }
                out.lo = k * lo + spacing;
                out.hi = k * hi + spacing;
                out.value = k * parts[widest].value + spacing;
                out.shrink = parts[widest].shrink;
                return out;
            }
            // Across the stack's axis, the stack is as wide as its widest part needs.
            double lo = 0, hi = infinity;
            for (const Summary& p : parts) {
                lo = std::max(lo, p.lo);
                hi = std::min(hi, p.hi);
                out.grow = std::max(out.grow, p.grow);
            }
            out.lo = lo;
            out.value = std::max(parts[widest].value, lo);
            out.shrink = parts[widest].shrink;
            // Fill stretches every part to the stack's width, so the stack is capped by the
            // narrowest maximum. Other alignments leave it unbounded, with only fitting-level
            // hugging.
            if (isFillAlignment(*stack)) {
                out.hi = std::max(hi, lo);
            } else {
                out.hi = infinity;
                out.grow = Priority::FittingSizeLevel;
            }
            return out;
        }
        std::optional<Summary> out;
        // For a plain view, only subviews with required equality pins to both of its edges count.
        // Leading == 16 and trailing == -16 with a subview of 100 give extra 32, so 132.
        for (const auto& sub : view.subviews_) {
            // Views placed by their frames do not size their superview.
            if (sub->translatesAutoresizingMask_)
                continue;
            Collected c = collect(*sub, &view, true);
            const Pin* startPin = nullptr;
            const Pin* endPin = nullptr;
            for (const Pin& p : c.pins) {
                if (p.relation != LayoutRelation::Equal || p.priority < Priority::Required)
                    continue;
                if (p.role == Role::Start && p.origin == Origin::ContainerStart)
                    startPin = &p;
                if (p.role == Role::End && p.origin == Origin::ContainerEnd)
                    endPin = &p;
            }
            if (!startPin || !endPin)
                continue;
            Summary s = summary(*sub);
            double extra = startPin->value - endPin->value;
            if (!out) {
                out = Summary{s.value + extra, s.lo + extra, s.hi + extra, s.grow, s.shrink, s.complete};
                continue;
            }
            out->lo = std::max(out->lo, s.lo + extra);
            out->hi = std::min(out->hi, s.hi + extra);
            // Minimums take the maximum and maximums the minimum. The largest need becomes the
            // value and brings its shrink priority with it.
            if (s.value + extra > out->value) {
                out->value = s.value + extra;
                out->shrink = s.shrink;
            }
            out->grow = std::max(out->grow, s.grow);
            out->complete = out->complete && s.complete;
        }
        if (out)
            out->hi = std::max(out->hi, out->lo);
        return out;
    }

    // The root has no superview, so it keeps its origin and only its length is solved.
    void placeRoot(View& root) {
        if (root.translatesAutoresizingMask_) {
            markResolved(root);
            return;
        }
        Collected own = collect(root, nullptr, false);
        contentItems(root, own.sizes, own.complete);
        Summary s = solve(std::move(own.sizes), root);
        setFrame(root, start(root), s.value);
    }

    // Places one subview that is not arranged by its stack, from its constraints (or its frame).
    // Answers the content length it implies when it is pinned to the end of its scroll view's
    // content guide.
    std::optional<double> place(View& view, View& parent) {
        // A frame-driven view that fills its superview takes the superview's bounds on this axis.
        if (view.translatesAutoresizingMask_ && view.fillsSuperview_) {
            setFrame(view, boundsStart(parent), length(parent));
            return std::nullopt;
        }
        Collected c = collect(view, &parent, false);
        if (view.translatesAutoresizingMask_) {
            // Frame-driven and unconstrained: the frame stays as it is.
            if (c.sizes.empty() && c.pins.empty()) {
                markResolved(view);
                return std::nullopt;
            }
            // A frame-driven view that also has constraints turns its frame into required items of
            // order 0, which win ties against constraints.
            c.sizes.push_back({LayoutRelation::Equal, length(view), Priority::Required, nullptr,
                               "its frame (translatesAutoresizingMaskIntoConstraints)"});
            c.pins.push_back({Role::Start, LayoutRelation::Equal, start(view), Priority::Required, nullptr,
                              Origin::Fixed});
        } else {
            contentItems(view, c.sizes, c.complete);
        }
        // Sizes implied by pairs of fixed pins join the other items before solving.
        derivePinnedSizes(c.pins, c.sizes);
        Summary s = solve(c.sizes, view);
        double w = s.value;
        // Pins are checked only when the size solved without conflict, so one contradiction is not
        // reported twice.
        double pos = position(view, c.pins, w, !s.conflicted);
        setFrame(view, pos, w);
        std::optional<double> contentEnd;
        // Each equality pin to the container's content end gives the content length. bottom ==
        // content.bottom - 20 on a view ending at 500 gives 520; the largest of these wins.
        for (const Pin& p : c.pins) {
            if (p.origin != Origin::ContainerEnd || p.relation != LayoutRelation::Equal)
                continue;
            double end = p.role == Role::Start ? pos : p.role == Role::End ? pos + w : pos + w / 2;
            contentEnd = std::max(contentEnd.value_or(0), end - p.value);
        }
        return contentEnd;
    }

    double position(const View& view, const std::vector<Pin>& pins, double w, bool check) {
        // Converts a pin into the origin it implies for size w: trailing == 300 with w 100 gives
        // 200.
        auto startFor = [w](const Pin& p) {
            return p.role == Role::Start ? p.value : p.role == Role::End ? p.value - w : p.value - w / 2;
        };
        const Pin* best = nullptr;
        for (const Pin& p : pins) {
            if (p.origin != Origin::Fixed || p.relation != LayoutRelation::Equal)
                continue;
            // The strongest equality pin decides; among equal priorities start beats end, and end
            // beats centre, in Role order.
            if (!best || p.priority > best->priority ||
                (p.priority == best->priority && static_cast<int>(p.role) < static_cast<int>(best->role)))
                best = &p;
        }
        double s = 0;
        if (best) {
            s = startFor(*best);
        } else {
            // Without an equality, the origin is the highest lower bound, or else the smaller of 0
            // and the lowest upper bound, or else 0.
            double lo = -infinity, hi = infinity;
            for (const Pin& p : pins) {
                if (p.origin != Origin::Fixed)
                    continue;
                double v = startFor(p);
                if (p.relation == LayoutRelation::GreaterThanOrEqual)
                    lo = std::max(lo, v);
                else if (p.relation == LayoutRelation::LessThanOrEqual)
                    hi = std::min(hi, v);
            }
            s = std::isfinite(lo) ? lo : std::isfinite(hi) ? std::min(0.0, hi) : 0;
        }
        // Every required fixed pin is checked against the chosen origin; a failure is reported,
        // but the origin stands.
        for (const Pin& p : pins) {
            if (!check || p.origin != Origin::Fixed || p.priority < Priority::Required)
                continue;
            double v = startFor(p);
            bool holds = p.relation == LayoutRelation::Equal                ? std::abs(s - v) <= tolerance
                         : p.relation == LayoutRelation::GreaterThanOrEqual ? s >= v - tolerance
                                                                            : s <= v + tolerance;
            if (!holds) {
                std::string message =
                    describeView(&view) +
                    " position: " + (p.source ? p.source->description() : std::string("its frame")) +
                    " cannot hold with its size " + number(w) +
                    (best && best->source ? " and " + best->source->description() : std::string());
                report(LayoutIssue::Kind::Unsatisfiable, std::move(message), p.source);
            }
        }
        return s;
    }

    // Pass 1 of a stack: every visible arranged view at the size it asks for. Pass 2: the
    // difference to the stack's length goes to (or comes from) the views that resist least.
    void arrange(StackView& stack) {
        // Hidden arranged views take no space.
        auto arranged = visibleArranged(stack);
        if (stack.distribution() != StackViewDistribution::Fill &&
            stack.distribution() != StackViewDistribution::FillEqually)
            report(LayoutIssue::Kind::Unsupported,
                   describeView(&stack) + " uses a distribution other than fill and fill-equally", nullptr);
        if (stack.alignment() == StackViewAlignment::FirstBaseline ||
            stack.alignment() == StackViewAlignment::LastBaseline)
            report(LayoutIssue::Kind::Unsupported, describeView(&stack) + " uses baseline alignment",
                   nullptr);
        if (arranged.empty())
            return;
        // Pins on arranged views are only reported; the stack sets their frames either way.
        for (View* v : arranged) {
            Collected c = collect(*v, &stack, false);
            if (!c.pins.empty())
                report(LayoutIssue::Kind::Unsupported,
                       describeView(v) + " is arranged by its stack and also pinned: " +
                           (c.pins.front().source ? c.pins.front().source->description() : std::string()),
                       c.pins.front().source);
        }
        double L = length(stack);
        double origin = boundsStart(stack);
        if (stack.axis() == axis_)
            arrangeMain(stack, arranged, L, origin);
        else
            arrangeCross(stack, arranged, L, origin);
    }

    // Own size constraints (now that the stack is placed, dimensions of ancestors resolve) and
    // content, resolved.
    Summary arrangedSummary(const View& view) {
        // Collected against the stack without fitting, so size constraints against resolved views
        // count; pins are gathered but not used here.
        Collected own = collect(view, view.superview_, false);
        contentItems(view, own.sizes, own.complete);
        return solve(std::move(own.sizes), view);
    }

    void arrangeMain(StackView& stack, const std::vector<View*>& arranged, double L, double origin) {
        std::size_t n = arranged.size();
        double spacing = stack.spacing();
        // The length left after the n - 1 gaps: L 300, 3 views and spacing 10 leave 280.
        double available = L - spacing * static_cast<double>(n - 1);
        std::vector<Summary> parts;
        parts.reserve(n);
        for (View* v : arranged)
            parts.push_back(arrangedSummary(*v));
        std::vector<double> sizes(n);

        if (stack.distribution() == StackViewDistribution::FillEqually) {
            // Each view gets the same share whatever it asks for. A view that cannot take its
            // share is reported but still sized to it.
            double each = available / static_cast<double>(n);
            for (std::size_t i = 0; i < n; ++i) {
                sizes[i] = each;
                if (each < parts[i].lo - tolerance || each > parts[i].hi + tolerance)
                    report(
                        LayoutIssue::Kind::Unsatisfiable,
                        describeView(&stack) + " fills " + number(L) + " equally with " + std::to_string(n) +
                            " views, " + number(each) + " each, but " + describeView(arranged[i]) +
                            " needs " + axisName(axis_) + " " +
                            (each < parts[i].lo ? ">= " + number(parts[i].lo) : "<= " + number(parts[i].hi)),
                        nullptr);
            }
        } else {
            double total = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sizes[i] = parts[i].value;
                total += sizes[i];
            }
            // A positive difference makes the views grow and a negative one makes them shrink;
            // what cannot be shared out comes back as the remainder.
            double diff = available - total;
            if (diff > tolerance)
                diff = distribute(sizes, parts, diff, true);
            else if (diff < -tolerance)
                diff = -distribute(sizes, parts, -diff, false);
            if (std::abs(diff) > tolerance) {
                report(
                    LayoutIssue::Kind::Unsatisfiable,
                    describeView(&stack) + " is " + number(L) + " long but its arranged views " +
                        (diff > 0 ? "cannot grow by " + number(diff) : "cannot shrink by " + number(-diff)) +
                        " (required sizes of " + describeView(arranged.front()) + " ...)",
                    nullptr);
                // A shrink remainder is not forced: the views keep their sizes and together run
                // past the stack's length.
                if (diff > 0) {
                    // As a constraint has to give, the views stretch past their maximum evenly.
                    for (double& s : sizes)
                        s += diff / static_cast<double>(n);
                }
            }
        }
        // Views are laid end to end from the stack's bounds origin, with spacing between them.
        double at = origin;
        for (std::size_t i = 0; i < n; ++i) {
            setFrame(*arranged[i], at, sizes[i]);
            at += sizes[i] + spacing;
        }
    }

    // Shares amount among the views, the least resisting first, equally within a priority level,
    // within each view's required range. Answers what could not be placed.
    static double distribute(std::vector<double>& sizes, const std::vector<Summary>& parts, double amount,
                             bool grow) {
        // The distinct priority levels, weakest first.
        std::vector<LayoutPriority> levels;
        for (const Summary& p : parts)
            levels.push_back(grow ? p.grow : p.shrink);
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        for (LayoutPriority level : levels) {
            // Each round splits the remainder among the views at this level that still have room.
            // 30 shared between rooms 5 and 100 gives 5 and 15, then the next round gives the last
            // 10 to the second view.
            while (amount > tolerance) {
                std::vector<std::size_t> open;
                for (std::size_t i = 0; i < sizes.size(); ++i) {
                    LayoutPriority p = grow ? parts[i].grow : parts[i].shrink;
                    double room = grow ? parts[i].hi - sizes[i] : sizes[i] - parts[i].lo;
                    if (p == level && room > tolerance)
                        open.push_back(i);
                }
                if (open.empty())
                    break;
                double share = amount / static_cast<double>(open.size());
                for (std::size_t i : open) {
                    double room = grow ? parts[i].hi - sizes[i] : sizes[i] - parts[i].lo;
                    double step = std::min(share, room);
                    sizes[i] += grow ? step : -step;
                    amount -= step;
                }
            }
        }
        return amount;
    }

    void arrangeCross(StackView& stack, const std::vector<View*>& arranged, double L, double origin) {
        bool fill = isFillAlignment(stack);
        for (View* v : arranged) {
            Summary s = arrangedSummary(*v);
            if (fill) {
                if (L < s.lo - tolerance || L > s.hi + tolerance)
                    report(LayoutIssue::Kind::Unsatisfiable,
                           describeView(&stack) + " stretches " + describeView(v) + " to " + axisName(axis_) +
                               " " + number(L) + " but it needs " +
                               (L < s.lo ? ">= " + number(s.lo) : "<= " + number(s.hi)),
                           nullptr);
                setFrame(*v, origin, L);
                continue;
            }
            // Without fill, a view gets its preferred size, no larger than the stack, then kept
            // within its required range, which beats the stack's length: L 100, value 150, lo 120
            // give 120.
            double size = std::clamp(std::min(s.value, L), s.lo, std::max(s.lo, s.hi));
            double at = origin;
            switch (stack.alignment()) {
            case StackViewAlignment::Center:
                at += (L - size) / 2;
                break;
            case StackViewAlignment::Trailing:
                at += L - size;
                break;
            // Leading and the baseline alignments put views at the start.
            default:
                break;
            }
            setFrame(*v, at, size);
        }
    }

    // Arranged views are placed first, then the other subviews from their constraints, then each
    // subtree, so a level's frames exist before its children refer to them.
    void layoutChildren(View& parent) {
        auto* stack = dynamic_cast<StackView*>(&parent);
        if (stack)
            arrange(*stack);
        auto* scroll = dynamic_cast<ScrollView*>(&parent);
        std::optional<double> contentEnd;
        for (const auto& sub : parent.subviews_) {
            if (stack && isArranged(*stack, sub.get()))
                continue;
            // place answers a length only for pins to the end of the content guide.
            if (auto end = place(*sub, parent))
                contentEnd = std::max(contentEnd.value_or(0), *end);
        }
        // With no such pin, the content size keeps its previous value on this axis.
        if (scroll && contentEnd) {
            if (axis_ == LayoutAxis::Horizontal)
                scroll->contentSize_.width = *contentEnd;
            else
                scroll->contentSize_.height = *contentEnd;
        }
        for (const auto& sub : parent.subviews_) {
            if (stack && sub->isHidden() && isArranged(*stack, sub.get()))
                continue; // takes no space; its subtree keeps its frames until shown again
            layoutChildren(*sub);
        }
    }

    static bool isArranged(const StackView& stack, const View* view) {
        for (const auto& v : stack.arrangedSubviews())
            if (v.get() == view)
                return true;
        return false;
    }

    void finish(View& view) {
        view.layoutSubviews();
        // Each shared_ptr is copied before recursing, so a subview removed while it finishes stays
        // alive, and the list size is read again at every step.
        for (std::size_t i = 0; i < view.subviews_.size(); ++i) {
            auto sub = view.subviews_[i];
            finish(*sub);
        }
    }

    std::uint64_t id_;
    LayoutAxis axis_ = LayoutAxis::Horizontal;
    // Summaries per axis, indexed by index(axis).
    std::unordered_map<const View*, Summary> summaries_[2];
    std::unordered_set<std::string> reported_;
    // Set only by measure: the view whose vertical content uses measuredWidth_.
    const View* measuring_ = nullptr;
    double measuredWidth_ = 0;
};

void LayoutEngine::layout(View& root) {
    root.needsLayout_ = false; // a layoutIfNeeded() from inside the pass does not start another
    Pass pass;
    pass.run(root);
    // Cleared again, so layout requested during the pass does not leave the root marked.
    root.needsLayout_ = false;
}

Size LayoutEngine::fittingSize(const View& view) {
    // A fresh pass in which no view counts as placed, so no frame changes.
    Pass pass;
    return pass.measure(view);
}

} // namespace ui
