#include "keyboard/controller/KeyboardViewController.h"

// FIXME: the vowel chart is not built yet; the symbols page shows an empty header row and an empty chart.
namespace keyboard {

void KeyboardViewController::chartCaseTapped() {
    chartCaps = !chartCaps;
    rebuildKeys();
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeChartHeaderRow() {
    auto row = std::make_shared<ui::StackView>();
    row->setAxis(ui::LayoutAxis::Horizontal);
    return row;
}

std::shared_ptr<ui::ScrollView> KeyboardViewController::makeVariationChart() {
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    return scroll;
}

} // namespace keyboard
