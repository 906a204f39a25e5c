/*
 * Tests for the 8-bit rectangle fill, line, remap, copy, blit, mask and sprite routines, plus
 * their 32-bit frame buffer forms. RectTest wraps a padded byte vector as a screen and selects it,
 * so routines that take no target draw into `memory`. Every check compares the pixels inside the
 * touched area against values worked out from the inputs, then confirms that every other byte, row
 * padding included, still holds the background. FrameBufferTest instead points the global
 * frame_buffer at a word vector and fills display_colours. SpriteTest extends RectTest with a clip
 * rectangle set after the base SetUp.
 */
#include "library/graphics/rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "library/graphics/screen.h"

namespace vyr {
namespace {

// Every byte starts at this value, and the colours the tests draw all differ from it, so any byte
// that differs after a call was written by that call.
constexpr uint8_t BACKGROUND = 0xEE;

// A small screen with padding after each row, so that every routine must honour the pitch.
class RectTest : public testing::Test {
protected:
    // Each row is 35 bytes: 32 pixels then 3 padding bytes. A routine that steps rows by width
    // instead of pitch drifts by 3 bytes a row, which untouched_outside catches in the padding.
    static constexpr int WIDTH = 32, HEIGHT = 16, PAD = 3, PITCH = WIDTH + PAD;

    void SetUp() override {
        // 35 * 16 = 560 bytes, padding included.
        memory.assign(PITCH * HEIGHT, BACKGROUND);
        screen = wrap_screen(WIDTH, HEIGHT, PAD, memory.data());
        select_screen(screen);
    }
    void TearDown() override { destroy_screen(screen); }
    void clear() { std::fill(memory.begin(), memory.end(), BACKGROUND); }

    // Indexes through the pitch. Only visible columns are meant here; padding is reached through
    // `memory` directly.
    uint8_t& at(int x, int y) { return memory[y * PITCH + x]; }
    // Every byte outside the rectangle, padding included, is still the background.
    bool untouched_outside(int x, int y, int w, int h) {
        // Columns run to PITCH, not WIDTH, so the padding is checked as well. With zero width or
        // height nothing counts as inside, and the whole buffer must be background.
        for (int row = 0; row < HEIGHT; ++row)
            for (int column = 0; column < PITCH; ++column) {
                bool inside = column >= x && column < x + w && row >= y && row < y + h;
                if (!inside && memory[row * PITCH + column] != BACKGROUND) return false;
            }
        return true;
    }
    // 1 + x + 7y is never zero and at most 1 + 31 + 105 = 137, so it fits a byte and never equals
    // BACKGROUND. Padding bytes are left as background.
    void number_pixels() {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) at(x, y) = uint8_t(1 + x + 7 * y);
    }

    std::vector<uint8_t> memory;
    Screen* screen = nullptr;
};

struct Area {
    int x, y, width, height;
};

TEST_F(RectTest, SolidFillCoversExactlyTheRectangle) {
    // One pixel, an interior block, rows nearly as wide as the screen, and the full screen.
    for (Area a : {Area{0, 0, 1, 1}, Area{3, 2, 5, 4}, Area{1, 1, 29, 3}, Area{0, 0, WIDTH, HEIGHT}}) {
        clear();
        // All four bytes of the pattern are equal, so every pixel must be 1 whatever the phase.
        fill_rect(0x01010101, a.x, a.y, a.width, a.height);
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x) ASSERT_EQ(at(x, y), 1) << x << "," << y;
        EXPECT_TRUE(untouched_outside(a.x, a.y, a.width, a.height)) << a.x << "," << a.y << " " << a.width;
    }
}

TEST_F(RectTest, WidthZeroFillsNothing) {
    fill_rect(0x01010101, 4, 4, 0, 3);
    EXPECT_TRUE(untouched_outside(0, 0, 0, 0));
}

