// The texture source's texels as 0xAARRGGBB colours, row by row: what the specialised span
// routines read, so that a texel costs one load and no palette lookup. Each texel's colour is
// followed by that of its right neighbour in the row (the row's first after its last), so that
// bilinear filtering fetches both texels of a row with one 64-bit load.
#pragma once

#include <cstdint>

#include "platform/accel/textures.h"

namespace vyr::platform::accel {

// The colour pairs, texel (u, v)'s at 2 x (v x width + u); made when a texture is first drawn
// with and kept until texture memory or the palette changes; null when there is no source.
const uint32_t* texel_colours(const TextureSource& source);

}  // namespace vyr::platform::accel
