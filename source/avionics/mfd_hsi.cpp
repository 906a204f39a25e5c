/*
 * Draws two pages on a display rectangle. The HSI is a north-up plan map around the aircraft with
 * the ILS approach cone, other network players, the route and the own aircraft. The frag plan is a
 * score table of the shown network players. The HSI page switches between a world window set from
 * hsi_scale and the unit window. It stores its rectangle in last_hsi_rect so the route drawer can
 * restore the map window without a rectangle argument. The frag plan page redraws only after its
 * timer passes 1.0.
 */
#include "source/avionics/mfd_hsi.h"

#include <cstdio>
#include <iterator>

#include "library/3dvisual/eye.h"
#include "library/3dvisual/plan_map.h"
#include "library/graphics/font.h"
#include "library/graphics/line.h"
#include "library/graphics/plot.h"
#include "library/graphics/plot_draw.h"
#include "library/maths/trig.h"
#include "source/avionics/avionics.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/night_vision.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"

namespace vyr {

// Advanced on each call of the frag plan drawer by the frame time times the time-acceleration
// request, and reset to zero on each redraw.
float frag_plan_timer = 0.0f;

namespace {

constexpr PlanMapOptions HSI_PLAN_MAP_OPTIONS = {1000, PLAN_MAP_TERRAIN | PLAN_MAP_OUTLINES};

constexpr int COLOUR_NIGHT = 207;
constexpr int COLOUR_PLAYER = 204;
constexpr int COLOUR_TEAM_PLAYER = 205;
constexpr int COLOUR_OWN = 224;
constexpr int COLOUR_ROUTE = 217;
constexpr int COLOUR_ROUTE_TEXT = 222;
constexpr int COLOUR_CONE = 207;
constexpr uint32_t CONE_DASHES = 0xcccccccc;
constexpr int32_t CONE_LENGTH = 18665472;                               // 12 nm
constexpr int32_t CONE_OFFSETS[] = {1633228, -1633228, 6781788, -6781788};  // about 5 and 20 degrees

constexpr int COLOUR_FRAG = 219;
constexpr int COLOUR_FRAG_OWN = 1;
constexpr int COLOUR_FRAG_FIRST = 222;
constexpr int COLOUR_FRAG_OTHER = 217;

// A closed outline, as fractions of the unit: x to the right, y forward.
constexpr double AIRCRAFT_OUTLINE[][2] = {
    {0, 0.15},       {0.03, 0},       {0.125, -0.075}, {0.02, -0.075},  {0.02, -0.1},
    {0.05, -0.125},  {0.05, -0.15},   {-0.05, -0.15},  {-0.05, -0.125}, {-0.02, -0.1},
    {-0.02, -0.075}, {-0.125, -0.075}, {-0.03, 0},
};

// Set by each HSI page draw before draw_hsi_route reads it; all zero until the first one.
MfdRect last_hsi_rect{};

void draw_aircraft_outline(int32_t unit, int colour) {
    // The modulo joins the last point back to the first, so n points give n lines and a closed
    // shape. Points scale by unit: with MFD_UNIT on the unit window, the nose at 0.15 sits 0.15 of
    // the way from the centre to the edge.
    constexpr int n = int(std::size(AIRCRAFT_OUTLINE));
    for (int i = 0; i < n; ++i) {
        const double* a = AIRCRAFT_OUTLINE[i];
        const double* b = AIRCRAFT_OUTLINE[(i + 1) % n];
        draw_plot_line(int32_t(a[0] * unit), int32_t(a[1] * unit), int32_t(b[0] * unit), int32_t(b[1] * unit), colour);
    }
}

// The map window around the aircraft, north up.
void set_hsi_map_window(const MfdRect& rect) {
    const Vector3& p = player_position->position;
    // hsi_scale is the half-width: the window spans 2 * hsi_scale on each axis, centred on the
    // player.
    set_mfd_plot(rect, p.x - hsi_scale, p.y - hsi_scale, p.x + hsi_scale, p.y + hsi_scale);
}

}  // namespace

const char* hsi_scale_label(int32_t scale) {
    // Each exact power of two from 1 << 20 to 1 << 24 has its own label; any other scale reads
    // 0.3.
    switch (scale) {
    case 1 << 24: return "10";
    case 1 << 23: return "5";
    case 1 << 22: return "2.5";
    case 1 << 21: return "1.3";
    case 1 << 20: return "0.7";
    default: return "0.3";
    }
}

void draw_ils_approach_cone() {
    const IlsBeacon* beacon = get_current_ils_beacon();
    if (!beacon) return;
    const int64_t sine = lookup_sin(beacon->runway_heading), cosine = lookup_cos(beacon->runway_heading);
    int32_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        // Turned so that the bearing from the beacon grows by the runway heading.
        const int64_t dx = CONE_OFFSETS[i], dy = -CONE_LENGTH;
        // The 64-bit products keep the multiplications from overflowing before the >> 31. At a
        // runway heading of 0 the offsets stay as they are, so each end point lies CONE_LENGTH
        // below the beacon in y and its offset away in x.
        x[i] = beacon->x + int32_t((dx * cosine + dy * sine) >> 31);
        y[i] = beacon->y + int32_t((dy * cosine - dx * sine) >> 31);
    }
    // dash_mask is shared drawing state, so it is restored afterwards and later dashed lines keep
    // their own pattern.
    const uint32_t saved_mask = dash_mask;
    dash_mask = CONE_DASHES;
    for (int i = 0; i < 4; ++i) draw_plot_line_dashed(beacon->x, beacon->y, x[i], y[i], COLOUR_CONE);
    // Closes the cone across the far ends of the two wider spokes, entries 2 and 3.
    draw_plot_line_dashed(x[2], y[2], x[3], y[3], COLOUR_CONE);
    dash_mask = saved_mask;
}