// The dither is fixed to the target: even x + y takes byte 0 wherever the rectangle starts and
// however wide it is (short rows take a different path from long ones).
TEST_F(RectTest, TwoColourDitherIsTiedToTheTarget) {
    // From the low byte up, the pattern bytes are 0x0A, 0x0B, 0x0A, 0x0B. Expected: even x + y
    // gives 0x0A.
    const uint32_t pattern = 0x0B0A0B0A;
    // Widths 1, 5, 7, 8, 9, 20 and 31 at both parities of x and y, so both the short-row and
    // long-row paths start on either phase.
    for (Area a : {Area{0, 0, 5, 3}, Area{1, 0, 5, 3}, Area{0, 1, 5, 3}, Area{1, 1, 5, 3}, Area{3, 2, 20, 5},
                   Area{4, 5, 20, 5}, Area{2, 3, 1, 4}, Area{5, 2, 7, 2}, Area{5, 2, 8, 2}, Area{6, 7, 9, 3},
                   Area{1, 2, 31, 1}}) {
        clear();
        fill_rect(pattern, a.x, a.y, a.width, a.height);
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x)
                ASSERT_EQ(at(x, y), (x + y) % 2 ? 0x0B : 0x0A) << "rect " << a.x << "," << a.y << " w" << a.width
                                                               << " at " << x << "," << y;
        EXPECT_TRUE(untouched_outside(a.x, a.y, a.width, a.height));
    }
}

// With four different bytes the phase shows: rows of 8 or more run through all four bytes from
// the corner's parity, shorter rows alternate between the first two of the row's pattern.
TEST_F(RectTest, FourColourPatternPhaseFollowsTheCornerParity) {
    const uint32_t pattern = 0x44332211;
    // Takes byte index & 3, counting from the low byte. For example, index 5 gives byte 1, which
    // is 0x22.
    auto byte = [&](int index) { return uint8_t(pattern >> (8 * (index & 3))); };
    for (Area a : {Area{0, 0, 8, 3}, Area{1, 0, 9, 3}, Area{2, 1, 13, 4}, Area{3, 3, 16, 2}, Area{5, 2, 27, 3},
                   Area{0, 0, 7, 4}, Area{1, 1, 3, 4}, Area{4, 1, 1, 5}, Area{3, 0, 6, 3}}) {
        clear();
        fill_rect(pattern, a.x, a.y, a.width, a.height);
        // Corner (1, 0) gives phase 1; corner (1, 1) gives phase 2.
        int phase = a.x % 2 + a.y % 2;
        for (int j = 0; j < a.height; ++j)
            for (int k = 0; k < a.width; ++k) {
                // Long row, Area{1,0,9,3}, pixel k=2 in row j=1: 2 + 1 + 1 = 4, so byte 0 (0x11).
                // Short row, Area{1,1,3,4}, k=2, j=3: 0 + 3 + 2 = 5, so byte 1 (0x22).
                int index = (a.width >= 8 ? k : k % 2) + j + phase;
                ASSERT_EQ(at(a.x + k, a.y + j), byte(index))
                    << "rect " << a.x << "," << a.y << " w" << a.width << " pixel " << k << " row " << j;
            }
        EXPECT_TRUE(untouched_outside(a.x, a.y, a.width, a.height));
    }
}

TEST_F(RectTest, HorizontalLineTakesEitherEndFirst) {
    struct Case {
        int x1, x2, left, width;
    } cases[] = {{3, 9, 3, 7}, {9, 3, 3, 7}, {5, 5, 5, 1}, {0, WIDTH - 1, 0, WIDTH}, {WIDTH - 1, 0, 0, WIDTH}};
    for (Case c : cases) {
        clear();
        draw_hline(0x21, c.x1, c.x2, 6);
        for (int x = c.left; x < c.left + c.width; ++x) ASSERT_EQ(at(x, 6), 0x21) << c.x1 << "->" << c.x2;
        EXPECT_TRUE(untouched_outside(c.left, 6, c.width, 1)) << c.x1 << "->" << c.x2;
    }
}

