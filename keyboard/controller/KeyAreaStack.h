#pragma once

#include <cstdint>

#include "platform/ui/StackView.h"

namespace ui {
class Button;
}

namespace keyboard {

// The keyboard's root stack, which makes every point of the key area belong to a key. A touch that
// lands on no key (in the gap between two keys or two rows, beside a row's first or last key, in the
// margin around the stack) goes to the key nearest to it, so the gaps are split between neighbours.
// Only keys that can be seen count: a key scrolled out of its scroll view takes no touch, and one that
// is partly scrolled away is measured by its visible part.
//
// The key area is everything below the suggestion bar (the arranged subview tagged barTag) and half
// the spacing under it; touches on the bar and above that line are hit tested as usual.
class KeyAreaStack : public ui::StackView {
public:
    // margin: how far around the stack its own touches reach (the inset of the stack in its superview).
    KeyAreaStack(std::int64_t barTag, double margin)
        : barTag_(barTag)
        , margin_(margin) {}
    const char* className() const override { return "KeyAreaStack"; }

    ui::View* hitTest(ui::Point point) override;
    bool pointInside(ui::Point point) const override;

    // The shown, interactive key whose visible part is nearest to point (in this view's coordinates),
    // or nullptr when no key is visible.
    ui::Button* nearestKey(ui::Point point);

private:
    bool isInKeyArea(ui::Point point) const;

    std::int64_t barTag_;
    double margin_;
};

} // namespace keyboard
