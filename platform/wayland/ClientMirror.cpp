/*
 * Mirrors a Wayland text-input client's field into a host TextDocument and turns keyboard edits of
 * that document into keys or text for the client. begin() applies a new field's state.
 * clientDone() applies later states, but holds them back while keys are unconfirmed or an echo of
 * sent edits is awaited. The document observer turns each keyboard edit into an OutgoingEdit, and
 * send() drains that queue, holding committed text behind keys until confirmKeys() sees the
 * client's text before the cursor match. tick() and nextDeadline() drive the timeouts that release
 * unconfirmed keys and stale held states.
 */
#include "platform/wayland/ClientMirror.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace wayland {

ClientMirror::ClientMirror(host::TextDocument& document, Delegate& delegate,
                           std::function<Clock::time_point()> now)
    : document_(document)
    , delegate_(delegate)
    , now_(std::move(now)) {
    // The destructor removes the observer, so the captured this is not used after destruction.
    observer_ = document_.addObserver(
        [this](const host::TextDocument&, const host::DocumentChange& change) { documentChanged(change); });
}

ClientMirror::~ClientMirror() {
    document_.removeObserver(observer_);
}

void ClientMirror::begin(const ClientTextState& state) {
    // end() drops queued edits and echo state left from the previous field before the new state is
    // applied.
    end();
    apply(state, true);
}

void ClientMirror::end() {
    outgoing_.clear();
    unconfirmedKeys_ = 0;
    keysAwaitEarlierEcho_ = false;
    awaitingEcho_ = false;
    heldState_.reset();
}

void ClientMirror::clientDone(const ClientTextState& state) {
    confirmKeys(state);
    if (!state.surrounding) {
        // Only the traits can have changed: the text is the keyboard's own record.
        if (ownRecord_) {
            // Only traits are checked here: with its own record, the document's text is not
            // replaced by a state that carries none.
            if (documentDiffers(state))
                applyAsHostChange(state);
            return;
        }
        // A client that stopped sending its text: the last text it sent stays the record.
    }
    if (state.surrounding) {
        // The newest state replaces any held one. It waits while edits are in flight, or while an
        // echo is awaited, it disagrees with the document and the echo deadline has not passed.
        heldState_ = state;
        if (editsInFlight() || (awaitingEcho_ && !clientAgreesWithDocument(state) && now_() < echoDeadline_))
            return;
        awaitingEcho_ = false;
        heldState_.reset();
    }
    applyAsHostChange(state);
}

void ClientMirror::tick() {
    // Keys unconfirmed for kKeyConfirmation are treated as confirmed, letting queued text go out.
    if (unconfirmedKeys_ > 0 && now_() >= confirmationDeadline_) {
        unconfirmedKeys_ = 0;
        keysAwaitEarlierEcho_ = false;
        send();
    }
    // Once the echo deadline passes with nothing in flight, the last held state is applied.
    if (awaitingEcho_ && !editsInFlight() && now_() >= echoDeadline_) {
        // Stale states held back too long count after all.
        awaitingEcho_ = false;
        if (heldState_)
            applyAsHostChange(*heldState_);
        heldState_.reset();
    }
}

std::optional<ClientMirror::Clock::time_point> ClientMirror::nextDeadline() const {
    std::optional<Clock::time_point> next;
    if (unconfirmedKeys_ > 0)
        next = confirmationDeadline_;
    if (awaitingEcho_)
        next = next ? std::min(*next, echoDeadline_) : echoDeadline_;
    return next;
}

std::string ClientMirror::textBeforeCursor() const {
    return std::string(document_.textBeforeCursor());
}

void ClientMirror::documentChanged(const host::DocumentChange& change) {
    // applying_ keeps apply()'s own setText/select from being sent back to the client; only
    // keyboard-origin changes are mirrored.
    if (applying_ || change.origin != host::EditOrigin::Keyboard)
        return;
    if (change.kind == host::DocumentChange::Kind::NothingToDelete) {
        // The record starts where the keyboard came in; the field goes on before it.
        if (ownRecord_)
            queue({Key::BackSpace, {}, textBeforeCursor(), {}});
        return;
    }
    if (change.kind != host::DocumentChange::Kind::Text)
        return;
    const auto& text = document_.text();
    // The Will phase snapshots the text and the selection as byte offsets; the Did phase diffs
    // against that snapshot.
    if (change.phase == host::DocumentChange::Phase::Will) {
        auto selection = document_.selection();
        textBeforeEdit_ = text;
        selectionStartBeforeEdit_ = document_.byteOffsetOfCharacter(selection.location);
        selectionEndBeforeEdit_ = document_.byteOffsetOfCharacter(selection.location + selection.length);
        return;
    }
    auto edit = editBetween(textBeforeEdit_, selectionStartBeforeEdit_, selectionEndBeforeEdit_, text);
    // The text up to the old selection end lets confirmKeys() recognise a client state from before
    // the key.
    std::string beforeCursorBeforeEdit = textBeforeEdit_.substr(0, selectionEndBeforeEdit_);
    textBeforeEdit_.clear();
    if (edit.kind == KeyboardEdit::Kind::DeleteBackward)
        queue({Key::BackSpace, {}, textBeforeCursor(), std::move(beforeCursorBeforeEdit)});
    else if (edit.kind == KeyboardEdit::Kind::Insert && edit.inserted == "\n" && !lineFeeds_)
        queue({Key::Return, {}, textBeforeCursor(), std::move(beforeCursorBeforeEdit)});
    else if (edit.kind == KeyboardEdit::Kind::Insert)
        queue({std::nullopt, std::move(edit.inserted), {}, {}});
}

