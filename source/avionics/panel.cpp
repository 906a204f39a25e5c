/*
 * Draws the cockpit's instruments into the panel screen each frame: needle dials read through
 * precomputed angle tables, rolling digit drums, sliding tapes, the two attitude balls, the
 * compass tape and the HSI. Calls that draw the lamps, message area and MFDs run in between. Every
 * instrument takes its position and size from its cockpit picture, and needles are drawn in a
 * -1.0..1.0 plot window laid over that picture, so the art must be loaded first. The dial tables
 * and compass labels are filled once at set-up and read by the draw calls and the *_dial_angle
 * functions. The acceleration indicator is drawn in every view.
 */
#include "source/avionics/panel.h"

#include <algorithm>
#include <cstdio>

#include "library/3dvisual/sky.h"
#include "library/3dvisual/viewport.h"
#include "library/debug/fatal.h"
#include "library/graphics/circle.h"
#include "library/graphics/font.h"
#include "library/graphics/palette.h"
#include "library/graphics/plot.h"
#include "library/graphics/plot_draw.h"
#include "library/graphics/rect.h"
#include "library/graphics/screen.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "source/avionics/flight_data.h"
#include "source/avionics/lamps.h"
#include "source/avionics/messages.h"
#include "source/avionics/mfd.h"
#include "source/avionics/night_vision.h"
#include "source/avionics/panel_art.h"
#include "source/avionics/threat_warning.h"
#include "source/avionics/vcockpit.h"
#include "source/avionics/views.h"
#include "source/base/frame_clock.h"
#include "source/drone/user_drone.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "source/avionics/fxavionc";
constexpr int32_t ONE = 0x100000;  // 1.0 in an instrument's world window
constexpr int32_t NEEDLE_LENGTH = 0xc0000;
constexpr int32_t EXTERNAL_FUEL_NEEDLE_LENGTH = 0x99999;
constexpr int32_t FULL_FUEL = 7500;
constexpr int32_t FEET_PER_TURN = 1000 * 256;
constexpr uint32_t COMPASS_STEP = 0x71c71c7;  // ten degrees
constexpr int32_t COMPASS_TICK_SPACING = 345006;
constexpr int32_t MAX_AOA = 32 * 4 + 1, MIN_AOA = -(5 * 4 + 1);  // quarter degrees
constexpr int32_t MAX_CLIMB = 6000 * 256;                        // 1/256 ft per minute
constexpr int32_t VVI_UNITS_PER_ROW = 12800;
constexpr int FUEL_FLOW_MIDDLE_ROWS = 22, FUEL_FLOW_MIDDLE_LIFT = 6;  // half of each neighbour shows
constexpr int AOA_REFERENCE_ROW = 18, VVI_REFERENCE_ROW = 19, VVI_ZERO_TOP = 105;
constexpr int32_t LANDING_NEEDLE_TRAVEL = 0xccccc;
constexpr int32_t LOCALISER_CENTRE = 0x28f5, LOCALISER_LEFT = -0xcf5c1, LOCALISER_RIGHT = 0xca3d7;
constexpr uint32_t HORIZON_SKY = 0xdededede, HORIZON_SKY_NIGHT = 0xe6e6e6e6, HORIZON_GROUND = 0xe2e2e2e2;
constexpr uint32_t STANDBY_GROUND = 0xe0e0e0e0, STANDBY_SKY = 0xf2f2f2f2;
constexpr uint32_t HSI_BACKGROUND = 0xe0e0e0e0;
constexpr uint32_t COMPASS_BACKGROUND = 0xe1e1e1e1;
constexpr int32_t HSI_ROSE_RADIUS = 0xd0000;
constexpr int HSI_LABEL_PIXELS = 16;
const char* const HSI_LABELS[12] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};

// These are indexed by the clamped reading (0..100 percent, 0..850 knots, 0..1100 FTIT) and filled
// by the build_* calls.
uint32_t rpm_table[101];
uint32_t airspeed_table[851];
uint32_t ftit_table[1101];
char compass_labels[36][3];

