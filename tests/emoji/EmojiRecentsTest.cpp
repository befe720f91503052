/*
 * Tests how the emoji page records, stores and reloads recently used emoji, and how a long press
 * on a skin-tone base opens the variation popup whose choice is typed and recorded. EmojiKeyboard
 * opens the page on a given tab, EmojiPage finds the cells, and storedRecents reads the defaults
 * directly, so a test can seed the recents key before the page opens and inspect what was written
 * afterwards. The stored list is kept most recent first, without duplicates, at no more than 24
 * entries, and it is written as each emoji is inserted. On the recents tab the grid rebuilds on a
 * later turn of the main queue.
 */
#include "tests/emoji/EmojiPageProbe.h"

#include "platform/ui/LongPressGestureRecognizer.h"

namespace keyboard::testing {
namespace {

using T = std::vector<std::string>;
using foundation::DefaultsValue;

const std::string thumbsUp = "\U0001F44D";
// These are the five tone modifiers. Popup index k holds the base followed by tones[k - 1], and
// index 0 holds the plain base.
const std::string tones[] = {"\U0001F3FB", "\U0001F3FC", "\U0001F3FD", "\U0001F3FE", "\U0001F3FF"};

// A keyboard showing the emoji page on the given tab.
struct EmojiKeyboard {
    // Tapping the emoji key opens the page on tab 0, the recents, so any other tab is tapped
    // afterwards. page is declared after kb, so it binds to a fixture that is already constructed.
    explicit EmojiKeyboard(int tab = 0) {
        kb.tap("\U0001F600");
        if (tab != 0)
            page.tapTab(tab);
    }
    KeyboardFixture kb;
    EmojiPage page{kb};
};

// The long press a cell carries, or nullptr.
ui::LongPressGestureRecognizer* longPressOf(const ui::Button& cell) {
    for (const auto& r : cell.gestureRecognizers())
        if (auto* press = dynamic_cast<ui::LongPressGestureRecognizer*>(r.get()))
            return press;
    return nullptr;
}

TEST(EmojiRecents, InsertionsAreStoredMostRecentFirstWithoutDuplicates) {
    EmojiKeyboard e(1);
    const auto& faces = e.kb.controller->emojiCategories[1];
    EXPECT_FALSE(storedRecents().has_value());

    e.page.tapCell(faces[0]);
    EXPECT_EQ(storedRecents(), strings({faces[0]})) << "the first insertion creates a one-element array";
    e.page.tapCell(faces[1]);
    e.page.tapCell(faces[0]);
    // Every tap types, even a repeat; only the stored list drops the duplicate.
    EXPECT_EQ(e.kb.text(), faces[0] + faces[1] + faces[0]);
    EXPECT_EQ(storedRecents(), strings({faces[0], faces[1]})) << "re-inserting moves to the front";

    e.page.tapTab(0);
    EXPECT_EQ(e.page.emoji(), (T{faces[0], faces[1]}));
}

TEST(EmojiRecents, TheTwentyFifthDistinctEmojiDropsTheOldest) {
    EmojiKeyboard e(1);
    const auto& faces = e.kb.controller->emojiCategories[1];
    // Taps 25 distinct faces, one more than the 24-entry limit.
    for (std::size_t i = 0; i < 25; ++i)
        e.page.tapCell(faces[i]);
    T expected(faces.rend() - 25, faces.rend()); // faces 24 down to 0
    expected.pop_back();                         // face 0, the oldest, is gone
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_EQ(storedRecents(), strings(expected));
    e.page.tapTab(0);
    EXPECT_EQ(e.page.emoji(), expected);
    // 24 entries fill exactly three rows of eight.
    EXPECT_EQ(e.page.rows().size(), 3u);
}

TEST(EmojiRecents, DamagedStoredValuesReadAsEmptyAndAreReplacedAtTheNextInsertion) {
    // Each value has the wrong shape for a list of strings: an array with a non-string element, a
    // nested array, or something that is not an array.
    const std::vector<std::pair<std::string, DefaultsValue>> damaged{
        {"array with a number", DefaultsValue(DefaultsValue::Array{"\U0001F600", 5})},
        {"array with a nested array",
         DefaultsValue(DefaultsValue::Array{DefaultsValue::Array{"\U0001F600"}})},
        {"a string", DefaultsValue("\U0001F600")},
        {"a dictionary", DefaultsValue(DefaultsValue::Dictionary{{"a", "\U0001F600"}})},
    };
    for (const auto& [what, value] : damaged) {
        SCOPED_TRACE(what);
        // Each case gets its own fixture, with the damaged value seeded before the page opens and
        // reads it.
        KeyboardFixture kb;
        foundation::UserDefaults::standard().setObject(recentsKey, value);
        kb.tap("\U0001F600");
        EmojiPage page(kb);
        ASSERT_EQ(page.rows().size(), 1u);
        auto* label = dynamic_cast<ui::Label*>(page.rows()[0].get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Recently used emoji appear here");
        EXPECT_EQ(storedRecents(), value) << "reading never writes back";

        page.tapTab(4);
        page.tapCell("\U0001F34E");
        // The first insertion overwrites the damaged value with a one-entry list instead of
        // merging into it.
        EXPECT_EQ(storedRecents(), strings({"\U0001F34E"}));
    }
}

// A stored list is another program's file: only entries the page could have inserted are shown, and the
// next insertion writes back only those.
TEST(EmojiRecents, StoredTextThatIsNoEmojiIsNeitherShownNorKept) {
    KeyboardFixture kb;
    const std::string grin = "\U0001F600";
    const std::string toned = thumbsUp + tones[2];
    foundation::UserDefaults::standard().setObject(
        recentsKey, strings({"hello", grin, "", "\n\n", std::string(200'000, 'x'), toned, grin, "1"}));
    kb.tap(grin);
    EmojiPage page(kb);
    // Only the two emoji are shown, in stored order; the second grin is dropped as a duplicate.
    EXPECT_EQ(page.emoji(), (T{grin, toned}));

    page.tapTab(4);
    page.tapCell("\U0001F34E");
    // The rewrite keeps only the entries that were shown, with the new emoji in front: three
    // entries out of the eight seeded plus one.
    EXPECT_EQ(storedRecents(), strings({"\U0001F34E", grin, toned}));
}

TEST(EmojiRecents, AStoredListLongerThanTheLimitShowsItsFirst24) {
    KeyboardFixture kb;
    const auto& animals = kb.controller->emojiCategories[3];
    // Thirty stored animals, six over the limit of 24.
    const T thirty(animals.begin(), animals.begin() + 30);
    foundation::UserDefaults::standard().setObject(recentsKey, strings(thirty));
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    EXPECT_EQ(page.emoji(), T(thirty.begin(), thirty.begin() + 24));
    EXPECT_EQ(storedRecents(), strings(thirty)) << "reading never writes back";

    // Animal 5 is already among the 24 shown, so tapping it moves it to the front. The written
    // list is that entry plus the other 23 shown, 1 + 23 = 24, which drops animals 24 to 29.
    page.tapCell(animals[5]);
    kb.settle();
    T expected{animals[5]};
    for (std::size_t i = 0; i < 24; ++i)
        if (i != 5)
            expected.push_back(animals[i]);
    EXPECT_EQ(storedRecents(), strings(expected));
}

TEST(EmojiRecents, ANewActivationSeesWhatTheLastOneStored) {
    KeyboardFixture kb; // one defaults folder for both activations
    {
        // A second controller on the same document, taken through the appear calls by hand, acts
        // as the earlier activation and is released at the end of the block.
        auto first = std::make_shared<KeyboardViewController>();
        first->setTextDocument(kb.document);
        first->view();
        first->viewWillAppear(false);
        first->insertEmoji("\U0001F600");
        first->insertEmoji("\U0001F436");
    }
    // Runs the work the released controller's insertions posted before the fixture's controller
    // opens its page.
    foundation::drainDueWork();
    // The fixture's controller was created before those insertions but reads its recents only now.
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    EXPECT_EQ(page.emoji(), (T{"\U0001F436", "\U0001F600"}));
}

TEST(EmojiRecents, OnTheRecentsTabTheGridRebuildsAfterTheTap) {
    KeyboardFixture kb;
    foundation::UserDefaults::standard().setObject(recentsKey, strings({"\U0001F600", "\U0001F436"}));
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    ASSERT_EQ(page.emoji(), (T{"\U0001F600", "\U0001F436"}));

    // The tap inserts at once; the grid changes on the next turn of the main queue, not inside the tap.
    auto dog = page.cell("\U0001F436");
    ASSERT_TRUE(dog);
    ui::Point p = kb.centerOf(*dog);
    // Keeps the grid view itself, index 1 of the key area, so a rebuild can be told apart from the
    // same view.
    auto gridBefore = kb.controller->keysStack->arrangedSubviews()[1];
    // Touches down and up by hand at the cell's centre, so the text and the unchanged grid are
    // checked before settle is called.
    kb.touch(ui::TouchPhase::Began, p);
    kb.touch(ui::TouchPhase::Ended, p);
    EXPECT_EQ(kb.text(), "\U0001F436");
    EXPECT_EQ(kb.controller->keysStack->arrangedSubviews()[1], gridBefore);
    kb.settle();
    // After settle the grid is a new view that lists the dog first.
    EXPECT_NE(kb.controller->keysStack->arrangedSubviews()[1], gridBefore);
    EXPECT_EQ(page.emoji(), (T{"\U0001F436", "\U0001F600"}));

    // Another tab is not rebuilt by an insertion; the recents tab shows the emoji first when opened.
    page.tapTab(4);
    auto categoryGrid = kb.controller->keysStack->arrangedSubviews()[1];
    page.tapCell("\U0001F34E");
    // On a category tab the same grid view stays after an insertion.
    EXPECT_EQ(kb.controller->keysStack->arrangedSubviews()[1], categoryGrid);
    page.tapTab(0);
    EXPECT_EQ(page.emoji(), (T{"\U0001F34E", "\U0001F436", "\U0001F600"}));
}

TEST(EmojiRecents, AReleasedControllerIgnoresItsPendingRebuild) {
    KeyboardFixture kb;
    kb.tap("\U0001F600");
    // This controller gets no viewWillAppear call yet is on the recents tab, so its insertion
    // posts a rebuild.
    auto controller = std::make_shared<KeyboardViewController>();
    controller->setTextDocument(kb.document);
    controller->view();
    controller->insertEmoji("\U0001F600"); // posts a rebuild: the recents tab is showing
    // Releases the only owner before the queue runs; draining the queue afterwards must not fail.
    controller.reset();
    EXPECT_NO_FATAL_FAILURE(foundation::drainDueWork());
    // The list was stored inside insertEmoji, before the release.
    EXPECT_EQ(storedRecents(), strings({"\U0001F600"}));
}

TEST(EmojiSkinTones, OnlySkinToneBasesCarryALongPress) {
    EmojiKeyboard e(2);
    // Bases of category 2 carry the press under their own identifier.
    for (const std::string& base :
         T{"\U0001F44B", thumbsUp, "\u261D", "\U0001F440", "\U0001F9BE", "\U0001F445"}) {
        auto cell = e.page.cell(base);
        ASSERT_TRUE(cell);
        auto* press = longPressOf(*cell);
        ASSERT_NE(press, nullptr) << "base " << base;
        EXPECT_EQ(cell->accessibilityIdentifier(), "emoji:" + base);
        // The press fires after 0.35 seconds, so pressCell's default hold of 0.4 opens the popup
        // and 0.3 does not. It cancels the cell's touches, which keeps the hold from also typing
        // the base.
        EXPECT_DOUBLE_EQ(press->minimumPressDuration(), 0.35);
        EXPECT_TRUE(press->cancelsTouchesInView());
        ASSERT_EQ(press->actions().size(), 1u);
        EXPECT_TRUE(press->actions()[0].calls(&KeyboardViewController::handleEmojiLongPress));
    }
    // Handshake, eye, hearts, families and professions have none: holding them types them on release.
    const T plain{"\U0001F91D",
                  "\U0001F441",
                  "\U0001F49A",
                  "\u2763",
                  "\U0001F48C",
                  "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                  "\U0001F469\u200D\U0001F4BB"};
    std::string typed;
    for (const auto& emoji : plain) {
        auto cell = e.page.cell(emoji);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->gestureRecognizers().size(), 0u) << emoji;
        EXPECT_EQ(cell->accessibilityIdentifier(), "");
        // Held for 0.6 seconds, well past 0.35, yet no popup opens and lifting types the emoji,
        // because these cells carry no recognizer.
        ui::Point p = e.page.pressCell(emoji, 0.6);
        EXPECT_EQ(e.kb.controller->variationPopup, nullptr);
        e.kb.lift(p);
        typed += emoji;
    }
    EXPECT_EQ(e.kb.text(), typed);
}

TEST(EmojiSkinTones, InTheRecentsOnlyTheUntonedFormHasALongPress) {
    KeyboardFixture kb;
    const std::string medium = thumbsUp + tones[2];
    const std::string redHairedMan = "\U0001F468\u200D\U0001F9B0";
    foundation::UserDefaults::standard().setObject(recentsKey, strings({medium, thumbsUp, redHairedMan}));
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    ASSERT_EQ(page.emoji(), (T{medium, thumbsUp, redHairedMan}));
    // A toned entry already carries its tone, so only the plain thumbsUp gets a press.
    EXPECT_EQ(longPressOf(*page.cell(medium)), nullptr);
    EXPECT_NE(longPressOf(*page.cell(thumbsUp)), nullptr);
    // A base that is in no fixed list gets its press when it shows up in the recents.
    EXPECT_NE(longPressOf(*page.cell(redHairedMan)), nullptr);
}

TEST(EmojiSkinTones, AShortPressTypesThePlainEmoji) {
    EmojiKeyboard e(2);
    ui::Point p = e.page.pressCell(thumbsUp, 0.3);
    EXPECT_EQ(e.kb.controller->variationPopup, nullptr);
    e.kb.lift(p);
    EXPECT_EQ(e.kb.text(), thumbsUp);
}

// The choice goes through the shared variation popup, which the long press opens.
class EmojiSkinTonePopup : public ::testing::Test {
protected:
    ui::Point open(EmojiKeyboard& e, const std::string& emoji) {
        ui::Point p = e.page.pressCell(emoji);
        EXPECT_NE(e.kb.controller->variationPopup, nullptr) << "the long press opened no popup";
        return p;
    }
};

TEST_F(EmojiSkinTonePopup, ThumbsUpOffersSixFormsAndTheChoiceIsTypedAndRecorded) {
    EmojiKeyboard e(2);
    ui::Point p = open(e, thumbsUp);
    auto& c = *e.kb.controller;
    // Six forms: the plain base at index 0, then the base with each of the five tones.
    EXPECT_EQ(c.variationValues, (T{thumbsUp, thumbsUp + tones[0], thumbsUp + tones[1], thumbsUp + tones[2],
                                    thumbsUp + tones[3], thumbsUp + tones[4]}));
    EXPECT_EQ(e.kb.text(), "") << "the press itself types nothing";
    // Lays the window out so the popup's frame has its final size.
    e.kb.window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(c.variationPopup->frame().width(), 296);
    EXPECT_DOUBLE_EQ(c.variationPopup->frame().height(), 56);

    ASSERT_EQ(c.variationButtons.size(), 6u);
    ui::Point dark = e.kb.centerOf(*c.variationButtons[4]);
    // Moves to the button's row first and then across to it.
    e.kb.move({p.x, dark.y});
    e.kb.move(dark);
    // By the index rule, index 4 is thumbsUp + tones[3].
    EXPECT_EQ(c.variationSelectedIndex, 4);
    e.kb.lift(dark);
    EXPECT_EQ(e.kb.text(), thumbsUp + tones[3]);
    EXPECT_EQ(c.variationPopup, nullptr);
    // Lifting types the chosen form, closes the popup and records the toned form, not the base.
    EXPECT_EQ(storedRecents(), strings({thumbsUp + tones[3]}));
}

TEST_F(EmojiSkinTonePopup, ReleasingWhereTheFingerWentDownTypesTheNearestForm) {
    EmojiKeyboard e(2);
    const std::string raisedHand = "\u270B"; // a middle column: the popup is centred over it
    ui::Point p = open(e, raisedHand);
    // Index 2 means the lift types the base with tones[1].
    EXPECT_EQ(e.kb.controller->variationSelectedIndex, 2) << "the form highlighted as the popup opens";
    e.kb.lift(p);
    EXPECT_EQ(e.kb.text(), raisedHand + tones[1]);
}

TEST(EmojiSkinTones, ASequenceTakesTheToneAfterThePersonBeforeTheJoiner) {
    KeyboardFixture kb;
    const std::string redHairedMan = "\U0001F468\u200D\U0001F9B0";
    foundation::UserDefaults::standard().setObject(recentsKey, strings({redHairedMan}));
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    page.pressCell(redHairedMan);
    ASSERT_NE(kb.controller->variationPopup, nullptr);
    ASSERT_EQ(kb.controller->variationValues.size(), 6u);
    EXPECT_EQ(kb.controller->variationValues[1], "\U0001F468\U0001F3FB\u200D\U0001F9B0");
    ui::Point lightest = kb.centerOf(*kb.controller->variationButtons[1]);
    kb.move(lightest);
    kb.lift(lightest);
    EXPECT_EQ(kb.text(), "\U0001F468\U0001F3FB\u200D\U0001F9B0");
    // Chosen on the recents tab: the grid shows the toned form first, and it has no long press.
    EXPECT_EQ(page.emoji(), (T{"\U0001F468\U0001F3FB\u200D\U0001F9B0", redHairedMan}));
    EXPECT_EQ(longPressOf(*page.cell(page.emoji()[0])), nullptr);
}

// Recents stored with the tone after the whole sequence (as earlier versions wrote them) load in the form
// the popup makes now, once each; other recents stay as they were.
TEST(EmojiSkinTones, RecentsStoredInTheOldFormStillLoad) {
    KeyboardFixture kb;
    const std::string oldForm = "\U0001F468\u200D\U0001F9B0\U0001F3FB";
    const std::string newForm = "\U0001F468\U0001F3FB\u200D\U0001F9B0";
    foundation::UserDefaults::standard().setObject(
        recentsKey, strings({oldForm, thumbsUp + tones[4], newForm, "\U0001F440" + tones[0], "\U0001F600"}));
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    // The old form converts to the new one, and the stored new form then duplicates it, so five
    // stored entries load as four. Toned entries without a joiner keep their place.
    EXPECT_EQ(page.emoji(), (T{newForm, thumbsUp + tones[4], "\U0001F440" + tones[0], "\U0001F600"}));
}

TEST_F(EmojiSkinTonePopup, ACancelledPressTypesNothing) {
    EmojiKeyboard e(2);
    ui::Point p = open(e, thumbsUp);
    // A cancelled touch must close the popup without typing or storing anything; settle lets any
    // queued work run before the checks.
    e.kb.touch(ui::TouchPhase::Cancelled, p);
    e.kb.settle();
    EXPECT_EQ(e.kb.controller->variationPopup, nullptr);
    EXPECT_EQ(e.kb.text(), "");
    EXPECT_FALSE(storedRecents().has_value());
}

} // namespace
} // namespace keyboard::testing
