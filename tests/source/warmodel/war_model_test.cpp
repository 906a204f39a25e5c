#include "source/warmodel/war_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "library/3dvisual/mobile.h"
#include "library/3dvisual/world.h"
#include "library/debug/fatal.h"
#include "library/maths/random.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/selection.h"
#include "source/drone/waypoint.h"
#include "source/weapons/target.h"
#include "tests/source/gameplay/gameplay_world.h"

namespace vyr {
namespace {

constexpr uint16_t SHORT_RANGE_RADAR = 77;    // floor 50 ft, 7 rings
constexpr int32_t EARLY_WARNING_FLOOR = 128000;
constexpr int32_t SUB_CELL_CENTRE = 0xaaaaa;

// The world coordinate of a sub-cell's centre.
constexpr int32_t sub_cell_centre(int s) { return s * SUB_CELL_SIZE + SUB_CELL_CENTRE; }

class WarModel : public GameplayWorld {
protected:
    void SetUp() override {
        GameplayWorld::SetUp();
        init_drone_types();
        saved_settings = current_world_settings;
        current_world_settings = &world_settings;
        net_game().connection_mode = CONNECTION_NONE;
        init_mobile_lists();
    }
    void TearDown() override {
        release_war_model();
        destroy_all_tasks();
        user_drone = watched_drone = selected_drone = nullptr;
        view_cycle_leader = view_cycle_drone = nullptr;
        init_mobile_lists();
        net_game().connection_mode = CONNECTION_NONE;
        current_world_settings = saved_settings;
        GameplayWorld::TearDown();
    }

    static Task* task(int side, int type = TASK_GROUND_VEHICLE) {
        Task* t = create_task();
        set_task_side(t, side);
        set_task_type(t, type);
        return t;
    }

    // A drone of the class linked into the 3D world at (x, y).
    static Drone* drone_at(Task* t, int drone_class, int32_t x, int32_t y) {
        Drone* d = create_drone(t);
        d->drone_class = drone_class;
        d->pose.position = {x, y, 1000};
        link_mobile_object(&d->object);
        return d;
    }

    // A radar site of the static table standing `feet` into tile (tile_x, tile_y) along each axis.
    void radar_site(int tile_x, int tile_y, uint16_t type, uint16_t feet_x, uint16_t feet_y) {
        add_static(tile_x * 64 + tile_y, {{type, feet_x, feet_y, 0, 0, 0}});
    }

    static void set_sides(int side) {
        for (GameplayCell& cell : gameplay_grid) cell.side = side;
    }