// Each segment fills count entries from index first, starting at start_degrees and stepping
// span_degrees / divisor per entry. For example, first 0, count 3, start 30, span 10 and divisor 1
// give 30, 40 and 50 degrees. The top value's entry is written separately from top_degrees.
// Products are done in 64 bits and cut to 32, so angles wrap as binary angles.
void build_dial_table(const DialScale& scale, uint32_t* table) {
    for (int s = 0; s < scale.segment_count; ++s) {
        const DialSegment& g = scale.segments[s];
        for (int i = 0; i < g.count; ++i)
            table[g.first + i] = uint32_t(g.start_degrees * uint64_t(DEGREE) + uint64_t(i) * g.span_degrees * DEGREE / uint32_t(g.divisor));
    }
    table[scale.top_value] = uint32_t(scale.top_degrees * uint64_t(DEGREE));
}

const PanelPicture& art(CockpitArt a) { return cockpit_art[a]; }

void draw_opaque(CockpitArt a) {
    const PanelPicture& p = art(a);
    blit_opaque(p.x, p.y, p.width, p.height, p.pixels, 0);
}

void draw_transparent(CockpitArt a) {
    const PanelPicture& p = art(a);
    blit_transparent(p.x, p.y, p.width, p.height, p.pixels, 0);
}

// The cockpit's darkest colour is left as it is: a shade darkens by wrapping round.
void add_shade(CockpitArt a) {
    const PanelPicture& p = art(a);
    const Sprite sprite{p.width, p.height, 0, 0, p.pixels};
    blit_additive(COCKPIT_FIRST_COLOUR, p.x, p.y, &sprite);
}

// The instrument's world window, -1.0..1.0 both ways over its picture.
void plot_over(CockpitArt a) {
    const PanelPicture& p = art(a);
    set_plot(p.x, p.y, p.width, p.height, -ONE, -ONE, ONE, ONE);
}

// A needle from the dial's centre, turned clockwise by `angle`.
void draw_needle(CockpitArt dial, uint32_t angle, int32_t length = NEEDLE_LENGTH) {
    plot_over(dial);
    // The plot turns the opposite way to the dial, hence 0 - angle. With angle 0 the needle lies
    // along the window's +y axis.
    set_plot_rotation(0u - angle);
    draw_plot_line(0, 0, 0, length, NEEDLE_COLOUR);
}

void draw_dial(CockpitArt dial, CockpitArt cap, uint32_t angle) {
    draw_opaque(dial);
    draw_needle(dial, angle);
    draw_transparent(cap);
}

// One drum: the cell of `digit` shifted down by `roll` rows, `rows` tall from `lift` rows higher.
void draw_drum(CockpitArt strip, int x, int y, int cell, int roll, int rows = 0, int lift = 0) {
    const PanelPicture& p = art(strip);
    if (!rows) rows = p.cell_height;
    // The read start is clamped so the block of rows always lies inside the picture. For example,
    // cell_height 10, cell 3, roll 4 and no lift read rows 34..43.
    const int top = std::clamp(cell * p.cell_height + roll - lift, 0, p.height - rows);
    blit_opaque(x, y - lift, p.width, rows, p.pixels + size_t(top) * p.width, 0);
}

// Drums from `x` leftwards `spacing` apart; only the first rolls on its own, each higher one
// with it while every drum below shows 9.
void draw_rolling_drums(CockpitArt strip, int x, int y, int spacing, int32_t value, int drums, int roll) {
    bool rolling = true;
    // For value 129 and roll 5, the units drum (9) rolls 5 rows. The tens drum (2) rolls 5 as well
    // because the drum below shows 9, but the hundreds drum (1) does not roll.
    for (int k = 0; k < drums; ++k, value /= 10) {
        const int digit = value % 10;
        draw_drum(strip, x - k * spacing, y, digit, rolling ? roll : 0);
        rolling = rolling && digit == 9;
    }
}

// A tape read through its window from `top`; rows outside the picture show its blank colour.
void draw_tape(CockpitArt tape, int top, int reference_row) {
    const PanelPicture& p = art(tape);
    const int window = p.cell_height;
    const int first = std::max(top, 0), last = std::min(top + window, p.height);
    // The blank colour is the fill pattern of the last pixel in the picture's top row.
    const uint32_t blank = fill_patterns[p.pixels[p.width - 1]];
    // With a window of 40 and top -10, this fills 10 blank rows and then draws picture rows 0..29
    // below them. The reference line is always drawn at reference_row of the window.
    if (first > top) fill_rect(blank, p.x, p.y, p.width, first - top);
    if (last > first) blit_opaque(p.x, p.y + first - top, p.width, last - first, p.pixels + size_t(first) * p.width, 0);
    if (top + window > last) fill_rect(blank, p.x, p.y + last - top, p.width, top + window - last);
    draw_hline(REFERENCE_COLOUR, p.x, p.x + p.width - 1, p.y + reference_row);
}

