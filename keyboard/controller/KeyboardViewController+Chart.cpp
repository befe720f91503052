#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"

// The vowel chart of the symbols page: one column per vowel, one row per form, the plain vowels first.
// Each cell carries the exact text it inserts; nothing is case-mapped at tap time.
namespace keyboard {

namespace {

using ui::Color;

constexpr double chartHeight = 140;
const Color chartLabelLight{0.427, 0.373, 0.306};
const Color chartLabelDark{0.722, 0.663, 0.588};

} // namespace

void KeyboardViewController::chartCaseTapped() {
    chartCaps = !chartCaps;
    rebuildKeys();
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeChartHeaderRow() {
    auto self = sharedSelf();
    auto row = std::make_shared<ui::StackView>();
    row->setAxis(ui::LayoutAxis::Horizontal);
    row->setSpacing(4);
    row->setDistribution(ui::StackViewDistribution::Fill);
    row->setAlignment(ui::StackViewAlignment::Center);

    auto label = std::make_shared<ui::Label>();
    label->setText(chartCaps ? "Vowel variations \u2014 CAPITALS" : "Vowel variations \u2014 tap to insert");
    label->setFont(ui::Font::systemFont(11, ui::FontWeight::Medium));
    label->setTextColor(themed(chartLabelLight, chartLabelDark));
    row->addArrangedSubview(label);

    auto toggle = makeKeyButton(chartCaps ? "AA" : "Aa", true, false);
    toggle->addTarget(self, "chartCaseTapped", &KeyboardViewController::chartCaseTapped);
    toggle->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
    row->addArrangedSubview(toggle);

    auto emojiKey = makeKeyButton("\U0001F600", true, false);
    emojiKey->addTarget(self, "emojiTapped", &KeyboardViewController::emojiTapped);
    emojiKey->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
    row->addArrangedSubview(emojiKey);
    return row;
}

std::shared_ptr<ui::ScrollView> KeyboardViewController::makeVariationChart() {
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->setShowsVerticalScrollIndicator(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->heightAnchor().equalToConstant(chartHeight)->setActive(true);
    scroll->setBackgroundColor(Color::clear());

    auto grid = std::make_shared<ui::StackView>();
    grid->setAxis(ui::LayoutAxis::Vertical);
    grid->setSpacing(2);
    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(grid);
    const auto& content = scroll->contentLayoutGuide();
    ui::LayoutConstraint::activate({
        grid->leadingAnchor().equalTo(content.leadingAnchor()),
        grid->trailingAnchor().equalTo(content.trailingAnchor()),
        grid->topAnchor().equalTo(content.topAnchor()),
        grid->bottomAnchor().equalTo(content.bottomAnchor()),
        grid->widthAnchor().greaterThanOrEqualTo(scroll->frameLayoutGuide().widthAnchor()),
    });

    // A vowel missing in the requested case falls back to its small letters, one missing altogether to
    // a single cell with the vowel itself.
    std::vector<std::vector<std::string>> columns;
    for (const auto& vowel : vowelBases) {
        std::string key = chartCaps ? foundation::text::uppercased(vowel) : vowel;
        if (auto found = variations.find(key); found != variations.end())
            columns.push_back(found->second);
        else if (auto small = variations.find(vowel); small != variations.end())
            columns.push_back(small->second);
        else
            columns.push_back({vowel});
    }
    std::size_t rows = 0;
    for (const auto& column : columns)
        rows = std::max(rows, column.size());

    auto weak = weakSelf();
    for (std::size_t k = 0; k < rows; ++k) {
        auto row = std::make_shared<ui::StackView>();
        row->setAxis(ui::LayoutAxis::Horizontal);
        row->setSpacing(2);
        row->setDistribution(ui::StackViewDistribution::FillEqually);
        for (const auto& column : columns) {
            if (k < column.size()) {
                const std::string& form = column[k];
                bool first = k == 0;
                auto cell = makeKeyButton(form, !first, first);
                cell->titleLabel()->setFont(
                    ui::Font::systemFont(15, first ? ui::FontWeight::Bold : ui::FontWeight::Regular));
                cell->addAction([weak, form] {
                    if (auto self = weak.lock())
                        self->insertVariation(form);
                });
                row->addArrangedSubview(cell);
            } else {
                // Holds the place under e and o so that the columns stay aligned.
                auto empty = std::make_shared<ui::View>();
                empty->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
                empty->setContentHuggingPriority(ui::Priority::DefaultLow, ui::LayoutAxis::Horizontal);
                empty->setContentCompressionResistancePriority(ui::Priority::DefaultLow,
                                                               ui::LayoutAxis::Horizontal);
                row->addArrangedSubview(empty);
            }
        }
        grid->addArrangedSubview(row);
    }
    return scroll;
}

} // namespace keyboard
