// The menu font's letters, digits and marks, and a smaller face of the same kind for labels too
// small for it, drawn pixel by pixel so that each reads as itself at the size it is shown.
#pragma once

#include <string>
#include <vector>

#include "tools/vyrgen/pictures/canvas.h"

namespace vyr::vyrgen {

// Where the glyphs stand in their 16 x 16 cell: ink from column 1 (column 0 is the gap the game
// leaves before a glyph), capitals from row 3 to the baseline at row 12, descenders to row 14.
constexpr int MENU_GLYPH_TOP = 3;
constexpr int MENU_GLYPH_BASELINE = 12;
constexpr int MENU_GLYPH_FOOT = 14;

// The glyph of c in its cell; nullptr for a character the font leaves blank.
Region menu_glyph(char c);

// The menu font's glyphs, or the small face's: capitals, digits, '-', '+' and '.', 7 rows tall.
enum class PixelFace { MENU, SMALL };

// The rows from the capitals' top to the baseline.
int cap_height(PixelFace face);
// The glyph of c from the capitals' top down, '#' ink and '.' blank, each row as wide as the
// glyph; empty for a character the face leaves blank.
std::vector<std::string> glyph_rows(PixelFace face, char c);

}  // namespace vyr::vyrgen
