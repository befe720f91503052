/*
 * Checks a string's form as an absolute URL: a letter-led scheme before the first colon, then no
 * space or control byte anywhere. A string that passes is kept whole, together with the scheme's
 * length.
 */
#include "platform/app/URL.h"

namespace ui {

namespace {
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(text[0]))
        return std::nullopt;
    // Checks the scheme's characters after its first letter; for example, "a+b:x" passes, while
    // "1a:x" already failed the first-letter test.
    for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return std::nullopt;
    }
    return URL(std::string(text), colon);
}

} // namespace ui
