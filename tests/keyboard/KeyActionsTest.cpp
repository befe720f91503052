/*
 * Taps laid-out keys and checks the document text, the composed word and the shift and caps flags
 * after each step. Letters go through keyTapped, which applies automatic and user capitals and
 * grows composing. Punctuation and symbol keys go through exactKeyTapped, which inserts the title
 * unchanged, ends the word and clears a one-shot shift. Most cases start from "x ", so the first
 * letter is not capitalised automatically.
 */
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard::testing {
namespace {

// Options with only the starting text set; the cursor sits at its end.
KeyboardFixture::Options withText(std::string text) {
    KeyboardFixture::Options options;
    options.text = std::move(text);
    return options;
}

// An automatic capital changes only the typed text. The key titles stay lower case and shift stays
// off, unlike a user shift, which retitles the keys.
TEST(KeyActions, FirstLetterInAnEmptyFieldIsACapitalAndTheKeysStayLowerCase) {
    KeyboardFixture kb;
    kb.tap("k");
    EXPECT_EQ(kb.text(), "K");
    EXPECT_EQ(kb.controller->composing, "K");
    EXPECT_TRUE(kb.hasKey("k"));
    EXPECT_FALSE(kb.hasKey("K"));
    EXPECT_FALSE(kb.controller->shift);
    // The capital test is made at the start of a word only.
    kb.tap("e");
    EXPECT_EQ(kb.text(), "Ke");
    EXPECT_EQ(kb.controller->composing, "Ke");
}

// A capital follows a sentence end (". ", "!  ", "?\n\n") and a run of only spaces and newlines. A
// comma, a full stop with nothing after it ("e.g."), or a word or a number before a space gives
// lower case.
TEST(KeyActions, AutomaticCapitalFollowsTheTextBeforeTheCursor) {
    struct Case {
        std::string before;
        std::string expected;
    };
    const Case cases[] = {
        {"Hello. ", "Hello. A"}, {"Hello, ", "Hello, a"},   {"Hello,", "Hello,a"},
        {"Wow!  ", "Wow!  A"},   {"Why?\n\n", "Why?\n\nA"}, {"e.g.", "e.g.A"},
        {"   \n ", "   \n A"},   {"Hello ", "Hello a"},     {"Route 66 ", "Route 66 a"},
    };
    for (const auto& c : cases) {
        KeyboardFixture kb(withText(c.before));
        kb.tap("a");
        EXPECT_EQ(kb.text(), c.expected) << "after \"" << c.before << "\"";
    }
}

TEST(KeyActions, ShiftCyclesThroughOneShotAndCapsLockWithTheKeyTitlesFollowing) {
    KeyboardFixture kb(withText("x "));
    EXPECT_TRUE(kb.hasKey("shift"));
    EXPECT_TRUE(kb.hasKey("q"));

    kb.tap("shift");
    EXPECT_TRUE(kb.controller->shift);
    EXPECT_FALSE(kb.controller->caps);
    EXPECT_TRUE(kb.hasKey("SHIFT"));
    EXPECT_TRUE(kb.hasKey("Q"));
    EXPECT_TRUE(kb.hasKey("\u0190")); // the special row follows too

    kb.tap("SHIFT");
    EXPECT_TRUE(kb.controller->shift);
    EXPECT_TRUE(kb.controller->caps);
    EXPECT_TRUE(kb.hasKey("CAPS"));
    EXPECT_TRUE(kb.hasKey("Q"));

    kb.tap("CAPS");
    EXPECT_FALSE(kb.controller->shift);
    EXPECT_FALSE(kb.controller->caps);
    EXPECT_TRUE(kb.hasKey("shift"));
    EXPECT_TRUE(kb.hasKey("q"));
}

// A one-shot shift applies to the next letter only. After it, shift is off and "b" types lower
// case, and both letters stay in one composed word.
TEST(KeyActions, OneShotShiftCapitalisesOneLetterThenTurnsItselfOff) {
    KeyboardFixture kb(withText("x "));
    kb.tap("shift");
    kb.tap("A");
    EXPECT_EQ(kb.text(), "x A");
    EXPECT_FALSE(kb.controller->shift);
    EXPECT_TRUE(kb.hasKey("a"));
    kb.tap("b");
    EXPECT_EQ(kb.text(), "x Ab");
    EXPECT_EQ(kb.controller->composing, "Ab");
}

// Caps lock holds through letters and through an exact insertion such as the comma, which would
// end a one-shot shift.
TEST(KeyActions, CapsLockStaysOnAfterLettersAndExactInsertions) {
    KeyboardFixture kb(withText("x "));
    kb.tap("shift");
    kb.tap("SHIFT");
    kb.type({"A", "B", ","});
    kb.tap("C");
    EXPECT_EQ(kb.text(), "x AB,C");
    EXPECT_TRUE(kb.controller->caps);
    EXPECT_TRUE(kb.controller->shift);
    EXPECT_TRUE(kb.hasKey("CAPS"));
}

TEST(KeyActions, OpenVowelsTypeTheirCapitalsUnderShift) {
    KeyboardFixture kb(withText("x "));
    kb.tap("shift");
    kb.tap("\u0190");
    kb.tap("shift");
    kb.tap("\u0186");
    kb.tap("\u025B");
    EXPECT_EQ(kb.text(), "x \u0190\u0186\u025B");
    EXPECT_EQ(kb.controller->composing, "\u0190\u0186\u025B");
}

// The comma ends "ab", so composing empties, and it uses up the one-shot shift. It still goes in
// as ",", and the shift key returns to its lower-case title.
TEST(KeyActions, PunctuationEndsTheWordAndAOneShotShiftButIsInsertedUnchanged) {
    KeyboardFixture kb(withText("x "));
    kb.type({"a", "b"});
    kb.tap("shift");
    kb.tap(",");
    EXPECT_EQ(kb.text(), "x ab,");
    EXPECT_EQ(kb.controller->composing, "");
    EXPECT_FALSE(kb.controller->shift);
    EXPECT_TRUE(kb.hasKey("shift"));
}

// From an empty field, "a" becomes "A". Deleting the space puts the cursor after "Abc" but leaves
// composing empty, so "d" starts a word of its own instead of resuming "Abc".
TEST(KeyActions, BackspaceAfterAWordAndASpaceStartsANewComposedWord) {
    KeyboardFixture kb;
    kb.type({"a", "b", "c", " "});
    EXPECT_EQ(kb.text(), "Abc ");
    kb.tap("\u232B");
    EXPECT_EQ(kb.text(), "Abc");
    EXPECT_EQ(kb.controller->composing, "");
    kb.tap("d");
    EXPECT_EQ(kb.text(), "Abcd");
    EXPECT_EQ(kb.controller->composing, "d");
}

// Each backspace drops one character from composing and from the document together. The third
// backspace, with composing already empty, deletes the space from the text.
TEST(KeyActions, BackspaceRemovesOneCharacterOfTheComposedWord) {
    KeyboardFixture kb(withText("x "));
    kb.type({"k", "\u025B"});
    kb.tap("\u232B");
    EXPECT_EQ(kb.controller->composing, "k");
    EXPECT_EQ(kb.text(), "x k");
    kb.tap("\u232B");
    kb.tap("\u232B");
    EXPECT_EQ(kb.controller->composing, "");
    EXPECT_EQ(kb.text(), "x");
}

// The key is found by the controller's current returnKeyTitle, whatever that is. Tapping it
// inserts "\n" and ends the word. From an empty field, "a" types "A".
TEST(KeyActions, ReturnInsertsALineFeedWhateverItsTitle) {
    for (auto type : {host::ReturnKeyType::Default, host::ReturnKeyType::Search, host::ReturnKeyType::Go}) {
        KeyboardFixture::Options options;
        options.returnKeyType = type;
        KeyboardFixture kb(options);
        kb.type({"a"});
        kb.tap(kb.controller->returnKeyTitle);
        EXPECT_EQ(kb.text(), "A\n") << host::description(type);
        EXPECT_EQ(kb.controller->composing, "");
    }
}

// Changing pages neither ends the composed word nor clears a pending one-shot shift, so "C" typed
// back on the letters page carries on "ab".
TEST(KeyActions, SwitchingPagesKeepsTheWordAndTheShiftState) {
    KeyboardFixture kb(withText("x "));
    kb.type({"a", "b"});
    kb.tap("shift");
    kb.tap("?123");
    EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::symbols);
    EXPECT_EQ(kb.controller->composing, "ab");
    EXPECT_TRUE(kb.controller->shift);
    kb.tap("ABC");
    EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::letters);
    kb.tap("C");
    EXPECT_EQ(kb.text(), "x abC");
    EXPECT_EQ(kb.controller->composing, "abC");
}

