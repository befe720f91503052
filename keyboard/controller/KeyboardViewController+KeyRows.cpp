/*
 * Builds the letters and symbols pages into keysStack and bottomStack. rebuildKeys clears both
 * stacks and picks a page builder. Every key comes from makeKeyButton, gets a tap action or
 * backspace wiring, shows presses, and may get a variation long press. With
 * preferences.fitsScreen() set, widths are shares of the row through fitWidth; otherwise they are
 * point minimums through requireWidth and minimumTouch. Titles read caps and shift only when they
 * are made, so a change of shift state shows only after a rebuild.
 */
#include "keyboard/controller/KeyboardViewController.h"

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/ViewBuilders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"

namespace keyboard {

namespace text = foundation::text;

namespace {

constexpr double rowSpacing = 4;

// "Fit the screen": shares of a row's width. Shift and backspace take one and a half letter keys of a
// ten-key row; space takes what the others leave.
constexpr double fittedShiftShare = 0.15;
constexpr double fittedPageKeyShare = 0.13;
constexpr double fittedNarrowKeyShare = 0.1;
constexpr double fittedReturnShare = 0.18;
// Function titles ("?123", "Search") get a smaller font there, so that they fit the narrower keys.
constexpr double fittedFunctionTitleSize = 15;

std::shared_ptr<ui::StackView> makeHorizontalRow(ui::StackViewDistribution distribution) {
    return views::makeStack(ui::LayoutAxis::Horizontal, rowSpacing, distribution);
}

// This is only a lower bound: a Fill row can still stretch the view past it.
void requireWidth(ui::View& view, double width) {
    view.widthAnchor().greaterThanOrEqualToConstant(width)->setActive(true);
}

} // namespace

void KeyboardViewController::rebuildKeys() {
    // An open popup goes before the key it belongs to disappears.
    dismissVariationPopup();
    // The preview bubble is a subview of the root view, not of any row, so removing the rows would
    // leave it on screen.
    hideKeyPreview();
    applyGeometry();
    // Copies: removing a view changes the arranged list.
    auto rows = keysStack->arrangedSubviews();
    for (const auto& row : rows)
        row->removeFromSuperview();
    auto bottom = bottomStack->arrangedSubviews();
    for (const auto& row : bottom)
        row->removeFromSuperview();
    // Suggestions show on the letters page only and are hidden on the symbols and emoji pages.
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

// This clears bottomStack again, so the stack holds just the new row even when it is called
// without rebuildKeys' clearing.
void KeyboardViewController::installBottomRow(std::shared_ptr<ui::StackView> row) {
    auto old = bottomStack->arrangedSubviews();
    for (const auto& view : old)
        view->removeFromSuperview();
    bottomStack->addArrangedSubview(std::move(row));
}

// Rows one and two are plain letter rows that follow the shift state and show the bubble. Row
// three adds shift and backspace around its letters, and the special row holds the accent keys.
void KeyboardViewController::buildLettersPage() {
    keysStack->addArrangedSubview(makeRow(row1, true, false));
    keysStack->addArrangedSubview(makeRow(row2, true, false));
    keysStack->addArrangedSubview(makeRow3());
    keysStack->addArrangedSubview(makeSpecialRow());
    installBottomRow(makeLettersBottomRow());
}

// With letters false and exact true, symbol titles are kept exactly as listed, taps go to
// exactKeyTapped, and no key shows a preview bubble.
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
    // Example: "a" becomes "A" with caps or shift set, while "?" and "1" come back unchanged.
    if (!text::firstCharacterIsLetter(title))
        return title;
    return upper ? text::uppercased(title) : text::lowercased(title);
}

} // namespace

