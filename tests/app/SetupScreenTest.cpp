// The setup screen, reached through the app's real start-up, as the user sees it: its views, their
// texts and fonts, where layout puts them, the drawn icon and the settings button.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include <cairo.h>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutIssue.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::launchApp;

// Casts a view to the expected kind. On a mismatch it records a failure naming the expected type
// and the class found, or "nothing" for a null view. It then returns null, so the caller can stop.
template <class T> std::shared_ptr<T> as(const std::shared_ptr<ui::View>& view) {
    auto cast = std::dynamic_pointer_cast<T>(view);
    EXPECT_TRUE(cast) << "expected a " << typeid(T).name() << ", found "
                      << (view ? view->className() : "nothing");
    return cast;
}

// The screen's parts, found by walking the tree the way the screen is described.
struct SetupScreen {
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::StackView> contentStack;
    std::shared_ptr<ui::StackView> iconRow;
    std::shared_ptr<ui::ImageView> icon;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> subtitle;
    std::shared_ptr<ui::Label> instructions;
    std::shared_ptr<ui::Button> settingsButton;
};

// Walks the tree in the shape the screen should have: the root holds one scroll view, which holds
// the content stack. The stack arranges five views: the icon row holding the icon, three labels,
// and the button. A step that finds the wrong shape records a failure and returns the parts found
// so far, so callers ASSERT on the parts they need.
SetupScreen partsOf(app::ViewController& controller) {
    SetupScreen parts;
    const auto& root = controller.view();
    EXPECT_EQ(root->subviews().size(), 1u);
    if (root->subviews().empty())
        return parts;
    parts.scrollView = as<ui::ScrollView>(root->subviews().front());
    if (!parts.scrollView)
        return parts;
    // Every stack-view child of the scroll view is taken in turn, so the last one wins. Other
    // children of the scroll view are skipped.
    for (const auto& subview : parts.scrollView->subviews()) {
        if (auto stack = std::dynamic_pointer_cast<ui::StackView>(subview))
            parts.contentStack = stack;
    }
    if (!parts.contentStack)
        return parts;
    const auto& arranged = parts.contentStack->arrangedSubviews();
    EXPECT_EQ(arranged.size(), 5u);
    if (arranged.size() != 5)
        return parts;
    parts.iconRow = as<ui::StackView>(arranged[0]);
    if (parts.iconRow && parts.iconRow->arrangedSubviews().size() == 1)
        parts.icon = as<ui::ImageView>(parts.iconRow->arrangedSubviews()[0]);
    parts.title = as<ui::Label>(arranged[1]);
    parts.subtitle = as<ui::Label>(arranged[2]);
    parts.instructions = as<ui::Label>(arranged[3]);
    parts.settingsButton = as<ui::Button>(arranged[4]);
    return parts;
}

// Converting to nullptr gives the frame in window coordinates, which is what the screen-sized
// rects in these tests are compared with.
ui::Rect inWindow(const ui::View& view) {
    return view.convertRect(view.bounds(), nullptr);
}

class SetupScreenTest : public ::testing::Test {
protected:
    // Installs a handler that collects every layout issue during the test. TearDown restores the
    // previous handler before checking, so later tests report as before.
    void SetUp() override {
        previousHandler_ = ui::LayoutIssue::setHandler(
            [this](const ui::LayoutIssue& issue) { layoutIssues_.push_back(issue.message); });
    }
    void TearDown() override {
        ui::LayoutIssue::setHandler(previousHandler_);
        // The streamed message, and so front(), is evaluated only when the expectation fails,
        // which is exactly when the list has an entry.
        EXPECT_TRUE(layoutIssues_.empty()) << "layout reported: " << layoutIssues_.front();
    }

    ui::LayoutIssue::Handler previousHandler_;
    std::vector<std::string> layoutIssues_;
};

