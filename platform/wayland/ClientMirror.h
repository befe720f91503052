#pragma once

// What the client's text field is believed to hold, kept in the host's document that the keyboard edits.
//
// Two directions meet here. The keyboard's edits of the document go out to the client as they happen: an
// insertion as a committed string, a backward deletion as a BackSpace key, ↵ in a field that takes no
// line feeds as a Return key. The client's own states come in at every `done` and replace the document
// around one textWillChange/textDidChange pair, so that the keyboard reads the field as it is.
//
// Where the client sends the text around its cursor, its text wins, but only once it has caught up:
// after an edit the client's states describe its text before the edit for a while, and those stale
// states are held back (the last one kept) until one agrees with the document or kEchoTimeout passes.
// Where the client sends no text (terminals), the document is the keyboard's own record of what it typed
// since the field was activated; the client's states change only the field's traits, and ⌫ with nothing
// left in the record still sends a BackSpace, since the user sees text the record never held. There
// the text goes out as key presses too (typeText): such clients drop a committed string whose serial
// their own state commits have overtaken, and keys keep their order with the BackSpaces by nature.
//
// Toolkits queue key events but apply committed strings at once, so an insertion that follows a key
// waits until the client's text shows the key's effect, or kKeyConfirmation passes, or it would land
// before the key.
//
// Nothing here logs or keeps text beyond the document and the edits in flight.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/TextDocument.h"
#include "platform/wayland/ProtocolText.h"

namespace wayland {

class ClientMirror {
public:
    using Clock = std::chrono::steady_clock;
    enum class Key { BackSpace, Return };

    // How long an insertion waits for the client to show the effect of the keys sent before it. Sent any
    // earlier, it may overtake a key still queued in a busy client and land before it, so this is
    // generous: a client that shows its text confirms sooner, and one that never does only makes the
    // insertion late.
    static constexpr std::chrono::milliseconds kKeyConfirmation{1000};
    // How long the client's states may lag behind the keyboard's edits before they count again.
    static constexpr std::chrono::milliseconds kEchoTimeout{500};

    // The way out to the client, and the keyboard told about changes it did not make.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void commitString(std::string_view text) = 0;
        virtual void pressKey(Key key) = 0;
        // The text as key presses, one a code point.
        virtual void typeText(std::string_view text) = 0;
        virtual void textWillChange() = 0;
        virtual void textDidChange() = 0;
    };

    // Observes document until destroyed. now is the clock deadlines are read from.
    ClientMirror(host::TextDocument& document, Delegate& delegate,
                 std::function<Clock::time_point()> now = Clock::now);
    ~ClientMirror();
    ClientMirror(const ClientMirror&) = delete;
    ClientMirror& operator=(const ClientMirror&) = delete;

    // A newly activated field: nothing of the previous field's edits remains, and the document takes the
    // client's state without telling the keyboard (which appears next and reads it).
    void begin(const ClientTextState& state);
    // The client's state at a `done` while the keyboard is shown.
    void clientDone(const ClientTextState& state);
    // The field went: edits in flight are dropped.
    void end();
    // Acts on deadlines that have passed; call on every turn of the event loop.
    void tick();
    // The next deadline tick() acts on, if any.
    std::optional<Clock::time_point> nextDeadline() const;

    // Whether the document is the keyboard's own record (the client sends no text).
    bool keepsOwnRecord() const { return ownRecord_; }
    // Whether the client's field may capitalise automatically (ProtocolText's rule).
    bool allowsAutoCapitalization() const { return autoCapitalization_; }

private:
    struct OutgoingEdit {
        std::optional<Key> key; // else the text is committed
        std::string text;
        std::string expectedBeforeCursor;  // for a key: the text before the cursor once it took effect
        std::string beforeCursorBeforeKey; // for a key: the text before the cursor when it was pressed
    };

    void documentChanged(const host::DocumentChange& change);
    void queue(OutgoingEdit edit);
    void send();
    bool editsInFlight() const { return !outgoing_.empty() || unconfirmedKeys_ > 0; }
    void confirmKeys(const ClientTextState& state);
    bool clientAgreesWithDocument(const ClientTextState& state) const;
    bool documentDiffers(const ClientTextState& state) const;
    void applyAsHostChange(const ClientTextState& state);
    void apply(const ClientTextState& state, bool newField);
    std::string textBeforeCursor() const;

    host::TextDocument& document_;
    Delegate& delegate_;
    std::function<Clock::time_point()> now_;
    host::TextDocument::ObserverId observer_ = 0;

    bool ownRecord_ = false;
    bool lineFeeds_ = false;
    bool autoCapitalization_ = true;
    bool applying_ = false;

    // The document before the keyboard's edit under way (byte offsets).
    std::string textBeforeEdit_;
    std::size_t selectionStartBeforeEdit_ = 0, selectionEndBeforeEdit_ = 0;

    std::deque<OutgoingEdit> outgoing_;
    int unconfirmedKeys_ = 0;
    std::string expectedBeforeCursor_;
    // The keys in flight were pressed before the client showed the edits sent ahead of them: a state
    // from before those edits could read like the keys' effect, so one showing the text as it was when
    // the first key was pressed must come first.
    bool keysAwaitEarlierEcho_ = false;
    std::string beforeCursorBeforeKeys_;
    Clock::time_point confirmationDeadline_;

    bool awaitingEcho_ = false;
    Clock::time_point echoDeadline_;
    std::optional<ClientTextState> heldState_;
};

} // namespace wayland
