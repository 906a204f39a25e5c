/*
 * Flies the user's aircraft down an ILS approach and hands it back to the flight model after
 * touchdown. toggle_autoland checks the preconditions, swaps the user drone's waypoints for a
 * six-point route built from the current beacon, and copies the flight state onto the drone.
 * update_autoland then checks the cone, winds down the throttle and opens the air brake, lowers
 * the gear when near, changes cameras and advances autoland_stage. Disengaging or finishing clears
 * the flags, restores the saved waypoints and places the flight model at the drone's pose.
 */
#include "source/avionics/autoland.h"

#include <cmath>
#include <cstdlib>

#include "library/maths/random.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/views.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/models/flight_model.h"

namespace vyr {

namespace {
// Priority and life passed to post_message for every autoland message.
constexpr int PRIORITY = 2;
constexpr int LIFE = 400;
// Compared against beacon_distance; at or inside TOO_CLOSE autoland refuses to start.
constexpr int64_t TOO_CLOSE = 4106239;
constexpr int64_t NEAR = 1408000;
// Stage 1 moves to 2 below the first limit, stage 2 to 3 below the second, and stage 3 to 4 below
// the third.
constexpr int64_t STAGE_LIMITS[3] = {716800, 384000, 102400};  // to stages 2, 3 and 4
// Both are measured on game_clock from stamp: how long the approach camera holds, and how long
// stage 6 waits before handing back.
constexpr int32_t CAMERA_STEP_TICKS = 2000;
constexpr int32_t HAND_BACK_TICKS = 200;
constexpr int32_t HAND_BACK_SPEED = 55808;
constexpr int32_t HAND_BACK_CLIMB = -19200;

struct RoutePoint {
    int32_t back;  // world units before the beacon along the runway; negative beyond it
    int32_t height;
    int32_t speed;
};
// Height and speed fall point by point towards the beacon, and the fifth point lies beyond it. The
// sixth keeps zero x and y, because build_autoland_route sets x and y only for the first five.
constexpr RoutePoint ROUTE[6] = {{4055040, 128000, 86400}, {2027520, 64000, 73440}, {1013760, 32000, 64800},
                                 {0, 0, 56160},            {-153600, 0, 0},          {0, 0, 86400}};

// The user drone points into this static route while autoland runs; first_waypoint == &route[0]
// tells restore_user_route that the swap is still in place.
Waypoint route[6] = {};
Waypoint* saved_first = nullptr;
Waypoint* saved_current = nullptr;
Waypoint* saved_previous = nullptr;
// game_clock at the last camera, throttle, gear or stage event; the timed steps measure from it.
int32_t stamp = 0;
// Starts at the engine percent at engagement and falls by one per update.
int32_t throttle = 0;
int32_t air_brake_opened = 0;

int64_t beacon_distance(const IlsBeacon& b) {
    const Vector3& p = player_position->position;
    // Only x and y count, not altitude; the differences are taken in double so their squares
    // cannot overflow.
    return int64_t(std::hypot(double(b.x) - p.x, double(b.y) - p.y));
}

void post_pair(const char* first, const char* second) {
    post_message(first, PRIORITY, LIFE);
    if (second) post_message(second, PRIORITY, LIFE);
}

// Autoland's own camera changes work whatever the player's keys may do; the permission is put
// back as it was.
template <typename Change>
void with_camera_permission(Change change) {
    const int32_t kept = camera_permission;
    camera_permission = 1;
    change();
    camera_permission = kept;
}

void autoland_view(int mode) {
    with_camera_permission([mode] { set_view_mode(mode); });
}

void autoland_camera(int preset) {
    with_camera_permission([preset] { set_airframe_camera(preset); });
}

// The approach points from the beacon back along its runway, then the roll-out.
bool build_autoland_route() {
    const IlsBeacon* b = get_current_ils_beacon();
    // toggle_autoland sets autoland_on before calling here, so failure clears it again.
    if (!b || !user_drone) {
        autoland_on = 0;
        return false;
    }
    const int32_t s = lookup_sin(b->runway_heading), c = lookup_cos(b->runway_heading);
    for (int i = 0; i < 6; ++i) {
        Waypoint& w = route[i];
        w = {};
        w.prev = i ? &route[i - 1] : nullptr;
        w.next = i < 5 ? &route[i + 1] : nullptr;
        w.drone = user_drone;
        w.type = 2;
        // The six points are lettered u through z.
        w.letter = char('u' + i);
        w.arrival_time = w.leg_time = -1;
        if (i < 5) {
            // Offsets the beacon position by back along the runway heading's sine and cosine; a
            // positive back lies before the beacon and a negative one beyond it.
            w.x = b->x - mul31(s, ROUTE[i].back);
            w.y = b->y - mul31(c, ROUTE[i].back);
        }
        w.z = ROUTE[i].height;
        w.speed = ROUTE[i].speed;
    }
    saved_first = user_drone->first_waypoint;
    saved_current = user_drone->current_waypoint;
    saved_previous = user_drone->previous_waypoint;
    user_drone->first_waypoint = user_drone->current_waypoint = &route[0];
    user_drone->previous_waypoint = nullptr;
    return true;
}

void restore_user_route() {
    // Does nothing unless the drone still points at route[0], so a second call leaves the drone's
    // pointers alone.
    if (!user_drone || user_drone->first_waypoint != &route[0]) return;
    user_drone->first_waypoint = saved_first;
    user_drone->current_waypoint = saved_current;
    user_drone->previous_waypoint = saved_previous;
}

void autoland_engage() {
    stamp = game_clock;
    autoland_engaged = 1;
    // The drone takes over the current speed, converted with KNOT, and the current attitude, so
    // the approach starts from where the aircraft is.
    throttle = int32_t(player_flight_data.engine_percent);
    air_brake_opened = 0;
    user_drone->speed = player_flight_data.airspeed * KNOT;
    user_drone->heading = uint32_t(player_flight_data.heading);
    user_drone->pitch = uint32_t(player_flight_data.pitch);
    user_drone->roll = uint32_t(player_flight_data.roll);
    user_drone->mission_flags |= DRONE_FLAG_MOVING;
}

void clear_flags() {
    autoland_on = autoland_engaged = 0;
    autoland_stage = 0;
}

void hand_to_flight_model(int32_t speed, int32_t climb) {
    if (!user_drone) return;
    place_flight_model(user_drone->pose.position, user_drone->heading, user_drone->pitch, user_drone->roll, speed,
                       climb, int32_t(player_flight_data.afterburner_percent));
}

void disengage() {
    clear_flags();
    hand_to_flight_model(user_drone ? user_drone->speed : 0, user_drone ? user_drone->velocity.z : 0);
    restore_user_route();
    post_message("autoland off", PRIORITY, LIFE);
    set_view_mode(VIEW_COCKPIT);
}

int pick_autoland_camera() {
    for (;;) {
        // Redraws until the draw is one of the six presets the approach may show.
        const int preset = draw_rand() % AIRFRAME_PRESETS;
        if (preset == 0 || preset == 3 || preset == 4 || preset == 5 || preset == 15 || preset == 16) return preset;
    }
}

void autoland_power_step() {
    // One step per update: the throttle first winds down to zero under camera 16, then the air
    // brake opens once.
    if (throttle > 0) {
        --throttle;
        autoland_camera(16);
        stamp = game_clock;
    } else if (air_brake_state == AIR_BRAKE_CLOSED && !air_brake_opened) {
        autoland_camera(3);
        stamp = game_clock;
        toggle_air_brake(0);
        air_brake_opened = 1;
    }
}

void autoland_near_step(int64_t distance) {
    // Within NEAR: camera 10 is shown, stage 0 becomes 1, and the gear is lowered if it is up.
    if (distance >= NEAR) return;
    autoland_camera(10);
    if (autoland_stage == 0) autoland_stage = 1;
    if (get_gear_state() == GEAR_UP) {
        toggle_gear(0);
        stamp = game_clock;
    }
}

void autoland_camera_step() {
    // Only in stage 0, and only once CAMERA_STEP_TICKS have passed; for example, with stamp at
    // 1000 the camera changes at clock 3000.
    if (autoland_stage != 0 || game_clock - stamp < CAMERA_STEP_TICKS) return;
    stamp = game_clock;
    autoland_camera(pick_autoland_camera());
}

void autoland_stage_step(int64_t distance) {
    switch (autoland_stage) {
    case 1:
        autoland_camera(10);
        if (distance < STAGE_LIMITS[0]) autoland_stage = 2;
        return;
    case 2:
    case 3:
        autoland_view(VIEW_RUNWAY_CAMERA);
        // autoland_stage - 1 picks the next limit: stage 2 reads STAGE_LIMITS[1], and stage 3
        // reads STAGE_LIMITS[2].
        if (distance < STAGE_LIMITS[autoland_stage - 1]) ++autoland_stage;
        return;
    case 4: autoland_view(VIEW_RUNWAY_CAMERA); return;
    // Stage 5 stamps the clock and moves to 6. Stage 6 waits HAND_BACK_TICKS, then clears the
    // flags, restores the route, sets the wheel brakes if they are off, and hands over at
    // HAND_BACK_SPEED and HAND_BACK_CLIMB.
    case 5:
        stamp = game_clock;
        autoland_stage = 6;
        return;
    case 6:
        if (game_clock - stamp < HAND_BACK_TICKS) return;
        clear_flags();
        restore_user_route();
        if (!wheel_brake_state) toggle_wheel_brakes(0);
        hand_to_flight_model(HAND_BACK_SPEED, HAND_BACK_CLIMB);
        return;
    default: return;
    }
}

}  // namespace

void reset_autoland() { clear_flags(); }

const char* check_autoland() {
    if (has_failure(FAIL_GEAR)) return "gear failure";
    if (has_failure(FAIL_AUTOPILOT)) return "autopilot failure";
    const IlsBeacon* b = get_current_ils_beacon();
    if (!b) return "no ils beacon";
    if (!is_in_ils_cone()) return "outside ils cone";
    if (beacon_distance(*b) <= TOO_CLOSE) return "too close";
    const Vector3& p = player_position->position;
    // The difference wraps in 32 bits and is read as signed, so its magnitude is tested against 90
    // degrees on either side.
    const int32_t off = int32_t(compute_bearing(b->x - p.x, b->y - p.y) - uint32_t(player_flight_data.heading));
    if (std::abs(int64_t(off)) >= 90ll * DEGREE) return "heading <> runway";
    if (std::abs(int64_t(player_flight_data.pitch)) > 19ll * DEGREE) return "pitch too extreme";
    if (std::abs(int64_t(player_flight_data.roll)) > 19ll * DEGREE) return "roll too extreme";
    return nullptr;
}

// Returns 1 on every path. A second toggle disengages. Multiplayer and capture-the-flag games
// never engage, and no message is posted for them.
int toggle_autoland(int) {
    if (autoland_on) {
        disengage();
        return 1;
    }
    if (net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG) return 1;
    if (const char* reason = check_autoland()) {
        post_pair("no autoland", reason);
        return 1;
    }
    // Set and announced before the route is built; a failed build clears it again.
    autoland_on = 1;
    post_message("autoland on", PRIORITY, LIFE);
    if (!build_autoland_route()) return 1;
    autoland_engage();
    autoland_view(VIEW_AIRFRAME_CAMERA);
    return 1;
}

void update_autoland() {
    const IlsBeacon* b = get_current_ils_beacon();
    // Past the beacon on the roll-out the bearing to it turns round: from stage 4 on the cone no
    // longer holds the approach.
    if (autoland_stage < 4 && (!b || !is_in_ils_cone())) {
        post_message("out of ils cone", PRIORITY, LIFE);
        disengage();
        return;
    }
    // From stage 4 on with no beacon, distance is 0, which counts as inside every limit.
    const int64_t distance = b ? beacon_distance(*b) : 0;
    // Order matters: the near step may set stage 1, which then stops the camera step (stage 0
    // only) and lets the stage step act in the same update.
    autoland_power_step();
    autoland_near_step(distance);
    autoland_camera_step();
    autoland_stage_step(distance);
}

}  // namespace vyr
