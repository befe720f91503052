// What a person sees and touches: keys judged by their frames on the screen and touched at screen
// points, never found by title and scrolled into view. "Fit the screen" on every device and orientation,
// and the touch and suggestion-bar mends in both geometries.

#include "tests/keyboard/BundleWithLexicon.h"
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard::testing {
namespace {

using Keys = Preferences::Keys;

struct Frame {
    std::string title;
    ui::Rect rect; // on the screen
    bool whole;    // nothing of it is cut off by the screen or a scroll view
    ui::Button* key;
};

std::string titleOf(const ui::Button& b) {
    return b.titleForState(ui::ControlState::Normal).value_or("");
}

// The keys of the key area and the bottom row that can be seen at least in part (not candidates, not
// popup cells, not the cells of the vowel chart or the emoji grid, which scroll by themselves), in tree
// order.
std::vector<Frame> keyFrames(KeyboardFixture& kb) {
    kb.window->layoutIfNeeded();
    std::vector<Frame> frames;
    auto& c = *kb.controller;
    for (ui::View* area :
         {static_cast<ui::View*>(c.keysScroll.get()), static_cast<ui::View*>(c.bottomScroll.get())})
        forEachView(*area, [&](ui::View& v) {
            auto* b = dynamic_cast<ui::Button*>(&v);
            if (!b || !isShown(*b))
                return;
            for (ui::View* s = b->superview(); s != area; s = s->superview())
                if (auto* scroll = dynamic_cast<ui::ScrollView*>(s);
                    scroll && scroll->maximumContentOffset().y > 0)
                    return;
            auto shown = ui::visiblePart(*b);
            if (!shown)
                return;
            ui::Rect r = b->convertRect(b->bounds(), nullptr);
            bool whole = shown->width() >= r.width() - 0.01 && shown->height() >= r.height() - 0.01;
            frames.push_back({titleOf(*b), r, whole, b});
        });
    return frames;
}

std::optional<Frame> frameOf(KeyboardFixture& kb, const std::string& title) {
    for (const auto& f : keyFrames(kb))
        if (f.title == title)
            return f;
    return std::nullopt;
}

void touchAt(KeyboardFixture& kb, ui::Point p) {
    kb.touch(ui::TouchPhase::Began, p);
    kb.touch(ui::TouchPhase::Ended, p);
    kb.settle();
}

// Touches the centre of the key seen with this title; fails the test if none is on screen.
void touchKey(KeyboardFixture& kb, const std::string& title) {
    auto f = frameOf(kb, title);
    ASSERT_TRUE(f) << "\"" << title << "\" is not on the screen";
    touchAt(kb, f->rect.center());
}

KeyboardFixture::Options on(ui::Size screen, std::string text = "") {
    KeyboardFixture::Options options;
    options.screen = screen;
    options.text = std::move(text);
    return options;
}

// The choice as the settings page stores it in the shared suite, which the keyboard reads as it is about
// to appear.
void chooseKeys(KeyboardFixture& kb, Keys keys) {
    foundation::UserDefaults(Preferences::suiteName)
        .setObject("keys", keys == Keys::fit ? "fit" : "standard");
    kb.controller->preferences.keys = keys;
    kb.present();
}

// Every scroll view of the keyboard that could move sideways.
std::vector<std::string> sidewaysScrollers(KeyboardFixture& kb) {
    std::vector<std::string> found;
    forEachView(*kb.controller->view(), [&](ui::View& v) {
        auto* s = dynamic_cast<ui::ScrollView*>(&v);
        if (s && isShown(*s) && s != kb.controller->candidatesScroll.get() &&
            s->maximumContentOffset().x > 0.01)
            found.push_back(std::to_string(s->contentSize().width) + " in " +
                            std::to_string(s->bounds().width()));
    });
    return found;
}

struct Screen {
    const char* name;
    ui::Size size;
};
const Screen screens[] = {
    {"phone", {390, 844}},       {"phone landscape", {844, 390}},
    {"small phone", {320, 568}}, {"small phone landscape", {568, 320}},
    {"tablet", {1024, 1366}},    {"tablet landscape", {1366, 1024}},
};

TEST(FitScreen, EveryKeyOfEveryPageIsWhollyOnScreenWithoutScrollingSideways) {
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        KeyboardFixture kb(on(screen.size));
        chooseKeys(kb, Keys::fit);
        for (const char* next : {"?123", "\U0001F600", ""}) {
            const auto frames = keyFrames(kb);
            const auto page = static_cast<int>(kb.controller->page);
            EXPECT_GE(frames.size(), 13u) << "page " << page;
            for (const auto& f : frames) {
                EXPECT_TRUE(f.whole) << f.title << " on page " << page;
                EXPECT_GE(f.rect.height(), 30 - 1e-9) << f.title << " on page " << page;
            }
            EXPECT_EQ(sidewaysScrollers(kb), std::vector<std::string>{}) << "page " << page;
            if (page == 0) {
                // The bar shows with the four letter rows and the bottom row.
                auto bar = ui::visiblePart(*kb.controller->suggestionsContainer);
                ASSERT_TRUE(bar);
                EXPECT_DOUBLE_EQ(bar->height(), kb.controller->suggestionsContainer->frame().height());
                EXPECT_EQ(frames.size(), 10u + 9u + 9u + 2u + 6u);
            }
            if (*next)
                touchKey(kb, next);
        }
        // The emoji page's tabs and a full grid share the width too: eight emoji a row, all on screen.
        ASSERT_EQ(kb.controller->page, KeyboardViewController::Page::emoji);
        touchKey(kb, "\U0001F600"); // the second tab, smileys
        EXPECT_EQ(sidewaysScrollers(kb), std::vector<std::string>{});
        const auto& grid = kb.controller->keysStack->arrangedSubviews().back();
        int firstRow = 0;
        forEachView(*grid, [&](ui::View& v) {
            auto* cell = dynamic_cast<ui::Button*>(&v);
            auto shown = cell ? ui::visiblePart(*cell) : std::nullopt;
            if (shown && cell->superview() == grid->subviews().front()->subviews().front().get()) {
                ++firstRow;
                EXPECT_DOUBLE_EQ(shown->width(), cell->bounds().width()) << titleOf(*cell);
                EXPECT_GE(cell->bounds().height(), 30 - 1e-9) << titleOf(*cell);
            }
        });
        EXPECT_EQ(firstRow, 8);
    }
}

TEST(FitScreen, TurningThePhoneFitsTheKeysToTheNewHeight) {
    KeyboardFixture kb;
    chooseKeys(kb, Keys::fit);
    ui::Screen::main().setBounds({0, 0, 844, 390});
    kb.window->setFrame({0, 0, 844, 390});
    ui::TransitionCoordinator coordinator;
    kb.controller->viewWillTransition({844, 390}, coordinator);
    coordinator.runAlongsideAnimations();
    coordinator.runCompletions();
    kb.settle();
    for (const auto& f : keyFrames(kb)) {
        EXPECT_TRUE(f.whole) << f.title;
        EXPECT_GE(f.rect.height(), 30 - 1e-9) << f.title;
    }
    EXPECT_EQ(keyFrames(kb).size(), 36u);
}

// A lexicon for the bar: "ke" finds these.
constexpr const char* lexicon = R"({"entries": [
    {"z": "kelo", "e": "lamp", "t": "w"},
    {"z": "kelomi", "e": "small lamp", "t": "w"}
]})";