void draw_hsi_players() {
    for (int slot = 0; slot < MAX_NET_PLAYERS; ++slot) {
        const NetPlayer& player = net_game().players[slot];
        if (slot == net_game().own_player_number || !is_net_player_shown(player)) continue;
        // Team colour applies only in capture-the-flag games, and only to players with the
        // blue-team status bit.
        const bool team = net_game().game_mode == GAME_CAPTURE_FLAG && (player.status_bits & NET_STATUS_BLUE_TEAM);
        set_plot_centre(player.pose.position.x, player.pose.position.y);
        set_plot_rotation(-get_matrix_heading(player.pose.matrix));
        // Half the map's half-width is the outline's unit, so the markers keep their size relative
        // to the map at every scale.
        draw_aircraft_outline(hsi_scale / 2, team ? COLOUR_TEAM_PLAYER : COLOUR_PLAYER);
    }
    // Reset so later drawing on this window is not turned by the last player's heading.
    set_plot_rotation(0);
}

void draw_hsi_route() {
    // The page has switched to the unit window for its labels, so the map window is set again from
    // the rectangle saved by draw_mfd_hsi_page.
    set_hsi_map_window(last_hsi_rect);
    const int line_colour = night_vision_on ? COLOUR_NIGHT : COLOUR_ROUTE;
    text_colour = uint8_t(night_vision_on ? COLOUR_NIGHT : COLOUR_ROUTE_TEXT);
    if (!user_drone) return;
    for (const Waypoint* w = user_drone->first_waypoint; w; w = w->next) {
        // A line joins each waypoint to the next; waypoints without a letter get no label.
        if (w->next) draw_plot_line(w->x, w->y, w->next->x, w->next->y, line_colour);
        if (!w->letter) continue;
        const char letter[2] = {w->letter, 0};
        place_text_at_plot_point(w->x, w->y);
        // Centred on the waypoint as draw_plot_text_centred does, then moved 3 pixels in y.
        text_x -= get_text_width(letter) / 2 - 1;
        text_y -= 3;
        draw_text(letter);
    }
}

