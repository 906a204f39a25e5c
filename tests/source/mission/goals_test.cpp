/*
 * Tests the mission goals by counting how often the accomplished announcement fires. The fixture
 * builds on the impact world, clears the gameplay grid and every goal counter, and routes the
 * announcement hook to count_announcement. Each test lays out a route, ground objects or drones,
 * calls start() to arm the goals, then feeds in destructions, drone kills, waypoint reports or
 * round impacts and checks the count. start() settles the landing goal from the route before
 * init_mission_goals and reset_recon run. TearDown removes the hook, the tile pointer and the grid
 * so no test sees another's targets.
 */
#include "source/mission/goals.h"

#include <gtest/gtest.h>

#include <string>

#include "library/3dvisual/features.h"
#include "source/avionics/messages.h"
#include "source/flight.h"
#include "source/gameplay/defence_sites.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/mission/mission_data.h"
#include "source/weapons/round_impact.h"
#include "source/weapons/weapon_select.h"
#include "tests/source/weapons/impact_world.h"

namespace vyr {
namespace {

// Zeroed in SetUp and bumped only by count_announcement, so each test's expectations count its own
// announcements alone.
int announcements = 0;
void count_announcement() { ++announcements; }

// The impact world with its ground objects where the goals look for them, a single mission with
// no goal of its own, and the announcements counted.
class Goals : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        if (IsSkipped()) return;
        reset_gameplay_grid();
        set_game_flow(FLOW_SINGLE_MISSION);
        mission_success_count = 0;
        mine_target_count = mined_target_count = 0;
        recon_required = waypoints_reached = 0;
        // The landing goal starts met, so a route without a runway landing is held back by the
        // other goals only; start() overrides it from the route.
        landing_goal_met = 1;
        announcements = 0;
        set_mission_announcement(count_announcement);
    }
    void TearDown() override {
        // The centre tile points into objects_list's storage from place_targets, so it is cleared
        // before the base fixture tears that storage down.
        dynamic_ground_object_tiles[CENTRE_TILE] = nullptr;
        set_mission_announcement(nullptr);
        set_game_flow(FLOW_NONE);
        reset_gameplay_grid();
        mission_success_count = 0;
        landing_goal_met = 0;
        ImpactWorld::TearDown();
    }

    void place_targets(const std::vector<std::pair<int, Vector3>>& objects) {
        place_objects(objects);
        // The goals find ground objects through this tile, so the placed objects become findable
        // only through this pointer, which stays valid while objects_list is not resized.
        dynamic_ground_object_tiles[CENTRE_TILE] = objects_list.data();
    }
    // The object destroyed as the weapons leave it, and recorded.
    void destroy(int i) {
        // The destroyed flag is set before the note, so note_mission_target_destroyed sees the
        // object already down, as it would after a weapon hit.
        object(i)->flags |= GROUND_DESTROYED;
        note_mission_target_destroyed(object(i));
    }
    // The flight's mission start.
    void start() {
        // A route that has_runway_landing accepts (a Target waypoint on a runway, checked below)
        // leaves the landing goal unmet at 0; any other route starts it met.
        landing_goal_met = has_runway_landing(user_drone->first_waypoint) ? 0 : 1;
        init_mission_goals();
        reset_recon();
    }

    static constexpr int HOUSE = 215;
    const Vector3 target = {CENTRE + 2000 * FOOT, CENTRE + 2000 * FOOT, 0};
    const Vector3 beside = {CENTRE + 5000 * FOOT, CENTRE + 5000 * FOOT, 0};
    const Vector3 open_ground = {CENTRE - 9000 * FOOT, CENTRE - 9000 * FOOT, 0};  // the next tile
};

// A goal-free mission in quick-start flow stays silent. In single-mission flow the first check
// announces and the second does not. A fresh start() arms it again, so one more check brings the
// count to 2.
TEST_F(Goals, AQuickStartNeverAnnouncesAndAMissionWithNothingLeftAnnouncesOnce) {
    player_with_route({});
    start();
    set_game_flow(FLOW_QUICK_START);
    check_mission_accomplished();
    EXPECT_EQ(announcements, 0);
    set_game_flow(FLOW_SINGLE_MISSION);
    check_mission_accomplished();
    check_mission_accomplished();
    EXPECT_EQ(announcements, 1);
    start();  // the next mission is armed again
    check_mission_accomplished();
    EXPECT_EQ(announcements, 2);
}

// Four CBU-15 hits wear the runway at the Target waypoint down; the owed kill does not count.
TEST_F(Goals, ARunwayTargetAnnouncesWhenTheRunwayIsDestroyedWhateverTheOtherCounts) {
    const Vector3 runway = {CENTRE + TILE - 1000 * FOOT, CENTRE + 1000 * FOOT, 0};
    lay_surface(runway, FEATURE_RUNWAY);
    Drone* player = player_with_route({{WAYPOINT_TARGET, runway}, {WAYPOINT_RECON, open_ground}});
    // Three successes are owed and none is met, yet the runway alone decides the announcement.
    mission_success_count = 3;
    start();
    EXPECT_EQ(landing_goal_met, 0);
    for (int hit = 1; hit <= 4; ++hit) {
        WeaponRound* round = activate_round(launch_dropped_round(
            WEAPON_CBU15, pose_at({runway.x, runway.y, 10 * FOOT}), &player->target, 0, player));
        ASSERT_NE(round, nullptr);
        test_round_impact(round, {0, 0, -20 * FOOT});
        // Hits 1 to 3 leave the count at 0 and only the fourth announces, so the runway goal needs
        // its accumulated damage rather than any single hit.
        EXPECT_EQ(announcements, hit == 4 ? 1 : 0) << hit;
    }
    // The goal's damage tally ends equal to runway_damage, the value the fourth hit pushed past
    // the goal.
    EXPECT_EQ(goal_damage_tally, runway_damage);
}

