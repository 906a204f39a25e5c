/*
 * Tracks the instrument landing aid: which airfield is current and which of its beacons best
 * matches the heading. Each tick it also stores the localizer and glide-slope deviations, the
 * needle values and the capture flags that other code reads. An airfield counts only while in use,
 * with an ILS beacon in its first slot and not in an enemy cell. The three update functions must
 * run in the header's order, since update_ils_state reads the deviations the first two store.
 * Angles are binary, with 2^31 standing for half a turn.
 */
#include "source/avionics/landing_aid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/3dvisual/terrain.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "source/base/failures.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/models/flight_model.h"

namespace vyr {

int32_t current_airfield = 0;
int32_t localizer_deviation = 0;
int32_t glide_slope_deviation = 0;
int32_t ils_flag_wide = 0;
// Starts off course, the same state as having no usable beacon.
int32_t ils_flag_off_course = 1;
int32_t ils_localizer_needle = 0;
int32_t ils_glide_slope_needle = 0;
// 1 or -1, the sign of the limited localizer deviation; 1 without a beacon.
int32_t ils_localizer_side = 1;

namespace {

constexpr int64_t ROUTE_END_REACH = 2304000;  // 9,000 ft round the route's last waypoint
constexpr int32_t GLIDE_SLOPE = 35791394;     // 3 degrees
constexpr int32_t DEVIATION_LIMIT = 35672090;  // 2.99 degrees
constexpr int32_t ON_COURSE = 59652324;        // 5 degrees
constexpr int32_t CONE = 238609294;            // 20 degrees
constexpr int64_t CONE_RANGE = 12 * NAUTICAL_MILE;
constexpr int32_t NO_BEACON_LOCALIZER = int32_t(0x806D39E1u);
constexpr int32_t NO_BEACON_GLIDE_SLOPE = 0x7F92C61F;

// Static text buffers: each getter returns one, and its next call overwrites it.
char label[9] = {};
char frequency[8] = {};
char runway[4] = {};

bool has_beacon(const Airfield& a) { return a.beacons[0].type == OBJ_ILS_BEACON; }
bool usable(const Airfield& a) { return a.in_use && has_beacon(a) && get_cell_side(a.x, a.y) != SIDE_ENEMY; }
// Range-checks the index before reading the table.
bool current_usable() { return current_airfield >= 0 && current_airfield < MAX_AIRFIELDS && usable(airfield_table[current_airfield]); }

int32_t limit_deviation(int32_t d) { return d > DEVIATION_LIMIT ? DEVIATION_LIMIT : d < -DEVIATION_LIMIT ? -DEVIATION_LIMIT : d; }
// Scales so that a deviation of GLIDE_SLOPE would read 0x80000000; the 2.99° limit keeps the
// result inside int32. For example, half of GLIDE_SLOPE reads 0x40000000.
int32_t needle(int32_t limited) { return int32_t(int64_t(limited) * 0x80000000ll / GLIDE_SLOPE); }

int64_t distance_to(const IlsBeacon& b) {
    return airfield_distance(player_position->position.x, player_position->position.y, b.x, b.y);
}

}  // namespace

void reset_ils_deviations() {
    localizer_deviation = glide_slope_deviation = 0;
    ils_flag_wide = 0;
    ils_flag_off_course = 1;
}

void select_current_airfield() {
    // Stays 0 when no airfield is usable.
    current_airfield = 0;
    const Waypoint* last = user_drone && user_drone->first_waypoint ? get_last_waypoint(user_drone->first_waypoint) : nullptr;
    if (last) {
        for (int i = 0; i < get_airfield_count(); ++i) {
            const Airfield& a = airfield_table[i];
            // The first usable airfield in table order within ROUTE_END_REACH of the route's last
            // waypoint wins.
            if (usable(a) && airfield_distance(a.x, a.y, get_waypoint_x(last), get_waypoint_y(last)) < ROUTE_END_REACH) {
                current_airfield = i;
                return;
            }
        }
    }
    for (int i = 0; i < get_airfield_count(); ++i)
        if (usable(airfield_table[i])) {
            current_airfield = i;
            return;
        }
}

int next_airfield_key(int) {
    const int count = get_airfield_count();
    // Searches from the airfield after the current one, wrapping round. Step == count tests the
    // current one last, so a single usable airfield stays selected. With no airfields the loop
    // never runs and the index becomes 0.
    for (int step = 1; step <= count; ++step) {
        const int i = (current_airfield + step) % count;
        if (usable(airfield_table[i])) {
            current_airfield = i;
            return 1;
        }
    }
    current_airfield = 0;
    return 1;
}

const IlsBeacon* get_current_ils_beacon() {
    if (!player_position || !current_usable()) return nullptr;
    const Airfield& a = airfield_table[current_airfield];
    // Heading in whole degrees, 0 to 359, from the unsigned binary angle.
    const int32_t heading = int32_t(uint32_t(player_flight_data.heading) / DEGREE);
    const IlsBeacon* best = nullptr;
    int best_difference = 181;
    for (const IlsBeacon& b : a.beacons) {
        // A beacon slot of type 0 ends the list.
        if (!b.type) break;
        // The difference is folded into 0..180: heading 350 with runway 10 gives |10 - 350| = 340,
        // then 20. The strict < keeps the first beacon on a tie.
        int difference = std::abs(int32_t(b.runway_heading / DEGREE) - heading) % 360;
        if (difference > 180) difference = 360 - difference;
        if (difference < best_difference) {
            best_difference = difference;
            best = &b;
        }
    }
    // Even the best match is refused when it stands in an enemy cell.
    return best && get_cell_side(best->x, best->y) != SIDE_ENEMY ? best : nullptr;
}

void update_ils_localizer() {
    const IlsBeacon* b = get_current_ils_beacon();
    if (!b) {
        // Without a beacon, localizer_deviation keeps its last value and the needle takes the
        // fixed no-beacon value.
        ils_localizer_side = 1;
        ils_localizer_needle = NO_BEACON_LOCALIZER;
        return;
    }
    const Vector3& p = player_position->position;
    // The bearing to the beacon less the runway heading, wrapping in int32.
    localizer_deviation = int32_t(compute_bearing(b->x - p.x, b->y - p.y) - b->runway_heading);
    const int32_t limited = limit_deviation(localizer_deviation);
    const int32_t off_runway = int32_t(uint32_t(player_flight_data.heading) - b->runway_heading);
    // The needle reverses when the aircraft heads more than 90° away from the runway heading.
    ils_localizer_needle = std::abs(int64_t(off_runway)) > 90ll * DEGREE ? -needle(limited) : needle(limited);
    // A limited deviation of exactly 0 counts as side -1.
    ils_localizer_side = limited < 1 ? -1 : 1;
}

void update_ils_glide_slope() {
    const IlsBeacon* b = get_current_ils_beacon();
    if (!b) {
        ils_glide_slope_needle = NO_BEACON_GLIDE_SLOPE;
        return;
    }
    const Vector3& p = player_position->position;
    // Height above the ground at the beacon; the angle up to the aircraft is then taken over the
    // horizontal distance.
    const double height = double(p.z) - get_ground_height(b->x, b->y);
    const double angle = std::atan2(height, double(distance_to(*b)));
    // Radians become binary angles at 2^31 per π. The 3° slope is subtracted, so an aircraft on
    // the slope reads 0.
    glide_slope_deviation = int32_t(angle * (2147483648.0 / M_PI)) - GLIDE_SLOPE;
    const int32_t pitch = player_flight_data.pitch;
    // Negated, so the needle's sign is opposite to the deviation's.
    const int32_t n = -needle(limit_deviation(glide_slope_deviation));
    // Reversed again when pitch is beyond -87° or 93°.
    ils_glide_slope_needle = pitch < -87 * DEGREE || int64_t(pitch) > 93ll * DEGREE ? -n : n;
}

void update_ils_state() {
    const IlsBeacon* b = get_current_ils_beacon();
    const int64_t loc = std::abs(int64_t(localizer_deviation)), gs = std::abs(int64_t(glide_slope_deviation));
    // The state is off course with no beacon, with either deviation beyond 20° or beyond 12
    // nautical miles. It is wide between 5° and 20°, and on course within 5° on both.
    if (!b || loc > CONE || gs > CONE || distance_to(*b) > CONE_RANGE) {
        ils_flag_wide = 0;
        ils_flag_off_course = 1;
    } else if (loc > ON_COURSE || gs > ON_COURSE) {
        ils_flag_wide = 1;
        ils_flag_off_course = 1;
    } else {
        ils_flag_wide = 0;
        ils_flag_off_course = 0;
    }
}

int is_in_ils_cone() {
    // Wide counts as inside; only the plain off-course state is outside, and an autopilot failure
    // forces 0.
    const bool outside = ils_flag_off_course && !ils_flag_wide;
    return !outside && !has_failure(FAIL_AUTOPILOT);
}

int32_t ils_time_to_beacon() {
    const IlsBeacon* b = get_current_ils_beacon();
    // Airspeed times 1.7, rounded, taken as feet per second.
    const int32_t feet_per_second = int32_t(std::lround(player_flight_data.airspeed * 1.7));
    if (!b || (ils_flag_off_course && !ils_flag_wide) || feet_per_second <= 0) return -1;
    // Distance over 256, divided by that speed, times 200: 3,400 after the division at 170 ft/s
    // gives 4,000. Returns -1 with no beacon, outside the cone or without positive speed.
    return int32_t(double(distance_to(*b) / 256) / feet_per_second * 200);
}

int32_t ils_distance() {
    const IlsBeacon* b = get_current_ils_beacon();
    return b ? int32_t(distance_to(*b)) : -1;
}

const char* get_ils_airfield_label() {
    if (!current_usable()) return "NO ILS  ";
    // The name is padded or cut to exactly 8 characters.
    std::snprintf(label, sizeof label, "%-8.8s", airfield_table[current_airfield].name);
    return label;
}

const char* get_ils_frequency_text() {
    if (!current_usable()) return "000.0";
    // The airfield code, cut to 7 characters by the buffer.
    std::snprintf(frequency, sizeof frequency, "%s", airfield_table[current_airfield].code);
    return frequency;
}

const char* get_ils_runway_text() {
    const IlsBeacon* b = get_current_ils_beacon();
    if (!b) return "00";
    // At least two digits, so runway 9 prints "09".
    std::snprintf(runway, sizeof runway, "%02d", b->runway_number);
    return runway;
}

}  // namespace vyr