int32_t clamp_value(int32_t value, int32_t low, int32_t high) { return std::clamp(value, low, high); }

void draw_horizon() {
    const PanelPicture& p = art(ART_HORIZON_BEZEL);
    if (player_position)
        draw_horizon_ball(p.x, p.y, p.width, p.height, player_position, HORIZON_GROUND,
                          night_vision_on ? HORIZON_SKY_NIGHT : HORIZON_SKY);
    if (!night_vision_on) add_shade(ART_HORIZON_SHADE);
    plot_over(ART_HORIZON_BEZEL);
    // Needle values are scaled by LANDING_NEEDLE_TRAVEL over 2^31, so a value of 2^30 moves half
    // the travel. The glide slope is negated and the localiser shifted by LOCALISER_CENTRE before
    // both are clamped.
    const int32_t glide = clamp_value(
        int32_t(-(int64_t(LANDING_NEEDLE_TRAVEL) * flight_data.glide_slope_needle >> 31)), -LANDING_NEEDLE_TRAVEL,
        LANDING_NEEDLE_TRAVEL);
    const int32_t localiser = clamp_value(
        int32_t((int64_t(LANDING_NEEDLE_TRAVEL) * flight_data.localiser_needle >> 31) - LOCALISER_CENTRE),
        LOCALISER_LEFT, LOCALISER_RIGHT);
    draw_plot_line(-0xa0000, glide, 0xa0000, glide, NEEDLE_COLOUR);
    draw_plot_line(localiser, -0xa0000, localiser, 0xa0000, NEEDLE_COLOUR);
    draw_transparent(ART_HORIZON_BEZEL);
}

void draw_aoa_tape() {
    // AoA in quarter degrees is clamped to -21..129, and the tape moves three rows per degree. 0
    // degrees gives top (129 - 0) * 3 / 4 = 96, the maximum gives 0 and the minimum gives 112.
    const int32_t quarters = clamp_value(int32_t(int64_t(flight_data.angle_of_attack) * 4 / int64_t(DEGREE)), MIN_AOA, MAX_AOA);
    draw_tape(ART_AOA_TAPE, (MAX_AOA - quarters) * 3 / 4, AOA_REFERENCE_ROW);
}

void draw_fuel_flow() {
    const PanelPicture& p = art(ART_FUEL_FLOW_DIGITS);
    int32_t flow = std::max(flight_data.fuel_flow, 0);
    for (int k = 0; k < 5; ++k, flow /= 10) {
        // Cell 0 of the strip is skipped, so digit d is drawn from cell d + 1. Five drums go
        // leftwards 11 pixels apart, none of them rolling.
        const int cell = flow % 10 + 1;
        if (k == 2)
            draw_drum(ART_FUEL_FLOW_DIGITS, p.x - k * 11, p.y, cell, 0, FUEL_FLOW_MIDDLE_ROWS, FUEL_FLOW_MIDDLE_LIFT);
        else
            draw_drum(ART_FUEL_FLOW_DIGITS, p.x - k * 11, p.y, cell, 0);
    }
    add_shade(ART_FUEL_FLOW_SHADE);
}

void draw_fuel_gauge() {
    draw_opaque(ART_FUEL_DIAL);
    const int32_t pounds[2] = {flight_data.internal_fuel, flight_data.external_fuel};
    const int32_t lengths[2] = {NEEDLE_LENGTH, EXTERNAL_FUEL_NEEDLE_LENGTH};
    plot_over(ART_FUEL_DIAL);
    for (int k = 0; k < 2; ++k) {
        // Each needle turns from 127 degrees at empty, through 0 at 3750 lb, to -127 at 7500 lb, a
        // 254 degree sweep. The rotation is set directly here, not negated as in draw_needle.
        const int32_t lb = clamp_value(pounds[k], 0, FULL_FUEL);
        set_plot_rotation(uint32_t(int64_t(127 * DEGREE) - int64_t(254) * DEGREE * lb / FULL_FUEL));
        draw_plot_line(0, 0, 0, lengths[k], NEEDLE_COLOUR);
    }
    draw_transparent(ART_FUEL_CAP);
}

