#include "platform/wayland/ClientMirror.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/DocumentProxy.h"
#include "text-input-unstable-v3-client-protocol.h"

namespace wayland {
namespace {

using namespace std::chrono_literals;

// The keyboard's side is its document proxy, as the keyboard edits; the client's side is what went out
// (commits and keys, in order) and the states it reports back; time is a clock the test moves.
class ClientMirrorTest : public ::testing::Test, public ClientMirror::Delegate {
protected:
    std::shared_ptr<host::TextDocument> document = std::make_shared<host::TextDocument>();
    host::DocumentProxy keyboard{document};
    ClientMirror::Clock::time_point now{};
    ClientMirror mirror{*document, *this, [this] { return now; }};
    std::vector<std::string> sent; // "commit TEXT", "type TEXT", "BackSpace", "Return"
    int hostChanges = 0;

    void commitString(std::string_view text) override { sent.push_back("commit " + std::string(text)); }
    void pressKey(ClientMirror::Key key) override {
        sent.push_back(key == ClientMirror::Key::BackSpace ? "BackSpace" : "Return");
    }
    void typeText(std::string_view text) override { sent.push_back("type " + std::string(text)); }
    void textWillChange() override {}
    void textDidChange() override { ++hostChanges; }

    void wait(ClientMirror::Clock::duration d) {
        now += d;
        mirror.tick();
    }