TEST(FitScreen, KeysStayPutWhileTheBarSwitchesBetweenHintAndCandidates) {
    BundleWithLexicon bundle{lexicon};
    for (Keys keys : {Keys::standard, Keys::fit}) {
        SCOPED_TRACE(keys == Keys::fit ? "fit" : "standard");
        KeyboardFixture kb;
        chooseKeys(kb, keys);
        const auto resting = frameOf(kb, "a");
        const auto space = frameOf(kb, "space");
        ASSERT_TRUE(resting && space);
        touchKey(kb, "k");
        touchKey(kb, "e");
        kb.advance(0.2);
        ASSERT_FALSE(kb.controller->meaningLabel->text().empty()) << "the candidates and a meaning show";
        EXPECT_EQ(frameOf(kb, "a")->rect, resting->rect);
        EXPECT_EQ(frameOf(kb, "space")->rect, space->rect);
        touchKey(kb, "space");
        kb.advance(0.2);
        ASSERT_TRUE(kb.controller->meaningLabel->text().empty()) << "the hint is back";
        EXPECT_EQ(frameOf(kb, "a")->rect, resting->rect);
    }
}

TEST(FitScreen, ATouchInAGapOrAMarginGoesToTheNearestKey) {
    // Points beside a key: dx, dy from the given edge of the key's frame (outside it, in the gap or margin).
    enum class Side { left, right, above, below };
    struct Case {
        const char* key;
        Side side;
        double by;
        const char* typed;
    };
    // In both geometries: half-gaps to either neighbour, between rows, between the key area and the bottom
    // row, and the margins of the keyboard.
    const Case cases[] = {
        {"w", Side::left, 1.5, "w"},  {"w", Side::left, 2.5, "q"},   {"w", Side::right, 1.5, "w"},
        {"s", Side::above, 1.5, "s"}, {"s", Side::above, 2.5, "w"},  {"q", Side::left, 3.5, "q"},
        {"z", Side::below, 1.5, "z"}, {",", Side::above, 2.5, ","},  {"space", Side::below, 3.5, " "},
        {"x", Side::left, 1.5, "x"},  {"?123", Side::left, 3.5, ""},
    };
    for (Keys keys : {Keys::standard, Keys::fit}) {
        SCOPED_TRACE(keys == Keys::fit ? "fit" : "standard");
        for (const auto& c : cases) {
            KeyboardFixture kb(on({390, 844}, "#")); // no automatic capital
            chooseKeys(kb, keys);
            auto f = frameOf(kb, c.key);
            ASSERT_TRUE(f) << c.key;
            ui::Point p = f->rect.center();
            switch (c.side) {
            case Side::left:
                p.x = f->rect.minX() - c.by;
                break;
            case Side::right:
                p.x = f->rect.maxX() + c.by;
                break;
            case Side::above:
                p.y = f->rect.minY() - c.by;
                break;
            case Side::below:
                p.y = f->rect.maxY() + c.by;
                break;
            }
            touchAt(kb, p);
            EXPECT_EQ(kb.text(), std::string("#") + c.typed)
                << "beside " << c.key << " at " << p.x << ", " << p.y;
            if (std::string(c.key) == "?123") {
                EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::symbols);
            }
        }
    }
}

