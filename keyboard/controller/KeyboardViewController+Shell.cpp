#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace keyboard {

namespace {

using ui::Color;
using ui::LayoutConstraint;

constexpr std::int64_t suggestionBarTag = 900;

const Color viewBackgroundLight{0.976, 0.957, 0.922};
const Color viewBackgroundDark{0.075, 0.063, 0.043};
const Color suggestionBarLight = Color::white();
const Color suggestionBarDark{0.11, 0.09, 0.063};
const Color headingLight{0.427, 0.373, 0.306};
const Color headingDark{0.722, 0.663, 0.588};
const Color meaningLight{0.541, 0.478, 0.392};
const Color meaningDark{0.659, 0.6, 0.518};

constexpr double stripHeight = 48;

} // namespace

void KeyboardViewController::buildUI() {
    auto& root = view();
    root->setBackgroundColor(themed(viewBackgroundLight, viewBackgroundDark));

    rootStack->setAxis(ui::LayoutAxis::Vertical);
    rootStack->setSpacing(6);
    rootStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(rootStack);
    LayoutConstraint::activate({
        rootStack->leadingAnchor().equalTo(root->leadingAnchor(), 4),
        rootStack->trailingAnchor().equalTo(root->trailingAnchor(), -4),
        rootStack->topAnchor().equalTo(root->topAnchor(), 4),
        rootStack->bottomAnchor().equalTo(root->bottomAnchor(), -4),
    });

    auto container = std::make_shared<ui::View>();
    container->layer().setCornerRadius(10);
    container->setTag(suggestionBarTag);
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    suggestionsContainer = container;

    auto inner = std::make_shared<ui::StackView>();
    inner->setAxis(ui::LayoutAxis::Vertical);
    inner->setSpacing(2);
    inner->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(inner);
    LayoutConstraint::activate({
        inner->leadingAnchor().equalTo(container->leadingAnchor(), 8),
        inner->trailingAnchor().equalTo(container->trailingAnchor(), -8),
        inner->topAnchor().equalTo(container->topAnchor(), 6),
        inner->bottomAnchor().equalTo(container->bottomAnchor(), -6),
    });

    suggestionsLabel->setText("Suggestions (loading\u2026)");
    suggestionsLabel->setFont(ui::Font::systemFont(11, ui::FontWeight::Medium));
    inner->addArrangedSubview(suggestionsLabel);

    candidatesScroll->setShowsHorizontalScrollIndicator(false);
    candidatesScroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    candidatesScroll->heightAnchor().equalToConstant(stripHeight)->setActive(true);
    candidatesStack->setAxis(ui::LayoutAxis::Horizontal);
    candidatesStack->setSpacing(6);
    candidatesStack->setAlignment(ui::StackViewAlignment::Center);
    candidatesStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    candidatesScroll->addSubview(candidatesStack);
    const auto& candidatesContent = candidatesScroll->contentLayoutGuide();
    LayoutConstraint::activate({
        candidatesStack->leadingAnchor().equalTo(candidatesContent.leadingAnchor()),
        candidatesStack->trailingAnchor().equalTo(candidatesContent.trailingAnchor()),
        candidatesStack->topAnchor().equalTo(candidatesContent.topAnchor()),
        candidatesStack->bottomAnchor().equalTo(candidatesContent.bottomAnchor()),
        candidatesStack->heightAnchor().equalTo(candidatesScroll->frameLayoutGuide().heightAnchor()),
    });
    inner->addArrangedSubview(candidatesScroll);

    meaningLabel->setText("");
    meaningLabel->setFont(ui::Font::systemFont(12));
    meaningLabel->setNumberOfLines(1);
    inner->addArrangedSubview(meaningLabel);

    rootStack->addArrangedSubview(container);
    container->setBackgroundColor(themed(suggestionBarLight, suggestionBarDark));

    keysScroll->setShowsVerticalScrollIndicator(false);
    keysScroll->setShowsHorizontalScrollIndicator(false);
    keysScroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    keysStack->setAxis(ui::LayoutAxis::Vertical);
    keysStack->setSpacing(4);
    keysStack->setDistribution(ui::StackViewDistribution::Fill);
    keysStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    keysScroll->addSubview(keysStack);
    const auto& keysContent = keysScroll->contentLayoutGuide();
    LayoutConstraint::activate({
        keysStack->leadingAnchor().equalTo(keysContent.leadingAnchor()),
        keysStack->trailingAnchor().equalTo(keysContent.trailingAnchor()),
        keysStack->topAnchor().equalTo(keysContent.topAnchor()),
        keysStack->bottomAnchor().equalTo(keysContent.bottomAnchor()),
        keysStack->widthAnchor().greaterThanOrEqualTo(keysScroll->frameLayoutGuide().widthAnchor()),
    });
    rootStack->addArrangedSubview(keysScroll);

    bottomScroll->setShowsHorizontalScrollIndicator(false);
    bottomScroll->setShowsVerticalScrollIndicator(false);
    bottomScroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottomScroll->heightAnchor().equalToConstant(stripHeight)->setActive(true);
    bottomStack->setAxis(ui::LayoutAxis::Horizontal);
    bottomStack->setSpacing(4);
    bottomStack->setDistribution(ui::StackViewDistribution::Fill);
    bottomStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottomScroll->addSubview(bottomStack);
    const auto& bottomContent = bottomScroll->contentLayoutGuide();
    const auto& bottomFrame = bottomScroll->frameLayoutGuide();
    LayoutConstraint::activate({
        bottomStack->leadingAnchor().equalTo(bottomContent.leadingAnchor()),
        bottomStack->trailingAnchor().equalTo(bottomContent.trailingAnchor()),
        bottomStack->topAnchor().equalTo(bottomContent.topAnchor()),
        bottomStack->bottomAnchor().equalTo(bottomContent.bottomAnchor()),
        bottomStack->heightAnchor().equalTo(bottomFrame.heightAnchor()),
        bottomStack->widthAnchor().greaterThanOrEqualTo(bottomFrame.widthAnchor()),
    });
    rootStack->addArrangedSubview(bottomScroll);

    rebuildKeys();
    renderCandidates({}, "");
}

