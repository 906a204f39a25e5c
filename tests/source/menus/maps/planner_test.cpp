// Planning on the mission map: the tools on the pointer's events, the point data, the waypoint tool
// and its boxes, the task box and the 3D view's camera, over a hand-made flight in the generated
// Israel with the map's boxes built under a root of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "library/3dvisual/ground_objects.h"
#include "library/config/prefs.h"
#include "library/graphics/ddraw.h"
#include "library/graphics/font.h"
#include "library/graphics/plot.h"
#include "library/graphics/screen.h"
#include "library/maths/units.h"
#include "library/ui/object.h"
#include "library/ui/setattr.h"
#include "source/gameplay/defence_sites.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/menus/front_end.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/maps/map_layers.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/maps/map_tools.h"
#include "source/menus/maps/map_view.h"
#include "source/menus/maps/task_box.h"
#include "source/menus/maps/waypoint_tool.h"
#include "source/preferences.h"
#include "source/weapons/object_types.h"
#include "tests/support/headless_world.h"
#include "tests/support/worlds.h"

namespace vyr {
namespace {

// World units per map pixel for every test here, so waypoints 100 pixels apart are 1,000,000 units
// apart.
constexpr int32_t SCALE = 10000;
// 0x6000000 is 24 << 22, the corner of tile 24 on both axes.
constexpr int32_t CENTRE = 0x6000000;

class MapPlanner : public GeneratedMission {
protected:
    void SetUp() override {
        GeneratedMission::SetUp();
        if (IsSkipped()) return;
        load_prefs(nullptr);
        enter(1);
        // Flattened ground has height 0 everywhere, which the point data text and the raised
        // waypoint both expect.
        flatten_ground();
        reset_gameplay_grid();
        build_menu_fonts();
        set_display_size(640, 480);
        set_display_clip(0, 0, 639, 479);
        for (Screen** layer : {&ground_layer, &overlay_layer, &route_layer, &composite_a, &composite_b})
            *layer = create_screen(640, 480);
        // Only the boxes the planner's handlers reach are built: a canvas that sends its events to
        // handle_map_event, and a tool box of four radios with None pressed. The waypoint tool and
        // point data boxes start hidden.
        UiObject* root = create_ui_object(UI_BOX, nullptr, "Root Object", ATTR_RECT, 0, 0, 639, 479);
        MapWidgets parts = {};
        parts.map_screen =
            create_ui_object(UI_CANVAS, root, "Map Screen", ATTR_RECT, 0, 0, 639, 479, ATTR_NOTIFY, handle_map_event);
        parts.map_tool_box =
            create_ui_object(UI_WINDOW, parts.map_screen, "Map Tool Box", ATTR_POS, 558, 40, ATTR_SIZE, 82, 161);
        for (int id : {MAP_TOOL_ZOOM, MAP_TOOL_ROTATE, MAP_TOOL_WAYPOINT, MAP_TOOL_NONE})
            create_ui_object(UI_RADIO, parts.map_tool_box, "Tool", ATTR_ID, id, ATTR_STATE, id == MAP_TOOL_NONE);
        parts.waypoint_tool_box = create_ui_object(UI_WINDOW, parts.map_screen, "Waypoint Tool Box", ATTR_SHOWN, 0);
        parts.point_data_box = create_ui_object(UI_WINDOW, parts.map_screen, "Point Data Box", ATTR_SHOWN, 0);
        parts.point_data_text =
            create_ui_object(UI_TEXT, parts.point_data_box, "Point Data Text", ATTR_TEXT, "Point Data");
        // Registered so handlers that call map_widgets() find these objects. The information and
        // task boxes are then built on the canvas.
        set_map_widgets(parts);
        create_waypoint_info_box(parts.map_screen);
        create_task_box(parts.map_screen);
        set_map_view_rotated(CENTRE, CENTRE, SCALE, 0);
        task = create_task();
        set_user_task(task);
        mission_planner = 1;
    }
    void TearDown() override {
        // The tool is reset before the tree goes, and every global that points into the destroyed
        // tree is cleared after it.
        reset_map_tool();
        destroy_ui_tree();
        set_map_widgets({});
        waypoint_info_box = task_box = task_text = nullptr;
        for (Screen** layer : {&ground_layer, &overlay_layer, &route_layer, &composite_a, &composite_b}) {
            destroy_screen(*layer);
            *layer = nullptr;
        }
        for (MapLayerState* state : {&ground_state, &overlay_state, &route_state}) state->request = state->changed = 0;
        clear_map_zoom_stack();
        // One test points this at a log on its own stack, so it is cleared to avoid leaving the
        // global dangling.
        current_pilot_log = nullptr;
        mission_planner = 0;
        reset_gameplay_grid();
        GeneratedMission::TearDown();
    }

