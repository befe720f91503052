// A candidate tap replaces the composed word by deleting it character by character. It must never delete
// text that the keyboard did not type, whatever the host's text before the word: here texts whose last
// character joins with the first typed letter into one user-perceived character (a prepended mark such
// as U+0600 ARABIC NUMBER SIGN), so that deleting "one character" per typed letter reaches into the host's
// text.

#include <gtest/gtest.h>

#include "tests/keyboard/KeyboardFixture.h"
#include "tests/reliability/ShippedBundle.h"

namespace keyboard::testing {
namespace {

std::shared_ptr<ui::Button> firstCandidate(const KeyboardFixture& kb) {
    for (const auto& view : kb.controller->candidatesStack->arrangedSubviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            return button;
    return nullptr;
}

TEST(CandidateTap, KeepsHostTextThatJoinsTheTypedWord) {
    reliability::ShippedBundle bundle;
    const std::vector<std::pair<std::string, std::string>> cases = {{"U+0600 alone", "\u0600"},
                                                                    {"U+0600 after text", "x \u0600"},
                                                                    {"U+0605", "\u0605"},
                                                                    {"U+08E2", "\u08E2"}};
    for (const auto& [name, hostText] : cases) {
        SCOPED_TRACE(name);
        KeyboardFixture kb;
        kb.hostSetsText(hostText);
        kb.type({"k", "a"});
        kb.advance(0.2);
        auto candidate = firstCandidate(kb);
        ASSERT_TRUE(candidate) << "no suggestion for \"ka\"";
        kb.tapView(*candidate);
        EXPECT_TRUE(kb.text().starts_with(hostText)) << "the host's text was deleted";
    }
}

// After the cursor: a host text that begins with a combining mark joins the letter typed in front of it
// (the field then puts the cursor after the mark, so the typed word no longer precedes it). The mark
// stays.
TEST(CandidateTap, KeepsACombiningMarkThatJoinsTheTypedWord) {
    reliability::ShippedBundle bundle;
    for (const std::string after : {"\u0301", "\u0301 end"}) {
        KeyboardFixture kb;
        kb.hostSetsText(after);
        kb.document->setCursor(0, host::EditOrigin::Host);
        kb.settle();
        kb.type({"k", "a"});
        kb.advance(0.2);
        auto candidate = firstCandidate(kb);
        ASSERT_TRUE(candidate) << "no suggestion for \"ka\"";
        kb.tapView(*candidate);
        EXPECT_NE(kb.text().find("\u0301"), std::string::npos) << "the host's mark was deleted";
        EXPECT_TRUE(kb.text().ends_with(after.substr(2))) << "the host's text after the mark was deleted";
    }
}

// The host's window of text before the cursor is shorter than the word typed: the tap still replaces
// the whole word, not only what the window shows (nor nothing).
TEST(CandidateTap, ReplacesAWordLongerThanTheHostsContextWindow) {
    reliability::ShippedBundle bundle;
    for (std::size_t limit : {1u, 2u, 3u}) {
        KeyboardFixture kb;
        kb.document->setContextLimit(limit);
        kb.hostSetsText("x ");
        kb.type({"k", "e", "l", "o"});
        kb.advance(0.2);
        auto candidate = firstCandidate(kb);
        ASSERT_TRUE(candidate) << "no suggestion for \"kelo\"";
        const std::string label = candidate->accessibilityLabel(); // "word, meaning"
        const std::string word = label.substr(0, label.find(", "));
        kb.tapView(*candidate);
        EXPECT_EQ(kb.text(), "x " + word + " ") << "context window of " << limit;
    }
}

} // namespace
} // namespace keyboard::testing
