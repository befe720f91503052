// Layout of view trees of the kind a keyboard builds (an inset stack of strips, some of them scrolling,
// rows of keys, a popup over them), priorities and the reports of constraint sets the engine cannot
// honour. The keyboard's own tree is tested with the keyboard (tests/keyboard).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutIssue.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Window.h"

namespace {

using ui::LayoutConstraint;
using ui::Rect;

// Builds a semibold 18-point system button with minimum constraints of 44 high and minWidth wide;
// in the layouts below these minimums, not the one-letter titles, set a key's smallest size.
std::shared_ptr<ui::Button> key(const std::string& title, double minWidth = 44) {
    auto b = ui::Button::make(ui::ButtonType::System);
    b->setTitle(title);
    b->titleLabel()->setFont(ui::Font::systemFont(18, ui::FontWeight::Semibold));
    LayoutConstraint::activate({b->heightAnchor().greaterThanOrEqualToConstant(44),
                                b->widthAnchor().greaterThanOrEqualToConstant(minWidth)});
    return b;
}

// Turning off autoresizing-mask translation is needed because every row is placed by constraints
// (pinEdges or a parent stack), never by its frame.
std::shared_ptr<ui::StackView> row(ui::StackViewDistribution distribution, double spacing = 4) {
    auto r = std::make_shared<ui::StackView>();
    r->setAxis(ui::LayoutAxis::Horizontal);
    r->setSpacing(spacing);
    r->setDistribution(distribution);
    r->setTranslatesAutoresizingMaskIntoConstraints(false);
    return r;
}

// Pins view's four edges to the guide or view of another, with the given insets.
template <class Target>
std::vector<std::shared_ptr<LayoutConstraint>> pinEdges(ui::View& view, Target& target, double inset = 0) {
    // Trailing and bottom take -inset because those edges sit on the far side: with inset 4 in the
    // 390 by 336 view, trailing lands at 386 and bottom at 332, a 382 by 328 stack.
    return {view.leadingAnchor().equalTo(target.leadingAnchor(), inset),
            view.trailingAnchor().equalTo(target.trailingAnchor(), -inset),
            view.topAnchor().equalTo(target.topAnchor(), inset),
            view.bottomAnchor().equalTo(target.bottomAnchor(), -inset)};
}

// Collects reports instead of stopping the test.
class IssueRecorder {
public:
    // The lambda captures this, so the recorder must outlive every layout pass in its test;
    // setHandler returns the handler it replaces, which is kept for the destructor.
    IssueRecorder() {
        previous_ =
            ui::LayoutIssue::setHandler([this](const ui::LayoutIssue& issue) { issues.push_back(issue); });
    }
    // Restoring the earlier handler keeps a later test, such as the death test, from having its
    // reports swallowed into a destroyed vector.
    ~IssueRecorder() { ui::LayoutIssue::setHandler(previous_); }
    std::vector<ui::LayoutIssue> issues;

private:
    ui::LayoutIssue::Handler previous_;
};

// A stack of strips: a 390-point-wide view whose height is 336 at priority 750, a stack inset by 4 holding
// a bar with a heading, a 48-point horizontally scrolling strip and a line of text, then a scrolling area
// that takes the height left, then a 48-point scrolling row.
struct Strips {
    std::shared_ptr<ui::View> view = std::make_shared<ui::View>();
    std::shared_ptr<ui::StackView> rootStack = std::make_shared<ui::StackView>();
    std::shared_ptr<ui::View> bar = std::make_shared<ui::View>();
    std::shared_ptr<ui::StackView> inner = std::make_shared<ui::StackView>();
    std::shared_ptr<ui::Label> heading = std::make_shared<ui::Label>();
    std::shared_ptr<ui::ScrollView> strip = std::make_shared<ui::ScrollView>();
    std::shared_ptr<ui::StackView> stripStack = std::make_shared<ui::StackView>();
    std::shared_ptr<ui::Label> textLine = std::make_shared<ui::Label>();
    std::shared_ptr<ui::ScrollView> area = std::make_shared<ui::ScrollView>();
    std::shared_ptr<ui::StackView> areaStack = std::make_shared<ui::StackView>();
    std::shared_ptr<ui::ScrollView> bottomStrip = std::make_shared<ui::ScrollView>();
    std::shared_ptr<ui::StackView> bottomStripStack = std::make_shared<ui::StackView>();
    // Kept so tests can change the preferred height's constant or priority after construction;
    // DefaultHigh lets any stronger constraint override it.
    std::shared_ptr<LayoutConstraint> height;

