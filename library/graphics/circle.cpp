/*
 * Draws circle outlines and filled circles, either into the 32-bit frame buffer when
 * accelerator_flag is set or onto the current 8-bit screen. Outlines come from a midpoint walk
 * that emits eight mirrored points per step. A wrapper skips the per-point bounds test when the
 * whole circle lies inside the limits. Accelerated fills pass an 18- or 36-corner polygon to the
 * overlay polygon routines, while the other fills let scan_circle build spans that a flat, stipple
 * or quarter-stipple span drawer then fills.
 */
#include "library/graphics/circle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/graphics/poly.h"
#include "library/graphics/scan.h"
#include "library/graphics/screen.h"
#include "library/graphics/spans.h"

namespace vyr {

namespace {

// The eight octant points of each midpoint step; points that coincide come twice.
template <class Plot>
void walk_outline(int64_t cx, int64_t cy, int64_t r, Plot plot) {
    // d is the midpoint decision value; for r = 2 it starts at -1, becomes 5 after the first step
    // (x = 1), then 11 with y dropping to 1 and x to 2, which ends the loop.
    int64_t x = 0, y = r, d = 3 - 2 * r;
    // The walk stops once x passes y, so each octant runs up to the diagonal, and the diagonal
    // point is plotted from both neighbouring octants.
    while (x <= y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx - y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

// Plots the outline inside x0..x1, y0..y1; only a circle that crosses the limits tests its points.
template <class Put>
void draw_outline(int64_t cx, int64_t cy, int64_t r, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Put put) {
    // A circle whose bounding box misses the limits draws nothing.
    if (cx - r > x1 || cx + r < x0 || cy - r > y1 || cy + r < y0) return;
    // A bounding box wholly inside the limits lets every point go through unchecked.
    if (cx - r >= x0 && cx + r <= x1 && cy - r >= y0 && cy + r <= y1) {
        walk_outline(cx, cy, r, put);
        return;
    }
    walk_outline(cx, cy, r, [&](int64_t x, int64_t y) {
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) put(x, y);
    });
}

constexpr double RADIANS_PER_DEGREE = 0.01745329252222222;
constexpr int TRANSLUCENT_COLOUR = 224;
constexpr uint32_t TRANSLUCENT_CONSTANT = 0x00000026;
// Far beyond any screen, and well inside the vertices' 32 bits.
constexpr double NO_LIMIT = 1 << 30;

// A polygon round the centre, corner k at `first_degree` + k x `step_degree`, each coordinate
// held to its limits and cut toward zero.
template <int SIDES>
struct CirclePolygon {
    // Each vertex links to the next one, and the last one's null link ends the list the polygon
    // routines walk.
    PolyVertex vertices[SIDES] = {};

    CirclePolygon(int cx, int cy, int radius, int first_degree, int step_degree, double x0, double x1, double y0,
                  double y1) {
        for (int k = 0; k < SIDES; ++k) {
            // For fill_circle the angles run 360, 340, … down to 20 degrees, so the 18 corners
            // cover one full turn.
            const double angle = (first_degree + k * step_degree) * RADIANS_PER_DEGREE;
            // The clamp comes before the int32_t cast, so an out-of-range value cannot overflow
            // the conversion.
            vertices[k].screen_x = int32_t(std::clamp(cx + radius * std::cos(angle), x0, x1));
            vertices[k].screen_y = int32_t(std::clamp(cy + radius * std::sin(angle), y0, y1));
            vertices[k].next = k + 1 < SIDES ? &vertices[k + 1] : nullptr;
        }
    }
};

}  // namespace

void draw_circle(int centre_x, int centre_y, int radius, int colour) {
    if (radius <= 0) return;
    if (accelerator_flag) {
        // Only the low byte of the colour picks the 32-bit display word.
        const uint32_t word = display_colours[colour & 0xFF];
        // The circle's bounding box, cut to the clip rectangle, is reported as the written region
        // only when it is not empty.
        const int64_t left = std::max<int64_t>(int64_t(centre_x) - radius, clip_x0);
        const int64_t top = std::max<int64_t>(int64_t(centre_y) - radius, clip_y0);
        const int64_t right = std::min<int64_t>(int64_t(centre_x) + radius, clip_x1);
        const int64_t bottom = std::min<int64_t>(int64_t(centre_y) + radius, clip_y1);
        if (left <= right && top <= bottom)
            note_frame_write(int(left), int(top), int(right - left + 1), int(bottom - top + 1));
        draw_outline(centre_x, centre_y, radius, clip_x0, clip_y0, clip_x1, clip_y1, [&](int64_t x, int64_t y) {
            // Each pixel takes 4 bytes, so the colour word is copied to byte offset y × stride + x
            // × 4.
            std::memcpy(frame_buffer + y * frame_buffer_stride + x * 4, &word, 4);
        });
        return;
    }
    // The 8-bit path needs a selected screen.
    if (!current_screen) return;
    // The target bounds the clip rectangle too, so a stale or oversized one cannot write past it.
    draw_outline(centre_x, centre_y, radius, std::max(clip_x0, 0), std::max(clip_y0, 0),
                 std::min(clip_x1, screen_width - 1), std::min(clip_y1, screen_height - 1),
                 [&](int64_t x, int64_t y) { row_table[y][x] = uint8_t(colour); });
}

void fill_circle(int centre_x, int centre_y, int radius, uint32_t pattern) {
    if (accelerator_flag) {
        // NO_LIMIT bounds leave the corners effectively unclamped.
        const CirclePolygon<18> circle(centre_x, centre_y, radius, 360, -20, -NO_LIMIT, NO_LIMIT, -NO_LIMIT, NO_LIMIT);
        draw_poly_flat_overlay(circle.vertices, pattern);
        return;
    }
    // Spans are drawn only when scan_circle reports true.
    if (scan_circle(centre_x, centre_y, radius)) draw_spans_flat(pattern);
}

void fill_circle_stipple(int centre_x, int centre_y, int radius, int colour) {
    if (scan_circle(centre_x, centre_y, radius)) draw_spans_stipple(uint32_t(colour));
}

void fill_circle_sparse(int centre_x, int centre_y, int radius, int colour) {
    if (scan_circle(centre_x, centre_y, radius)) draw_spans_stipple_quarter(uint32_t(colour));
}

// The fourth argument is ignored, and nothing is drawn without the accelerator.
void fill_circle_translucent(int centre_x, int centre_y, int radius, int) {
    if (!accelerator_flag) return;
    // 36 corners 10 degrees apart, starting at 1 degree, each held inside the clip rectangle.
    const CirclePolygon<36> circle(centre_x, centre_y, radius, 1, 10, clip_x0, clip_x1, clip_y0, clip_y1);
    draw_poly_translucent_overlay(circle.vertices, TRANSLUCENT_COLOUR, TRANSLUCENT_CONSTANT);
}

}  // namespace vyr
