// The user's choices from the settings page, as the keyboard meets them: the shared suite written as a
// file (by the settings page or by hand), the keyboard appearing, and keys touched through hit testing.

#include <fstream>

#include "tests/keyboard/KeyboardFixture.h"
#include "tests/reliability/ShippedBundle.h"

namespace keyboard::testing {
namespace {

foundation::UserDefaults suite() {
    return foundation::UserDefaults(Preferences::suiteName);
}

// What the settings page does: store the value, then the keyboard appears again.
void choose(KeyboardFixture& kb, const std::string& key, const std::string& value) {
    suite().setObject(key, value);
    kb.present();
}

KeyboardFixture::Options field(std::optional<host::KeyboardType> type, std::string text = "") {
    KeyboardFixture::Options options;
    options.keyboardType = type;
    options.text = std::move(text);
    return options;
}

std::shared_ptr<ui::Button> firstCandidate(const KeyboardFixture& kb) {
    for (const auto& view : kb.controller->candidatesStack->arrangedSubviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            return button;
    return nullptr;
}

TEST(Preferences, StoredFormsRoundTripAndBadValuesKeepTheDefault) {
    Preferences chosen;
    chosen.keys = Preferences::Keys::fit;
    chosen.autoCapitalization = false;
    chosen.backspaceRepeat = true;
    chosen.smartSpacing = false;
    chosen.plainLettersFindTones = true;
    EXPECT_EQ(Preferences{}.updatedFrom(chosen.storedForm()), chosen);
    EXPECT_EQ(Preferences{}.storedForm(), (foundation::DefaultsValue::Dictionary{
                                              {"keys", "standard"},
                                              {"autoCapitalization", "on"},
                                              {"backspaceRepeat", "off"},
                                              {"smartSpacing", "on"},
                                              {"plainLettersFindTones", "off"},
                                          }));
    const foundation::DefaultsValue::Dictionary bad{
        {"keys", "Fit the screen"}, {"autoCapitalization", false},      {"backspaceRepeat", 1},
        {"smartSpacing", "ON"},     {"plainLettersFindTones", nullptr}, {"somethingElse", "on"},
    };
    EXPECT_EQ(Preferences{}.updatedFrom(bad), Preferences{});
    EXPECT_EQ(chosen.updatedFrom(bad), chosen);
}

TEST(Preferences, TheKeyboardFollowsTheSuiteWhileShownAndReadsItOnAppear) {
    KeyboardFixture kb;
    EXPECT_EQ(kb.controller->preferences, Preferences{});
    // The settings page of this process changes a value while the keyboard is shown: the keys follow.
    auto before = kb.key("q");
    suite().setObject("keys", "fit");
    kb.settle();
    EXPECT_TRUE(kb.controller->preferences.fitsScreen());
    EXPECT_NE(kb.key("q"), before) << "the keys are built again for the new choice";
    suite().removeObject("keys");
    kb.settle();
    EXPECT_FALSE(kb.controller->preferences.fitsScreen()) << "a removed value is the default again";

    // Another process wrote the file: read when the keyboard next appears.
    foundation::UserDefaults::synchronize();
    std::ofstream(suite().filePath(), std::ios::trunc)
        << R"({"backspaceRepeat": "on", "smartSpacing": "off"})";
    kb.present();
    EXPECT_TRUE(kb.controller->preferences.backspaceRepeat);
    EXPECT_FALSE(kb.controller->preferences.smartSpacing);
}

TEST(Preferences, ACorruptOrStrangeSuiteMeansTheDefaults) {
    const std::string contents[] = {
        "",
        "{\"keys\": \"fi",
        "[1, 2, 3]",
        "{\"keys\": {\"nested\": true}, \"autoCapitalization\": [\"off\"], \"smartSpacing\": 0}",
        std::string("{\"keys\": \"\xff\xfe\"}"),
    };
    for (const auto& content : contents) {
        KeyboardFixture kb;
        std::ofstream(suite().filePath(), std::ios::binary | std::ios::trunc) << content;
        kb.present();
        EXPECT_EQ(kb.controller->preferences, Preferences{}) << content;
        kb.tap("a");
        EXPECT_EQ(kb.text(), "A") << content;
    }
}

TEST(Preferences, NoAutomaticCapitalForAddressesLinksAndSearchesOrWhenTurnedOff) {
    struct Case {
        std::optional<host::KeyboardType> type;
        bool autoCapitalization;
        std::string typed;
    };
    const Case cases[] = {
        {host::KeyboardType::Default, true, "A"},      {std::nullopt, true, "A"},
        {host::KeyboardType::EmailAddress, true, "a"}, {host::KeyboardType::URL, true, "a"},
        {host::KeyboardType::WebSearch, true, "a"},    {host::KeyboardType::Default, false, "a"},
        {host::KeyboardType::Twitter, false, "a"},
    };
    for (const auto& c : cases) {
        KeyboardFixture kb(field(c.type));
        if (!c.autoCapitalization)
            choose(kb, "autoCapitalization", "off");
        kb.tap("a");
        EXPECT_EQ(kb.text(), c.typed) << host::description(c.type) << " " << c.autoCapitalization;
    }
    // Off, a sentence's start still takes a capital by the shift key.
    KeyboardFixture kb(field(host::KeyboardType::Default, "Done. "));
    choose(kb, "autoCapitalization", "off");
    kb.type({"a", "shift", "B"});
    EXPECT_EQ(kb.text(), "Done. aB");
}

// Holding ⌫ from the moment the finger goes down: what is left of the text, looked at between steps.
TEST(Preferences, HoldingBackspaceRepeatsThenDeletesWholeWords) {
    struct Step {
        double at; // seconds since the finger went down
        std::string left;
    };
    const Step steps[] = {
        {0.45, "one two three four five six seven"}, // not yet
        {0.55, "one two three four five six seve"},  // the first repeat at 0.5 s
        {0.75, "one two three four five six se"},    // then every 0.1 s
        {1.95, "one two three four"},                // 15 characters by 1.9 s
        {2.05, "one two three "},                    // from 2 s on, whole words
        {2.15, "one two "},
        {2.25, "one "},
        {2.35, ""},
        {2.6, ""},
    };
    KeyboardFixture kb(field(host::KeyboardType::Default, "one two three four five six seven"));
    choose(kb, "backspaceRepeat", "on");
    ui::Point p = kb.press("\u232B", 0);
    double now = 0;
    for (const auto& step : steps) {
        // The clock moves on in small ticks, as a real one does.
        for (; now < step.at - 0.005; now += 0.01)
            kb.advance(0.01);
        EXPECT_EQ(kb.text(), step.left) << "at " << step.at << " s";
    }
    kb.lift(p);
    EXPECT_EQ(kb.text(), "");

    // Lifting stops it, and a lift after repeats deletes nothing more.
    kb.hostSetsText("abcdef");
    p = kb.press("\u232B", 0.55);
    EXPECT_EQ(kb.text(), "abcde");
    kb.lift(p);
    kb.advance(1);
    EXPECT_EQ(kb.text(), "abcde");
    // A quick tap still deletes one character.
    kb.tap("\u232B");
    EXPECT_EQ(kb.text(), "abcd");
}

TEST(Preferences, BackspaceRepeatIsOffByDefaultAndStopsWhenItsKeyGoesAway) {
    KeyboardFixture kb(field(host::KeyboardType::Default, "abcdef"));
    ui::Point p = kb.press("\u232B", 3);
    EXPECT_EQ(kb.text(), "abcdef");
    kb.lift(p);
    EXPECT_EQ(kb.text(), "abcde") << "one tap, one character";

    // On every page that has the key; a style change rebuilds the key under the finger.
    choose(kb, "backspaceRepeat", "on");
    for (const char* page : {"?123", "\U0001F600"}) {
        kb.tap(page);
        kb.hostSetsText("abcdef");
        p = kb.press("\u232B", 0.55);
        EXPECT_EQ(kb.text(), "abcde") << page;
        kb.setStyle(kb.controller->isDark() ? ui::UserInterfaceStyle::Light : ui::UserInterfaceStyle::Dark);
        kb.advance(1);
        EXPECT_EQ(kb.text(), "abcde") << page << ": the rebuilt key must not keep deleting";
        kb.lift(p);
    }
}

TEST(Preferences, SmartSpacingAroundACandidate) {
    reliability::ShippedBundle bundle;
    struct Case {
        bool smartSpacing;
        std::vector<std::string> after; // keys tapped after the candidate
        std::string ending;             // how the document ends
    };
    const Case cases[] = {
        {true, {"."}, "a."},         {true, {","}, "a,"},
        {true, {"?123", "!"}, "a!"}, {true, {"?123", ":"}, "a:"},
        {true, {"?123", ";"}, "a;"}, {true, {"?123", "?"}, "a?"},
        {true, {"space"}, "a "},     {true, {"space", "space"}, "a  "},
        {true, {"k"}, "a k"},        {true, {"?123", "-"}, "a -"},
        {false, {"."}, "a ."},       {false, {"space"}, "a  "},
    };
    for (const auto& c : cases) {
        KeyboardFixture kb(field(host::KeyboardType::Default, "x "));
        if (!c.smartSpacing)
            choose(kb, "smartSpacing", "off");
        kb.type({"k", "a"});
        kb.advance(0.2);
        auto candidate = firstCandidate(kb);
        ASSERT_TRUE(candidate);
        kb.tapView(*candidate);
        ASSERT_TRUE(kb.text().ends_with("a ")) << "the shipped word list's first hit for \"ka\" ends in a";
        for (const auto& key : c.after)
            kb.tap(key);
        EXPECT_TRUE(kb.text().ends_with(c.ending)) << kb.text().size() << " characters, case " << c.ending;
    }
    // The host moved the cursor after the candidate: the space before it is not the candidate's.
    KeyboardFixture kb(field(host::KeyboardType::Default, "x "));
    kb.type({"k", "a"});
    kb.advance(0.2);
    auto candidate = firstCandidate(kb);
    ASSERT_TRUE(candidate);
    kb.tapView(*candidate);
    std::string typed = kb.text();
    kb.document->setCursor(2, host::EditOrigin::Host);
    kb.settle();
    kb.tap(".");
    EXPECT_EQ(kb.text(), "x ." + typed.substr(2));
}

} // namespace
} // namespace keyboard::testing
