/*
 * Builds the keyboard's shell and keeps its geometry, theme and height in step with the
 * preferences and the screen. buildUI() stacks three parts in rootStack: the suggestion bar
 * (heading, candidate strip, meaning line), the scrolling key rows and the scrolling bottom row.
 * It also stores in geometry the constraints that applyGeometry() later retunes. applyGeometry()
 * does nothing until buildUI() has set suggestionsContainer. updateKeyboardHeight() sets the
 * height first, because applyGeometry() judges compactness from heightConstraint. fitRowHeight()
 * reads the rowHeightOffset that applyGeometry() last computed, so rows must be rebuilt whenever
 * it changes.
 */
#include "keyboard/controller/KeyboardViewController.h"

#include <algorithm>

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/ViewBuilders.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace keyboard {

namespace {

using ui::LayoutConstraint;

// rootSpacing separates the bar, the key area and the bottom row; keyRowSpacing spaces both the
// key rows and the bottom row's keys.
constexpr double rootSpacing = 6;
constexpr double keyRowSpacing = 4;
constexpr double stripHeight = 48;
constexpr double barLineSpacing = 2;
constexpr double barSideInset = 8;
constexpr double barInset = 6;

// "Fit the screen" on a short keyboard (landscape, small screens): the bar drops its heading and
// tightens, so that five rows of keys keep at least minimumFittedKeyHeight.
constexpr double compactKeyboardHeight = 300;
constexpr double compactBarInset = 4;
constexpr double compactStripHeight = 44;
// The letters page in "Fit the screen": four key rows and the bottom row share what the bar leaves.
constexpr double fittedRows = 5;

// The height of one line of a label in font: an empty label keeps it, so the bar never changes height.
double lineHeight(const ui::Font& font) {
    // A fresh label with text that reaches above and below the baseline, so its intrinsic height
    // is one full line in font.
    auto probe = std::make_shared<ui::Label>();
    probe->setFont(font);
    probe->setText("Ag");
    return probe->intrinsicContentSize().height;
}

const ui::Font& headingFont() {
    // Built once, on the first call, then shared by every caller.
    static const ui::Font font = ui::Font::systemFont(11, ui::FontWeight::Medium);
    return font;
}

const ui::Font& meaningFont() {
    static const ui::Font font = ui::Font::systemFont(12);
    return font;
}

} // namespace

void KeyboardViewController::buildUI() {
    auto& root = view();
    root->setBackgroundColor(themed(palette::background));

    rootStack->setAxis(ui::LayoutAxis::Vertical);
    rootStack->setSpacing(rootSpacing);
    rootStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(rootStack);
    LayoutConstraint::activate(
        views::edgesPinned(*rootStack, *root, {rootInset, rootInset, rootInset, rootInset}));

    auto container = std::make_shared<ui::View>();
    container->layer().setCornerRadius(10);
    container->setTag(suggestionBarTag);
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    suggestionsContainer = container;

    auto inner = views::makeStack(ui::LayoutAxis::Vertical, barLineSpacing);
    inner->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(inner);
    auto innerEdges =
        views::edgesPinned(*inner, *container, {barInset, barSideInset, barInset, barSideInset});
    LayoutConstraint::activate(innerEdges);
    // These two pinned constraints become barTop and barBottom; applyGeometry() later sets them to
    // the inset and its negation.
    geometry.barTop = innerEdges[2];
    geometry.barBottom = innerEdges[3];

    // Both lines keep their height when empty: the keys below never move as the bar's texts change.
    suggestionsLabel->setText("Suggestions (loading\u2026)");
    suggestionsLabel->setFont(headingFont());
    suggestionsLabel->heightAnchor().equalToConstant(lineHeight(headingFont()))->setActive(true);
    inner->addArrangedSubview(suggestionsLabel);

    candidatesScroll->setShowsHorizontalScrollIndicator(false);
    candidatesScroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Kept so that compact mode can shrink the strip from 48 to 44.
    geometry.stripHeight = candidatesScroll->heightAnchor().equalToConstant(stripHeight);
    geometry.stripHeight->setActive(true);
    candidatesStack->setAxis(ui::LayoutAxis::Horizontal);
    candidatesStack->setSpacing(6);
    candidatesStack->setAlignment(ui::StackViewAlignment::Center);
    candidatesStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    candidatesScroll->addSubview(candidatesStack);
    auto candidatesEdges = views::edgesPinned(*candidatesStack, candidatesScroll->contentLayoutGuide());
    // Tying the stack's height to the visible frame lets the candidates scroll only sideways while
    // staying centred vertically.
    candidatesEdges.push_back(
        candidatesStack->heightAnchor().equalTo(candidatesScroll->frameLayoutGuide().heightAnchor()));
    LayoutConstraint::activate(candidatesEdges);
    inner->addArrangedSubview(candidatesScroll);

    meaningLabel->setText("");
    meaningLabel->setFont(meaningFont());
    meaningLabel->setNumberOfLines(1);
    meaningLabel->heightAnchor().equalToConstant(lineHeight(meaningFont()))->setActive(true);
    inner->addArrangedSubview(meaningLabel);

    rootStack->addArrangedSubview(container);
    container->setBackgroundColor(themed(palette::surface));

    keysScroll->setShowsVerticalScrollIndicator(false);
    keysScroll->setShowsHorizontalScrollIndicator(false);
    keysScroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    keysStack->setAxis(ui::LayoutAxis::Vertical);
    keysStack->setSpacing(keyRowSpacing);
    keysStack->setDistribution(ui::StackViewDistribution::Fill);
    keysStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    keysScroll->addSubview(keysStack);
    const auto& keysFrame = keysScroll->frameLayoutGuide();
    auto keysEdges = views::edgesPinned(*keysStack, keysScroll->contentLayoutGuide());
    // The keys are at least as wide as the visible area and scroll sideways when wider; the
    // equal-width constraint below starts inactive and is turned on only in "Fit the screen".
    keysEdges.push_back(keysStack->widthAnchor().greaterThanOrEqualTo(keysFrame.widthAnchor()));
    LayoutConstraint::activate(keysEdges);
    geometry.keysWidth = keysStack->widthAnchor().equalTo(keysFrame.widthAnchor());
    rootStack->addArrangedSubview(keysScroll);

    bottomScroll->setShowsHorizontalScrollIndicator(false);
    bottomScroll->setShowsVerticalScrollIndicator(false);
    bottomScroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The fixed 48-point bottom row; applyGeometry() swaps it for the fitted height when the keys
    // fit the screen.
    geometry.standardBottomHeight = bottomScroll->heightAnchor().equalToConstant(stripHeight);
    geometry.standardBottomHeight->setActive(true);
    bottomStack->setAxis(ui::LayoutAxis::Horizontal);
    bottomStack->setSpacing(keyRowSpacing);
    bottomStack->setDistribution(ui::StackViewDistribution::Fill);
    bottomStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottomScroll->addSubview(bottomStack);
    const auto& bottomFrame = bottomScroll->frameLayoutGuide();
    auto bottomEdges = views::edgesPinned(*bottomStack, bottomScroll->contentLayoutGuide());
    bottomEdges.push_back(bottomStack->heightAnchor().equalTo(bottomFrame.heightAnchor()));
    bottomEdges.push_back(bottomStack->widthAnchor().greaterThanOrEqualTo(bottomFrame.widthAnchor()));
    LayoutConstraint::activate(bottomEdges);
    geometry.bottomWidth = bottomStack->widthAnchor().equalTo(bottomFrame.widthAnchor());
    rootStack->addArrangedSubview(bottomScroll);

    // The keys and an empty bar are drawn once here; the bar's heading is replaced by whatever
    // renderCandidates() shows.
    rebuildKeys();
    renderCandidates({}, "");
}

bool KeyboardViewController::applyGeometry() {
    if (!suggestionsContainer)
        return false;
    const bool fit = preferences.fitsScreen();
    // Before viewDidLoad() the height reads as 0, so "Fit the screen" then counts as compact.
    const double height = heightConstraint ? heightConstraint->constant() : 0;
    const bool compact = fit && height < compactKeyboardHeight;
    // Nothing to do when neither the chosen geometry nor compactness changed; the false return
    // spares the caller a rebuild.
    if (geometry.keys == preferences.keys && geometry.compact == compact)
        return false;
    geometry.keys = preferences.keys;
    geometry.compact = compact;

    const double inset = compact ? compactBarInset : barInset;
    const double strip = compact ? compactStripHeight : stripHeight;
    geometry.barTop->setConstant(inset);
    geometry.barBottom->setConstant(-inset);
    geometry.stripHeight->setConstant(strip);
    suggestionsLabel->setHidden(compact);

    // The bar's height is fixed by its parts: the lines keep their heights, the strip is fixed.
    double bar = 2 * inset + strip + barLineSpacing + lineHeight(meaningFont());
    // Worked example (standard): 2·6 + 48 + 2 + meaning line, plus heading line + 2, which is 64
    // plus both line heights; compact is 2·4 + 44 + 2 + meaning line.
    if (!compact)
        bar += lineHeight(headingFont()) + barLineSpacing;
    // rootStack = bar + 2 spacings + rows * key + (rows - 2) row spacings (the bottom row is outside
    // keysStack), solved for the key.
    geometry.rowHeightOffset = -(bar + 2 * rootSpacing + (fittedRows - 2) * keyRowSpacing) / fittedRows;

    // The offset is baked into the constraint, so the old one is retired and a new one is built
    // each time.
    if (geometry.fittedBottomHeight)
        geometry.fittedBottomHeight->setActive(false);
    geometry.fittedBottomHeight = bottomScroll->heightAnchor().equalTo(
        rootStack->heightAnchor(), 1 / fittedRows, geometry.rowHeightOffset);
    // Exactly one of the two bottom-row heights is active at a time.
    geometry.standardBottomHeight->setActive(!fit);
    geometry.fittedBottomHeight->setActive(fit);
    geometry.keysWidth->setActive(fit);
    geometry.bottomWidth->setActive(fit);
    return true;
}

// Rows made before a later applyGeometry() keep the old offset, which is why a change there is
// followed by rebuildKeys().
void KeyboardViewController::fitRowHeight(ui::View& view) {
    if (!preferences.fitsScreen())
        return;
    view.heightAnchor()
        .equalTo(rootStack->heightAnchor(), 1 / fittedRows, geometry.rowHeightOffset)
        ->setActive(true);
}

void KeyboardViewController::applyTheme() {
    view()->setBackgroundColor(themed(palette::background));
    // The bar is found by its tag, also while it is hidden.
    for (const auto& arranged : rootStack->arrangedSubviews()) {
        // Only the first arranged view carrying the bar's tag is recoloured.
        if (arranged->tag() == suggestionBarTag) {
            arranged->setBackgroundColor(themed(palette::surface));
            break;
        }
    }
    suggestionsLabel->setTextColor(themed(palette::secondaryText));
    meaningLabel->setTextColor(themed(palette::meaningText));
}

void KeyboardViewController::updateKeyboardHeight() {
    ui::Rect screen = ui::Screen::main().bounds();
    double screenHeight = screen.height();
    double screenWidth = screen.width();
    const auto& root = view();
    // Without a window yet, the screen's height stands in for it.
    double windowHeight = root->window() ? root->window()->bounds().height() : screenHeight;

    // Windows shorter than 240 fall back to the smaller of the screen and 240. For example, window
    // 200 on an 800 screen gives 240, and window 600 on an 800 screen gives 600.
    double effective =
        windowHeight >= 240 ? std::min(windowHeight, screenHeight) : std::min(screenHeight, 240.0);
    // Orientation is judged on the screen, not on the window.
    bool landscape = screenHeight < screenWidth;
    // Taller space gets a taller preset, and landscape is always lower than portrait at the same
    // size.
    double preset;
    if (effective >= 900)
        preset = landscape ? 300 : 360;
    else if (effective >= 700)
        preset = landscape ? 280 : 336;
    else
        preset = landscape ? 260 : 312;
    // The keyboard leaves at least 60 points of the effective height free, but never goes below
    // 260. For example, effective 300 in portrait takes preset 312, the cap is 260, so the height
    // is 260.
    double cap = std::max(effective - 60, 260.0);
    double height = std::min(cap, preset);

    if (heightConstraint)
        heightConstraint->setConstant(height);
    // Before the view has a width, the last preferred width is kept.
    double width = root->bounds().width() > 0 ? root->bounds().width() : preferredContentSize().width;
    setPreferredContentSize({width, height});
    // A fitted keyboard that became short or tall again needs rows of the new height.
    if (geometry.keys && applyGeometry())
        rebuildKeys();
}

} // namespace keyboard
