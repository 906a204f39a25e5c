/*
 * Moves one air drone a step at a time. update_air_manoeuvre offers the step to the manoeuvres in
 * a fixed order (terrain pull-up, ground roll, take-off, landing approach, dogfight, route), and
 * the first to return 1 takes it. Each manoeuvre writes drone->manoeuvre, and the next step's
 * gates read that field, so the manoeuvres hand over to one another through it. A manoeuvre picks
 * a goal and calls fly_to_point or taxi_to_point, which turn it into speed, pull and roll demands.
 * step_air_combat_flight or step_ground_flight then applies those to orientation and speed, and
 * move_air_drone moves the object. Angles are 32-bit binary angles, and rates are per second, cut
 * to each step by frame_fraction.
 */
#include "source/drone/air_manoeuvre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/objects.h"
#include "library/3dvisual/terrain.h"
#include "library/3dvisual/tiles.h"
#include "library/debug/fatal.h"
#include "library/maths/matrix.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "source/base/frame_clock.h"
#include "source/base/skill.h"
#include "source/drone/air_steering.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/drone_weapons.h"
#include "source/models/intercept.h"
#include "source/weapons/target.h"

namespace vyr {

// The helicopters' floor is negative: they may back away from a goal.
const MovementProfile movement_profiles[MOVEMENT_PROFILES] = {
    {357913941, 357913941, 596523236, 4320, 151200, 56160, 86400, 129600},     // transports
    {357913941, 357913941, 596523236, 4320, 216000, 56160, 151200, 194400},    // large jets
    {477218588, 477218588, 775480206, 6480, 151200, 120960, 129600, 129600},   // attack aircraft
    {596523236, 596523236, 954437177, 12960, 259200, 151200, 151200, 237600},  // fast jets
    {835132530, 954437177, 954437177, 4320, 86400, -21600, 21600, 64800},      // helicopters
    {0, 0, 0, 0, 0, 0, 0, 0},                                                  // not an aircraft
};

// Indexed by get_drone_type_combat_profile; get_combat_limits reads each row as load factor, roll
// rate and acceleration factor.
const CombatProfile combat_profiles[COMBAT_PROFILES] = {
    {9.0f, 1073741824, 1.0f}, {9.0f, 1073741824, 1.0f},  {7.5f, 835132530, 0.9f}, {8.0f, 1312351118, 0.72f},
    {7.5f, 536870912, 0.54f}, {9.0f, 1073741824, 1.0f}, {6.5f, 536870912, 0.54f},
};

namespace {

constexpr const char* SOURCE = "source/drone/air_manoeuvre";
constexpr double PI = 3.14159265358979323846;
constexpr int32_t RIGHT_ANGLE = 0x40000000;
constexpr int32_t MAX_ALTITUDE = 12800000;      // 50,000 ft
constexpr int32_t TAXI_SPEED = 20 * KNOT;
constexpr int32_t ROTATE_SPEED = 140 * KNOT;    // the take-off run becomes a climb-out
constexpr int32_t FLY_WITH_USER_TOP = 800 * KNOT;
constexpr int32_t ROUTE_ARRIVAL = 600 * FOOT;
constexpr int32_t FLARE_REACH = 4055040;        // 15,840 ft: the approach slows and flares within it
constexpr int32_t APPROACH_TOP_SPEED = 156160;
constexpr int32_t TOUCHDOWN_SPEED = 30720;
constexpr int32_t APPROACH_SPEED_RANGE = 125440;
constexpr int32_t ALIGNED_NEAR = 256000;        // 1,000 ft
constexpr int32_t ALIGNED_FAR = 3072000;        // 12,000 ft
constexpr int32_t ALIGNED_ANGLE = 119304646;    // 10 degrees
constexpr int32_t DOGFIGHT_FLOOR_HEIGHT = 384000;  // 1,500 ft: targets lower are not fought
constexpr int32_t DOGFIGHT_CLOSING_SPEED = 768000;
constexpr int32_t LOW_HEIGHT = 1280000;         // 5,000 ft: the push limit applies below
constexpr int32_t LOW_HEIGHT_FULL = 500;        // the push limit is whole below
constexpr int32_t TEN_DEGREES = 119304647;
constexpr int32_t GROUND_YAW_RATE = 298261618;
constexpr int32_t DEFAULT_ROLL_RATE = 536870912;  // 45 degrees a second
constexpr double DEFAULT_LIFT_FLOOR = 0.188;
constexpr double MOST_LIFT = 1.7;

// Turns a per-second rate into this step's share through frame_fraction; get_velocity_per_second
// undoes it.
int32_t per_step(int32_t rate) { return mul31(rate, frame_fraction); }

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// INT32_MIN has no positive int32_t, so its magnitude is capped at INT32_MAX.
int32_t magnitude(int32_t angle) { return int32_t(std::min<int64_t>(std::abs(int64_t(angle)), INT32_MAX)); }

// 0.8 of a limit, compared as the flag's rule compares.
bool beyond_most(int32_t value, int32_t limit) { return int64_t(value) * 10 > int64_t(limit) * 8; }

Vector3 point_of(const Waypoint* w) { return {w->x, w->y, w->z}; }

// Exact, through isqrt64, unlike the estimate_distance_2d used in fly_to_point and check_obstacle.
int32_t horizontal_distance(const Vector3& at, const Vector3& to) {
    const int64_t dx = int64_t(to.x) - at.x, dy = int64_t(to.y) - at.y;
    return clamp32(int64_t(isqrt64(uint64_t(dx * dx + dy * dy))));
}

bool is_manoeuvre(const Drone* drone, int32_t manoeuvre) { return drone->manoeuvre == manoeuvre; }

// Twice frame_fraction, so an input ramps at a rate per second rather than per step.
int32_t ramp_step() { return clamp32(2 * int64_t(frame_fraction)); }

// Toward +1 for a positive (or zero) sign, -1 for a negative one.
int32_t ramp_toward_sign(int32_t input, int32_t sign) {
    return add_clamped(input, sign >= 0 ? ramp_step() : -ramp_step(), -FIXED_ONE, FIXED_ONE);
}

// Heading, pitch and roll read back from the orientation after a rotation.
void derive_angles(Drone* drone) {
    // Row 1 is the forward axis: its z gives pitch, its x and y the heading, and the z terms of
    // rows 0 and 2 the roll. Pointing straight up or down, heading and roll cannot be told apart,
    // so both are set to 0.
    const Matrix3& m = drone->pose.matrix;
    drone->pitch = lookup_arcsin(m[1][2]);
    if (drone->pitch == uint32_t(RIGHT_ANGLE) || drone->pitch == uint32_t(-RIGHT_ANGLE)) {
        drone->heading = drone->roll = 0;
        return;
    }
    drone->heading = compute_bearing(m[1][0], m[1][1]);
    drone->roll = compute_bearing(-m[0][2], m[2][2]);
}

void rebuild_orientation(Drone* drone) {
    build_rotation_matrix(drone->heading, drone->pitch, drone->roll, drone->pose.matrix);
}

// Turns the orientation in the aircraft's own frame.
void rotate_orientation(Drone* drone, uint32_t yaw, uint32_t pitch, uint32_t roll) {
    // The product is written back over the pose, then the angles are read back from it so the two
    // stay in step.
    Matrix3 rotation;
    build_rotation_matrix(yaw, pitch, roll, rotation);
    multiply_matrices(rotation, drone->pose.matrix, drone->pose.matrix);
    derive_angles(drone);
}

struct CombatLimits {
    double lift_floor;
    int32_t roll_rate;
    int32_t acceleration;
};

// A type with no combat row gets fixed defaults. Example: row 3 gives a lift floor of 1.7 / 8.0 =
// 0.2125, a roll rate of 1312351118 and 0.72 of the profile's acceleration.
CombatLimits get_combat_limits(const Drone* drone) {
    const MovementProfile& p = get_movement_profile(drone);
    const int row = get_drone_type_combat_profile(drone->object.object_type);
    if (row < 0 || row >= COMBAT_PROFILES) return {DEFAULT_LIFT_FLOOR, DEFAULT_ROLL_RATE, p.acceleration};
    const CombatProfile& c = combat_profiles[row];
    return {MOST_LIFT / c.max_load_factor, c.max_roll_rate,
            clamp32(std::lround(double(p.acceleration) * c.acceleration_factor))};
}

// The pull the aircraft can make this frame: the load factor its speed allows, turned into whole
// degrees a second.
int32_t get_turn_per_step(const Drone* drone, double lift_floor) {
    // Example: at 500 in FOOT units, squared = 0.001 * 500 * 500 * 300 = 75000, k = 20000 / 75000
    // = 0.267, and rate = 1.7 / 0.267 * 1845 / 500 = 23.5, truncated to 23 degrees a second. In a
    // dogfight the rate falls to between 0.25 and 0.625 of that as forces_type runs from -1 to 6.
    const int64_t v = drone->speed / FOOT;
    const double squared = 0.001 * double(v) * double(v) * 300.0;
    const double k = squared > 0 ? std::clamp(20000.0 / squared, lift_floor, MOST_LIFT) : MOST_LIFT;
    double rate = MOST_LIFT / k * 1845.0 / std::clamp<double>(double(v), 170.0, 10000.0);
    if (is_manoeuvre(drone, MANOEUVRE_DOGFIGHT)) {
        const double q = std::clamp((forces_type + 1) * (1.0 / 7.0), 0.0, 1.0);
        rate = 0.25 * rate + 0.25 * rate * q * 1.5;
    }
    return per_step(clamp32(int64_t(rate) * DEGREE));
}

// The ground ahead for 20 seconds of flight at the present velocity: the highest ground and the
// horizontal distance to where it was first seen.
void look_ahead(const Drone* drone, int32_t& highest, int32_t& distance) {
    // Samples ten points, from 20 down to 2 seconds ahead; only a strictly higher sample moves
    // found, so on a tie the farther sample stands. The ground below the aircraft can raise
    // highest but not distance, and with no ground above 0 ahead the distance covers the full 20
    // seconds.
    const Vector3& at = drone->pose.position;
    const Vector3 v = get_velocity_per_second(drone);
    highest = 0;
    double found = 1.0;
    for (int tenths = 10; tenths > 0; --tenths) {
        const double f = 20.0 * tenths / 10.0;
        const int32_t ground = get_ground_height(clamp32(at.x + std::llround(v.x * f)), clamp32(at.y + std::llround(v.y * f)));
        if (ground > highest) {
            highest = ground;
            found = tenths / 10.0;
        }
    }
    highest = std::max(highest, get_ground_height(at.x, at.y));
    distance = clamp32(std::llround(std::sqrt(double(v.x) * v.x + double(v.y) * v.y) * 20.0 * found));
}

// An obstacle on the next four seconds of flight shortens the distance to climb over. False when
// that point lies outside the world and the aircraft was killed.
bool check_obstacle(Drone* drone, int32_t& distance) {
    // Searches only below tallest_object and over ground of height 0. An object counts only if its
    // top reaches the aircraft's height, and then distance becomes the rough ground distance to
    // it. When the probe's end lies outside the world the drone is killed, and the caller must
    // stop.
    const Vector3& at = drone->pose.position;
    if (at.z >= tallest_object || get_ground_height(at.x, at.y) != 0) return true;
    const int32_t reach = clamp32(int64_t(drone->speed) * 4);
    const Matrix3& m = drone->pose.matrix;
    const Vector3 ahead{at.x + mul31(reach, m[1][0]), at.y + mul31(reach, m[1][1]), at.z + mul31(reach, m[1][2])};
    if (!in_world(ahead.x, ahead.y)) {
        kill_drone(drone);
        return false;
    }
    Vector3 found;
    if (const ground_object* obstacle = find_ground_object_on_segment(at, ahead, found, nullptr)) {
        const ObjectHeader* header = get_object_header(obstacle->type);
        if (found.z + (header ? header->height : 0) >= at.z)
            distance = estimate_distance_2d(found.x - at.x, found.y - at.y);
    }
    return true;
}

// The point to steer for: the target's velocity comes from its unit direction and speed, and
// intercept_point meets it at DOGFIGHT_CLOSING_SPEED.
Vector3 lead_point(const Vector3& from, const Vector3& position, const Vector3& direction, int32_t speed) {
    const Vector3 velocity{mul31(speed, direction.x), mul31(speed, direction.y), mul31(speed, direction.z)};
    Vector3 lead;
    intercept_point(from, DOGFIGHT_CLOSING_SPEED, position, velocity, FIXED_ONE, INTERCEPT_CLOSED_FORM, lead);
    return lead;
}

void attack_angles_toward(const Drone* drone, const Vector3& point, double& a, double& b, double& c) {
    const Vector3& at = drone->pose.position;
    const double direction[3] = {double(point.x) - at.x, double(point.y) - at.y, double(point.z) - at.z};
    compute_attack_angles(drone, direction, a, b, c);
}

// The angle between two horizontal directions, from the arc-cosine table.
uint32_t horizontal_angle(Vector3 a, Vector3 b) {
    // Heights are dropped before normalizing, and the result is unsigned: it tells how far apart
    // the directions are, not which side.
    a.z = b.z = 0;
    normalize_vector(a);
    normalize_vector(b);
    return lookup_arccos(dot_product_fixed(a, b));
}

// The drone the target is, when it is a live flying drone.
const Drone* get_flying_target(Target* target) {
    // Each cast relies on the check before it: a mobile target's object is an instance, and an
    // instance owned by a drone points at that drone.
    if (!target || target->kind != TARGET_MOBILE || get_target_domain(target) != TARGET_DOMAIN_AIR) return nullptr;
    const ObjectInstance* instance = static_cast<const ObjectInstance*>(target->object);
    if (instance->owner_kind != OWNER_DRONE) return nullptr;
    const Drone* drone = static_cast<const Drone*>(instance->owner);
    if (drone->destroyed) return nullptr;
    if (drone->drone_class != DRONE_CLASS_AIRCRAFT && drone->drone_class != DRONE_CLASS_HELICOPTER) return nullptr;
    return drone;
}

// Pi radians maps to 2^31 - 1, half the circle; example: pi / 4 gives about 0x20000000.
double to_binary(double radians) { return radians / PI * 2147483647.0; }

// The dogfight's speed demand by the range: full ahead from far, matching speeds in the middle,
// braking when close; false closer than 80 ft.
bool choose_dogfight_speed(const Drone* drone, int32_t range, double horizontal, int32_t target_speed, double& s) {
    // Example: a range of 614400 gives s = 0.5. Between 153600 and 409600 it matches the target's
    // speed, and from 20480 up to 153600 it runs from about -0.87 toward 0. A target more than 90
    // degrees off the nose gives -1 at any range.
    if (std::abs(horizontal) >= PI / 2) s = -1.0;
    else if (range >= 819200) s = 1.0;
    else if (range >= 409600) s = (range - 409600) / 409600.0;
    else if (range >= 153600) s = compute_speed_match_demand(drone, target_speed) / 2147483648.0;
    else if (range >= 20480) s = (range - 153600) / 153600.0;
    else return false;
    return true;
}

}  // namespace

// Pull-up is tried first, so terrain avoidance overrides a dogfight. A manoeuvre returning 0
// passes the step on, and route-following takes whatever is left.
int update_air_manoeuvre(Drone* drone) {
    if (manoeuvre_terrain_pull_up(drone)) return 1;
    if (manoeuvre_ground_roll(drone)) return 1;
    if (manoeuvre_take_off(drone)) return 1;
    if (manoeuvre_landing_approach(drone)) return 1;
    if (((drone->mission_flags & DRONE_FLAG_ENGAGED) || is_manoeuvre(drone, MANOEUVRE_DOGFIGHT)) &&
        manoeuvre_dogfight(drone))
        return 1;
    return manoeuvre_follow_route(drone);
}

// Only from a dogfight or a pull-up, and not while the current waypoint is on the ground. It pulls
// up when the point 6 seconds ahead would come within 300 ft of the ground. Once the nose is above
// level it hands back to the dogfight and returns 0, so the dogfight may run in the same step.
// Example: a pitch of -20 degrees asks for 25 degrees up, capped at 10 degrees a second.
int manoeuvre_terrain_pull_up(Drone* drone) {
    if (!is_manoeuvre(drone, MANOEUVRE_DOGFIGHT) && !is_manoeuvre(drone, MANOEUVRE_PULL_UP)) return 0;
    const Waypoint* current = drone->current_waypoint;
    if (!current || current->z == 0) return 0;
    const Vector3& at = drone->pose.position;
    const Vector3 v = get_velocity_per_second(drone);
    const int64_t x = at.x + 6 * int64_t(v.x), y = at.y + 6 * int64_t(v.y), z = at.z + 6 * int64_t(v.z);
    if (get_ground_height(clamp32(x), clamp32(y)) + 300 * FOOT > z) drone->manoeuvre = MANOEUVRE_PULL_UP;
    if (!is_manoeuvre(drone, MANOEUVRE_PULL_UP)) return 0;
    if (int32_t(drone->pitch) > 0) {
        drone->manoeuvre = MANOEUVRE_DOGFIGHT;
        return 0;
    }
    const int32_t pull = std::min(per_step(clamp32(5 * int64_t(DEGREE) - int32_t(drone->pitch))), per_step(TEN_DEGREES));
    const int32_t roll = -per_step(int32_t(drone->roll));
    step_air_combat_flight(drone, drone->pose.matrix[1][2], 0, pull, roll, get_movement_profile(drone).min_speed);
    move_air_drone(drone);
    return 1;
}

// Taken within 2 ft of the ground, heading for a ground waypoint, and either at taxi speed or
// committed to a landing. A committed landing brakes at a quarter of the acceleration down to taxi
// speed. Otherwise the drone accelerates at an eighth toward full speed, and once past taxi speed
// this gate fails and take-off takes the next step.
int manoeuvre_ground_roll(Drone* drone) {
    if (!is_manoeuvre(drone, MANOEUVRE_LANDING) && !is_manoeuvre(drone, MANOEUVRE_GROUND_ROLL) &&
        !is_manoeuvre(drone, MANOEUVRE_NONE))
        return 0;
    const Waypoint* current = drone->current_waypoint;
    if (!current || current->z != 0 || drone->pose.position.z > 2 * FOOT) return 0;
    if (drone->speed > TAXI_SPEED && !drone->landing_committed) return 0;
    drone->manoeuvre = MANOEUVRE_GROUND_ROLL;
    const MovementProfile& p = get_movement_profile(drone);
    const bool braking = drone->landing_committed && drone->speed > TAXI_SPEED;
    const int32_t cap = braking ? p.acceleration / 4 : p.acceleration / 8;
    const int32_t speed = drone->landing_committed ? TAXI_SPEED : p.max_speed;
    if (taxi_to_point(drone, point_of(current), cap, speed) && !drone->destroyed) advance_air_waypoint(drone);
    update_drone_gear_models(drone);
    return 1;
}

// Needs the last waypoint to be at or below height 0, or none, and clears DRONE_FLAG_DISENGAGE.
// Below ROTATE_SPEED on the ground it taxis, first lining up at taxi speed while more than 2
// degrees off. Once rotated it flies with ROTATE_SPEED as the floor and its own speed as the
// arrival radius.
int manoeuvre_take_off(Drone* drone) {
    if (!is_manoeuvre(drone, MANOEUVRE_GROUND_ROLL) && !is_manoeuvre(drone, MANOEUVRE_TAKE_OFF)) return 0;
    const Waypoint* current = drone->current_waypoint;
    const Waypoint* previous = drone->previous_waypoint;
    if (!current || (previous && previous->z > 0)) return 0;
    const Vector3 goal = point_of(current);
    drone->manoeuvre = MANOEUVRE_TAKE_OFF;
    drone->mission_flags &= ~DRONE_FLAG_DISENGAGE;
    const MovementProfile& p = get_movement_profile(drone);
    int arrived;
    if (drone->speed < ROTATE_SPEED && drone->pose.position.z == 0) {
        if (magnitude(get_waypoint_bearing_error(drone)) > 2 * DEGREE)
            arrived = taxi_to_point(drone, goal, p.acceleration / 8, TAXI_SPEED);  // lining up
        else
            arrived = taxi_to_point(drone, goal, p.acceleration / 4, p.max_speed);
    } else {
        arrived = fly_to_point(drone, goal, p.pitch_rate, p.turn_limit, p.bank_limit, p.acceleration, ROTATE_SPEED,
                               p.max_speed, drone->speed);
    }
    if (arrived && !drone->destroyed) advance_air_waypoint(drone);
    update_drone_gear_models(drone);
    return 1;
}

// A ground waypoint commits the landing even if the drone then goes round. Above 10 ft and out of
// line, it jumps back to the route's approach waypoint and returns 0, so a later manoeuvre flies
// this step.
int manoeuvre_landing_approach(Drone* drone) {
    if (!is_manoeuvre(drone, MANOEUVRE_LANDING) && !is_manoeuvre(drone, MANOEUVRE_ROUTE)) return 0;
    const Waypoint* touchdown = drone->current_waypoint;
    if (!touchdown || touchdown->z != 0) return 0;
    drone->landing_committed = 1;
    if (drone->pose.position.z > 10 * FOOT && !is_landing_aligned(drone)) {
        // Go round and come in again along the runway.
        Waypoint* first = drone->first_waypoint ? drone->first_waypoint : get_first_waypoint(drone->current_waypoint);
        if (Waypoint* approach = find_waypoint_of_type(first, WAYPOINT_APPROACH)) drone->current_waypoint = approach;
        return 0;
    }
    const Vector3 goal = point_of(touchdown);
    const int32_t floor = get_approach_speed(drone, horizontal_distance(drone->pose.position, goal));
    drone->manoeuvre = MANOEUVRE_LANDING;
    const MovementProfile& p = get_movement_profile(drone);
    if (fly_to_point(drone, goal, p.pitch_rate, p.turn_limit, p.bank_limit, p.acceleration, floor, p.max_speed,
                     drone->speed) &&
        !drone->destroyed)
        advance_air_waypoint(drone);
    update_drone_gear_models(drone);
    return 1;
}

// Only fast jets fight, and only against live flying drones at least 1,500 ft above their ground.
// A disengaging or stopped drone does not fight.
int manoeuvre_dogfight(Drone* drone) {
    if (is_manoeuvre(drone, MANOEUVRE_LANDING) || is_manoeuvre(drone, MANOEUVRE_GROUND_ROLL)) return 0;
    if ((drone->mission_flags & DRONE_FLAG_DISENGAGE) || drone->speed == 0) return 0;
    Target* target = drone->attack_target;
    const Drone* enemy = get_flying_target(target);
    if (!enemy) return 0;
    if (get_drone_type_flight_profile(drone->object.object_type) != FLIGHT_PROFILE_FAST_JET) return 0;
    Vector3 position;
    get_target_position(target, position);
    if (position.z - get_ground_height(position.x, position.y) < DOGFIGHT_FLOOR_HEIGHT) return 0;
    const Vector3& at = drone->pose.position;
    Vector3 direction;
    get_target_direction(target, direction);
    const int32_t target_speed = get_target_speed(target);
    const int32_t range = measure_distance_3d(position.x - at.x, position.y - at.y, position.z - at.z);
    double a, b, c;
    attack_angles_toward(drone, lead_point(at, position, direction, target_speed), a, b, c);
    if (enemy == user_drone) {
        // Past a player who breaks hard, it follows where the player was going rather than
        // where the player now is.
        if (!drone->lag_pursuit) {
            // The player's track is snapshot on every step without lag pursuit, so lag pursuit
            // steers for where the player was when it began.
            drone->lag_target_direction = direction;
            drone->lag_target_position = position;
            drone->lag_target_speed = target_speed;
        }
        // Lag pursuit starts when the lead point is 45 degrees or more off the nose, or when it
        // lies more than 15 degrees below the wings with more than 135 degrees to roll.
        if (!drone->lag_pursuit && std::abs(a) >= PI / 4) drone->lag_pursuit = 1;
        else if (b < -PI / 12 && c > 3 * PI / 4) drone->lag_pursuit = 1;
        if (drone->lag_pursuit) {
            attack_angles_toward(drone,
                                 lead_point(at, drone->lag_target_position, drone->lag_target_direction,
                                            drone->lag_target_speed),
                                 a, b, c);
            // Lag pursuit ends once the drone's own track is within 5 degrees of the snapshot's
            // direction.
            if (horizontal_angle(get_velocity_per_second(drone), drone->lag_target_direction) < uint32_t(5 * DEGREE))
                drone->lag_pursuit = 0;
        }
    }
    double s;
    if (!choose_dogfight_speed(drone, range, a, target_speed, s)) return 0;
    shape_dogfight_demands(b, c, s);
    const int32_t speed_demand = int32_t(s * 2147483647.0);
    int32_t pull = int32_t(to_binary(b));
    int32_t roll = int32_t(to_binary(c));
    // A nose-down pull is limited by get_dogfight_pull_floor when the altitude one second ahead is
    // below 5,000 ft.
    if (pull < 0) {
        const int64_t ahead = int64_t(at.z) + get_velocity_per_second(drone).z;
        if (ahead < LOW_HEIGHT) pull = std::max(pull, get_dogfight_pull_floor(int32_t(ahead)));
    }
    if (std::abs(to_binary(a)) < DEGREE) {
        // Fine tracking: the farther the target, the gentler the corrections.
        int divisor = 1;
        if (range > 2 * LOW_HEIGHT) divisor = 4;
        else if (range > LOW_HEIGHT && range < 2 * LOW_HEIGHT) divisor = 3;
        else if (range < LOW_HEIGHT) divisor = 2;
        pull /= divisor;
        roll /= divisor;
    }
    drone->manoeuvre = MANOEUVRE_DOGFIGHT;
    step_air_combat_flight(drone, speed_demand, 0, pull, roll, get_movement_profile(drone).min_speed);
    move_air_drone(drone);
    return 1;
}

// Bombers head straight for their waypoint until the bombs are gone, as does any disengaging
// drone. Otherwise get_air_goal chooses the goal, and when it finds none the drone is not moved
// this step. Only a drone that is not fighting, or a strategic bomber, moves on to the next
// waypoint.
int manoeuvre_follow_route(Drone* drone) {
    const int32_t margin = get_arrival_margin(drone);
    Vector3 goal = drone->pose.position;
    const int task_type = drone->task->type;
    const bool bombing = task_type == TASK_BOMBING_STRATEGIC || task_type == TASK_BOMBING_TACTICAL;
    const bool to_waypoint =
        (bombing && !(drone->mission_flags & DRONE_FLAG_BOMBS_GONE)) || (drone->mission_flags & DRONE_FLAG_DISENGAGE);
    if (to_waypoint && drone->current_waypoint) goal = point_of(drone->current_waypoint);
    else if (!to_waypoint && !get_air_goal(drone, goal)) return 1;
    drone->manoeuvre = MANOEUVRE_ROUTE;
    const MovementProfile& p = get_movement_profile(drone);
    const int arrived = fly_to_point(drone, goal, p.pitch_rate, p.turn_limit, p.bank_limit, p.acceleration, p.min_speed,
                                     p.max_speed, ROUTE_ARRIVAL + margin);
    const bool following =
        (!(drone->mission_flags & DRONE_FLAG_ENGAGED) && !drone->attack_target) || task_type == TASK_BOMBING_STRATEGIC;
    if (arrived && following && drone->current_waypoint && !drone->destroyed) advance_air_waypoint(drone);
    update_drone_gear_models(drone);
    return 1;
}

int fly_to_point(Drone* drone, const Vector3& goal, int32_t pitch_rate, int32_t turn_limit, int32_t, int32_t,
                 int32_t floor_speed, int32_t, int32_t radius) {
    const Waypoint* current = drone->current_waypoint;
    // A stopped drone at a waypoint of speed 0 counts as arrived, and nothing moves.
    if (drone->speed == 0 && current && current->speed == 0) return 1;
    const Vector3 at = drone->pose.position;
    const bool with_user = drone->mission_flags & DRONE_FLAG_FLY_WITH_USER;
    const bool landing = is_manoeuvre(drone, MANOEUVRE_LANDING);
    const bool route = is_manoeuvre(drone, MANOEUVRE_ROUTE);
    int32_t distance = estimate_distance_2d(goal.x - at.x, goal.y - at.y);
    int arrived = 0;
    // Within the radius of an airborne waypoint it has arrived unless flying with the user. At a
    // ground waypoint it arrives only once on the ground, which lands it.
    if (distance <= radius) {
        if (!current || current->z > 0) {
            arrived = !with_user;
        } else if (at.z == 0) {
            set_drone_landed(drone);
            arrived = 1;
        }
    }
    // Bank toward the goal.
    const uint32_t bearing = goal.x == at.x && goal.y == at.y ? drone->heading : compute_bearing(goal.x - at.x, goal.y - at.y);
    const int32_t heading_error = int32_t(bearing - drone->heading);
    const int32_t allowance = turn_limit + (landing ? 10 * DEGREE : 0);
    const int32_t roll = int32_t(drone->roll);
    const int32_t ground = get_ground_height(at.x, at.y);
    int32_t target_bank = 0, roll_demand = -roll;
    if (ground < at.z) {
        // The bank may run at most 5 degrees past the present roll. Example: a roll of 10 degrees,
        // a heading error of 40 and a turn limit of 30 give a target bank of 15 and a roll demand
        // of 5.
        const int32_t most = int32_t(std::min<int64_t>(allowance, int64_t(magnitude(roll)) + 5 * DEGREE));
        target_bank = std::clamp(heading_error, -most, most);
        roll_demand = int32_t(uint32_t(target_bank) - uint32_t(roll));
    }
    // A closer obstacle shortens distance, which then sets the climb angle and the speed choice
    // below.
    if (!check_obstacle(drone, distance)) return 0;
    // Climb over the ground ahead, else toward the goal's height.
    int32_t highest, highest_distance;
    look_ahead(drone, highest, highest_distance);
    // The height to clear is the highest ground ahead, plus 600 ft on a route over raised ground
    // or 300 ft over ground at 0.
    int32_t floor = highest;
    if (route) floor += highest > 0 ? 600 * FOOT : 300 * FOOT;
    int32_t error, over;
    if (at.z < floor && !landing) {
        error = floor - at.z;
        over = highest_distance;
    } else {
        error = clamp32(int64_t(goal.z) - at.z);
        over = distance;
        if (magnitude(heading_error) > RIGHT_ANGLE) error = 0;
    }
    if (error >= 1) {
        const int32_t cosine = lookup_cos(drone->roll);
        // Divided by the cosine of the roll, so a banked aircraft asks for more climb. This
        // applies only when the cosine exceeds the error, which keeps the quotient below 2^31.
        if (cosine > error) error = clamp32((int64_t(error) << 31) / cosine);
    }
    int32_t demand = error == 0 ? -int32_t(drone->pitch) : int32_t(compute_bearing(error, over) - drone->pitch);
    if (route && current && at.z < current->z + 100 * FOOT && magnitude(roll) > 2 * DEGREE)
        demand = std::clamp(demand, 35791394, RIGHT_ANGLE);  // at least 3 degrees up in a low turn
    const int32_t pitch_step = per_step(pitch_rate);
    const int32_t pull = std::clamp(per_step(demand), -pitch_step, pitch_step);
    const int32_t flag_value = std::clamp(demand, -pitch_step, pitch_step);
    // Set or cleared on every call: a pitch demand or target bank beyond 0.8 of its limit marks
    // the manoeuvre as hard.
    if (beyond_most(flag_value, pitch_rate) || beyond_most(target_bank, allowance))
        drone->mission_flags |= DRONE_FLAG_HARD_MANOEUVRE;
    else
        drone->mission_flags &= ~DRONE_FLAG_HARD_MANOEUVRE;
    const int32_t speed_demand = compute_speed_match_demand(drone, choose_air_speed(drone, goal, error, distance));
    // Within 5 ft of the ground the wings are levelled for a ground waypoint, and arrival is
    // judged again in three dimensions, within this step's travel or 500 ft.
    if (at.z - ground <= 5 * FOOT) {
        if (current && current->z == 0) {
            drone->roll = 0;
            rebuild_orientation(drone);
        }
        const int32_t near = std::max(per_step(drone->speed), 500 * FOOT);
        arrived = estimate_distance_3d(goal.x - at.x, goal.y - at.y, goal.z - at.z) < near && !with_user;
    }
    step_air_combat_flight(drone, speed_demand, 1, pull, roll_demand, floor_speed);
    move_air_drone(drone);
    return arrived;
}

// Yaws straight at the goal and creeps at a quarter of speed_cap while more than 2 degrees off.
// acceleration_cap becomes a share of full demand: a quarter of the acceleration allows about
// 2^29. On a committed landing roll it brakes with full demand above taxi speed and coasts below
// it.
int taxi_to_point(Drone* drone, const Vector3& goal, int32_t acceleration_cap, int32_t speed_cap) {
    const Waypoint* current = drone->current_waypoint;
    if (drone->speed == 0 && current && current->speed == 0) return 1;
    const Vector3& at = drone->pose.position;
    const int32_t yaw =
        goal.x == at.x && goal.y == at.y ? 0 : int32_t(compute_bearing(goal.x - at.x, goal.y - at.y) - drone->heading);
    drone->mission_flags &= ~DRONE_FLAG_HARD_MANOEUVRE;
    const int32_t r = estimate_distance_3d(goal.x - at.x, goal.y - at.y, goal.z - at.z);
    int32_t speed = magnitude(yaw) >= 2 * DEGREE ? speed_cap / 4 : speed_cap;
    speed = std::min(speed, choose_air_speed(drone, goal, 0, r));
    const int32_t acceleration = get_movement_profile(drone).acceleration;
    const int32_t most =
        clamp32((int64_t(acceleration_cap) << 31) / std::max<int64_t>(int64_t(acceleration) + 1, acceleration_cap));
    int32_t demand = std::clamp(compute_speed_match_demand(drone, speed), -most, most);
    if (is_manoeuvre(drone, MANOEUVRE_GROUND_ROLL) && drone->landing_committed)
        demand = drone->speed > TAXI_SPEED ? -magnitude(demand) : 0;
    const int arrived = r < std::max(per_step(drone->speed), 30 * FOOT);
    step_ground_flight(drone, demand, yaw);
    move_air_drone(drone);
    return arrived;
}

// pre_move runs first and may replace the pull demand. The rotation is clamped, with a push
// limited to a quarter of the turn rate. Climbing trims a positive speed demand by forward_z: the
// demand shrinks to nothing at 0x3fffffff and turns negative above it. Speed stays between the
// floor and the profile's maximum, or up to 800 knots when flying with the user; the floor wins
// any conflict.
void step_air_combat_flight(Drone* drone, int32_t speed_demand, int coordinated, int32_t pull_demand,
                            int32_t roll_demand, int32_t floor_speed) {
    pre_move(drone, pull_demand);
    const CombatLimits limits = get_combat_limits(drone);
    const int32_t turn = get_turn_per_step(drone, limits.lift_floor);
    const int32_t roll_step = per_step(limits.roll_rate);
    drone->aileron_input = ramp_toward_sign(drone->aileron_input, roll_demand);
    drone->elevator_input = ramp_toward_sign(drone->elevator_input, pull_demand);
    const int32_t pull = std::clamp(pull_demand, -turn / 4, turn);
    const int32_t roll = std::clamp(roll_demand, -roll_step, roll_step);
    const int32_t forward_z = drone->pose.matrix[1][2];
    // Climbing costs speed: the demand shrinks with the sine of the climb.
    if (speed_demand > 0 && forward_z > 0) speed_demand = mul31(speed_demand, 2 * (0x3fffffff - forward_z));
    if (pull != 0 || roll != 0) rotate_orientation(drone, 0, uint32_t(pull), uint32_t(roll));
    if (coordinated) {
        drone->rudder_input = ramp_toward_sign(drone->rudder_input, int32_t(drone->roll));
        drone->heading += uint32_t(mul31(int32_t(drone->roll) / 24, magnitude(drone->rudder_input)));
        rebuild_orientation(drone);
    } else {
        const int32_t step = std::min(ramp_step(), magnitude(drone->rudder_input));
        drone->rudder_input = add_clamped(drone->rudder_input, drone->rudder_input > 0 ? -step : step, -FIXED_ONE, FIXED_ONE);
    }
    const int64_t speed = int64_t(drone->speed) + per_step(mul31(limits.acceleration, speed_demand));
    const int32_t max_speed = get_movement_profile(drone).max_speed;
    if (drone->mission_flags & DRONE_FLAG_FLY_WITH_USER)
        drone->speed = clamp32(std::clamp<int64_t>(speed, floor_speed, std::max(floor_speed, FLY_WITH_USER_TOP)));
    else
        drone->speed = clamp32(std::max<int64_t>(floor_speed, std::min<int64_t>(speed, max_speed)));
}

// Pitch and roll are levelled at 5 and 40 degrees a second while yaw turns at GROUND_YAW_RATE. A
// turn of more than 2 degrees keeps the speed at least a knot, so the turn is not made standing
// still.
void step_ground_flight(Drone* drone, int32_t speed_demand, int32_t yaw_demand) {
    int32_t pull = -int32_t(drone->pitch);
    pre_move(drone, pull);
    const int32_t yaw_step = per_step(GROUND_YAW_RATE), pitch_step = per_step(5 * DEGREE),
                  roll_step = per_step(40 * DEGREE);
    const int32_t yaw = std::clamp(yaw_demand, -yaw_step, yaw_step);
    rotate_orientation(drone, uint32_t(yaw), uint32_t(std::clamp(pull, -pitch_step, pitch_step)),
                       uint32_t(std::clamp(-int32_t(drone->roll), -roll_step, roll_step)));
    const MovementProfile& p = get_movement_profile(drone);
    const int64_t speed = int64_t(drone->speed) + per_step(mul31(p.acceleration, speed_demand));
    drone->speed = clamp32(std::clamp<int64_t>(speed, 0, std::max(0, p.max_speed)));
    if (magnitude(yaw) > 2 * DEGREE && drone->speed < KNOT) drone->speed = KNOT;
}

// The step's displacement comes from speed, heading and pitch. A drone on a route that is below
// the ground, or whose move would leave the world, is killed instead of moved. The climb is
// trimmed so the drone ends no higher than MAX_ALTITUDE.
void move_air_drone(Drone* drone) {
    const Vector3& at = drone->pose.position;
    const int32_t t = per_step(drone->speed);
    drone->velocity = {mul31(t, lookup_sin(drone->heading)), mul31(t, lookup_cos(drone->heading)),
                       mul31(t, lookup_sin(drone->pitch))};
    if (drone->current_waypoint && get_ground_height(at.x, at.y) > at.z) {
        kill_drone(drone);
        return;
    }
    apply_glide_descent(drone);
    Vector3& d = drone->velocity;
    d.z = clamp32(std::min<int64_t>(int64_t(at.z) + d.z, MAX_ALTITUDE) - at.z);
    if (!in_world(clamp32(int64_t(at.x) + d.x), clamp32(int64_t(at.y) + d.y))) {
        kill_drone(drone);
        return;
    }
    move_mobile_object(&drone->object, d.x, d.y, d.z);
}

// Banked more than a degree in a dogfight or on a route, the nose drops at (1304 << 31) / speed a
// second; example: a speed of 2608 drops it a right angle a second. Speeds below 1305 count as
// 1305, which keeps the quotient in range.
void pre_move(Drone* drone, int32_t& pull_demand) {
    if (!drone) {
        report_fatal_error("Drone going thru pre_move hacks with null element", SOURCE, __LINE__);
        return;  // after shut-down has begun the report returns
    }
    const Waypoint* current = drone->current_waypoint;
    if (is_manoeuvre(drone, MANOEUVRE_NONE) || !current) return;
    const int32_t roll = magnitude(int32_t(drone->roll));
    if ((is_manoeuvre(drone, MANOEUVRE_DOGFIGHT) || is_manoeuvre(drone, MANOEUVRE_ROUTE)) && roll > DEGREE) {
        // A banked wing lifts less: the nose drops the more, the slower it flies.
        const int32_t drop = int32_t((int64_t(1304) << 31) / std::max(drone->speed, 1305));
        drone->pitch -= uint32_t(per_step(drop));
        rebuild_orientation(drone);
    } else if (is_manoeuvre(drone, MANOEUVRE_LANDING) && roll <= 5 * DEGREE) {
        const int32_t d = horizontal_distance(drone->pose.position, point_of(current));
        const int32_t flare = d < FLARE_REACH ? int32_t(int64_t(15 * DEGREE) * (FLARE_REACH - d) / FLARE_REACH) : 0;
        pull_demand = int32_t(uint32_t(flare) - drone->pitch);
    }
}

// The landing glide drops height in proportion to this step's horizontal travel over the distance
// left, reaching the ground at touchdown. Example: at 1000 up, with 50 travelled and 2000 to go,
// it drops 25. Within one step of touchdown the whole height goes, with no division by zero.
void apply_glide_descent(Drone* drone) {
    const Vector3& at = drone->pose.position;
    Vector3& d = drone->velocity;
    if (is_manoeuvre(drone, MANOEUVRE_LANDING) && magnitude(int32_t(drone->roll)) < 5 * DEGREE &&
        drone->current_waypoint) {
        const int64_t s = int64_t(isqrt64(uint64_t(int64_t(d.x) * d.x + int64_t(d.y) * d.y)));
        const int64_t to_touchdown = horizontal_distance(at, point_of(drone->current_waypoint));
        const int32_t drop = s >= to_touchdown ? at.z : int32_t(int64_t(at.z) * s / to_touchdown);
        d.z = 0;
        move_mobile_object(&drone->object, 0, 0, -drop);
    } else if (is_manoeuvre(drone, MANOEUVRE_GROUND_ROLL)) {
        d.z = 0;
        move_mobile_object(&drone->object, 0, 0, -at.z);
    }
}

// A cap waypoint is handled first. Reaching an approach waypoint sets DRONE_FLAG_DISENGAGE, which
// ends dogfighting and sends the route to the waypoints.
void advance_air_waypoint(Drone* drone) {
    if (advance_cap_waypoint(drone)) return;
    if (drone->current_waypoint->next) {
        advance_to_next_waypoint(drone);
        if (drone->current_waypoint->type == WAYPOINT_APPROACH) drone->mission_flags |= DRONE_FLAG_DISENGAGE;
        return;
    }
    end_air_route(drone);
}

// Judged only between 1,000 and 12,000 ft from touchdown, and only when a next waypoint gives the
// runway direction; otherwise the drone counts as aligned.
bool is_landing_aligned(const Drone* drone) {
    const Waypoint* touchdown = drone->current_waypoint;
    if (!touchdown || !touchdown->next) return true;
    const int32_t d = horizontal_distance(drone->pose.position, point_of(touchdown));
    if (d < ALIGNED_NEAR || d > ALIGNED_FAR) return true;
    const Vector3 runway{touchdown->next->x - touchdown->x, touchdown->next->y - touchdown->y, 0};
    return horizontal_angle(get_velocity_per_second(drone), runway) <= uint32_t(ALIGNED_ANGLE);
}

// Example: at half of FLARE_REACH, 30720 + 2027520 * 125440 / 4055040 = 93440; the profile's
// minimum speed caps the result.
int32_t get_approach_speed(const Drone* drone, int32_t distance) {
    // Taken in 64 bits: the ratio alone, in integers, would never leave the touchdown speed.
    const int32_t speed = distance >= FLARE_REACH
                              ? APPROACH_TOP_SPEED
                              : TOUCHDOWN_SPEED + int32_t(int64_t(std::max(distance, 0)) * APPROACH_SPEED_RANGE / FLARE_REACH);
    return std::min(speed, get_movement_profile(drone).min_speed);
}

// From +10 degrees at 500 units straight down to no floor at all (-180 degrees) at 5,000 ft, so
// that it never falls as the height falls and meets the free region without a jump.
int32_t get_dogfight_pull_floor(int32_t height) {
    // Example: at 640250 units, halfway, the floor is 119304647 - 1133394147 = -1014089500, about
    // -85 degrees. The span is taken in 64 bits because it exceeds INT32_MAX.
    if (height <= LOW_HEIGHT_FULL) return TEN_DEGREES;
    if (height >= LOW_HEIGHT) return INT32_MIN;
    const int64_t span = int64_t(TEN_DEGREES) - INT32_MIN;
    return int32_t(TEN_DEGREES - span * (height - LOW_HEIGHT_FULL) / (LOW_HEIGHT - LOW_HEIGHT_FULL));
}

// The matrix rows are right, forward and up, scaled to unit length by 2^31. horizontal is the flat
// angle off the nose, negative to the left; boresight is the full angle, negative below the wings'
// plane; roll is the bank that puts the target overhead. Example: a point along -up gives r = 0, u
// = -1 and a roll of pi.
void compute_attack_angles(const Drone* drone, const double direction[3], double& horizontal, double& boresight,
                           double& roll) {
    const Matrix3& m = drone->pose.matrix;
    double axes[3][3];
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3; ++i) axes[row][i] = m[row][i] / 2147483648.0;
    const double* right = axes[0];
    const double* forward = axes[1];
    const double* up = axes[2];
    double flat_forward[3] = {forward[0], forward[1], 0}, flat_direction[3] = {direction[0], direction[1], 0};
    normalize_real_vector(flat_forward);
    normalize_real_vector(flat_direction);
    horizontal = std::acos(std::clamp(dot_product_real(flat_forward, flat_direction), -1.0, 1.0));
    if (dot_product_real(direction, right) < 0) horizontal = -horizontal;
    double unit[3] = {direction[0], direction[1], direction[2]};
    normalize_real_vector(unit);
    const double u = dot_product_real(unit, up), r = dot_product_real(unit, right);
    boresight = std::acos(std::clamp(dot_product_real(forward, unit), -1.0, 1.0));
    if (u < 0) boresight = -boresight;
    // Dead ahead or behind there is no side to roll to.
    const double across = std::sqrt(r * r + u * u);
    roll = across > 0 ? std::asin(std::clamp(r / across, -1.0, 1.0)) : 0.0;
    if (u < 0) roll = roll < 0 ? -PI - roll : PI - roll;
}