    Strips() {
        // The frame is set as well as the constraints so the view has a size before its first
        // layout pass; only the width constraint is at full strength.
        view->setFrame({0, 0, 390, 336});
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        LayoutConstraint::activate({view->widthAnchor().equalToConstant(390)});
        height = view->heightAnchor().equalToConstant(336);
        height->setPriority(ui::Priority::DefaultHigh);
        height->setActive(true);

        rootStack->setAxis(ui::LayoutAxis::Vertical);
        rootStack->setSpacing(6);
        rootStack->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(rootStack);
        LayoutConstraint::activate(pinEdges(*rootStack, *view, 4));

        inner->setAxis(ui::LayoutAxis::Vertical);
        inner->setSpacing(2);
        inner->setTranslatesAutoresizingMaskIntoConstraints(false);
        bar->addSubview(inner);
        // Insets of 8 across and 6 down make the strip 382 - 16 = 366 wide and add 12 to the bar's
        // height over the inner stack's.
        LayoutConstraint::activate({inner->leadingAnchor().equalTo(bar->leadingAnchor(), 8),
                                    inner->trailingAnchor().equalTo(bar->trailingAnchor(), -8),
                                    inner->topAnchor().equalTo(bar->topAnchor(), 6),
                                    inner->bottomAnchor().equalTo(bar->bottomAnchor(), -6)});
        heading->setText("Heading (loading…)");
        heading->setFont(ui::Font::systemFont(11, ui::FontWeight::Medium));
        inner->addArrangedSubview(heading);

        strip->setShowsHorizontalScrollIndicator(false);
        strip->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The fixed 48 points, with the height tie to the frame guide below, keep the strip from
        // ever scrolling vertically.
        strip->heightAnchor().equalToConstant(48)->setActive(true);
        stripStack->setAxis(ui::LayoutAxis::Horizontal);
        stripStack->setSpacing(6);
        stripStack->setAlignment(ui::StackViewAlignment::Center);
        stripStack->setTranslatesAutoresizingMaskIntoConstraints(false);
        strip->addSubview(stripStack);
        // Pinning to the content guide makes the stack's size the strip's content size; its width
        // is left free so the content grows with the buttons and scrolls sideways.
        auto pins = pinEdges(*stripStack, strip->contentLayoutGuide());
        pins.push_back(stripStack->heightAnchor().equalTo(strip->frameLayoutGuide().heightAnchor()));
        LayoutConstraint::activate(pins);
        inner->addArrangedSubview(strip);

        textLine->setFont(ui::Font::systemFont(12));
        inner->addArrangedSubview(textLine);
        rootStack->addArrangedSubview(bar);

        area->setTranslatesAutoresizingMaskIntoConstraints(false);
        areaStack->setAxis(ui::LayoutAxis::Vertical);
        areaStack->setSpacing(4);
        areaStack->setTranslatesAutoresizingMaskIntoConstraints(false);
        area->addSubview(areaStack);
        pins = pinEdges(*areaStack, area->contentLayoutGuide());
        // A minimum, not an equality: the key stack fills the area when the rows are narrow but
        // can grow past it (476 against 382) so wide rows scroll; its height is left free.
        pins.push_back(areaStack->widthAnchor().greaterThanOrEqualTo(area->frameLayoutGuide().widthAnchor()));
        LayoutConstraint::activate(pins);
        rootStack->addArrangedSubview(area);

        bottomStrip->setTranslatesAutoresizingMaskIntoConstraints(false);
        bottomStrip->heightAnchor().equalToConstant(48)->setActive(true);
        bottomStripStack->setAxis(ui::LayoutAxis::Horizontal);
        bottomStripStack->setSpacing(4);
        bottomStripStack->setTranslatesAutoresizingMaskIntoConstraints(false);
        bottomStrip->addSubview(bottomStripStack);
        pins = pinEdges(*bottomStripStack, bottomStrip->contentLayoutGuide());
        pins.push_back(
            bottomStripStack->heightAnchor().equalTo(bottomStrip->frameLayoutGuide().heightAnchor()));
        // Both ties make the bottom stack exactly 48 high and at least as wide as the visible
        // strip, so only horizontal scrolling remains.
        pins.push_back(bottomStripStack->widthAnchor().greaterThanOrEqualTo(
            bottomStrip->frameLayoutGuide().widthAnchor()));
        LayoutConstraint::activate(pins);
        // Arranged order is bar, area, bottomStrip; the area alone has no height of its own, so it
        // takes whatever the bar, the 48-point strip and the two 6-point gaps leave of 328.
        rootStack->addArrangedSubview(bottomStrip);
    }

