// The suggestion bar driven as a user drives it: keys tapped on a laid-out keyboard over a real document,
// a real lexicon file among the bundle's resources, the real background queue, and a manual clock for
// the debounce.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "tests/keyboard/BundleWithLexicon.h"
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard {
namespace {

namespace fs = std::filesystem;
using testing::BundleWithLexicon;
using testing::KeyboardFixture;

// Six records, one with no "t" and one tagged "p". The first test's expected order for "ke"
// follows the reference ranking: Kelo scores 0+4=4, kelomi (no tag, read as "w") 0+6=6, kettle
// (English prefix) 1+6=7, kelo na (10 for "p") 10+7=17, and amke, with "ke" at position 2,
// 200+2=202. kɛ́ŋ never matches "ke", because ɛ is not e.
const char* const testLexicon = R"({"entries": [
    {"z": "Kelo", "e": "lamp", "t": "w"},
    {"z": "kelomi", "e": "small lamp"},
    {"z": "kelo na", "e": "lamp oil", "t": "p"},
    {"z": "sumo", "e": "kettle", "t": "w"},
    {"z": "amke", "e": "to go", "t": "w"},
    {"z": "kɛ́ŋ", "e": "to shine", "t": "w"}
]})";

// What the candidate bar shows: one line per button ("main\nmeaning"), or the hint text.
std::vector<std::string> bar(const KeyboardFixture& kb) {
    std::vector<std::string> shown;
    for (const auto& view : kb.controller->candidatesStack->arrangedSubviews()) {
        // Buttons give the plain text of their normal-state attributed title, labels give "hint: "
        // plus their text, and any other arranged view is left out of the list.
        if (auto* button = dynamic_cast<ui::Button*>(view.get()))
            shown.push_back(button->attributedTitleForState(ui::ControlState::Normal)
                                .value_or(ui::AttributedString())
                                .string());
        else if (auto* label = dynamic_cast<ui::Label*>(view.get()))
            shown.push_back("hint: " + label->text());
    }
    return shown;
}

// Returns null both when index is past the end and when the view there is not a button, so callers
// ASSERT on the result before tapping it.
std::shared_ptr<ui::Button> candidate(const KeyboardFixture& kb, std::size_t index) {
    const auto views = kb.controller->candidatesStack->arrangedSubviews();
    return index < views.size() ? std::dynamic_pointer_cast<ui::Button>(views[index]) : nullptr;
}

// Keeps every worker of the background queue busy until released, so that work sent there meanwhile
// waits: a search can be caught while it is on its way.
class BackgroundGate {
public:
    // Eight blocking tasks are queued, each holding its own copy of the shared future, so a single
    // set_value in release() lets all of them return.
    BackgroundGate() {
        for (int i = 0; i < 8; ++i)
            foundation::GlobalQueue::userInitiated().async([opened = opened_] { opened.wait(); });
    }
    // Releasing on destruction keeps the queued tasks from blocking the background queue after a
    // test that never called release().
    ~BackgroundGate() { release(); }
    void release() {
        // The flag makes release() idempotent; a second set_value on the same promise would throw
        // std::future_error.
        if (!released_)
            gate_.set_value();
        released_ = true;
    }

private:
    std::promise<void> gate_;
    // Declared after gate_, so the promise already exists when its future is taken here.
    std::shared_future<void> opened_ = gate_.get_future().share();
    bool released_ = false;
};

// These strings must match the controller's hint texts exactly, em dash included.
const std::vector<std::string> emptyBar = {"hint: Type to see suggestions with meanings"};
const std::vector<std::string> noMatchBar = {"hint: No matches \u2014 keep typing"};

class Suggestions : public ::testing::Test {
protected:
    // As a fixture member, the bundle is built before each test body creates its KeyboardFixture,
    // so the keyboard loads this lexicon.
    BundleWithLexicon bundle{std::string(testLexicon)};
};