// Only a positive speed demand is reshaped: it tapers from whole at the boresight to 0 at 30
// degrees, stays 0 up to 60 degrees, and falls to -1 at 180 degrees. The pull is dropped while 25
// degrees or more of roll is still needed, and tapers back to whole as that falls to none.
void shape_dogfight_demands(double& boresight, double roll, double& speed_demand) {
    constexpr double THIRD_PI = 1.047197551196667, SIXTH_PI = 0.5235987755983333;
    constexpr double ROLL_REACH = 0.4363323129986112, PER_ROLL_REACH = 2.2918311805231415;
    const double off = std::abs(boresight);
    if (speed_demand > 0) {
        if (off >= THIRD_PI) speed_demand = -(off - THIRD_PI) * 0.47746482927565465;
        else if (off >= SIXTH_PI) speed_demand = 0;
        else speed_demand = speed_demand * (SIXTH_PI - off) * 1.9098593171026184;
    }
    const double rolling = std::abs(roll);
    boresight = rolling >= ROLL_REACH ? 0 : boresight * (ROLL_REACH - rolling) * PER_ROLL_REACH;
}

// Full demand once the gap reaches a second's acceleration, otherwise proportional. Example: an
// acceleration of 1000 and a gap of 250 give 536870912, a quarter of 2^31. An acceleration of 0
// returns before any division.
int32_t compute_speed_match_demand(const Drone* drone, int32_t speed) {
    const int64_t acceleration = get_movement_profile(drone).acceleration;
    const int64_t difference = int64_t(speed) - drone->speed;
    if (difference >= acceleration) return FIXED_ONE;
    if (difference <= -acceleration) return -FIXED_ONE;
    return int32_t((difference << 31) / acceleration);
}

