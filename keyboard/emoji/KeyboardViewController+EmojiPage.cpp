#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>
#include <string>

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/ViewBuilders.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"

// The emoji page: a sideways-scrolling bar of category tabs, a grid of the current category eight to a
// row, and a bottom row that leads back to the other pages. Like every page it is rebuilt from scratch;
// only emojiCategory survives a rebuild, so the page reopens on the tab last used.
namespace keyboard {

namespace {

using ui::Color;

constexpr std::int64_t firstTabTag = 1000;
constexpr double categoryBarHeight = 48;
constexpr double gridHeight = 190;
constexpr std::size_t emojiPerRow = 8;

// "Fit the screen": the grid takes what the tab row leaves of the key area. With a key row K = R / 5 + c
// (R the root stack's height, c the geometry's row offset), the key area is R - 6 - K and holds the tabs
// (K), a spacing of 4 and the grid: 3/5 R - 10 - 2c.
constexpr double fittedGridShare = 0.6;
constexpr double fittedGridOffset = -10;

using views::makeStack;

} // namespace

void KeyboardViewController::buildEmojiPage() {
    auto self = sharedSelf();

    // Category bar: the tabs keep at least the bar's width and scroll sideways when they do not fit.
    auto bar = std::make_shared<ui::ScrollView>();
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->setShowsHorizontalScrollIndicator(false);
    const bool fit = preferences.fitsScreen();
    if (fit)
        fitRowHeight(*bar);
    else
        bar->heightAnchor().equalToConstant(categoryBarHeight)->setActive(true);

    auto tabs = makeStack(ui::LayoutAxis::Horizontal, 4, ui::StackViewDistribution::FillEqually);
    tabs->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->addSubview(tabs);
    const auto& content = bar->contentLayoutGuide();
    const auto& frame = bar->frameLayoutGuide();
    auto edges = views::edgesPinned(*tabs, content);
    edges.push_back(tabs->heightAnchor().equalTo(frame.heightAnchor()));
    edges.push_back(tabs->widthAnchor().greaterThanOrEqualTo(frame.widthAnchor()));
    if (fit)
        edges.push_back(tabs->widthAnchor().equalTo(frame.widthAnchor()));
    ui::LayoutConstraint::activate(edges);

    for (std::size_t i = 0; i < emojiCategoryLabels.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        auto tab = makeKeyButton(emojiCategoryLabels[i], true, false);
        tab->titleLabel()->setFont(ui::Font::systemFont(20));
        tab->setAccessibilityLabel(i == 0 ? "Recents" : "Emoji category " + std::to_string(i));
        tab->setTag(firstTabTag + index);
        tab->setBackgroundColor(themed(index == emojiCategory ? palette::accent : palette::functionKey));
        showPresses(*tab, false);
        tab->addAction({self, &KeyboardViewController::emojiCategoryTapped});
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
    if (preferences.fitsScreen())
        scroll->heightAnchor()
            .equalTo(rootStack->heightAnchor(), fittedGridShare,
                     fittedGridOffset - 2 * geometry.rowHeightOffset)
            ->setActive(true);
    else
        scroll->heightAnchor().equalToConstant(gridHeight)->setActive(true);

    auto rows = makeStack(ui::LayoutAxis::Vertical, 2, ui::StackViewDistribution::Fill);
    rows->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(rows);
    const auto& content = scroll->contentLayoutGuide();
    auto edges = views::edgesPinned(*rows, content);
    const auto& frame = scroll->frameLayoutGuide();
    edges.push_back(rows->widthAnchor().greaterThanOrEqualTo(frame.widthAnchor()));
    if (preferences.fitsScreen())
        edges.push_back(rows->widthAnchor().equalTo(frame.widthAnchor()));
    ui::LayoutConstraint::activate(edges);

    const bool inRange =
        emojiCategory > 0 && emojiCategory < static_cast<std::int64_t>(emojiCategories.size());
    const std::vector<std::string>& list =
        inRange ? emojiCategories[static_cast<std::size_t>(emojiCategory)] : recentEmojis();

    if (list.empty()) {
        auto empty = std::make_shared<ui::Label>("Recently used emoji appear here");
        empty->setFont(ui::Font::systemFont(13));
        empty->setTextAlignment(ui::TextAlignment::Center);
        empty->setTextColor(themed(palette::secondaryText));
        empty->heightAnchor().greaterThanOrEqualToConstant(minimumTouch)->setActive(true);
        rows->addArrangedSubview(empty);
        return scroll;
    }

    auto self = sharedSelf();
    for (std::size_t start = 0; start < list.size(); start += emojiPerRow) {
        auto row = makeStack(ui::LayoutAxis::Horizontal, 2, ui::StackViewDistribution::FillEqually);
        fitRowHeight(*row);
        for (std::size_t place = start; place < start + emojiPerRow; ++place) {
            if (place < list.size()) {
                const std::string emoji = list[place];
                auto cell = makeKeyButton(emoji, false, false);
                cell->titleLabel()->setFont(ui::Font::systemFont(24));
                cell->addAction(
                    {self, [emoji](KeyboardViewController& keyboard) { keyboard.insertEmoji(emoji); }});
                showPresses(*cell, false);
                if (skinToneBases.contains(emoji))
                    attachEmojiVariation(cell, emoji);
                row->addArrangedSubview(cell);
            } else {
                // Holds the place of a missing cell so the last row's cells line up with those above.
                row->addArrangedSubview(views::makePlaceholder(preferences.fitsScreen() ? 0 : minimumTouch));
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
    // Fitted: shares of the row instead of minimum widths; space takes the rest.
    auto add = [&](const std::string& title, double minWidth, double share, void (K::*action)()) {
        auto button = makeKeyButton(title, true, false);
        if (action)
            button->addAction({self, action});
        else
            wireBackspaceKey(*button);
        if (!preferences.fitsScreen())
            button->widthAnchor().greaterThanOrEqualToConstant(minWidth)->setActive(true);
        else if (share > 0)
            fitWidth(*button, *row, share);
        showPresses(*button, false);
        row->addArrangedSubview(button);
    };
    add("ABC", 44, 0.13, &K::abcTapped);
    add("?123", 44, 0.13, &K::symbolsTapped);
    add("space", 72, 0, &K::spaceTapped);
    add("\u232B", 44, 0.13, nullptr);
    add(returnKeyTitle, 64, 0.18, &K::returnTapped);
    return row;
}

} // namespace keyboard
