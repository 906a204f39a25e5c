/*
 * Tests steering of air and water drones. Each test builds a leader drone with a waypoint route in
 * the vehicle world fixture and places it at its start. It then either calls one steering function
 * directly (steer_air_drone, choose_air_speed, get_air_goal, update_water_drone) or steps
 * update_drones frame by frame and checks heading, roll, position, speed and which waypoint is
 * current. Tests that loop over cases call destroy_all_tasks at the end of each case before the
 * next drone is made.
 */
#include "source/drone/air_steering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

#include "library/3dvisual/features.h"
#include "library/3dvisual/tiles.h"
#include "library/maths/units.h"
#include "source/base/frame_clock.h"
#include "source/drone/air_manoeuvre.h"
#include "source/drone/drone.h"
#include "source/drone/drone_movers.h"
#include "source/drone/drone_types.h"
#include "source/drone/drone_update.h"
#include "source/drone/ships.h"
#include "source/models/flight_model.h"
#include "tests/source/drone/common.h"
#include "tests/source/drone/mission_fixture.h"
#include "tests/source/drone/vehicle_world.h"

namespace vyr {
namespace {

constexpr int TANKER = 574;        // ship kind 0
constexpr int PATROL_BOAT = 514;   // ship kind 5

// One route point; speed and type have defaults, so a brace list of three coordinates gives a
// turning waypoint at speed 20000.
struct AirWaypoint {
    int32_t x, y, z;
    int32_t speed = 20000;
    int type = WAYPOINT_TURNING;
};

class AirSteering : public VehicleWorld {
protected:
    // Appends the route in order, so the first entry becomes first_waypoint and later entries
    // follow through next, as the loop-back test walks them.
    static Drone* make(int task_type, int object_number, std::initializer_list<AirWaypoint> route) {
        Drone* drone = make_leader(task_type, object_number);
        for (const AirWaypoint& p : route) {
            Waypoint* w = append_waypoint(drone);
            w->x = p.x, w->y = p.y, w->z = p.z;
            w->speed = p.speed;
            w->type = p.type;
        }
        return drone;
    }

