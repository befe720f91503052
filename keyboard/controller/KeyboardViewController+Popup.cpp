#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/ViewBuilders.h"
#include "platform/ui/Font.h"
#include "platform/ui/SelectionFeedbackGenerator.h"

// The one popup mechanism: the vowel forms (four columns) and the emoji skin tones (six columns) open it
// with their own values. While it is shown the key's recogniser keeps the finger; the cells never take
// touches, they only show which value the finger is nearest.
namespace keyboard {

namespace {

using ui::Color;

constexpr double cellSize = 44;
constexpr double cellSpacing = 4;
constexpr double popupInset = 6;
constexpr double edgeMargin = 4;
constexpr double gapAboveKey = 6;
constexpr double topMargin = 2;
constexpr std::int64_t vowelPopupColumns = 4;

constexpr std::string_view variationPrefix = "var:";

void fireSelectionHaptic() {
    ui::SelectionFeedbackGenerator generator;
    generator.selectionChanged();
}

} // namespace

void KeyboardViewController::attachVariation(const std::shared_ptr<ui::Button>& button,
                                             const std::string& base) {
    button->setAccessibilityIdentifier(std::string(variationPrefix) + base);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(sharedSelf(),
                                                                  &KeyboardViewController::handleLongPress);
    press->setMinimumPressDuration(longPressDuration);
    // Once the press is recognised the key's own tap must not type the plain letter.
    press->setCancelsTouchesInView(true);
    button->addGestureRecognizer(press);
}

void KeyboardViewController::handleLongPress(ui::LongPressGestureRecognizer& recognizer) {
    auto* button = dynamic_cast<ui::Button*>(recognizer.view());
    if (!button)
        return;
    const std::string& identifier = button->accessibilityIdentifier();
    if (!identifier.starts_with(variationPrefix))
        return;
    auto found = variations.find(identifier.substr(variationPrefix.size()));
    if (variations.empty() || found == variations.end() || found->second.empty())
        return;
    followPopupGesture(recognizer, *button, found->second, vowelPopupColumns,
                       &KeyboardViewController::insertVariation);
}

void KeyboardViewController::followPopupGesture(ui::LongPressGestureRecognizer& recognizer, ui::Button& key,
                                                const std::vector<std::string>& values, std::int64_t columns,
                                                void (KeyboardViewController::*insert)(const std::string&)) {
    // A key rebuilt while the finger was on it is no longer on the keyboard: its press opens nothing,
    // fires no haptic and inserts nothing (the new key under the finger has a press of its own).
    if (!key.isDescendantOf(view().get()))
        return;
    switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
        showVariationPopup(std::static_pointer_cast<ui::Button>(key.shared_from_this()), values, columns);
        // What is highlighted is what lifting the finger here inserts: the cell nearest to it.
        updateVariationSelection(recognizer.locationInView(view().get()), false);
        break;
    case ui::GestureRecognizerState::Changed:
        updateVariationSelection(recognizer.locationInView(view().get()));
        break;
    case ui::GestureRecognizerState::Ended: {
        updateVariationSelection(recognizer.locationInView(view().get()));
        std::string chosen;
        if (variationSelectedIndex >= 0 &&
            variationSelectedIndex < static_cast<std::int64_t>(variationValues.size()))
            chosen = variationValues[static_cast<std::size_t>(variationSelectedIndex)];
        else if (!variationValues.empty())
            chosen = variationValues.front();
        else
            chosen = values.front();
        dismissVariationPopup();
        (this->*insert)(chosen);
        break;
    }
    case ui::GestureRecognizerState::Cancelled:
    case ui::GestureRecognizerState::Failed:
        dismissVariationPopup();
        break;
    default:
        break;
    }
}