    static void pointer(int type, int buttons, int x, int y) {
        // Sends the event straight to the map's handler. As the tests use them, button 1 is the
        // left button, 2 the right, and 0 means all released.
        Event event{type, buttons, x, y, 0};
        handle_map_event(map_widgets().map_screen, event);
    }
    static void click(int x, int y) {
        // A press and a release at the same pixel, with no move between them.
        pointer(EV_MOUSE_CLICK, 1, x, y);
        pointer(EV_MOUSE_CLICK, 0, x, y);
    }
    static void drag(int x0, int y0, int x1, int y1) {
        // The move carries button 1 held, so the handler sees a drag that ends at the release.
        pointer(EV_MOUSE_CLICK, 1, x0, y0);
        pointer(EV_MOUSE_MOVE, 1, x1, y1);
        pointer(EV_MOUSE_CLICK, 0, x1, y1);
    }
    static void tool_button(int id) {
        // A zeroed object carrying only the id, since the handler picks the tool or action from
        // it: 2 is Back and 17 is 3D.
        UiObject button{};
        button.id = id;
        Event event{EV_SELECT, 0, 0, 0, 0};
        handle_map_tool_button(&button, event);
    }
    static void world_at(int x, int y, int32_t& wx, int32_t& wy) {
        // setup_map_plot runs first so the conversion uses the current map_view rather than an
        // earlier one.
        setup_map_plot();
        map_screen_to_plot(x, y, wx, wy);
    }
    static void pixel_of(const Waypoint* w, int& x, int& y) {
        setup_map_plot();
        int32_t sx, sy;
        project_plot_point(w->x, w->y, sx, sy);
        x = sx;
        y = sy;
    }
    static std::string text_of(const char* name) {
        UiObject* object = find(waypoint_info_box, name);
        // Gives an empty string when no object has the name or its text is null, so comparisons
        // never read a null pointer.
        return object && object->text ? object->text : "";
    }
    static UiObject* find(UiObject* from, const char* name) {
        // A child is checked, then its whole subtree, before its next sibling, and the first match
        // in that order wins.
        for (UiObject* child = from ? from->first_child : nullptr; child; child = child->next_sibling) {
            if (std::strcmp(child->name, name) == 0) return child;
            if (UiObject* found = find(child, name)) return found;
        }
        return nullptr;
    }

    // A drone of the task with a route of these types, 100 pixels apart eastwards from the centre.
    Drone* add_drone(const std::vector<int>& types, int object_number = OBJ_VYR_WINGMAN) {
        Drone* drone = create_drone(task);
        set_drone_type(drone, object_number);
        for (size_t i = 0; i < types.size(); ++i) {
            Waypoint* w = append_waypoint(drone);
            w->type = types[i];
            // Waypoint i lies i * 100 * SCALE east of the centre, 100 pixels apart. drones.size()
            // counts the drones added before this one, so each new route sits 50 pixels further
            // along y.
            w->x = CENTRE + int32_t(i) * 100 * SCALE;
            w->y = CENTRE + int32_t(drones.size()) * 50 * SCALE;
            w->z = 5000 * 256;
            w->speed = 400 * KNOT;
        }
        drones.push_back(drone);
        return drone;
    }
    Drone* turning_route(int count) {
        // With a count of 1 the single waypoint ends up as Landing, because back() overwrites
        // front().
        std::vector<int> types(size_t(count), WAYPOINT_TURNING);
        types.front() = WAYPOINT_DEPARTURE;
        types.back() = WAYPOINT_LANDING;
        return add_drone(types);
    }

