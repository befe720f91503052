// A seeded monkey: thousands of random but reproducible user and host events on a real keyboard, with the
// keyboard's invariants checked after every one of them.
//
// The events: taps on any visible key or candidate, long presses with slides ending in a lift or a
// cancellation, cancelled touches, page and tab switches, chart toggles, shift cycles, light and dark,
// rotations and resizes, field trait changes, text and cursor changes by the host, the lexicon load
// completing at a random moment, and the controller released (a new activation starting) while a search
// or a deferred rebuild is still pending.
//
// The background queue is held shut by a gate for stretches of the run, so the lexicon load and the
// searches complete only when the monkey decides; the main queue runs on a manual clock. A failure names
// the seed and the event: rerun with ZK_SOAK_SEED=<seed> (and ZK_SOAK_EVENTS=<count>) to replay it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "keyboard/controller/KeyboardViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/KeyboardHost.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutIssue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/foundation/TemporaryFolder.h"
#include "tests/reliability/ShippedBundle.h"

#ifndef ZK_SOAK_DEFAULT_EVENTS
#define ZK_SOAK_DEFAULT_EVENTS 3000
#endif

namespace keyboard::testing {
namespace {

using Page = KeyboardViewController::Page;

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return fallback;
    return std::strtoull(value, nullptr, 10);
}

// A small linear congruential generator: the same events on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    double between(double low, double high) {
        return low + (high - low) * static_cast<double>(next() % 10001) / 10000.0;
    }

private:
    std::uint64_t state_;
};

// Holds the background queue's two workers, so that everything sent there waits until open().
class BackgroundGate {
public:
    ~BackgroundGate() { open(); }
    bool isClosed() const { return closed_; }
    void close() {
        if (closed_)
            return;
        closed_ = true;
        started_ = 0;
        for (int i = 0; i < 2; ++i)
            foundation::GlobalQueue::userInitiated().async([this] {
                std::unique_lock lock(mutex_);
                ++started_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !closed_; });
            });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_ == 2; });
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            closed_ = false;
        }
        changed_.notify_all();
        foundation::GlobalQueue::userInitiated().waitUntilIdle();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    int started_ = 0;
};

void forEachView(ui::View& root, const std::function<void(ui::View&)>& visit) {
    visit(root);
    for (const auto& child : root.subviews())
        forEachView(*child, visit);
}

bool isShown(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden())
            return false;
    return true;
}

std::string textBeforeCursor(const host::TextDocument& document) {
    const auto characters = foundation::text::characters(document.text());
    std::string before;
    for (std::size_t i = 0; i < document.cursor() && i < characters.size(); ++i)
        before += characters[i];
    return before;
}

const std::vector<ui::Size> screens = {{390, 844}, {844, 390},   {375, 667},   {667, 375},
                                       {320, 568}, {1024, 1366}, {1366, 1024}, {430, 932}};

// Texts a host app may put in its field, with some whose characters join their neighbours (a prepended
// mark, joiners after an emoji or a letter). A text that begins with a combining mark is left out: a letter
// typed in front of it becomes one character with it, and the field then places the cursor after the mark.
const std::vector<std::string> hostTexts = {"",         "Hello. ",   "Àba ába kpana", "ɛ ɔ ŋ",
                                            "end.\n",   "two words", "👍🏽 ok",   "Mama, ",
                                            "x \u0600", "👩\u200D",   "a\u200D"};

class Monkey {
public:
    explicit Monkey(std::uint64_t seed)
        : random_(seed) {
        foundation::drainDueWork();
        foundation::MainQueue::shared().reset();
        clock_ = std::make_shared<foundation::ManualClock>(1000.0);
        foundation::MainQueue::shared().setClock(clock_);
        foundation::UserDefaults::setDirectoryOverride(defaults_.path());
        issuesBefore_ = ui::LayoutIssue::reportedCount();
        document_ = std::make_shared<host::TextDocument>();
        activate();
    }

    ~Monkey() {
        release(false);
        gate_.open();
        foundation::drainDueWork();
        foundation::MainQueue::shared().reset();
        foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
        foundation::UserDefaults::setDirectoryOverride(std::nullopt);
    }

