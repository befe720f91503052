/*
 * Keeps the field's text together with a table of grapheme boundary byte offsets, and a selection
 * stored as byte offsets kept on those boundaries. Public character positions go through the
 * table: characterIndexOf maps bytes to characters, and boundaries_[i] maps back. Each change runs
 * notify(Will), updates text, boundaries and selection, then runs notify(Did) with the same
 * origin. Keyboard-style edits resegment only a small window around the change, while setText
 * rescans the whole text. The context reads stop at a paragraph separator or after contextLimit_
 * characters, and mask in secure fields.
 */
#include "platform/host/TextDocument.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace host {
namespace {

// CR LF is listed as well as lone CR and LF, because grapheme segmentation makes CR LF a single
// character.
bool isParagraphSeparator(std::string_view character) {
    return character == "\n" || character == "\r" || character == "\r\n" || character == "\u2029" ||
           character == "\u0085";
}

// Repeated once per character in secure fields, so the masked length never reveals the hidden
// bytes.
constexpr std::string_view kMask = "\u2022";

} // namespace

TextDocument::TextDocument(std::string text)
    : text_(std::move(text)) {
    recomputeBoundaries();
    selectionStart_ = selectionEnd_ = text_.size();
}

void TextDocument::recomputeBoundaries() {
    // The table starts at 0 and ends at text_.size(), so an empty text gives {0} and
    // characterCount() 0.
    std::vector<std::size_t> boundaries{0};
    for (std::string_view character : foundation::text::characters(text_)) {
        boundaries.push_back(boundaries.back() + character.size());
    }
    boundaries_.assign(boundaries);
}

std::size_t TextDocument::characterIndexOf(std::size_t byteOffset) const {
    // Gives the first boundary at or after the offset, so a byte inside a character maps to the
    // next boundary's index: with boundaries {0,1,3}, offset 2 gives 2.
    return boundaries_.lowerBound(byteOffset);
}

// A byte offset inside a character moves to the end of that character.
std::size_t TextDocument::snapToBoundary(std::size_t byteOffset) const {
    const std::size_t index = boundaries_.lowerBound(byteOffset);
    return index == boundaries_.size() ? text_.size() : boundaries_[index];
}

std::size_t TextDocument::byteOffsetOfCharacter(std::size_t character) const {
    return character < boundaries_.size() ? boundaries_[character] : text_.size();
}

std::size_t TextDocument::cursor() const {
    return characterIndexOf(selectionEnd_);
}

TextRange TextDocument::selection() const {
    const std::size_t start = characterIndexOf(selectionStart_);
    return {start, characterIndexOf(selectionEnd_) - start};
}

std::string TextDocument::selectedText() const {
    return text_.substr(selectionStart_, selectionEnd_ - selectionStart_);
}

void TextDocument::notify(DocumentChange::Phase phase, DocumentChange::Kind kind, EditOrigin origin) {
    // A copy, so that observers may add or remove observers while being told.
    const auto observers = observers_;
    const DocumentChange change{phase, kind, origin};
    for (const auto& [id, observer] : observers) {
        observer(*this, change);
    }
}

void TextDocument::setText(std::string text, EditOrigin origin) {
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Text, origin);
    text_ = std::move(text);
    recomputeBoundaries();
    // The old selection is dropped, since its offsets could fall inside or beyond the new text.
    selectionStart_ = selectionEnd_ = text_.size();
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Text, origin);
}

void TextDocument::setCursor(std::size_t characterOffset, EditOrigin origin) {
    select({characterOffset, 0}, origin);
}

void TextDocument::select(TextRange range, EditOrigin origin) {
    const std::size_t count = characterCount();
    // Clamped to the text: on 8 characters, location 10 length 5 gives 8..8, and location 3 length
    // 20 gives 3..8. count - start cannot underflow because start <= count.
    const std::size_t start = std::min(range.location, count);
    const std::size_t end = start + std::min(range.length, count - start);
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Selection, origin);
    // Observers see the old selection during Will and the new one during Did.
    selectionStart_ = boundaries_[start];
    selectionEnd_ = boundaries_[end];
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Selection, origin);
}