TEST_F(Suggestions, TypingShowsRankedHitsAfterTheDebounceWithOneSearchForQuickPresses) {
    KeyboardFixture kb;
    EXPECT_EQ(kb.controller->suggestionsLabel->text(), "Suggestions");
    EXPECT_EQ(bar(kb), emptyBar);

    kb.tap("k"); // "K" by the automatic capital: searched as "k"
    // Keeps the first work item so the test can check it was cancelled rather than merely
    // replaced.
    const auto firstSearch = kb.controller->suggestionWorkItem;
    ASSERT_TRUE(firstSearch);
    // Timeline: "k" at 0 s and "e" at 0.05 s. The bar is still empty at 0.1 s and filled at 0.15
    // s, 0.1 s after the last press, so the debounce counts from the latest key.
    kb.advance(0.05);
    kb.tap("e");
    EXPECT_TRUE(firstSearch->isCancelled()) << "the second press cancels the first press's search";
    EXPECT_NE(kb.controller->suggestionWorkItem, firstSearch);
    kb.advance(0.05);
    EXPECT_EQ(bar(kb), emptyBar) << "0.1 s after the first press nothing has been searched";
    kb.advance(0.05);
    EXPECT_EQ(bar(kb), (std::vector<std::string>{"Kelo\nlamp", "kelomi\nsmall lamp", "kettle\nsumo",
                                                 "kelo na\nlamp oil", "amke\nto go"}));
    // The meaning line shows the top hit as main word, two spaces, arrow, two spaces, meaning.
    EXPECT_EQ(kb.controller->meaningLabel->text(), "Kelo  \u2192  lamp");
}

TEST_F(Suggestions, ASpaceTypedWhileASearchRunsDropsItsLateHits) {
    KeyboardFixture kb;
    kb.type({"k", "e"});
    // Built after typing, so only work sent once the debounce ends is held on the background
    // queue.
    BackgroundGate gate;
    // The debounce ends: the search leaves for the background queue, where it waits.
    kb.clock->advance(0.1);
    // Runs only the main-queue work that is now due; the search it sends off stays blocked behind
    // the gate.
    foundation::MainQueue::shared().runDue();
    EXPECT_EQ(bar(kb), emptyBar);
    // The user types a space before the hits come back (a touch, with no waiting for the queues).
    const ui::Point space = kb.centerOf(*kb.key("space"));
    kb.touch(ui::TouchPhase::Began, space);
    kb.touch(ui::TouchPhase::Ended, space);
    // The capital K comes from the automatic capital, and the space ends the composed word.
    EXPECT_EQ(kb.text(), "Ke ");
    gate.release();
    // After release the stale search finishes and posts its hits, which must be discarded because
    // the word they were for has ended.
    kb.settle();
    EXPECT_EQ(bar(kb), emptyBar) << "the late hits for \"ke\" are dropped";
    EXPECT_EQ(kb.controller->meaningLabel->text(), "");
}

TEST_F(Suggestions, BackspacingToNothingShowsTheEmptyStateAtOnce) {
    KeyboardFixture kb;
    kb.type({"k"});
    kb.advance(0.1);
    ASSERT_NE(bar(kb), emptyBar);
    kb.tap("\u232B");
    EXPECT_EQ(bar(kb), emptyBar) << "no waiting for the debounce";
    EXPECT_EQ(kb.controller->meaningLabel->text(), "");
    // No work item is left pending, so nothing can later overwrite the empty state.
    EXPECT_FALSE(kb.controller->suggestionWorkItem);
}

TEST_F(Suggestions, AWordTypedBeforeTheLexiconLoadedGetsItsSuggestionsAfterTheLoad) {
    KeyboardFixture kb;
    // Back to the state of a keyboard whose lexicon is still loading.
    kb.controller->entries = KeyboardViewController::Lexicon::empty();
    // With entriesReady false the controller shows no matches and schedules no search, as the next
    // lines check.
    kb.controller->entriesReady = false;
    kb.type({"k", "e"});
    EXPECT_EQ(bar(kb), noMatchBar);
    EXPECT_FALSE(kb.controller->suggestionWorkItem) << "nothing is scheduled while loading";
    kb.advance(0.2);
    EXPECT_EQ(bar(kb), noMatchBar);

    kb.controller->loadSuggestionsAsync();
    // Settling lets the background load finish and hand its entries back on the main queue.
    kb.settle();
    EXPECT_TRUE(kb.controller->entriesReady);
    EXPECT_EQ(bar(kb), noMatchBar) << "the search waits for the debounce";
    kb.advance(0.1);
    ASSERT_FALSE(bar(kb).empty());
    EXPECT_EQ(bar(kb).front(), "Kelo\nlamp");
}

