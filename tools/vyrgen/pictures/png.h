// PNG files of 8-bit RGBA pixels, for the desktop's icon: zlib's stored blocks, no compression,
// which every reader takes.
#pragma once

#include <cstdint>
#include <vector>

namespace vyr::vyrgen {

// The whole file; `rgba` holds width x height pixels of four bytes, row by row.
std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace vyr::vyrgen
