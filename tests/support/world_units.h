// The world's grid in world units, as the tests lay ground, objects and eyes out on it.
#pragma once

#include <cstdint>

#include "library/3dvisual/terrain.h"
#include "library/3dvisual/tiles.h"

namespace vyr {

constexpr int32_t POST = 1 << POST_SHIFT;  // from one height post to the next
constexpr int32_t TILE = 1 << TILE_SHIFT;  // a terrain tile: four posts a side
constexpr int32_t BLOCK = 16 * TILE;       // a block of 16 x 16 tiles

}  // namespace vyr