TEST_F(RectTest, RemapReplacesEachPixelThroughTheTable) {
    number_pixels();
    std::vector<uint8_t> before = memory;
    uint8_t table[256];
    // 255 - c never equals c, since 255 is odd, so every remapped pixel visibly changes.
    for (int c = 0; c < 256; ++c) table[c] = uint8_t(255 - c);
    // Covers columns 2..10 and rows 3..6, matching the `inside` test below.
    remap_rect(2, 3, 9, 4, table);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            uint8_t was = before[y * PITCH + x];
            bool inside = x >= 2 && x < 11 && y >= 3 && y < 7;
            ASSERT_EQ(at(x, y), inside ? 255 - was : was) << x << "," << y;
        }
}

TEST_F(RectTest, CopyFromScreenSkipsTheDestinationGap) {
    number_pixels();
    const int w = 11, h = 3, gap = 2;
    // Rows of w + gap = 13 bytes, prefilled with 0x5A. The 2 gap bytes per row must keep that
    // value.
    std::vector<uint8_t> out(size_t((w + gap) * h), 0x5A);
    copy_rect_from_screen(3, 5, w, h, out.data(), gap);
    for (int j = 0; j < h; ++j) {
        for (int k = 0; k < w; ++k) ASSERT_EQ(out[j * (w + gap) + k], at(3 + k, 5 + j)) << k << "," << j;
        for (int k = w; k < w + gap; ++k) EXPECT_EQ(out[j * (w + gap) + k], 0x5A);
    }
}

// A 9 x 3 image inside rows of 12 bytes (gap 3), with zeros here and there.
struct Image {
    static constexpr int W = 9, H = 3, GAP = 3;
    uint8_t bytes[(W + GAP) * H];
    Image() {
        // Gap columns 9..11 hold 0x77, which must never reach the screen. Rows are 12 bytes, a
        // multiple of 4, so i % 4 == 1 zeroes columns 1 and 5 in each row: 6 zeros in all. Other
        // pixels are 100 + i.
        for (int i = 0; i < (W + GAP) * H; ++i) bytes[i] = i % (W + GAP) >= W ? 0x77 : uint8_t(i % 4 == 1 ? 0 : 100 + i);
    }
    uint8_t pixel(int k, int j) const { return bytes[j * (W + GAP) + k]; }
};

TEST_F(RectTest, OpaqueBlitCopiesZerosAndTransparentBlitKeepsTheTarget) {
    Image image;
    blit_opaque(2, 1, Image::W, Image::H, image.bytes, Image::GAP);
    // Covers columns 14..22 and rows 6..8, clear of the opaque copy at columns 2..10, rows 1..3.
    blit_transparent(14, 6, Image::W, Image::H, image.bytes, Image::GAP);
    for (int j = 0; j < Image::H; ++j)
        for (int k = 0; k < Image::W; ++k) {
            EXPECT_EQ(at(2 + k, 1 + j), image.pixel(k, j));
            EXPECT_EQ(at(14 + k, 6 + j), image.pixel(k, j) ? image.pixel(k, j) : BACKGROUND);
        }
    // Nothing beyond the two images, and the gap bytes never landed anywhere.
    int changed = 0;
    for (uint8_t byte : memory) changed += byte != BACKGROUND;
    int zeros = 0;
    for (int j = 0; j < Image::H; ++j)
        for (int k = 0; k < Image::W; ++k) zeros += image.pixel(k, j) == 0;
    // 2 * 27 - 6 = 48. Zeros count as unchanged only for the transparent copy, but the opaque copy
    // writes zero, which also differs from the background.
    EXPECT_EQ(changed, 2 * Image::W * Image::H - zeros);
}

