#include "keyboard/controller/KeyboardViewController.h"

// FIXME: the long-press variation popup is not built yet; vowel keys have no long press and no popup
// ever opens, so closing only restores the idle state.
namespace keyboard {

void KeyboardViewController::attachVariation(const std::shared_ptr<ui::Button>&, const std::string&) {}

void KeyboardViewController::handleLongPress(ui::LongPressGestureRecognizer&) {}

void KeyboardViewController::showVariationPopup(const std::shared_ptr<ui::Button>&,
                                                const std::vector<std::string>&, std::int64_t) {}

void KeyboardViewController::updateVariationSelection(ui::Point) {}

void KeyboardViewController::dismissVariationPopup() {
    if (variationPopup)
        variationPopup->removeFromSuperview();
    variationPopup.reset();
    variationButtons.clear();
    variationValues.clear();
    variationSelectedIndex = -1;
}

} // namespace keyboard
