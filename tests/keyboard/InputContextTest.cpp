/*
 * Checks how the keyboard reads the host field's traits: the return key type picks the return
 * key's title, numeric keyboard types open on the symbols page, a field with no autocapitalization
 * types letters as given, and masked text or an empty Done field sets suppressSuggestionMeanings.
 * Each case builds a fresh KeyboardFixture from Options, so no state carries between cases. Tests
 * that change the document after construction call settle or hostSetsText before asserting, so
 * queued work and layout have run.
 */
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard::testing {
namespace {

using host::KeyboardType;
using host::ReturnKeyType;

TEST(InputContext, ReturnKeyTitleFollowsTheFieldsReturnKeyType) {
    struct Case {
        std::optional<ReturnKeyType> type;
        std::string title;
    };
    const Case cases[] = {
        {ReturnKeyType::Default, "\u21B5"},  {ReturnKeyType::Go, "Go"},
        {ReturnKeyType::Google, "Go"}, // "go" inside a longer word still counts
        {ReturnKeyType::Join, "\u21B5"},     {ReturnKeyType::Next, "Next"},
        {ReturnKeyType::Route, "\u21B5"},    {ReturnKeyType::Search, "Search"},
        {ReturnKeyType::Send, "Send"},       {ReturnKeyType::Yahoo, "\u21B5"},
        {ReturnKeyType::Done, "Done"},       {ReturnKeyType::EmergencyCall, "\u21B5"},
        {ReturnKeyType::Continue, "\u21B5"}, {std::nullopt, "\u21B5"}, // a field that does not answer
    };
    for (const auto& c : cases) {
        KeyboardFixture::Options options;
        options.returnKeyType = c.type;
        options.text = "x";
        KeyboardFixture kb(options);
        // description(c.type) labels a failure with the case that caused it, nullopt included.
        EXPECT_EQ(kb.controller->returnKeyTitle, c.title) << host::description(c.type);
        EXPECT_TRUE(kb.hasKey(c.title)) << host::description(c.type);
    }
}

// Only the number and decimal pads and NumbersAndPunctuation count as numeric; PhonePad stays on
// letters. The page flag is backed by the "1" key, which only the symbols page's number row shows.
TEST(InputContext, NumericFieldsOpenOnTheSymbolsPage) {
    struct Case {
        std::optional<KeyboardType> type;
        bool numeric;
    };
    const Case cases[] = {
        {KeyboardType::NumberPad, true},
        {KeyboardType::DecimalPad, true},
        {KeyboardType::NumbersAndPunctuation, true},
        {KeyboardType::AsciiCapableNumberPad, true},
        {KeyboardType::PhonePad, false},
        {KeyboardType::Default, false},
        {KeyboardType::EmailAddress, false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        KeyboardFixture::Options options;
        options.keyboardType = c.type;
        KeyboardFixture kb(options);
        EXPECT_EQ(kb.controller->page == KeyboardViewController::Page::symbols, c.numeric)
            << host::description(c.type);
        EXPECT_EQ(kb.hasKey("1"), c.numeric) << host::description(c.type);
    }
}

// A terminal or a user-name field asks for no capitals: the first letter stays as typed.
TEST(InputContext, AFieldWithoutAutocapitalizationGetsNoAutomaticCapitals) {
    // The test runs twice: once at the start of an empty field and once after a sentence end, the
    // two places where the Sentences rule would capitalise.
    for (std::string before : {"", "Hello. "}) {
        KeyboardFixture::Options options;
        options.text = before;
        KeyboardFixture kb(options);
        // The type is set after the fixture is built, so the taps that follow must already see
        // None.
        kb.document->setAutocapitalizationType(host::AutocapitalizationType::None);
        kb.tap("c");
        kb.tap("d");
        EXPECT_EQ(kb.text(), before + "cd");
        kb.tap("space");
        // Setting Sentences again is not asserted on its own. The host then rewrites the text, and
        // the letter after ". " must be a capital again.
        kb.document->setAutocapitalizationType(host::AutocapitalizationType::Sentences);
        kb.hostSetsText(before + "cd. ");
        kb.tap("k");
        EXPECT_EQ(kb.text(), before + "cd. K") << "capitals again once the field asks for them";
    }
}

TEST(InputContext, SensitiveInputRules) {
    struct Case {
        std::string text;
        std::optional<ReturnKeyType> returnKey;
        bool sensitive;
    };
    const Case cases[] = {
        {"\u2022\u2022\u2022\u2022", ReturnKeyType::Default, true},
        {"\u2022\u2022\u2022", ReturnKeyType::Default, false},
        {"****", ReturnKeyType::Default, true},
        {"\u2022\u2218*\u25CF", ReturnKeyType::Default, true},
        {"\u2022\u2022a\u2022\u2022", ReturnKeyType::Default, false},
        {"", ReturnKeyType::Done, true},       // empty field with a "done" key, nothing typed yet
        {"abc\n", ReturnKeyType::Done, false}, // nothing around the cursor, but the document has text
        {"", ReturnKeyType::Go, false},
        {"", std::nullopt, false},
        {"hello", ReturnKeyType::Done, false},
    };
    for (const auto& c : cases) {
        KeyboardFixture::Options options;
        options.text = c.text;
        options.returnKeyType = c.returnKey;
        KeyboardFixture kb(options);
        EXPECT_EQ(kb.controller->suppressSuggestionMeanings, c.sensitive)
            << "\"" << c.text << "\" " << host::description(c.returnKey);
    }
}

// With the cursor at 2 there are two marks before it and three after. Neither side alone reaches
// four, so the flag being set shows both sides are counted together.
TEST(InputContext, MaskedTextAroundTheCursorCountsOnBothSides) {
    KeyboardFixture::Options options;
    options.text = "\u2022\u2022\u2022\u2022\u2022";
    KeyboardFixture kb(options);
    kb.document->setCursor(2);
    kb.settle();
    EXPECT_TRUE(kb.controller->suppressSuggestionMeanings);
}

// Keys are compared by pointer. rebuildKeys makes new buttons, so an unchanged pointer means no
// rebuild happened.
TEST(InputContext, RefreshingTheTraitsRebuildsTheKeysOnlyWhenSomethingChanged) {
    KeyboardFixture::Options options;
    options.text = "hello";
    KeyboardFixture kb(options);
    auto before = kb.key("q");

    // A null argument stands for the system's change notice. With the text and traits the same,
    // the controller must keep its keys.
    kb.controller->textDidChange(nullptr);
    EXPECT_EQ(kb.key("q"), before) << "nothing changed, nothing rebuilt";

    // Only the sensitive flag changes: the keys are rebuilt.
    kb.hostSetsText("\u2022\u2022\u2022\u2022");
    EXPECT_TRUE(kb.controller->suppressSuggestionMeanings);
    EXPECT_NE(kb.key("q"), before);

    // The return key changes: the bottom row shows the new title.
    kb.document->setReturnKeyType(ReturnKeyType::Send);
    kb.settle();
    EXPECT_TRUE(kb.hasKey("Send"));
}

// A cursor move by the host must not reset the word being composed, the one-shot shift or the
// page. Starting after "x " keeps "ab" lower case, so shift is off until the tap.
TEST(InputContext, AHostTextChangeLeavesTheComposedWordAlone) {
    KeyboardFixture::Options options;
    options.text = "x ";
    KeyboardFixture kb(options);
    kb.type({"a", "b"});
    kb.tap("shift");
    kb.document->setCursor(0);
    kb.settle();
    EXPECT_EQ(kb.controller->composing, "ab");
    EXPECT_TRUE(kb.controller->shift);
    EXPECT_EQ(kb.controller->page, KeyboardViewController::Page::letters);
}

} // namespace
} // namespace keyboard::testing