void KeyboardViewController::showVariationPopup(const std::shared_ptr<ui::Button>& anchor,
                                                const std::vector<std::string>& values,
                                                std::int64_t columns) {
    dismissVariationPopup();
    // Nothing to offer, or no column to put it in: no popup (the grid arithmetic needs both).
    if (!anchor || values.empty() || columns < 1)
        return;
    variationValues = values;
    variationSelectedIndex = 0;

    auto container = std::make_shared<ui::View>();
    container->setBackgroundColor(themed(palette::surface));
    container->layer().setCornerRadius(10);
    container->layer().setBorderWidth(1);
    container->layer().setBorderColor(themed(palette::border));
    container->layer().setShadowColor(Color::black());
    container->layer().setShadowOpacity(0.2);
    container->layer().setShadowRadius(6);
    container->layer().setShadowOffset({0, 2});

    const auto count = static_cast<std::int64_t>(values.size());
    const std::int64_t cols = std::min(count, columns);
    const std::int64_t rows = std::max<std::int64_t>(1, (count + cols - 1) / cols);

    auto grid = views::makeStack(ui::LayoutAxis::Vertical, cellSpacing);
    variationButtons.clear();
    for (std::int64_t r = 0; r < rows; ++r) {
        auto row =
            views::makeStack(ui::LayoutAxis::Horizontal, cellSpacing, ui::StackViewDistribution::FillEqually);
        for (std::int64_t c = 0; c < cols; ++c) {
            const std::int64_t index = r * cols + c;
            if (index < count) {
                auto cell = ui::Button::make(ui::ButtonType::System);
                cell->setTitle(values[static_cast<std::size_t>(index)], ui::ControlState::Normal);
                cell->titleLabel()->setFont(ui::Font::systemFont(20, ui::FontWeight::Semibold));
                cell->layer().setCornerRadius(6);
                ui::LayoutConstraint::activate({
                    cell->widthAnchor().equalToConstant(cellSize),
                    cell->heightAnchor().equalToConstant(cellSize),
                });
                cell->setUserInteractionEnabled(false);
                bool selected = index == 0;
                cell->setBackgroundColor(themed(selected ? palette::functionKey : palette::key));
                cell->setTitleColor(themed(selected ? palette::accent : palette::title),
                                    ui::ControlState::Normal);
                row->addArrangedSubview(cell);
                variationButtons.push_back(cell);
            } else {
                // Keeps the real cells of a short last row at the width and place of those above.
                auto placeholder = std::make_shared<ui::View>();
                placeholder->widthAnchor().equalToConstant(cellSize)->setActive(true);
                row->addArrangedSubview(placeholder);
            }
        }
        grid->addArrangedSubview(row);
    }

    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(grid);
    ui::LayoutConstraint::activate(
        views::edgesPinned(*grid, *container, {popupInset, popupInset, popupInset, popupInset}));

    // Where the key is now; measured before the popup joins the tree.
    const auto& root = view();
    root->layoutIfNeeded();
    ui::Rect keyFrame = anchor->convertRect(anchor->bounds(), root.get());
    double rootWidth = root->bounds().width();
    root->addSubview(container);

    double popupWidth =
        static_cast<double>(cols) * cellSize + static_cast<double>(cols - 1) * cellSpacing + 2 * popupInset;
    double popupHeight =
        static_cast<double>(rows) * cellSize + static_cast<double>(rows - 1) * cellSpacing + 2 * popupInset;
    // Centred over the key, kept inside both edges (pinned at the leading margin when too wide), and
    // above the key unless that would leave the top of the view.
    double leading = std::min(std::max(rootWidth - popupWidth - edgeMargin, edgeMargin),
                              std::max(keyFrame.midX() - popupWidth / 2, edgeMargin));
    double top = std::max(keyFrame.minY() - popupHeight - gapAboveKey, topMargin);
    ui::LayoutConstraint::activate(
        views::framePinned(*container, *root, {leading, top, popupWidth, popupHeight}));

    variationPopup = container;
    fireSelectionHaptic();
}

void KeyboardViewController::updateVariationSelection(ui::Point point, bool haptic) {
    if (!variationPopup || variationButtons.empty())
        return;
    const auto& root = view();
    root->layoutIfNeeded();
    // Nearest centre wins, the lower index on a tie; there is no dead zone.
    double best = std::numeric_limits<double>::max();
    std::int64_t bestIndex = -1;
    for (std::size_t i = 0; i < variationButtons.size(); ++i) {
        const auto& cell = variationButtons[i];
        ui::Point centre = cell->convertRect(cell->bounds(), root.get()).center();
        double distance = std::hypot(point.x - centre.x, point.y - centre.y);
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<std::int64_t>(i);
        }
    }
    if (bestIndex == variationSelectedIndex)
        return;
    variationSelectedIndex = bestIndex;
    for (std::size_t i = 0; i < variationButtons.size(); ++i) {
        bool selected = static_cast<std::int64_t>(i) == bestIndex;
        const auto& cell = variationButtons[i];
        cell->setBackgroundColor(themed(selected ? palette::functionKey : palette::key));
        cell->setTitleColor(themed(selected ? palette::accent : palette::title), ui::ControlState::Normal);
    }
    if (haptic)
        fireSelectionHaptic();
}

void KeyboardViewController::dismissVariationPopup() {
    if (variationPopup)
        variationPopup->removeFromSuperview();
    variationPopup.reset();
    variationButtons.clear();
    variationValues.clear();
    variationSelectedIndex = -1;
}

} // namespace keyboard