TEST(FitScreen, AFingerThatRollsUpTo20PointsStillTaps) {
    const ui::Point rolls[] = {{12, 0}, {-12, 0}, {0, 12}, {0, -12}, {20, 0}, {14, -14}};
    for (Keys keys : {Keys::standard, Keys::fit}) {
        SCOPED_TRACE(keys == Keys::fit ? "fit" : "standard");
        for (const auto& roll : rolls) {
            KeyboardFixture kb(on({390, 844}, "#"));
            chooseKeys(kb, keys);
            const ui::Point start = frameOf(kb, "g")->rect.center();
            const ui::Point end{start.x + roll.x, start.y + roll.y};
            kb.touch(ui::TouchPhase::Began, start);
            kb.touch(ui::TouchPhase::Moved, {start.x + roll.x / 2, start.y + roll.y / 2});
            kb.touch(ui::TouchPhase::Moved, end);
            kb.touch(ui::TouchPhase::Ended, end);
            kb.settle();
            EXPECT_EQ(kb.text(), "#g") << "rolled " << roll.x << ", " << roll.y;
        }
    }
}

TEST(FitScreen, APressedLetterShowsAtOnceWithItsPreviewAboveTheFinger) {
    for (const Screen& screen : {screens[0], screens[3]}) {
        SCOPED_TRACE(screen.name);
        KeyboardFixture kb(on(screen.size, "#"));
        chooseKeys(kb, Keys::fit);
        for (const char* letter : {"q", "g", "p", "m", "\u0254"}) {
            const auto key = frameOf(kb, letter);
            ASSERT_TRUE(key);
            const ui::Color resting = key->key->backgroundColor();
            kb.touch(ui::TouchPhase::Began, key->rect.center());
            kb.window->layoutIfNeeded();
            EXPECT_NE(key->key->backgroundColor(), resting) << letter << " looks pressed";
            const auto& preview = kb.controller->keyPreview;
            ASSERT_TRUE(preview) << letter;
            const ui::Rect bubble = preview->convertRect(preview->bounds(), nullptr);
            EXPECT_LE(bubble.maxY(), key->rect.minY()) << letter << ": above the key, clear of the finger";
            EXPECT_GE(bubble.minX(), 0);
            EXPECT_LE(bubble.maxX(), screen.size.width);
            EXPECT_LE(bubble.minX(), key->rect.midX());
            EXPECT_GE(bubble.maxX(), key->rect.midX());
            std::string shown;
            forEachView(*preview, [&](ui::View& v) {
                if (auto* l = dynamic_cast<ui::Label*>(&v))
                    shown = l->text();
            });
            EXPECT_EQ(shown, letter);
            kb.touch(ui::TouchPhase::Ended, key->rect.center());
            kb.settle();
            EXPECT_FALSE(kb.controller->keyPreview) << letter;
        }
        EXPECT_EQ(kb.text(), "#qgpm\u0254");

        // A function key shows the press without a preview; sliding off it lets go of both.
        const auto shift = frameOf(kb, "shift");
        const ui::Color resting = shift->key->backgroundColor();
        kb.touch(ui::TouchPhase::Began, shift->rect.center());
        EXPECT_NE(shift->key->backgroundColor(), resting);
        EXPECT_FALSE(kb.controller->keyPreview);
        kb.touch(ui::TouchPhase::Moved, {shift->rect.center().x, shift->rect.center().y - 200});
        EXPECT_EQ(shift->key->backgroundColor(), resting);
        kb.touch(ui::TouchPhase::Ended, {shift->rect.center().x, shift->rect.center().y - 200});
    }
}

