// The desktop's icon for the game: a square of the title picture, the sun setting over the
// runway, scaled down.
#pragma once

#include <cstdint>
#include <vector>

namespace vyr::vyrgen {

constexpr int ICON_SIZE = 128;

// The icon as a PNG file of ICON_SIZE x ICON_SIZE pixels.
std::vector<uint8_t> icon_png();

}  // namespace vyr::vyrgen