    // A terminal: a content type, no surrounding text.
    static ClientTextState terminal() {
        ClientTextState s;
        s.active = true;
        s.activation = 1;
        s.hasContentType = true;
        s.contentPurpose = ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_TERMINAL;
        return s;
    }
    // An editor that reports its text, with the cursor at the end.
    static ClientTextState editor(std::string text, std::uint32_t hint = 0) {
        ClientTextState s;
        s.active = true;
        s.activation = 1;
        s.hasContentType = true;
        s.contentHint = hint;
        auto length = static_cast<std::uint32_t>(text.size());
        s.surrounding = ClientTextState::Surrounding{std::move(text), length, length};
        return s;
    }
};

// foot and VTE send no surrounding text: the keyboard's own record must hold what it typed, however long
// the client's later states take, so that ⌫ deletes and a word replaces what the user sees.
TEST_F(ClientMirrorTest, WithoutSurroundingTextTheRecordOutlivesTheClientsStates) {
    mirror.begin(terminal());
    keyboard.insertText("d");
    keyboard.insertText("d");
    keyboard.deleteBackward();
    keyboard.insertText("d");
    EXPECT_EQ(sent, (std::vector<std::string>{"type d", "type d", "BackSpace", "type d"}))
        << "keys, in order";

    // The client's states go on arriving, without text, well past every timeout.
    for (int i = 0; i < 3; ++i) {
        wait(ClientMirror::kEchoTimeout);
        mirror.clientDone(terminal());
    }
    EXPECT_EQ(document->text(), "dd");
    EXPECT_EQ(keyboard.documentContextBeforeInput(), "dd") << "no capital inside the word";

    // ⌫ twice removes the record; a third still reaches the field, which goes on before the record.
    sent.clear();
    keyboard.deleteBackward();
    keyboard.deleteBackward();
    keyboard.deleteBackward();
    EXPECT_EQ(sent, (std::vector<std::string>{"BackSpace", "BackSpace", "BackSpace"}));
    EXPECT_EQ(document->text(), "");
}

// A candidate tap deletes the composed word and inserts the candidate: as keys and text, in that order
// at the client. A client with text shows the deletions before the candidate goes; a terminal gets keys
// alone, which keep their order.
TEST_F(ClientMirrorTest, ACandidateReplacesTheComposedWordAfterItsBackSpaces) {
    mirror.begin(editor("Ka"));
    keyboard.deleteBackward();
    keyboard.deleteBackward();
    keyboard.insertText("kàla ");
    EXPECT_EQ(sent, (std::vector<std::string>{"BackSpace", "BackSpace"}));
    mirror.clientDone(editor("K")); // one of two
    EXPECT_EQ(sent.size(), 2u);
    mirror.clientDone(editor(""));
    EXPECT_EQ(sent, (std::vector<std::string>{"BackSpace", "BackSpace", "commit kàla "}));
    EXPECT_EQ(document->text(), "kàla ");

    sent.clear();
    mirror.begin(terminal());
    keyboard.insertText("k");
    keyboard.insertText("a");
    keyboard.deleteBackward();
    keyboard.deleteBackward();
    keyboard.insertText("kàla ");
    EXPECT_EQ(sent, (std::vector<std::string>{"type k", "type a", "BackSpace", "BackSpace", "type kàla "}));
    EXPECT_EQ(mirror.nextDeadline(), std::nullopt) << "nothing waits";
}

// Where the client reports its text, its text wins, but a state that predates the keyboard's edit must
// not undo it.
TEST_F(ClientMirrorTest, TheClientsTextWinsOnceItHasCaughtUp) {
    mirror.begin(editor("Kel"));
    keyboard.insertText("o");
    hostChanges = 0;
    mirror.clientDone(editor("Kel")); // stale: from before the "o"
    EXPECT_EQ(document->text(), "Kelo");
    EXPECT_EQ(hostChanges, 0);
    mirror.clientDone(editor("Kelo")); // caught up
    EXPECT_EQ(hostChanges, 0) << "nothing differs";

    mirror.clientDone(editor("Kelo na")); // the user typed elsewhere, or the app changed the text
    EXPECT_EQ(document->text(), "Kelo na");
    EXPECT_EQ(hostChanges, 1);

    // A client that never reflects an edit: its last state counts once the wait is over.
    keyboard.insertText("x");
    mirror.clientDone(editor("Kelo na"));
    EXPECT_EQ(document->text(), "Kelo nax");
    wait(ClientMirror::kEchoTimeout);
    EXPECT_EQ(document->text(), "Kelo na");
    EXPECT_EQ(hostChanges, 2);
}

// A state from before an insertion can read like the effect of a BackSpace sent after it ("kelo ɔ" again
// after "kelo ɔɔ" and ⌫). Only a state after the client has shown the insertion confirms the key; else the
// space would overtake the BackSpace in a busy client, and the BackSpace would take the space.
TEST_F(ClientMirrorTest, AStateOlderThanTheKeyDoesNotConfirmIt) {
    mirror.begin(editor("kelo ɔ"));
    keyboard.insertText("ɔ");
    keyboard.deleteBackward();
    keyboard.insertText(" ");
    EXPECT_EQ(sent, (std::vector<std::string>{"commit ɔ", "BackSpace"}));
    mirror.clientDone(editor("kelo ɔ")); // from before the ɔ
    EXPECT_EQ(sent.size(), 2u) << "the space waits: the client has not shown the ɔ yet";
    mirror.clientDone(editor("kelo ɔɔ"));
    EXPECT_EQ(sent.size(), 2u);
    mirror.clientDone(editor("kelo ɔ")); // the BackSpace's effect
    EXPECT_EQ(sent, (std::vector<std::string>{"commit ɔ", "BackSpace", "commit  "}));
    EXPECT_EQ(document->text(), "kelo ɔ ");
}

TEST_F(ClientMirrorTest, ReturnIsAKeyUnlessTheFieldTakesLineFeeds) {
    struct Case {
        const char* name;
        ClientTextState state;
        std::string sent;
    };
    const Case cases[] = {
        {"single-line entry", editor("Dɛ"), "Return"},
        {"terminal", terminal(), "Return"},
        {"multi-line editor", editor("Dɛ", ZWP_TEXT_INPUT_V3_CONTENT_HINT_MULTILINE), "commit \n"},
    };
    for (const auto& c : cases) {
        sent.clear();
        mirror.begin(c.state);
        keyboard.insertText("\n");
        EXPECT_EQ(sent, std::vector<std::string>{c.sent}) << c.name;
    }
}

// Nothing of one field's typing carries into the next: edits in flight are dropped, and the new field's
// own state (or an empty record) is what the keyboard reads.
TEST_F(ClientMirrorTest, ANewActivationStartsFromTheNewFieldAlone) {
    mirror.begin(editor("elder"));
    keyboard.deleteBackward();
    keyboard.insertText("s"); // waits behind the BackSpace
    mirror.begin(terminal());
    EXPECT_EQ(document->text(), "");
    wait(ClientMirror::kKeyConfirmation + ClientMirror::kEchoTimeout);
    EXPECT_EQ(sent, std::vector<std::string>{"BackSpace"}) << "the old field's insertion never goes out";
    EXPECT_EQ(mirror.nextDeadline(), std::nullopt);
}

// Content types decide the field's traits; a change of them alone is a host change the keyboard hears,
// and leaves the record alone.
TEST_F(ClientMirrorTest, TheFieldsContentTypeGivesItsTraits) {
    struct Case {
        const char* name;
        bool hasContentType;
        std::uint32_t hint, purpose;
        host::KeyboardType type;
        bool secure, autoCapitals;
    };
    using P = zwp_text_input_v3_content_purpose;
    const auto autoCap = ZWP_TEXT_INPUT_V3_CONTENT_HINT_AUTO_CAPITALIZATION;
    const Case cases[] = {
        {"no content type", false, 0, P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL,
         host::KeyboardType::Default, false, true},
        {"plain text, no hint", true, 0, P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL,
         host::KeyboardType::Default, false, false},
        {"sentences", true, autoCap, P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, host::KeyboardType::Default,
         false, true},
        {"terminal", true, autoCap, P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_TERMINAL,
         host::KeyboardType::Default, false, false},
        {"pin", true, 0, P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PIN, host::KeyboardType::NumberPad, true,
         false},
        {"phone", true, 0, P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PHONE, host::KeyboardType::PhonePad, false,
         false},
        {"sensitive data", true, ZWP_TEXT_INPUT_V3_CONTENT_HINT_SENSITIVE_DATA,
         P::ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, host::KeyboardType::Default, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mirror.begin(terminal());
        keyboard.insertText("ab");
        auto state = terminal();
        state.hasContentType = c.hasContentType;
        state.contentHint = c.hint;
        state.contentPurpose = c.purpose;
        hostChanges = 0;
        mirror.clientDone(state);
        EXPECT_EQ(document->keyboardType(), c.type);
        EXPECT_EQ(document->isSecureTextEntry(), c.secure);
        EXPECT_EQ(mirror.allowsAutoCapitalization(), c.autoCapitals);
        EXPECT_EQ(document->text(), "ab");
        // The keyboard hears of the change where the traits differ from the terminal's.
        bool differs = c.type != host::KeyboardType::Default || c.secure || c.autoCapitals;
        EXPECT_EQ(hostChanges, differs ? 1 : 0);
    }
}

} // namespace
} // namespace wayland