void draw_altimeter() {
    const int32_t altitude = std::max(flight_data.altitude, 0);
    draw_opaque(ART_ALTIMETER_DIAL);
    // The needle makes one turn per FEET_PER_TURN, and 25600 units make one step of the hundreds
    // drums. For example, 315904 gives hundreds 12 with remainder 8704. The units drum then rolls
    // 8704 / 25600 of a cell, and the needle sits at 59904 / 256000 of a turn.
    draw_needle(ART_ALTIMETER_DIAL, uint32_t(uint64_t(altitude % FEET_PER_TURN) * 0x100000000ull / FEET_PER_TURN));
    const PanelPicture& p = art(ART_ALTIMETER_DIGITS);
    // Two drums at fixed x positions always show cell 0.
    draw_drum(ART_ALTIMETER_DIGITS, 680, p.y, 0, 0);
    draw_drum(ART_ALTIMETER_DIGITS, 684, p.y, 0, 0);
    const int32_t hundreds = altitude / 25600;
    draw_rolling_drums(ART_ALTIMETER_DIGITS, p.x, p.y, 4, hundreds, 3, altitude % 25600 * p.cell_height / 25600);
    add_shade(ART_ALTIMETER_SHADE);
}

void draw_nozzle_gauge() {
    const int32_t percent = std::max(flight_data.throttle, 0);
    // The needle sits at 30 degrees at 0% plus 3 per percent, so 50% gives 180. From 100% on it is
    // held at 325.
    const uint32_t angle = percent >= 100 ? uint32_t(325 * uint64_t(DEGREE)) : uint32_t((30 + 3 * uint64_t(percent)) * DEGREE);
    draw_dial(ART_NOZZLE_DIAL, ART_NOZZLE_CAP, angle);
}

void draw_vvi_tape() {
    const int32_t v = clamp_value(flight_data.vertical_speed, -MAX_CLIMB, MAX_CLIMB);
    // The climb rate is clamped to 6000 ft/min either way, which moves the tape top 120 rows
    // either side of row 105. Rows past the picture show blank through draw_tape.
    draw_tape(ART_VVI_TAPE, VVI_ZERO_TOP - v / VVI_UNITS_PER_ROW, VVI_REFERENCE_ROW);
}

void draw_airspeed_indicator() {
    draw_dial(ART_AIRSPEED_DIAL, ART_AIRSPEED_CAP, airspeed_table[clamp_value(flight_data.indicated_airspeed, 0, 850)]);
    const PanelPicture& p = art(ART_MACH_DIGITS);
    // Mach is shown in hundredths, capped at 99.0 before scaling. Mach 0.85 gives m = 85, so the
    // two drums show 8 and 0 and the first rolls half a cell for the 5.
    const int32_t m = flight_data.mach > 0 ? int32_t(std::min(flight_data.mach, 99.0) * 100) : 0;
    draw_rolling_drums(ART_MACH_DIGITS, p.x, p.y, 6, m / 10, 2, m % 10 * p.cell_height / 10);
    add_shade(ART_MACH_SHADE);
    update_stall_warning();
}

void draw_compass_tape() {
    const PanelPicture& p = art(ART_COMPASS_BEZEL);
    fill_rect(COMPASS_BACKGROUND, p.x, p.y, p.width, p.height);
    plot_over(ART_COMPASS_BEZEL);
    const uint32_t heading = flight_data.heading;
    // The heading splits into a ten-degree step and a fraction turned into plot units. Nine ticks,
    // from four steps left to four steps right, are drawn around it and wrapped modulo 36. For
    // example, 95 degrees gives step 9 and a shift of half a spacing, so the E label sits just
    // left of centre.
    const int step = int(heading / COMPASS_STEP);
    const int32_t shift = int32_t(uint64_t(heading % COMPASS_STEP) * COMPASS_TICK_SPACING / COMPASS_STEP);
    select_font(&font_small);
    text_colour = NEEDLE_COLOUR;
    for (int i = 0; i < 9; ++i) {
        const int s = ((step - 4 + i) % 36 + 36) % 36;
        const int32_t x = (i - 4) * COMPASS_TICK_SPACING - shift;
        // Every third step (30 degrees) gets a long tick and its label. Two-character labels are
        // moved 5 pixels left, single ones 2.
        const bool labelled = s % 3 == 0;
        draw_plot_line(x, -ONE, x, labelled ? -0x20000 : -0x70000, NEEDLE_COLOUR);
        if (!labelled) continue;
        place_text_at_plot_point(x, -0x20000);
        text_x += compass_labels[s][1] ? -5 : -2;
        text_y -= 9;
        draw_text(compass_labels[s]);
    }
    draw_transparent(ART_COMPASS_BEZEL);
    add_shade(ART_COMPASS_SHADE);
}