void KeyboardViewController::applyTheme() {
    view()->setBackgroundColor(themed(viewBackgroundLight, viewBackgroundDark));
    // The bar is found by its tag, also while it is hidden.
    for (const auto& arranged : rootStack->arrangedSubviews()) {
        if (arranged->tag() == suggestionBarTag) {
            arranged->setBackgroundColor(themed(suggestionBarLight, suggestionBarDark));
            break;
        }
    }
    suggestionsLabel->setTextColor(themed(headingLight, headingDark));
    meaningLabel->setTextColor(themed(meaningLight, meaningDark));
}

void KeyboardViewController::updateKeyboardHeight() {
    ui::Rect screen = ui::Screen::main().bounds();
    double screenHeight = screen.height();
    double screenWidth = screen.width();
    const auto& root = view();
    double windowHeight = root->window() ? root->window()->bounds().height() : screenHeight;

    double effective =
        windowHeight >= 240 ? std::min(windowHeight, screenHeight) : std::min(screenHeight, 240.0);
    // Orientation is judged on the screen, not on the window.
    bool landscape = screenHeight < screenWidth;
    double preset;
    if (effective >= 900)
        preset = landscape ? 300 : 360;
    else if (effective >= 700)
        preset = landscape ? 280 : 336;
    else
        preset = landscape ? 260 : 312;
    double cap = std::max(effective - 60, 260.0);
    double height = std::min(cap, preset);

    if (heightConstraint)
        heightConstraint->setConstant(height);
    double width = root->bounds().width() > 0 ? root->bounds().width() : preferredContentSize().width;
    setPreferredContentSize({width, height});
}

} // namespace keyboard
