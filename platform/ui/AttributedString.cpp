/*
 * Keeps UTF-8 text with a list of spans, each a byte offset where an attribute set starts and
 * lasts until the next span or the end of the text. Callers pass UTF-16 indices, which byteOffset
 * turns into byte offsets by reading lead bytes. Each edit first cuts spans at its byte ends with
 * splitAt, then changes or drops the spans inside, then calls normalise so starts stay ascending
 * and below the text size, the first is at zero, and equal neighbours merge. Empty text has no
 * spans.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>

namespace ui {

namespace {

// Reads the length from the lead byte: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three,
// 11110xxx four; continuation bytes and other leads count as one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1; // stray byte: one unit, as a replacement character would be
}

// A four-byte sequence needs a surrogate pair, so it counts as two units. For "a€😀" (1+3+4 bytes)
// that gives 1+1+2 = 4.
std::size_t utf16Units(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(s[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

} // namespace

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)) {
    if (!text_.empty())
        spans_.push_back({0, std::move(attributes)});
}

std::size_t AttributedString::length() const {
    return utf16Units(text_);
}

// Stops before the code point that would carry the count past utf16Index. In "a😀b", index 2
// (inside the pair) gives byte 1, index 3 gives byte 5, and any index past the end gives the
// text's size.
std::size_t AttributedString::byteOffset(std::size_t utf16Index) const {
    std::size_t units = 0, i = 0;
    while (i < text_.size()) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(text_[i]));
        std::size_t u = n == 4 ? 2 : 1;
        if (units + u > utf16Index)
            break;
        units += u;
        i = std::min(text_.size(), i + n);
    }
    return i;
}

// Makes byte a span boundary by copying the attributes of the span that holds it. It does nothing
// at 0, at or past the end, or where a span already starts, so calling it twice is harmless.
void AttributedString::splitAt(std::size_t byte) {
    if (byte == 0 || byte >= text_.size())
        return;
    auto it = std::upper_bound(spans_.begin(), spans_.end(), byte,
                               [](std::size_t b, const Span& s) { return b < s.start; });
    if (it == spans_.begin())
        return;
    auto prev = std::prev(it);
    if (prev->start == byte)
        return;
    spans_.insert(it, Span{byte, prev->attributes});
}

// When two spans share a start, the later one replaces the earlier; a span equal to the one before
// is dropped. Setting the first start to zero covers a leading span that was dropped.
void AttributedString::normalise() {
    std::vector<Span> out;
    for (auto& s : spans_) {
        if (s.start >= text_.size())
            continue;
        if (!out.empty() && out.back().start == s.start)
            out.back() = s;
        else if (!out.empty() && out.back().attributes == s.attributes)
            continue;
        else
            out.push_back(s);
    }
    if (!out.empty())
        out.front().start = 0;
    spans_ = std::move(out);
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    std::vector<Run> out;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        std::size_t end = i + 1 < spans_.size() ? spans_[i + 1].start : text_.size();
        out.push_back({text_.substr(spans_[i].start, end - spans_[i].start), spans_[i].attributes});
    }
    return out;
}

// Shifts the other string's span starts by this text's byte size, then normalise merges the seam
// when the attributes match.
void AttributedString::append(const AttributedString& other) {
    std::size_t base = text_.size();
    text_ += other.text_;
    for (const auto& s : other.spans_)
        spans_.push_back({base + s.start, s.attributes});
    normalise();
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedString(std::string(text), attributes));
}

// The probe picks the byte whose attributes the new text takes. Inserting at index 3 into
// "abcdef", with "abc" bold, probes byte 2, so the insertion is bold.
void AttributedString::replaceCharacters(TextRange range, std::string_view text) {
    std::size_t from = byteOffset(range.location);
    std::size_t to = byteOffset(range.location + range.length);
    TextAttributes inherited;
    if (!text_.empty()) {
        std::size_t probe = from < to || from == 0 ? from : from - 1;
        inherited =
            attributesAt(utf16Units(std::string_view(text_).substr(0, std::min(probe, text_.size()))));
    }
    std::string tail = text_.substr(to);
    splitAt(from);
    splitAt(to);
    // Spans of the removed bytes go; spans after them shift.
    std::vector<Span> kept;
    std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(to - from);
    // Spans inside the removed bytes go, and later ones move by delta: replacing 2 bytes with 5
    // shifts them by +3.
    for (const auto& s : spans_) {
        if (s.start < from)
            kept.push_back(s);
        else if (s.start >= to)
            kept.push_back(
                {static_cast<std::size_t>(static_cast<std::ptrdiff_t>(s.start) + delta), s.attributes});
    }
    if (!text.empty())
        kept.push_back({from, inherited});
    std::sort(kept.begin(), kept.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    // The inserted span must stop where the following kept span starts; stable order keeps that.
    text_ = text_.substr(0, from) + std::string(text) + tail;
    spans_ = std::move(kept);
    normalise();
}

// After the two splits, spans start exactly at from and to, so only spans inside are overwritten.
// An empty range changes nothing.
void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
    std::size_t from = byteOffset(range.location);
    std::size_t to = byteOffset(range.location + range.length);
    if (from >= to)
        return;
    splitAt(from);
    splitAt(to);
    for (auto& s : spans_)
        if (s.start >= from && s.start < to)
            s.attributes = attributes;
    normalise();
}

// Only the attributes present in the argument overwrite; a span keeps its own font when only a
// colour is added.
void AttributedString::addAttributes(TextRange range, const TextAttributes& attributes) {
    std::size_t from = byteOffset(range.location);
    std::size_t to = byteOffset(range.location + range.length);
    if (from >= to)
        return;
    splitAt(from);
    splitAt(to);
    for (auto& s : spans_) {
        if (s.start >= from && s.start < to) {
            if (attributes.font)
                s.attributes.font = attributes.font;
            if (attributes.foregroundColor)
                s.attributes.foregroundColor = attributes.foregroundColor;
        }
    }
    normalise();
}

// Uses the last span starting at or before the byte. Past the end that is the last span; empty
// text gives default attributes.
TextAttributes AttributedString::attributesAt(std::size_t utf16Index) const {
    std::size_t byte = byteOffset(utf16Index);
    TextAttributes found;
    for (const auto& s : spans_) {
        if (s.start > byte)
            break;
        found = s.attributes;
    }
    return found;
}

} // namespace ui