// On the symbols page "R" is an exact key. Shift does not change it, yet it uses up the one-shot
// shift and ends "a" as a word. The quote, apostrophe and backslash keys insert exactly those
// characters.
TEST(KeyActions, SymbolKeysTypeTheirTitlesExactlyEvenUnderShift) {
    KeyboardFixture kb(withText("x "));
    kb.type({"a"});
    kb.tap("shift");
    kb.tap("?123");
    kb.tap("R");
    EXPECT_EQ(kb.text(), "x aR");
    EXPECT_FALSE(kb.controller->shift); // an exact insertion ends a one-shot shift
    EXPECT_EQ(kb.controller->composing, "");
    kb.type({"\"", "'", "\\", "\u20B5", "7"});
    EXPECT_EQ(kb.text(), "x aR\"'\\\u20B57");
}

// Both handlers are called directly with a button that has no title, and neither may change the
// text or the composed word.
TEST(KeyActions, AButtonWithoutATitleDoesNothing) {
    KeyboardFixture kb(withText("x "));
    auto untitled = ui::Button::make();
    kb.controller->keyTapped(*untitled);
    kb.controller->exactKeyTapped(*untitled);
    EXPECT_EQ(kb.text(), "x ");
    EXPECT_EQ(kb.controller->composing, "");
}

// The key outlives the fixture's scope. Firing its actions after the controller is freed must find
// no controller to call.
TEST(KeyActions, HandlersDoNothingOnceTheControllerIsGone) {
    std::shared_ptr<ui::Button> orphan;
    std::weak_ptr<KeyboardViewController> weak;
    auto document = std::make_shared<host::TextDocument>();
    {
        KeyboardFixture kb;
        orphan = kb.key("k");
        weak = kb.controller;
    }
    // Only the weak pointer is left. The controller was freed with the fixture and was not kept
    // alive by the key's actions.
    EXPECT_TRUE(weak.expired());
    orphan->sendActions(ui::ControlEvent::TouchUpInside); // must not crash
}

} // namespace
} // namespace keyboard::testing