// An edit can change character boundaries only near it: the character before it may take in what is
// inserted (a mark after a letter, a line feed after a carriage return), and the characters after it may
// join what now precedes them (marks, a joiner and the emoji after it). Regional indicators pair up over
// any distance, so a run of them after the edit is taken whole. Only that stretch is segmented again;
// the boundaries after it move by the change in length.
void TextDocument::resegment(std::size_t begin, std::size_t oldEnd, std::size_t insertedBytes) {
    constexpr std::size_t charactersAfter = 2;
    const std::size_t first = characterIndexOf(begin);
    // Widening the window: an edit at byte 4 inside character 2 starts segmenting at character 1.
    const std::size_t from = first > 0 ? first - 1 : 0;
    const std::size_t removedBytes = oldEnd - begin;
    // Where an old boundary after the edit lies in the new text.
    auto moved = [&](std::size_t oldOffset) { return oldOffset - removedBytes + insertedBytes; };
    // boundaries_ still holds the old text's offsets here, so these indices and characterCount()
    // count old characters.
    std::size_t to = std::min(characterIndexOf(oldEnd) + charactersAfter, characterCount());
    // The check reads the new text at the moved offset.
    while (to < characterCount() && startsWithRegionalIndicator(moved(boundaries_[to])))
        ++to;

    // Lies before the edit, so it needs no moving.
    const std::size_t windowBegin = boundaries_[from];
    const std::size_t windowEnd = moved(boundaries_[to]);
    std::vector<std::size_t> window;
    std::size_t at = windowBegin;
    // Boundaries are pushed as absolute offsets, without windowBegin itself, because replace keeps
    // index from.
    for (std::string_view character :
         foundation::text::characters(std::string_view(text_).substr(windowBegin, windowEnd - windowBegin))) {
        at += character.size();
        window.push_back(at);
    }
    // Indices (from, to] become the window's boundaries and later chunks shift by the byte change.
    // When the text shrank, the difference wraps around, and CharacterBoundaries' unsigned
    // addition undoes that.
    boundaries_.replace(from, to, window, insertedBytes - removedBytes);
}

bool TextDocument::startsWithRegionalIndicator(std::size_t byteOffset) const {
    // U+1F1E6 to U+1F1FF: F0 9F 87 A6 to F0 9F 87 BF.
    return byteOffset + 4 <= text_.size() && text_.compare(byteOffset, 3, "\xF0\x9F\x87") == 0 &&
           static_cast<unsigned char>(text_[byteOffset + 3]) >= 0xA6 &&
           static_cast<unsigned char>(text_[byteOffset + 3]) <= 0xBF;
}

void TextDocument::replaceSelection(std::string_view replacement, EditOrigin origin) {
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Text, origin);
    const std::size_t begin = selectionStart_;
    const std::size_t end = selectionEnd_;
    // The text changes first, because resegment reads the new text while boundaries_ still holds
    // the old offsets.
    text_.replace(begin, end - begin, replacement);
    resegment(begin, end, replacement.size());
    // Inserted text may join the character after it (a base letter typed before a lone combining
    // mark); the cursor then stays behind the whole character.
    selectionStart_ = selectionEnd_ = snapToBoundary(selectionStart_ + replacement.size());
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Text, origin);
}

void TextDocument::insertText(std::string_view text, EditOrigin origin) {
    // An empty insert at a bare cursor would change nothing, so it sends no notifications; with a
    // selection it deletes the selection.
    if (text.empty() && selectionStart_ == selectionEnd_) {
        return;
    }
    replaceSelection(text, origin);
}