    static int records_in_use() {
        int n = 0;
        for (auto& column : sector_grid)
            for (auto& tile : column) n += (tile[0] != nullptr) + (tile[1] != nullptr);
        return n;
    }

private:
    WorldSettings* saved_settings = nullptr;
};

// The first min(count, 8) slots hold distinct targets of `expected` (all of them while they fit),
// the rest are empty, and the count is exact.
void expect_list(int32_t count, Target* const* slots, const std::vector<const Target*>& expected) {
    ASSERT_EQ(count, int32_t(expected.size()));
    const int listed = std::min(count, SECTOR_LIST_SIZE);
    std::set<const Target*> seen;
    for (int i = 0; i < SECTOR_LIST_SIZE; ++i) {
        if (i >= listed) {
            EXPECT_EQ(slots[i], nullptr) << "slot " << i;
            continue;
        }
        EXPECT_NE(std::find(expected.begin(), expected.end(), slots[i]), expected.end()) << "slot " << i;
        EXPECT_TRUE(seen.insert(slots[i]).second) << "slot " << i << " listed twice";
    }
}

// Each tile's records of both sides against a recount of the filed drones standing in it.
void expect_sectors_match(const std::vector<Drone*>& filed) {
    int records = 0;
    for (int tx = 0; tx < SECTOR_TILES; ++tx)
        for (int ty = 0; ty < SECTOR_TILES; ++ty)
            for (int side = SIDE_ALLIED; side <= SIDE_ENEMY; ++side) {
                std::vector<const Target*> air, surface;
                bool user_here = false;
                for (const Drone* d : filed) {
                    if (d->task->side != side || d->pose.position.x >> 22 != tx || d->pose.position.y >> 22 != ty)
                        continue;
                    const bool is_air = d->drone_class <= DRONE_CLASS_AIRCRAFT;
                    (is_air ? air : surface).push_back(&d->target);
                    user_here |= d == user_drone;
                }
                const SectorData* record = sector_grid[tx][ty][side - 1];
                if (air.empty() && surface.empty()) {
                    ASSERT_EQ(record, nullptr) << "tile " << tx << "," << ty << " side " << side;
                    continue;
                }
                ASSERT_NE(record, nullptr) << "tile " << tx << "," << ty << " side " << side;
                ++records;
                expect_list(record->aircraft_count, record->aircraft, air);
                expect_list(record->surface_count, record->surface, surface);
                if (user_here) {
                    EXPECT_NE(std::find(record->aircraft, record->aircraft + SECTOR_LIST_SIZE, &user_drone->target),
                              record->aircraft + SECTOR_LIST_SIZE);
                }
            }
    EXPECT_EQ(allied_sectors_used + enemy_sectors_used, records);
}

TEST_F(WarModel, ListsFollowDronesCrossingTilesForThousandsOfSteps) {
    init_war_model();
    Task* allied_air = task(SIDE_ALLIED, TASK_COUNTER_AIR);
    Task* enemy_air = task(SIDE_ENEMY, TASK_COUNTER_AIR);
    Task* allied_ground = task(SIDE_ALLIED);
    Task* enemy_ground = task(SIDE_ENEMY);
    Task* neutral = task(SIDE_NEUTRAL);
    Task* forts = task(SIDE_ALLIED, TASK_FORTIFICATIONS);

    // A 2 x 2 block of tiles, crowded enough that lists overflow and are rebuilt.
    constexpr int32_t LOW = 10 * TILE, HIGH = 12 * TILE - 1;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> anywhere(LOW, HIGH), step(-700000, 700000);
    std::vector<Drone*> filed, all;
    auto add = [&](Task* t, int drone_class, int n, bool files) {
        for (int i = 0; i < n; ++i) {
            Drone* d = drone_at(t, drone_class, anywhere(random), anywhere(random));
            all.push_back(d);
            if (files) filed.push_back(d);
        }
    };
    add(allied_air, DRONE_CLASS_AIRCRAFT, 16, true);
    add(allied_air, DRONE_CLASS_HELICOPTER, 6, true);
    user_drone = all.back();
    add(enemy_air, DRONE_CLASS_AIRCRAFT, 5, true);
    add(allied_ground, DRONE_CLASS_TANK, 12, true);
    add(allied_ground, DRONE_CLASS_SHIP, 4, true);
    add(enemy_ground, DRONE_CLASS_HUMAN, 8, true);
    add(neutral, DRONE_CLASS_AIRCRAFT, 4, false);
    add(allied_ground, DRONE_CLASS_STRUCTURE, 3, false);
    add(forts, DRONE_CLASS_TANK, 3, false);
    expect_sectors_match(filed);

    int overflowed = 0;
    for (int n = 0; n < 3000 && !HasFatalFailure(); ++n) {
        for (Drone* d : all) {
            const Vector3& p = d->pose.position;
            place_mobile_object(&d->object, std::clamp(p.x + step(random), LOW, HIGH),
                                std::clamp(p.y + step(random), LOW, HIGH), p.z);
        }
        expect_sectors_match(filed);
        for (int tx = 10; tx < 12; ++tx)
            for (int ty = 10; ty < 12; ++ty)
                if (const SectorData* r = sector_grid[tx][ty][0]) overflowed += r->aircraft_count > 8;
    }
    EXPECT_GT(overflowed, 100);
    EXPECT_LE(max_allied_sectors_used, 4);
    EXPECT_LE(max_enemy_sectors_used, 4);
}

TEST_F(WarModel, AFullListCountsTheNinthAircraftAndRebuildsWhenAListedOneLeaves) {
    init_war_model();
    Task* air = task(SIDE_ALLIED, TASK_COUNTER_AIR);
    const int32_t x = at_feet(20, 100), y = at_feet(20, 100);
    std::vector<Drone*> drones;
    for (int i = 0; i < 9; ++i) drones.push_back(drone_at(air, DRONE_CLASS_AIRCRAFT, x, y));
    SectorData* record = sector_grid[20][20][0];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->aircraft_count, 9);
    EXPECT_EQ(std::find(record->aircraft, record->aircraft + 8, &drones[8]->target), record->aircraft + 8);