TEST_F(RectTest, PaintMaskPaintsUnderZeroMaskBytesOnly) {
    // A zero mask byte means paint, so all_zero should paint every pixel and none_zero none.
    uint8_t all_zero[4 * 2] = {};
    uint8_t none_zero[4 * 2];
    std::fill(std::begin(none_zero), std::end(none_zero), 9);
    // Rows of 5 bytes: 4 mask bytes then one gap byte, matching the gap argument 1 below.
    uint8_t mixed[5 * 2] = {0, 1, 0, 1, /*gap*/ 0, 1, 1, 0, 0, /*gap*/ 1};
    paint_mask(1, 1, 4, 2, all_zero, 0);
    paint_mask(10, 1, 4, 2, none_zero, 0);
    paint_mask(20, 1, 4, 2, mixed, 1);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(at(1 + k, 1 + j), MASK_PAINT_COLOUR);
            EXPECT_EQ(at(10 + k, 1 + j), BACKGROUND);
            EXPECT_EQ(at(20 + k, 1 + j), mixed[j * 5 + k] ? BACKGROUND : MASK_PAINT_COLOUR) << k << "," << j;
        }
}

// A destroyed current screen leaves no target: its row table must not be written through.
TEST_F(RectTest, NothingIsDrawnWithoutACurrentScreen) {
    // A second screen over the same memory is selected and then destroyed, so the current screen
    // is the destroyed one. Each call below must leave memory untouched.
    Screen* other = wrap_screen(WIDTH, HEIGHT, PAD, memory.data());
    select_screen(other);
    destroy_screen(other);
    Image image;
    uint8_t table[256] = {};
    fill_rect(0x01010101, 0, 0, 8, 2);
    draw_hline(3, 0, 9, 1);
    remap_rect(0, 0, 4, 4, table);
    blit_opaque(0, 0, Image::W, Image::H, image.bytes, Image::GAP);
    // The all-zero table serves as a mask that would paint every byte if anything were drawn.
    paint_mask(0, 0, 4, 1, table, 0);
    // Fields are width, height, hot_x and hot_y, then the pixels, as in the sprite fixture.
    Sprite sprite{2, 2, 0, 0, image.bytes};
    draw_sprite(&sprite, 1, 1);
    EXPECT_TRUE(untouched_outside(0, 0, 0, 0));
}

class FrameBufferTest : public testing::Test {
protected:
    // 19 words per row against 16 pixels, so 3 sentinel words per row must stay as they are.
    static constexpr int WIDTH = 16, HEIGHT = 8, STRIDE_WORDS = 19;

    void SetUp() override {
        words.assign(STRIDE_WORDS * HEIGHT, 0xDEADBEEF);
        frame_buffer = reinterpret_cast<uint8_t*>(words.data());
        // The stride is given in bytes, 19 * 4 = 76.
        frame_buffer_stride = STRIDE_WORDS * 4;
        // Each index gets its own computed word. The checks compare against the table entry rather
        // than a fixed value.
        for (int c = 0; c < 256; ++c) display_colours[c] = 0x00010203u * uint32_t(c) ^ 0x00800000u;
    }
    // Clears the global so later tests are not left pointing into this fixture's freed vector.
    void TearDown() override { frame_buffer = nullptr; }

    uint32_t at(int x, int y) const { return words[y * STRIDE_WORDS + x]; }
    int changed() const {
        int count = 0;
        for (uint32_t word : words) count += word != 0xDEADBEEF;
        return count;
    }

    std::vector<uint32_t> words;
};

TEST_F(FrameBufferTest, BlitsWriteTheDisplayColourOfEachIndex) {
    Image image;
    blit_opaque32(1, 1, Image::W, Image::H, image.bytes, Image::GAP);
    // Covers columns 5..13 and rows 4..6; the opaque copy covers columns 1..9 and rows 1..3, so
    // the two do not overlap.
    blit_transparent32(5, 4, Image::W, Image::H, image.bytes, Image::GAP);
    int zeros = 0;
    for (int j = 0; j < Image::H; ++j)
        for (int k = 0; k < Image::W; ++k) {
            uint8_t c = image.pixel(k, j);
            zeros += c == 0;
            EXPECT_EQ(at(1 + k, 1 + j), display_colours[c]) << k << "," << j;
            EXPECT_EQ(at(5 + k, 4 + j), c ? display_colours[c] : 0xDEADBEEF) << k << "," << j;
        }
    EXPECT_EQ(changed(), 2 * Image::W * Image::H - zeros);
}

