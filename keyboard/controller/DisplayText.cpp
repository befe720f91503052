#include "keyboard/controller/DisplayText.h"

#include <unicode/uchar.h>

#include <vector>

#include "platform/foundation/Text.h"

namespace keyboard {

namespace {

constexpr std::string_view ellipsis = "\u2026";
// UTF-8 takes at most four bytes a code point.
constexpr std::size_t scannedBytes = maxDisplayCharacters * maxDisplayCodePointsPerCharacter * 4;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Controls, and the line and paragraph separators, would break the one line a text is shown on.
bool isShownAsSpace(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

} // namespace

std::string displayText(std::string_view text) {
    namespace t = foundation::text;
    bool cut = false;
    std::string_view scanned = text;
    if (scanned.size() > scannedBytes) {
        std::size_t end = scannedBytes;
        while (end > 0 && isContinuationByte(text[end]))
            --end;
        scanned = text.substr(0, end);
        cut = true;
    }
    // The last character of a cut text may go on beyond the cut; the ellipsis says so.
    std::vector<std::string_view> characters = t::characters(scanned);
    if (characters.size() > maxDisplayCharacters) {
        characters.resize(maxDisplayCharacters);
        cut = true;
    }
    std::u32string shown;
    for (std::string_view character : characters) {
        std::u32string codePoints = t::codePoints(character);
        if (codePoints.size() > maxDisplayCodePointsPerCharacter) {
            codePoints.resize(maxDisplayCodePointsPerCharacter);
            cut = true;
        }
        for (char32_t& c : codePoints)
            if (isShownAsSpace(c))
                c = U' ';
        shown += codePoints;
    }
    std::string out = t::fromCodePoints(shown);
    if (cut)
        out += ellipsis;
    return out;
}

} // namespace keyboard
