// The suggestion flow on real threads and the real clock: the lexicon load and the searches run on the
// background queue's workers while this thread pumps the main queue as a host's run loop does. Short
// and bounded (every wait gives up after a few seconds); meant to run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "keyboard/controller/KeyboardViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "tests/keyboard/KeyboardFixture.h"
#include "tests/reliability/ShippedBundle.h"

namespace keyboard::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The host's run loop: runs what is due on the main queue and lays out, until done() or the time is up.
bool pumpUntil(KeyboardFixture& kb, const std::function<bool()>& done, double seconds = 5) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        foundation::MainQueue::shared().runDue();
        if (kb.window)
            kb.window->layoutIfNeeded();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The main words of the candidate bar, best first (empty while it shows a hint).
std::vector<std::string> shownWords(const KeyboardFixture& kb) {
    std::vector<std::string> words;
    for (const auto& view : kb.controller->candidatesStack->arrangedSubviews())
        if (auto* button = dynamic_cast<ui::Button*>(view.get())) {
            const std::string title = button->attributedTitleForState(ui::ControlState::Normal)
                                          .value_or(ui::AttributedString())
                                          .string();
            words.push_back(title.substr(0, title.find('\n')));
        }
    return words;
}

std::vector<std::string> expectedWords(const KeyboardViewController& c) {
    const std::string q = foundation::text::lowercased(foundation::text::trimmed(c.composing));
    std::vector<std::string> words;
    for (const auto& hit : KeyboardViewController::search(*c.entries, q, 20))
        words.push_back(hit.mainIsZerapi ? hit.entry.z : hit.entry.e);
    return words;
}

// A tap with no settling: what happens next is up to the threads and the clock.
void tapNow(KeyboardFixture& kb, const std::string& title) {
    auto key = kb.key(title);
    ASSERT_TRUE(key);
    const ui::Point p = kb.centerOf(*key);
    kb.touch(ui::TouchPhase::Began, p);
    kb.touch(ui::TouchPhase::Ended, p);
}

class SuggestionThreads : public ::testing::Test {
protected:
    void SetUp() override {
        kb = std::make_unique<KeyboardFixture>();
        // From here on the main queue follows real time.
        foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
        ASSERT_TRUE(pumpUntil(*kb, [&] { return kb->controller->entriesReady; }))
            << "the lexicon never loaded";
        ASSERT_FALSE(kb->controller->entries->isEmpty());
    }
    void TearDown() override { kb.reset(); }

    reliability::ShippedBundle bundle;
    std::unique_ptr<KeyboardFixture> kb;
};

TEST_F(SuggestionThreads, QuickTypingEndsWithTheHitsOfTheLastWord) {
    // Keys at 0 to 150 ms apart: some searches are cancelled while waiting, others overtaken in flight.
    const std::vector<std::string> keys = {"k", "p", "a", "\u232B", "a", "n", "space", "a", "b", "a"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        tapNow(*kb, keys[i]);
        pumpUntil(
            *kb, [] { return false; }, static_cast<double>((i * 37) % 150) / 1000.0);
    }
    const std::string word = kb->controller->composing;
    ASSERT_EQ(word, "aba");
    const auto expected = expectedWords(*kb->controller);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(pumpUntil(*kb, [&] { return shownWords(*kb) == expected; }))
        << "the bar does not show the hits of \"aba\"";
    // And stays so: no stale search lands late.
    pumpUntil(
        *kb, [] { return false; }, 0.2);
    EXPECT_EQ(shownWords(*kb), expected);
}

TEST_F(SuggestionThreads, ControllerReleasedWhileItsSearchIsOnItsWay) {
    // Release at moments spread over the debounce and the search itself.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (!kb) {
            kb = std::make_unique<KeyboardFixture>();
            foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
        }
        tapNow(*kb, "k");
        tapNow(*kb, "a");
        pumpUntil(
            *kb, [] { return false; }, 0.085 + 0.004 * round);
        std::weak_ptr<KeyboardViewController> weak = kb->controller;
        kb->releaseKeyboard();
        // The queues still hold its blocks; they finish or drop them, and the last reference goes on this
        // thread, with nothing shown anywhere.
        EXPECT_TRUE(pumpUntil(*kb, [&] {
            return weak.expired() && foundation::GlobalQueue::userInitiated().isIdle();
        })) << "the released controller was kept alive";
        kb.reset();
    }
}

TEST_F(SuggestionThreads, ControllerReleasedWhileTheLexiconLoads) {
    kb.reset();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
        std::weak_ptr<KeyboardViewController> weak;
        {
            auto controller = std::make_shared<KeyboardViewController>();
            weak = controller;
            controller->view(); // starts the load on a worker
            std::this_thread::sleep_for(std::chrono::microseconds(round * 400));
        }
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!(weak.expired() && foundation::GlobalQueue::userInitiated().isIdle()) &&
               Clock::now() < deadline) {
            foundation::MainQueue::shared().runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(weak.expired()) << "the load kept the released controller alive";
    }
    foundation::drainDueWork();
    foundation::MainQueue::shared().reset();
}

} // namespace
} // namespace keyboard::testing
