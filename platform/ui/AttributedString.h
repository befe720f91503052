#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui {

// The attributes a run of text may carry. An absent attribute falls back to the displaying view's
// own font or text colour.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// A location and length in UTF-16 code units, as text positions are counted by the callers.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// UTF-8 text in runs of equal attributes. Ranges are in UTF-16 code units; a range that splits a
// surrogate pair or reaches past the end is clamped to whole code points inside the text.
class AttributedString {
public:
    struct Run {
        std::string text;
        TextAttributes attributes;

        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const; // UTF-16 code units
    bool empty() const { return text_.empty(); }
    // Adjacent runs with equal attributes are merged.
    std::vector<Run> runs() const;

    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes);
    // Replaces the characters in range by text, which takes the attributes of the first replaced
    // character (or of the character before the range when it is empty and not at the start).
    void replaceCharacters(TextRange range, std::string_view text);
    void setAttributes(TextRange range, const TextAttributes& attributes);
    void addAttributes(TextRange range, const TextAttributes& attributes);
    TextAttributes attributesAt(std::size_t utf16Index) const;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    // One attribute set per UTF-8 byte run boundary: spans_[i] covers [start, next start).
    struct Span {
        std::size_t start; // byte offset
        TextAttributes attributes;
        friend bool operator==(const Span&, const Span&) = default;
    };

    std::size_t byteOffset(std::size_t utf16Index) const;
    void splitAt(std::size_t byte);
    void normalise();

    std::string text_;
    std::vector<Span> spans_;
};

} // namespace ui