    // Three rows of keys: ten and nine equal keys, then seven between two 56-point keys.
    std::vector<std::shared_ptr<ui::Button>> addLetterRows() {
        // The first row's keys are returned so tests can check their frames; ten keys at 44 plus
        // nine gaps of 4 need 476 points, wider than the 382 the area shows.
        std::vector<std::shared_ptr<ui::Button>> first;
        auto r1 = row(ui::StackViewDistribution::FillEqually);
        for (const char* t : {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}) {
            first.push_back(key(t));
            r1->addArrangedSubview(first.back());
        }
        areaStack->addArrangedSubview(r1);
        auto r2 = row(ui::StackViewDistribution::FillEqually);
        for (const char* t : {"a", "s", "d", "f", "g", "h", "j", "k", "l"})
            r2->addArrangedSubview(key(t));
        areaStack->addArrangedSubview(r2);
        // Fill lets the two 56-point keys keep their minimum widths while the nested FillEqually
        // row of seven letters takes what is between them.
        auto r3 = row(ui::StackViewDistribution::Fill);
        r3->addArrangedSubview(key("shift", 56));
        auto letters = row(ui::StackViewDistribution::FillEqually);
        for (const char* t : {"z", "x", "c", "v", "b", "n", "m"})
            letters->addArrangedSubview(key(t));
        r3->addArrangedSubview(letters);
        r3->addArrangedSubview(key("⌫", 56));
        areaStack->addArrangedSubview(r3);
        return first;
    }
};

// convertRect walks through every ancestor on the way, including a scroll view's content offset,
// as the Geometry test shows with its -20.
Rect frameIn(const ui::View& v, const ui::View& root) {
    return v.convertRect(v.bounds(), &root);
}

// These buttons have no minimum-width constraints, so FillEqually can divide the 346 points left
// after nine gaps; key i starts at i times 38.6.
TEST(StackLayout, FillEquallyRowSharesItsWidthAmongTenKeys) {
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 382, 44});
    auto r = row(ui::StackViewDistribution::FillEqually);
    root->addSubview(r);
    LayoutConstraint::activate(pinEdges(*r, *root));
    std::vector<std::shared_ptr<ui::Button>> keys;
    for (int i = 0; i < 10; ++i) {
        auto b = ui::Button::make();
        b->setTitle(std::string(1, static_cast<char>('a' + i)));
        keys.push_back(b);
        r->addArrangedSubview(b);
    }
    root->layoutIfNeeded();

    double each = (382.0 - 9 * 4) / 10; // 34.6
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto& key = keys[static_cast<std::size_t>(i)];
        EXPECT_NEAR(key->frame().minX(), i * (each + 4), 1e-9);
        EXPECT_NEAR(key->frame().width(), each, 1e-9);
        EXPECT_EQ(key->frame().height(), 44);
    }
    EXPECT_NEAR(keys[9]->frame().maxX(), 382, 1e-9);
}

// The spacers' hugging and compression resistance of 250 make them the views that grow; the
// 88-point keys stay at their minimum, and o starts at 97 + 4 + 88 + 4 = 193, which is side + 96.
TEST(StackLayout, FillRowGivesExtraSpaceToTheFlexibleSpacersOnly) {
    // The special row: a spacer, two accent keys of at least 88 points, a spacer.
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 382, 44});
    auto r = row(ui::StackViewDistribution::Fill);
    root->addSubview(r);
    LayoutConstraint::activate(pinEdges(*r, *root));
    auto spacer = [] {
        auto s = std::make_shared<ui::View>();
        s->setContentHuggingPriority(250, ui::LayoutAxis::Horizontal);
        s->setContentCompressionResistancePriority(250, ui::LayoutAxis::Horizontal);
        return s;
    };
    auto lead = spacer(), trail = spacer();
    auto e = key("ɛ", 88), o = key("ɔ", 88);
    for (auto v : std::vector<std::shared_ptr<ui::View>>{lead, e, o, trail})
        r->addArrangedSubview(v);
    root->layoutIfNeeded();

    double side = (382.0 - 2 * 88 - 3 * 4) / 2; // 97
    EXPECT_EQ(lead->frame(), Rect(0, 0, side, 44));
    EXPECT_EQ(e->frame(), Rect(side + 4, 0, 88, 44));
    EXPECT_EQ(o->frame(), Rect(side + 96, 0, 88, 44));
    EXPECT_EQ(trail->frame(), Rect(382 - side, 0, side, 44));
}

