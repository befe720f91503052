/*
 * Builds the setup screen in code when its view loads: a scroll view on the root holds a vertical
 * stack of icon, title, subtitle, instructions and a settings button. The instruction text is a
 * fixed list of lines joined by newlines, and the icon is drawn at runtime when the asset is
 * missing.
 */
#include "app/ViewController.h"

#include <string>
#include <string_view>

#include "platform/app/Application.h"
#include "platform/app/BezierPath.h"
#include "platform/app/ImageContext.h"
#include "platform/app/StringDrawing.h"
#include "platform/app/URL.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"

namespace app {

namespace {

// Used as both the navigation title and the large title label, so the two always read the same.
constexpr const char* appName = "Zẽ́rapi Keyboard";

// Line 9 names only the letters the main keyboard has: ɛ and ɔ have keys there, ŋ has none.
constexpr std::string_view instructionLines[] = {
    "How to enable:",
    "",
    "1. Open Settings → General → Keyboard → Keyboards → Add New Keyboard…",
    "2. Select “Zẽ́rapi Keyboard”.",
    "3. Open any app, tap a text field, and tap the globe 🌐 key to switch to Zẽ́rapi Keyboard.",
    "",
    "Using the keyboard:",
    "• Type to see Zerapi ⇄ English suggestions that narrow as you type, with faint meanings.",
    "• ɛ and ɔ are on the main keyboard.",
    "• Long-press any vowel (a, e, ɛ, i, o, ɔ, u) and slide to choose its tone/intonation variation. In "
    "Shift/Caps, variations are capitalized.",
    "• The keyboard supports light and dark appearance.",
};

// A newline goes between each pair of lines and none after the last. The empty entries therefore
// produce blank lines: the first three entries give "How to enable:\n\n1. Open Settings…".
std::string joinedInstructions() {
    std::string text;
    for (std::size_t i = 0; i < std::size(instructionLines); ++i) {
        if (i > 0)
            text += '\n';
        text += instructionLines[i];
    }
    return text;
}

} // namespace

void ViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::systemBackground());
    setTitle(appName);

    auto scrollView = std::make_shared<ui::ScrollView>();
    // Turned off so that only the anchors below place the scroll view, with no constraints added
    // from its autoresizing mask.
    scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scrollView);
    // The page runs down under the home indicator; the top and the sides keep to the safe area.
    ui::LayoutConstraint::activate({
        scrollView->leadingAnchor().equalTo(root->safeAreaLayoutGuide().leadingAnchor()),
        scrollView->trailingAnchor().equalTo(root->safeAreaLayoutGuide().trailingAnchor()),
        scrollView->topAnchor().equalTo(root->safeAreaLayoutGuide().topAnchor()),
        scrollView->bottomAnchor().equalTo(root->bottomAnchor()),
    });

    auto contentStack = std::make_shared<ui::StackView>();
    contentStack->setAxis(ui::LayoutAxis::Vertical);
    contentStack->setSpacing(16);
    contentStack->setAlignment(ui::StackViewAlignment::Fill);
    contentStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView->addSubview(contentStack);
    // With the stack pinned to the content guide, the scrollable height is the stack's height plus
    // 24 + 24 points.
    const auto& content = scrollView->contentLayoutGuide();
    // In a scroll view 390 points wide, the stack is 342 points wide, which is 390 − 48 and
    // matches the 24-point insets on each side.
    ui::LayoutConstraint::activate({
        contentStack->leadingAnchor().equalTo(content.leadingAnchor(), 24),
        contentStack->trailingAnchor().equalTo(content.trailingAnchor(), -24),
        contentStack->topAnchor().equalTo(content.topAnchor(), 24),
        contentStack->bottomAnchor().equalTo(content.bottomAnchor(), -24),
        // 48 points narrower than what is visible: the page never scrolls sideways.
        contentStack->widthAnchor().equalTo(scrollView->frameLayoutGuide().widthAnchor(), -48),
    });

    auto icon = ui::Image::named("AppIcon");
    // A missing asset gives a null image, so the image view is always built with an image.
    if (!icon)
        icon = appIconFallback();
    auto iconView = std::make_shared<ui::ImageView>(icon);
    iconView->setContentMode(ui::ContentMode::ScaleAspectFit);
    iconView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The 96-point square matches the side the fallback is drawn at, and ScaleAspectFit fits an
    // asset of any shape inside it without distortion.
    iconView->widthAnchor().equalToConstant(96)->setActive(true);
    iconView->heightAnchor().equalToConstant(96)->setActive(true);
    // A column, so that centring works across the page's width: a row would have to stretch its
    // only view, fixed at 96 points, to the full width of the page, which no layout can satisfy.
    auto iconRow = std::make_shared<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{iconView});
    iconRow->setAxis(ui::LayoutAxis::Vertical);
    iconRow->setAlignment(ui::StackViewAlignment::Center);
    contentStack->addArrangedSubview(iconRow);

    auto titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(appName);
    titleLabel->setFont(ui::Font::systemFont(28, ui::FontWeight::Bold));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    contentStack->addArrangedSubview(titleLabel);

    auto subtitleLabel = std::make_shared<ui::Label>();
    subtitleLabel->setText(
        "Zerapi ⇄ English keyboard with suggestions, faint meanings, and vowel intonation variations.");
    subtitleLabel->setFont(ui::Font::systemFont(16));
    subtitleLabel->setTextColor(ui::Color::secondaryLabel());
    subtitleLabel->setTextAlignment(ui::TextAlignment::Center);
    // Zero lines means no limit, so the text wraps within the stack's width instead of being cut
    // off.
    subtitleLabel->setNumberOfLines(0);
    contentStack->addArrangedSubview(subtitleLabel);

    auto instructionsLabel = std::make_shared<ui::Label>();
    instructionsLabel->setText(joinedInstructions());
    instructionsLabel->setFont(ui::Font::systemFont(16));
    instructionsLabel->setNumberOfLines(0);
    contentStack->addArrangedSubview(instructionsLabel);

    auto settingsButton = ui::Button::make(ui::ButtonType::System);
    settingsButton->setTitle("Open Keyboard Settings", ui::ControlState::Normal);
    settingsButton->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::Semibold));
    // shared_from_this works only while a shared_ptr owns this controller, as the one
    // SceneDelegate makes does.
    settingsButton->addAction(
        {std::static_pointer_cast<ViewController>(shared_from_this()), &ViewController::openSettings});
    contentStack->addArrangedSubview(settingsButton);
}