TEST_F(Suggestions, ACandidateTapReplacesTheComposedWord) {
    KeyboardFixture kb;
    kb.type({"k", "e", "l", "o"});
    kb.advance(0.1);
    ASSERT_EQ(kb.text(), "Kelo");
    // For "kelo" the ranking puts Kelo (4) before kelomi (6), so index 1 is kelomi.
    auto kelomi = candidate(kb, 1);
    ASSERT_TRUE(kelomi);
    kb.tapView(*kelomi);
    // The whole composed "Kelo" is replaced by the candidate's own spelling plus a space, and
    // composing is cleared.
    EXPECT_EQ(kb.text(), "kelomi ");
    EXPECT_EQ(kb.controller->composing, "");
    EXPECT_EQ(bar(kb), emptyBar);
    EXPECT_EQ(kb.controller->meaningLabel->text(), "kelomi  \u2192  small lamp");

    // An English-side hit inserts the English word.
    kb.type({"k", "e", "t"});
    kb.advance(0.1);
    ASSERT_EQ(bar(kb).front(), "kettle\nsumo");
    kb.tapView(*candidate(kb, 0));
    EXPECT_EQ(kb.text(), "kelomi kettle ");
    EXPECT_EQ(kb.controller->meaningLabel->text(), "sumo  \u2192  kettle")
        << "the meaning line reads Zerapi first";
}

TEST_F(Suggestions, ACandidateTapCountsALetterWithAToneMarkAsOneCharacter) {
    KeyboardFixture kb({.text = "kɛ́"});
    // The fixture's text bypasses key taps, so composing is set by hand and updateSuggestions is
    // called to start the search.
    kb.controller->composing = "kɛ́"; // k, ɛ + U+0301: two characters, three code points
    kb.controller->updateSuggestions();
    kb.advance(0.1);
    ASSERT_EQ(bar(kb).front(), "kɛ́ŋ\nto shine");
    kb.tapView(*candidate(kb, 0));
    EXPECT_EQ(kb.text(), "kɛ́ŋ ");
}

TEST_F(Suggestions, ACandidateTapAfterTheCursorMovedDeletesNothingOfOtherText) {
    KeyboardFixture kb({.text = "Hello world"});
    kb.type({"k", "e"});
    ASSERT_EQ(kb.text(), "Hello worldke");
    kb.advance(0.1);
    // The user puts the cursor after "Hello"; the keyboard still holds "ke" as its composed word.
    kb.document->setCursor(5, host::EditOrigin::Host);
    kb.settle();
    ASSERT_EQ(kb.controller->composing, "ke");
    kb.tapView(*candidate(kb, 0));
    // "Kelo " is inserted at the cursor and the existing " world" follows it, which gives the two
    // spaces. Nothing before the cursor is deleted, because "Hello" does not end with the composed
    // "ke".
    EXPECT_EQ(kb.text(), "HelloKelo  worldke") << "\"lo\" of Hello must survive";
    EXPECT_EQ(kb.controller->composing, "");
}

