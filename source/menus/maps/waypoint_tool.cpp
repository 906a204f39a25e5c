/*
 * Draws drone routes on the map and lets the user edit them, both on the map and in a waypoint
 * information box. build_route_draw_list flattens the routes into route_draw_list, a sequence of
 * commands that switch the pen between the own route and the others, move it, draw legs, draw
 * filled or outlined symbols and draw letters. draw_route_list replays that list with a RoutePen,
 * so the list must be rebuilt after any route change, which route_edited and the drag handlers do.
 * Mouse events reach notify_map_waypoint, which presses, drags and releases the selected waypoint.
 * The box's digit spinners all write to shared info_* integers, and the step_* handlers copy those
 * into the selected waypoint.
 */
#include "source/menus/maps/waypoint_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/terrain.h"
#include "library/debug/fatal.h"
#include "library/graphics/font.h"
#include "library/graphics/line.h"
#include "library/graphics/plot.h"
#include "library/graphics/plot_draw.h"
#include "library/graphics/plot_poly.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "library/ui/object.h"
#include "library/ui/repaint.h"
#include "library/ui/setattr.h"
#include "library/ui/utext.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/selection.h"
#include "source/drone/task.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/defence_sites.h"
#include "source/menus/front_end.h"
#include "source/menus/maps/map_key.h"
#include "source/menus/maps/map_layers.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/maps/map_view.h"
#include "source/mission/mission_data.h"
#include "source/preferences.h"
#include "source/sknet/frame_exchange.h"
#include "source/weapons/object_types.h"

