#include "keyboard/controller/KeyboardViewController.h"

// Placeholder until the emoji page is built: the page shows no tabs and no grid, only a bottom row that
// leads back to the letters and symbols pages.
namespace keyboard {

void KeyboardViewController::buildEmojiPage() {
    keysStack->addArrangedSubview(makeEmojiGrid());
    installBottomRow(makeEmojiBottomRow());
}

void KeyboardViewController::emojiCategoryTapped(ui::Button& sender) {
    emojiCategory = sender.tag() - 1000;
    rebuildKeys();
}

std::shared_ptr<ui::ScrollView> KeyboardViewController::makeEmojiGrid() {
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    return scroll;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeEmojiBottomRow() {
    auto self = sharedSelf();
    auto row = std::make_shared<ui::StackView>();
    row->setAxis(ui::LayoutAxis::Horizontal);
    row->setSpacing(4);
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