TEST(StackLayout, FillRowOfMinimumWidthsSharesTheRestAndShrinksByCompressionResistance) {
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 382, 48});
    auto r = row(ui::StackViewDistribution::Fill);
    root->addSubview(r);
    LayoutConstraint::activate(pinEdges(*r, *root));
    // The letters page's bottom row: minimum widths 56, 44, 44, 72, 44, 64 (324 + 20 spacing).
    std::vector<std::shared_ptr<ui::Button>> keys;
    std::vector<std::pair<const char*, double>> specs = {{"?123", 56},  {"😀", 44}, {",", 44},
                                                         {"space", 72}, {".", 44}, {"↵", 64}};
    // Minimums sum to 324, plus five gaps of 4 is 344; the 38 points left are shared equally,
    // about 6.33 more per key, so x advances by each key's width plus 4.
    for (auto [title, width] : specs) {
        keys.push_back(key(title, width));
        r->addArrangedSubview(keys.back());
    }
    root->layoutIfNeeded();
    double extra = (382.0 - 344) / 6;
    double x = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(specs[i].first);
        EXPECT_NEAR(keys[i]->frame().minX(), x, 1e-9);
        EXPECT_NEAR(keys[i]->frame().width(), specs[i].second + extra, 1e-9);
        x += keys[i]->frame().width() + 4;
    }

    // A label with lower compression resistance gives way first when the row is too narrow.
    auto label = std::make_shared<ui::Label>("Vowel variations — tap to insert");
    label->setContentCompressionResistancePriority(300, ui::LayoutAxis::Horizontal);
    // Inserting at index 0 adds a sixth gap; the keys fall back to their 324 points of minimums
    // and the label, whose resistance of 300 is lowest, is compressed to 382 - 324 - 24 = 34.
    r->insertArrangedSubview(label, 0);
    root->layoutIfNeeded();
    EXPECT_NEAR(label->frame().width(), 382.0 - 324 - 6 * 4, 1e-9);
    EXPECT_NEAR(keys.back()->frame().maxX(), 382, 1e-9);
}

TEST(StackLayout, CentreAlignmentKeepsEachViewAtItsOwnHeight) {
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 200, 48});
    auto r = row(ui::StackViewDistribution::Fill, 6);
    // Center alignment keeps each view at its own height: the 44-point key sits at (48 - 44) / 2 =
    // 2 and the label at its intrinsic height, centred on 24.
    r->setAlignment(ui::StackViewAlignment::Center);
    root->addSubview(r);
    LayoutConstraint::activate(pinEdges(*r, *root));
    auto label = std::make_shared<ui::Label>("Type to see bar");
    label->setFont(ui::Font::systemFont(13));
    auto b = key("kelo");
    r->addArrangedSubview(b);
    r->addArrangedSubview(label);
    root->layoutIfNeeded();
    EXPECT_EQ(b->frame().height(), 44);
    EXPECT_EQ(b->frame().minY(), 2);
    double h = label->intrinsicContentSize().height;
    EXPECT_EQ(label->frame().height(), h);
    EXPECT_DOUBLE_EQ(label->frame().midY(), 24);
}

TEST(StripsLayout, InsetRootStackGivesTheKeyAreaWhatTheStripsLeave) {
    Strips strips;
    // Expected numbers: the root stack is inset by 4 to 382 by 328; the bar is its inner insets (6
    // + 6), the heading, two gaps of 2, the 48-point strip and the empty text line; the bottom
    // strip sits at 328 - 48 = 280, which is 284 in the view.
    strips.view->layoutIfNeeded();

    EXPECT_EQ(strips.view->frame(), Rect(0, 0, 390, 336));
    EXPECT_EQ(strips.rootStack->frame(), Rect(4, 4, 382, 328));
    EXPECT_EQ(strips.strip->frame().height(), 48);
    EXPECT_EQ(strips.strip->frame().width(), 382 - 16);
    // An empty meaning line takes no height, as an empty label has no content.
    double heading = strips.heading->intrinsicContentSize().height;
    EXPECT_GT(heading, 11);
    EXPECT_EQ(strips.textLine->frame().height(), 0);
    double bar = 6 + heading + 2 + 48 + 2 + 0 + 6;
    EXPECT_EQ(strips.bar->frame(), Rect(0, 0, 382, bar));
    EXPECT_EQ(strips.bottomStrip->frame(), Rect(0, 328 - 48, 382, 48));
    EXPECT_EQ(strips.area->frame(), Rect(0, bar + 6, 382, 328 - 48 - 12 - bar));
    EXPECT_EQ(frameIn(*strips.bottomStrip, *strips.view), Rect(4, 284, 382, 48));
}

TEST(StripsLayout, KeyRowsWiderThanTheScreenScrollSideways) {
    // Ten keys of at least 44 points with 4-point gaps need 476 points: more than the 382 visible.
    Strips strips;
    // The area stays 382 wide but its stack grows to 476 and three rows of 44 with gaps of 4 give
    // a 140-high content; the maximum horizontal offset is 476 - 382 = 94.
    auto first = strips.addLetterRows();
    strips.view->layoutIfNeeded();

    EXPECT_EQ(strips.area->frame().width(), 382);
    EXPECT_EQ(strips.areaStack->frame().width(), 476);
    EXPECT_EQ(strips.area->contentSize(), (ui::Size{476, 3 * 44 + 2 * 4}));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(first[static_cast<std::size_t>(i)]->frame(), Rect(i * 48, 0, 44, 44)) << i;
    EXPECT_EQ(strips.area->maximumContentOffset().x, 94);

    // An offset of 500 is clamped to 94, so key 9, laid out at 9 * 48 = 432, appears at 4 + 432 -
    // 94 = 342 in the view.
    strips.area->setContentOffset({500, 0});
    EXPECT_EQ(strips.area->contentOffset(), (ui::Point{94, 0})) << "offsets are clamped";
    EXPECT_EQ(frameIn(*first[9], *strips.view).minX(), 4 + 9 * 48 - 94);
}

