/*
 * Factory functions for system fonts and a weight-to-name mapping.
 */
#include "platform/ui/Font.h"

namespace ui {

Font Font::systemFont(double size, FontWeight weight) {
    return Font(size, weight);
}

Font Font::boldSystemFont(double size) {
    return Font(size, FontWeight::Bold);
}

const char* nameOf(FontWeight weight) {
    switch (weight) {
    case FontWeight::Regular:
        return "regular";
    case FontWeight::Medium:
        return "medium";
    case FontWeight::Semibold:
        return "semibold";
    case FontWeight::Bold:
        return "bold";
    }
    // Reached only for a value outside the enum, which maps to regular.
    return "regular";
}

} // namespace ui