    // One step is one update_drones call, which is one frame.
    static void run(int steps) {
        for (int i = 0; i < steps; ++i) update_drones();
    }
};

TEST_F(AirSteering, TheArrivalRadiusIsOneSecondOfFlight) {
    Drone* helicopter = make(TASK_ESCORT_COVER, AH64, {{1000000, 1000000, 100000}, {1000000, 2000000, 100000}});
    place_drones_at_start();
    helicopter->speed = 60000;
    const MovementProfile& p = movement_profiles[FLIGHT_PROFILE_HELICOPTER];
    // At speed 60000, one second of flight is 60000 units: 50000 short of the goal lies inside
    // that radius and reports arrival (1), while 70000 short lies outside it (0).
    for (auto [distance, reached] : {std::pair{50000, 1}, {70000, 0}}) {
        helicopter->pose.position = {1000000, 2000000 - distance, 100000};
        EXPECT_EQ(steer_air_drone(helicopter, {1000000, 2000000, 100000}, p.pitch_rate, p.turn_limit, p.bank_limit,
                                  p.acceleration, p.min_speed, p.max_speed, helicopter->speed),
                  reached)
            << distance;
    }
}

TEST_F(AirSteering, FromWingsLevelTheFirstStepTurnsAtMostTwoDegreesASecond) {
    cover_tile(2, 2, FEATURE_OCEAN);
    struct Case {
        int object_number;
        int task_type;
        int32_t z;
    };
    for (const Case& c : {Case{AH64, TASK_ESCORT_COVER, 100000}, Case{TANKER, TASK_GROUND_VEHICLE, 0},
                          Case{PATROL_BOAT, TASK_GROUND_VEHICLE, 0}}) {
        // Heading north, the goal due east.
        Drone* d = make(c.task_type, c.object_number, {{9000000, 9000000, c.z}, {9000000, 9500000, c.z}});
        place_drones_at_start();
        // The first frame starts the drone on its route; only then is the goal moved due east of
        // its northward heading.
        run(1);
        d->current_waypoint->x = 9500000;
        d->current_waypoint->y = 9000000;
        d->speed = 4000;
        const uint32_t before = d->heading;
        run(1);
        // A positive roll is the bank toward the goal on its right, and from wings level it may
        // not exceed two degrees.
        EXPECT_GT(int32_t(d->roll), 0) << c.object_number;
        EXPECT_LE(int32_t(d->roll), 2 * DEGREE) << c.object_number;
        // The heading change in one frame is bounded by two degrees a second scaled by
        // frame_fraction.
        EXPECT_LE(int32_t(d->heading - before), mul31(2 * DEGREE, frame_fraction)) << c.object_number;
        destroy_all_tasks();
    }
}

TEST_F(AirSteering, AHelicopterTakesOffStraightUpAtFifteenFeetASecondThenFliesOn) {
    Drone* helicopter = make(TASK_ESCORT_COVER, AH64, {{1000000, 1000000, 0}, {1000000, 1500000, 100 * FOOT}});
    place_drones_at_start();
    int32_t z = helicopter->pose.position.z;
    ASSERT_EQ(z, 0);
    int steps = 0;
    // The step count bounds the loop, so a climb that stalls ends the test rather than hanging it.
    while (helicopter->pose.position.z < 100 * FOOT && steps++ < 1000) {
        // Measured from the height before the step: while more than a foot remains, the helicopter
        // must hover with no speed and no drift in x or y.
        const bool climbing = 100 * FOOT - z > FOOT;  // the last foot it starts to fly on
        run(1);
        if (climbing) {
            EXPECT_EQ(helicopter->speed, 0);
            EXPECT_EQ(helicopter->pose.position.x, 1000000);
            EXPECT_EQ(helicopter->pose.position.y, 1000000);
        }
        // Each frame climbs by no more than HELICOPTER_CLIMB_RATE scaled by frame_fraction, and by
        // more than zero.
        EXPECT_LE(helicopter->pose.position.z - z, mul31(HELICOPTER_CLIMB_RATE, frame_fraction));
        EXPECT_GT(helicopter->pose.position.z, z);
        z = helicopter->pose.position.z;
    }
    EXPECT_EQ(helicopter->pose.position.z, 100 * FOOT);  // exactly, not creeping up on it
    run(40);
    EXPECT_GT(helicopter->speed, 0);
    EXPECT_GT(helicopter->pose.position.y, 1000000);
}

TEST_F(AirSteering, ARouteEndingInTheAirGoesBackToTheFirstCapStartOrTheFirstWaypoint) {
    for (int cap : {WAYPOINT_CAP_START, WAYPOINT_TURNING}) {
        Drone* helicopter =
            make(TASK_ESCORT_COVER, AH64,
                 {{1000000, 1000000, 1000 * FOOT}, {1000000, 2000000, 1000 * FOOT, 20000, cap},
                  {2000000, 2000000, 1000 * FOOT}, {2000000, 1000000, 1000 * FOOT}});
        place_drones_at_start();
        // The fourth waypoint, the route's last, still in the air at 1000 feet.
        Waypoint* last = helicopter->first_waypoint->next->next->next;
        helicopter->current_waypoint = last;
        helicopter->pose.position = {last->x, last->y, last->z};
        helicopter->speed = 20000;
        // One frame at the last waypoint's own position counts as arrival and picks the next goal.
        run(1);
        EXPECT_EQ(helicopter->previous_waypoint, last);
        // With the second waypoint marked as the cap start the route resumes there; with only
        // turning waypoints it resumes at the first.
        EXPECT_EQ(helicopter->current_waypoint,
                  cap == WAYPOINT_CAP_START ? helicopter->first_waypoint->next : helicopter->first_waypoint);
        destroy_all_tasks();
    }
}

TEST_F(AirSteering, EachShipTurnsByTheRowOfItsKind) {
    cover_tile(2, 2, FEATURE_OCEAN);
    struct Case {
        int type;
        int32_t turn, bank;
    };
    for (auto [type, turn, bank] : {Case{TANKER, DEGREE / 5, 2 * DEGREE}, Case{PATROL_BOAT, 4 * DEGREE, 5 * DEGREE}}) {
        Drone* ship = make(TASK_GROUND_VEHICLE, type, {{9000000, 9000000, 0, 4000}, {9000000, 9010000, 0, 4000}});
        place_drones_at_start();
        run(1);
        // A goal far to the south-west, behind the ship, so it turns hard for the whole run.
        ship->current_waypoint->x = 8000000;  // hard about
        ship->current_waypoint->y = 8000000;
        int32_t most = 0;
        // The roll is sampled every frame for 400 frames and the largest magnitude kept; the
        // tolerance of 8 allows for the approach to the turn limit.
        for (int i = 0; i < 400; ++i) {
            run(1);
            most = std::max(most, std::abs(int32_t(ship->roll)));
        }
        // The turn it aims at is its kind's turn limit, and its bank, its rate of turn, follows.
        EXPECT_NEAR(most, turn, 8) << type;
        EXPECT_LE(most, bank) << type;
        // Ships steer flat, so pitch never leaves zero.
        EXPECT_EQ(ship->pitch, 0u);
        destroy_all_tasks();
    }
}

TEST_F(AirSteering, AShipLoopsItsRouteOnlyWhenItsFirstWaypointHasASpeed) {
    cover_tile(2, 2, FEATURE_OCEAN);
    for (int32_t first_speed : {0, 4000}) {
        Drone* ship = make(TASK_GROUND_VEHICLE, PATROL_BOAT,
                           {{9000000, 9000000, 0, first_speed}, {9000000, 9040000, 0, 4000}});
        place_drones_at_start();
        ship->speed = 4000;
        ship->mission_flags |= DRONE_FLAG_MOVING;
        run(200);  // 40,000 units at 4,000 a second, the last second within the radius
        // A nonzero first speed sends the ship back to the first waypoint still moving.
        if (first_speed) {
            EXPECT_EQ(ship->current_waypoint, ship->first_waypoint);
            EXPECT_GT(ship->speed, 0);
        } else {
            // With a zero first speed it stays on the last waypoint, stopped, and 20 more frames
            // leave its y unchanged.
            EXPECT_EQ(ship->current_waypoint, ship->first_waypoint->next);
            EXPECT_EQ(ship->speed, 0);
            const Vector3 at = ship->pose.position;
            run(20);
            EXPECT_EQ(ship->pose.position.y, at.y);
        }
        destroy_all_tasks();
    }
}

TEST_F(AirSteering, ADroneOfClassShipWhoseTypeIsNoShipIsFatal) {
    // The expected message is matched as a pattern, which is why its question mark is escaped.
    EXPECT_FATAL(
        {
            Drone* d = make(TASK_GROUND_VEHICLE, 93, {{9000000, 9000000, 0}, {9000000, 9004000, 0}});
            d->drone_class = DRONE_CLASS_SHIP;
            d->current_waypoint = d->first_waypoint;
            update_water_drone(d);
        },
        "Drone isn't a ship in update_water_drone, what're you doing, drowning tanks or something\\? Actually it's a");
}

TEST_F(AirSteering, FlyingWithThePlayerItWantsHisSpeedNearAndEightHundredKnotsFar) {
    Drone* wingman = make(TASK_ESCORT_COVER, AH64, {{1000000, 1000000, 100000}, {1000000, 2000000, 100000}});
    wingman->mission_flags |= DRONE_FLAG_FLY_WITH_USER;
    struct Case {
        int32_t miles_from_goal_x2;
        int32_t knots;
        int32_t speed;
    };
    const Case cases[] = {{2, 300, 129600}, {6, 300, 237600}, {10, 300, 345600}, {2, 800, 345600}};
    // player_flight_data is global state, so it is saved here and restored after the cases.
    const PlayerFlightData saved = player_flight_data;
    for (const Case& c : cases) {
        player_flight_data.airspeed = c.knots;
        wingman->pose.position = {1000000, 1000000, 100000};
        // The offset is in half miles: a value of 2 puts the goal one statute mile east, and 10
        // puts it five miles east.
        const Vector3 goal{1000000 + c.miles_from_goal_x2 * STATUTE_MILE / 2, 1000000, 100000};
        // At 300 knots the speed rises with distance, 129600 at one mile and 237600 at three, up
        // to 345600 at five. That same 345600 comes at one mile when the player flies 800 knots.
        EXPECT_EQ(choose_air_speed(wingman, goal, 0, 0), c.speed) << c.miles_from_goal_x2 << " " << c.knots;
    }
    player_flight_data = saved;
}

TEST_F(AirSteering, AGoalOutsideTheWorldKillsTheDrone) {
    Drone* helicopter = make(TASK_ESCORT_COVER, AH64, {{1000000, 1000000, 100000}, {1000000, 2000000, 100000}});
    place_drones_at_start();
    // A single unit past WORLD_LIMIT on x is enough.
    helicopter->current_waypoint->x = WORLD_LIMIT + 1;
    Vector3 goal;
    // get_air_goal reports failure and marks the drone destroyed instead of returning a goal.
    EXPECT_FALSE(get_air_goal(helicopter, goal));
    EXPECT_EQ(helicopter->destroyed, 1);
}

}  // namespace
}  // namespace vyr
