/*
 * Translates zwp_text_input_v3 content purposes, hints and surrounding text into the host
 * keyboard's terms, and reduces a before/after pair of texts to one keyboard edit. Protocol
 * positions are byte offsets, while DocumentText selections count characters as
 * foundation::text::characters splits them.
 */
#include "platform/wayland/ProtocolText.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "text-input-unstable-v3-client-protocol.h"

namespace wayland {

host::KeyboardType keyboardTypeForPurpose(std::uint32_t purpose) {
    switch (purpose) {
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_DIGITS:
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NUMBER:
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PIN:
        return host::KeyboardType::NumberPad;
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PHONE:
        return host::KeyboardType::PhonePad;
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_EMAIL:
        return host::KeyboardType::EmailAddress;
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_URL:
        return host::KeyboardType::URL;
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_DATE:
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_TIME:
    case ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_DATETIME:
        return host::KeyboardType::NumbersAndPunctuation;
    // Every other purpose, including password and terminal, gets the default keyboard; PIN gets
    // the number pad and is also secure.
    default:
        return host::KeyboardType::Default;
    }
}

bool isSecureField(std::uint32_t hint, std::uint32_t purpose) {
    // Secure for password or PIN purposes, or when either the hidden-text or the sensitive-data
    // hint bit is set.
    return purpose == ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PASSWORD ||
           purpose == ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PIN ||
           (hint &
            (ZWP_TEXT_INPUT_V3_CONTENT_HINT_HIDDEN_TEXT | ZWP_TEXT_INPUT_V3_CONTENT_HINT_SENSITIVE_DATA));
}

bool allowsAutoCapitalization(const ClientTextState& state) {
    // A field that never sent a content type is capitalized; one that did needs the
    // auto-capitalization hint and a purpose other than terminal.
    if (!state.hasContentType)
        return true;
    return state.contentPurpose != ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_TERMINAL &&
           (state.contentHint & ZWP_TEXT_INPUT_V3_CONTENT_HINT_AUTO_CAPITALIZATION);
}

bool acceptsLineFeeds(const ClientTextState& state) {
    return state.contentHint & ZWP_TEXT_INPUT_V3_CONTENT_HINT_MULTILINE;
}

bool textBeforeCursorAgrees(std::string_view client, std::string_view expected) {
    // Two empty texts agree; one empty against one not doesn't.
    if (client.empty() || expected.empty())
        return client.empty() && expected.empty();
    // Either side may hold less text, so a suffix match in either direction agrees: "hello wor"
    // against "wor", or "lo" against "hello".
    return client.ends_with(expected) || expected.ends_with(client);
}

namespace {

// Characters wholly before a byte offset.
std::size_t charactersBefore(std::string_view text, std::size_t byteOffset) {
    std::size_t offset = 0, count = 0;
    for (auto c : foundation::text::characters(text)) {
        // A character straddling the offset is not counted: in "aé" (1 + 2 bytes), byte offset 2
        // gives 1.
        if (offset + c.size() > byteOffset)
            break;
        offset += c.size();
        ++count;
    }
    return count;
}

} // namespace

DocumentText documentTextFor(const ClientTextState::Surrounding& surrounding) {
    DocumentText out;
    out.text = surrounding.text;
    std::size_t cursor = charactersBefore(out.text, surrounding.cursor);
    std::size_t anchor = charactersBefore(out.text, surrounding.anchor);
    // The selection becomes start and length whichever end is the cursor: cursor 3, anchor 1 gives
    // {1, 2}.
    std::size_t from = std::min(cursor, anchor), to = std::max(cursor, anchor);
    out.selection = host::TextRange{from, to - from};
    return out;
}

KeyboardEdit editBetween(std::string_view before, std::size_t selectionStart, std::size_t selectionEnd,
                         std::string_view after) {
    KeyboardEdit edit;
    // Out-of-range ends are clamped to the text, and a start past the end collapses onto it.
    selectionEnd = std::min(selectionEnd, before.size());
    selectionStart = std::min(selectionStart, selectionEnd);
    const std::string_view head = before.substr(0, selectionStart);
    const std::string_view tail = before.substr(selectionEnd);
    // The text before the selection and after it must survive unchanged; whatever lies between
    // them is the insertion. "abc" with "b" selected becoming "aXYc" inserts "XY".
    if (after.size() >= head.size() + tail.size() && after.substr(0, head.size()) == head &&
        after.substr(after.size() - tail.size()) == tail) {
        std::string_view inserted = after.substr(head.size(), after.size() - head.size() - tail.size());
        if (!inserted.empty()) {
            edit.kind = KeyboardEdit::Kind::Insert;
            edit.inserted = std::string(inserted);
            return edit;
        }
        // The selection went with nothing in its place.
        if (selectionStart != selectionEnd)
            edit.kind = KeyboardEdit::Kind::DeleteBackward;
        return edit;
    }
    // Otherwise a shorter text counts as a backward delete; a longer or same-length text with
    // changed ends keeps the default kind.
    if (after.size() < before.size())
        edit.kind = KeyboardEdit::Kind::DeleteBackward;
    return edit;
}

} // namespace wayland
