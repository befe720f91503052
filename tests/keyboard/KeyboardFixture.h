#pragma once

// A keyboard as a user meets it: the keyboard host with a real in-memory text document, a manual clock on
// the main queue, and a KeyboardViewController (made with std::make_shared, as the module does) loaded
// and shown in a 390 x 844 portrait screen. The keyboard's view sits at the bottom of a screen-sized
// window, as on the phone, as tall as it asks to be. Keys are found by their titles and tapped at their
// laid-out centres through the window's hit testing.
//
//     KeyboardFixture kb;
//     kb.tap("k");
//     EXPECT_EQ(kb.text(), "K");

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/controller/KeyboardViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/KeyboardHost.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutIssue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace keyboard::testing {

// Every view of the tree under root (root included), depth first in subview order.
inline void forEachView(ui::View& root, const std::function<void(ui::View&)>& visit) {
    visit(root);
    for (const auto& child : root.subviews())
        forEachView(*child, visit);
}

// Whether the view and all its ancestors are shown.
inline bool isShown(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden())
            return false;
    return true;
}

class KeyboardFixture {
public:
    struct Options {
        ui::Size screen{390, 844};
        ui::UserInterfaceStyle style = ui::UserInterfaceStyle::Light;
        std::string text; // initial document text (cursor at the end)
        std::optional<host::KeyboardType> keyboardType = host::KeyboardType::Default;
        std::optional<host::ReturnKeyType> returnKeyType = host::ReturnKeyType::Default;
        bool useCoderInitialiser = false;
    };

    KeyboardFixture()
        : KeyboardFixture(Options{}) {}