std::shared_ptr<ui::StackView> KeyboardViewController::makeRow(const std::vector<std::string>& keys,
                                                               bool letters, bool exact) {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::FillEqually);
    fitRowHeight(*row);
    for (const auto& key : keys) {
        std::string title = letters ? casedTitle(key, caps || shift) : key;
        auto button = makeKeyButton(title, false, false);
        button->addAction(
            {self, exact ? &KeyboardViewController::exactKeyTapped : &KeyboardViewController::keyTapped});
        showPresses(*button, letters);
        // The lookup uses the cased title, so with shift on a key titled "A" needs an "A" entry.
        // attachVariation stores that same title for handleLongPress to look up again.
        if (!variations.empty() && variations.contains(title))
            attachVariation(button, title);
        row->addArrangedSubview(button);
    }
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeRow3() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    fitRowHeight(*row);
    const bool fit = preferences.fitsScreen();

    // The shift key has three titles: "CAPS" when caps lock is on, "SHIFT" for a one-time shift,
    // and "shift" otherwise.
    auto shiftKey = makeKeyButton(caps ? "CAPS" : (shift ? "SHIFT" : "shift"), true, false);
    shiftKey->addAction({self, &KeyboardViewController::shiftTapped});
    // In fitted mode the key gets 0.15 of the row's width, which is 56.25 points on a 375-point
    // row. Otherwise it gets at least 56 points.
    if (fit)
        fitWidth(*shiftKey, *row, fittedShiftShare);
    else
        requireWidth(*shiftKey, 56);
    showPresses(*shiftKey, false);
    row->addArrangedSubview(shiftKey);

    // The inner stack gives the letters equal widths, while the outer Fill row hands them whatever
    // shift and backspace leave.
    auto letters = makeHorizontalRow(ui::StackViewDistribution::FillEqually);
    for (const auto& key : row3) {
        std::string title = casedTitle(key, caps || shift);
        auto button = makeKeyButton(title, false, false);
        button->addAction({self, &KeyboardViewController::keyTapped});
        showPresses(*button, true);
        if (!variations.empty() && variations.contains(title))
            attachVariation(button, title);
        letters->addArrangedSubview(button);
    }
    row->addArrangedSubview(letters);

    auto backspace = makeKeyButton("\u232B", true, false);
    // Backspace gets no tap action here; wireBackspaceKey attaches all of its behaviour.
    wireBackspaceKey(*backspace);
    if (fit)
        fitWidth(*backspace, *row, fittedShiftShare);
    else
        requireWidth(*backspace, 56);
    showPresses(*backspace, false);
    row->addArrangedSubview(backspace);
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeSpecialRow() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    fitRowHeight(*row);
    // The two flexible spacers keep the accent keys together in the middle.
    row->addArrangedSubview(views::makePlaceholder());
    for (const auto& key : specialRow) {
        std::string title = casedTitle(key, caps || shift);
        auto button = makeKeyButton(title, false, true);
        // This minimum applies in both modes, so accent keys stay at least 88 points wide even
        // under "Fit the screen".
        requireWidth(*button, 88);
        button->addAction({self, &KeyboardViewController::keyTapped});
        showPresses(*button, true);
        if (!variations.empty() && variations.contains(title))
            attachVariation(button, title);
        row->addArrangedSubview(button);
    }
    row->addArrangedSubview(views::makePlaceholder());
    return row;
}

namespace {

// What the bottom rows append with: a key from the factory, wired by `wire`, at least minWidth wide (in
// "Fit the screen": share of the row, or the rest of it for a share of 0).
auto bottomKeyAdder(KeyboardViewController& keyboard, ui::StackView& row) {
    // The adder holds the keyboard and the row by reference, so it must not outlive either one;
    // here both builders use it only before they return the row.
    return
        [&keyboard, &row](const std::string& title, bool action, double minWidth, double share, auto wire) {
            auto button = keyboard.makeKeyButton(title, action, false);
            wire(*button);
            // In fitted mode a share of 0 adds no width constraint, so the Fill row gives that key
            // everything left over.
            if (!keyboard.preferences.fitsScreen())
                requireWidth(*button, minWidth);
            else if (share > 0)
                keyboard.fitWidth(*button, row, share);
            keyboard.showPresses(*button, false);
            row.addArrangedSubview(button);
        };
}

// A bottom key's wiring: its tap calls the keyboard's method.
template <class Method>
auto tapCalls(const std::shared_ptr<KeyboardViewController>& keyboard, Method method) {
    // The lambda keeps its own shared_ptr to the keyboard and hands it to each action it adds.
    return [keyboard, method](ui::Button& button) { button.addAction({keyboard, method}); };
}

} // namespace

