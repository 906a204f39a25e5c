/*
 * Draws every picture of the payload screens in code and returns them with their file paths. The
 * hangar backdrop sits under the aircraft front view and under the salvo window. The plates and
 * stepper rows shown here serve twice: unpressed, they are drawn into those backdrops, and
 * pressed, they are drawn as pictures of their own, so moving a constant moves both.
 * payload_pictures is the one function outside the anonymous namespace; it renders each picture,
 * pairs it with the one backdrop palette and then appends one picture per entry of STORES.
 */
#include "tools/vyrgen/menus/payload_pictures.h"

#include <string>

#include "tools/vyrgen/pictures/backdrops.h"
#include "tools/vyrgen/pictures/lettering.h"

namespace vyr::vyrgen {

namespace {

// Where the stores hang: the top-left corner of a store's picture, hardpoints 0 to 10, as the
// pylon file places them; the pylon itself stands above the corner's right.
constexpr int HARDPOINTS[11][2] = {{39, 241},  {76, 251},  {115, 245}, {165, 243}, {235, 195}, {416, 279},
                                   {386, 278}, {352, 267}, {307, 257}, {277, 202}, {237, 265}};
// The fuselage, canopy and intakes are centred on this x, and the two wing strokes meet at it.
constexpr int CENTRE_X = 245;
// Above the text panel, right of every store a hardpoint can carry and below the store picks.
constexpr TextBox PAYLOAD_TITLE = {492, 246, 138, 30};

// The buttons' places: the backdrops carry their faces, the button pictures their pressed look.
constexpr Plate ACCEPT = {534, 446, 636, 475, "ACCEPT"}, CLEAR = {427, 446, 530, 475, "CLEAR"};
constexpr Plate SALVO_ACCEPT = {108, 326, 212, 356, "ACCEPT"}, SALVO_BACK = {239, 327, 340, 355, "BACK"};
// The salvo rows' steppers, on the mid and the inner row.
constexpr int SALVO_ROWS[2] = {235, 293};
// Both plates hang off the row's y, but with different spans: for row 235 the minus plate is {286,
// 233, 305, 248} and the plus plate is {387, 228, 408, 246}.
constexpr Plate minus_plate(int y) { return {286, y - 2, 305, y + 13, ""}; }
constexpr Plate plus_plate(int y) { return {387, y - 7, 408, y + 11, ""}; }

// A stepper's plate with its sign, too small for lettering, drawn as bars.
void draw_stepper(Image& image, const Plate& plate, bool plus, bool pressed) {
    draw_plate(image, plate, pressed);
    // Integer midpoint, so plate 286..305 gives cx 295; pressed moves the sign one pixel right and
    // down, and white ink sets it apart.
    const int cx = (plate.x0 + plate.x1) / 2 + (pressed ? 1 : 0), cy = (plate.y0 + plate.y1) / 2 + (pressed ? 1 : 0);
    const uint8_t ink = pressed ? WHITE : HUD_LAST;
    // Both signs get the horizontal bar, clipped to the whole image; the plus adds a vertical bar
    // through the same centre.
    paint(image, 0, 0, image.width, image.height, box(cx - 4, cy - 1, cx + 4, cy + 1), ink);
    if (plus) paint(image, 0, 0, image.width, image.height, box(cx - 1, cy - 4, cx + 1, cy + 4), ink);
}

// The pressed stepper as a picture of its own, the size of its plate.
Image pressed_stepper(const Plate& plate, bool plus) {
    // Coordinates are inclusive, hence the +1: the minus plate of row 235 gives a 20 by 16 image.
    Image image(plate.x1 - plate.x0 + 1, plate.y1 - plate.y0 + 1);
    // The same drawing is redone at the origin with a plate spanning the image, so it matches the
    // face drawn into the salvo window.
    draw_stepper(image, {0, 0, image.width - 1, image.height - 1, ""}, plus, true);
    return image;
}

// Picks the outline in store_picture: BOMB and CLUSTER share fins and a tail cone, while POD and
// GUN share a body and differ only by the gun's barrel.
enum class Shape { BOMB, RETARDED, GUIDED, MISSILE, ROCKETS, POD, TANK, GUN, CLUSTER };

struct Store {
    const char* file;
    int width, height;
    Shape shape;
    uint8_t body;
};

// The order here is the order of the store files after the fixed pictures.
const Store STORES[] = {
    {"gepod", 51, 112, Shape::GUN, STEEL + 10},        {"aim-9l", 34, 71, Shape::MISSILE, WHITE},
    {"amraam", 39, 95, Shape::MISSILE, WHITE},         {"lau-3a", 26, 42, Shape::ROCKETS, STEEL + 12},
    {"mav_tv", 33, 68, Shape::MISSILE, STEEL + 26},    {"mav_ir", 33, 67, Shape::MISSILE, STEEL + 22},
    {"durandal", 27, 63, Shape::RETARDED, LAND + 4},   {"harm", 41, 107, Shape::MISSILE, STEEL + 28},
    {"mk_82", 22, 55, Shape::BOMB, LAND + 6},          {"mk_82ret", 22, 56, Shape::RETARDED, LAND + 6},
    {"mk_82pv", 34, 81, Shape::GUIDED, LAND + 6},      {"mk_83", 30, 74, Shape::BOMB, LAND + 4},
    {"mk_83ret", 32, 77, Shape::RETARDED, LAND + 4},   {"mk_83pv", 43, 98, Shape::GUIDED, LAND + 4},
    {"mk_84", 36, 92, Shape::BOMB, LAND + 2},          {"mk_84ret", 40, 96, Shape::RETARDED, LAND + 2},
    {"mk_84pv", 53, 113, Shape::GUIDED, LAND + 2},     {"cbu-87", 26, 56, Shape::CLUSTER, LAND + 8},
    {"cbu-89", 26, 56, Shape::CLUSTER, STEEL + 8},     {"alq-131", 26, 61, Shape::POD, STEEL + 14},
    {"lant_l", 29, 67, Shape::POD, STEEL + 18},        {"lant_r", 24, 59, Shape::POD, STEEL + 18},
    {"orpheus", 41, 90, Shape::POD, STEEL + 12},       {"fuel_1", 50, 95, Shape::TANK, STEEL + 16},
    {"fuel_2", 64, 130, Shape::TANK, STEEL + 16},
};

// A store seen from the side, nose down: the body between a top and a nose, fins at the tail.
Image store_picture(const Store& s) {
    Image image(s.width, s.height);
    const double w = s.width, h = s.height, cx = w / 2;
    // r is the body's half-width: 0.42 of the width for tanks, 0.12 for missiles and 0.28 for the
    // rest. For aim-9l (34 wide) that gives cx 17 and r 4.08.
    const double r = s.shape == Shape::TANK ? w * 0.42 : s.shape == Shape::MISSILE ? w * 0.12 : w * 0.28;
    const Region lug = box(cx - 1, 0, cx + 1, 3);
    // The default body is a cylinder from 22% to 72% of the height, rounded by a disc and closed
    // by a nose triangle ending two rows above the bottom. MISSILE, ROCKETS, POD, GUN and TANK
    // replace it.
    Region body = unite({box(cx - r, h * 0.22, cx + r, h * 0.72), disc(cx, h * 0.72, r),
                         triangle(cx - r, h * 0.72, cx + r, h * 0.72, cx, h - 2)});
    // A degenerate box as the default, left unchanged for ROCKETS, POD and TANK.
    Region fins = box(0, 0, 0, 0);
    switch (s.shape) {
    case Shape::BOMB:
    case Shape::CLUSTER:
        fins = unite({triangle(cx - r, h * 0.3, cx - w * 0.48, h * 0.06, cx - r, h * 0.06),
                      triangle(cx + r, h * 0.3, cx + w * 0.48, h * 0.06, cx + r, h * 0.06)});
        body = unite({body, box(cx - r * 0.6, 4, cx + r * 0.6, h * 0.22)});
        break;
    case Shape::RETARDED:
        // The tail fins are a wide box across the tail, joined to the body by a narrower neck.
        fins = unite({box(cx - w * 0.48, 4, cx + w * 0.48, h * 0.16), box(cx - r * 0.6, h * 0.16, cx + r * 0.6, h * 0.22)});
        break;
    case Shape::GUIDED:
        fins = unite({triangle(cx - r, h * 0.3, cx - w * 0.48, h * 0.04, cx - r, h * 0.04),
                      triangle(cx + r, h * 0.3, cx + w * 0.48, h * 0.04, cx + r, h * 0.04),
                      triangle(cx - r * 0.5, h * 0.86, cx - w * 0.45, h * 0.82, cx - r * 0.5, h * 0.78),
                      triangle(cx + r * 0.5, h * 0.86, cx + w * 0.45, h * 0.82, cx + r * 0.5, h * 0.78)});
        body = unite({body, box(cx - r * 0.6, 4, cx + r * 0.6, h * 0.22), box(cx - r * 0.5, h * 0.72, cx + r * 0.5, h - 4)});
        break;
    case Shape::MISSILE:
        // A missile gets a slimmer and longer body reaching to 90% of the height, with tail fins
        // and a second pair of fins further down.
        body = unite({box(cx - r, 4, cx + r, h * 0.9), triangle(cx - r, h * 0.9, cx + r, h * 0.9, cx, h - 1)});
        fins = unite({triangle(cx - r, h * 0.22, cx - w * 0.48, h * 0.06, cx - r, h * 0.04),
                      triangle(cx + r, h * 0.22, cx + w * 0.48, h * 0.06, cx + r, h * 0.04),
                      triangle(cx - r, h * 0.8, cx - w * 0.3, h * 0.72, cx - r, h * 0.66),
                      triangle(cx + r, h * 0.8, cx + w * 0.3, h * 0.72, cx + r, h * 0.66)});
        break;
    case Shape::ROCKETS:
        // Three r wide: for lau-3a (26 wide) r is 7.28, so the box runs from x 2.08 to 23.92.
        body = box(cx - r * 1.5, 4, cx + r * 1.5, h - 2);
        break;
    case Shape::POD:
    case Shape::GUN:
        body = unite({box(cx - r, h * 0.1, cx + r, h * 0.85), disc(cx, h * 0.85, r), disc(cx, h * 0.1 + r * 0.2, r)});
        if (s.shape == Shape::GUN) fins = box(cx - 2, h * 0.85, cx + 2, h - 1);
        break;
    case Shape::TANK:
        body = unite({disc(cx, h * 0.42, r), triangle(cx - r * 0.9, h * 0.5, cx + r * 0.9, h * 0.5, cx, h - 1),
                      triangle(cx - r * 0.8, h * 0.35, cx + r * 0.8, h * 0.35, cx, 4)});
        break;
    }
    // Layered lug, then fins, then body, so that the body covers the fins' roots.
    paint(image, 0, 0, s.width, s.height, lug, STEEL + 4);
    paint_outlined(image, 0, 0, s.width, s.height, fins, BLACK, uint8_t(s.body - 2));
    paint_outlined(image, 0, 0, s.width, s.height, body, BLACK, s.body);
    // A band of colour where the store's kind is painted: yellow for explosive, brown for rockets.
    const uint8_t band = s.shape == Shape::POD || s.shape == Shape::TANK ? STEEL + 6
                         : s.shape == Shape::ROCKETS                      ? RED
                                                                          : AMBER_LAST - 4;
    // The band tests the body region itself, so it stays inside the store's outline. It is about
    // two rows high at 55% of the height and inset one pixel from the sides.
    paint(image, 0, 0, s.width, s.height,
          [&](double x, double y) { return body(x, y) && y > h * 0.55 && y < h * 0.55 + 2 && x > cx - r + 1 && x < cx + r - 1; },
          band);
    // Three black tube mouths near the bottom, r apart, centred on cx.
    if (s.shape == Shape::ROCKETS)
        for (int i = -1; i <= 1; ++i) paint(image, 0, 0, s.width, s.height, disc(cx + i * r, h - 5, 1.5), BLACK);
    return image;
}

// A hangar wall over a floor of concrete slabs.
Image hangar() {
    Image image(WIDTH, HEIGHT);
    // The wall darkens from 0.15 to 0.35 of the SLATE range down to row 360; below that the floor
    // has a flat 0.55.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            image.at(x, y) = y < 360 ? shade(SLATE, SLATE_LAST, 0.15 + 0.2 * y / 360.0) : shade(SLATE, SLATE_LAST, 0.55);
    // Slab joints run every 24 rows from the floor's top edge.
    for (int y = 360; y < HEIGHT; y += 24)
        for (int x = 0; x < WIDTH; ++x) image.at(x, y) = SLATE + 6;
    return image;
}

// The aircraft from the front in the hangar: wings from tip to tip through the hardpoints, the
// fuselage, intakes and fin on the centre line.
Image aircraft_front() {
    // Everything is drawn over the hangar in back-to-front order: wings, fuselage, intakes,
    // canopy, then pylons.
    Image image = hangar();
    // Wing leading edges, down a little to the right, as the aircraft is seen from front left.
    const Region wings = unite({stroke(30, 236, CENTRE_X, 228, 6), stroke(CENTRE_X, 228, 440, 274, 6)});
    const Region fuselage = unite({disc(CENTRE_X, 232, 34), box(CENTRE_X - 6, 120, CENTRE_X + 6, 232),
                                   triangle(CENTRE_X - 8, 200, CENTRE_X + 8, 200, CENTRE_X, 110)});
    const Region intakes = unite({disc(CENTRE_X - 22, 258, 12), disc(CENTRE_X + 22, 262, 12)});
    paint_outlined(image, 0, 0, WIDTH, HEIGHT, wings, BLACK, STEEL + 12);
    paint_outlined(image, 0, 0, WIDTH, HEIGHT, fuselage, BLACK, STEEL + 14);
    paint_outlined(image, 0, 0, WIDTH, HEIGHT, intakes, BLACK, BLACK);
    paint(image, 0, 0, WIDTH, HEIGHT, disc(CENTRE_X, 222, 9), SKY + 30);  // canopy
    for (const auto& p : HARDPOINTS) {
        // Each pylon stands 8 pixels right of its hardpoint's corner and runs from 12 above it to
        // 2 below.
        const int x = p[0] + 8, y = p[1];
        paint_outlined(image, 0, 0, WIDTH, HEIGHT, box(x - 2, y - 12, x + 2, y + 2), BLACK, STEEL + 8);
    }
    // The panel beside the aircraft where the store's name and the weight are written.
    for (int y = 298; y < 444; ++y)
        for (int x = 458; x < 632; ++x) image.at(x, y) = (x == 458 || y == 298 || x == 631 || y == 443) ? SLATE + 20 : BLACK;
    // The title is lettered into PAYLOAD_TITLE, which sits above the panel drawn just before.
    letter_box(image, PAYLOAD_TITLE, "PAYLOAD", 16, 1.8, AMBER_LAST - 6, AMBER_LAST - 6, true);
    // Only the unpressed faces go into the backdrop; the pressed ones become separate pictures in
    // payload_pictures.
    for (const Plate& plate : {ACCEPT, CLEAR}) draw_plate(image, plate, false);
    return image;
}

// The salvo window: a panel on the hangar wall with the rows' steppers.
Image salvo_window() {
    Image image = hangar();
    // A one-pixel border on rows 200 and 369 and on columns 20 and 419, around a flat 0.4 shade.
    for (int y = 200; y < 370; ++y)
        for (int x = 20; x < 420; ++x)
            image.at(x, y) = (x == 20 || y == 200 || x == 419 || y == 369) ? SLATE + 24 : shade(SLATE, SLATE_LAST, 0.4);
    letter_box(image, {30, 204, 380, 24}, "SALVO SIZE", 14, 1.6, AMBER_LAST - 6, AMBER_LAST - 6, true);
    for (const Plate& plate : {SALVO_ACCEPT, SALVO_BACK}) draw_plate(image, plate, false);
    // Each row gets a minus and a plus stepper. SALVO_ROWS[0] gives the files numbered 1 and
    // SALVO_ROWS[1] the files numbered 2.
    for (int y : SALVO_ROWS) {
        draw_stepper(image, minus_plate(y), false, false);
        draw_stepper(image, plus_plate(y), true, false);
    }
    return image;
}

Image highlight() {
    Image image(35, 70);
    // A 35 by 70 frame, three pixels thick: the outer box minus the inner one.
    paint(image, 0, 0, 35, 70, subtract(box(0, 0, 34, 69), box(3, 3, 31, 66)), AMBER_LAST - 4);
    return image;
}

}  // namespace

std::vector<PictureFile> payload_pictures() {
    // Built once and shared by every file, backdrops and buttons alike.
    const Palette palette = backdrop_palette();
    std::vector<PictureFile> files = {
        {"menuscrn/pay_off.lbm", {aircraft_front(), palette}, true},
        {"menuscrn/psalv_of.lbm", {salvo_window(), palette}, true},
        {"menuscrn/select.bbm", {highlight(), palette}, true},
        {"menuscrn/accept.bbm", {pressed_plate(ACCEPT), palette}, true},
        {"menuscrn/clear.bbm", {pressed_plate(CLEAR), palette}, true},
        {"menuscrn/accept1.bbm", {pressed_plate(SALVO_ACCEPT), palette}, true},
        {"menuscrn/back1.bbm", {pressed_plate(SALVO_BACK), palette}, true},
        {"menuscrn/minus1.bbm", {pressed_stepper(minus_plate(SALVO_ROWS[0]), false), palette}, true},
        {"menuscrn/minus2.bbm", {pressed_stepper(minus_plate(SALVO_ROWS[1]), false), palette}, true},
        {"menuscrn/plus1.bbm", {pressed_stepper(plus_plate(SALVO_ROWS[0]), true), palette}, true},
        {"menuscrn/plus2.bbm", {pressed_stepper(plus_plate(SALVO_ROWS[1]), true), palette}, true},
    };
    // One file per store, named from its file field and drawn by store_picture.
    for (const Store& store : STORES)
        files.push_back({std::string("menuscrn/") + store.file + ".bbm", {store_picture(store), palette}, true});
    return files;
}

}  // namespace vyr::vyrgen