// Each button is its two-line title plus 20 across and 8 down, but at least 44 each way; with
// center alignment in the 48-high stack, button 3 is at 3 * (w + 6) and (48 - h) / 2.
TEST(StripsLayout, CandidateStripIsExactlyAsHighAsItsFrameAndAsWideAsItsButtons) {
    Strips strips;
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (int i = 0; i < 20; ++i) {
        auto b = ui::Button::make();
        ui::AttributedString title("kelomi\n",
                                   {ui::Font::systemFont(15, ui::FontWeight::Semibold), std::nullopt});
        title.append("to walk", {ui::Font::systemFont(12), std::nullopt});
        b->setAttributedTitle(title);
        b->titleLabel()->setNumberOfLines(2);
        b->setContentEdgeInsets({4, 10, 4, 10});
        LayoutConstraint::activate({b->heightAnchor().greaterThanOrEqualToConstant(44),
                                    b->widthAnchor().greaterThanOrEqualToConstant(44)});
        buttons.push_back(b);
        strips.stripStack->addArrangedSubview(b);
    }
    strips.view->layoutIfNeeded();

    ui::Size title = buttons[0]->titleLabel()->intrinsicContentSize();
    double w = std::max(44.0, title.width + 20);
    double h = std::max(44.0, title.height + 8);
    EXPECT_EQ(strips.stripStack->frame().height(), 48);
    EXPECT_DOUBLE_EQ(strips.stripStack->frame().width(), 20 * w + 19 * 6);
    EXPECT_EQ(strips.strip->contentSize().width, strips.stripStack->frame().width());
    EXPECT_EQ(buttons[3]->frame(), Rect(3 * (w + 6), (48 - h) / 2, w, h));

    // Fewer candidates stay at the leading edge.
    for (std::size_t i = 1; i < buttons.size(); ++i)
        buttons[i]->removeFromSuperview();
    // removeFromSuperview also takes the button out of the stack's arranged subviews.
    EXPECT_TRUE(strips.stripStack->arrangedSubviews().size() == 1);
    strips.view->layoutIfNeeded();
    EXPECT_EQ(buttons[0]->frame().minX(), 0);
    // The strip's stack has no minimum width tied to the frame, so one button leaves it narrower
    // than the strip and the maximum offset stays 0 rather than going negative.
    EXPECT_EQ(strips.strip->maximumContentOffset().x, 0);
}

// Content height is 8 * 44 + 7 * 2 = 366 against a 140-point frame, so the maximum vertical offset
// is 226; the width stays 382 because seven 44-point cells with gaps need only 320.
TEST(ScrollLayout, VerticalChartTallerThanItsFrameScrollsInside) {
    // The vowel chart: 140 points high, eight rows of keys at least 44 high, 2 apart.
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 382, 200});
    auto chart = std::make_shared<ui::ScrollView>();
    chart->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(chart);
    LayoutConstraint::activate({chart->leadingAnchor().equalTo(root->leadingAnchor()),
                                chart->trailingAnchor().equalTo(root->trailingAnchor()),
                                chart->topAnchor().equalTo(root->topAnchor()),
                                chart->heightAnchor().equalToConstant(140)});
    auto grid = std::make_shared<ui::StackView>();
    grid->setAxis(ui::LayoutAxis::Vertical);
    grid->setSpacing(2);
    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    chart->addSubview(grid);
    auto pins = pinEdges(*grid, chart->contentLayoutGuide());
    pins.push_back(grid->widthAnchor().greaterThanOrEqualTo(chart->frameLayoutGuide().widthAnchor()));
    LayoutConstraint::activate(pins);
    std::shared_ptr<ui::View> placeholder;
    for (int r = 0; r < 8; ++r) {
        auto line = row(ui::StackViewDistribution::FillEqually, 2);
        for (int c = 0; c < 7; ++c) {
            // Rows 4 to 7 put plain views in columns 1 and 4; their 44-point minimums make them
            // FillEqually cells like the keys, each (382 - 12) / 7 wide, so the columns line up.
            if (r >= 4 && (c == 1 || c == 4)) {
                auto empty = std::make_shared<ui::View>();
                empty->widthAnchor().greaterThanOrEqualToConstant(44)->setActive(true);
                line->addArrangedSubview(empty);
                placeholder = empty;
            } else {
                line->addArrangedSubview(key("a"));
            }
        }
        grid->addArrangedSubview(line);
    }
    root->layoutIfNeeded();

    EXPECT_EQ(chart->frame(), Rect(0, 0, 382, 140));
    EXPECT_EQ(chart->contentSize(), (ui::Size{382, 8 * 44 + 7 * 2}));
    EXPECT_EQ(chart->maximumContentOffset(), (ui::Point{0, 366 - 140}));
    double cell = (382.0 - 6 * 2) / 7;
    EXPECT_NEAR(placeholder->frame().width(), cell, 1e-9) << "empty places keep the columns aligned";
    // Row 7 starts at 7 * (44 + 2) = 322.
    EXPECT_EQ(grid->arrangedSubviews()[7]->frame(), Rect(0, 7 * 46, 382, 44));
}

