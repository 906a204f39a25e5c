#include "tools/vyrgen/icon.h"

#include "tools/vyrgen/pictures/loading.h"
#include "tools/vyrgen/pictures/png.h"

namespace vyr::vyrgen {

namespace {

// The square of the title picture below its lettering: the sun, the hills and the runway's end.
constexpr int CROP_X = 250, CROP_Y = 176, CROP_SIZE = 256;

}  // namespace

std::vector<uint8_t> icon_png() {
    const Picture title = loading_pictures().front().picture;
    constexpr int STEP = CROP_SIZE / ICON_SIZE;
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(ICON_SIZE) * ICON_SIZE * 4);
    // Each icon pixel is the mean of the square of picture pixels it covers.
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) {
            int sum[3] = {};
            for (int dy = 0; dy < STEP; ++dy)
                for (int dx = 0; dx < STEP; ++dx) {
                    const uint8_t index = title.image.at(CROP_X + x * STEP + dx, CROP_Y + y * STEP + dy);
                    for (int c = 0; c < 3; ++c) sum[c] += title.palette[index * 3 + c];
                }
            for (int c = 0; c < 3; ++c) rgba.push_back(uint8_t(sum[c] / (STEP * STEP)));
            rgba.push_back(255);
        }
    return encode_png(ICON_SIZE, ICON_SIZE, rgba);
}

}  // namespace vyr::vyrgen
