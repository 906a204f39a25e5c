/*
 * Tests how rounds move each step: update_rounds and move_round advance gun rounds, falling and
 * retarded bombs, dispensers that open into bomblets, a runway bomb with phases, decoys and
 * shells, and apply_gun_round_drop turns a gun round's pitch down under gravity. RoundMovement
 * drops stores from a drone that is then unlinked from the world. fly_until_gone steps the whole
 * pool until the round's slot is freed, after which round_impact_point holds where it ended.
 * Several tests set the step with set_step, which scales how far a round moves per call.
 */
#include "source/weapons/round_movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "source/weapons/launch.h"
#include "source/weapons/round_impact.h"
#include "tests/source/weapons/common.h"
#include "tests/source/weapons/round_world.h"

namespace vyr {
namespace {

// Weapon ids into weapon_info, named for the stores the tests drop.
constexpr int FLARE = 7, CHAFF = 8, OFAB250 = 14, CBU15 = 29, MK82_RET = 33;
constexpr int CBU87 = 39;
constexpr int32_t CENTRE = 1 << 27;

class RoundMovement : public RoundWorld {
protected:
    // A store dropped by a drone flying north at the speed and height (its velocity is per step),
    // which then leaves the world so that later stores do not strike it; the player's stores
    // leave at 0.9 of the aircraft's velocity (the retarded ones at 0.6 once their retarder opens).
    WeaponRound* drop(int weapon_id, int32_t height_ft, int32_t speed_ft, bool as_player = false) {
        Drone* bomber = drone_at({CENTRE, CENTRE, height_ft * FOOT}, speed_ft * FOOT);
        // The bomber's velocity is one step's move: the speed scaled by frame_fraction through
        // mul31.
        bomber->velocity = {0, mul31(speed_ft * FOOT, frame_fraction), 0};
        WeaponRound* store =
            activate_round(launch_dropped_round(weapon_id, pose_at(bomber->pose.position), &bomber->target, 0, bomber));
        // Unlinking the bomber once its store has left keeps later stores from striking it.
        unlink_mobile_object(&bomber->object);
        if (store && as_player) apply_release_velocity_factor(store);
        return store;
    }
};

// An angle is a fraction of 2^32 of a turn: 0x40000000 gives 90 degrees.
double degrees(int32_t angle) { return angle * 360.0 / 4294967296.0; }

// Steps the rounds until the round's slot is freed or the steps run out; answers the steps taken.
int fly_until_gone(WeaponRound* round, int limit, int weapon_id) {
    int steps = 0;
    // The loop stops once the slot's weapon_id changes, which is when the round has been freed, or
    // when the limit is reached.
    while (round->weapon_id == weapon_id && steps < limit) {
        update_rounds();
        game_clock += 2;
        ++steps;
    }
    return steps;
}

int count_rounds(int weapon_id) {
    int n = 0;
    for (const WeaponRound& r : round_pool.slots) n += r.weapon_id == weapon_id;
    return n;
}

// g cos(pitch) / v in degrees a second; at a step of 0.1 s the product with the degree constant
// passes 32 bits.
TEST_F(RoundMovement, AGunRoundsGravityDropFollowsGCosPitchOverSpeed) {
    const struct {
        int32_t speed_ft;
        double step;
        uint32_t pitch;
        double degrees_a_second;
    } cases[] = {{3000, 0.01, 0, 0.6}, {1000, 0.01, 0, 1.8}, {1000, 0.1, 0, 1.845}, {1000, 0.1, 60 * DEGREE, 0.92},
                 {3000, 0.1, uint32_t(-30 * int32_t(DEGREE)), 0.53}};
    for (const auto& c : cases) {
        set_step(c.step);
        WeaponRound round{};
        round.weapon_id = GUN;
        round.speed = c.speed_ft * FOOT;
        round.pitch = c.pitch;
        apply_gun_round_drop(&round);
        // Pitch falls under gravity; the change, divided by the step, is the turn in degrees a
        // second.
        const double turned = degrees(int32_t(c.pitch - round.pitch)) / c.step;
        EXPECT_NEAR(turned, c.degrees_a_second, 0.06) << c.speed_ft << " " << c.step;
        // Row 1, column 2 of the matrix, as a fraction of 2^31, must be the sine of the new pitch,
        // so the matrix is rebuilt along with the pitch.
        EXPECT_NEAR(round.pose.matrix[1][2] / 2147483648.0, std::sin((degrees(c.pitch) - turned * c.step) * M_PI / 180),
                    1e-3);
    }
    WeaponRound crawling{};
    crawling.weapon_id = GUN;
    crawling.speed = 100;  // under a foot a second: no division by 0
    apply_gun_round_drop(&crawling);
    EXPECT_NE(crawling.pitch, 0u);
}

TEST_F(RoundMovement, AGunRoundFliesStraightAlongItsNoseWithoutTheGuidedBit) {
    Drone* gun = drone_at({CENTRE, CENTRE, 1000 * FOOT});
    WeaponRound* round = activate_round(launch_unguided_round(GUN, pose_at(gun->pose.position), &gun->target, gun));
    ASSERT_NE(round, nullptr);
    Vector3 step;
    // Launched north and level, the round moves only along y, by its speed scaled by
    // frame_fraction.
    move_round(round, step);
    EXPECT_EQ(step.x, 0);
    EXPECT_EQ(step.z, 0);
    EXPECT_EQ(step.y, mul31(round->speed, frame_fraction));
}

// The release computations' worked example: 1,000 ft, 500 ft/s, level, lands 907,200 units ahead.
TEST_F(RoundMovement, AFallingBombLandsWhereTheReleaseComputationsSayAndARetardedOneShorter) {
    WeaponRound* bomb = drop(MK82, 1000, 500, true);
    ASSERT_NE(bomb, nullptr);
    const int32_t start = bomb->pose.position.y;
    fly_until_gone(bomb, 2000, MK82);
    ASSERT_EQ(bomb->weapon_id, 0);
    // Within 0.5% of 907,200 units.
    EXPECT_NEAR(round_impact_point.y - start, 907200, 907200 / 200);
    EXPECT_LE(round_impact_point.z, 0);
    // start is reused for the retarded bomb, since both drops begin at the same point.
    const int32_t plain = round_impact_point.y - start;
    WeaponRound* retarded = drop(MK82_RET, 1000, 500);
    ASSERT_NE(retarded, nullptr);
    fly_until_gone(retarded, 3000, MK82_RET);
    EXPECT_LT(round_impact_point.y - start, plain - 100 * FOOT);
    EXPECT_EQ(retarded->weapon_id, 0);
}

TEST_F(RoundMovement, TheOfab250BurstsBelowFiftyFeetButAboveTheGround) {
    WeaponRound* bomb = drop(OFAB250, 1000, 500);
    ASSERT_NE(bomb, nullptr);
    fly_until_gone(bomb, 2000, OFAB250);
    EXPECT_LT(round_impact_point.z, 50 * FOOT);
    EXPECT_GT(round_impact_point.z, 40 * FOOT);
}

TEST_F(RoundMovement, TheCbu87OpensAt400FtOrASecondAfterALowReleaseWithFortyBomblets) {
    const struct {
        int32_t height_ft;
        int32_t opens_below_ft, opens_above_ft;
        int32_t ticks_at_least, ticks_at_most;
    } cases[] = {{1000, 400, 380, 200, 2000}, {300, 300, 270, 200, 204}};
    for (const auto& c : cases) {
        clear_rounds();
        game_clock = 0;
        WeaponRound* dispenser = drop(CBU87, c.height_ft, 500);
        ASSERT_NE(dispenser, nullptr);
        int32_t last_height = 0, last_timer = 0;
        for (int i = 0; i < 3000 && dispenser->weapon_id == CBU87; ++i) {
            // Height and timer are read before each update, so after the loop they hold the last
            // step before the dispenser opened.
            last_height = dispenser->pose.position.z;
            last_timer = dispenser->phase_timer;
            update_rounds();
        }
        // A dispenser that never opened gives -1 so the check fails.
        EXPECT_EQ(dispenser->weapon_id == CBU87 ? -1 : count_rounds(BOMBLET), 40) << c.height_ft;
        EXPECT_LE(last_height, c.opens_below_ft * FOOT) << c.height_ft;
        EXPECT_GE(last_height, c.opens_above_ft * FOOT) << c.height_ft;
        EXPECT_GE(last_timer, c.ticks_at_least) << c.height_ft;
        EXPECT_LE(last_timer, c.ticks_at_most) << c.height_ft;
    }
}

// The runway bomb parachutes three times and then dives on its motor, only once nosed down.
TEST_F(RoundMovement, TheCbu15PassesItsPhasesAndFiresItsMotorOnlyNoseDown) {
    // The motor acceleration is saved, checked to be unchanged after the flight, and put back.
    const int32_t saved_acceleration = weapon_info[CBU15].motor_acceleration;
    WeaponRound* bomb = drop(CBU15, 3000, 500);
    ASSERT_NE(bomb, nullptr);
    int phase_at[5] = {-1, -1, -1, -1, -1};
    double nose_at_motor = 0;
    for (int i = 0; i < 5000 && bomb->weapon_id == CBU15; ++i) {
        const int before = bomb->phase;
        update_rounds();
        game_clock += 2;
        if (bomb->weapon_id == CBU15 && bomb->phase != before) {
            // The step index at which each phase begins is recorded; with 2 ticks a step, 50 steps
            // apart is 100 ticks.
            phase_at[bomb->phase] = i;
            // The nose angle comes from the arcsine of the matrix's pitch term at the moment the
            // motor phase starts.
            if (bomb->phase == 4) nose_at_motor = degrees(int32_t(lookup_arcsin(bomb->pose.matrix[1][2])));
        }
    }
    EXPECT_EQ(phase_at[1], 0);
    EXPECT_NEAR(phase_at[2], 50, 1);
    EXPECT_NEAR(phase_at[3], 100, 1);
    EXPECT_GT(phase_at[4], 100);
    // The motor fires only once the nose is more than 20 degrees down.
    EXPECT_LT(nose_at_motor, -20);
    EXPECT_EQ(weapon_info[CBU15].motor_acceleration, 281600);
    weapon_info[CBU15].motor_acceleration = saved_acceleration;
}

TEST_F(RoundMovement, DecoysDriftAlongTheirLaunchLineAndSinkAtTheirRate) {
    const struct {
        int weapon;
        int32_t sink_ft;
    } cases[] = {{FLARE, 10}, {CHAFF, 5}};
    for (const auto& c : cases) {
        set_step(0.5);
        WeaponRound decoy{};
        decoy.weapon_id = c.weapon;
        decoy.speed = 100 * FOOT;
        set_identity_matrix(decoy.pose.matrix);
        Vector3 step;
        // With an identity matrix and a 0.5 s step, 100 ft/s drifts 50 ft along y while the decoy
        // sinks half its rate a second.
        move_round(&decoy, step);
        EXPECT_NEAR(step.z, -c.sink_ft * FOOT / 2, 1) << c.weapon;
        EXPECT_NEAR(step.y, 50 * FOOT, 1) << c.weapon;
    }
}

TEST_F(RoundMovement, AShellDoesNotMoveAndAnUnknownClassIsFatal) {
    WeaponRound shell{};
    shell.weapon_id = 47;
    Vector3 step = {1, 2, 3};
    // A shell's step is left untouched, since it already stands at its impact point.
    move_round(&shell, step);
    EXPECT_EQ(step.x, 1);
    WeaponRound unarmed{};
    // A round with weapon_id 0 has no class and ends the process with this message.
    EXPECT_DEATH(move_round(&unarmed, step), "Unknown weapon round type.");
}

}  // namespace
}  // namespace vyr