TEST(StripsLayout, PopupPlacedFromAKeysConvertedFrameSitsAboveIt) {
    // A popup: a container added last to the root view, placed by constants computed from a key's frame
    // in root coordinates, with a grid of 44-point cells inset by 6.
    Strips strips;
    // Both the frame and the DefaultHigh constant move to 400 so the next layout pass keeps the
    // taller size instead of returning to 336.
    strips.view->setFrame({0, 0, 390, 400});
    strips.height->setConstant(400);
    auto first = strips.addLetterRows();
    strips.view->layoutIfNeeded();
    ui::View& anchor = *first[2]; // "e"
    Rect keyFrame = anchor.convertRect(anchor.bounds(), strips.view.get());

    const int cols = 4, rows = 2;
    // Four 44-point columns with three 4-point gaps and 6 of inset on each side give 200; two rows
    // give 104.
    double width = cols * 44 + (cols - 1) * 4 + 12, height = rows * 44 + (rows - 1) * 4 + 12;
    double W = strips.view->bounds().width();
    // The popup is centred on the key but held between 4 and W - 200 - 4 = 186, and its top sits 6
    // above the key, but never above 2.
    double leading = std::min(std::max(W - width - 4, 4.0), std::max(keyFrame.midX() - width / 2, 4.0));
    double top = std::max(keyFrame.minY() - height - 6, 2.0);

    auto container = std::make_shared<ui::View>();
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto grid = std::make_shared<ui::StackView>();
    grid->setAxis(ui::LayoutAxis::Vertical);
    grid->setSpacing(4);
    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::vector<std::shared_ptr<ui::Button>> cells;
    for (int r = 0; r < rows; ++r) {
        auto line = row(ui::StackViewDistribution::FillEqually);
        for (int c = 0; c < cols; ++c) {
            auto cell = ui::Button::make();
            cell->setTitle("è");
            // Cells take no touches, so the hit test ends on the grid or container instead of the
            // cell; the container is added last, which puts it above the keys.
            cell->setUserInteractionEnabled(false);
            LayoutConstraint::activate(
                {cell->widthAnchor().equalToConstant(44), cell->heightAnchor().equalToConstant(44)});
            line->addArrangedSubview(cell);
            cells.push_back(cell);
        }
        grid->addArrangedSubview(line);
    }
    container->addSubview(grid);
    LayoutConstraint::activate(pinEdges(*grid, *container, 6));
    strips.view->addSubview(container);
    LayoutConstraint::activate({container->leadingAnchor().equalTo(strips.view->leadingAnchor(), leading),
                                container->topAnchor().equalTo(strips.view->topAnchor(), top),
                                container->widthAnchor().equalToConstant(width),
                                container->heightAnchor().equalToConstant(height)});
    strips.view->layoutIfNeeded();

    EXPECT_EQ(container->frame(), Rect(leading, top, 200, 104));
    // Cell 5 is row 1, column 1, so it is offset by the inset of 6 plus one 44-point cell and a
    // 4-point gap on each axis.
    EXPECT_EQ(frameIn(*cells[5], *strips.view), Rect(leading + 6 + 48, top + 6 + 48, 44, 44));
    ui::View* hit = strips.view->hitTest(frameIn(*cells[5], *strips.view).center());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOf(container.get())) << "the popup covers the keys below it";
    EXPECT_NE(hit, cells[5].get()) << "cells take no touches";
}