    // The player's aircraft arriving in a full list takes slot 0.
    user_drone = create_drone(air);
    user_drone->pose.position = {x, y, 1000};
    link_mobile_object(&user_drone->object);
    EXPECT_EQ(record->aircraft_count, 10);
    EXPECT_EQ(record->aircraft[0], &user_drone->target);
    drones.push_back(user_drone);

    // Slot 0's drone was pushed out of the list; leaving only lowers the count.
    std::vector<Drone*> unlisted = {drones[0], drones[8]};
    unlink_mobile_object(&drones[8]->object);
    EXPECT_EQ(record->aircraft_count, 9);
    EXPECT_EQ(record->aircraft[0], &user_drone->target);

    // A listed one leaving a list that had overflowed rebuilds it from the tile's movers: the
    // drone that was counted but not listed is listed again.
    unlink_mobile_object(&drones[3]->object);
    std::vector<const Target*> remaining;
    for (Drone* d : drones)
        if (d != drones[8] && d != drones[3]) remaining.push_back(&d->target);
    expect_list(record->aircraft_count, record->aircraft, remaining);
    EXPECT_NE(std::find(record->aircraft, record->aircraft + 8, &drones[0]->target), record->aircraft + 8);
}

// A byte would wrap at 256 and free the record while 44 of them still stand in the tile.
TEST_F(WarModel, CountsGoPastAByte) {
    init_war_model();
    Task* soldiers = task(SIDE_ENEMY);
    std::vector<Drone*> drones;
    for (int i = 0; i < 300; ++i) drones.push_back(drone_at(soldiers, DRONE_CLASS_HUMAN, at_feet(5, i), at_feet(6, 10)));
    const SectorData* record = sector_grid[5][6][1];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->surface_count, 300);
    for (int i = 0; i < 299; ++i) unlink_mobile_object(&drones[i]->object);
    ASSERT_EQ(sector_grid[5][6][1], record);
    EXPECT_EQ(record->surface_count, 1);
    EXPECT_EQ(record->surface[0], &drones[299]->target);
    unlink_mobile_object(&drones[299]->object);
    EXPECT_EQ(sector_grid[5][6][1], nullptr);
    EXPECT_EQ(enemy_sectors_used, 0);
}

