/*
 * Draws rectangles, blits and sprites into the current 8-bit screen through row_table, and
 * palette-indexed blits and sprites into the accelerator's 32-bit frame buffer. for_screen_rows
 * and for_frame_rows walk the rows, handing each target row and its matching source row to a
 * per-primitive lambda. Neither one clips, so the rectangles passed in must already lie inside the
 * target. Sprites are first cut to the clip rectangle by clip_sprite, which gives the visible
 * origin, size and first source byte; the source gap is then the sprite width less the visible
 * width. In every transparent blit, a source byte of 0 is left undrawn.
 */
#include "library/graphics/rect.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "library/graphics/plot_recorder.h"
#include "library/graphics/screen.h"

namespace vyr {

namespace {

// A row of four pattern bytes is stored as one word, byte 0 at the lowest address.
static_assert(std::endian::native == std::endian::little);

// Rows of 1 to 7 pixels alternate between bytes 0 and 1 of the row pattern.
template <int WIDTH>
void fill_short_row(uint8_t* pixel, uint32_t pattern) {
    // With the row pattern 0xBBAABBAA, a checkerboard, the row reads AA, BB, AA and so on from its
    // first pixel.
    uint8_t even = uint8_t(pattern), odd = uint8_t(pattern >> 8);
    for (int k = 0; k < WIDTH; ++k) pixel[k] = k & 1 ? odd : even;
}

using ShortRowFiller = void (*)(uint8_t*, uint32_t);
// Indexed by width; entry 0 is never called, because fill_rect returns on a width of 0 or less.
constexpr ShortRowFiller SHORT_ROW_FILLERS[8] = {
    nullptr, fill_short_row<1>, fill_short_row<2>, fill_short_row<3>,
    fill_short_row<4>, fill_short_row<5>, fill_short_row<6>, fill_short_row<7>};

// Longer rows run through all four bytes; whole aligned words take the pattern as it stands.
void fill_long_row(uint8_t* pixel, int width, uint32_t pattern) {
    // Bytes are written one at a time until the address is a multiple of 4, rotating the pattern
    // after each so it stays in step with the pixels. A row starting 2 bytes past alignment writes
    // pattern bytes 0 and 1, and the aligned words then begin with byte 2.
    for (; (reinterpret_cast<uintptr_t>(pixel) & 3) != 0; --width, pattern = std::rotr(pattern, 8))
        *pixel++ = uint8_t(pattern);
    // The little-endian word puts byte 0 at the lowest address, the same order the single bytes
    // used.
    for (; width >= 4; width -= 4, pixel += 4) std::memcpy(pixel, &pattern, 4);
    for (; width > 0; --width, pattern = std::rotr(pattern, 8)) *pixel++ = uint8_t(pattern);
}

// The rows of a rectangle on the current screen, each handed over with the matching row of
// memory; memory advances `step` bytes a row. A destroyed current screen leaves nothing to draw.
template <class Memory, class RowOp>
void for_screen_rows(int x, int y, int height, Memory* memory, ptrdiff_t step, RowOp row_op) {
    if (!current_screen) return;
    // row_table[row] + x is the row's first pixel, so each row must be below the selected screen's
    // height.
    for (int row = y; row < y + height; ++row, memory += step) row_op(row_table[row] + x, memory);
}

// The same over the frame buffer, for a rectangle `width` pixels wide.
template <class RowOp>
void for_frame_rows(int x, int y, int width, int height, const uint8_t* source, ptrdiff_t step, RowOp row_op) {
    // The whole rectangle is noted once, before any row is written.
    note_frame_write(x, y, width, height);
    // Pixels are 4 bytes, so column x starts 4 * x bytes into the row.
    uint8_t* target = frame_buffer + ptrdiff_t(y) * frame_buffer_stride + 4 * ptrdiff_t(x);
    for (int row = 0; row < height; ++row, target += frame_buffer_stride, source += step) row_op(target, source);
}

// What is left of a sprite inside the clip rectangle.
struct SpriteClip {
    int left, top, width, height;
    const uint8_t* source;
};

bool clip_sprite(const Sprite* sprite, int x, int y, SpriteClip& clip) {
    // Worked in 64 bits so that subtracting the hot spot and adding the width cannot wrap. A 10 x
    // 8 sprite with hot spot (5, 4), drawn at (3, 2) under a clip from (0, 0), spans -2 to 7 by -2
    // to 5. It is cut to 8 x 6 at (0, 0), with the source moved on two rows of 10 plus 2 columns,
    // 22 bytes.
    int64_t left = int64_t(x) - sprite->hot_x, top = int64_t(y) - sprite->hot_y;
    int64_t right = left + sprite->width - 1, bottom = top + sprite->height - 1;
    // Wholly outside on any side leaves nothing to draw.
    if (left > clip_x1 || top > clip_y1 || right < clip_x0 || bottom < clip_y0) return false;
    const uint8_t* source = sprite->pixels;
    bottom = std::min<int64_t>(bottom, clip_y1);
    if (top < clip_y0) {
        source += (clip_y0 - top) * sprite->width;
        top = clip_y0;
    }
    right = std::min<int64_t>(right, clip_x1);
    if (left < clip_x0) {
        source += clip_x0 - left;
        left = clip_x0;
    }
    clip = {int(left), int(top), int(right - left + 1), int(bottom - top + 1), source};
    return true;
}

}  // namespace

void fill_rect(uint32_t pattern, int x, int y, int width, int height) {
    // A width of 0 or less draws nothing; a height of 0 or less simply skips the loop.
    if (width <= 0 || !current_screen) return;
    ShortRowFiller fill_short = width < 8 ? SHORT_ROW_FILLERS[width] : nullptr;
    // The pattern turns one byte for each odd coordinate, and again for each row down, so it keeps
    // to the screen's x and y parity. With 0xBBAABBAA, rows at even x and y start on AA, BB, AA,
    // while at odd x they start on BB, AA.
    uint32_t row_pattern = std::rotr(pattern, 8 * ((x & 1) + (y & 1)));
    for (int row = y; row < y + height; ++row, row_pattern = std::rotr(row_pattern, 8)) {
        if (fill_short)
            fill_short(row_table[row] + x, row_pattern);
        else
            fill_long_row(row_table[row] + x, width, row_pattern);
    }
}

void remap_rect(int x, int y, int width, int height, const uint8_t* table) {
    // Step 0 hands every row the same 256-entry table, and each byte is replaced by the entry it
    // indexes.
    for_screen_rows(x, y, height, table, 0, [width](uint8_t* row, const uint8_t* map) {
        for (int k = 0; k < width; ++k) row[k] = map[row[k]];
    });
}

void copy_rect_from_screen(int x, int y, int width, int height, uint8_t* destination, int gap) {
    // The output moves on width + gap bytes per row, leaving the gap bytes between rows untouched.
    for_screen_rows(x, y, height, destination, ptrdiff_t(width) + gap,
                    [width](uint8_t* row, uint8_t* out) { std::memcpy(out, row, size_t(width)); });
}

void draw_hline(int colour, int x1, int x2, int y) {
    if (!current_screen) return;
    // Both ends are included, in either order: x1 = 5 and x2 = 2 fill the 4 bytes 2 to 5.
    auto [left, right] = std::minmax(x1, x2);
    std::memset(row_table[y] + left, uint8_t(colour), size_t(right - left) + 1);
}

void blit_opaque(int x, int y, int width, int height, const uint8_t* source, int gap) {
    for_screen_rows(x, y, height, source, ptrdiff_t(width) + gap,
                    [width](uint8_t* row, const uint8_t* in) { std::memcpy(row, in, size_t(width)); });
}

void blit_transparent(int x, int y, int width, int height, const uint8_t* source, int gap) {
    for_screen_rows(x, y, height, source, ptrdiff_t(width) + gap, [width](uint8_t* row, const uint8_t* in) {
        for (int k = 0; k < width; ++k)
            if (in[k]) row[k] = in[k];
    });
}

void blit_opaque32(int x, int y, int width, int height, const uint8_t* source, int gap) {
    for_frame_rows(x, y, width, height, source, ptrdiff_t(width) + gap, [width](uint8_t* row, const uint8_t* in) {
        // Each palette index becomes its current 0x00RRGGBB from display_colours, one 4-byte pixel
        // each.
        for (int k = 0; k < width; ++k) put_frame_pixel(row + 4 * k, display_colours[in[k]]);
    });
}

void blit_transparent32(int x, int y, int width, int height, const uint8_t* source, int gap) {
    for_frame_rows(x, y, width, height, source, ptrdiff_t(width) + gap, [width](uint8_t* row, const uint8_t* in) {
        // The cockpit's art is long runs of clear glass and of solid panel: eight source bytes are
        // looked at together, and only a group holding both is tested pixel by pixel.
        constexpr uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080;
        int k = 0;
        for (; k + 8 <= width; k += 8) {
            uint64_t group;
            std::memcpy(&group, in + k, sizeof group);
            // All eight are clear, so nothing is written.
            if (group == 0) continue;
            // Non-zero exactly when some byte of group is 0; a group with no 0 byte has all eight
            // drawn untested.
            const bool holds_zero = ((group - ONES) & ~group & HIGHS) != 0;
            for (int j = k; j < k + 8; ++j)
                if (!holds_zero || in[j]) put_frame_pixel(row + 4 * j, display_colours[in[j]]);
        }
        // The last 0 to 7 pixels are tested one by one.
        for (; k < width; ++k)
            if (in[k]) put_frame_pixel(row + 4 * k, display_colours[in[k]]);
    });
}

// The reverse of a transparent blit: where the mask byte is 0 the screen takes MASK_PAINT_COLOUR,
// and elsewhere it is left alone.
void paint_mask(int x, int y, int width, int height, const uint8_t* mask, int gap) {
    for_screen_rows(x, y, height, mask, ptrdiff_t(width) + gap, [width](uint8_t* row, const uint8_t* in) {
        for (int k = 0; k < width; ++k)
            if (!in[k]) row[k] = MASK_PAINT_COLOUR;
    });
}

void draw_sprite(const Sprite* sprite, int x, int y) {
    // While a plot recorder is active, the sprite goes to it unclipped with its top-left corner,
    // and nothing is drawn.
    if (PlotRecorder* r = plot_recorder()) return r->sprite(x - sprite->hot_x, y - sprite->hot_y, *sprite);
    SpriteClip clip;
    if (!clip_sprite(sprite, x, y, clip)) return;
    blit_transparent(clip.left, clip.top, clip.width, clip.height, clip.source, sprite->width - clip.width);
}

// Unlike draw_sprite, this form does not check the recorder and writes to the frame buffer.
void draw_sprite32(const Sprite* sprite, int x, int y) {
    SpriteClip clip;
    if (!clip_sprite(sprite, x, y, clip)) return;
    blit_transparent32(clip.left, clip.top, clip.width, clip.height, clip.source, sprite->width - clip.width);
}

void draw_sprite_remap(const Sprite* sprite, int x, int y, const uint8_t* table) {
    SpriteClip clip;
    if (!clip_sprite(sprite, x, y, clip)) return;
    // Rows advance by the full sprite width, which equals the visible width plus the gap the other
    // sprite calls pass.
    for_screen_rows(clip.left, clip.top, clip.height, clip.source, sprite->width, [&](uint8_t* row, const uint8_t* in) {
        for (int k = 0; k < clip.width; ++k)
            if (in[k]) row[k] = table[in[k]];
    });
}

}  // namespace vyr