    // One random event; answers what it did, for the failure message.
    std::string step() {
        const std::size_t roll = random_.below(100);
        if (!controller_) {
            activate();
            return "activate";
        }
        if (roll < 40)
            return tapRandomKey();
        if (roll < 48)
            return tapCandidate();
        if (roll < 56)
            return longPress();
        if (roll < 59)
            return cancelledTouch();
        if (roll < 63)
            return shiftCycle();
        if (roll < 66)
            return switchPage();
        if (roll < 68)
            return style();
        if (roll < 70)
            return resize();
        if (roll < 73)
            return traits();
        if (roll < 77)
            return hostEdit();
        if (roll < 83) {
            advance(random_.between(0.02, 0.3));
            return "wait";
        }
        if (roll < 88) {
            if (gate_.isClosed()) {
                gate_.open();
                settle();
                return "background work completes";
            }
            gate_.close();
            return "background held";
        }
        if (roll < 90)
            return releaseWhilePending();
        return tapRandomKey();
    }

    void checkInvariants(const std::string& event) {
        SCOPED_TRACE(event);
        auto& c = *controller_;
        EXPECT_TRUE(!c.caps || c.shift) << "caps without shift";

        // At most one popup; no popup, no popup state.
        std::size_t popups = 0;
        for (const auto& child : c.view()->subviews())
            popups += child != c.rootStack;
        EXPECT_LE(popups, 1u) << "more than one popup";
        if (!c.variationPopup) {
            EXPECT_EQ(popups, 0u) << "a popup is shown that the controller does not know";
            EXPECT_TRUE(c.variationButtons.empty());
            EXPECT_TRUE(c.variationValues.empty());
            EXPECT_EQ(c.variationSelectedIndex, -1);
        } else {
            EXPECT_EQ(c.variationPopup->superview(), c.view().get());
        }

        // Recents: no duplicates, at most 24, in memory and as stored.
        auto checkRecents = [](const std::vector<std::string>& list, const char* where) {
            EXPECT_LE(list.size(), 24u) << where;
            EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size())
                << "duplicate recents " << where;
        };
        if (c.recentEmojisStorage)
            checkRecents(*c.recentEmojisStorage, "in memory");
        if (auto stored = foundation::UserDefaults::standard().objectForKey(c.recentsDefaultsKey))
            checkRecents(stored->stringArray(), "stored");

        EXPECT_GE(c.searchGeneration, lastGeneration_) << "searchGeneration went back";
        lastGeneration_ = c.searchGeneration;

        if (c.composing.empty())
            hostMoved_ = false;
        if (!hostMoved_) {
            const std::string before = textBeforeCursor(*document_);
            EXPECT_TRUE(before.ends_with(c.composing))
                << "the text before the cursor does not end with the composed word";
        }
        EXPECT_EQ(ui::LayoutIssue::reportedCount(), issuesBefore_) << "layout issues were reported";
    }

    bool failed() const { return ::testing::Test::HasFailure(); }