TEST_F(Suggestions, ButtonsShowTheMainWordBoldAndTheMeaningFaint) {
    KeyboardFixture kb;
    kb.type({"k", "e"});
    kb.advance(0.1);
    auto first = candidate(kb, 0);
    ASSERT_TRUE(first);
    const auto runs = first->attributedTitleForState(ui::ControlState::Normal)->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Kelo\n");
    EXPECT_EQ(runs[0].attributes.font, ui::Font::systemFont(15, ui::FontWeight::Semibold));
    EXPECT_EQ(runs[0].attributes.foregroundColor, ui::Color(0.145, 0.114, 0.082));
    EXPECT_EQ(runs[1].text, "lamp");
    EXPECT_EQ(runs[1].attributes.font, ui::Font::systemFont(12));
    EXPECT_EQ(runs[1].attributes.foregroundColor, ui::Color(0.541, 0.478, 0.392));
    EXPECT_EQ(first->titleLabel()->numberOfLines(), 2);
    EXPECT_EQ(first->accessibilityLabel(), "Kelo, lamp. Hold to insert lamp");
    EXPECT_EQ(first->backgroundColor(), ui::Color(1, 1, 1));
    // Both sides must be at least 44 points, so every candidate stays a usable touch target.
    EXPECT_GE(first->frame().size.height, 44);
    EXPECT_GE(first->frame().size.width, 44);

    // Dark style: the next rendering takes the dark colours.
    kb.setStyle(ui::UserInterfaceStyle::Dark);
    // A new key press plus the debounce re-renders the bar, and that rendering picks up the dark
    // colours.
    kb.tap("l");
    kb.advance(0.1);
    const auto dark = candidate(kb, 0)->attributedTitleForState(ui::ControlState::Normal)->runs();
    EXPECT_EQ(dark[0].attributes.foregroundColor, ui::Color(0.969, 0.945, 0.902));
    EXPECT_EQ(dark[1].attributes.foregroundColor, ui::Color(0.659, 0.6, 0.518));
}

TEST_F(Suggestions, SensitiveInputShowsTheMainWordAloneAndNoMeaning) {
    KeyboardFixture kb({.text = "\u2022\u2022\u2022\u2022"});
    // Checked before typing so that the later expectations test the sensitive-input path and not a
    // missing lexicon.
    ASSERT_TRUE(kb.controller->suppressSuggestionMeanings);
    kb.type({"k", "e"});
    kb.advance(0.1);
    auto first = candidate(kb, 0);
    ASSERT_TRUE(first);
    const auto title = first->attributedTitleForState(ui::ControlState::Normal);
    EXPECT_EQ(title->string(), "Kelo");
    EXPECT_EQ(title->runs().size(), 1u);
    EXPECT_EQ(first->titleLabel()->numberOfLines(), 1);
    EXPECT_EQ(first->accessibilityLabel(), "Kelo");
    EXPECT_EQ(kb.controller->meaningLabel->text(), "");
    kb.tapView(*first);
    EXPECT_EQ(kb.controller->meaningLabel->text(), "");
}

const char* const tonedLexicon = R"({"entries": [
    {"z": "kɔ́la", "e": "kola nut", "t": "w"},
    {"z": "kɔ́lɔ", "e": "basket", "t": "w"},
    {"z": "lamu", "e": "to sleep", "t": "w"},
    {"z": "kpana", "e": "bread", "t": "w"},
    {"z": "kúmá", "e": "mother", "t": "w"}
]})";

class TonedWords : public ::testing::Test {
protected:
    BundleWithLexicon bundle{std::string(tonedLexicon)};
};

TEST_F(TonedWords, AVowelFromThePopupContinuesTheWordAndACandidateReplacesAllOfIt) {
    KeyboardFixture kb;
    kb.type({"k"});
    kb.press("ɔ", 0.4);
    ASSERT_TRUE(kb.controller->variationPopup);
    // Cell 2 of the popup gives ɔ with the acute mark, as the ASSERT on "Kɔ́l" confirms.
    const ui::Point cell = kb.centerOf(*kb.controller->variationButtons.at(2));
    kb.move(cell);
    kb.lift(cell);
    kb.type({"l"});
    ASSERT_EQ(kb.text(), "Kɔ́l");
    kb.advance(0.1);
    // Both records are prefix hits of equal score (0+4) and equal length, so the stable sort keeps
    // them in lexicon order.
    EXPECT_EQ(bar(kb), (std::vector<std::string>{"kɔ́la\nkola nut", "kɔ́lɔ\nbasket"}));
    kb.tapView(*candidate(kb, 0));
    EXPECT_EQ(kb.text(), "kɔ́la ");
}

