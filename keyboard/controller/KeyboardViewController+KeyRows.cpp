#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"

namespace keyboard {

namespace text = foundation::text;

namespace {

using ui::Color;

const Color keyBorderLight{0.847, 0.776, 0.671};
const Color keyBorderDark{0.275, 0.227, 0.173};
const Color normalKeyLight = Color::white();
const Color normalKeyDark{0.141, 0.114, 0.078};
const Color functionKeyLight{0.945, 0.91, 0.851};
const Color functionKeyDark{0.2, 0.161, 0.118};
const Color accentTitleLight{0.706, 0.38, 0.184};
const Color accentTitleDark{0.894, 0.718, 0.353};
const Color keyTitleLight{0.145, 0.114, 0.082};
const Color keyTitleDark{0.969, 0.945, 0.902};

std::shared_ptr<ui::StackView> makeHorizontalRow(ui::StackViewDistribution distribution) {
    auto row = std::make_shared<ui::StackView>();
    row->setAxis(ui::LayoutAxis::Horizontal);
    row->setSpacing(4);
    row->setDistribution(distribution);
    return row;
}

void requireWidth(ui::View& view, double width) {
    view.widthAnchor().greaterThanOrEqualToConstant(width)->setActive(true);
}

// What both bottom rows append with: a key from the factory, wired by `wire`, at least minWidth wide.
auto bottomKeyAdder(KeyboardViewController& keyboard, ui::StackView& row) {
    return [&keyboard, &row](const std::string& title, bool action, double minWidth, auto wire) {
        auto button = keyboard.makeKeyButton(title, action, false);
        wire(*button);
        requireWidth(*button, minWidth);
        row.addArrangedSubview(button);
    };
}

// A flexible, empty place that gives up its width first.
std::shared_ptr<ui::View> makeSpacer() {
    auto spacer = std::make_shared<ui::View>();
    spacer->setContentHuggingPriority(ui::Priority::DefaultLow, ui::LayoutAxis::Horizontal);
    spacer->setContentCompressionResistancePriority(ui::Priority::DefaultLow, ui::LayoutAxis::Horizontal);
    return spacer;
}

} // namespace

void KeyboardViewController::rebuildKeys() {
    // An open popup goes before the key it belongs to disappears.
    dismissVariationPopup();
    // Copies: removing a view changes the arranged list.
    auto rows = keysStack->arrangedSubviews();
    for (const auto& row : rows)
        row->removeFromSuperview();
    auto bottom = bottomStack->arrangedSubviews();
    for (const auto& row : bottom)
        row->removeFromSuperview();
    if (suggestionsContainer)
        suggestionsContainer->setHidden(page != Page::letters);
    switch (page) {
    case Page::letters:
        buildLettersPage();
        break;
    case Page::symbols:
        buildSymbolsPage();
        break;
    case Page::emoji:
        buildEmojiPage();
        break;
    }
}

void KeyboardViewController::installBottomRow(std::shared_ptr<ui::StackView> row) {
    auto old = bottomStack->arrangedSubviews();
    for (const auto& view : old)
        view->removeFromSuperview();
    bottomStack->addArrangedSubview(std::move(row));
}

void KeyboardViewController::buildLettersPage() {
    keysStack->addArrangedSubview(makeRow(row1, true, false));
    keysStack->addArrangedSubview(makeRow(row2, true, false));
    keysStack->addArrangedSubview(makeRow3());
    keysStack->addArrangedSubview(makeSpecialRow());
    installBottomRow(makeLettersBottomRow());
}

void KeyboardViewController::buildSymbolsPage() {
    keysStack->addArrangedSubview(makeRow(numberRow, false, true));
    keysStack->addArrangedSubview(makeRow(symbolRow, false, true));
    keysStack->addArrangedSubview(makeRow(punctuationRow, false, true));
    keysStack->addArrangedSubview(makeRow(currencyRow, false, true));
    keysStack->addArrangedSubview(makeChartHeaderRow());
    keysStack->addArrangedSubview(makeVariationChart());
    installBottomRow(makeSymbolsBottomRow());
}

namespace {

// Letter titles follow the shift state; anything that does not start with a letter is left as it is.
std::string casedTitle(const std::string& title, bool upper) {
    if (!text::firstCharacterIsLetter(title))
        return title;
    return upper ? text::uppercased(title) : text::lowercased(title);
}

} // namespace

std::shared_ptr<ui::StackView> KeyboardViewController::makeRow(const std::vector<std::string>& keys,
                                                               bool letters, bool exact) {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::FillEqually);
    for (const auto& key : keys) {
        std::string title = letters ? casedTitle(key, caps || shift) : key;
        auto button = makeKeyButton(title, false, false);
        requireWidth(*button, minimumTouch);
        if (exact)
            button->addTarget(self, "exactKeyTapped:", &KeyboardViewController::exactKeyTapped);
        else
            button->addTarget(self, "keyTapped:", &KeyboardViewController::keyTapped);
        if (!variations.empty() && variations.contains(title))
            attachVariation(button, title);
        row->addArrangedSubview(button);
    }
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeRow3() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);

    auto shiftKey = makeKeyButton(caps ? "CAPS" : (shift ? "SHIFT" : "shift"), true, false);
    shiftKey->addTarget(self, "shiftTapped", &KeyboardViewController::shiftTapped);
    requireWidth(*shiftKey, 56);
    row->addArrangedSubview(shiftKey);

    auto letters = makeHorizontalRow(ui::StackViewDistribution::FillEqually);
    for (const auto& key : row3) {
        std::string title = casedTitle(key, caps || shift);
        auto button = makeKeyButton(title, false, false);
        requireWidth(*button, minimumTouch);
        button->addTarget(self, "keyTapped:", &KeyboardViewController::keyTapped);
        if (!variations.empty() && variations.contains(title))
            attachVariation(button, title);
        letters->addArrangedSubview(button);
    }
    row->addArrangedSubview(letters);

    auto backspace = makeKeyButton("\u232B", true, false);
    backspace->addTarget(self, "backspaceTapped", &KeyboardViewController::backspaceTapped);
    requireWidth(*backspace, 56);
    row->addArrangedSubview(backspace);
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeSpecialRow() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    // The two flexible spacers keep the accent keys together in the middle.
    row->addArrangedSubview(makeSpacer());
    for (const auto& key : specialRow) {
        std::string title = casedTitle(key, caps || shift);
        auto button = makeKeyButton(title, false, true);
        requireWidth(*button, 88);
        button->addTarget(self, "keyTapped:", &KeyboardViewController::keyTapped);
        if (!variations.empty() && variations.contains(title))
            attachVariation(button, title);
        row->addArrangedSubview(button);
    }
    row->addArrangedSubview(makeSpacer());
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeLettersBottomRow() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    auto add = bottomKeyAdder(*this, *row);
    using K = KeyboardViewController;
    add("?123", true, 56, [&](ui::Button& b) { b.addTarget(self, "symbolsTapped", &K::symbolsTapped); });
    add("\U0001F600", true, 44, [&](ui::Button& b) { b.addTarget(self, "emojiTapped", &K::emojiTapped); });
    add(",", false, 44, [&](ui::Button& b) { b.addTarget(self, "exactKeyTapped:", &K::exactKeyTapped); });
    add("space", true, 72, [&](ui::Button& b) { b.addTarget(self, "spaceTapped", &K::spaceTapped); });
    add(".", false, 44, [&](ui::Button& b) { b.addTarget(self, "exactKeyTapped:", &K::exactKeyTapped); });
    add(returnKeyTitle, true, 64,
        [&](ui::Button& b) { b.addTarget(self, "returnTapped", &K::returnTapped); });
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeSymbolsBottomRow() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    auto add = bottomKeyAdder(*this, *row);
    using K = KeyboardViewController;
    add("ABC", true, 56, [&](ui::Button& b) { b.addTarget(self, "abcTapped", &K::abcTapped); });
    add("\U0001F600", true, 44, [&](ui::Button& b) { b.addTarget(self, "emojiTapped", &K::emojiTapped); });
    add(",", false, 44, [&](ui::Button& b) { b.addTarget(self, "exactKeyTapped:", &K::exactKeyTapped); });
    add("space", true, 64, [&](ui::Button& b) { b.addTarget(self, "spaceTapped", &K::spaceTapped); });
    add(".", false, 44, [&](ui::Button& b) { b.addTarget(self, "exactKeyTapped:", &K::exactKeyTapped); });
    add("\u232B", true, 44,
        [&](ui::Button& b) { b.addTarget(self, "backspaceTapped", &K::backspaceTapped); });
    add(returnKeyTitle, true, 64,
        [&](ui::Button& b) { b.addTarget(self, "returnTapped", &K::returnTapped); });
    return row;
}

std::shared_ptr<ui::Button> KeyboardViewController::makeKeyButton(const std::string& title, bool action,
                                                                  bool accent) {
    auto button = ui::Button::make(ui::ButtonType::System);
    button->setTitle(title, ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(18, ui::FontWeight::Semibold));
    button->layer().setCornerRadius(8);
    button->layer().setBorderWidth(1);
    // Accent is tested first; no key passes both flags.
    if (accent || action)
        button->setBackgroundColor(themed(functionKeyLight, functionKeyDark));
    else
        button->setBackgroundColor(themed(normalKeyLight, normalKeyDark));
    if (accent)
        button->setTitleColor(themed(accentTitleLight, accentTitleDark), ui::ControlState::Normal);
    else
        button->setTitleColor(themed(keyTitleLight, keyTitleDark), ui::ControlState::Normal);
    button->layer().setBorderColor(themed(keyBorderLight, keyBorderDark));
    ui::LayoutConstraint::activate({
        button->heightAnchor().greaterThanOrEqualToConstant(minimumTouch),
        button->widthAnchor().greaterThanOrEqualToConstant(minimumTouch),
    });
    button->setEnabled(true);
    button->setClipsToBounds(true);
    return button;
}

} // namespace keyboard