private:
    // A new activation: a new controller on the same field, loaded, shown and laid out.
    void activate() {
        const ui::Size size = screens[screenIndex_];
        ui::Screen::main().setBounds({0, 0, size.width, size.height});
        controller_ = std::make_shared<KeyboardViewController>();
        keyboardHost_ = std::make_unique<host::KeyboardHost>(controller_, document_);
        keyboardHost_->present(size, ui::TraitCollection::withStyle(style_));
        window_ = keyboardHost_->window();
        lastGeneration_ = controller_->searchGeneration;
        hostMoved_ = true; // a new controller starts with an empty word whatever the field holds
        settle();
    }

    // The host lets the keyboard go; with pending=true it happens while work is still queued for it.
    void release(bool checkGone) {
        if (!controller_)
            return;
        std::weak_ptr<KeyboardViewController> weak = controller_;
        keyboardHost_.reset();
        window_.reset();
        controller_.reset();
        if (checkGone) {
            gate_.open();
            foundation::drainDueWork();
            // Pending debounce items and finished searches must not keep it alive once they have run.
            clock_->advance(1);
            foundation::drainDueWork();
            EXPECT_TRUE(weak.expired()) << "the released controller is still alive";
        }
    }

    std::string releaseWhilePending() {
        std::string what = "release";
        // Something pending: a search held behind the gate, a debounce not yet due, or the rebuild an
        // emoji tap on the recents tab defers.
        if (controller_->entriesReady && random_.chance(50)) {
            gate_.close();
            tapTitle(controller_->row2[random_.below(controller_->row2.size())], false);
            advance(0.15); // the debounce fires; the search waits behind the gate
            what += " with a search pending";
        } else if (controller_->page == Page::emoji && controller_->emojiCategory == 0) {
            if (auto cell = anyButton([](const ui::Button& button) {
                    return button.accessibilityIdentifier().starts_with("emoji:");
                })) {
                touchAt(centre(*cell), ui::TouchPhase::Began);
                touchAt(centre(*cell), ui::TouchPhase::Ended); // no settle: the rebuild stays queued
                what += " with a rebuild pending";
            }
        }
        release(true);
        if (random_.chance(50))
            gate_.close(); // the next activation's lexicon load waits for a random later moment
        activate();
        return what + ", then a new activation";
    }

    void settle() {
        if (gate_.isClosed()) {
            while (foundation::MainQueue::shared().runDue() > 0) {
            }
        } else {
            foundation::drainDueWork();
        }
        if (keyboardHost_)
            keyboardHost_->layoutIfNeeded();
    }

    void advance(double seconds) {
        clock_->advance(seconds);
        settle();
    }

    // Shown buttons of the keyboard that a finger can reach (popup cells take no touches).
    std::vector<std::shared_ptr<ui::Button>> buttons(const std::function<bool(const ui::Button&)>& accept) {
        std::vector<std::shared_ptr<ui::Button>> found;
        forEachView(*controller_->view(), [&](ui::View& v) {
            auto* b = dynamic_cast<ui::Button*>(&v);
            if (b && isShown(*b) && b->isUserInteractionEnabled() && accept(*b))
                found.push_back(std::static_pointer_cast<ui::Button>(b->shared_from_this()));
        });
        return found;
    }

    std::shared_ptr<ui::Button> anyButton(const std::function<bool(const ui::Button&)>& accept) {
        auto found = buttons(accept);
        return found.empty() ? nullptr : found[random_.below(found.size())];
    }

    bool isCandidate(const ui::View& view) const {
        for (const ui::View* v = &view; v; v = v->superview())
            if (v == controller_->candidatesStack.get())
                return true;
        return false;
    }

    ui::Point centre(ui::View& view) {
        scrollIntoView(view);
        return view.convertPoint(view.bounds().center(), nullptr);
    }

    void scrollIntoView(ui::View& view) { ui::scrollIntoView(view); }

    void touchAt(ui::Point p, ui::TouchPhase phase) { window_->sendTouch(touchId_, phase, p); }

    void tap(ui::View& view, bool settleAfter = true) {
        const ui::Point p = centre(view);
        ++touchId_;
        touchAt(p, ui::TouchPhase::Began);
        touchAt(p, ui::TouchPhase::Ended);
        if (settleAfter)
            settle();
    }

    bool tapTitle(const std::string& title, bool settleAfter = true) {
        auto b = anyButton([&](const ui::Button& button) {
            return button.titleForState(ui::ControlState::Normal) == title;
        });
        if (!b)
            return false;
        tap(*b, settleAfter);
        return true;
    }

    std::string tapRandomKey() {
        auto b = anyButton([this](const ui::Button& button) { return !isCandidate(button); });
        if (!b)
            return "no key to tap";
        const std::string title = b->titleForState(ui::ControlState::Normal).value_or("");
        tap(*b);
        return "tap \"" + title + "\"";
    }

    // A candidate tap may delete only the composed word, and only when it still precedes the cursor.
    std::string tapCandidate() {
        auto b = anyButton([this](const ui::Button& button) { return isCandidate(button); });
        if (!b && !gate_.isClosed()) {
            advance(0.15); // a user waits for the suggestions of the word being typed
            b = anyButton([this](const ui::Button& button) { return isCandidate(button); });
        }
        if (!b)
            return tapRandomKey();
        const std::string before = textBeforeCursor(*document_);
        const std::string composing = controller_->composing;
        const std::string kept =
            before.ends_with(composing) ? before.substr(0, before.size() - composing.size()) : before;
        const std::string after = document_->text().substr(before.size());
        tap(*b);
        const std::string nowBefore = textBeforeCursor(*document_);
        EXPECT_TRUE(nowBefore.starts_with(kept)) << "a candidate tap deleted text the keyboard did not type";
        EXPECT_TRUE(document_->text().ends_with(after))
            << "a candidate tap changed the text after the cursor";
        return "candidate";
    }

    std::string longPress() {
        auto b = random_.chance(75)
                     ? anyButton([](const ui::Button& button) {
                           const auto& id = button.accessibilityIdentifier();
                           return id.starts_with("var:") || id.starts_with("emoji:");
                       })
                     : anyButton([this](const ui::Button& button) { return !isCandidate(button); });
        if (!b)
            return tapRandomKey();
        const std::string title = b->titleForState(ui::ControlState::Normal).value_or("");
        ui::Point p = centre(*b);
        ++touchId_;
        touchAt(p, ui::TouchPhase::Began);
        advance(random_.between(0.1, 0.8));
        const bool opened = controller_->variationPopup != nullptr;
        const std::size_t slides = random_.below(4);
        std::string during;
        for (std::size_t i = 0; i < slides; ++i) {
            p = ui::Point{p.x + random_.between(-120, 120), p.y + random_.between(-140, 60)};
            touchAt(p, ui::TouchPhase::Moved);
            settle();
            // Something else happens while the finger is down: the keys may be rebuilt under it.
            if (random_.chance(20)) {
                const std::size_t what = random_.below(5);
                during += ", meanwhile " + (what == 0   ? style()
                                            : what == 1 ? resize()
                                            : what == 2 ? traits()
                                            : what == 3 ? hostEdit()
                                                        : secondFinger());
            }
        }
        const bool cancel = random_.chance(20);
        touchAt(p, cancel ? ui::TouchPhase::Cancelled : ui::TouchPhase::Ended);
        settle();
        return std::string(opened ? "long press (popup)" : "long press") + " on \"" + title + "\" with " +
               std::to_string(slides) + " slides" + during + ", " + (cancel ? "cancelled" : "lifted");
    }

    // A second finger taps a key while the first is still down.
    std::string secondFinger() {
        auto b = anyButton([this](const ui::Button& button) { return !isCandidate(button); });
        if (!b)
            return "no key for a second finger";
        const ui::Point p = b->convertPoint(b->bounds().center(), nullptr);
        window_->sendTouch(touchId_ + 1000, ui::TouchPhase::Began, p);
        window_->sendTouch(touchId_ + 1000, ui::TouchPhase::Ended, p);
        settle();
        return "a second finger";
    }

    std::string cancelledTouch() {
        auto b = anyButton([](const ui::Button&) { return true; });
        if (!b)
            return "no key";
        const ui::Point p = centre(*b);
        ++touchId_;
        touchAt(p, ui::TouchPhase::Began);
        touchAt(p, ui::TouchPhase::Cancelled);
        settle();
        return "cancelled touch";
    }

    std::string shiftCycle() {
        const std::size_t taps = 1 + random_.below(3);
        for (std::size_t i = 0; i < taps; ++i)
            if (!tapTitle("shift") && !tapTitle("SHIFT") && !tapTitle("CAPS"))
                return "no shift key";
        return std::to_string(taps) + " shift taps";
    }

    std::string switchPage() {
        static const std::vector<std::string> titles = {"?123", "ABC", "\U0001F600", "Aa", "AA"};
        const std::string& title = titles[random_.below(titles.size())];
        if (tapTitle(title))
            return "page key \"" + title + "\"";
        // Emoji tabs carry tags 1000...
        if (auto tabButton = anyButton(
                [](const ui::Button& button) { return button.tag() >= 1000 && button.tag() < 1010; })) {
            tap(*tabButton);
            return "emoji tab " + std::to_string(tabButton->tag() - 1000);
        }
        return "no page key";
    }

    std::string style() {
        style_ = style_ == ui::UserInterfaceStyle::Dark ? ui::UserInterfaceStyle::Light
                                                        : ui::UserInterfaceStyle::Dark;
        keyboardHost_->setTraitCollection(ui::TraitCollection::withStyle(style_));
        settle();
        return style_ == ui::UserInterfaceStyle::Dark ? "dark" : "light";
    }

    std::string resize() {
        screenIndex_ = random_.below(screens.size());
        const ui::Size size = screens[screenIndex_];
        ui::Screen::main().setBounds({0, 0, size.width, size.height});
        keyboardHost_->transition(size);
        settle();
        return "resize to " + std::to_string(static_cast<int>(size.width)) + "x" +
               std::to_string(static_cast<int>(size.height));
    }

    std::string traits() {
        std::ostringstream what;
        const auto keyboards = host::kAllKeyboardTypes;
        const auto returns = host::kAllReturnKeyTypes;
        if (random_.chance(15))
            document_->setKeyboardType(std::nullopt);
        else
            document_->setKeyboardType(keyboards[random_.below(keyboards.size())]);
        if (random_.chance(15))
            document_->setReturnKeyType(std::nullopt);
        else
            document_->setReturnKeyType(returns[random_.below(returns.size())]);
        document_->setSecureTextEntry(random_.chance(30));
        // The host tells a shown keyboard of a change of its field as a text change.
        auto proxy = controller_->textDocumentProxy();
        controller_->textWillChange(proxy.get());
        controller_->textDidChange(proxy.get());
        if (random_.chance(30)) {
            controller_->viewWillAppear(false);
            what << "appear again, ";
        }
        settle();
        what << "field traits";
        return what.str();
    }

    std::string hostEdit() {
        hostMoved_ = true;
        if (random_.chance(50)) {
            document_->setText(hostTexts[random_.below(hostTexts.size())], host::EditOrigin::Host);
            settle();
            return "host sets the text";
        }
        document_->setCursor(random_.below(document_->characterCount() + 1), host::EditOrigin::Host);
        settle();
        return "host moves the cursor";
    }

    reliability::ShippedBundle bundle_; // the real lexicon, so there are candidates to tap
    Random random_;
    TemporaryFolder defaults_;
    BackgroundGate gate_;
    std::shared_ptr<foundation::ManualClock> clock_;
    std::shared_ptr<host::TextDocument> document_;
    std::shared_ptr<KeyboardViewController> controller_;
    std::unique_ptr<host::KeyboardHost> keyboardHost_;
    std::shared_ptr<ui::Window> window_; // the host's
    ui::UserInterfaceStyle style_ = ui::UserInterfaceStyle::Light;
    std::size_t screenIndex_ = 0;
    std::int64_t touchId_ = 1;
    std::int64_t lastGeneration_ = 0;
    bool hostMoved_ = true;
    std::size_t issuesBefore_ = 0;
};