// Both the screen's title and the bar's title are the manifest's display name, and the background
// is the system background colour. With the status bar at 47 points, the bar covers 0 to 91. The
// screen's view fills the rest: from 91 down to 844, 753 points tall.
TEST_F(SetupScreenTest, ShowsTheScreenInANavigationControllerWithItsTitleInTheBar) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.screen);
    EXPECT_EQ(launched.screen->title(), "Zẽ́rapi Keyboard");
    ASSERT_TRUE(launched.navigation->navigationBar());
    EXPECT_EQ(launched.navigation->navigationBar()->title(), "Zẽ́rapi Keyboard");
    EXPECT_EQ(launched.screen->view()->backgroundColor(), ui::Color::systemBackground());
    // The bar sits under the status bar; the screen starts under the bar and runs to the bottom.
    EXPECT_EQ(inWindow(*launched.navigation->navigationBar()), ui::Rect(0, 0, 390, 47 + 44));
    EXPECT_EQ(inWindow(*launched.screen->view()), ui::Rect(0, 91, 390, 844 - 91));
}

// The stack is vertical, with spacing 16 and fill alignment, and the icon row centres the icon.
// The scroll view, the stack and the icon use constraints rather than autoresizing masks.
TEST_F(SetupScreenTest, BuildsTheViewTreeWithItsTextsFontsAndColours) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.screen);
    auto parts = partsOf(*launched.screen);
    ASSERT_TRUE(parts.icon && parts.title && parts.subtitle && parts.instructions && parts.settingsButton);

    EXPECT_EQ(parts.contentStack->axis(), ui::LayoutAxis::Vertical);
    EXPECT_EQ(parts.contentStack->spacing(), 16);
    EXPECT_EQ(parts.contentStack->alignment(), ui::StackViewAlignment::Fill);
    EXPECT_EQ(parts.iconRow->alignment(), ui::StackViewAlignment::Center);
    EXPECT_EQ(parts.icon->contentMode(), ui::ContentMode::ScaleAspectFit);
    for (const ui::View* view :
         {static_cast<ui::View*>(parts.scrollView.get()), static_cast<ui::View*>(parts.contentStack.get()),
          static_cast<ui::View*>(parts.icon.get())})
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints()) << view->className();

    EXPECT_EQ(parts.title->text(), "Zẽ́rapi Keyboard");
    EXPECT_EQ(parts.title->font(), ui::Font::systemFont(28, ui::FontWeight::Bold));
    EXPECT_EQ(parts.title->textAlignment(), ui::TextAlignment::Center);

    EXPECT_EQ(parts.subtitle->text(),
              "Zerapi ⇄ English keyboard with suggestions, faint meanings, and vowel intonation variations.");
    EXPECT_EQ(parts.subtitle->font(), ui::Font::systemFont(16));
    EXPECT_EQ(parts.subtitle->textColor(), ui::Color::secondaryLabel());
    EXPECT_EQ(parts.subtitle->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(parts.subtitle->numberOfLines(), 0);

    // Eleven lines, two of them empty; line 9 names only letters the main keyboard has keys for.
    EXPECT_EQ(
        parts.instructions->text(),
        "How to enable:\n"
        "\n"
        "1. Open Settings → General → Keyboard → Keyboards → Add New Keyboard…\n"
        "2. Select “Zẽ́rapi Keyboard”.\n"
        "3. Open any app, tap a text field, and tap the globe 🌐 key to switch to Zẽ́rapi Keyboard.\n"
        "\n"
        "Using the keyboard:\n"
        "• Type to see Zerapi ⇄ English suggestions that narrow as you type, with faint meanings.\n"
        "• ɛ and ɔ are on the main keyboard.\n"
        "• Long-press any vowel (a, e, ɛ, i, o, ɔ, u) and slide to choose its tone/intonation variation. "
        "In Shift/Caps, variations are capitalized.\n"
        "• The keyboard supports light and dark appearance.");
    EXPECT_EQ(parts.instructions->font(), ui::Font::systemFont(16));
    EXPECT_EQ(parts.instructions->numberOfLines(), 0);
    // Alignment and colour are compared with a fresh Label, so the instructions must keep the
    // label defaults.
    EXPECT_EQ(parts.instructions->textAlignment(), ui::Label().textAlignment());
    EXPECT_EQ(parts.instructions->textColor(), ui::Label().textColor());

    EXPECT_EQ(parts.settingsButton->buttonType(), ui::ButtonType::System);
    EXPECT_EQ(parts.settingsButton->titleForState(ui::ControlState::Normal), "Open Keyboard Settings");
    EXPECT_EQ(parts.settingsButton->titleLabel()->font(), ui::Font::systemFont(17, ui::FontWeight::Semibold));
    // The button has exactly one TouchUpInside action: openSettings, owned by the launched screen
    // itself.
    const auto actions = parts.settingsButton->actions(ui::ControlEvent::TouchUpInside);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(actions[0].calls(&app::ViewController::openSettings));
    EXPECT_TRUE(actions[0].isOwnedBy(launched.screen.get()));
}