void ViewController::openSettings() {
    auto url = ui::URL::fromString(ui::Application::openSettingsURLString);
    // Does nothing if the settings string yields no URL or the application has not launched yet.
    if (!url || !ui::Application::isLaunched())
        return;
    ui::Application::shared().openURL(*url, ui::OpenURLOptions{}, nullptr);
}

std::shared_ptr<ui::Image> ViewController::appIconFallback() {
    constexpr double side = 96;
    // The context is not opaque, so the corners outside the rounded rectangle stay transparent.
    ui::ImageContext context({side, side}, /*opaque=*/false, /*scale=*/0);
    context.setFillColor(ui::Color::systemOrange());
    ui::BezierPath::roundedRect({0, 0, side, side}, 20).fill(context);

    ui::TextAttributes attributes;
    attributes.font = ui::Font::systemFont(42, ui::FontWeight::Bold);
    attributes.foregroundColor = ui::Color::white();
    // Centres the glyph by its measured box. If "Z" measured 28 by 50 points, it would be drawn at
    // (34, 23), since (96 − 28) / 2 = 34 and (96 − 50) / 2 = 23.
    ui::Size size = ui::sizeWithAttributes("Z", attributes);
    ui::drawAtPoint(context, "Z", {(side - size.width) * 0.5, (side - size.height) * 0.5}, attributes);
    return context.makeImage();
}

} // namespace app