TEST(MonkeySoak, InvariantsHoldAfterEveryEvent) {
    const std::uint64_t seed = envNumber("ZK_SOAK_SEED", 20261215);
    std::uint64_t events = envNumber("ZK_SOAK_EVENTS", ZK_SOAK_DEFAULT_EVENTS);
    if (sanitized() && std::getenv("ZK_SOAK_EVENTS") == nullptr)
        events = std::max<std::uint64_t>(events / 3, 200);
    Monkey monkey(seed);
    // What the run did, by the first word of each event: a soak that never reaches a popup or a candidate
    // proves little, so the tally is printed and the main kinds are required below.
    std::map<std::string, std::size_t> tally;
    for (std::uint64_t i = 0; i < events; ++i) {
        const std::string event = monkey.step();
        if (std::getenv("ZK_SOAK_TRACE") != nullptr)
            std::cout << i << ": " << event << "\n";
        ++tally[event.substr(0, event.find_first_of(" \","))];
        tally["popup"] += event.starts_with("long press (popup)");
        monkey.checkInvariants("seed " + std::to_string(seed) + ", event " + std::to_string(i) + ": " +
                               event);
        if (monkey.failed()) {
            ADD_FAILURE() << "replay with ZK_SOAK_SEED=" << seed << " ZK_SOAK_EVENTS=" << (i + 1);
            return;
        }
    }
    std::ostringstream summary;
    for (const auto& [kind, count] : tally)
        summary << kind << " " << count << "; ";
    std::cout << "seed " << seed << ", " << events << " events: " << summary.str() << "\n";
    for (const char* kind : {"tap", "candidate", "long", "popup", "release", "resize", "host", "background"})
        EXPECT_GT(tally[kind], 0u) << "the monkey never did a " << kind << " event";
}

} // namespace
} // namespace keyboard::testing