TEST_F(WarModel, NeutralDronesStructuresAndFortificationsAreNeverFiled) {
    init_war_model();
    struct Case {
        const char* name;
        int side, task_type, drone_class;
    };
    const Case cases[] = {
        {"neutral aircraft", SIDE_NEUTRAL, TASK_COUNTER_AIR, DRONE_CLASS_AIRCRAFT},
        {"side 3 tank", 3, TASK_GROUND_VEHICLE, DRONE_CLASS_TANK},
        {"allied structure", SIDE_ALLIED, TASK_GROUND_VEHICLE, DRONE_CLASS_STRUCTURE},
        {"enemy structure", SIDE_ENEMY, TASK_GROUND_VEHICLE, DRONE_CLASS_STRUCTURE},
        {"fortification tank", SIDE_ALLIED, TASK_FORTIFICATIONS, DRONE_CLASS_TANK},
        {"fortification soldier", SIDE_ENEMY, TASK_FORTIFICATIONS, DRONE_CLASS_HUMAN},
    };
    const int32_t x = at_feet(30, 500), y = at_feet(31, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drone* alone = drone_at(task(c.side, c.task_type), c.drone_class, x, y);
        EXPECT_EQ(records_in_use(), 0);
        unlink_mobile_object(&alone->object);

        // Beside filed drones of both sides, leaving changes no count either.
        Drone* allied = drone_at(task(SIDE_ALLIED), DRONE_CLASS_TANK, x, y);
        Drone* enemy = drone_at(task(SIDE_ENEMY), DRONE_CLASS_TANK, x, y);
        link_mobile_object(&alone->object);
        unlink_mobile_object(&alone->object);
        EXPECT_EQ(sector_grid[30][31][0]->surface_count, 1);
        EXPECT_EQ(sector_grid[30][31][1]->surface_count, 1);
        unlink_mobile_object(&allied->object);
        unlink_mobile_object(&enemy->object);
        EXPECT_EQ(records_in_use(), 0);
    }
}

TEST_F(WarModel, AnEmptyRecordIsFreedUnlessItHoldsRadarCover) {
    set_sides(SIDE_ALLIED);
    radar_site(40, 40, EARLY_WARNING_RADAR, 7000, 7000);
    init_war_model();
    const int covered = allied_sectors_used;
    EXPECT_GT(covered, 0);
    Task* ground = task(SIDE_ALLIED);
    for (int tile : {40, 2}) {
        SCOPED_TRACE(tile);
        Drone* d = drone_at(ground, DRONE_CLASS_TANK, at_feet(tile, 10), at_feet(tile, 10));
        SectorData* record = sector_grid[tile][tile][0];
        ASSERT_NE(record, nullptr);
        unlink_mobile_object(&d->object);
        const bool has_radar = tile == 40;
        EXPECT_EQ(sector_grid[tile][tile][0], has_radar ? record : nullptr);
        EXPECT_EQ(allied_sectors_used, covered);
    }
    EXPECT_EQ(max_allied_sectors_used, covered + 1);
}

TEST_F(WarModel, MoreRecordsThanThePoolHoldsIsFatal) {
    init_war_model();
    SectorData* last = nullptr;
    for (int i = 0; i < MAX_SECTOR_DATA; ++i) ASSERT_NE(last = allocate_sector_data(), nullptr);
    EXPECT_EXIT(
        {
            init_debug_text();
            allocate_sector_data();
        },
        testing::ExitedWithCode(10), "War model: Out of storage space, need more that 2000 slots");
    EXPECT_EXIT(
        {
            init_debug_text();
            free_sector_data(last, 64, 0);
        },
        testing::ExitedWithCode(10), "outside the map");
}

