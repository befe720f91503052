#pragma once

// The translations between the input-method protocol's text state and the host's document, kept free
// of any Wayland object so that they can be tested alone.
//
// The protocol gives the text around the cursor as UTF-8 with the cursor and the selection's anchor as
// byte offsets, and the field's kind as a content purpose and hints. The keyboard's edits go back as a
// committed string (an insertion) or as a BackSpace key (a backward deletion): how many code points a
// deletion of the surrounding text removes differs between toolkits, while every toolkit removes one
// user-perceived character, or the selection, for a BackSpace.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/TextDocument.h"
#include "platform/host/TextInputTraits.h"

namespace wayland {

// The state of the focused text input as the compositor last described it (applied at `done`).
struct ClientTextState {
    struct Surrounding {
        std::string text;
        std::uint32_t cursor = 0; // byte offsets into text
        std::uint32_t anchor = 0;
        bool operator==(const Surrounding&) const = default;
    };
    bool active = false;
    // Counts the compositor's activate events: a new count is a new text field.
    std::uint32_t activation = 0;
    std::optional<Surrounding> surrounding; // absent when the client sends none
    bool hasContentType = false;            // whether the client described its field at all
    std::uint32_t contentHint = 0;
    std::uint32_t contentPurpose = 0;
    bool operator==(const ClientTextState&) const = default;
};

// The field's keyboard type for a text-input-v3 content purpose: digits, numbers and PINs a number pad,
// phone numbers a phone pad, e-mail addresses and URLs their own types, dates and times numbers and
// punctuation; every other purpose the default.
host::KeyboardType keyboardTypeForPurpose(std::uint32_t purpose);
// Whether the field holds a secret: password and PIN purposes, the hidden-text and sensitive-data hints.
// The keyboard offers no suggestions there.
bool isSecureField(std::uint32_t hint, std::uint32_t purpose);
// Whether letters at the start of a sentence may be capitalised. A client that describes its field
// allows it only with the auto-capitalization hint and never in a terminal; one that describes nothing
// leaves the keyboard's own rule.
bool allowsAutoCapitalization(const ClientTextState& state);
// Whether a line feed belongs in the field (the multiline hint). Elsewhere ↵ is the Return key, with which
// a single-line field submits.
bool acceptsLineFeeds(const ClientTextState& state);

// The surrounding text as the document's text and selection in characters. Offsets that are past the
// end or inside a character snap back to the character boundary before them.
struct DocumentText {
    std::string text;
    host::TextRange selection;
};
DocumentText documentTextFor(const ClientTextState::Surrounding& surrounding);

// One edit of the document made by the keyboard, seen as the text and selection (byte offsets) before
// and the text after. insertText replaces the selection with its text; deleteBackward removes the
// selection or the character before the cursor.
struct KeyboardEdit {
    enum class Kind { None, Insert, DeleteBackward };
    Kind kind = Kind::None;
    std::string inserted; // for Insert
};
KeyboardEdit editBetween(std::string_view before, std::size_t selectionStart, std::size_t selectionEnd,
                         std::string_view after);

// Whether the client's text before its cursor is the text the keyboard expects there. The client's
// window of surrounding text may start later or earlier than the keyboard's copy, so one may end with
// the other; two empty texts agree, an empty and a non-empty one do not.
bool textBeforeCursorAgrees(std::string_view client, std::string_view expected);

} // namespace wayland