TEST(Priorities, RequiredHeightBeatsTheKeyboardsPreferredHeight) {
    struct Case {
        const char* name;
        double windowHeight;
        bool pinTop;
        std::optional<double> requiredHeight;
        double expected;
    };
    // The view is pinned to the bottom, so its origin is the window height minus its height: 844 -
    // 336 = 508 in the first case.
    const Case cases[] = {
        {"nothing else: 336 at 750 holds", 844, false, std::nullopt, 336},
        {"a required constant wins", 844, false, 260, 260},
        {"pinned to both window edges wins", 300, true, std::nullopt, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_shared<ui::Window>(Rect(0, 0, 390, c.windowHeight));
        auto view = std::make_shared<ui::View>();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        window->addSubview(view);
        std::vector<std::shared_ptr<LayoutConstraint>> pins = {
            view->leadingAnchor().equalTo(window->leadingAnchor()),
            view->trailingAnchor().equalTo(window->trailingAnchor()),
            view->bottomAnchor().equalTo(window->bottomAnchor())};
        if (c.pinTop)
            pins.push_back(view->topAnchor().equalTo(window->topAnchor()));
        if (c.requiredHeight)
            pins.push_back(view->heightAnchor().equalToConstant(*c.requiredHeight));
        LayoutConstraint::activate(pins);
        auto height = view->heightAnchor().equalToConstant(336);
        height->setPriority(ui::Priority::DefaultHigh);
        height->setActive(true);
        window->layoutIfNeeded();
        EXPECT_EQ(view->frame(), Rect(0, c.windowHeight - c.expected, 390, c.expected));

        // Changing the constant relayouts on the next pass only.
        height->setConstant(280);
        EXPECT_TRUE(window->needsLayout());
        window->layoutIfNeeded();
        EXPECT_EQ(view->frame().height(), c.requiredHeight || c.pinTop ? c.expected : 280);
    }
}

TEST(Priorities, FittingSizeOfAViewWithoutSuperviewFollowsItsConstraintsAndContent) {
    Strips strips;
    // Without a superview only the view's own constraints count, giving 390 by 336.
    EXPECT_EQ(strips.view->systemLayoutSizeFitting(), (ui::Size{390, 336}));
    // The preferred 200 drops to DefaultLow while the new minimum of 300 is DefaultHigh, so the
    // fitted height is 300.
    strips.height->setPriority(ui::Priority::DefaultLow);
    auto atLeast = strips.view->heightAnchor().greaterThanOrEqualToConstant(300);
    atLeast->setPriority(ui::Priority::DefaultHigh);
    atLeast->setActive(true);
    strips.height->setConstant(200);
    EXPECT_EQ(strips.view->systemLayoutSizeFitting().height, 300) << "the stronger wish wins";

    auto label = std::make_shared<ui::Label>("kelo");
    EXPECT_EQ(label->systemLayoutSizeFitting(), label->intrinsicContentSize());
}

// The pins to a 100-wide root conflict with a required 200-point width; the message must name the
// view by its accessibility identifier and the constraint by its identifier.
TEST(Issues, UnsatisfiableRequiredConstraintsAreReportedNamingTheCulprit) {
    IssueRecorder recorder;
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 100, 50});
    auto box = std::make_shared<ui::View>();
    box->setAccessibilityIdentifier("box");
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(box);
    LayoutConstraint::activate(pinEdges(*box, *root));
    auto wide = box->widthAnchor().equalToConstant(200);
    wide->setIdentifier("too wide");
    wide->setActive(true);
    root->layoutIfNeeded();

    ASSERT_EQ(recorder.issues.size(), 1u);
    EXPECT_EQ(recorder.issues[0].kind, ui::LayoutIssue::Kind::Unsatisfiable);
    EXPECT_NE(recorder.issues[0].message.find("View(box)"), std::string::npos) << recorder.issues[0].message;
    EXPECT_NE(recorder.issues[0].message.find("too wide"), std::string::npos) << recorder.issues[0].message;
    EXPECT_EQ(box->frame().width(), 100) << "the pins were there first and stay met";
}

// Ten keys with 44-point minimums and nine gaps need 476 against a 382-wide row; the messages are
// joined so each expected phrase can come from any report.
TEST(Issues, TenMinimumWidthKeysDoNotFitAFixedRow) {
    IssueRecorder recorder;
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 382, 44});
    auto r = row(ui::StackViewDistribution::FillEqually);
    root->addSubview(r);
    LayoutConstraint::activate(pinEdges(*r, *root));
    for (int i = 0; i < 10; ++i)
        r->addArrangedSubview(key("k"));
    root->layoutIfNeeded();
    std::string all;
    for (const auto& issue : recorder.issues)
        all += issue.message + "\n";
    EXPECT_NE(all.find("what its subviews need at least >= 476"), std::string::npos) << all;
    EXPECT_NE(all.find("needs width >= 44"), std::string::npos) << all;
}

// Only b is placed by constraints; it is tied to its sibling a, which is not an ancestor of b, and
// that relation is reported as Unsupported with the offending constraint attached.
TEST(Issues, ConstraintsBetweenSiblingsAreUnsupported) {
    IssueRecorder recorder;
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 100, 100});
    auto a = std::make_shared<ui::View>();
    auto b = std::make_shared<ui::View>();
    root->addSubview(a);
    root->addSubview(b);
    b->setTranslatesAutoresizingMaskIntoConstraints(false);
    b->leadingAnchor().equalTo(a->trailingAnchor(), 8)->setActive(true);
    root->layoutIfNeeded();
    ASSERT_EQ(recorder.issues.size(), 1u);
    EXPECT_EQ(recorder.issues[0].kind, ui::LayoutIssue::Kind::Unsupported);
    EXPECT_NE(recorder.issues[0].message.find("neither of which contains the other"), std::string::npos);
    EXPECT_TRUE(recorder.issues[0].constraint);
}