void TextDocument::deleteBackward(EditOrigin origin) {
    if (selectionStart_ == selectionEnd_) {
        const std::size_t index = characterIndexOf(selectionEnd_);
        if (index == 0) {
            // Only keyboard deletions report NothingToDelete, and they send it as a lone Did with
            // no Will; host deletions return silently.
            if (origin == EditOrigin::Keyboard)
                notify(DocumentChange::Phase::Did, DocumentChange::Kind::NothingToDelete, origin);
            return;
        }
        // Widens the bare cursor to the previous whole character, so a multi-code-point cluster is
        // deleted at once.
        selectionStart_ = boundaries_[index - 1];
    }
    replaceSelection({}, origin);
}

std::string TextDocument::windowText(std::size_t fromCharacter, std::size_t toCharacter) const {
    if (!secureTextEntry_) {
        // The character range [fromCharacter, toCharacter) is cut out by its byte offsets.
        return text_.substr(boundaries_[fromCharacter],
                            boundaries_[toCharacter] - boundaries_[fromCharacter]);
    }
    std::string masked;
    for (std::size_t i = fromCharacter; i < toCharacter; ++i) {
        masked += kMask;
    }
    return masked;
}

std::optional<std::string> TextDocument::contextBeforeCursor() const {
    // Measured from the selection's start, so selected text is in neither context.
    const std::size_t end = characterIndexOf(selectionStart_);
    // No text before the selection gives nullopt, while a separator directly before it gives an
    // empty string.
    if (end == 0) {
        return std::nullopt;
    }
    std::size_t begin = end;
    // Walks back one character at a time and stops before a separator, which is left out. For
    // "ab\ncd" with the cursor at the end, begin stops at 3 and the result is "cd".
    while (begin > 0 && end - begin < contextLimit_) {
        const std::string_view previous(text_.data() + boundaries_[begin - 1],
                                        boundaries_[begin] - boundaries_[begin - 1]);
        if (isParagraphSeparator(previous)) {
            break;
        }
        --begin;
    }
    return windowText(begin, end);
}

std::optional<std::string> TextDocument::contextAfterCursor() const {
    const std::size_t begin = characterIndexOf(selectionEnd_);
    const std::size_t count = characterCount();
    if (begin == count) {
        return std::nullopt;
    }
    std::size_t end = begin;
    while (end < count && end - begin < contextLimit_) {
        // end < count ensures boundaries_[end + 1] exists.
        const std::string_view next(text_.data() + boundaries_[end], boundaries_[end + 1] - boundaries_[end]);
        if (isParagraphSeparator(next)) {
            break;
        }
        ++end;
    }
    return windowText(begin, end);
}

void TextDocument::setKeyboardType(std::optional<KeyboardType> type) {
    // Trait setters always report Host origin and notify even when the value does not change.
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Traits, EditOrigin::Host);
    keyboardType_ = type;
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Traits, EditOrigin::Host);
}

void TextDocument::setReturnKeyType(std::optional<ReturnKeyType> type) {
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Traits, EditOrigin::Host);
    returnKeyType_ = type;
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Traits, EditOrigin::Host);
}

void TextDocument::setAutocapitalizationType(AutocapitalizationType type) {
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Traits, EditOrigin::Host);
    autocapitalizationType_ = type;
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Traits, EditOrigin::Host);
}

void TextDocument::setSecureTextEntry(bool secure) {
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Traits, EditOrigin::Host);
    secureTextEntry_ = secure;
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Traits, EditOrigin::Host);
}

void TextDocument::setReportsSecureTextEntry(bool reports) {
    notify(DocumentChange::Phase::Will, DocumentChange::Kind::Traits, EditOrigin::Host);
    reportsSecureTextEntry_ = reports;
    notify(DocumentChange::Phase::Did, DocumentChange::Kind::Traits, EditOrigin::Host);
}

TextDocument::ObserverId TextDocument::addObserver(Observer observer) {
    // Ids start at 1 and only increase, so a removed id is not handed out again.
    const ObserverId id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void TextDocument::removeObserver(ObserverId id) {
    // Unknown ids are ignored, and a removal during notify leaves the current round alone because
    // notify iterates a copy.
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace host
