/*
 * Checks how the map's route draw list is built and drawn for hand-made drones. Each test adds
 * drones, selects one and calls build_route_draw_list. It then either inspects the route_draw_list
 * entries or draws them with draw_route_list into a cleared 640 x 480 screen and reads single
 * pixels. The screen is made on the first draw, reused after that and destroyed in TearDown. The
 * game mode, two-player position and waypoints key are globals that the tests set, and the list or
 * the drawing depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "library/graphics/ddraw.h"
#include "library/graphics/plot.h"
#include "library/graphics/screen.h"
#include "source/base/net_game.h"
#include "source/menus/maps/map_key.h"
#include "source/menus/maps/map_view.h"
#include "source/menus/maps/waypoint_tool.h"
#include "source/sknet/frame_exchange.h"
#include "tests/support/worlds.h"

namespace vyr {
namespace {

// A hand-made task over the generated theatre: its drones' routes given as waypoint types, laid
// out eastwards from a corner of the theatre, one row per drone.
class RouteDrawing : public GeneratedMission {
protected:
    void SetUp() override {
        GeneratedMission::SetUp();
        // When the base fixture has skipped the test, no theatre is entered and nothing else is
        // set up.
        if (IsSkipped()) return;
        enter(1);
        flatten_ground();
        task = create_task();
        // The key starts on so the own route is drawn; the last test turns it off.
        map_keys[KEY_WAYPOINTS] = 1;
    }
    void TearDown() override {
        // One test changes these globals, so they are reset here and later tests do not inherit
        // them.
        net_game().game_mode = GAME_SINGLE;
        two_player_position = 1;
        if (screen) destroy_screen(screen);
        GeneratedMission::TearDown();
    }

    Drone* add_drone(const std::vector<int>& types) {
        Drone* drone = create_drone(task);
        // The row is the drone count before this drone is stored, so the first drone lies on row
        // 0. Routes then differ only in y, which lets a test tell whose waypoint an entry carries.
        const int row = int(drones.size());
        for (size_t i = 0; i < types.size(); ++i) {
            Waypoint* w = append_waypoint(drone);
            w->type = types[i];
            // Each waypoint lies 100,000 units east of the one before. At scale 1000 that is 100
            // pixels: with the first waypoint at the screen centre, the second lands at x 420.
            w->x = 0x4000000 + int32_t(i) * 100000;
            w->y = 0x4000000 + row * 100000;
            w->letter = char('A' + i);
        }
        drones.push_back(drone);
        return drone;
    }

    std::vector<int> kinds() const {
        std::vector<int> out;
        // Only the first route_draw_count entries are taken; the entry after them is the ROUTE_END
        // terminator.
        for (int i = 0; i < route_draw_count; ++i) out.push_back(route_draw_list[i].kind);
        return out;
    }

    // Draws the list into a fresh 640 x 480 screen with the view on (x, y).
    void draw(int mode, int32_t x, int32_t y, int32_t scale, uint32_t rotation) {
        if (!screen) screen = create_screen(640, 480);
        select_screen(screen);
        clear_screen(0);
        map_view.centre_x = x;
        map_view.centre_y = y;
        map_view.scale = scale;
        map_view.rotation = rotation;
        // The view fields are set before setup_map_plot so the plot uses this centre, scale and
        // rotation. Because the screen was cleared to 0, any pixel still 0 had nothing drawn on
        // it.
        setup_map_plot();
        draw_route_list(mode);
    }
    // Rows are width plus row_pad bytes apart.
    int pixel(int x, int y) const { return screen->pixels[y * (screen->width + screen->row_pad) + x]; }

    Task* task = nullptr;
    std::vector<Drone*> drones;
    Screen* screen = nullptr;
};

TEST_F(RouteDrawing, LinesLieUnderSymbolsUnderLettersAndTheOwnRouteComesLast) {
    Drone* own = add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TARGET});
    add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TURNING});
    add_drone({WAYPOINT_DEPARTURE, WAYPOINT_RECON});
    select_drone(own);
    build_route_draw_list();
    // The own route's entries come last, so entry 20 carries its second waypoint's x and entry 21
    // that waypoint's letter as an unsigned byte.
    EXPECT_EQ(kinds(), (std::vector<int>{11, 1, 2, 1, 2, 8, 7, 8, 6, 5, 4, 5, 3, 10, 1, 2, 8, 6, 5, 9, 3, 9}));
    EXPECT_EQ(route_draw_list[route_draw_count].kind, ROUTE_END);
    EXPECT_EQ(route_draw_list[20].x, own->first_waypoint->next->x);
    EXPECT_EQ(route_draw_list[21].x, uint8_t(own->first_waypoint->next->letter));
    EXPECT_NE(route_draw_list[21].x, 0);
}

TEST_F(RouteDrawing, TheOwnRouteIsTheSelectedDronesOrInALinkedMissionThePositionsDrone) {
    Drone* leader = add_drone({WAYPOINT_DEPARTURE});
    Drone* second = add_drone({WAYPOINT_DEPARTURE});
    Drone* third = add_drone({WAYPOINT_DEPARTURE});
    select_drone(third);
    const struct {
        int mode, position;
        Drone* own;
    } cases[] = {{GAME_SINGLE, 1, third},
                 {GAME_SINGLE, 2, third},
                 {GAME_TWO_PLAYER_MISSION, 1, leader},
                 {GAME_LINKED_MISSION, 2, second},
                 {GAME_COMBAT, 2, third}};
    for (const auto& c : cases) {
        net_game().game_mode = c.mode;
        two_player_position = c.position;
        build_route_draw_list();
        const std::vector<int> k = kinds();
        // The entry after the ROUTE_OWN marker holds the own route's first waypoint, and its y
        // gives the row and so the drone. Single and combat games take the selected third drone, a
        // two-player mission at position 1 takes the leader, and a linked mission at position 2
        // takes the second drone.
        const auto own = std::find(k.begin(), k.end(), int(ROUTE_OWN));
        ASSERT_NE(own, k.end());
        EXPECT_EQ(route_draw_list[own - k.begin() + 1].y, c.own->first_waypoint->y) << c.mode << "/" << c.position;
    }
}

TEST_F(RouteDrawing, AnOversizedTaskGivesUpAnotherRouteAndKeepsTheOwnWhole) {
    for (int d = 0; d < 26; ++d) add_drone(std::vector<int>(39, WAYPOINT_TURNING));
    select_drone(drones[0]);
    build_route_draw_list();  // 26 routes of 39 waypoints would take 3,084 entries
    // The list stays within ROUTE_DRAW_LIST_SIZE. The own part, from its ROUTE_OWN marker to the
    // end, must hold the marker plus four entries for each of its 39 waypoints: 157 in all.
    EXPECT_LE(route_draw_count, ROUTE_DRAW_LIST_SIZE);
    const std::vector<int> k = kinds();
    EXPECT_EQ(std::count(k.begin(), k.end(), int(ROUTE_MOVE)), 25) << "one other route left out";
    const auto own = std::find(k.begin(), k.end(), int(ROUTE_OWN));
    ASSERT_NE(own, k.end());
    EXPECT_EQ(k.end() - own, 1 + 4 * 39) << "the own route whole";
}

TEST_F(RouteDrawing, SymbolsStayUprightOnATurnedMap) {
    Drone* own = add_drone({WAYPOINT_DEPARTURE});
    // With the letter cleared, the colour-251 pixels are expected to give the square alone.
    own->first_waypoint->letter = 0;
    select_drone(own);
    build_route_draw_list();
    const Waypoint* w = own->first_waypoint;
    for (uint32_t rotation : {0u, 0x10000000u, 0x30000000u}) {
        draw(1, w->x, w->y, 1000, rotation);
        // The bounds start outside the screen so the first lit pixel sets them; if none is found,
        // the width comes out negative and the checks fail.
        int x0 = 640, x1 = -1, y0 = 480, y1 = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(x, y) == 251) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // The waypoint sits at the centre (320, 240), so on every rotation the square's sides
        // should lie near x 312 and 328.
        EXPECT_NEAR(x1 - x0, 16, 1) << rotation << ": a square of 8 pixels about the point, not a diamond";
        EXPECT_NEAR(y1 - y0, 16, 1) << rotation;
        EXPECT_EQ(pixel(320 - 8, 240), 251) << rotation << ": its left side through the point's row";
    }
}

TEST_F(RouteDrawing, OverAStaleLayerLegsStopShortOfTheirWaypoints) {
    Drone* own = add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TURNING});
    select_drone(own);
    build_route_draw_list();
    const Waypoint* first = own->first_waypoint;
    // 100 pixels apart, the first at the centre.
    draw(0, first->x, first->y, 1000, 0);
    // With the first waypoint at x 320 and the second at 420, the leg's middle is 370. In mode 0
    // the pixels 4 from either end stay blank, while in mode 1 the leg still reaches 410.
    EXPECT_EQ(pixel(370, 240), 251) << "the middle of the leg";
    EXPECT_EQ(pixel(420 - 4, 240), 0) << "cut off before the next waypoint's circle";
    EXPECT_EQ(pixel(320 + 4, 240), 0) << "and after the first's square";
    draw(1, first->x, first->y, 1000, 0);
    EXPECT_EQ(pixel(420 - 10, 240), 251) << "into the route layer the leg runs on to the symbol";
}

TEST_F(RouteDrawing, OverAStaleLayerAZoomedInLegIsClippedToTheDisplay) {
    Drone* own = add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TURNING, WAYPOINT_TURNING});
    add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TURNING});
    select_drone(own);
    build_route_draw_list();
    const Waypoint* first = own->first_waypoint;
    // One unit a pixel: the legs run 100,000 pixels out, the wingman's far below the display.
    draw(0, first->x + 1000, first->y, 1, 0);
    // Centred 1000 units east at one unit a pixel, the first waypoint lies at x -680, so its leg
    // covers row 240 from the left edge past the right.
    EXPECT_EQ(pixel(0, 240), 251) << "the own leg across the whole display";
    EXPECT_EQ(pixel(639, 240), 251);
}

TEST_F(RouteDrawing, TheWaypointsKeyHidesOnlyTheOwnRoute) {
    Drone* own = add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TURNING});
    add_drone({WAYPOINT_DEPARTURE, WAYPOINT_TURNING});
    select_drone(own);
    build_route_draw_list();
    map_keys[KEY_WAYPOINTS] = 0;
    // Centred 50,000 units east and along y from the own first waypoint at scale 1000, the own leg
    // crosses x 320 on row 290. The wingman's leg, 100,000 units further along y, crosses it on
    // row 190.
    draw(1, own->first_waypoint->x + 50000, own->first_waypoint->y + 50000, 1000, 0);
    EXPECT_EQ(pixel(320, 290), 0) << "own leg";
    EXPECT_EQ(pixel(320, 190), 248) << "the wingman's leg";
}

}  // namespace
}  // namespace vyr
