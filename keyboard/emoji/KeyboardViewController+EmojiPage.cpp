#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"

// The emoji page: a sideways-scrolling bar of category tabs, a grid of the current category eight to a
// row, and a bottom row that leads back to the other pages. Like every page it is rebuilt from scratch;
// only emojiCategory survives a rebuild, so the page reopens on the tab last used.
namespace keyboard {

namespace {

using ui::Color;

const Color selectedTabLight{0.706, 0.38, 0.184};
const Color selectedTabDark{0.894, 0.718, 0.353};
const Color tabLight{0.945, 0.91, 0.851};
const Color tabDark{0.2, 0.161, 0.118};
const Color emptyTextLight{0.427, 0.373, 0.306};
const Color emptyTextDark{0.722, 0.663, 0.588};

constexpr std::int64_t firstTabTag = 1000;
constexpr double categoryBarHeight = 48;
constexpr double gridHeight = 190;
constexpr std::size_t emojiPerRow = 8;

std::shared_ptr<ui::StackView> makeStack(ui::LayoutAxis axis, double spacing,
                                         ui::StackViewDistribution distribution) {
    auto stack = std::make_shared<ui::StackView>();
    stack->setAxis(axis);
    stack->setSpacing(spacing);
    stack->setDistribution(distribution);
    return stack;
}

} // namespace

void KeyboardViewController::buildEmojiPage() {
    auto self = sharedSelf();

    // Category bar: the tabs keep at least the bar's width and scroll sideways when they do not fit.
    auto bar = std::make_shared<ui::ScrollView>();
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->setShowsHorizontalScrollIndicator(false);
    bar->heightAnchor().equalToConstant(categoryBarHeight)->setActive(true);

    auto tabs = makeStack(ui::LayoutAxis::Horizontal, 4, ui::StackViewDistribution::FillEqually);
    tabs->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->addSubview(tabs);
    const auto& content = bar->contentLayoutGuide();
    const auto& frame = bar->frameLayoutGuide();
    ui::LayoutConstraint::activate({
        tabs->leadingAnchor().equalTo(content.leadingAnchor()),
        tabs->trailingAnchor().equalTo(content.trailingAnchor()),
        tabs->topAnchor().equalTo(content.topAnchor()),
        tabs->bottomAnchor().equalTo(content.bottomAnchor()),
        tabs->heightAnchor().equalTo(frame.heightAnchor()),
        tabs->widthAnchor().greaterThanOrEqualTo(frame.widthAnchor()),
    });

    for (std::size_t i = 0; i < emojiCategoryLabels.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        auto tab = makeKeyButton(emojiCategoryLabels[i], true, false);
        tab->titleLabel()->setFont(ui::Font::systemFont(20));
        tab->setAccessibilityLabel(i == 0 ? "Recents" : "Emoji category " + std::to_string(i));
        tab->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
        tab->setTag(firstTabTag + index);
        tab->setBackgroundColor(index == emojiCategory ? themed(selectedTabLight, selectedTabDark)
                                                       : themed(tabLight, tabDark));
        tab->addTarget(self, "emojiCategoryTapped:", &KeyboardViewController::emojiCategoryTapped);
        tabs->addArrangedSubview(tab);
    }

    keysStack->addArrangedSubview(bar);
    keysStack->addArrangedSubview(makeEmojiGrid());
    installBottomRow(makeEmojiBottomRow());
}

void KeyboardViewController::emojiCategoryTapped(ui::Button& sender) {
    const std::int64_t category = sender.tag() - firstTabTag;
    // Only the tabs send this, so the tag is always one of theirs; anything else is ignored rather than
    // letting the grid look up a category that does not exist.
    if (category < 0 || category >= static_cast<std::int64_t>(emojiCategories.size()))
        return;
    emojiCategory = category;
    rebuildKeys();
}

std::shared_ptr<ui::ScrollView> KeyboardViewController::makeEmojiGrid() {
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->setShowsVerticalScrollIndicator(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setBackgroundColor(Color::clear());
    scroll->heightAnchor().equalToConstant(gridHeight)->setActive(true);

    auto rows = makeStack(ui::LayoutAxis::Vertical, 2, ui::StackViewDistribution::Fill);
    rows->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(rows);
    const auto& content = scroll->contentLayoutGuide();
    ui::LayoutConstraint::activate({
        rows->leadingAnchor().equalTo(content.leadingAnchor()),
        rows->trailingAnchor().equalTo(content.trailingAnchor()),
        rows->topAnchor().equalTo(content.topAnchor()),
        rows->bottomAnchor().equalTo(content.bottomAnchor()),
        rows->widthAnchor().greaterThanOrEqualTo(scroll->frameLayoutGuide().widthAnchor()),
    });

    const bool inRange =
        emojiCategory > 0 && emojiCategory < static_cast<std::int64_t>(emojiCategories.size());
    const std::vector<std::string>& list =
        inRange ? emojiCategories[static_cast<std::size_t>(emojiCategory)] : recentEmojis();

    if (list.empty()) {
        auto empty = std::make_shared<ui::Label>("Recently used emoji appear here");
        empty->setFont(ui::Font::systemFont(13));
        empty->setTextAlignment(ui::TextAlignment::Center);
        empty->setTextColor(themed(emptyTextLight, emptyTextDark));
        empty->heightAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
        rows->addArrangedSubview(empty);
        return scroll;
    }

    std::weak_ptr<KeyboardViewController> weak = weakSelf();
    for (std::size_t start = 0; start < list.size(); start += emojiPerRow) {
        auto row = makeStack(ui::LayoutAxis::Horizontal, 2, ui::StackViewDistribution::FillEqually);
        for (std::size_t place = start; place < start + emojiPerRow; ++place) {
            if (place < list.size()) {
                const std::string emoji = list[place];
                auto cell = makeKeyButton(emoji, false, false);
                cell->titleLabel()->setFont(ui::Font::systemFont(24));
                cell->addAction(
                    [weak, emoji] {
                        if (auto controller = weak.lock())
                            controller->insertEmoji(emoji);
                    },
                    ui::ControlEvent::TouchUpInside);
                if (skinToneBases.contains(emoji))
                    attachEmojiVariation(cell, emoji);
                row->addArrangedSubview(cell);
            } else {
                // Holds the place of a missing cell so the last row's cells line up with those above.
                auto filler = std::make_shared<ui::View>();
                filler->widthAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
                filler->setContentHuggingPriority(ui::Priority::DefaultLow, ui::LayoutAxis::Horizontal);
                filler->setContentCompressionResistancePriority(ui::Priority::DefaultLow,
                                                                ui::LayoutAxis::Horizontal);
                row->addArrangedSubview(filler);
            }
        }
        rows->addArrangedSubview(row);
    }
    return scroll;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeEmojiBottomRow() {
    auto self = sharedSelf();
    auto row = makeStack(ui::LayoutAxis::Horizontal, 4, ui::StackViewDistribution::Fill);
    using K = KeyboardViewController;
    auto add = [&](const std::string& title, double minWidth, const char* selector, void (K::*action)()) {
        auto button = makeKeyButton(title, true, false);
        button->addTarget(self, selector, action);
        button->widthAnchor().greaterThanOrEqualToConstant(minWidth)->setActive(true);
        row->addArrangedSubview(button);
    };
    add("ABC", 44, "abcTapped", &K::abcTapped);
    add("?123", 44, "symbolsTapped", &K::symbolsTapped);
    add("space", 72, "spaceTapped", &K::spaceTapped);
    add("\u232B", 44, "backspaceTapped", &K::backspaceTapped);
    add(returnKeyTitle, 64, "returnTapped", &K::returnTapped);
    return row;
}

} // namespace keyboard