void draw_ftit_gauge() { draw_dial(ART_FTIT_DIAL, ART_FTIT_CAP, ftit_table[clamp_value(flight_data.ftit, 0, 1100)]); }

void draw_standby_attitude() {
    const PanelPicture& p = art(ART_STANDBY_ATTITUDE);
    if (player_position) draw_attitude_ball(p.x, p.y, p.width, p.height, player_position, STANDBY_GROUND, STANDBY_SKY);
    draw_transparent(ART_STANDBY_ATTITUDE);
}

void draw_hsi() {
    const PanelPicture& p = art(ART_HSI_BEZEL);
    fill_rect(HSI_BACKGROUND, p.x, p.y, p.width, p.height);
    plot_over(ART_HSI_BEZEL);
    const uint32_t heading = flight_data.heading;
    select_font(&font_small);
    text_colour = NEEDLE_COLOUR;
    const int cx = p.x + p.width / 2, cy = p.y + p.height / 2;
    for (int k = 0; k < 12; ++k) {
        // Each of the 12 labels sits at its own heading minus the aircraft's, so the rose turns
        // with the aircraft. Minor ticks follow at 10 and 20 degrees past each label.
        const uint32_t shown = uint32_t(k * 30 * uint64_t(DEGREE)) - heading;  // clockwise from the lubber line
        set_plot_rotation(0u - shown);
        draw_plot_line(0, HSI_ROSE_RADIUS * 9 / 10, 0, HSI_ROSE_RADIUS, NEEDLE_COLOUR);
        for (int minor : {10, 20}) {
            set_plot_rotation(0u - shown - uint32_t(minor * uint64_t(DEGREE)));
            draw_plot_line(0, HSI_ROSE_RADIUS * 97 / 100, 0, HSI_ROSE_RADIUS, NEEDLE_COLOUR);
        }
        set_plot_rotation(0);
        // lookup_sin and lookup_cos return 1.31 fractions, so after >> 31 the label lies 16 pixels
        // from the rose's centre. That position is written straight into text_x and text_y in
        // screen pixels.
        const int32_t lx = int32_t(int64_t(lookup_sin(shown)) * HSI_LABEL_PIXELS >> 31);
        const int32_t ly = int32_t(int64_t(lookup_cos(shown)) * HSI_LABEL_PIXELS >> 31);
        place_text_at_plot_point(0, 0);
        text_x = cx + lx - get_text_width(HSI_LABELS[k]) / 2;
        text_y = cy - ly - 2;
        draw_text(HSI_LABELS[k]);
    }
    draw_transparent(ART_HSI_BEZEL);
    plot_over(ART_HSI_BEZEL);
    const uint32_t relative = flight_data.steerpoint_bearing - heading;
    set_plot_rotation(0u - relative);
    draw_plot_line(0, 0, 0, HSI_ROSE_RADIUS * 3 / 4, NEEDLE_COLOUR);
    const PanelPicture& bearing = art(ART_HSI_BEARING_DIGITS);
    // The relative bearing is taken in tenths of a degree, 0..3599. For example, 90 degrees
    // (0x40000000) gives 900, drawn as 090 with no roll.
    const uint64_t tenths = uint64_t(relative) * 3600 / 0x100000000ull;
    draw_rolling_drums(ART_HSI_BEARING_DIGITS, bearing.x, bearing.y, 4, int32_t(tenths / 10), 3,
                       int(tenths % 10) * bearing.cell_height / 10);
    const PanelPicture& distance = art(ART_HSI_DISTANCE_DIGITS);
    draw_rolling_drums(ART_HSI_DISTANCE_DIGITS, distance.x, distance.y, 4,
                       std::min(flight_data.steerpoint_distance / NAUTICAL_MILE, 999), 3, 0);
}

}  // namespace