// A north-south ridge of 5,000 ft four sub-cells east of an early warning radar on flat ground,
// one sub-cell wide, and a hill west of the radar.
TEST_F(WarModel, RadarCoverRisesBeyondARidgeAndKeepsTheFloorOnOpenGround) {
    set_sides(SIDE_ALLIED);
    constexpr int RADAR_SX = 61, RIDGE_SX = 65;
    for (TerrainPost& post : terrain_posts[87]) post.height = 5000;
    const int32_t ridge = get_sub_cell_height(RIDGE_SX, 61);
    ASSERT_EQ(ridge, 5000 * 256);
    ASSERT_EQ(get_sub_cell_height(RIDGE_SX + 1, 61), 0);
    ASSERT_EQ(get_sub_cell_height(RIDGE_SX - 1, 61), 0);
    // A hill on the open ground west of the radar, above its floor.
    const int hill_post = sub_cell_centre(RADAR_SX - 4) >> POST_SHIFT;
    terrain_posts[hill_post][sub_cell_centre(61) >> POST_SHIFT].height = 1000;
    const int32_t hill = get_sub_cell_height(RADAR_SX - 4, 61);
    ASSERT_EQ(hill, 1000 * 256);

    radar_site(20, 20, EARLY_WARNING_RADAR, 7000, 7000);  // the middle third of tile 20 both ways
    init_war_model();
    auto cover = [](int sx, int sy) { return get_allied_radar_cover(sub_cell_centre(sx), sub_cell_centre(sy)); };

    EXPECT_EQ(cover(RADAR_SX, 61), EARLY_WARNING_FLOOR);
    EXPECT_EQ(cover(RIDGE_SX, 61), ridge);
    EXPECT_EQ(cover(RIDGE_SX + 1, 61), ridge);
    EXPECT_EQ(cover(RIDGE_SX + 2, 61), ridge / 5 * 6);
    for (int sx = RIDGE_SX + 2; sx <= RADAR_SX + 16; ++sx) EXPECT_GT(cover(sx, 61), cover(sx - 1, 61)) << sx;
    EXPECT_EQ(cover(RADAR_SX + 17, 61), NO_RADAR_COVER);
    // Open ground: the larger of the floor and the terrain, up to the hill and along the column
    // through the radar (the hill's shadow spreads along the diagonals).
    for (int sx = RADAR_SX - 4; sx < RADAR_SX; ++sx)
        EXPECT_EQ(cover(sx, 61), std::max(EARLY_WARNING_FLOOR, get_sub_cell_height(sx, 61))) << sx;
    EXPECT_EQ(cover(RADAR_SX - 4, 61), hill);
    for (int sy = 61 - 16; sy <= 61 + 16; ++sy) EXPECT_EQ(cover(RADAR_SX, sy), EARLY_WARNING_FLOOR) << sy;
    EXPECT_EQ(cover(RADAR_SX - 16, 61 - 16), EARLY_WARNING_FLOOR);

    Target* radar = get_allied_radar_at(at_feet(20, 7000), at_feet(20, 7000));
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(get_target_object_number(radar), EARLY_WARNING_RADAR);
    EXPECT_EQ(is_allied_radar_down(20, 20), 0);
    EXPECT_EQ(is_enemy_radar_down(20, 20), 1);
    EXPECT_EQ(get_enemy_radar_at(at_feet(20, 7000), at_feet(20, 7000)), nullptr);
    EXPECT_EQ(get_enemy_radar_cover(at_feet(20, 7000), at_feet(20, 7000)), NO_RADAR_COVER);
    // The last unit of a tile reads the tile's last third, not a fourth past the array.
    EXPECT_EQ(get_allied_radar_cover(21 * TILE - 1, 21 * TILE - 1), cover(62, 62));
    EXPECT_EQ(get_allied_radar_cover(0x0fffffff, 0x0fffffff), NO_RADAR_COVER);
    EXPECT_EQ(get_allied_radar_cover(-1, 0), NO_RADAR_COVER);
}

// A mobile radar covers from its first waypoint's tile, on that tile's side; it stands for the
// tile's radar until it is destroyed.
TEST_F(WarModel, ADronesRadarCoversFromItsFirstWaypoint) {
    set_sides(SIDE_ENEMY);
    Drone* radar = create_drone(task(SIDE_ENEMY));
    set_drone_type(radar, SHORT_RANGE_RADAR);
    set_waypoint_position(append_waypoint(radar), at_feet(33, 7000), at_feet(12, 7000), 0);
    radar->pose.position = {at_feet(33, 7000), at_feet(12, 7000), 0};
    Drone* plain = create_drone(task(SIDE_ENEMY));
    set_waypoint_position(append_waypoint(plain), at_feet(3, 7000), at_feet(3, 7000), 0);
    init_war_model();
    EXPECT_EQ(enemy_sectors_used, 5 * 5);  // sub-cells 100 +- 7 and 37 +- 7
    EXPECT_EQ(allied_sectors_used, 0);
    EXPECT_EQ(get_enemy_radar_cover(at_feet(33, 7000), at_feet(12, 7000)), 12800);
    EXPECT_EQ(get_enemy_radar_at(at_feet(33, 7000), at_feet(12, 7000)), &radar->target);
    EXPECT_EQ(is_enemy_radar_down(33, 12), 0);
    radar->object.flags |= INSTANCE_INACTIVE;
    EXPECT_EQ(is_enemy_radar_down(33, 12), 1);
}