    Task* task = nullptr;
    std::vector<Drone*> drones;
};

TEST_F(MapPlanner, AZoomClickZoomsSixteenTimesAboutItAndBackReturns) {
    tool_button(MAP_TOOL_ZOOM);
    int32_t x, y;
    // Read before the click, while the view still has its first scale and centre.
    world_at(400, 200, x, y);
    click(400, 200);
    // The click must leave the chosen point within one pixel's width of world units of the new
    // centre.
    EXPECT_EQ(map_view.scale, SCALE / 16);
    EXPECT_NEAR(map_view.centre_x, x, SCALE);
    EXPECT_NEAR(map_view.centre_y, y, SCALE);
    // Back restores the exact view the zoom replaced, so the zoom must have pushed it.
    tool_button(2);  // "Back"
    EXPECT_EQ(map_view.scale, SCALE);
    EXPECT_EQ(map_view.centre_x, CENTRE);
    EXPECT_EQ(map_view.centre_y, CENTRE);
}

// A box dragged from the centre is sized by the larger of |dx| and |dy| * 4 / 3, taken over the
// 320-pixel half width. For (10, 90), 90 * 4 / 3 = 120 gives 120 / 320. The (2, 2) drag expects 20
// / 320, so a tiny box is taken as 20 pixels across its half width.
TEST_F(MapPlanner, AZoomBoxTakesTheDisplaysAspect) {
    const struct {
        int dx, dy;
        int32_t scale;  // half-width over the display's half-width
    } cases[] = {{100, 10, SCALE * 100 / 320}, {10, 90, SCALE * 120 / 320}, {-160, -120, SCALE / 2}, {2, 2, SCALE * 20 / 320}};
    tool_button(MAP_TOOL_ZOOM);
    for (const auto& c : cases) {
        drag(320, 240, 320 + c.dx, 240 + c.dy);
        EXPECT_EQ(map_view.scale, c.scale) << c.dx << "," << c.dy;
        // Back after each case so the next one starts from SCALE again.
        tool_button(2);
    }
}

TEST_F(MapPlanner, ATurnFromThePressOnTheCentreStartsAtBearingZero) {
    tool_button(MAP_TOOL_ROTATE);
    int cx, cy;
    Waypoint centre{};
    centre.x = CENTRE;
    centre.y = CENTRE;
    pixel_of(&centre, cx, cy);
    drag(cx, cy, cx, cy - 100);  // the pointer ends due north of the centre: a quarter turn
    // 0x40000000 is a quarter turn, so rotation * 90 / 2^30 is in degrees. The int32 cast makes
    // turns past a half read as negative.
    const double degrees = double(int32_t(map_view.rotation)) * 90.0 / 1073741824.0;
    EXPECT_NEAR(degrees, -90.0, 1.0);
    // Rotation is reset so the second drag starts from zero as well.
    set_map_rotation(0);
    drag(cx + 100, cy, cx, cy - 100);  // from due east to due north: the same quarter
    EXPECT_NEAR(double(int32_t(map_view.rotation)) * 90.0 / 1073741824.0, -90.0, 1.0);
}

TEST_F(MapPlanner, ARightPressCentresTheMapWhateverTheTool) {
    for (int tool : {MAP_TOOL_NONE, MAP_TOOL_ZOOM}) {
        set_map_view_rotated(CENTRE, CENTRE, SCALE, 0);
        tool_button(tool);
        int32_t x, y;
        world_at(500, 100, x, y);
        // A right press and release with no move recentres the map in either tool.
        pointer(EV_MOUSE_CLICK, 2, 500, 100);
        pointer(EV_MOUSE_CLICK, 0, 500, 100);
        EXPECT_NEAR(map_view.centre_x, x, 1) << tool;
        EXPECT_NEAR(map_view.centre_y, y, 1) << tool;
        // The scale is unchanged, so a right press only recentres.
        EXPECT_EQ(map_view.scale, SCALE) << tool;
    }
}

TEST_F(MapPlanner, WayNeedsASelectedDrone) {
    // No drone is selected yet, so the waypoint tool is refused.
    tool_button(MAP_TOOL_WAYPOINT);
    EXPECT_EQ(map_tool, MAP_TOOL_NONE);
    EXPECT_FALSE(map_widgets().waypoint_tool_box->flags & UIF_SHOWN);
    // Every radio goes back to None pressed, so the box's buttons match the refused tool.
    for (UiObject* radio = map_widgets().map_tool_box->first_child; radio; radio = radio->next_sibling)
        EXPECT_EQ(radio->state, radio->id == MAP_TOOL_NONE) << radio->id;
    select_drone(turning_route(3));
    tool_button(MAP_TOOL_WAYPOINT);
    EXPECT_EQ(map_tool, MAP_TOOL_WAYPOINT);
    EXPECT_TRUE(map_widgets().waypoint_tool_box->flags & UIF_SHOWN);
}

TEST_F(MapPlanner, PointDataNamesTheGroundUnderThePointer) {
    // The first ground object of the theatre that the search finds on its own foot.
    const ground_object* record = nullptr;
    int32_t x = 0, y = 0;
    // The 4096 tiles form a 64 x 64 grid: tile / 64 is the x tile and tile % 64 the y tile, and a
    // record's offsets are multiplied by 256 to give world units.
    for (int tile = 0; tile < 4096 && !record; ++tile)
        for (int i = 0; i < ground_object_count(ground_object_tiles[tile]) && !record; ++i) {
            const ground_object& r = ground_object_records(ground_object_tiles[tile])[i];
            x = ((tile / 64) << 22) + r.x * 256;
            y = ((tile % 64) << 22) + r.y * 256;
            // Keeps only an object that find_nearest_ground_object returns for its own position,
            // so a pointer on it names that object.
            if (find_nearest_ground_object(x, y) == &r) record = &r;
        }
    ASSERT_NE(record, nullptr);
    set_map_view_rotated(x, y, 2 * SCALE, 0);  // 300 pixels reach into another tile
    set_cell_side(SIDE_ENEMY, x, y);
    Waypoint at{};
    at.x = x;
    at.y = y;
    int px, py;
    pixel_of(&at, px, py);
    const struct {
        int px, py;
        std::string expected;
    } cases[] = {{px, py, "Teritory: Enemy\nObject: " + std::string(get_object_type_name(record->type))},
                 {px > 320 ? px - 300 : px + 300, py, "Teritory: Neutral\nObject: No Object"}};
    for (const auto& c : cases) {
        point_data_x = c.px;
        point_data_y = c.py;
        update_point_data();
        const std::string text = map_widgets().point_data_text->text;
        // The first 21 characters are the height line, and the flattened ground gives 0.
        EXPECT_EQ(text.substr(0, 21), "Ground Height:      0") << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // Each update clears the pending flag.
        EXPECT_EQ(point_data_update, 0);
    }
}

TEST_F(MapPlanner, DraggingMovesOnlyAMiddleWaypointAndOnlyPastFourPixels) {
    Drone* drone = turning_route(4);
    select_drone(drone);
    tool_button(MAP_TOOL_WAYPOINT);
    const struct {
        int index, pixels;
        bool moves;
        const char* fixed;
    } cases[] = {{0, 20, false, " (Fixed)"}, {3, 20, false, " (Fixed)"}, {1, 3, false, ""}, {1, 5, true, ""},
                 {2, 40, true, ""}};
    // Both ends stay fixed at any distance. The middle waypoint moves after 5 pixels but not after
    // 3, so the threshold is past four. The pressed waypoint is selected even when it does not
    // move.
    for (const auto& c : cases) {
        Waypoint* w = drone->first_waypoint;
        for (int i = 0; i < c.index; ++i) w = w->next;
        const int32_t x0 = w->x;
        int px, py;
        pixel_of(w, px, py);
        drag(px, py, px + c.pixels, py);
        EXPECT_EQ(selected_waypoint, w) << c.index;
        EXPECT_EQ(w->x != x0, c.moves) << c.index << " by " << c.pixels;
        EXPECT_EQ(text_of("Waypoint Title"), std::string("Waypoint ") + w->letter + c.fixed);
    }
}

TEST_F(MapPlanner, AWaypointReleasedBelowTheGroundIsRaisedToIt) {
    Drone* drone = turning_route(3);
    select_drone(drone);
    tool_button(MAP_TOOL_WAYPOINT);
    Waypoint* middle = drone->first_waypoint->next;
    // Puts the waypoint below the flat ground at height 0.
    middle->z = -5000;
    int px, py;
    pixel_of(middle, px, py);
    drag(px, py, px + 10, py + 10);
    EXPECT_EQ(middle->z, 0);
}

TEST_F(MapPlanner, InsertGoesHalfwayAtThePreviousAltitudeAndDeleteSelectsTheNext) {
    Drone* drone = turning_route(4);
    Waypoint* first = drone->first_waypoint;
    Waypoint* second = first->next;
    second->x += 3;  // an odd sum: the mean rounds towards zero
    second->z = 9000 * 256;
    Waypoint* third = second->next;
    select_waypoint(third);
    Event event{EV_SELECT, 0, 0, 0, 0};
    // Inserting before the selected third waypoint puts a Turning waypoint between the second and
    // third. It takes their mean position and the second's altitude, and it is selected.
    insert_map_waypoint(nullptr, event);
    Waypoint* added = second->next;
    ASSERT_NE(added, third);
    EXPECT_EQ(selected_waypoint, added);
    EXPECT_EQ(added->type, WAYPOINT_TURNING);
    EXPECT_EQ(added->x, int32_t((int64_t(second->x) + third->x) / 2));
    EXPECT_EQ(added->y, (second->y + third->y) / 2);
    EXPECT_EQ(added->z, second->z);
    EXPECT_EQ(added->next, third);
    // Deleting the added waypoint selects the one after it and links the second back to the third.
    delete_map_waypoint(nullptr, event);
    EXPECT_EQ(selected_waypoint, third);
    EXPECT_EQ(second->next, third);
}

TEST_F(MapPlanner, InsertIsOfferedBetweenTheEndsWhileASavedRouteKeepsEveryWaypoint) {
    const struct {
        int length, index, insert, remove;
    } cases[] = {{5, 0, 0, 0}, {5, 4, 0, 0}, {5, 2, 1, 1}, {38, 10, 1, 1}, {39, 10, 0, 1}};
    // Each case makes a new drone. Neither edit is offered at either end of a 5-waypoint route.
    // Insert is offered at 38 waypoints but not at 39, while remove still is. Insert is called
    // either way, and the count must not pass MAX_ROUTE_WAYPOINTS.
    for (const auto& c : cases) {
        Drone* drone = turning_route(c.length);
        select_drone(drone);
        select_waypoint_by_index(c.index);
        int insert = -1, remove = -1;
        offered_waypoint_edits(insert, remove);
        EXPECT_EQ(insert, c.insert) << c.length << "/" << c.index;
        EXPECT_EQ(remove, c.remove) << c.length << "/" << c.index;
        Event event{EV_SELECT, 0, 0, 0, 0};
        insert_map_waypoint(nullptr, event);
        EXPECT_LE(drone->waypoint_count, MAX_ROUTE_WAYPOINTS);
    }
}

TEST_F(MapPlanner, TheInformationBoxShowsTimeWithWaitsTheLegAndTheShownType) {
    Drone* drone = add_drone({WAYPOINT_DEPARTURE, WAYPOINT_CAP_START, WAYPOINT_TURNING, WAYPOINT_TURNING,
                              WAYPOINT_TARGET, WAYPOINT_TURNING});
    Waypoint* w[6];
    w[0] = drone->first_waypoint;
    for (int i = 1; i < 6; ++i) w[i] = w[i - 1]->next;
    // The leg text gives its length in feet as 2 * STATUTE_MILE / FOOT, with the miles in
    // brackets.
    w[1]->x = w[0]->x + 2 * STATUTE_MILE;  // two miles east, at the same altitude
    w[0]->wait = 10 * 200 + 150;       // whole seconds only
    w[1]->wait = 5 * 200;
    select_waypoint(w[1]);
    refresh_waypoint_info();
    EXPECT_EQ(text_of("Waypoint Leg"), "Length this leg: " + std::to_string(2 * STATUTE_MILE / FOOT) + "ft (2 miles)");
    // Waits of 10 * 200 + 150 and 5 * 200 ticks, at 200 per second, add 10 + 5 = 15 whole seconds,
    // and the 150 extra ticks are dropped.
    const int seconds = w[1]->arrival_time / 200 + 15;
    char expected[64];
    std::snprintf(expected, sizeof expected, "Time to this waypoint: %d:%.2d:%.2d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    EXPECT_EQ(text_of("Waypoint Time"), expected);
    const struct {
        int index;
        const char* shown;
    } cases[] = {{1, "Cap Start"}, {2, "Cap End"}, {3, "Initial Point"}, {4, "Target"}, {5, "Landing"}};
    // The shown type follows the waypoint's place in the route. The Turning waypoint after Cap
    // Start reads Cap End, the next reads Initial Point before the Target, and the last reads
    // Landing though it is stored as Turning.
    for (const auto& c : cases) {
        select_waypoint(w[c.index]);
        refresh_waypoint_info();
        EXPECT_EQ(std::string(find(waypoint_info_box, "Type Text")->text), c.shown) << c.index;
    }
    select_waypoint(w[2]);
    Event event{EV_SELECT, 0, 0, 0, 0};
    // Calls the type button's notify directly, as a press would.
    find(waypoint_info_box, "Type Text")->notify(find(waypoint_info_box, "Type Text"), event);
    EXPECT_EQ(w[2]->type, WAYPOINT_TARGET) << "Cap End steps on to Target";
    select_waypoint(nullptr);
    // With no waypoint selected, the title reads "No Waypoint".
    refresh_waypoint_info();
    EXPECT_EQ(text_of("Waypoint Title"), "No Waypoint");
}

TEST_F(MapPlanner, TheInformationBoxWidensToShowItsLinesWhole) {
    Drone* drone = turning_route(3);
    drone->first_waypoint->next->x += 40 * STATUTE_MILE;  // a long leg, a long line
    select_waypoint(drone->first_waypoint->next);
    refresh_waypoint_info();
    select_font(&menu_font);
    for (const char* name : {"Waypoint Title", "Waypoint Time", "Waypoint Leg"}) {
        const UiObject* label = find(waypoint_info_box, name);
        // Each line's right end must fall inside the box's right edge after the long leg widens
        // the text.
        EXPECT_LE(label->x0 + get_text_width(label->text), waypoint_info_box->x1) << label->text;
    }
    const UiObject* speed = find(waypoint_info_box, "Waypoint Speed");
    // On the speed row, each spinner cell must begin right of the speed label's text.
    for (const UiObject* cell = waypoint_info_box->first_child; cell; cell = cell->next_sibling)
        if (cell->type == UI_SPINNER && cell->y0 == speed->y0) {
            EXPECT_LT(speed->x0 + get_text_width(speed->text), cell->x0) << "the speed digits clear their label";
        }
}

// The box drawn as the repaint draws it: each visible object of it, cut to its visible rectangle.
void draw_information_box(Screen* screen) {
    select_screen(screen);
    accelerator_flag = 0;
    clear_screen(0);
    // The visible list is rebuilt, and objects not inside the information box are skipped by
    // walking up their parents. Each remaining object is drawn clipped to its visible rectangle,
    // as the repaint clips it.
    rebuild_visible_list();
    for (int i = 0; i < visible_count; ++i) {
        const VisibleEntry& entry = visible_list[i];
        bool in_box = false;
        for (const UiObject* up = entry.object; up && !in_box; up = up->parent) in_box = up == waypoint_info_box;
        if (!in_box) continue;
        set_clip_rect(entry.x0, entry.y0, entry.x1, entry.y1);
        ui_type_table[entry.object->type].draw(entry.object);
    }
    reset_clip_rect();
}

// Whether the screen shows the label's text whole near its place: somewhere the pixels of the
// label's colour over the extent of its glyphs' ink are that ink, pixel for pixel.
bool reads_back_whole(const Screen* screen, const UiObject* label) {
    // The text is drawn alone at the origin of a buffer the size of the text, in colour 1, to
    // record where its ink falls.
    select_font(label->font);
    const int width = get_text_width(label->text), height = get_line_height();
    std::vector<uint8_t> ink(size_t(width) * height);
    Screen* alone = wrap_screen(width, height, 0, ink.data());
    select_screen(alone);
    text_x = text_y = 0;
    text_colour = 1;
    draw_text(label->text);
    destroy_screen(alone);
    // The ink's bounding box is found. With no ink, left > right, so shown_at checks nothing and
    // the first position passes.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink[size_t(y) * width + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Only the low byte of the label's colour is compared with the 8-bit pixels.
    const uint8_t colour = uint8_t(label->text_colour & 0xFF);
    const int stride = screen->width + screen->row_pad;
    auto shown_at = [&](int x0, int y0) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const int sx = x0 + x, sy = y0 + y;
                // A pixel off the screen counts as not inked, so text cut at the screen's edge
                // does not match.
                const bool on = sx >= 0 && sy >= 0 && sx < screen->width && sy < screen->height &&
                                screen->pixels[size_t(sy) * stride + sx] == colour;
                if (on != (ink[size_t(y) * width + x] != 0)) return false;
            }
        return true;
    };
    // Tries every position from one text size above and left of the label's rectangle to its far
    // corner, and an exact match at any of them passes.
    for (int y = label->y0 - height; y <= label->y1; ++y)
        for (int x = label->x0 - width; x <= label->x1; ++x)
            if (shown_at(x, y)) return true;
    return false;
}

TEST_F(MapPlanner, EveryLabelOfTheInformationBoxReadsBackWhole) {
    Drone* drone = turning_route(3);
    Screen* screen = create_screen(640, 480);
    // The box is shown so the rebuilt visible list includes it.
    show_ui_object(waypoint_info_box, 1);
    // A Departure and a Turning waypoint: descenders in every line but "Position".
    for (Waypoint* w : {drone->first_waypoint, drone->first_waypoint->next}) {
        select_waypoint(w);
        refresh_waypoint_info();
        draw_information_box(screen);
        for (const char* name : {"Waypoint Title", "Waypoint Position", "Waypoint Type", "Type Text", "Waypoint Speed",
                                 "Waypoint Time", "Waypoint Leg"}) {
            const UiObject* label = find(waypoint_info_box, name);
            EXPECT_TRUE(reads_back_whole(screen, label)) << name << " \"" << label->text << "\"";
        }
    }
    destroy_screen(screen);
}

TEST_F(MapPlanner, TheTypeButtonStepsOnlyWithTheMissionPlannerAndDeployGetsItsRadius) {
    Drone* drone = turning_route(3);
    select_waypoint(drone->first_waypoint);
    UiObject* button = find(waypoint_info_box, "Type Text");
    Event event{EV_SELECT, 0, 0, 0, 0};
    // With mission_planner off, the press leaves Departure unchanged.
    mission_planner = 0;
    button->notify(button, event);
    EXPECT_EQ(drone->first_waypoint->type, WAYPOINT_DEPARTURE);
    mission_planner = 1;
    button->notify(button, event);
    // With mission_planner on, Departure steps to Deploy and the deploy radius is expected to be
    // 2520000.
    EXPECT_EQ(drone->first_waypoint->type, WAYPOINT_DEPLOY);
    EXPECT_EQ(drone->first_waypoint->target_radius, 2520000);
}

TEST_F(MapPlanner, TheSpinnersOfAFixedWaypointGoBackAndAMiddleOneMoves) {
    Drone* drone = turning_route(3);
    UiObject* cell = nullptr;  // X's first digit: the first made of the two fields' first digits
    for (UiObject* child = waypoint_info_box->first_child; child; child = child->next_sibling)
        if (child->type == UI_SPINNER && child->param0 == 100000) cell = child;
    for (Waypoint* w : {drone->first_waypoint, drone->first_waypoint->next}) {
        select_waypoint(w);
        refresh_waypoint_info();
        const int32_t x0 = w->x, shown = *cell->variable;
        *cell->variable = shown + 100000;
        Event event{EV_SELECT, *cell->variable, 0, 0, 0};
        cell->notify(cell, event);
        // The first waypoint has no prev. It is fixed, so the field is put back and x is
        // unchanged. The middle waypoint takes the new value in metres, converted by
        // metres_to_world.
        if (!w->prev) {
            EXPECT_EQ(*cell->variable, shown) << "set back";
            EXPECT_EQ(w->x, x0);
        } else {
            EXPECT_EQ(w->x, metres_to_world(shown + 100000));
        }
    }
}

TEST_F(MapPlanner, TheTaskBoxListsThePilotAndHisWingmenAndARightClickSelectsOnly) {
    char name[] = "Longcallsign";
    PilotLog log{};
    log.name = name;
    current_pilot_log = &log;
    // Four drones, each with a 3-waypoint route; drones[0] is the pilot's own.
    for (int i = 0; i < 4; ++i) turning_route(3);
    select_drone(drones[0]);
    rebuild_task_box(1);
    // The box is expected at 300 by 120 pixels.
    EXPECT_EQ(task_box->x1 - task_box->x0, 300);
    EXPECT_EQ(task_box->y1 - task_box->y0, 120);
    const std::string text = task_text->text;
    const std::string type = get_object_type_name(OBJ_VYR_WINGMAN);
    EXPECT_EQ(text, "\nLongcallsign: " + type + "\nWingman     : " + type + "\nWingman     : " + type +
                        "\nWingman     : " + type + "\n");
    EXPECT_EQ(task_text->selection, 1);
    const int line_height = task_text->font->height + 1;
    Event right{EV_MOUSE_CLICK, 2, task_text->x0 + 5, task_text->y0 + 3 * line_height + 1, 0};
    handle_task_click(task_text, right);
    EXPECT_EQ(task_text->selection, 3);
    EXPECT_EQ(selected_drone, drones[0]);
    Event left{EV_MOUSE_CLICK, 1, task_text->x0 + 5, task_text->y0 + 2 * line_height + 1, 0};
    handle_task_click(task_text, left);
    EXPECT_EQ(selected_drone, drones[1]);
    EXPECT_EQ(task_text->selection, 2);
}

TEST_F(MapPlanner, ThreeDOpensOverTheFirstWaypointAndADroneWithoutARouteKeepsTheCamera) {
    HeadlessWindowThread window;  // opening the view sends the world's palette to the display
    ASSERT_TRUE(window.start());
    MapWidgets parts = map_widgets();
    parts.map_3d_view = create_ui_object(UI_WINDOW, parts.map_screen, "Map 3D View", ATTR_SHOWN, 0);
    set_map_widgets(parts);
    Drone* routed = turning_route(3);
    Drone* bare = create_drone(task);  // a mission file may give a drone no waypoint
    set_drone_type(bare, OBJ_VYR_WINGMAN);
    const struct {
        Drone* drone;
        int32_t x, y;
    } cases[] = {{bare, 1000, 2000}, {routed, routed->first_waypoint->x, routed->first_waypoint->y}};
    for (const auto& c : cases) {
        // The view is hidden and the camera reset for each case, so each press starts from the
        // same state.
        show_ui_object(map_widgets().map_3d_view, 0);
        set_3d_view_eye(1000, 2000);
        set_3d_view_target(1000, 2000);
        select_drone(c.drone);
        tool_button(17);  // "3D"
        EXPECT_TRUE(map_widgets().map_3d_view->flags & UIF_SHOWN);
        EXPECT_EQ(map_3d.camera.position.x, c.x);
        EXPECT_EQ(map_3d.camera.position.y, c.y);
        EXPECT_EQ(map_3d.target_x, c.x);
        EXPECT_EQ(map_3d.target_y, c.y);
    }
}

TEST_F(MapPlanner, TheCameraJumpsCirclesOrFliesToItsTarget) {
    map_3d.camera.position = {CENTRE, CENTRE, 0};
    map_3d.speed = 0;
    map_3d.orbit = 0;
    set_3d_view_target(CENTRE + 4000000, CENTRE);
    map_3d.mode = MAP_3D_SAT;
    // In SAT mode even a 0.1-second step lands on the target at height 2560000.
    move_3d_camera(0.1);
    EXPECT_EQ(map_3d.camera.position.x, CENTRE + 4000000);
    EXPECT_EQ(map_3d.camera.position.z, 2560000);
    map_3d.mode = MAP_3D_POINT;
    // After one second in POINT mode, the camera is 76800 units from the target and orbit is 1 <<
    // 28, a sixteenth of a turn, since 0x40000000 is a quarter.
    move_3d_camera(1.0);
    const Vector3& p = map_3d.camera.position;
    EXPECT_NEAR(std::hypot(double(p.x) - map_3d.target_x, double(p.y) - map_3d.target_y), 76800, 2);
    EXPECT_EQ(map_3d.orbit, 1u << 28);
    map_3d.mode = MAP_3D_FLY;
    map_3d.camera.position = {CENTRE, CENTRE, 0};
    map_3d.speed = 0;
    // In FLY mode, 40 half-second frames give 20 seconds, with the camera moving at most 256000
    // units per frame.
    for (int frame = 0; frame < 40; ++frame) {
        const int32_t before = map_3d.camera.position.x;
        move_3d_camera(0.5);
        EXPECT_LE(map_3d.camera.position.x - before, 512000 / 2) << "2,000 ft/s at most";
    }
    // The camera must end within 65536 units of the target, then not move on the next step, at
    // height 25600.
    EXPECT_LT(std::abs(map_3d.camera.position.x - map_3d.target_x), 65536) << "come to rest on the target";
    const Vector3 rest = map_3d.camera.position;
    move_3d_camera(0.5);
    EXPECT_EQ(map_3d.camera.position.x, rest.x) << "and stays there";
    EXPECT_EQ(map_3d.camera.position.z, 25600);
    // A target 4,000,000 units east and north gives a heading of 0x20000000, an eighth of a turn,
    // after one 0.01-second step.
    set_3d_view_target(rest.x + 4000000, rest.y + 4000000);
    move_3d_camera(0.01);
    EXPECT_NEAR(double(map_3d.heading), double(0x20000000u), 0x1000000) << "facing north-east at once";
}

}  // namespace
}  // namespace vyr