void build_rpm_dial_table() { build_dial_table(RPM_SCALE, rpm_table); }
void build_airspeed_dial_table() { build_dial_table(AIRSPEED_SCALE, airspeed_table); }
void build_ftit_dial_table() { build_dial_table(FTIT_SCALE, ftit_table); }

void init_compass_tape() {
    for (int s = 0; s < 36; ++s) {
        // Labels are N, E, S and W at steps 0, 9, 18 and 27, and the step number otherwise, e.g.
        // "3" for 30 degrees. Each fits its three-byte slot with the terminator.
        const char* letter = s == 0 ? "N" : s == 9 ? "E" : s == 18 ? "S" : s == 27 ? "W" : nullptr;
        std::snprintf(compass_labels[s], sizeof compass_labels[s], "%s", letter ? letter : "");
        if (!letter) std::snprintf(compass_labels[s], sizeof compass_labels[s], "%d", s);
    }
}

// Values outside a table's range are clamped to its ends before the lookup.
uint32_t rpm_dial_angle(int percent) { return rpm_table[clamp_value(percent, 0, 100)]; }
uint32_t airspeed_dial_angle(int knots) { return airspeed_table[clamp_value(knots, 0, 850)]; }
uint32_t ftit_dial_angle(int ftit) { return ftit_table[clamp_value(ftit, 0, 1100)]; }

void draw_cockpit_panel() {
    if (view_mode > 14) report_fatal_error("Unknown view mode.", SOURCE, __LINE__);
    // Drawing needs the cockpit view, a panel screen and loaded art. The FTIT cap's pixels serve
    // as the test for loaded art.
    if (view_mode == VIEW_COCKPIT && panel_screen && art(ART_FTIT_CAP).pixels) {
        // The current screen and plot window are saved, and both are restored after the panel is
        // drawn into panel_screen. The viewport is then reset for the 3D view.
        Screen* previous = get_current_screen();
        PlotWindow plot;
        save_plot(plot);
        select_screen(panel_screen);
        draw_horizon();
        draw_threat_panel();
        draw_gear_lamps();
        draw_caution_lamp();
        update_aoa_indexer();
        draw_aoa_tape();
        draw_fire_lamp();
        draw_hydraulics_lamp();
        draw_nose_wheel_lamp();
        draw_disc_lamp();
        draw_brake_lamp();
        draw_fuel_flow();
        draw_fuel_gauge();
        draw_altimeter();
        draw_nozzle_gauge();
        draw_dial(ART_RPM_DIAL, ART_RPM_CAP, rpm_dial_angle(flight_data.engine_rpm));
        update_low_altitude_warning();
        draw_vvi_tape();
        draw_airspeed_indicator();
        draw_compass_tape();
        draw_obstacle_lamp();
        draw_message_area();
        draw_ftit_gauge();
        draw_takeoff_landing_lamp();
        draw_standby_attitude();
        draw_hsi();
        draw_mfds();
        restore_plot(plot);
        select_screen(previous);
        set_viewport(0, 0, 640, 342);
    }
    // The weapons file their missiles again every tick; in an outside view too the list must not
    // keep the ones that have hit or been lost, or their tone would never stop.
    clear_incoming_missiles();
    draw_acceleration_indicator();
}

void draw_acceleration_indicator() {
    if (time_acceleration <= 1) return;
    // accelerator_flag is forced to 1 for this drawing and put back afterwards. Factors above 99
    // are shown as 99.
    const int kept = accelerator_flag;
    accelerator_flag = 1;
    fill_circle(20, 21, 9, fill_patterns[1]);
    draw_circle(19, 20, 9, 0);
    select_font(screen_width == 640 ? &font_large : &font_small);
    text_colour = 0;
    text_x = 15;
    text_y = 16;
    char text[16];
    std::snprintf(text, sizeof text, "x%d", std::min(time_acceleration, 99));
    draw_text(text);
    accelerator_flag = kept;
}

}  // namespace vyr