void ClientMirror::queue(OutgoingEdit edit) {
    outgoing_.push_back(std::move(edit));
    send();
}

void ClientMirror::send() {
    while (!outgoing_.empty()) {
        auto& next = outgoing_.front();
        if (ownRecord_) {
            // Keys only: nothing to wait for, and no state of the client will echo them.
            if (next.key)
                delegate_.pressKey(*next.key);
            else
                delegate_.typeText(next.text);
            outgoing_.pop_front();
            continue;
        }
        if (next.key) {
            // The first key of a batch records whether an earlier echo is still awaited and the
            // text before the key, so confirmation first waits for the client to catch up.
            if (unconfirmedKeys_ == 0) {
                keysAwaitEarlierEcho_ = awaitingEcho_;
                beforeCursorBeforeKeys_ = next.beforeCursorBeforeKey;
            }
            delegate_.pressKey(*next.key);
            ++unconfirmedKeys_;
            // The expected text comes from the latest key, so confirmation covers the whole batch.
            expectedBeforeCursor_ = next.expectedBeforeCursor;
            confirmationDeadline_ = now_() + kKeyConfirmation;
        } else {
            // Text is not committed while keys are unconfirmed, so it cannot reach the client
            // ahead of them; confirmation or the timeout calls send() again.
            if (unconfirmedKeys_ > 0)
                return;
            delegate_.commitString(next.text);
        }
        outgoing_.pop_front();
        // Each sent edit restarts the echo wait.
        awaitingEcho_ = true;
        echoDeadline_ = now_() + kEchoTimeout;
    }
}

// The client's text before its cursor matches what the keys sent should have left (its window of
// surrounding text may start later than the document's).
void ClientMirror::confirmKeys(const ClientTextState& state) {
    if (unconfirmedKeys_ == 0 || !state.surrounding)
        return;
    std::string_view before(state.surrounding->text);
    // The cursor is clamped to the text length: text "abc" with cursor 10 gives "abc".
    before = before.substr(0, std::min<std::size_t>(state.surrounding->cursor, before.size()));
    // First the client must show the text from before the keys. Only a later state can confirm
    // them.
    if (keysAwaitEarlierEcho_) {
        if (textBeforeCursorAgrees(before, beforeCursorBeforeKeys_))
            keysAwaitEarlierEcho_ = false;
        return;
    }
    if (textBeforeCursorAgrees(before, expectedBeforeCursor_)) {
        unconfirmedKeys_ = 0;
        send();
    }
}

bool ClientMirror::clientAgreesWithDocument(const ClientTextState& state) const {
    if (!state.surrounding)
        return false;
    std::string mirror = textBeforeCursor();
    std::string_view client(state.surrounding->text);
    client = client.substr(0, std::min<std::size_t>(state.surrounding->cursor, client.size()));
    // A hidden field shows its text as bullets, while the document holds what the keyboard typed.
    if (document_.isSecureTextEntry())
        return foundation::text::characterCount(client) == foundation::text::characterCount(mirror);
    return textBeforeCursorAgrees(client, mirror);
}

bool ClientMirror::documentDiffers(const ClientTextState& state) const {
    if (state.surrounding) {
        auto wanted = documentTextFor(*state.surrounding);
        if (document_.text() != wanted.text || document_.selection() != wanted.selection)
            return true;
    }
    // Traits are compared even when the state carries no text.
    return document_.keyboardType() != keyboardTypeForPurpose(state.contentPurpose) ||
           document_.isSecureTextEntry() != isSecureField(state.contentHint, state.contentPurpose) ||
           autoCapitalization_ != wayland::allowsAutoCapitalization(state) ||
           lineFeeds_ != acceptsLineFeeds(state);
}

void ClientMirror::applyAsHostChange(const ClientTextState& state) {
    if (!documentDiffers(state))
        return;
    // The delegate is told before and after, since apply() itself does not notify the keyboard.
    delegate_.textWillChange();
    apply(state, false);
    delegate_.textDidChange();
}

// Copies the client's state into the document without telling the keyboard: the caller does. The text
// stays where the client sends none, unless the field is new (its record starts empty).
void ClientMirror::apply(const ClientTextState& state, bool newField) {
    applying_ = true;
    if (state.surrounding || newField) {
        // A new field with no surrounding text is reset to an empty DocumentText.
        auto wanted = state.surrounding ? documentTextFor(*state.surrounding) : DocumentText{};
        if (document_.text() != wanted.text)
            document_.setText(wanted.text, host::EditOrigin::Keyboard);
        if (document_.selection() != wanted.selection)
            document_.select(wanted.selection, host::EditOrigin::Keyboard);
    }
    // Whether the document is the keyboard's own record is taken from each applied state.
    ownRecord_ = !state.surrounding;
    auto type = keyboardTypeForPurpose(state.contentPurpose);
    if (document_.keyboardType() != type)
        document_.setKeyboardType(type);
    // The protocol has no return key type.
    if (document_.returnKeyType())
        document_.setReturnKeyType(std::nullopt);
    bool secure = isSecureField(state.contentHint, state.contentPurpose);
    if (document_.isSecureTextEntry() != secure)
        document_.setSecureTextEntry(secure);
    autoCapitalization_ = wayland::allowsAutoCapitalization(state);
    auto capitals =
        autoCapitalization_ ? host::AutocapitalizationType::Sentences : host::AutocapitalizationType::None;
    if (document_.autocapitalizationType() != capitals)
        document_.setAutocapitalizationType(capitals);
    lineFeeds_ = acceptsLineFeeds(state);
    applying_ = false;
}

} // namespace wayland
