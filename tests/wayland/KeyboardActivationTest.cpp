#include "platform/wayland/KeyboardActivation.h"

#include "tests/wayland/ExtensionHostFixture.h"

namespace wayland {
namespace {

using KeyboardActivationTest = ExtensionHostFixture;

// `e` in one app, then the field goes and another app's field comes: after the keyboard went, or while it
// was still on its way out (another field taking over). Either way the second field gets a fresh
// controller: an empty suggestion bar, and `r` gives "r" with its own candidates.
TEST_F(KeyboardActivationTest, ANewFieldStartsAFreshWordAndAFreshSuggestionBar) {
    struct Case {
        const char* name;
        std::chrono::milliseconds gap;
    };
    for (const auto& c : {Case{"after the keyboard went", KeyboardPresence::kHideDelay},
                          Case{"while it was on its way out", std::chrono::milliseconds(100)}}) {
        SCOPED_TRACE(c.name);
        start({390, 844});
        activate(1);
        ASSERT_EQ(appearances_, 1);
        tap("e");
        ASSERT_EQ(aspect("composing"), "\"e\"");
        ASSERT_EQ(aspect("candidates"), R"(["eko","ebo"])");

        deactivate(1);
        pass(c.gap);
        activate(2);
        EXPECT_EQ(appearances_, 2);
        EXPECT_EQ(disappearances_, 1);
        EXPECT_EQ(aspect("composing"), "\"\"");
        EXPECT_EQ(aspect("candidates"), "[]");
        tap("r");
        EXPECT_EQ(host_->document().text(), "r");
        EXPECT_EQ(aspect("composing"), "\"r\"");
        EXPECT_EQ(aspect("candidates"), R"(["rata"])");
    }
}

// The same field's later states (the client's edits echoed, the cursor moved) keep the keyboard and its
// word: only a new field starts afresh.
TEST_F(KeyboardActivationTest, TheSameFieldKeepsItsKeyboard) {
    activate(1);
    tap("e");
    activate(1);
    EXPECT_EQ(appearances_, 1);
    EXPECT_EQ(aspect("composing"), "\"e\"");
}

} // namespace
} // namespace wayland