namespace vyr {

// Filled by build_route_draw_list; the first route_draw_count entries are in use, followed by a
// ROUTE_END marker when there is room.
RouteDrawEntry route_draw_list[ROUTE_DRAW_LIST_SIZE] = {};
int32_t route_draw_count = 0;

namespace {

constexpr const char* SOURCE_PATH = "source/menus/maps/waypoint_tool";
constexpr int OWN_ROUTE_COLOUR = 251;
constexpr int OTHER_ROUTE_COLOUR = 248;
constexpr int SHORTENED_END = 8;  // pixels cut off each end of a leg drawn over a stale layer
// Symbol sizes in pixels; they are turned into world units by multiplying by the map scale.
constexpr int CIRCLE_RADIUS = 8;
constexpr int SQUARE_HALF = 8;

// These waypoint types are drawn as triangles, the rest as circles.
bool is_target_type(const Waypoint* waypoint) {
    const int type = get_waypoint_type(waypoint);
    return type == WAYPOINT_TARGET || type == WAYPOINT_RECON || type == WAYPOINT_MINE_LAY;
}

int route_length(const Drone* drone) {
    int n = 0;
    for (Waypoint* w = drone->first_waypoint; w; w = get_next_waypoint(w)) ++n;
    return n;
}

void add_entry(int32_t kind, int32_t x, int32_t y) {
    // When the list is full, further entries are silently dropped.
    if (route_draw_count >= ROUTE_DRAW_LIST_SIZE) return;
    route_draw_list[route_draw_count++] = {kind, x, y};
}

void add_lines(const Drone* drone) {
    for (Waypoint* w = drone->first_waypoint; w; w = get_next_waypoint(w))
        add_entry(w == drone->first_waypoint ? ROUTE_MOVE : ROUTE_LINE, w->x, w->y);
}

void add_symbols(const Drone* drone, bool fills, bool letters) {
    for (Waypoint* w = drone->first_waypoint; w; w = get_next_waypoint(w)) {
        const int kind = w == drone->first_waypoint ? ROUTE_FIRST_OUTLINE
                         : is_target_type(w)        ? ROUTE_TARGET_OUTLINE
                                                    : ROUTE_WAYPOINT_OUTLINE;
        // Relies on every outline kind lying the same distance from its fill kind as the target
        // pair does.
        add_entry(fills ? kind + (ROUTE_TARGET_FILL - ROUTE_TARGET_OUTLINE) : kind, w->x, w->y);
        // The letter's byte travels in x; the letter is drawn at the point of the symbol added
        // just before it.
        if (letters) add_entry(ROUTE_LETTER, uint8_t(w->letter), 0);
    }
}

Drone* own_route_drone() {
    // In the two linked mission modes, position 1 owns the task's leader and the other position
    // owns the leader's next drone, which may be null; otherwise the selected drone owns it.
    if (net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_LINKED_MISSION) {
        Task* task = get_first_task();
        Drone* leader = task ? task->first_drone : nullptr;
        if (two_player_position == 1 || !leader) return leader;
        return leader->next;
    }
    return selected_drone;
}

// The drawing state while the list is carried out.
struct RoutePen {
    int mode;
    bool on;
    int colour;
    int32_t x, y;
};

// The world point `pixels` right and up of (x, y) on the display, whatever the map's turn.
void upright_offset(int32_t x, int32_t y, double right, double up, int32_t& out_x, int32_t& out_y) {
    // A full turn is the whole uint32 range, 2^32. The angle is negated so that the offset stays
    // upright on the display after the plot's own rotation.
    const double angle = -double(map_view.rotation) * (2 * M_PI / 4294967296.0);
    const double dx = right * map_view.scale, dy = up * map_view.scale;
    out_x = int32_t(std::lround(x + dx * std::cos(angle) - dy * std::sin(angle)));
    out_y = int32_t(std::lround(y + dx * std::sin(angle) + dy * std::cos(angle)));
}

// A polygon of corners given in pixels about (x, y), outlined or filled with colour 0.
void draw_symbol(int32_t x, int32_t y, const double (*corners)[2], int count, bool fill, int colour) {
    // Holds at most four corners. A fill always uses colour 0 and ignores colour.
    PolyVertex vertices[4] = {};
    for (int i = 0; i < count; ++i) {
        upright_offset(x, y, corners[i][0], corners[i][1], vertices[i].x, vertices[i].y);
        vertices[i].next = i + 1 < count ? &vertices[i + 1] : nullptr;
    }
    if (fill) {
        fill_plot_poly(vertices, 0);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const PolyVertex& a = vertices[i];
        const PolyVertex& b = vertices[(i + 1) % count];
        draw_plot_line(a.x, a.y, b.x, b.y, colour);
    }
}

// The centroid lies on the waypoint: (-10 + 0 + 10) / 3 = 0 and (-20/3 + 40/3 - 20/3) / 3 = 0; the
// triangle is 20 pixels wide and 20 high.
const double TRIANGLE[3][2] = {{-10, -20.0 / 3}, {0, 40.0 / 3}, {10, -20.0 / 3}};
const double SQUARE[4][2] = {
    {-SQUARE_HALF, -SQUARE_HALF}, {-SQUARE_HALF, SQUARE_HALF}, {SQUARE_HALF, SQUARE_HALF}, {SQUARE_HALF, -SQUARE_HALF}};

// A leg over a stale layer, shortened at both ends so that it clears the symbols; drawn through the
// plot window, which clips it, since a zoomed map puts legs far off the display.
void draw_shortened_leg(const RoutePen& pen, int32_t x, int32_t y) {
    int32_t x0, y0, x1, y1;
    // Both ends are projected to pixels only to measure the leg; the trimmed line is then drawn in
    // world units.
    project_plot_point(pen.x, pen.y, x0, y0);
    project_plot_point(x, y, x1, y1);
    const double length = std::hypot(double(x1) - x0, double(y1) - y0);
    if (length <= SHORTENED_END) return;
    // The cut is a fraction of the leg: a 100-pixel leg gives 0.08, trimming 8 pixels from each
    // end. Legs no longer than SHORTENED_END pixels are skipped.
    const double cut = SHORTENED_END / length, dx = double(x) - pen.x, dy = double(y) - pen.y;
    draw_plot_line(int32_t(std::lround(pen.x + dx * cut)), int32_t(std::lround(pen.y + dy * cut)),
                   int32_t(std::lround(x - dx * cut)), int32_t(std::lround(y - dy * cut)), pen.colour);
}

void draw_entry(RoutePen& pen, const RouteDrawEntry& entry) {
    const bool fills = pen.mode == 1;
    switch (entry.kind) {
    case ROUTE_OWN:
        // The own route is hidden while the waypoint key is off; other routes always show.
        pen.on = map_keys[KEY_WAYPOINTS] != 0;
        pen.colour = OWN_ROUTE_COLOUR;
        return;
    case ROUTE_OTHERS:
        pen.on = true;
        pen.colour = OTHER_ROUTE_COLOUR;
        return;
    case ROUTE_LETTER:
        if (!pen.on) return;
        // Drawn at the pen, which sits on the symbol just drawn, nudged 2 pixels left and 3 up.
        project_plot_point(pen.x, pen.y, text_x, text_y);
        text_x -= 2;
        text_y -= 3;
        select_font(&font_large);
        text_colour = uint8_t(pen.colour);
        draw_char(entry.x & 0xff);
        return;
    // A move draws nothing and only carries the pen to the route's first point.
    case ROUTE_MOVE: break;
    case ROUTE_LINE:
        if (!pen.on) break;
        if (pen.mode == 1)
            draw_plot_line(pen.x, pen.y, entry.x, entry.y, pen.colour);
        else
            draw_shortened_leg(pen, entry.x, entry.y);
        break;
    case ROUTE_TARGET_OUTLINE:
    case ROUTE_TARGET_FILL:
        // Outlines draw in every mode, fills only in mode 1.
        if (pen.on && (entry.kind == ROUTE_TARGET_OUTLINE || fills))
            draw_symbol(entry.x, entry.y, TRIANGLE, 3, entry.kind == ROUTE_TARGET_FILL, pen.colour);
        break;
    case ROUTE_WAYPOINT_OUTLINE:
        if (pen.on) draw_plot_circle(entry.x, entry.y, CIRCLE_RADIUS * map_view.scale, pen.colour);
        break;
    case ROUTE_WAYPOINT_FILL:
        if (pen.on && fills) fill_plot_circle(entry.x, entry.y, CIRCLE_RADIUS * map_view.scale, 0);
        break;
    case ROUTE_FIRST_OUTLINE:
    case ROUTE_FIRST_FILL:
        if (pen.on && (entry.kind == ROUTE_FIRST_OUTLINE || fills))
            draw_symbol(entry.x, entry.y, SQUARE, 4, entry.kind == ROUTE_FIRST_FILL, pen.colour);
        break;
    // Any kind not handled above stops the program.
    default: report_fatal_error("Unknown Waypoint Redraw Command", SOURCE_PATH, __LINE__); return;
    }
    // The pen follows every move, leg and symbol, even when nothing was drawn, so the next leg
    // starts from the right point; switches and letters return early and leave it in place.
    pen.x = entry.x;
    pen.y = entry.y;
}

}  // namespace

// Other drones of the selected task go first, in three passes of legs, fills and outlines, so that
// the own route draws over them; the own route comes last, with letters on its outline pass.
void build_route_draw_list() {
    route_draw_count = 0;
    Drone* own = own_route_drone();
    // The own route's cost first: a move or line, a fill, an outline and a letter per waypoint.
    // The end and the other routes' switch are kept room for as well.
    int room = ROUTE_DRAW_LIST_SIZE - 2 - (own ? 1 + 4 * route_length(own) : 0);
    // Holds the drones chosen to fit; static, so it is not rebuilt on the stack at each call.
    static Drone* others[ROUTE_DRAW_LIST_SIZE];
    int other_count = 0;
    if (Task* task = get_selected_task()) {
        for (Drone* drone = task->first_drone; drone; drone = get_next_drone(drone)) {
            if (drone == own) continue;
            // Each other waypoint costs a leg, a fill and an outline: a drone with 5 waypoints
            // costs 15.
            const int cost = 3 * route_length(drone);
            if (cost > room) continue;  // left out so that the own route still fits
            room -= cost;
            others[other_count++] = drone;
        }
    }
    add_entry(ROUTE_OTHERS, 0, 0);
    for (int i = 0; i < other_count; ++i) add_lines(others[i]);
    for (int i = 0; i < other_count; ++i) add_symbols(others[i], true, false);
    for (int i = 0; i < other_count; ++i) add_symbols(others[i], false, false);
    if (own) {
        add_entry(ROUTE_OWN, 0, 0);
        add_lines(own);
        add_symbols(own, true, false);
        add_symbols(own, false, true);
    }
    // The marker does not count in route_draw_count, so draw_route_list never reaches it.
    if (route_draw_count < ROUTE_DRAW_LIST_SIZE) route_draw_list[route_draw_count] = {ROUTE_END, 0, 0};
    refresh_map_screen();
}

void draw_route_list(int mode) {
    // The pen starts off, so nothing is drawn until a ROUTE_OTHERS or ROUTE_OWN entry switches it
    // on.
    RoutePen pen = {mode, false, OWN_ROUTE_COLOUR, 0, 0};
    for (int i = 0; i < route_draw_count; ++i) draw_entry(pen, route_draw_list[i]);
}

namespace {

constexpr int DRAG_START_PIXELS = 4;
// Rubber-line slots 0 and 1 are the two legs of a dragged waypoint; the route's own legs start at
// slot 2.
constexpr int ROUTE_RUBBER_FIRST_SLOT = 2;
constexpr int TICKS_PER_SECOND = 200;
constexpr int32_t DEPLOY_RADIUS = 2520000;  // 3 km
constexpr int POSITION_DIGITS = 6, ALTITUDE_DIGITS = 5, SPEED_DIGITS = 4;
// The spinners' ranges: position in metres, altitude in feet, speed in knots.
constexpr int32_t POSITION_LIMIT = 999999, ALTITUDE_LIMIT = 99999, SPEED_LIMIT = 9999;
constexpr int SPINNER_WIDTH = 11, SPINNER_HEIGHT = 13, SPINNER_STEP = 12, ROW_GAP = 10;
constexpr int FIRST_ROW = 32, ROW_STEP = 24;
constexpr int INFO_MARGIN = 6;  // between a line's end and the box's edge or the next field

// The drag: the world point of the press, until the pointer has gone far enough to move it.
bool drag_pressed = false, drag_moving = false;
int32_t drag_press_x = 0, drag_press_y = 0;

// The box's fields.
int32_t info_x = 0, info_y = 0, info_z = 0, info_speed = 0;
int info_type = WAYPOINT_NOT_USED;
UiObject* info_title = nullptr;
UiObject* info_time = nullptr;
UiObject* info_leg = nullptr;
UiObject* info_type_button = nullptr;
UiObject* info_cells[3][POSITION_DIGITS] = {};  // X, Y, Z
UiObject* speed_cells[SPEED_DIGITS] = {};

// First and last waypoints stay where they are: they cannot be dragged, deleted or edited in
// position.
bool is_first_or_last(Waypoint* w) { return !w->prev || !w->next; }

void refresh_box_and_buttons() {
    refresh_waypoint_info();
    refresh_waypoint_buttons();
}

// The route changed: lettered, redrawn, and the mission to be saved again.
void route_edited() {
    letter_selected_route();
    flag_mission_modified();
    build_route_draw_list();
    refresh_box_and_buttons();
}

// Keeps a mouse point outside the world on the world's edge.
int32_t limit_world(int32_t value) { return value < 0 ? 0 : value > MAP_WORLD_MAX ? MAP_WORLD_MAX : value; }

// Rubber lines take display pixels, so both ends are projected first.
void show_rubber_leg(int slot, const Waypoint* from, const Waypoint* to) {
    int32_t x0, y0, x1, y1;
    project_plot_point(from->x, from->y, x0, y0);
    project_plot_point(to->x, to->y, x1, y1);
    show_rubber_line(slot, x0, y0, x1, y1);
}

void press_waypoint(int32_t x, int32_t y) {
    select_waypoint(pick_waypoint_at(x, y));
    // A drag is armed only when the press hits a waypoint; the press point is kept for the start
    // threshold.
    drag_pressed = selected_waypoint != nullptr;
    drag_moving = false;
    drag_press_x = x;
    drag_press_y = y;
    letter_selected_route();
    refresh_box_and_buttons();
}

void drag_waypoint(int32_t x, int32_t y) {
    Waypoint* w = selected_waypoint;
    if (!drag_pressed || !w) return;
    flag_mission_modified();
    if (is_first_or_last(w)) return;
    // The threshold is in world units: 4 pixels at scale 100 means 400 units on either axis. Once
    // the waypoint is moving, the threshold no longer applies.
    const int64_t reach = int64_t(DRAG_START_PIXELS) * map_view.scale;
    if (!drag_moving && std::abs(int64_t(x) - drag_press_x) <= reach && std::abs(int64_t(y) - drag_press_y) <= reach)
        return;
    drag_moving = true;
    set_waypoint_x(w, x);
    set_waypoint_y(w, y);
    // With continuous movement the whole route redraws on every move; otherwise only the two
    // rubber legs follow the pointer until release.
    if (continuous_move) {
        build_route_draw_list();
        return;
    }
    // The waypoint has both neighbours here, as the first and last were turned away above.
    show_rubber_leg(0, w->prev, w);
    show_rubber_leg(1, w->next, w);
}

void release_waypoint() {
    if (Waypoint* w = selected_waypoint) set_waypoint_altitude(w, w->z);
    drag_pressed = drag_moving = false;
    // The rubber lines go and the list is rebuilt so the route shows at its final place.
    hide_rubber_lines();
    build_route_draw_list();
    refresh_box_and_buttons();
}

Waypoint* nth_waypoint(Drone* drone, int n) {
    Waypoint* w = drone->first_waypoint;
    // Returns null when the route has n or fewer waypoints.
    for (int i = 0; i < n && w; ++i) w = w->next;
    return w;
}

void set_cells(UiObject* const* cells, int count, int32_t maximum) {
    // A maximum of 0 keeps the field at 0, which clear_info uses when no waypoint is selected.
    for (int i = 0; i < count; ++i) {
        set_spinner_min(cells[i], 0);
        set_spinner_max(cells[i], maximum);
    }
}

// The box's lines are as long as their texts, and the box widens (never narrows) to show them whole.
void fit_info_box() {
    int right = waypoint_info_box->x1;
    for (UiObject* label : {info_title, info_time, info_leg}) {
        measure_ui_text(label);
        right = std::max(right, label->x1 + INFO_MARGIN);
    }
    if (right > waypoint_info_box->x1)
        resize_ui_object(waypoint_info_box, right - waypoint_info_box->x0, waypoint_info_box->y1 - waypoint_info_box->y0);
}

void show_fields() {
    if (waypoint_info_box) invalidate_ui_object(waypoint_info_box, 0);
}

// The spinners show the waypoint's place again.
void show_position(const Waypoint* w) {
    // Converts the stored world units to metres and the altitude to feet.
    info_x = world_to_metres(w->x);
    info_y = world_to_metres(w->y);
    info_z = w->z / FOOT;
    show_fields();
}

void format_time(char* text, size_t size, const Waypoint* w) {
    // An arrival time of -1 means the route never reaches this waypoint.
    if (w->arrival_time == -1) {
        std::snprintf(text, size, "Time to this waypoint: not reached");
        return;
    }
    int64_t ticks = w->arrival_time;
    for (const Waypoint* v = get_first_waypoint(const_cast<Waypoint*>(w)); v; v = v->next) {
        // Adds the waits from the first waypoint up to and including this one, each cut to whole
        // seconds: a wait of 450 ticks counts as 400.
        ticks += int64_t(v->wait / TICKS_PER_SECOND) * TICKS_PER_SECOND;
        if (v == w) break;
    }
    const int64_t seconds = ticks / TICKS_PER_SECOND;
    // Hours, then minutes and seconds as two digits: 7500 seconds show as 2:05:00.
    std::snprintf(text, size, "Time to this waypoint: %d:%.2d:%.2d", int(seconds / 3600), int(seconds / 60 % 60),
                  int(seconds % 60));
}

const char* type_name(int type) {
    // A type outside the name table shows as "Unknown Waypoint".
    return type >= 0 && type < WAYPOINT_TYPE_COUNT ? waypoint_type_names[type] : "Unknown Waypoint";
}

void clear_info() {
    set_ui_text(info_title, "No Waypoint");
    for (int row = 0; row < 3; ++row) set_cells(info_cells[row], row == 2 ? ALTITUDE_DIGITS : POSITION_DIGITS, 0);
    set_cells(speed_cells, SPEED_DIGITS, 0);
    info_x = info_y = info_z = info_speed = 0;
    info_type = WAYPOINT_NOT_USED;
    set_ui_text(info_type_button, "");
    show_fields();
}

// Departure and deploy swap with each other; the other types cycle from turning to boarding and
// back. Any other shown type goes to target, so a turning waypoint shown as landing steps to
// target, not approach.
int next_type(int shown) {
    switch (shown) {
    case WAYPOINT_DEPARTURE: return WAYPOINT_DEPLOY;
    case WAYPOINT_DEPLOY: return WAYPOINT_DEPARTURE;
    case WAYPOINT_TURNING: return WAYPOINT_APPROACH;
    case WAYPOINT_APPROACH: return WAYPOINT_TARGET;
    case WAYPOINT_TARGET: return WAYPOINT_RECON;
    case WAYPOINT_RECON: return WAYPOINT_MINE_LAY;
    case WAYPOINT_MINE_LAY: return WAYPOINT_CAP_START;
    case WAYPOINT_CAP_START: return WAYPOINT_HUMAN_TURN;
    case WAYPOINT_HUMAN_TURN: return WAYPOINT_HUMAN_DEFEND;
    case WAYPOINT_HUMAN_DEFEND: return WAYPOINT_HUMAN_ATTACK;
    case WAYPOINT_HUMAN_ATTACK: return WAYPOINT_HUMAN_AMBUSH;
    case WAYPOINT_HUMAN_AMBUSH: return WAYPOINT_HUMAN_BOARDING;
    case WAYPOINT_HUMAN_BOARDING: return WAYPOINT_TURNING;
    default: return WAYPOINT_TARGET;
    }
}

void step_waypoint_type(UiObject*, Event&) {
    Waypoint* w = selected_waypoint;
    // The type can only be changed in the mission planner.
    if (!mission_planner || !w) return;
    const int type = next_type(shown_waypoint_type(w));
    set_waypoint_type(w, type);
    // A deploy waypoint without a radius gets the default one.
    if (type == WAYPOINT_DEPLOY && w->target_radius == 0) w->target_radius = DEPLOY_RADIUS;
    route_edited();
}

void step_waypoint_position(UiObject*, Event& event) {
    Waypoint* w = selected_waypoint;
    if (!w) return;
    // An end waypoint's spinner change is undone by showing its real position again.
    if (is_first_or_last(w)) {
        show_position(w);
        return;
    }
    // The stop event only redraws the route; the position was already written while the spinner
    // moved.
    if (event.type == EV_STOP) {
        build_route_draw_list();
        return;
    }
    // All three values are written at once, whichever spinner moved.
    set_waypoint_position(w, metres_to_world(info_x), metres_to_world(info_y), info_z * FOOT);
    // Read back from the waypoint so the altitude spinner shows what was stored.
    info_z = w->z / FOOT;
    show_fields();
    flag_mission_modified();
    refresh_waypoint_info();
}

void step_waypoint_speed(UiObject*, Event&) {
    Waypoint* w = selected_waypoint;
    if (!w) return;
    // The spinner holds knots; the waypoint keeps KNOT units.
    set_waypoint_speed(w, info_speed * KNOT);
    flag_mission_modified();
    refresh_waypoint_info();
}

void waypoint_info_shown(UiObject*, Event& event) {
    // On a display event, sets every toggle in the waypoint tool box to the box's shown state
    // given in the event value.
    for (UiObject* child = map_widgets().waypoint_tool_box ? map_widgets().waypoint_tool_box->first_child : nullptr;
         child; child = child->next_sibling)
        if (child->type == UI_TOGGLE) set_ui_state(child, event.value != 0);
}

// A line of the menu font, descenders and all: any lower cuts the tails of y, p and g.
int menu_line_height() {
    select_font(&menu_font);
    return get_line_height();
}

UiObject* create_info_label(const char* name, int x, int y, int width, const char* text) {
    // Each label is one menu line tall, so that descenders show.
    return create_ui_object(UI_TEXT, waypoint_info_box, name, ATTR_POS, x, y, ATTR_SIZE, width, menu_line_height(),
                            ATTR_TEXT, text, ATTR_FONT, &menu_font, ATTR_INPUT, 0);
}

// A number field of one-digit cells from the highest digit down, all on one shared integer.
int create_number_field(UiObject** cells, int digits, int x, int y, int32_t* variable, int32_t limit,
                        UiNotify notify) {
    // The first cell steps by 10^(digits - 1): six digits step by 100000, 10000, and so on down to
    // 1, all changing the same integer within 0 and limit.
    int32_t step = 1;
    for (int i = 1; i < digits; ++i) step *= 10;
    for (int i = 0; i < digits; ++i, step /= 10, x += SPINNER_STEP)
        cells[i] = create_ui_object(UI_SPINNER, waypoint_info_box, "Waypoint Digit", ATTR_POS, x, y, ATTR_SIZE,
                                    SPINNER_WIDTH, SPINNER_HEIGHT, ATTR_VARIABLE, variable, ATTR_STEP, step, ATTR_MIN,
                                    0, ATTR_MAX, limit, ATTR_NOTIFY, notify, ATTR_NOTIFY_EVENT, EV_SELECT,
                                    ATTR_NOTIFY_ADD, EV_STOP);
    // Returns the x just past the last cell, which is x + digits * SPINNER_STEP, so the next field
    // can follow it.
    return x;
}

}  // namespace

UiObject* waypoint_info_box = nullptr;

// A turning waypoint shows as landing when last, as the initial point when a target or mine-lay
// follows, and as a CAP end after a CAP start, checked in that order.
int shown_waypoint_type(Waypoint* w) {
    if (w->type != WAYPOINT_TURNING) return w->type;
    if (!w->next) return WAYPOINT_LANDING;
    if (w->next->type == WAYPOINT_TARGET || w->next->type == WAYPOINT_MINE_LAY) return WAYPOINT_INITIAL_POINT;
    if (w->prev && w->prev->type == WAYPOINT_CAP_START) return WAYPOINT_CAP_END;
    return w->type;
}

void draw_route_rubber_lines() {
    Drone* own = own_route_drone();
    // The route's legs start after the two drag slots and stop when the rubber-line slots run out.
    int slot = ROUTE_RUBBER_FIRST_SLOT;
    for (Waypoint* w = own ? own->first_waypoint : nullptr; w && w->next && slot < MAX_RUBBER_LINES; w = w->next)
        show_rubber_leg(slot++, w, w->next);
}

void notify_map_waypoint(Event& event, int32_t x, int32_t y) {
    x = limit_world(x);
    y = limit_world(y);
    switch (event.type) {
    case EV_MOUSE_CLICK:
        // A click with a nonzero value is a press, and a zero value a release.
        if (event.value)
            press_waypoint(x, y);
        else
            release_waypoint();
        return;
    case EV_MOUSE_MOVE: drag_waypoint(x, y); return;
    case EV_MOUSE_DBL_CLICK: refresh_box_and_buttons(); return;
    // Only clicks, moves and double clicks may reach this handler.
    default: report_fatal_error("Invalid EVENT for Notify Map Waypoint", SOURCE_PATH, __LINE__); return;
    }
}

void offered_waypoint_edits(int& insert, int& remove) {
    Waypoint* w = selected_waypoint;
    // Delete is offered for inner waypoints only; insert also needs the route to be below
    // MAX_ROUTE_WAYPOINTS.
    remove = w && !is_first_or_last(w);
    insert = remove && route_length(w->drone) < MAX_ROUTE_WAYPOINTS;
}

void refresh_waypoint_buttons() {
    if (!map_widgets().waypoint_tool_box) return;
    Drone* drone = selected_drone;
    // A waypoint chosen on another drone's route makes that drone the selected one first.
    if (selected_waypoint && selected_waypoint->drone != drone) select_drone(drone = selected_waypoint->drone);
    if (!drone) {
        // With no drone selected, the whole tool box is hidden.
        show_ui_object(map_widgets().waypoint_tool_box, 0);
        return;
    }
    // One button for each of the first MAP_WAYPOINT_BUTTONS waypoints, labelled with its letter;
    // buttons past the route's end are hidden.
    for (int i = 0; i < MAP_WAYPOINT_BUTTONS; ++i) {
        Waypoint* w = nth_waypoint(drone, i);
        show_waypoint_button(i, w != nullptr);
        if (!w) continue;
        set_waypoint_button_label(i, w->letter);
        set_waypoint_button_state(i, w == selected_waypoint);
    }
    int insert, remove;
    offered_waypoint_edits(insert, remove);
    show_waypoint_insert_delete(insert, remove);
}

void refresh_waypoint_info() {
    if (!waypoint_info_box) return;
    // Times are recalculated first so the time and leg lines are current.
    recalc_selected_route_times();
    Waypoint* w = selected_waypoint;
    if (!w) {
        clear_info();
        return;
    }
    char text[128];
    // Target and mine-lay waypoints are titled with the type of the nearest ground object, when
    // one exists.
    if (w->type == WAYPOINT_TARGET || w->type == WAYPOINT_MINE_LAY) {
        const ground_object* nearest = find_nearest_ground_object(w->x, w->y);
        if (nearest)
            std::snprintf(text, sizeof text, "Waypoint %c (%s)", w->letter, get_object_type_name(nearest->type));
        else
            std::snprintf(text, sizeof text, "Waypoint %c", w->letter);
    } else {
        std::snprintf(text, sizeof text, is_first_or_last(w) ? "Waypoint %c (Fixed)" : "Waypoint %c", w->letter);
    }
    set_ui_text(info_title, text);
    // The position spinners are limited to the world's extent in metres, narrower than the
    // POSITION_LIMIT set when they were made.
    const int32_t metres_max = world_to_metres(MAP_WORLD_MAX);
    set_cells(info_cells[0], POSITION_DIGITS, metres_max);
    set_cells(info_cells[1], POSITION_DIGITS, metres_max);
    set_cells(info_cells[2], ALTITUDE_DIGITS, ALTITUDE_LIMIT);
    set_cells(speed_cells, SPEED_DIGITS, SPEED_LIMIT);
    show_position(w);
    info_speed = w->speed / KNOT;
    format_time(text, sizeof text, w);
    set_ui_text(info_time, text);
    // The leg length is shown in feet and in whole statute miles, each truncated.
    std::snprintf(text, sizeof text, "Length this leg: %dft (%d miles)", int(w->leg_distance / FOOT),
                  int(w->leg_distance / STATUTE_MILE));
    set_ui_text(info_leg, text);
    info_type = shown_waypoint_type(w);
    set_ui_text(info_type_button, type_name(info_type));
    fit_info_box();
}

void create_waypoint_info_box(UiObject* map) {
    waypoint_info_box = create_ui_object(UI_WINDOW, map, "Waypoint Information Box", ATTR_POS, 100, 100, ATTR_SIZE,
                                         236, 168, ATTR_CLOSE_BOX, ATTR_RESIZE_BOX, ATTR_MOVABLE, 1, ATTR_SHOWN, 0,
                                         ATTR_NOTIFY, waypoint_info_shown, ATTR_NOTIFY_EVENT, EV_DISPLAY);
    info_title = create_info_label("Waypoint Title", 32, 4, 200, "Waypoint");
    create_info_label("Waypoint Position", 4, 16, 80, "Position");
    // X, Y and altitude sit on one row, each field starting ROW_GAP pixels after the previous one
    // ends.
    int x = create_number_field(info_cells[0], POSITION_DIGITS, 4, FIRST_ROW, &info_x, POSITION_LIMIT,
                                step_waypoint_position);
    x = create_number_field(info_cells[1], POSITION_DIGITS, x + ROW_GAP, FIRST_ROW, &info_y, POSITION_LIMIT,
                            step_waypoint_position);
    create_number_field(info_cells[2], ALTITUDE_DIGITS, x + ROW_GAP, FIRST_ROW, &info_z, ALTITUDE_LIMIT,
                        step_waypoint_position);
    int y = FIRST_ROW + ROW_STEP;
    create_info_label("Waypoint Type", 4, y, 40, "Type");
    info_type_button = create_ui_object(UI_BUTTON, waypoint_info_box, "Type Text", ATTR_POS, 60, y, ATTR_SIZE, 124,
                                        menu_line_height(), ATTR_TEXT, "Target (Optional)", ATTR_FONT, &menu_font,
                                        ATTR_NOTIFY, step_waypoint_type, ATTR_NOTIFY_EVENT, EV_SELECT);
    y += ROW_STEP;
    UiObject* speed = create_info_label("Waypoint Speed", 4, y, 70, "Speed (Kt)");
    measure_ui_text(speed);  // the digits follow the label, however wide the font
    // The x is relative to the box, placing the digits just past the label but never nearer the
    // box's left edge than 80 pixels.
    create_number_field(speed_cells, SPEED_DIGITS, std::max(80, speed->x1 - waypoint_info_box->x0 + INFO_MARGIN), y,
                        &info_speed, SPEED_LIMIT, step_waypoint_speed);
    y += ROW_STEP;
    info_time = create_info_label("Waypoint Time", 4, y, 228, "Time to this Waypoint: 0s");
    y += ROW_STEP;
    info_leg = create_info_label("Waypoint Leg", 4, y, 228, "Length this leg: 0ft");
}

void insert_map_waypoint(UiObject*, Event&) {
    Waypoint* w = selected_waypoint;
    Waypoint* previous = w ? w->prev : nullptr;
    // Needs a waypoint before the selected one and room in the route.
    if (!previous || route_length(w->drone) >= MAX_ROUTE_WAYPOINTS) return;
    Waypoint* added = insert_waypoint_after(previous);
    // The new waypoint goes halfway along the leg into the selected one, at the previous
    // waypoint's altitude: x 100 and 300 give 200. The 64-bit sum cannot overflow.
    set_waypoint_position(added, int32_t((int64_t(previous->x) + w->x) / 2), int32_t((int64_t(previous->y) + w->y) / 2),
                          previous->z);
    select_waypoint(added);
    route_edited();
}

void delete_map_waypoint(UiObject*, Event&) {
    Waypoint* w = selected_waypoint;
    // A route's only waypoint cannot be deleted.
    if (!w || (!w->next && !w->prev)) return;
    Waypoint* chosen = w->next ? w->next : w->prev;
    Drone* drone = w->drone;
    // The drone's own waypoint pointers are moved off the waypoint before it is deleted, so they
    // never point at it afterwards.
    if (drone->current_waypoint == w) drone->current_waypoint = chosen;
    if (drone->previous_waypoint == w) drone->previous_waypoint = nullptr;
    delete_waypoint(w);
    select_waypoint(chosen);
    recalc_selected_route_times();
    route_edited();
}

void toggle_waypoint_info(UiObject*, Event&) {
    if (!waypoint_info_box) return;
    const bool show = !(waypoint_info_box->flags & UIF_SHOWN);
    // Refreshed before showing, so the box opens with current data, then brought to the front.
    if (show) refresh_waypoint_info();
    show_ui_object(waypoint_info_box, show);
    if (show) raise_ui_object(waypoint_info_box);
}

void choose_map_waypoint(UiObject* object, Event&) {
    // Each waypoint button's id is the index of its waypoint in the route.
    select_waypoint_by_index(object->id);
    refresh_box_and_buttons();
}

}  // namespace vyr