TEST_F(TonedWords, PlainLettersFindTheTonedWordWhenTheUserAsksForIt) {
    // Each pass builds a fresh fixture, so the preference set in one pass never leaks into the
    // other.
    for (const bool on : {false, true}) {
        KeyboardFixture kb;
        kb.controller->preferences.plainLettersFindTones = on;
        kb.type({"k", "u", "m", "a"});
        kb.advance(0.1);
        // With the preference on, the first folded round strips the acute marks, turning "kúmá"
        // into "kuma", which matches the query; with it off no round folds, so there is no hit.
        EXPECT_EQ(bar(kb), on ? std::vector<std::string>{"kúmá\nmother"} : noMatchBar) << on;
        if (on) {
            kb.tapView(*candidate(kb, 0));
            EXPECT_EQ(kb.text(), "kúmá ");
        }
    }
}

TEST_F(TonedWords, HoldingACandidateInsertsTheOtherSide) {
    struct Case {
        std::vector<std::string> keys;
        std::string shown, label, inserted;
    };
    const Case cases[] = {
        {{"b", "r", "e", "a", "d"}, "bread\nkpana", "bread, kpana. Hold to insert kpana", "kpana "},
        {{"k", "p"}, "kpana\nbread", "kpana, bread. Hold to insert bread", "bread "},
    };
    for (const Case& c : cases) {
        KeyboardFixture kb;
        kb.type(c.keys);
        kb.advance(0.1);
        auto first = candidate(kb, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(bar(kb).front(), c.shown);
        EXPECT_EQ(first->accessibilityLabel(), c.label);
        const ui::Point p = kb.centerOf(*first);
        kb.touch(ui::TouchPhase::Began, p);
        // 0.6 s of holding makes it a long press, which inserts the other side instead of the
        // shown word.
        kb.advance(0.6);
        kb.lift(p);
        EXPECT_EQ(kb.text(), c.inserted) << "the held candidate replaces the composed word, once";
        EXPECT_EQ(kb.controller->composing, "");
        // Whichever side was shown, the meaning line reads the Zerapi word first.
        EXPECT_EQ(kb.controller->meaningLabel->text(), "kpana  \u2192  bread");
    }
}

TEST(SuggestionsLoading, WithoutALexiconTypingShowsNoMatches) {
    // With no lexicon file the load still completes, leaving the keyboard ready but with no
    // entries.
    BundleWithLexicon bundle{std::nullopt};
    KeyboardFixture kb;
    EXPECT_TRUE(kb.controller->entriesReady);
    EXPECT_TRUE(kb.controller->entries->isEmpty());
    EXPECT_EQ(kb.controller->suggestionsLabel->text(), "Suggestions");
    kb.type({"k", "e"});
    kb.advance(0.1);
    EXPECT_EQ(bar(kb), noMatchBar);
}

TEST(SuggestionsLoading, AFaultyLexiconLoadsNothing) {
    BundleWithLexicon bundle{
        std::string(R"({"entries": [{"z": "kelo", "e": "lamp"}, {"z": "ba", "e": "bed", "t": 3}]})")};
    KeyboardFixture kb;
    EXPECT_TRUE(kb.controller->entriesReady);
    EXPECT_TRUE(kb.controller->entries->isEmpty()) << "never the records before the fault";
}

TEST(SuggestionsLoading, TheShippedLexiconSuggestsAsYouType) {
    const auto shipped =
        foundation::readWholeFile(fs::path(ZK_SOURCE_DIR) / "keyboard/resources/suggestions.json");
    ASSERT_TRUE(shipped);
    BundleWithLexicon bundle{*shipped};
    KeyboardFixture kb;
    kb.type({"l", "a", "m", "p"});
    kb.advance(0.1);
    ASSERT_FALSE(bar(kb).empty());
    EXPECT_EQ(bar(kb).front(), "lamp\nKelo") << "English finds Zerapi";
    EXPECT_EQ(kb.controller->meaningLabel->text(), "Kelo  \u2192  lamp");
}

} // namespace
} // namespace keyboard