TEST_F(WarModel, ARadarAtTheEdgeCoversOnlyTheMap) {
    struct Case {
        int side;
        int tile_x, tile_y;
        uint16_t feet_x, feet_y;
        int records;  // the tiles within 16 sub-cells, cut at the map's edges
    };
    const Case cases[] = {
        {SIDE_ALLIED, 0, 30, 7000, 7000, 6 * 11},       // sub-cell x 1: x 0..17, y 75..107
        {SIDE_ENEMY, 63, 63, 16383, 16383, 6 * 6},      // sub-cells 191: 175..191 both ways
        {SIDE_ENEMY, 0, 0, 0, 0, 6 * 6},                // sub-cells 0: 0..16 both ways
        {SIDE_NOT_GIVEN, 30, 30, 7000, 7000, 0},        // ground of neither side: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile_x * 100 + c.tile_y);
        set_sides(c.side);
        ground_object_tiles[c.tile_x * 64 + c.tile_y] = nullptr;
        radar_site(c.tile_x, c.tile_y, EARLY_WARNING_RADAR, c.feet_x, c.feet_y);
        init_war_model();
        EXPECT_EQ(records_in_use(), c.records);
        EXPECT_EQ(allied_sectors_used + enemy_sectors_used, c.records);
        release_war_model();
        ground_object_tiles[c.tile_x * 64 + c.tile_y] = nullptr;
    }
}

// The cover of a short-range radar undercuts an early warning radar's in its own tile, so that
// no record of the early warning radar's tile names it; its target slot is still given back.
TEST_F(WarModel, ReleaseGivesBackEveryRadarSitesTarget) {
    set_sides(SIDE_ENEMY);
    radar_site(20, 20, EARLY_WARNING_RADAR, 15000, 8000);
    radar_site(21, 20, SHORT_RANGE_RADAR, 500, 8000);
    const int before = count_targets();
    for (int mission = 0; mission < 3; ++mission) {
        init_war_model();
        EXPECT_EQ(count_targets(), before + 2);
        EXPECT_EQ(get_target_object_number(get_enemy_radar_at(at_feet(20, 15000), at_feet(20, 8000))),
                  SHORT_RANGE_RADAR);
        release_war_model();
        EXPECT_EQ(count_targets(), before);
        EXPECT_EQ(records_in_use(), 0);
    }
}

TEST_F(WarModel, WarRandomDrawsFromItsOwnSeed) {
    struct Case {
        const char* name;
        int32_t connection;
        int32_t seed;  // given with set_war_seed after set-up; 0 for none
        std::vector<int32_t> draws;
    };
    const Case cases[] = {
        {"linked", CONNECTION_NETWORK, 0, {1, 0x41c6167e, 0x3fa62f5f, 0x7eab5fa2, 0x3f672831}},
        {"alone, from random_seed 12345", CONNECTION_NONE, 0, {0x53dc2704}},
        {"a seed with bit 31 set", CONNECTION_NONE, int32_t(0x80000001u), {1, 0x41c6167e, 0x3fa62f5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net_game().connection_mode = c.connection;
        random_seed = 12345;
        init_war_model();
        if (c.seed) set_war_seed(c.seed);
        for (int32_t expected : c.draws) EXPECT_EQ(war_random(), expected);
        EXPECT_GE(get_war_seed(), 0);
        release_war_model();
    }
    // Each draw leaves the shared generator on its second step.
    set_war_seed(1);
    war_random();
    EXPECT_EQ(uint32_t(random_seed), 0x967eb0e7u);
}

}  // namespace
}  // namespace vyr