TEST(IssuesDeathTest, DebugBuildsStopAtAnUnsatisfiableSet) {
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 100, 50});
    auto box = std::make_shared<ui::View>();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(box);
    LayoutConstraint::activate(pinEdges(*box, *root));
    box->widthAnchor().equalToConstant(200)->setActive(true);
    // Release builds report on standard error and go on.
    EXPECT_DEBUG_DEATH(root->layoutIfNeeded(), "unsatisfiable constraints: View@.* width");
}

TEST(Text, LabelsMeasureWithPangoAndWrapAtTheirWidth) {
    auto label = std::make_shared<ui::Label>("Zẽ́rapi Keyboard");
    label->setFont(ui::Font::systemFont(28, ui::FontWeight::Bold));
    ui::Size big = label->intrinsicContentSize();
    ui::TextLayout::Style style;
    style.font = ui::Font::systemFont(28, ui::FontWeight::Bold);
    // The label's size must equal the one TextLayout::measure gives for the same text and font; at
    // half the font size the width is expected to drop below 1 / 1.8 of it.
    EXPECT_EQ(big, ui::TextLayout::measure("Zẽ́rapi Keyboard", style));
    label->setFont(ui::Font::systemFont(14));
    ui::Size small = label->intrinsicContentSize();
    EXPECT_GT(big.width, small.width * 1.8);
    EXPECT_GT(small.height, 14);

    // Unlimited lines in a narrow stack: the height is measured at the width the stack gives.
    auto root = std::make_shared<ui::View>();
    root->setFrame({0, 0, 120, 400});
    auto column = std::make_shared<ui::StackView>();
    column->setAxis(ui::LayoutAxis::Vertical);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(column);
    LayoutConstraint::activate({column->leadingAnchor().equalTo(root->leadingAnchor()),
                                column->trailingAnchor().equalTo(root->trailingAnchor()),
                                column->topAnchor().equalTo(root->topAnchor())});
    auto text = std::make_shared<ui::Label>(
        "Zerapi ⇄ English keyboard with bar, faint meanings, and vowel intonation variations.");
    // Zero lines lets the label wrap; the column has no bottom constraint, so its height follows
    // the wrapped text measured at 120 points, more than three single lines.
    text->setNumberOfLines(0);
    column->addArrangedSubview(text);
    root->layoutIfNeeded();
    EXPECT_EQ(text->frame().width(), 120);
    EXPECT_GT(text->frame().height(), 3 * text->intrinsicContentSize().height);
    EXPECT_EQ(column->frame().height(), text->frame().height());
}

TEST(Geometry, ConvertRectBetweenAnyTwoViewsOfATree) {
    Strips strips;
    auto first = strips.addLetterRows();
    strips.view->layoutIfNeeded();
    // With an offset of 20, key e, laid out at 2 * 48 = 96, is at 4 + 96 - 20 = 80 in the view;
    // the rows start at the top of the area, which sits 4 below the view's top.
    strips.area->setContentOffset({20, 0});
    Rect inRoot = first[2]->convertRect(first[2]->bounds(), strips.view.get());
    double keysTop = strips.area->frame().minY();
    EXPECT_EQ(inRoot, Rect(4 + 2 * 48 - 20, 4 + keysTop, 44, 44));
    Rect back = strips.view->convertRect(inRoot, first[2].get());
    EXPECT_EQ(back, first[2]->bounds());
    // Converting into the bottom strip's stack gives the vertical distance between the tops of the
    // area and the bottom strip, both taken in the root stack's coordinates.
    Rect toBottom = first[0]->convertRect(first[0]->bounds(), strips.bottomStripStack.get());
    EXPECT_EQ(toBottom.origin.y, keysTop - strips.bottomStrip->frame().minY());
}

TEST(Invalidation, LayoutRunsOnceAndAgainOnlyAfterAChange) {
    Strips strips;
    strips.view->layoutIfNeeded();
    EXPECT_FALSE(strips.view->needsLayout());
    double before = strips.bar->frame().height();
    // New text changes the label's intrinsic size, which marks the tree as needing layout; the bar
    // grows on the next pass.
    strips.textLine->setText("kelo  →  walk");
    EXPECT_TRUE(strips.view->needsLayout());
    strips.view->layoutIfNeeded();
    EXPECT_GT(strips.bar->frame().height(), before);

    // A hidden bar gives up its space and the gap after it: the area starts at 0 and is 328 - 48 -
    // 6 high, the one remaining gap being the 6 before the bottom strip.
    strips.bar->setHidden(true);
    strips.view->layoutIfNeeded();
    EXPECT_EQ(strips.area->frame().minY(), 0) << "a hidden arranged view takes no space";
    EXPECT_EQ(strips.area->frame().height(), 328 - 48 - 6);
}

} // namespace
