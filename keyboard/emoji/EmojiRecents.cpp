#include "keyboard/emoji/EmojiRecents.h"

#include <unicode/uchar.h>

#include "platform/foundation/Text.h"

namespace emoji {

namespace {

constexpr char32_t combiningEnclosingKeycap = 0x20E3;

bool isEmojiPart(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    return u_hasBinaryProperty(cp, UCHAR_EMOJI) || u_hasBinaryProperty(cp, UCHAR_EMOJI_COMPONENT) ||
           u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC);
}

// Digits, '#' and '*' are emoji parts too; alone they are plain text.
bool isPictorial(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    return c == combiningEnclosingKeycap || u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC) ||
           u_hasBinaryProperty(cp, UCHAR_EMOJI_PRESENTATION);
}

} // namespace

bool isRecentEmoji(std::string_view text) {
    // The length first: a hostile entry may be megabytes long, and nothing below should look at it.
    if (text.empty() || text.size() > maxRecentEmojiBytes)
        return false;
    const std::u32string codePoints = foundation::text::codePoints(text);
    if (foundation::text::fromCodePoints(codePoints) != text)
        return false; // not UTF-8
    bool pictorial = false;
    for (char32_t c : codePoints) {
        if (!isEmojiPart(c))
            return false;
        pictorial = pictorial || isPictorial(c);
    }
    return pictorial && foundation::text::characterCount(text) == 1;
}

} // namespace emoji