// Where the constraints put the page: the scroll view keeps to the safe area at the top and the sides
// but runs to the view's own bottom; the content is inset 24 points and 48 narrower than the frame.
TEST_F(SetupScreenTest, PlacesThePageByItsConstraints) {
    struct Case {
        const char* name;
        ui::Size screen;
        ui::EdgeInsets safeArea;
    };
    for (const Case& c :
         {Case{"phone", {390, 844}, {47, 0, 34, 0}}, Case{"landscape phone", {844, 390}, {0, 47, 21, 47}},
          Case{"small phone", {320, 568}, {20, 0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        ui::DisplayEnvironment environment = apptest::phoneEnvironment();
        environment.safeAreaInsets = c.safeArea;
        auto launched = launchApp(environment, c.screen);
        ASSERT_TRUE(launched.screen);
        auto parts = partsOf(*launched.screen);
        ASSERT_TRUE(parts.icon);

        double top = c.safeArea.top + 44;
        EXPECT_EQ(
            inWindow(*parts.scrollView),
            ui::Rect(c.safeArea.left, top, c.screen.width - c.safeArea.horizontal(), c.screen.height - top));
        double width = parts.scrollView->bounds().width() - 48;
        EXPECT_EQ(parts.contentStack->frame().origin, (ui::Point{24, 24}));
        EXPECT_EQ(parts.contentStack->frame().width(), width);
        // The content size is the scroll view's own width, so nothing scrolls sideways, and its
        // height is the stack's height plus 24 above and 24 below.
        EXPECT_EQ(parts.scrollView->contentSize(),
                  (ui::Size{parts.scrollView->bounds().width(), parts.contentStack->frame().height() + 48}));
        // The 96-point icon is centred across the page.
        EXPECT_EQ(parts.icon->frame().size, (ui::Size{96, 96}));
        EXPECT_EQ(parts.icon->convertRect(parts.icon->bounds(), parts.contentStack.get()).midX(), width / 2);
        // Fill alignment gives every arranged view the full content width, the icon row included,
        // while the icon inside that row stays 96 points wide.
        for (const auto& arranged : parts.contentStack->arrangedSubviews())
            EXPECT_EQ(arranged->frame().width(), width) << arranged->className();
    }
}

// On the 320 x 568 screen, with the default 47-point top inset, the page is taller than the scroll
// view, so the vertical maximum offset is positive. The horizontal one stays 0 because the content
// width equals the bounds. On a 1024 x 1366 screen with insets 24 and 20, the page fits and
// neither direction scrolls.
TEST_F(SetupScreenTest, ScrollsVerticallyOnlyWhereThePageDoesNotFit) {
    auto small = launchApp(apptest::phoneEnvironment(), {320, 568});
    ASSERT_TRUE(small.screen);
    auto smallParts = partsOf(*small.screen);
    EXPECT_GT(smallParts.scrollView->maximumContentOffset().y, 0);
    EXPECT_EQ(smallParts.scrollView->maximumContentOffset().x, 0);

    ui::DisplayEnvironment tablet = apptest::phoneEnvironment();
    tablet.safeAreaInsets = {24, 0, 20, 0};
    auto tall = launchApp(tablet, {1024, 1366});
    ASSERT_TRUE(tall.screen);
    auto tallParts = partsOf(*tall.screen);
    EXPECT_EQ(tallParts.scrollView->maximumContentOffset(), (ui::Point{0, 0}));
}

// Colour channels and alpha, each from 0 to 1.
struct Rgba {
    double r, g, b, a;
};

// A pixel of the image at a point, straight (not premultiplied) RGBA in 0...1.
Rgba pixelAt(const ui::Image& image, double x, double y) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    int px = static_cast<int>(x * image.scale());
    int py = static_cast<int>(y * image.scale());
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
    std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[px];
    double a = ((argb >> 24) & 0xFF) / 255.0;
    auto channel = [&](int shift) { return a == 0 ? 0.0 : ((argb >> shift) & 0xFF) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

// Matches the system orange within 0.02 per channel, and only for a pixel that is all but fully
// opaque, so edge pixels blended with transparency do not count.
bool isOrange(Rgba p) {
    ui::Color orange = ui::Color::systemOrange();
    return p.a > 0.99 && std::abs(p.r - orange.red()) < 0.02 && std::abs(p.g - orange.green()) < 0.02 &&
           std::abs(p.b - orange.blue()) < 0.02;
}
// Near-white and near-opaque, so pixels blended with the orange around the letter are not counted.
bool isWhite(Rgba p) {
    return p.a > 0.99 && p.r > 0.95 && p.g > 0.95 && p.b > 0.95;
}

// With no AppIcon in the main bundle, the screen draws its own 96-point icon at the screen's
// scale. The four corner points and (3, 3) lie outside the rounded corners and must be fully
// transparent. (7, 7), (88.5, 88.5) and the edge midpoints must be orange.
TEST_F(SetupScreenTest, DrawsTheFallbackIconWhenTheBundleHasNone) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.screen);
    auto parts = partsOf(*launched.screen);
    ASSERT_TRUE(parts.icon && parts.icon->image());
    const ui::Image& icon = *parts.icon->image();
    EXPECT_EQ(icon.size(), (ui::Size{96, 96}));
    EXPECT_EQ(icon.scale(), ui::Screen::main().scale());

    // Outside the rounded corners: transparent. Just inside them and along the edges: orange.
    for (auto [x, y] : {std::pair{0.5, 0.5}, {95.5, 0.5}, {0.5, 95.5}, {95.5, 95.5}, {3.0, 3.0}})
        EXPECT_EQ(pixelAt(icon, x, y).a, 0) << x << "," << y;
    for (auto [x, y] : {std::pair{7.0, 7.0}, {88.5, 88.5}, {48.0, 1.0}, {1.0, 48.0}, {10.0, 10.0}})
        EXPECT_TRUE(isOrange(pixelAt(icon, x, y))) << x << "," << y;
    // The white "Z" crosses the middle; the area around it stays orange.
    int white = 0;
    // Samples the central 16 x 16 point square every half point, 1024 samples, and needs more than
    // 20 of them white. The four points above, below and to either side of the centre must stay
    // orange.
    for (double y = 40; y < 56; y += 0.5)
        for (double x = 40; x < 56; x += 0.5)
            white += isWhite(pixelAt(icon, x, y));
    EXPECT_GT(white, 20);
    for (auto [x, y] : {std::pair{48.0, 20.0}, {48.0, 76.0}, {15.0, 48.0}, {81.0, 48.0}})
        EXPECT_TRUE(isOrange(pixelAt(icon, x, y))) << x << "," << y;
}

TEST_F(SetupScreenTest, ShowsTheBundlesAppIconWhenItHasOne) {
    // A bundle whose resources hold AppIcon@2x.png, a plain blue square.
    auto folder = std::filesystem::temp_directory_path() / "zk-app-icon-bundle";
    std::filesystem::create_directories(folder / "resources");
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 192, 192);
    cairo_t* cr = cairo_create(png);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(png, (folder / "resources" / "AppIcon@2x.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);
    foundation::Bundle previous = foundation::Bundle::main();
    foundation::Bundle::setMain(foundation::Bundle(folder, "org.zerapi.test"));

    auto launched = launchApp();
    // The previous main bundle is restored and the folder removed right after the launch. This
    // happens before any ASSERT below can end the test, so the temporary bundle cannot linger into
    // later tests.
    foundation::Bundle::setMain(previous);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(launched.screen);
    auto parts = partsOf(*launched.screen);
    ASSERT_TRUE(parts.icon && parts.icon->image());
    EXPECT_EQ(parts.icon->image()->size(), (ui::Size{96, 96}));
    Rgba corner = pixelAt(*parts.icon->image(), 0.5, 0.5);
    EXPECT_EQ((std::array{corner.r, corner.g, corner.b, corner.a}), (std::array{0.0, 0.0, 1.0, 1.0}));
}

// The URL opener records each URL the application is asked to open and reports success. A began
// and an ended touch are sent at the button's centre. The request waits on the main queue until
// drainDueWork runs it, after which exactly one URL has been recorded.
TEST_F(SetupScreenTest, TheButtonAsksTheSystemToOpenTheSettingsURL) {
    auto launched = launchApp();
    ASSERT_TRUE(launched.screen);
    std::vector<std::string> opened;
    launched.application->setURLOpener([&opened](const ui::URL& url) {
        opened.push_back(url.absoluteString());
        return true;
    });
    auto parts = partsOf(*launched.screen);
    ASSERT_TRUE(parts.settingsButton);

    // A finger on the button, as the user taps it.
    ui::Point centre = inWindow(*parts.settingsButton).center();
    launched.window->sendTouch(1, ui::TouchPhase::Began, centre);
    launched.window->sendTouch(1, ui::TouchPhase::Ended, centre);
    EXPECT_TRUE(opened.empty()) << "the request reaches the system on the main queue";
    foundation::drainDueWork();
    EXPECT_EQ(opened, std::vector<std::string>{"app-settings:"});
    // The opener captures the local vector by reference, so it is removed before the vector goes
    // out of scope.
    launched.application->setURLOpener(nullptr);
}

// Launching in the dark environment makes the view's traits dark and the background resolve to
// black. The subtitle's resolved red comes out above the red of secondaryLabel taken without
// traits. The icon pixel at (10, 10) stays the same orange as in light.
TEST_F(SetupScreenTest, FollowsTheDarkStyleExceptForTheIcon) {
    auto launched = launchApp(apptest::phoneEnvironment(ui::UserInterfaceStyle::Dark));
    ASSERT_TRUE(launched.screen);
    auto parts = partsOf(*launched.screen);
    ASSERT_TRUE(parts.subtitle && parts.icon);
    ui::TraitCollection traits = launched.screen->view()->traitCollection();
    EXPECT_TRUE(traits.isDark());
    ui::Color background = launched.screen->view()->backgroundColor().resolvedColor(traits);
    EXPECT_EQ((std::array{background.red(), background.green(), background.blue()}),
              (std::array{0.0, 0.0, 0.0}));
    ui::Color subtitle = parts.subtitle->textColor().resolvedColor(traits);
    ui::Color lightSubtitle = ui::Color::secondaryLabel();
    EXPECT_GT(subtitle.red(), lightSubtitle.red()) << "lighter in dark";
    EXPECT_TRUE(isOrange(pixelAt(*parts.icon->image(), 10, 10)));
}

} // namespace
