// The menu font's letters, digits and marks, drawn pixel by pixel so that each reads as itself at
// the size it is shown.
#pragma once

#include "tools/vyrgen/pictures/canvas.h"

namespace vyr::vyrgen {

// Where the glyphs stand in their 16 x 16 cell: ink from column 1 (column 0 is the gap the game
// leaves before a glyph), capitals from row 3 to the baseline at row 12, descenders to row 14.
constexpr int MENU_GLYPH_TOP = 3;
constexpr int MENU_GLYPH_BASELINE = 12;
constexpr int MENU_GLYPH_FOOT = 14;

// The glyph of c in its cell; nullptr for a character the font leaves blank.
Region menu_glyph(char c);

}  // namespace vyr::vyrgen
