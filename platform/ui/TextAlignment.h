/*
 * Horizontal text alignments; TextLayout treats Natural and Left the same, flush left.
 */
#pragma once

namespace ui {

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

} // namespace ui
