// A secure field (one the host reports as hiding what is typed) keeps nothing of what is typed there: no
// composed word, no search, no candidates, no recent emoji, and nothing carried into the next field. A
// field whose host only masks its context (bullets around the cursor, no trait) keeps the candidates
// without meanings, and a candidate tap there replaces the composed word.

#include <gtest/gtest.h>

#include "tests/emoji/EmojiPageProbe.h"
#include "tests/keyboard/KeyboardFixture.h"
#include "tests/reliability/ShippedBundle.h"

namespace keyboard::testing {
namespace {

TEST(SecureField, ShowsNoCandidatesAndKeepsNoWord) {
    reliability::ShippedBundle bundle;
    KeyboardFixture kb;
    kb.document->setSecureTextEntry(true);
    kb.settle();
    kb.type({"k", "e", "l", "o"});
    kb.advance(0.3);
    EXPECT_EQ(kb.text(), "Kelo");
    EXPECT_EQ(kb.controller->composing, "");
    EXPECT_TRUE(kb.candidateButtons().empty());
    EXPECT_TRUE(kb.controller->candidatesStack->arrangedSubviews().empty()) << "not even a hint";
    EXPECT_EQ(kb.controller->meaningLabel->text(), "");
    EXPECT_EQ(kb.controller->suggestionWorkItem, nullptr) << "a search was scheduled";

    // The next field starts afresh: nothing typed in the secure one joins its first word.
    kb.document->setSecureTextEntry(false);
    kb.settle();
    kb.tap("k");
    EXPECT_EQ(kb.controller->composing, "k");
}

TEST(SecureField, AWordComposedBeforeTheFieldTurnsSecureIsDropped) {
    reliability::ShippedBundle bundle;
    KeyboardFixture kb;
    kb.type({"k", "e", "l"});
    kb.advance(0.3);
    ASSERT_FALSE(kb.candidateButtons().empty()) << "no suggestion for \"kel\"";
    kb.document->setSecureTextEntry(true);
    kb.advance(0.3);
    EXPECT_EQ(kb.controller->composing, "");
    EXPECT_TRUE(kb.candidateButtons().empty());
    EXPECT_EQ(kb.controller->meaningLabel->text(), "");
}

TEST(SecureField, AnEmojiTypedThereIsNotRemembered) {
    KeyboardFixture kb;
    kb.document->setSecureTextEntry(true);
    kb.settle();
    kb.tap("\U0001F600");
    EmojiPage page(kb);
    page.tapTab(4);
    page.tapCell("\U0001F34E");
    EXPECT_EQ(kb.text(), "\U0001F34E");
    EXPECT_FALSE(storedRecents().has_value());
    page.tapTab(0);
    EXPECT_TRUE(page.emoji().empty()) << "the recents tab shows the emoji";
}

// The host masks the context but does not say the field is secure: the sensitive-input rules apply.
TEST(MaskedContext, ACandidateTapReplacesTheComposedWord) {
    reliability::ShippedBundle bundle;
    KeyboardFixture kb;
    kb.document->setReportsSecureTextEntry(false);
    kb.document->setSecureTextEntry(true);
    kb.hostSetsText("abcd");
    kb.type({"k", "e", "l", "o"});
    kb.advance(0.3);
    ASSERT_EQ(kb.document->contextBeforeCursor(), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_TRUE(kb.controller->suppressSuggestionMeanings);
    auto shown = kb.candidateButtons();
    ASSERT_FALSE(shown.empty()) << "no suggestion for \"kelo\"";
    const auto attributed = shown.front()->attributedTitleForState(ui::ControlState::Normal);
    ASSERT_TRUE(attributed);
    const std::string title = attributed->string();
    EXPECT_EQ(title.find('\n'), std::string::npos) << "a meaning is shown";
    kb.tapView(*shown.front());
    EXPECT_EQ(kb.text(), "abcd" + title + " ");
}

} // namespace
} // namespace keyboard::testing
