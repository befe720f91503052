#pragma once

// JSON that nests arrays and objects thousands of levels deep is legal, and costs a recursive reader its
// stack (and a copying one its memory). Our readers of small JSON (scripts, manifests) refuse such text
// before parsing it, with this scan, and say why.

#include <cstddef>
#include <string_view>

namespace foundation {

// Deeper than anything our own files and scripts hold.
inline constexpr std::size_t maxJsonNesting = 64;

// Whether text (JSON, or what is meant to be) nests arrays and objects deeper than limit. Brackets inside
// strings do not count. Looks at each byte once.
inline bool jsonNestsDeeperThan(std::string_view text, std::size_t limit = maxJsonNesting) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace foundation