std::shared_ptr<ui::StackView> KeyboardViewController::makeLettersBottomRow() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    auto add = bottomKeyAdder(*this, *row);
    using K = KeyboardViewController;
    const double pageShare = fittedPageKeyShare, narrow = fittedNarrowKeyShare;
    // In fitted mode the shares sum to 0.13 + 3 × 0.1 + 0.18 = 0.61. On a 375-point row, space
    // then gets 375 × 0.39 − 5 gaps × 4 = 126.25 points.
    add("?123", true, 56, pageShare, tapCalls(self, &K::symbolsTapped));
    add("\U0001F600", true, 44, narrow, tapCalls(self, &K::emojiTapped));
    add(",", false, 44, narrow, tapCalls(self, &K::exactKeyTapped));
    add("space", true, 72, 0, tapCalls(self, &K::spaceTapped));
    add(".", false, 44, narrow, tapCalls(self, &K::exactKeyTapped));
    add(returnKeyTitle, true, 64, fittedReturnShare, tapCalls(self, &K::returnTapped));
    return row;
}

std::shared_ptr<ui::StackView> KeyboardViewController::makeSymbolsBottomRow() {
    auto self = sharedSelf();
    auto row = makeHorizontalRow(ui::StackViewDistribution::Fill);
    auto add = bottomKeyAdder(*this, *row);
    using K = KeyboardViewController;
    // The shares here sum to 0.74 because backspace takes one more page-key share, so space gets
    // 0.26 of the row less six 4-point gaps.
    const double pageShare = fittedPageKeyShare, narrow = fittedNarrowKeyShare;
    add("ABC", true, 56, pageShare, tapCalls(self, &K::abcTapped));
    add("\U0001F600", true, 44, narrow, tapCalls(self, &K::emojiTapped));
    add(",", false, 44, narrow, tapCalls(self, &K::exactKeyTapped));
    add("space", true, 64, 0, tapCalls(self, &K::spaceTapped));
    add(".", false, 44, narrow, tapCalls(self, &K::exactKeyTapped));
    // The [&] capture is safe only because add calls the wiring at once, inside this call.
    add("\u232B", true, 44, pageShare, [&](ui::Button& b) { wireBackspaceKey(b); });
    add(returnKeyTitle, true, 64, fittedReturnShare, tapCalls(self, &K::returnTapped));
    return row;
}

std::shared_ptr<ui::Button> KeyboardViewController::makeKeyButton(const std::string& title, bool action,
                                                                  bool accent) {
    const bool fit = preferences.fitsScreen();
    auto button = ui::Button::make(ui::ButtonType::System);
    button->setTitle(title, ui::ControlState::Normal);
    // Fitted function keys get 15-point titles; every other key, including letters in fitted mode,
    // gets 18.
    const double titleSize = fit && action ? fittedFunctionTitleSize : 18;
    button->titleLabel()->setFont(ui::Font::systemFont(titleSize, ui::FontWeight::Semibold));
    button->layer().setCornerRadius(8);
    button->layer().setBorderWidth(1);
    // Accent is tested first; no key passes both flags.
    button->setBackgroundColor(themed(accent || action ? palette::functionKey : palette::key));
    button->setTitleColor(themed(accent ? palette::accent : palette::title), ui::ControlState::Normal);
    button->layer().setBorderColor(themed(palette::border));
    // Fitted keys take their size from their rows; every point around them still reaches them.
    if (!fit)
        ui::LayoutConstraint::activate({
            button->heightAnchor().greaterThanOrEqualToConstant(minimumTouch),
            button->widthAnchor().greaterThanOrEqualToConstant(minimumTouch),
        });
    button->setEnabled(true);
    button->setClipsToBounds(true);
    return button;
}

// The check repeats what the callers already test, so calling this outside fitted mode adds no
// constraint. The width equals the row's width times share, plus 0.
void KeyboardViewController::fitWidth(ui::Button& key, ui::View& row, double share) {
    if (preferences.fitsScreen())
        key.widthAnchor().equalTo(row.widthAnchor(), share, 0)->setActive(true);
}

} // namespace keyboard
