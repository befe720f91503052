/*
 * Checks the pure conversions between text-input-unstable-v3 values and the host's terms.
 * Surrounding text with byte offsets becomes a selection counted in characters. A before/after
 * pair of texts becomes one keyboard edit. A lagging client text is tested for having caught up,
 * and content purposes and hints become keyboard types and secrecy. The table-driven tests run
 * every case and tag each failure with the case's name.
 */
#include "platform/wayland/ProtocolText.h"

#include <gtest/gtest.h>

#include "text-input-unstable-v3-client-protocol.h"

namespace wayland {
namespace {

TEST(ProtocolText, SurroundingTextBecomesCharactersWithTheSelection) {
    struct Case {
        const char* name;
        std::string text;
        // cursor and anchor are byte offsets into text. The expected selection is a start and a
        // length in characters, and whichever offset is lower gives the start.
        std::uint32_t cursor, anchor;
        host::TextRange selection;
    };
    // "Kɔ̃́" is K + U+0254 U+0303 U+0301: two characters, seven bytes.
    const std::string vowel = "K\u0254\u0303\u0301";
    // In vowel + "a" (eight bytes), byte 4 falls inside the tilde's two bytes, so it snaps to the
    // vowel's start, character 1. Bytes 1 to 8 cover the vowel and the a: start 1, length 2.
    // Offsets beyond "ab" stop at its end, character 2.
    const Case cases[] = {
        {"cursor at the end", vowel + "a", 8, 8, {3, 0}},
        {"cursor after the vowel form", vowel + "a", 7, 7, {2, 0}},
        {"cursor inside the vowel form snaps back", vowel + "a", 4, 4, {1, 0}},
        {"selection backwards", vowel + "a", 1, 8, {1, 2}},
        {"offsets past the end", "ab", 9, 9, {2, 0}},
        {"empty text", "", 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        auto out = documentTextFor({c.text, c.cursor, c.anchor});
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.selection, c.selection) << c.name;
    }
}

TEST(ProtocolText, KeyboardEditsBecomeCommitsOrBackspaces) {
    using Kind = KeyboardEdit::Kind;
    struct Case {
        const char* name;
        std::string before;
        // start and end are byte offsets of the selection in before; after is the whole text once
        // the edit is applied.
        std::size_t start, end;
        std::string after;
        Kind kind;
        std::string inserted;
    };
    const std::string vowel = "\u0254\u0303\u0301";
    // An insertion over a selection replaces it ("bc" of "abcd" becomes x). One backspace at byte
    // 7 of "K" plus the six-byte vowel removes the whole vowel, not one code point of it. At
    // offset 0 the text is unchanged, so there is no edit.
    const Case cases[] = {
        {"insert at the end", "Kel", 3, 3, "Kelo", Kind::Insert, "o"},
        {"insert a repeated letter", "aa", 2, 2, "aaa", Kind::Insert, "a"},
        {"insert in the middle", "ab", 1, 1, "a" + vowel + "b", Kind::Insert, vowel},
        {"insert over a selection", "abcd", 1, 3, "axd", Kind::Insert, "x"},
        {"insert an emoji", "a ", 2, 2, "a \U0001F35E", Kind::Insert, "\U0001F35E"},
        {"delete a whole vowel form", "K" + vowel, 7, 7, "K", Kind::DeleteBackward, ""},
        {"delete a selection", "abcd", 1, 3, "ad", Kind::DeleteBackward, ""},
        {"delete at the start changes nothing", "ab", 0, 0, "ab", Kind::None, ""},
    };
    for (const auto& c : cases) {
        auto edit = editBetween(c.before, c.start, c.end, c.after);
        EXPECT_EQ(edit.kind, c.kind) << c.name;
        EXPECT_EQ(edit.inserted, c.inserted) << c.name;
    }
}

// The client's states lag behind the keyboard's edits; a stale one must not pass for the current one.
TEST(ProtocolText, TextBeforeTheCursorAgreesOnlyWhenCaughtUp) {
    // The first text agrees when it equals the second or is its tail. Per these cases, an empty
    // text agrees only with an empty one. A text missing the last letter, or holding letters the
    // other has dropped, does not agree.
    EXPECT_TRUE(textBeforeCursorAgrees("Kelo kel", "Kelo kel"));
    EXPECT_TRUE(textBeforeCursorAgrees("lo kel", "Kelo kel")) << "a window that starts later";
    EXPECT_TRUE(textBeforeCursorAgrees("", ""));
    EXPECT_FALSE(textBeforeCursorAgrees("Kelo ke", "Kelo kel")) << "one letter behind";
    EXPECT_FALSE(textBeforeCursorAgrees("Kelo kel", "Kelo ")) << "backspaces not yet applied";
    EXPECT_FALSE(textBeforeCursorAgrees("", "K"));
    EXPECT_FALSE(textBeforeCursorAgrees("K", ""));
}

TEST(ProtocolText, ContentPurposesGiveKeyboardTypesAndSecrecy) {
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_DIGITS),
              host::KeyboardType::NumberPad);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NUMBER),
              host::KeyboardType::NumberPad);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PHONE), host::KeyboardType::PhonePad);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_TIME),
              host::KeyboardType::NumbersAndPunctuation);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL), host::KeyboardType::Default);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_EMAIL),
              host::KeyboardType::EmailAddress);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_URL), host::KeyboardType::URL);
    EXPECT_EQ(keyboardTypeForPurpose(ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_TERMINAL),
              host::KeyboardType::Default);
    // An unknown purpose value falls back to Default, as TERMINAL does.
    EXPECT_EQ(keyboardTypeForPurpose(999), host::KeyboardType::Default);

    // The first argument is the hint bits, the second the purpose. A password or PIN purpose, or
    // the hidden-text or sensitive-data hint, makes a field secure; a hint such as
    // auto-capitalization does not.
    EXPECT_TRUE(isSecureField(0, ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PASSWORD));
    EXPECT_TRUE(
        isSecureField(ZWP_TEXT_INPUT_V3_CONTENT_HINT_HIDDEN_TEXT, ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL));
    EXPECT_TRUE(isSecureField(ZWP_TEXT_INPUT_V3_CONTENT_HINT_SENSITIVE_DATA,
                              ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL));
    EXPECT_TRUE(isSecureField(0, ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PIN));
    EXPECT_FALSE(isSecureField(ZWP_TEXT_INPUT_V3_CONTENT_HINT_AUTO_CAPITALIZATION,
                               ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL));
}

} // namespace
} // namespace wayland