TEST_F(Goals, TheSecondSuccessKillOfDronesOrMissionTargetsAnnouncesOnce) {
    place_targets({{HOUSE, target}, {HOUSE, beside}});
    // Marking the target's cell and giving it a gameplay target makes object 0 a mission target at
    // start(); object 1, in no such cell, does not become one.
    set_cell_side(2, target.x, target.y);
    add_gameplay_object(GAMEPLAY_TARGET, target.x, target.y);
    player_with_route({});
    Drone* wanted = drone_at({CENTRE, CENTRE + 3000 * FOOT, 0});
    Drone* other = drone_at({CENTRE, CENTRE + 4000 * FOOT, 0});
    wanted->mission_flags |= DRONE_FLAG_KILL_SUCCESS;
    // Two successes are needed. Killing the unflagged drone and destroying the non-target house
    // add none. The flagged drone adds one and house 0 the second, which announces. A second kill
    // of the same drone does not announce again.
    mission_success_count = 2;
    start();
    EXPECT_TRUE(object(0)->flags & GROUND_MISSION_TARGET);
    EXPECT_FALSE(object(1)->flags & GROUND_MISSION_TARGET);

    note_mission_drone_killed(&other->object);
    destroy(1);
    note_mission_drone_killed(&wanted->object);
    EXPECT_EQ(announcements, 0);
    destroy(0);
    EXPECT_EQ(announcements, 1);
    note_mission_drone_killed(&wanted->object);
    EXPECT_EQ(announcements, 1);
}

TEST_F(Goals, TwoReconTargetsAnnounceOnlyAfterTheSecondReport) {
    player_with_route({{WAYPOINT_RECON, target}, {WAYPOINT_TARGET, open_ground}, {WAYPOINT_RECON, open_ground}});
    start();
    // Only the two Recon waypoints count. The Target waypoint on open ground has no object near it
    // and adds nothing.
    EXPECT_EQ(recon_required, 2);
    note_waypoint_reached();
    EXPECT_EQ(announcements, 0);
    note_waypoint_reached();
    EXPECT_EQ(announcements, 1);
}

// A Target waypoint counts its nearest ground object within 100 ft; one with none is no goal.
TEST_F(Goals, ATargetWaypointHoldsTheAnnouncementOnlyWhileItsGroundObjectStands) {
    place_targets({{HOUSE, target}});
    // This waypoint is 90 ft east of the house, inside the 100 ft reach, so the house becomes its
    // goal. The second Target waypoint has no object in reach and adds no goal.
    player_with_route({{WAYPOINT_TARGET, {target.x + 90 * FOOT, target.y, 0}}, {WAYPOINT_TARGET, open_ground}});
    start();
    // While the house stands the check stays silent, though the route has no other goal.
    check_mission_accomplished();
    EXPECT_EQ(announcements, 0);
    destroy(0);
    EXPECT_EQ(announcements, 1);
}

TEST_F(Goals, AMissionTargetFlagOfAnEarlierMissionIsGoneAtTheNextStart) {
    place_targets({{HOUSE, target}});
    player_with_route({{WAYPOINT_TARGET, target}});
    start();
    ASSERT_TRUE(object(0)->flags & GROUND_MISSION_TARGET);
    player_with_route({});
    mission_success_count = 1;
    // The second start with an empty route clears the flag from the first mission. Destroying the
    // house then moves no count toward the one success owed.
    start();
    EXPECT_FALSE(object(0)->flags & GROUND_MISSION_TARGET);
    destroy(0);
    EXPECT_EQ(announcements, 0);
}

TEST_F(Goals, OnlyATargetWaypointOnARunwayMakesARunwayTarget) {
    const Vector3 runway = {CENTRE + TILE - 1000 * FOOT, CENTRE + 1000 * FOOT, 0};
    lay_surface(runway, FEATURE_RUNWAY);
    const struct {
        int type;
        Vector3 at;
        int runway_target;
    } cases[] = {
        {WAYPOINT_TARGET, runway, 1},
        {WAYPOINT_LANDING, runway, 0},
        {WAYPOINT_TARGET, open_ground, 0},
    };
    for (const auto& c : cases) {
        player_with_route({{WAYPOINT_RECON, open_ground}, {c.type, c.at}});
        // The runway waypoint is the route's second, after a Recon on open ground, so
        // has_runway_landing must look past the first waypoint. Only the Target case gives 1; a
        // Landing waypoint on the same runway gives 0.
        EXPECT_EQ(has_runway_landing(user_drone->first_waypoint), c.runway_target) << c.type;
    }
    // An empty route, a null first waypoint, gives 0.
    EXPECT_EQ(has_runway_landing(nullptr), 0);
}

TEST_F(Goals, TheFlightAnnouncesOnTheMessageLines) {
    init_message_area();
    announce_mission_accomplished();
    fill_message_lines();
    // The announcement fills two message lines; the first keeps its two leading spaces.
    EXPECT_EQ(std::string(message_lines[0]), "  Mission");
    EXPECT_EQ(std::string(message_lines[1]), "Accomplished");
    // Cleared again so the announcement's lines do not carry into later tests.
    init_message_area();
}

}  // namespace
}  // namespace vyr