// Rows long enough to hold whole groups of eight besides a tail, each group clear, solid or mixed,
// at every place in the row: only the clear pixels keep the target.
TEST_F(FrameBufferTest, TransparentBlitKeepsTheTargetUnderEveryClearPixelOfLongRows) {
    // 37 = 4 * 8 + 5: four whole groups of eight and a 5-pixel tail.
    constexpr int W = 37, GAP = 3;
    // Each pair is a half-open clear run [start, end) within that image row.
    const std::vector<std::vector<int>> clear_runs = {
        {},                 // solid
        {0, W},             // clear
        {0, 8},             // a clear group first
        {8, 16},            // a clear group between solid ones
        {3, 11},            // a clear run across two groups
        {7, 8, 20, 21},     // one clear pixel ending a group, one inside another
        {32, W},            // a clear tail
        {0, 31, 33, 34},    // one solid pixel in a clear row's last group, one in its tail
    };
    const int rows = int(clear_runs.size());
    std::vector<uint8_t> image(size_t(W + GAP) * rows);
    for (int r = 0; r < rows; ++r) {
        // Values run 1..250, never zero, so only the listed runs are clear.
        for (int k = 0; k < W; ++k) image[size_t(r) * (W + GAP) + k] = uint8_t(1 + (r * W + k) % 250);
        for (size_t i = 0; i < clear_runs[r].size(); i += 2)
            for (int k = clear_runs[r][i]; k < clear_runs[r][i + 1]; ++k) image[size_t(r) * (W + GAP) + k] = 0;
    }
    // 42 words per row, and the frame has a row above and below the image, so writes outside the
    // image land in sentinel words that are checked.
    constexpr int STRIDE = W + 5;
    std::vector<uint32_t> frame(size_t(STRIDE) * (rows + 2), 0xDEADBEEF);
    frame_buffer = reinterpret_cast<uint8_t*>(frame.data());
    frame_buffer_stride = STRIDE * 4;
    blit_transparent32(2, 1, W, rows, image.data(), GAP);
    for (int y = 0; y < rows + 2; ++y)
        for (int x = 0; x < STRIDE; ++x) {
            const bool inside = y >= 1 && y <= rows && x >= 2 && x < 2 + W;
            // Outside the image c is 0, so the word there must stay the sentinel.
            const uint8_t c = inside ? image[size_t(y - 1) * (W + GAP) + (x - 2)] : 0;
            EXPECT_EQ(frame[size_t(y) * STRIDE + x], c ? display_colours[c] : 0xDEADBEEF) << x << ", " << y;
        }
}

// Sprites: a 4 x 3 picture with one transparent pixel, its hot spot at (1, 2), drawn against
// the clip rectangle (8, 4) - (19, 10) of the 32 x 16 screen.
class SpriteTest : public RectTest {
protected:
    // The clip corners are inclusive; expected() tests them with <=.
    static constexpr int CLIP_X0 = 8, CLIP_Y0 = 4, CLIP_X1 = 19, CLIP_Y1 = 10;
    static constexpr uint8_t PIXELS[12] = {11, 12, 13, 14, 21, 0, 23, 24, 31, 32, 33, 34};
    const Sprite sprite{4, 3, 1, 2, PIXELS};

    void SetUp() override {
        RectTest::SetUp();
        set_clip_rect(CLIP_X0, CLIP_Y0, CLIP_X1, CLIP_Y1);
    }
    // What a clipped draw at (x, y) must leave, each drawn pixel passed through `colour`.
    template <class Colour>
    std::vector<uint8_t> expected(int x, int y, Colour colour) const {
        std::vector<uint8_t> out(PITCH * HEIGHT, BACKGROUND);
        for (int j = 0; j < sprite.height; ++j)
            for (int i = 0; i < sprite.width; ++i) {
                // Pixel (i, j) lands at the hot spot minus (1, 2) plus (i, j). With the hot spot
                // at (12, 7), pixel (0, 0) lands at (11, 5) and pixel (3, 2) at (14, 7).
                int px = x - sprite.hot_x + i, py = y - sprite.hot_y + j;
                uint8_t c = PIXELS[j * sprite.width + i];
                // The zero pixel (fifth in PIXELS) is transparent and never written.
                if (c && px >= CLIP_X0 && px <= CLIP_X1 && py >= CLIP_Y0 && py <= CLIP_Y1) out[py * PITCH + px] = colour(c);
            }
        return out;
    }
};

