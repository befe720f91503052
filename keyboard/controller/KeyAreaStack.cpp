/*
 * Sends a touch that misses every key to the nearest visible key. hitTest runs the stack's usual
 * hit test first and keeps its result when it found nothing, hit a button or something inside one,
 * or lies above the key-area line. Otherwise nearestKey walks every arranged subview except the
 * bar and, through forEachButton, measures the point's distance to the visible part of each
 * touchable button. pointInside widens the bounds by margin_ on every side, so touches in the
 * surrounding inset reach hitTest at all.
 */
#include "keyboard/controller/KeyAreaStack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace keyboard {

namespace {

bool takesTouches(const ui::View& view) {
    // A view takes touches only when shown, interactive and at least 1% opaque; forEachButton
    // skips a whole subtree that fails this.
    return !view.isHidden() && view.isUserInteractionEnabled() && view.alpha() >= 0.01;
}

double distance(ui::Point p, const ui::Rect& r) {
    // Each axis gives the gap outside the rect, or 0 inside it. Example: a rect spanning x 10..20
    // and p.x = 25 give dx = max(-15, 0, 5) = 5.
    double dx = std::max({r.minX() - p.x, 0.0, p.x - r.maxX()});
    double dy = std::max({r.minY() - p.y, 0.0, p.y - r.maxY()});
    return std::hypot(dx, dy);
}

// A hit on a key or on anything inside one (its title) is the key's.
bool isOnKey(const ui::View* hit) {
    for (const ui::View* v = hit; v; v = v->superview())
        if (dynamic_cast<const ui::Button*>(v))
            return true;
    return false;
}

template <class F> void forEachButton(ui::View& view, F&& visit) {
    if (!takesTouches(view))
        return;
    if (auto* button = dynamic_cast<ui::Button*>(&view)) {
        // The button's own subviews are not searched, so a button inside a button is never visited
        // on its own.
        visit(*button);
        return;
    }
    for (const auto& sub : view.subviews())
        forEachButton(*sub, visit);
}

} // namespace

bool KeyAreaStack::pointInside(ui::Point point) const {
    ui::Rect b = bounds();
    // Half-open, as frames are: a point exactly on the widened right or bottom edge is outside.
    return point.x >= b.minX() - margin_ && point.x < b.maxX() + margin_ && point.y >= b.minY() - margin_ &&
           point.y < b.maxY() + margin_;
}

bool KeyAreaStack::isInKeyArea(ui::Point point) const {
    for (const auto& arranged : arrangedSubviews())
        if (arranged->tag() == barTag_ && !arranged->isHidden())
            return point.y >= arranged->frame().maxY() + spacing() / 2;
    return true;
}

ui::View* KeyAreaStack::hitTest(ui::Point point) {
    ui::View* hit = ui::StackView::hitTest(point);
    if (!hit || isOnKey(hit) || !isInKeyArea(point))
        return hit;
    if (ui::Button* key = nearestKey(point))
        return key;
    return hit;
}

ui::Button* KeyAreaStack::nearestKey(ui::Point point) {
    ui::Button* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& arranged : arrangedSubviews()) {
        if (arranged->tag() == barTag_)
            continue;
        forEachButton(*arranged, [&](ui::Button& key) {
            auto shown = ui::visiblePart(key, this);
            if (!shown)
                return;
            // Strictly nearer wins: on a tie the key met first in the tree (the upper, the left) keeps it.
            double d = distance(point, *shown);
            if (d < bestDistance) {
                bestDistance = d;
                best = &key;
            }
        });
    }
    return best;
}

} // namespace keyboard
