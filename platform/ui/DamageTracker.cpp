/*
 * Computes redraw regions by remembering, per view pointer, its painted area in root coordinates,
 * a stamp hashed from the display versions of the view and its ancestors plus its sibling index,
 * and the pass that last saw it. collect walks the visible tree, unions the old and new areas of
 * changed views, then sweeps views the pass did not reach.
 */
#include "platform/ui/DamageTracker.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"

namespace ui {
namespace {

// Room around a view for antialiased edges and glyphs drawn past their line box.
constexpr double kInkMargin = 2;

// Folds value into seed; the result depends on order, so the same versions in another arrangement
// give another stamp.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

} // namespace

Rect DamageTracker::paintedArea(const View& view) {
    const auto& layer = view.layer();
    // Example: border 1 and a shadow of radius 3 offset (0, 2) give a spread of 2 + 1 + 6 + 2 =
    // 11, so a 100 by 40 view paints (-11, -11, 122, 62).
    double spread = kInkMargin + layer.borderWidth();
    if (layer.shadowColor() && layer.shadowOpacity() > 0)
        spread += 2 * layer.shadowRadius() +
                  std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
    const auto size = view.bounds().size;
    return {-spread, -spread, size.width + 2 * spread, size.height + 2 * spread};
}

std::optional<Rect> DamageTracker::collect(View& view) {
    view.layoutIfNeeded();
    ++pass_;
    std::optional<Rect> damage;
    // Read before the walk fills the map: an empty map means the first collect or the first one
    // after reset.
    const bool whole = drawn_.empty();
    auto touch = [&](const Rect& area) { damage = damage ? damage->unionWith(area) : area; };

    // The ancestors' changes reach everything under them.
    std::uint64_t inherited = 0;
    for (const View* v = view.superview(); v; v = v->superview())
        inherited = mix(inherited, v->displayVersion());

    auto visit = [&](auto& self, const View& v, Point origin, std::uint64_t parentStamp,
                     std::size_t index) -> void {
        // Hidden or fully transparent views and their whole subtrees are skipped, so their entries
        // keep an old pass and are swept below.
        if (v.isHidden() || v.alpha() <= 0)
            return;
        const std::uint64_t stamp = mix(mix(parentStamp, v.displayVersion()), index);
        Rect area = paintedArea(v);
        area.origin = {area.minX() + origin.x, area.minY() + origin.y};
        auto [it, added] = drawn_.try_emplace(&v);
        // A new view, or a changed stamp or area, damages both its old and its new area, so a
        // moved view also repaints where it was.
        if (added || it->second.stamp != stamp || it->second.area != area) {
            if (!added)
                touch(it->second.area);
            touch(area);
        }
        it->second = {area, stamp, pass_};
        const Point inner = v.bounds().origin;
        std::size_t i = 0;
        for (const auto& sub : v.subviews()) {
            const Rect f = sub->frame();
            // Subtracting the parent's bounds origin applies its scroll offset to the child's
            // position.
            self(self, *sub, Point{origin.x + f.minX() - inner.x, origin.y + f.minY() - inner.y}, stamp, i++);
        }
    };
    visit(visit, view, Point{0, 0}, inherited, 0);

    // Views that went (removed, hidden, or inside a hidden one) leave their old place to repaint.
    for (auto it = drawn_.begin(); it != drawn_.end();)
        if (it->second.pass != pass_) {
            touch(it->second.area);
            it = drawn_.erase(it);
        } else {
            ++it;
        }

    const Rect bounds{0, 0, view.bounds().size.width, view.bounds().size.height};
    if (whole)
        return bounds;
    if (!damage || damage->intersection(bounds).isEmpty())
        return std::nullopt;
    return damage->intersection(bounds);
}

} // namespace ui
