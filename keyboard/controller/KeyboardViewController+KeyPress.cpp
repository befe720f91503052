#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/ViewBuilders.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"

// "Fit the screen" shows a press the moment the finger lands: the key takes the pressed colour, and a
// letter key shows its character in a bubble above the finger, where the finger does not hide it. Both
// go when the finger lifts, slides off the key or the touch is cancelled (a long press took it).
namespace keyboard {

namespace {

constexpr double previewGrowth = 1.4;   // of the key's width
constexpr double previewMinimum = 44;   // points, both ways
constexpr double previewGap = 4;        // between the bubble and the key
constexpr double previewEdgeMargin = 2; // from the sides of the keyboard
constexpr double previewTitleSize = 28;

const ui::ControlEvent startOfPress = ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragInside;
const ui::ControlEvent endOfPress = ui::ControlEvent::TouchDragOutside | ui::ControlEvent::TouchUpInside |
                                    ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchCancel;

} // namespace

void KeyboardViewController::showPresses(ui::Button& key, bool preview) {
    if (!preferences.fitsScreen())
        return;
    auto self = sharedSelf();
    const ui::Color resting = key.backgroundColor();
    key.addAction({self,
                   [preview](KeyboardViewController& keyboard, ui::Button& pressed) {
                       pressed.setBackgroundColor(keyboard.themed(palette::pressedKey));
                       if (preview)
                           keyboard.showKeyPreview(pressed);
                   }},
                  startOfPress);
    key.addAction({self,
                   [resting](KeyboardViewController& keyboard, ui::Button& released) {
                       released.setBackgroundColor(resting);
                       keyboard.hideKeyPreview();
                   }},
                  endOfPress);
}

void KeyboardViewController::showKeyPreview(ui::Button& key) {
    hideKeyPreview();
    const auto& root = view();
    root->layoutIfNeeded();
    const ui::Rect keyFrame = key.convertRect(key.bounds(), root.get());

    auto bubble = std::make_shared<ui::View>();
    bubble->setUserInteractionEnabled(false);
    bubble->setBackgroundColor(themed(palette::surface));
    bubble->layer().setCornerRadius(8);
    bubble->layer().setBorderWidth(1);
    bubble->layer().setBorderColor(themed(palette::border));
    bubble->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto label = std::make_shared<ui::Label>();
    label->setText(key.titleForState(ui::ControlState::Normal).value_or(""));
    label->setFont(ui::Font::systemFont(previewTitleSize, ui::FontWeight::Semibold));
    label->setTextColor(key.titleColorForState(ui::ControlState::Normal));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    bubble->addSubview(label);
    ui::LayoutConstraint::activate(views::edgesPinned(*label, *bubble));

    const double width = std::max(keyFrame.width() * previewGrowth, previewMinimum);
    const double height = std::max(keyFrame.height(), previewMinimum);
    const double rootWidth = root->bounds().width();
    const double leading = std::clamp(keyFrame.midX() - width / 2, previewEdgeMargin,
                                      std::max(previewEdgeMargin, rootWidth - width - previewEdgeMargin));
    const double top = std::max(keyFrame.minY() - previewGap - height, 0.0);
    root->addSubview(bubble);
    ui::LayoutConstraint::activate(views::framePinned(*bubble, *root, {leading, top, width, height}));
    keyPreview = bubble;
}

void KeyboardViewController::hideKeyPreview() {
    if (keyPreview)
        keyPreview->removeFromSuperview();
    keyPreview.reset();
}

} // namespace keyboard
