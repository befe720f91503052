// The in-memory text field: editing by whole characters, selections, context windows and notifications.

#include "platform/host/TextDocument.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/foundation/Text.h"

using host::DocumentChange;
using host::EditOrigin;
using host::TextDocument;
using host::TextRange;

namespace {

// Three code points, one character: open o, a combining tilde and a combining acute.
const std::string kOpenOToneNasal = "\u0254\u0303\u0301"; // ɔ̃́
// Seven code points joined by zero-width joiners, which count as one character.
const std::string kFamily =
    "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"; // 👨‍👩‍👧‍👦

TEST(TextDocumentTest, DeleteBackwardRemovesOneWholeCharacterPerCall) {
    // Six characters: k, ɔ̃́, the family, a flag made of two regional indicators, e with an acute,
    // and CR LF; the constructor puts the cursor at the end.
    TextDocument document("k" + kOpenOToneNasal + kFamily + "\U0001F1EC\U0001F1ED" + "e\u0301" + "\r\n");
    // CR LF goes as one character, then é, the flag pair, the family, ɔ̃́ and k; the last call on
    // empty text leaves it empty.
    const std::vector<std::string> expected = {
        "k" + kOpenOToneNasal + kFamily + "\U0001F1EC\U0001F1ED" + "e\u0301",
        "k" + kOpenOToneNasal + kFamily + "\U0001F1EC\U0001F1ED",
        "k" + kOpenOToneNasal + kFamily,
        "k" + kOpenOToneNasal,
        "k",
        "",
        "",
    };
    for (const auto& text : expected) {
        document.deleteBackward();
        EXPECT_EQ(document.text(), text);
        EXPECT_EQ(document.cursor(), document.characterCount());
    }
    EXPECT_FALSE(document.hasText());
}

TEST(TextDocumentTest, InsertionKeepsCodePointsAndCountsCharacters) {
    TextDocument document;
    // insertText stores the code points as given, without normalising them.
    document.insertText("\u0169\u0301"); // ũ + acute is never composed into U+1E79
    EXPECT_EQ(document.text(), "\u0169\u0301");
    document.insertText("e");
    // The lone acute combines with the e before it, so the text holds two characters, not three.
    document.insertText("\u0301"); // a lone mark joins the letter before it
    EXPECT_EQ(document.text(), "\u0169\u0301e\u0301");
    EXPECT_EQ(document.characterCount(), 2u);
    EXPECT_EQ(document.cursor(), 2u);

    document.setCursor(1);
    // The cursor at 1 sits between ṹ and é; the insertion goes there and the cursor moves to 2,
    // after it.
    document.insertText(kOpenOToneNasal);
    EXPECT_EQ(document.text(), "\u0169\u0301" + kOpenOToneNasal + "e\u0301");
    EXPECT_EQ(document.cursor(), 2u);
    document.deleteBackward();
    EXPECT_EQ(document.text(), "\u0169\u0301e\u0301");
    EXPECT_EQ(document.cursor(), 1u);
    document.setCursor(0);
    // With the cursor at 0 there is nothing to delete, so the text stays as it is.
    document.deleteBackward(); // nothing before the cursor
    EXPECT_EQ(document.text(), "\u0169\u0301e\u0301");

    // A base letter typed in front of a lone mark joins it; the cursor stays behind the whole character.
    TextDocument lone("\n\u0301");
    lone.setCursor(1);
    lone.insertText("a");
    EXPECT_EQ(lone.text(), "\na\u0301");
    EXPECT_EQ(lone.cursor(), 2u);
}

TEST(TextDocumentTest, InsertionAndDeletionReplaceTheSelection) {
    TextDocument document("kelo " + kOpenOToneNasal + " na");
    // Selections count characters: location 5 and length 1 pick out ɔ̃́, and the cursor reads as
    // the selection's end, 6.
    document.select({5, 1});
    EXPECT_EQ(document.selectedText(), kOpenOToneNasal);
    EXPECT_EQ(document.cursor(), 6u);
    // Insertion replaces the selection and collapses it after the new text: 5 characters of "kelo
    // " plus 4 of "sumo" put it at 9.
    document.insertText("sumo");
    EXPECT_EQ(document.text(), "kelo sumo na");
    EXPECT_EQ(document.selection(), (TextRange{9, 0}));

    document.select({0, 5});
    document.deleteBackward(); // the selection only, not a character more
    EXPECT_EQ(document.text(), "sumo na");
    EXPECT_EQ(document.cursor(), 0u);

    document.select({5, 100}); // clamped to the end
    EXPECT_EQ(document.selection(), (TextRange{5, 2}));
    // Inserting nothing over a selection deletes it, here "na".
    document.insertText("");
    EXPECT_EQ(document.text(), "sumo ");
    // A location past the end clamps to the end, 5, and the length then clamps to 0.
    document.select({100, 3});
    EXPECT_EQ(document.selection(), (TextRange{5, 0}));
}

// Edits re-segment only the text around them; wherever they happen, the characters must be those of the
// whole text segmented afresh. Random edits with pieces that join their neighbours: marks, joiners,
// skin tones, regional indicators (which pair up over any distance), CR and LF.
TEST(TextDocumentTest, EditsKeepTheCharactersOfTheWholeText) {
    const std::vector<std::string> pieces = {"a",          "\u0301",     "\u0303",     "\u200D",
                                             "\U0001F468", "\U0001F3FD", "\U0001F1EC", "\r",
                                             "\n",         " ",          "\u0254",     "\U0001F9B0"};
    // Short documents, checked character by character after every edit, and long ones (the boundaries
    // are kept in chunks of a few thousand), checked in full at the end.
    for (unsigned seed = 1; seed <= 44; ++seed) {
        std::mt19937 random(seed);
        // Draws a value in 0 to n - 1 from the seeded generator, so every failure can be repeated
        // by its seed.
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        // Seeds 1 to 40 start empty, make 60 edits and check after each; seeds 41 to 44 start with
        // 9000 pieces, make 400 edits and check only after the last.
        const bool longDocument = seed > 40;
        std::string start;
        for (std::size_t n = longDocument ? 9000 : 0; n > 0; --n)
            start += pieces[pick(pieces.size())];
        TextDocument document(start);
        for (int edit = 0; edit < (longDocument ? 400 : 60); ++edit) {
            const std::size_t count = document.characterCount();
            // The location may be the end itself (count) and the length 0 to 2, so the selection
            // clamps whenever it runs past the text.
            document.select({pick(count + 1), pick(3)});
            // One edit in four deletes and the rest insert one to three pieces.
            if (pick(4) == 0) {
                document.deleteBackward();
            } else {
                std::string inserted;
                for (std::size_t n = 1 + pick(3); n > 0; --n)
                    inserted += pieces[pick(pieces.size())];
                document.insertText(inserted);
            }
            if (longDocument && edit < 399)
                continue;
            const std::string text = document.text();
            // The reference is the whole text segmented afresh by foundation::text::characters.
            const auto characters = foundation::text::characters(text);
            ASSERT_EQ(document.characterCount(), characters.size()) << "seed " << seed << " edit " << edit;
            for (std::size_t i = 0; i < characters.size(); ++i) {
                document.select({i, 1});
                ASSERT_EQ(document.selectedText(), characters[i])
                    << "seed " << seed << " edit " << edit << " character " << i;
                // Each character is a view into text, so subtracting the pointers gives its byte
                // offset.
                const auto begins = static_cast<std::size_t>(characters[i].data() - text.data());
                ASSERT_EQ(document.byteOffsetOfCharacter(i), begins) << "seed " << seed << " character " << i;
                // Selecting character i puts the cursor after it, so the text before the cursor
                // ends at its offset plus its length.
                ASSERT_EQ(document.textBeforeCursor(), text.substr(0, begins + characters[i].size()));
            }
            // Asking for an index past the last character gives the byte length of the whole text.
            ASSERT_EQ(document.byteOffsetOfCharacter(characters.size() + 1), text.size());
        }
    }
}

TEST(TextDocumentTest, ContextIsABoundedWindowAroundTheSelection) {
    TextDocument document("First line.\nSecond " + kOpenOToneNasal + " line\nThird");
    // The cursor is at the end and the context before reaches back only to the paragraph start, so
    // it is "Third" alone.
    EXPECT_EQ(document.contextBeforeCursor(), "Third");
    EXPECT_EQ(document.contextAfterCursor(), std::nullopt) << "nothing after the end";

    // "First line.\n" fills characters 0 to 11 and "Second " fills 12 to 18, so ɔ̃́ is character
    // 19 and the cursor at 20 stands just after it.
    document.setCursor(20); // "Second ɔ̃́| line"
    EXPECT_EQ(document.contextBeforeCursor(), "Second " + kOpenOToneNasal);
    EXPECT_EQ(document.contextAfterCursor(), " line");

    document.setCursor(12); // start of the second paragraph
    EXPECT_EQ(document.contextBeforeCursor(), "") << "present but empty at a paragraph start";
    document.setCursor(0);
    // At the very start of the document the context before is absent, not empty.
    EXPECT_EQ(document.contextBeforeCursor(), std::nullopt);
    EXPECT_EQ(document.contextAfterCursor(), "First line.");

    // The context before is measured from the selection's start and the context after from its
    // end.
    document.select({12, 6}); // "Second" selected
    EXPECT_EQ(document.contextBeforeCursor(), "");
    EXPECT_EQ(document.contextAfterCursor(), " " + kOpenOToneNasal + " line");

    document.setContextLimit(3);
    document.setCursor(20);
    // Three characters "d", " " and ɔ̃́ take five bytes, and " li" takes three.
    EXPECT_EQ(document.contextBeforeCursor(), "d " + kOpenOToneNasal) << "counted in characters";
    EXPECT_EQ(document.contextAfterCursor(), " li");

    TextDocument longText(std::string(1000, 'a'));
    // Each 'a' is one byte, so the byte size of the window equals its character count, the default
    // limit.
    EXPECT_EQ(longText.contextBeforeCursor()->size(), TextDocument::kDefaultContextLimit);
}

// "päss" plus ɔ̃́ is five characters; the cursor at 2 gives two bullets before and three after,
// one per character whatever its byte length.
TEST(TextDocumentTest, SecureFieldShowsBulletsInItsContext) {
    TextDocument document("p\u00E4ss" + kOpenOToneNasal);
    document.setSecureTextEntry(true);
    document.setCursor(2);
    EXPECT_EQ(document.contextBeforeCursor(), "\u2022\u2022");
    EXPECT_EQ(document.contextAfterCursor(), "\u2022\u2022\u2022");
    EXPECT_EQ(document.text(), "p\u00E4ss" + kOpenOToneNasal) << "the field itself keeps the text";
}

TEST(TextDocumentTest, ObserversHearBeforeAndAfterEveryChangeWithItsOrigin) {
    TextDocument document("ab");
    std::vector<std::string> heard;
    // Each entry records phase, kind, origin and the character count the observer sees: 2 while
    // the insertion is pending and 3 once it is done.
    auto id = document.addObserver([&](const TextDocument& d, const DocumentChange& change) {
        std::string entry = change.phase == DocumentChange::Phase::Will ? "will " : "did ";
        entry += change.kind == DocumentChange::Kind::Text        ? "text "
                 : change.kind == DocumentChange::Kind::Selection ? "selection "
                                                                  : "traits ";
        entry += change.origin == EditOrigin::Host ? "host " : "keyboard ";
        entry += std::to_string(d.characterCount());
        heard.push_back(entry);
    });
    document.insertText("c", EditOrigin::Keyboard);
    // Edits made without an origin are reported as host edits, as the expected entries show.
    document.setCursor(0);
    document.setReturnKeyType(host::ReturnKeyType::Search);
    // Removing the observer by its id keeps the deleteBackward after it from being heard.
    document.removeObserver(id);
    document.deleteBackward();
    EXPECT_EQ(heard, (std::vector<std::string>{"will text keyboard 2", "did text keyboard 3",
                                               "will selection host 3", "did selection host 3",
                                               "will traits host 3", "did traits host 3"}));
}

} // namespace