    explicit KeyboardFixture(Options options)
        : options_(std::move(options)) {
        foundation::drainDueWork(); // nothing left over from an earlier test
        foundation::MainQueue::shared().reset();
        clock = std::make_shared<foundation::ManualClock>(1000.0);
        foundation::MainQueue::shared().setClock(clock);
        // Recents and other defaults go to a private folder, never the user's own.
        defaultsDir_ = std::filesystem::temp_directory_path() /
                       ("zk-keyboard-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(defaultsDir_);
        foundation::UserDefaults::setDirectoryOverride(defaultsDir_);
        ui::SelectionFeedbackGenerator::resetCount();
        layoutIssuesBefore_ = ui::LayoutIssue::reportedCount();

        document = std::make_shared<host::TextDocument>(options_.text);
        document->setKeyboardType(options_.keyboardType);
        document->setReturnKeyType(options_.returnKeyType);
        controller = options_.useCoderInitialiser
                         ? std::make_shared<KeyboardViewController>(KeyboardViewController::Coder{})
                         : std::make_shared<KeyboardViewController>();
        keyboardHost = std::make_unique<host::KeyboardHost>(controller, document);
        present();
    }

    ~KeyboardFixture() {
        // Every view tree the keyboard builds must be one the layout engine can honour.
        EXPECT_EQ(ui::LayoutIssue::reportedCount(), layoutIssuesBefore_) << "layout issues were reported";
        releaseKeyboard();
        foundation::GlobalQueue::userInitiated().waitUntilIdle();
        foundation::MainQueue::shared().reset();
        foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
        foundation::UserDefaults::setDirectoryOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(defaultsDir_, ignored);
    }

    KeyboardFixture(const KeyboardFixture&) = delete;
    KeyboardFixture& operator=(const KeyboardFixture&) = delete;

    // ---- Lifecycle, as the system drives it ---------------------------------------------------------

    // Sets the screen and shows the keyboard as the host does: loads the view (first time), sets the
    // traits, appears and lays out.
    void present() {
        ui::Screen::main().setBounds({0, 0, options_.screen.width, options_.screen.height});
        keyboardHost->present(options_.screen, ui::TraitCollection::withStyle(options_.style));
        window = keyboardHost->window();
        settle();
    }

    // Runs what is due on the queues and lays the window out.
    void settle() {
        foundation::drainDueWork();
        if (keyboardHost)
            keyboardHost->layoutIfNeeded();
    }

    // The host lets the keyboard go, as when the system ends its activation; the controller lives on only
    // while something else still holds it.
    void releaseKeyboard() {
        keyboardHost.reset();
        window.reset();
        controller.reset();
    }

    void advance(double seconds) {
        clock->advance(seconds);
        settle();
    }

    void setStyle(ui::UserInterfaceStyle style) {
        options_.style = style;
        keyboardHost->setTraitCollection(ui::TraitCollection::withStyle(style));
        settle();
    }

    // ---- Finding and touching keys ------------------------------------------------------------------

    // Shown buttons whose normal title is exactly title, in tree order.
    std::vector<std::shared_ptr<ui::Button>> buttons(const std::string& title) const {
        std::vector<std::shared_ptr<ui::Button>> found;
        forEachView(*controller->view(), [&](ui::View& v) {
            auto* b = dynamic_cast<ui::Button*>(&v);
            if (b && isShown(*b) && b->titleForState(ui::ControlState::Normal) == title)
                found.push_back(std::static_pointer_cast<ui::Button>(b->shared_from_this()));
        });
        return found;
    }

    // The one shown key with this title; fails the test if there is none.
    std::shared_ptr<ui::Button> key(const std::string& title) const {
        auto found = buttons(title);
        EXPECT_FALSE(found.empty()) << "no key titled \"" << title << "\"";
        return found.empty() ? nullptr : found.front();
    }

    bool hasKey(const std::string& title) const { return !buttons(title).empty(); }

    // The centre of a view in window coordinates, after layout.
    ui::Point centerOf(const ui::View& view) const {
        window->layoutIfNeeded();
        return view.convertPoint(view.bounds().center(), nullptr);
    }

    // Brings a key into view if its scroll view has scrolled it away (a user would scroll first).
    void scrollIntoView(const ui::View& view) { ui::scrollIntoView(view); }

    void touch(ui::TouchPhase phase, ui::Point at) { window->sendTouch(1, phase, at); }

    // A tap at the key's laid-out centre through hit testing.
    void tap(const std::string& title) {
        auto k = key(title);
        ASSERT_TRUE(k);
        tapView(*k);
    }

    void tapView(const ui::View& view) {
        scrollIntoView(view);
        ui::Point p = centerOf(view);
        touch(ui::TouchPhase::Began, p);
        touch(ui::TouchPhase::Ended, p);
        settle();
    }

    // Taps each character's key in turn ("k", "e" ...); " " taps space.
    void type(const std::vector<std::string>& keys) {
        for (const auto& k : keys)
            tap(k == " " ? "space" : k);
    }

    // Puts a finger down on the key and holds it for the given time.
    ui::Point press(const std::string& title, double seconds) {
        auto k = key(title);
        if (!k)
            return {};
        scrollIntoView(*k);
        ui::Point p = centerOf(*k);
        touch(ui::TouchPhase::Began, p);
        advance(seconds);
        return p;
    }

    void move(ui::Point to) {
        touch(ui::TouchPhase::Moved, to);
        settle();
    }

    void lift(ui::Point at) {
        touch(ui::TouchPhase::Ended, at);
        settle();
    }

    // The controller's methods that a tap on the button calls, named, in the order they run (callbacks
    // are left out).
    std::vector<std::string> tapActions(const ui::Button& button) const {
        using K = KeyboardViewController;
        std::vector<std::string> names;
        for (const auto& action : button.actions(ui::ControlEvent::TouchUpInside)) {
            if (!action.isOwnedBy(controller.get()))
                continue;
            auto name = [&](auto method, const char* methodName) {
                if (action.calls(method))
                    names.push_back(methodName);
            };
            name(&K::keyTapped, "keyTapped");
            name(&K::exactKeyTapped, "exactKeyTapped");
            name(&K::emojiCategoryTapped, "emojiCategoryTapped");
            name(&K::shiftTapped, "shiftTapped");
            name(&K::backspaceTapped, "backspaceTapped");
            name(&K::spaceTapped, "spaceTapped");
            name(&K::returnTapped, "returnTapped");
            name(&K::symbolsTapped, "symbolsTapped");
            name(&K::emojiTapped, "emojiTapped");
            name(&K::abcTapped, "abcTapped");
            name(&K::chartCaseTapped, "chartCaseTapped");
        }
        return names;
    }

    // ---- The document --------------------------------------------------------------------------------

    std::string text() const { return document->text(); }

    // The candidate buttons the suggestion bar shows now, in order.
    std::vector<std::shared_ptr<ui::Button>> candidateButtons() const {
        std::vector<std::shared_ptr<ui::Button>> found;
        for (const auto& view : controller->candidatesStack->arrangedSubviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
                found.push_back(button);
        return found;
    }

    // The host (the app or the user) changes the field: the keyboard hears of it as the system tells it.
    void hostSetsText(const std::string& text) {
        document->setText(text, host::EditOrigin::Host);
        settle();
    }

    std::shared_ptr<foundation::ManualClock> clock;
    std::shared_ptr<host::TextDocument> document;
    std::shared_ptr<KeyboardViewController> controller;
    std::unique_ptr<host::KeyboardHost> keyboardHost;
    std::shared_ptr<ui::Window> window; // the host's

private:
    static int& counter() {
        static int n = 0;
        return n;
    }

    Options options_;
    std::filesystem::path defaultsDir_;
    std::size_t layoutIssuesBefore_ = 0;
};

} // namespace keyboard::testing
