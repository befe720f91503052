#pragma once

#include <string_view>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"

namespace ui {

class ImageContext;

// Drawing a single-line string with attributes into an image context, measured and set by TextLayout
// exactly as labels are. An attribute left out falls back to the system font of 17 points and black.

// The size the string takes when drawn with the attributes.
Size sizeWithAttributes(std::string_view text, const TextAttributes& attributes);
// Draws the string with its top-left corner at point.
void drawAtPoint(ImageContext& context, std::string_view text, Point point, const TextAttributes& attributes);

} // namespace ui
