/*
 * Tests test_round_impact and the mine scoring on ImpactWorld: a round is fired or dropped, given
 * one step as a vector, and the test checks whether the round ends and what it struck: drones,
 * ground objects, a runway laid over a tile, or, for a landed minefield, a vehicle within its
 * radius. Ground objects sit in the centre tile's dynamic list, and the player's route supplies
 * the Target and Mine Lay waypoints that runway damage and mine scoring look for. A round that
 * ends is freed, so its weapon_id reads 0.
 */
#include "source/weapons/round_impact.h"

#include <gtest/gtest.h>

#include "library/3dvisual/features.h"
#include "library/3dvisual/objects.h"
#include "source/base/skill.h"
#include "source/weapons/launch.h"
#include "tests/source/weapons/common.h"
#include "tests/source/weapons/impact_world.h"

namespace vyr {
namespace {

constexpr int BUILDING = 215;  // a road bridge section: solid, strength 100

using RoundImpact = ImpactWorld;

TEST_F(RoundImpact, ABulletStrikesTheDroneOnItsStepBeforeANearerBuildingAndNeverItsShooter) {
    ASSERT_TRUE(get_object_header(BUILDING)->flags & OBJECT_SOLID);
    const Vector3 from = {CENTRE + 1000 * FOOT, CENTRE + 1000 * FOOT, 20 * FOOT};
    // The building stands 100 ft ahead of the muzzle and the target 300 ft ahead, so one 400 ft
    // step passes both.
    place_objects({{BUILDING, {from.x, from.y + 100 * FOOT, 0}}});
    Drone* shooter = drone_at(from);
    Drone* target = drone_at({from.x, from.y + 300 * FOOT, 20 * FOOT}, 0, AH64C);
    WeaponRound* round = fire(GUN, from, shooter);
    ASSERT_NE(round, nullptr);
    // The answer 1 means the round ended on this step; the drone is struck and the nearer building
    // is left undamaged.
    EXPECT_EQ(test_round_impact(round, {0, 400 * FOOT, 0}), 1);
    EXPECT_TRUE(target->damage > 0 || target->destroyed);
    EXPECT_EQ(object_damage(0), 0);
    EXPECT_EQ(shooter->damage, 0);
    EXPECT_EQ(round->weapon_id, 0);  // freed
    // Fired from inside the shooter, with nothing else on its way: it flies on.
    WeaponRound* free_flight = fire(GUN, from, shooter);
    // A 50 ft step back stays inside the shooter, which is never struck, so the round flies on.
    EXPECT_EQ(test_round_impact(free_flight, {0, -50 * FOOT, 0}), 0);
    EXPECT_EQ(shooter->damage, 0);
}

TEST_F(RoundImpact, ARoundEndsWhenSpentSlowedLeavingTheWorldOrOnTheGround) {
    const struct {
        int weapon;
        int32_t speed_ft;
        bool motor;
        int32_t flown_ft;
        Vector3 step;
        int ends;
    } cases[] = {
        {HYDRA, 999, false, 0, {0, 10 * FOOT, 0}, 1},        // burnt out and slow
        {HYDRA, 999, true, 0, {0, 10 * FOOT, 0}, 0},         // slow but still burning
        {HYDRA, 1001, false, 0, {0, 10 * FOOT, 0}, 0},
        {GUN, 3000, false, 6001, {0, 10 * FOOT, 0}, 1},      // past 1.5 x 4,000 ft
        {GUN, 3000, false, 5999, {0, 10 * FOOT, 0}, 0},
        {GUN, 3000, false, 0, {0, 0, -200 * FOOT}, 1},       // into the ground
        {MK84, 500, true, 0, {0, 0, -90 * FOOT}, 0},         // a store ends 10 ft above it
        {GUN, 3000, false, 0, {-(CENTRE + FOOT), 0, 0}, 1},  // out of the world
    };
    // The shooter is unlinked from the world so that no case's round strikes it.
    Drone* shooter = drone_at({CENTRE, CENTRE - 1000 * FOOT, 0});
    unlink_mobile_object(&shooter->object);
    for (const auto& c : cases) {
        WeaponRound* round = fire(c.weapon, {CENTRE, CENTRE, 100 * FOOT}, shooter);
        ASSERT_NE(round, nullptr);
        // Speed, motor flag and distance flown are overwritten to put each case right on its
        // threshold.
        round->speed = c.speed_ft * FOOT;
        // The flags are 8-bit, so the result is narrowed back after ~ widens it to int.
        round->flags = uint8_t(c.motor ? round->flags | ROUND_MOTOR : round->flags & ~ROUND_MOTOR);
        round->distance_flown = c.flown_ft * FOOT;
        EXPECT_EQ(test_round_impact(round, c.step), c.ends) << c.weapon << " " << c.speed_ft << " " << c.flown_ft;
        free_round(round);
    }
}

// Within 3 miles of a Target waypoint and on the runway: three CBU-15 hits score 3,600 and leave
// it; the fourth destroys it. Off the runway nothing counts.
TEST_F(RoundImpact, RunwayHitsNearATargetWaypointWearTheRunwayDown) {
    const Vector3 runway = {CENTRE + TILE - 1000 * FOOT, CENTRE + 1000 * FOOT, 0};
    // The Target waypoint is 10,000 ft north of the runway point.
    Drone* player = player_with_route({{WAYPOINT_TARGET, {runway.x, runway.y + 10000 * FOOT, 0}}});
    lay_surface(runway, FEATURE_RUNWAY);
    // The runway counters are global and are cleared so the sums start from 0.
    runway_damage = runway_destroyed = 0;
    const struct {
        int weapon;
        Vector3 at;
        int32_t damage;
        int destroyed;
    } hits[] = {{MK84, runway, 2100, 0},
                {MK84, {runway.x + 2000 * FOOT, runway.y, 0}, 2100, 0},  // open ground beside it
                {WEAPON_CBU15, runway, 3300, 0},
                {WEAPON_CBU15, runway, 4500, 1}};
    for (const auto& h : hits) {
        WeaponRound* round = activate_round(
            launch_dropped_round(h.weapon, pose_at({h.at.x, h.at.y, 10 * FOOT}), &player->target, 0, player));
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(test_round_impact(round, {0, 0, -20 * FOOT}), 1);
        EXPECT_EQ(runway_damage, h.damage);
        EXPECT_EQ(runway_destroyed, h.destroyed);
    }
}

// Reach 1,260,000 less 84,000 a forces level; a field mines each waypoint once.
TEST_F(RoundImpact, AMinefieldThatLandsMinesTheMineLayWaypointsWithinReachOnce) {
    forces_type = 0;
    const Vector3 near = {CENTRE, CENTRE, 0}, far = {CENTRE + 3000000, CENTRE, 0};
    // Two Mine Lay waypoints and one Target waypoint, so only two mine targets are counted.
    player_with_route({{WAYPOINT_MINE_LAY, near}, {WAYPOINT_TARGET, near}, {WAYPOINT_MINE_LAY, far}});
    init_mine_targets();
    EXPECT_EQ(mine_target_count, 2);
    EXPECT_EQ(mined_target_count, 0);
    WeaponRound field{};
    field.weapon_id = MINEFIELD;
    // Under forces type 0 the reach is 1,260,000: the field, 1,000,000 east of the near waypoint,
    // covers it, while the far one is 2,000,000 away.
    field.pose.position = {CENTRE + 1000000, CENTRE, 0};
    score_mine_drop(&field);
    EXPECT_EQ(mined_target_count, 1);
    EXPECT_TRUE(waypoints[0].mined);
    EXPECT_FALSE(waypoints[2].mined);
    // A second drop on an already mined waypoint adds nothing.
    score_mine_drop(&field);
    EXPECT_EQ(mined_target_count, 1);
    // Setting up the mine targets again clears the mined flags and the count.
    init_mine_targets();
    EXPECT_FALSE(waypoints[0].mined);
    EXPECT_EQ(mined_target_count, 0);
    // Without a user task there are no mine targets at all.
    user_task = nullptr;
    init_mine_targets();
    EXPECT_EQ(mine_target_count, 0);
}

// Radius 76,646 (laid from 500 ft): n = 74 squared / 36 = 152, and (rand % 152) % 10 is 1 on 15
// of the 152 values: about one frame in ten.
TEST_F(RoundImpact, AMinefieldStrikesAVehicleInItOnAboutOneFrameInTen) {
    Drone* player = player_with_route({});
    const Vector3 at = {CENTRE, CENTRE, 0};
    Drone* tank = drone_at({at.x + 100 * FOOT, at.y, 0}, 0, AH64C);
    WeaponRound* field =
        activate_round(launch_dropped_round(MINEFIELD, pose_at({at.x, at.y, 500 * FOOT}), &player->target, 0, player));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->dropped.mine_radius, 76646);
    // The field is forced to have landed and placed below ground, so each call only tries its
    // mines.
    field->dropped.landed = 1;
    field->pose.position.z = -20 * FOOT;
    // A fixed random state keeps the count of strikes the same on every run.
    rand_state = 7;
    int strikes = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const int32_t left = field->dropped.mines_left;
        EXPECT_EQ(test_round_impact(field, {0, 0, 0}), 0);
        // A strike shows as one mine fewer.
        strikes += field->dropped.mines_left < left;
        // The tank is restored each frame so it stays a target for the next.
        tank->damage = 0;
        tank->destroyed = 0;
        tank->object.flags &= ~INSTANCE_INACTIVE;
    }
    // One frame in ten over 300 frames is about 30 strikes; the bounds allow 15 to 45.
    EXPECT_GE(strikes, 15);
    EXPECT_LE(strikes, 45);
    EXPECT_EQ(field->dropped.mines_left, 36 - strikes);
    // Spent, it is freed.
    field->dropped.mines_left = 1;
    for (int frame = 0; frame < 300 && field->weapon_id == MINEFIELD; ++frame) {
        test_round_impact(field, {0, 0, 0});
        tank->destroyed = 0;
        tank->object.flags &= ~INSTANCE_INACTIVE;
    }
    EXPECT_EQ(field->weapon_id, 0);
}

}  // namespace
}  // namespace vyr