TEST(FitScreen, PopupsOfFittedKeysStayOnScreenAndOverTheirKey) {
    for (const Screen& screen : {screens[0], screens[2], screens[3]}) {
        SCOPED_TRACE(screen.name);
        for (const char* vowel : {"a", "u", "o", "\u0254"}) {
            KeyboardFixture kb(on(screen.size, "#"));
            chooseKeys(kb, Keys::fit);
            const auto key = frameOf(kb, vowel);
            ASSERT_TRUE(key) << vowel;
            kb.touch(ui::TouchPhase::Began, key->rect.center());
            kb.advance(0.5);
            ASSERT_TRUE(kb.controller->variationPopup) << vowel;
            EXPECT_FALSE(kb.controller->keyPreview) << "the popup replaces the preview";
            const auto& popup = kb.controller->variationPopup;
            const ui::Rect r = popup->convertRect(popup->bounds(), nullptr);
            EXPECT_GE(r.minX(), 4 - 1e-9) << vowel;
            EXPECT_LE(r.maxX(), screen.size.width - 4 + 1e-9) << vowel;
            // Above the key where there is room, else 2 points under the top of the keyboard.
            const ui::View& root = *kb.controller->view();
            const double top = root.convertRect(root.bounds(), nullptr).minY();
            if (key->rect.minY() - top >= r.height() + 6 + 2) {
                EXPECT_DOUBLE_EQ(r.maxY(), key->rect.minY() - 6) << vowel << ": above the key";
            } else {
                EXPECT_DOUBLE_EQ(r.minY(), top + 2) << vowel;
            }
            EXPECT_LE(r.minX(), key->rect.midX());
            EXPECT_GE(r.maxX(), key->rect.midX());
            kb.touch(ui::TouchPhase::Cancelled, key->rect.center());
            kb.settle();
        }
    }
}

TEST(FitScreen, OneDragUpShowsTheWholeVowelChartOnThePhone) {
    KeyboardFixture kb;
    chooseKeys(kb, Keys::fit);
    touchKey(kb, "?123");
    // One drag on the number row, as far as a thumb goes.
    const ui::Point start = frameOf(kb, "5")->rect.center();
    kb.touch(ui::TouchPhase::Began, start);
    for (double dy = 20; dy <= 200; dy += 20)
        kb.touch(ui::TouchPhase::Moved, {start.x, start.y - dy});
    kb.touch(ui::TouchPhase::Ended, {start.x, start.y - 200});
    kb.settle();

    const auto& chart = kb.controller->keysStack->arrangedSubviews().back();
    const ui::Rect frame = chart->convertRect(chart->bounds(), nullptr);
    auto shown = ui::visiblePart(*chart);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, frame) << "the chart is wholly on screen";
    std::vector<std::string> columns;
    forEachView(*chart, [&](ui::View& v) {
        auto* b = dynamic_cast<ui::Button*>(&v);
        auto part = b ? ui::visiblePart(*b) : std::nullopt;
        if (part && part->width() >= b->bounds().width() - 0.01 &&
            b->convertRect(b->bounds(), nullptr).minY() < frame.minY() + 1)
            columns.push_back(titleOf(*b));
    });
    EXPECT_EQ(columns, (std::vector<std::string>{"a", "e", "\u025B", "i", "o", "\u0254", "u"}));
    // The bottom row did not move with the drag.
    EXPECT_TRUE(frameOf(kb, "ABC")->whole);
}

} // namespace
} // namespace keyboard::testing