struct Place {
    const char* where;
    int x, y;
};

// (x, y) is the hot spot; the sprite covers x - 1 .. x + 2 and y - 2 .. y.
constexpr Place PLACES[] = {
    {"inside", 12, 7},          {"on the left edge", 8, 7},      {"across the left edge", 7, 7},
    {"mostly left", 5, 7},      {"just left", 4, 7},             {"across the right edge", 18, 7},
    {"mostly right", 20, 7},    {"just right", 21, 7},           {"across the top", 12, 5},
    {"mostly above", 12, 4},    {"just above", 12, 3},           {"bottom row on clip_y1", 12, 10},
    {"across the bottom", 12, 11}, {"just below", 12, 13},       {"top-left corner", 7, 5},
    {"top-right corner", 19, 4}, {"bottom-left corner", 6, 12},  {"bottom-right corner", 20, 11},
    {"far away", -1000, 5000},
};

TEST_F(SpriteTest, ClipsOnEveryEdgeAndCorner) {
    for (const Place& p : PLACES) {
        clear();
        draw_sprite(&sprite, p.x, p.y);
        // Compares the whole buffer, padding included, so any write outside the clip fails the
        // test.
        EXPECT_EQ(memory, expected(p.x, p.y, [](uint8_t c) { return c; })) << p.where;
    }
}

TEST_F(SpriteTest, RemapAndFrameBufferFormsClipAlike) {
    uint8_t table[256];
    // c + 100 wraps modulo 256 through the uint8_t cast.
    for (int c = 0; c < 256; ++c) table[c] = uint8_t(c + 100);
    std::vector<uint32_t> frame(PITCH * HEIGHT, 0);
    frame_buffer = reinterpret_cast<uint8_t*>(frame.data());
    frame_buffer_stride = PITCH * 4;
    // The low byte of each display colour is the index, so truncating a frame word recovers the
    // colour index drawn. The background word's low byte is BACKGROUND.
    for (int c = 0; c < 256; ++c) display_colours[c] = 0x00ABCD00u | uint32_t(c);
    for (const Place& p : PLACES) {
        clear();
        std::fill(frame.begin(), frame.end(), 0x00ABCD00u | BACKGROUND);
        draw_sprite_remap(&sprite, p.x, p.y, table);
        draw_sprite32(&sprite, p.x, p.y);
        std::vector<uint8_t> from_frame(frame.size());
        for (size_t i = 0; i < frame.size(); ++i) from_frame[i] = uint8_t(frame[i]);
        EXPECT_EQ(memory, expected(p.x, p.y, [&](uint8_t c) { return table[c]; })) << p.where;
        EXPECT_EQ(from_frame, expected(p.x, p.y, [](uint8_t c) { return c; })) << p.where;
    }
    // Clears the global before `frame` is freed at the end of the test.
    frame_buffer = nullptr;
}

TEST_F(SpriteTest, HotSpotAtTheLastPixelEndsTheSpriteThere) {
    // A hot spot at (3, 2) is the bottom-right pixel. Drawn at (15, 9), the sprite covers columns
    // 12..15 and rows 7..9, all inside the clip. So 34 lands at (15, 9), 11 at (12, 7), and
    // nothing right of or below it.
    const Sprite corner{4, 3, 3, 2, PIXELS};
    draw_sprite(&corner, 15, 9);
    EXPECT_EQ(at(15, 9), 34);
    EXPECT_EQ(at(12, 7), 11);
    EXPECT_EQ(at(16, 9), BACKGROUND);
    EXPECT_EQ(at(15, 10), BACKGROUND);
}

}  // namespace
}  // namespace vyr
