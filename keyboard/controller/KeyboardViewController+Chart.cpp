/*
 * Builds the symbols page's vowel chart and the header row above it. chartCaps is the one piece of
 * state: chartCaseTapped flips it and rebuilds, and both the header text and the choice of small
 * or capital forms are read from it when the views are built. The chart is a fixed-height scroll
 * view holding a vertical stack of equal-width rows. Each column comes from one vowel base, and
 * row k holds each column's k-th form. Each cell inserts its form through insertVariation.
 */
#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/ViewBuilders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"

// The vowel chart of the symbols page: one column per vowel, one row per form, the plain vowels first.
// Each cell carries the exact text it inserts; nothing is case-mapped at tap time.
namespace keyboard {

namespace {

using ui::Color;

constexpr double chartHeight = 140;

} // namespace

void KeyboardViewController::chartCaseTapped() {
    // Nothing already on screen reads chartCaps, so the header and chart only change through the
    // rebuild.
    chartCaps = !chartCaps;
    rebuildKeys();
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeChartHeaderRow() {
    auto self = sharedSelf();
    auto row = views::makeStack(ui::LayoutAxis::Horizontal, 4);
    row->setAlignment(ui::StackViewAlignment::Center);
    fitRowHeight(*row);

    auto label = std::make_shared<ui::Label>();
    label->setText(chartCaps ? "Vowel variations \u2014 CAPITALS" : "Vowel variations \u2014 tap to insert");
    label->setFont(ui::Font::systemFont(11, ui::FontWeight::Medium));
    label->setTextColor(themed(palette::secondaryText));
    row->addArrangedSubview(label);

    auto toggle = makeKeyButton(chartCaps ? "AA" : "Aa", true, false);
    toggle->addAction({self, &KeyboardViewController::chartCaseTapped});
    // The minimum width is added only for the fitted layout. It keeps the toggle wide enough to
    // tap when the row is squeezed.
    if (preferences.fitsScreen()) {
        fitRowHeight(*toggle);
        toggle->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
    }
    showPresses(*toggle, false);
    row->addArrangedSubview(toggle);

    auto emojiKey = makeKeyButton("\U0001F600", true, false);
    emojiKey->addAction({self, &KeyboardViewController::emojiTapped});
    if (preferences.fitsScreen()) {
        fitRowHeight(*emojiKey);
        emojiKey->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
    }
    showPresses(*emojiKey, false);
    row->addArrangedSubview(emojiKey);
    return row;
}

std::shared_ptr<ui::ScrollView> KeyboardViewController::makeVariationChart() {
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->setShowsVerticalScrollIndicator(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    // The height is fixed, so rows beyond it are reached by scrolling vertically.
    scroll->heightAnchor().equalToConstant(chartHeight)->setActive(true);
    scroll->setBackgroundColor(Color::clear());

    auto grid = views::makeStack(ui::LayoutAxis::Vertical, 2);
    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(grid);
    auto edges = views::edgesPinned(*grid, scroll->contentLayoutGuide());
    const auto& frame = scroll->frameLayoutGuide();
    // The grid is at least as wide as the visible frame, so a few columns still fill it. Wider
    // content scrolls sideways, without an indicator.
    edges.push_back(grid->widthAnchor().greaterThanOrEqualTo(frame.widthAnchor()));
    // Fitted: the columns share the width instead of scrolling sideways.
    if (preferences.fitsScreen())
        edges.push_back(grid->widthAnchor().equalTo(frame.widthAnchor()));
    ui::LayoutConstraint::activate(edges);

    // A vowel missing in the requested case falls back to its small letters, one missing altogether to
    // a single cell with the vowel itself.
    std::vector<std::vector<std::string>> columns;
    for (const auto& vowel : vowelBases) {
        // Example: with chartCaps on, "a" looks up "A", which has its own eight forms. A base with
        // no capital entry takes its small forms.
        std::string key = chartCaps ? foundation::text::uppercased(vowel) : vowel;
        if (auto found = variations.find(key); found != variations.end())
            columns.push_back(found->second);
        else if (auto small = variations.find(vowel); small != variations.end())
            columns.push_back(small->second);
        else
            columns.push_back({vowel});
    }
    // The longest column sets the row count. With eight forms for most vowels and four for e and
    // o, that is eight rows, and the last four are padded under e and o.
    std::size_t rows = 0;
    for (const auto& column : columns)
        rows = std::max(rows, column.size());

    auto self = sharedSelf();
    for (std::size_t k = 0; k < rows; ++k) {
        auto row = views::makeStack(ui::LayoutAxis::Horizontal, 2, ui::StackViewDistribution::FillEqually);
        fitRowHeight(*row);
        for (const auto& column : columns) {
            if (k < column.size()) {
                const std::string& form = column[k];
                bool first = k == 0;
                // Row 0 holds the plain vowels, set in bold, and the other rows use the regular
                // weight.
                auto cell = makeKeyButton(form, !first, first);
                cell->titleLabel()->setFont(
                    ui::Font::systemFont(15, first ? ui::FontWeight::Bold : ui::FontWeight::Regular));
                // The lambda copies form by value, so each cell keeps its own text after the
                // loop's reference goes away.
                cell->addAction(
                    {self, [form](KeyboardViewController& keyboard) { keyboard.insertVariation(form); }});
                showPresses(*cell, false);
                row->addArrangedSubview(cell);
            } else {
                // Holds the place under e and o so that the columns stay aligned.
                row->addArrangedSubview(views::makePlaceholder(preferences.fitsScreen() ? 0 : minimumTouch));
            }
        }
        grid->addArrangedSubview(row);
    }
    return scroll;
}

} // namespace keyboard
