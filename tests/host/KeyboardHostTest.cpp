// The host as the keyboard meets it: a fresh proxy for every use, the lifecycle in the system's order,
// and text callbacks only for changes the keyboard did not make itself.

#include "platform/host/KeyboardHost.h"

#include <gtest/gtest.h>

using host::InputViewController;
using host::KeyboardHost;
using host::TextDocument;

namespace {

class RecordingController : public InputViewController {
public:
    void viewDidLoad() override { calls.push_back("viewDidLoad"); }
    void viewWillAppear(bool) override {
        calls.push_back("viewWillAppear");
        // The 291-point height asked for here is what keyboardHeight and the view's frame report
        // later.
        setPreferredContentSize({0, 291});
    }
    void viewWillTransition(ui::Size size, ui::TransitionCoordinator& coordinator) override {
        calls.push_back("viewWillTransition " + std::to_string(static_cast<int>(size.width)));
        // The expected list shows "alongside" and then "completion" right after the transition, so
        // the host runs both blocks in that order.
        coordinator.animateAlongsideTransition([this] { calls.push_back("alongside"); },
                                               [this] { calls.push_back("completion"); });
    }
    void traitCollectionDidChange(const ui::TraitCollection*) override {
        calls.push_back(traitCollection().isDark() ? "dark" : "light");
    }
    void textWillChange(const host::TextInput* input) override {
        calls.push_back("textWillChange");
        contextSeen.push_back(input ? input->documentContextBeforeInput().value_or("<none>") : "<no input>");
    }
    void textDidChange(const host::TextInput* input) override {
        calls.push_back("textDidChange");
        contextSeen.push_back(input ? input->documentContextBeforeInput().value_or("<none>") : "<no input>");
    }

    std::vector<std::string> calls;
    std::vector<std::string> contextSeen;
};

TEST(KeyboardHostTest, LifecycleRunsInTheSystemsOrder) {
    auto controller = std::make_shared<RecordingController>();
    KeyboardHost keyboardHost(controller);
    keyboardHost.present({390, 844});
    keyboardHost.setTraitCollection(ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Dark));
    keyboardHost.transition({844, 390});
    keyboardHost.present({844, 390});
    // The trait callback ("light") comes between viewDidLoad and the first viewWillAppear; the
    // second present repeats only viewWillAppear, not viewDidLoad.
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"viewDidLoad", "light", "viewWillAppear", "dark",
                                                           "viewWillTransition 844", "alongside",
                                                           "completion", "viewWillAppear"}));
    EXPECT_EQ(keyboardHost.keyboardHeight(), 291);
    ASSERT_TRUE(keyboardHost.window());
    // The window covers the screen (the keyboard's height rule reads it); the keyboard sits at its bottom.
    EXPECT_EQ(keyboardHost.window()->frame(), ui::Rect(0, 0, 844, 390));
    // In the 390-high landscape window the keyboard starts at y = 390 - 291 = 99, so its bottom
    // meets the window's bottom.
    EXPECT_EQ(controller->view()->frame(), ui::Rect(0, 390 - 291, 844, 291));
    EXPECT_EQ(controller->view()->window()->bounds().height(), 390);
    EXPECT_TRUE(controller->needsInputModeSwitchKey());
}

TEST(KeyboardHostTest, ProxyIsFreshForEveryUseAndEditsTheHostsDocument) {
    auto controller = std::make_shared<RecordingController>();
    KeyboardHost keyboardHost(controller, std::make_shared<TextDocument>("Kelo"));
    auto first = controller->textDocumentProxy();
    auto second = controller->textDocumentProxy();
    // Each call to textDocumentProxy gives a different object, yet all of them edit the same
    // document.
    EXPECT_NE(first, second);
    // " ɔ̃́" is one character of three code points; the second proxy's deleteBackward removes all
    // of it, leaving "Kelo " for the third proxy's ɛ.
    first->insertText(" \u0254\u0303\u0301");
    second->deleteBackward();
    controller->textDocumentProxy()->insertText("\u025B");
    EXPECT_EQ(keyboardHost.document().text(), "Kelo \u025B");
    EXPECT_TRUE(controller->calls.empty()) << "the keyboard's own edits are not reported back to it";
}

TEST(KeyboardHostTest, HostSideChangesAreReportedAroundTheChange) {
    auto controller = std::make_shared<RecordingController>();
    KeyboardHost keyboardHost(controller, std::make_shared<TextDocument>("Hello."));
    // A cursor move, a text replacement and a trait change each bring one textWillChange and
    // textDidChange pair.
    keyboardHost.document().setCursor(0);
    keyboardHost.document().setText("Bye");
    keyboardHost.document().setReturnKeyType(host::ReturnKeyType::Send);
    EXPECT_EQ(controller->calls,
              (std::vector<std::string>{"textWillChange", "textDidChange", "textWillChange", "textDidChange",
                                        "textWillChange", "textDidChange"}));
    // The cursor starts at the end, so "Hello." shows before the move; after setCursor(0) the
    // context is absent; once setText runs the cursor is after "Bye", and the trait change leaves
    // it there.
    EXPECT_EQ(controller->contextSeen,
              (std::vector<std::string>{"Hello.", "<none>", "<none>", "Bye", "Bye", "Bye"}));

    controller->calls.clear();
    auto other = std::make_shared<TextDocument>("Second field");
    other->setKeyboardType(host::KeyboardType::NumberPad);
    // Switching fields is reported as one will and did pair, and proxies then read the new
    // document's traits.
    keyboardHost.switchDocument(other);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"textWillChange", "textDidChange"}));
    EXPECT_EQ(controller->textDocumentProxy()->keyboardType(), host::KeyboardType::NumberPad);
    controller->calls.clear();
    keyboardHost.document().setCursor(1);
    // The cursor move on the new document brings one will and did pair, so the host now observes
    // that document.
    EXPECT_EQ(controller->calls.size(), 2u) << "the new field is observed";
}

TEST(KeyboardHostTest, NothingBreaksWhenHostOrControllerGoesFirst) {
    auto controller = std::make_shared<RecordingController>();
    std::shared_ptr<host::TextDocumentProxy> keptProxy;
    {
        // The host dies at the end of this block while the proxy obtained from it is still held.
        KeyboardHost keyboardHost(controller, std::make_shared<TextDocument>("abc"));
        keptProxy = controller->textDocumentProxy();
    }
    keptProxy->insertText("x");
    EXPECT_FALSE(keptProxy->hasText());
    // After the host is gone the controller still hands out a proxy, but its context before input
    // is absent.
    EXPECT_FALSE(controller->textDocumentProxy()->documentContextBeforeInput());

    // A released controller is not kept alive by the document it served.
    auto document = std::make_shared<TextDocument>("abc");
    std::weak_ptr<RecordingController> weak;
    {
        auto shortLived = std::make_shared<RecordingController>();
        weak = shortLived;
        auto keyboardHost = std::make_unique<KeyboardHost>(shortLived, document);
        shortLived.reset();
        // Both owners are released here; weak.expired() then shows that nothing else, including
        // the document's observers, still owns the controller.
        keyboardHost.reset();
    }
    EXPECT_TRUE(weak.expired());
    // The document outlives its host and controller and still takes edits without calling back
    // into them.
    document->setText("still editable");
    EXPECT_EQ(document->text(), "still editable");
}

} // namespace