void draw_hsi_own_aircraft() {
    // Drawn at the unit window's centre, turned by the negated heading to sit on the north-up map.
    set_plot_rotation(-flight_data.heading);
    set_plot_offset(0, 0);
    draw_aircraft_outline(MFD_UNIT, night_vision_on ? COLOUR_NIGHT : COLOUR_OWN);
}

void draw_mfd_hsi_page(const MfdRect& rect, int) {
    last_hsi_rect = rect;
    // The map, cone and players go in the world window, the labels on the unit window, then the
    // route back in the world window. The own aircraft is drawn last on the unit window, so it
    // lies over the route.
    set_hsi_map_window(rect);
    set_plan_map_options(&HSI_PLAN_MAP_OPTIONS);
    draw_plan_map();
    draw_ils_approach_cone();
    if (net_game().show_players_on_map &&
        (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG))
        draw_hsi_players();
    set_mfd_unit_plot(rect);
    text_colour = uint8_t(night_vision_on ? COLOUR_NIGHT : COLOUR_OWN);
    draw_plot_text(-MFD_UNIT * 9 / 10, -MFD_UNIT * 8 / 10, hsi_scale_label(hsi_scale));
    if (focused_mfd_shows(MFD_HSI)) draw_plot_text(-MFD_UNIT * 7 / 8, MFD_UNIT * 7 / 8, "CUR");
    draw_hsi_route();
    set_mfd_unit_plot(rect);
    draw_hsi_own_aircraft();
    set_plot_rotation(0);
}

void draw_frag_plan_row(const char* name, int32_t x, const char* number, int32_t y, int32_t right_x) {
    draw_plot_text(x, y, name);
    place_text_at_plot_point(right_x, y);
    text_x -= get_text_width(number);
    draw_text(number);
}

void draw_mfd_frag_plan_page(const MfdRect& rect, int) {
    // The table is redrawn at most once each time the timer passes 1.0; calls in between only
    // advance the timer.
    if (frag_plan_timer > 1.0f) {
        frag_plan_timer = 0.0f;
        set_mfd_plot(rect, 0, 0, 140, 140);
        fill_plot(MFD_BACKGROUND_FILL);
        text_colour = COLOUR_FRAG;
        select_font(&font_small);
        draw_plot_text(53, 140, "FRAG PLAN");
        draw_plot_line(0, 133, 140, 133, COLOUR_FRAG);
        draw_plot_line(0, 2, 140, 2, COLOUR_FRAG);
        if (net_game().own_node_number >= 0 && net_game().own_node_number < MAX_NET_PLAYERS) {
            bool listed[MAX_NET_PLAYERS] = {};
            int row = 0;
            // A selection sort: there is one row per shown player, and each pass takes the
            // unlisted shown player with the highest score. The strict greater-than sends ties to
            // the lowest slot.
            for (int n = 0; n < MAX_NET_PLAYERS; ++n) {
                if (!is_net_player_shown(net_game().players[n])) continue;
                int best = -1;
                for (int slot = 0; slot < MAX_NET_PLAYERS; ++slot)
                    if (!listed[slot] && is_net_player_shown(net_game().players[slot]) &&
                        (best < 0 || net_game().player_scores[slot] > net_game().player_scores[best]))
                        best = slot;
                listed[best] = true;
                char kills[16];
                std::snprintf(kills, sizeof kills, "%d", net_game().player_scores[best]);
                // The own player's colour takes precedence over the first row's colour.
                text_colour = best == net_game().own_player_number ? COLOUR_FRAG_OWN : row == 0 ? COLOUR_FRAG_FIRST : COLOUR_FRAG_OTHER;
                // Rows step down 8 units from y 129, and draw_frag_plan_row right-aligns the score
                // at x 125.
                draw_frag_plan_row(net_game().players[best].name, 5, kills, 129 - 8 * row, 125);
                ++row;
            }
        }
    }
    frag_plan_timer += float(frame_seconds * time_acceleration_request);
}

}  // namespace vyr
