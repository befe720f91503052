#pragma once

// An in-memory text field as a host app holds it: text, a cursor or selection, and the field's traits.
// Positions are counted in user-perceived characters (extended grapheme clusters). Text is stored
// exactly as inserted; the document never normalises it, logs it or writes it anywhere.
//
// Every change is announced to observers before and after it happens, with its origin, so that a host
// can tell the keyboard about changes it did not make itself.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/CharacterBoundaries.h"
#include "platform/host/TextInputTraits.h"

namespace host {

struct TextRange {
    std::size_t location = 0; // in characters
    std::size_t length = 0;   // in characters
    bool operator==(const TextRange&) const = default;
};

// Who made a change: the keyboard through its document proxy, or the host (the app, or the user
// touching the field to move the cursor).
enum class EditOrigin { Host, Keyboard };

struct DocumentChange {
    enum class Phase { Will, Did };
    // NothingToDelete: the keyboard's backward deletion found nothing before the cursor and changed
    // nothing; it is announced once, as Did, for hosts whose document holds only part of a longer field.
    enum class Kind { Text, Selection, Traits, NothingToDelete };
    Phase phase;
    Kind kind;
    EditOrigin origin;
};

class TextDocument {
public:
    using Observer = std::function<void(const TextDocument&, const DocumentChange&)>;
    using ObserverId = std::uint64_t;

    // Default size of the context windows, in characters.
    static constexpr std::size_t kDefaultContextLimit = 300;

    explicit TextDocument(std::string text = {});
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    const std::string& text() const { return text_; }
    std::size_t characterCount() const { return boundaries_.size() - 1; }
    bool hasText() const { return !text_.empty(); }

    // The insertion point: the end of the selection.
    std::size_t cursor() const;
    // All the text before the cursor (not bounded like contextBeforeCursor, and never masked).
    std::string_view textBeforeCursor() const { return std::string_view(text_).substr(0, selectionEnd_); }
    // Where the character at the index begins, in bytes; the text's size at or past the end.
    std::size_t byteOffsetOfCharacter(std::size_t character) const;
    TextRange selection() const;
    std::string selectedText() const;

    // Host-side edits; the cursor ends after the new text. Positions beyond the end are clamped.
    void setText(std::string text, EditOrigin origin = EditOrigin::Host);
    void setCursor(std::size_t characterOffset, EditOrigin origin = EditOrigin::Host);
    void select(TextRange range, EditOrigin origin = EditOrigin::Host);

    // Inserts text at the cursor, replacing the selection, code points unchanged.
    void insertText(std::string_view text, EditOrigin origin = EditOrigin::Host);
    // Removes the selection, or the one character before the cursor; changes nothing at the start (and
    // says so: DocumentChange::Kind::NothingToDelete).
    void deleteBackward(EditOrigin origin = EditOrigin::Host);

    // The text before the selection back to the start of its paragraph, and after the selection up to
    // the end of its paragraph, each at most contextLimit() characters: the bounded window a real host
    // gives. Absent when the document has no text on that side at all. In a secure field every
    // character reads as a bullet (U+2022).
    std::optional<std::string> contextBeforeCursor() const;
    std::optional<std::string> contextAfterCursor() const;
    std::size_t contextLimit() const { return contextLimit_; }
    void setContextLimit(std::size_t characters) { contextLimit_ = characters; }

    // Traits. An absent type is one the field does not answer.
    std::optional<KeyboardType> keyboardType() const { return keyboardType_; }
    std::optional<ReturnKeyType> returnKeyType() const { return returnKeyType_; }
    bool isSecureTextEntry() const { return secureTextEntry_; }
    AutocapitalizationType autocapitalizationType() const { return autocapitalizationType_; }
    void setKeyboardType(std::optional<KeyboardType> type);
    void setReturnKeyType(std::optional<ReturnKeyType> type);
    void setSecureTextEntry(bool secure);
    void setAutocapitalizationType(AutocapitalizationType type);
    // Whether the field tells the keyboard that it is secure (it does by default). One that does not
    // still masks its context windows, as some hosts do.
    bool reportsSecureTextEntry() const { return reportsSecureTextEntry_; }
    void setReportsSecureTextEntry(bool reports);

    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

private:
    void notify(DocumentChange::Phase phase, DocumentChange::Kind kind, EditOrigin origin);
    void replaceSelection(std::string_view replacement, EditOrigin origin);
    void recomputeBoundaries();
    // Brings boundaries_ up to date after the bytes [begin, oldEnd) of the old text were replaced by
    // insertedBytes bytes; text_ already holds the new text.
    void resegment(std::size_t begin, std::size_t oldEnd, std::size_t insertedBytes);
    bool startsWithRegionalIndicator(std::size_t byteOffset) const;
    std::size_t characterIndexOf(std::size_t byteOffset) const;
    std::size_t snapToBoundary(std::size_t byteOffset) const;
    std::string windowText(std::size_t fromCharacter, std::size_t toCharacter) const;

    std::string text_;
    // Byte offsets of every character boundary, from 0 to text_.size().
    CharacterBoundaries boundaries_;
    // Selection as byte offsets at character boundaries; equal when there is only a cursor.
    std::size_t selectionStart_ = 0;
    std::size_t selectionEnd_ = 0;
    std::size_t contextLimit_ = kDefaultContextLimit;
    std::optional<KeyboardType> keyboardType_ = KeyboardType::Default;
    std::optional<ReturnKeyType> returnKeyType_ = ReturnKeyType::Default;
    bool secureTextEntry_ = false;
    AutocapitalizationType autocapitalizationType_ = AutocapitalizationType::Sentences;
    bool reportsSecureTextEntry_ = true;
    std::vector<std::pair<ObserverId, Observer>> observers_;
    ObserverId nextObserverId_ = 1;
};

} // namespace host