// The wrap to int32_t makes the result the signed shorter turn; no waypoint gives 0.
int32_t get_waypoint_bearing_error(const Drone* drone) {
    const Waypoint* w = drone->current_waypoint;
    if (!w) return 0;
    const Vector3& at = drone->pose.position;
    return int32_t(compute_bearing(w->x - at.x, w->y - at.y) - drone->heading);
}

// A zero frame_fraction, or a displacement as large as frame_fraction whose quotient would not fit
// 32 bits, gives 0.
Vector3 get_velocity_per_second(const Drone* drone) {
    const auto per_second = [](int32_t displacement) {
        if (frame_fraction <= 0 || magnitude(displacement) >= frame_fraction) return 0;
        return int32_t((int64_t(displacement) << 31) / frame_fraction);
    };
    return {per_second(drone->velocity.x), per_second(drone->velocity.y), per_second(drone->velocity.z)};
}

// Rounded on the last shift, so two unit vectors in 1.31 give their cosine in 1.31.
int32_t dot_product_fixed(const Vector3& a, const Vector3& b) {
    const int64_t sum = int64_t(a.x) * b.x + int64_t(a.y) * b.y + int64_t(a.z) * b.z;
    return clamp32((sum + (int64_t(1) << 30)) >> 31);
}

double dot_product_real(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double real_vector_length(const double v[3]) { return std::sqrt(dot_product_real(v, v)); }

void normalize_real_vector(double v[3]) {
    const double length = real_vector_length(v);
    if (length == 0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

int32_t add_clamped(int32_t value, int32_t step, int32_t low, int32_t high) {
    return int32_t(std::clamp<int64_t>(int64_t(value) + step, low, high));
}

}  // namespace vyr
