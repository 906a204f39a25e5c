/*
 * Builds the shared palette and draws indexed 640 x 480 pictures with it: the intro's badge and
 * title, and slate menu boards with steel plates. Colours are ramps set up in backdrop_palette,
 * and shade picks an index along a ramp from a fraction. Pictures are layered Region paints, so
 * later paints cover earlier ones. menu_board draws plates in list order, each label stopped by
 * label_right_of before a later overlapping plate, and pressed_plate draws one plate alone in its
 * pressed look.
 */
#include "tools/vyrgen/pictures/backdrops.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/vyrgen/pictures/lettering.h"
#include "tools/vyrgen/pictures/loading.h"

namespace vyr::vyrgen {

// Clamps t and rounds, so the index stays between first and last, which may run downward. Example:
// shade(SKY, SKY_LAST, 0.5) = 1 + lround(31.5) = 33.
uint8_t shade(int first, int last, double t) {
    return uint8_t(first + std::lround(std::clamp(t, 0.0, 1.0) * (last - first)));
}

Palette backdrop_palette() {
    Palette palette{};
    set_ramp(palette, SKY, SKY_LAST, {6, 10, 26}, {86, 112, 140});
    set_ramp(palette, LAND, LAND_LAST, {70, 72, 46}, {18, 22, 14});
    set_ramp(palette, STEEL, STEEL_LAST, {40, 44, 52}, {236, 240, 246});
    set_ramp(palette, AMBER, AMBER_LAST, {90, 52, 6}, {255, 210, 110});
    set_ramp(palette, HUD, HUD_LAST, {10, 60, 20}, {120, 255, 140});
    set_ramp(palette, SLATE, SLATE_LAST, {14, 18, 22}, {92, 100, 108});
    set_colour(palette, BLACK, {0, 0, 0});
    set_colour(palette, RED, {190, 30, 26});
    set_colour(palette, WHITE, {250, 250, 250});
    add_toolkit_colours(palette);
    return palette;
}


namespace {

constexpr int HORIZON = 330;

void fill(Image& image, uint8_t colour) { std::fill(image.pixels.begin(), image.pixels.end(), colour); }

// The band reaches margin rows above and below the text so stroke weight and outline stay inside
// it. Example: height 30 and weight 3 give margin 5 and a 40-row band from y - 5.
void letter_centred(Image& image, const char* text, int y, double height, double weight, uint8_t outline,
                    uint8_t colour) {
    double x = (image.width - lettering_width(text, height)) / 2;
    int margin = int(weight) + 2;
    paint_outlined(image, 0, y - margin, image.width, int(height) + 2 * margin,
                   lettering(text, x, margin, height, weight), outline, colour);
}

// A delta-wing fighter seen from above, nose up, `size` pixels from nose to tail.
Region fighter(double cx, double cy, double size) {
    // Units are hundredths of size: the nose at cy - 50 s and the tailplane's back at cy + 50 s
    // span exactly size.
    double s = size / 100;
    return unite({
        stroke(cx, cy - 50 * s, cx, cy + 46 * s, 5 * s),                       // fuselage
        triangle(cx, cy - 22 * s, cx - 38 * s, cy + 36 * s, cx + 38 * s, cy + 36 * s),  // wing
        triangle(cx, cy + 20 * s, cx - 14 * s, cy + 50 * s, cx + 14 * s, cy + 50 * s),  // tailplane
    });
}

// Dusk sky over dark land crossed by a glowing grid that runs to the horizon.
Image grid_landscape() {
    Image image(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            image.at(x, y) = y < HORIZON ? shade(SKY, SKY_LAST, double(y) / HORIZON)
                                         : shade(LAND, LAND_LAST, double(y - HORIZON) / (HEIGHT - HORIZON));
    for (int y = HORIZON; y < HEIGHT; ++y) {
        // depth runs from 1/150 just below the horizon to 1 on the last row, and sets both the
        // grid's spread and its brightness.
        double depth = double(y - HORIZON + 1) / (HEIGHT - HORIZON);
        uint8_t line = shade(HUD, HUD_LAST, depth);
        // 25 lines fan out from the centre, 60 * depth pixels apart; outer ones that leave the
        // picture are skipped by the bounds check.
        for (int k = -12; k <= 12; ++k) {
            int x = int(WIDTH / 2 + k * 60 * depth);
            if (x >= 0 && x < WIDTH) image.at(x, y) = line;
        }
        // log(depth) is at most 0, so fmod lies in (-1, 0]; rows where log(depth) * 6 is within
        // 0.06 of a whole number become full-width lines, crowding toward the horizon. The last
        // row, depth 1, is always one.
        if (std::fmod(std::log(depth) * 6, 1.0) > -0.06) std::fill_n(&image.at(0, y), WIDTH, line);
    }
    return image;
}

// The publisher's badge: a ringed roundel with the fighter inside, and the house's name.
Image badge() {
    Image image(WIDTH, HEIGHT);
    fill(image, BLACK);
    const double cx = WIDTH / 2.0, cy = 190;
    // Paint order matters: each layer covers the one before, and the fighter goes over the rings.
    paint(image, 0, 0, WIDTH, HEIGHT, disc(cx, cy, 112), SLATE + 4);
    paint(image, 0, 0, WIDTH, HEIGHT, ring(cx, cy, 100, 112), AMBER_LAST - 6);
    paint(image, 0, 0, WIDTH, HEIGHT, ring(cx, cy, 88, 92), RED);
    paint_outlined(image, 0, 0, WIDTH, HEIGHT, fighter(cx, cy, 140), STEEL, STEEL_LAST);
    letter_centred(image, "VYR SIMULATIONS", 340, 30, 3, AMBER, AMBER_LAST);
    letter_centred(image, "PRESENTS", 400, 14, 1.5, STEEL + 10, STEEL_LAST);
    return image;
}

Image title() {
    Image image = grid_landscape();
    paint_outlined(image, 0, 0, WIDTH, HEIGHT, fighter(560, 262, 80), BLACK, STEEL + 6);
    letter_centred(image, "VYR", 50, 110, 9, STEEL, STEEL_LAST);
    letter_centred(image, "COMBAT FLIGHT SIMULATOR", 190, 22, 2.2, AMBER, AMBER_LAST);
    return image;
}

}  // namespace

Image menu_board(const char* heading, const std::vector<Plate>& plates, int heading_right) {
    Image image(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            image.at(x, y) = (x % 40 == 0 || y % 40 == 0) ? SLATE + 10 : shade(SLATE, SLATE + 6, double(y) / HEIGHT);
    paint_outlined(image, 0, 0, WIDTH, HEIGHT, fighter(200, 300, 220), SLATE + 14, SLATE + 8);
    // An empty heading draws nothing. The box's inclusive right edge is heading_right, e.g. 18 +
    // 367 - 1 = 384 by default; equal ink and outline leave it unoutlined.
    if (*heading)
        letter_box(image, {18, 18, heading_right - 17, 42}, heading, 28, 2.5, AMBER_LAST, AMBER_LAST, false);
    for (size_t i = 0; i < plates.size(); ++i) draw_plate(image, plates[i], false, label_right_of(plates, i));
    return image;
}

// Only later plates count, since earlier ones lie underneath. The limit ends one before the
// leftmost later plate that starts right of plate i's left edge, within its width, on shared rows.
// Example: plate i over x 100..300, later plates at 280 then 250 give 279, then 249.
int label_right_of(const std::vector<Plate>& plates, size_t i) {
    int label_right = plates[i].x1;
    for (size_t j = i + 1; j < plates.size(); ++j)
        if (plates[j].x0 > plates[i].x0 && plates[j].x0 <= label_right && plates[j].y0 <= plates[i].y1 &&
            plates[i].y0 <= plates[j].y1)
            label_right = plates[j].x0 - 1;
    return label_right;
}

// Raised steel with green lettering; pressed, sunken and lit amber with bright lettering.
void draw_plate(Image& image, const Plate& plate, bool pressed, int label_right) {
    const int w = plate.x1 - plate.x0 + 1, h = plate.y1 - plate.y0 + 1;
    // Plates 48 rows or taller get a 3-pixel bevel, others 2.
    const int bevel = h >= 48 ? 3 : 2;
    paint(image, plate.x0, plate.y0, w, h, box(0, 0, w - 1, h - 1), pressed ? AMBER + 4 : STEEL + 5);
    for (int y = bevel; y < h - bevel; ++y)
        for (int x = bevel; x < w - bevel; ++x)
            image.at(plate.x0 + x, plate.y0 + y) =
                pressed ? shade(AMBER + 2, AMBER + 12, double(y) / h) : shade(STEEL + 9, STEEL + 2, double(y) / h);
    // Pressed swaps bright and dark: an amber shadow top-left and highlight bottom-right make the
    // plate look sunken. The dark edges are painted second, so they take the top-right and
    // bottom-left corners.
    const uint8_t light = pressed ? AMBER : STEEL_LAST - 4, dark = pressed ? AMBER_LAST - 4 : STEEL;
    paint(image, plate.x0, plate.y0, w, h, unite({box(0, 0, w - 1, bevel - 1), box(0, 0, bevel - 1, h - 1)}), light);
    paint(image, plate.x0, plate.y0, w, h, unite({box(0, h - bevel, w - 1, h - 1), box(w - bevel, 0, w - 1, h - 1)}),
          dark);
    if (!*plate.label) return;
    // The label fits the face inside the bevel; pressed, it moves a pixel right and down, the same
    // size and face.
    const int shift = pressed ? 1 : 0;
    const int face_left = plate.x0 + bevel, face_right = std::min(label_right, plate.x1) - bevel;
    // On a low plate the letters take more of the face and go without an outline, which would
    // close them up.
    const bool low = h < 20;
    // Example: h 40 gives min(16, 16.8) = 16; a low plate with h 18 gives 10.8.
    const double height = std::min(16.0, h * (low ? 0.6 : 0.42));
    const uint8_t ink = pressed ? WHITE : HUD_LAST;
    // Passing ink as the outline makes letter_box skip the outline on low plates; raised plates
    // outline in black, pressed ones in darker amber.
    letter_box(image, {face_left + shift, plate.y0 + bevel + shift, face_right - face_left + 1, h - 2 * bevel},
               plate.label, height, height > 12 ? 1.6 : 1.2, ink, low ? ink : pressed ? AMBER_LAST - 8 : BLACK, true);
}

Image pressed_plate(const Plate& plate, int label_right) {
    Image image(plate.x1 - plate.x0 + 1, plate.y1 - plate.y0 + 1);
    // Drawn at the origin, so label_right moves into local coordinates: x0 100 and label_right 249
    // give 149.
    draw_plate(image, {0, 0, image.width - 1, image.height - 1, plate.label}, true, label_right - plate.x0);
    return image;
}

std::vector<PictureFile> backdrop_pictures() {
    Palette palette = backdrop_palette();
    return {
        {"menuscrn/qk.lbm", {badge(), palette}, true},
        {"menuscrn/title.lbm", {title(), palette}, true},
    };
}

}  // namespace vyr::vyrgen
