// The cockpit's own copy of the aircraft's flight data (flight_snapshot.h), taken once a tick; the
// steerpoint passage, the ground-collision warning and the fuel and threat call-outs.
#pragma once

#include <cstdint>

#include "source/base/flight_snapshot.h"

namespace vyr {

struct Target;

// Ticks to the current steerpoint at the present airspeed; -1 when not moving.
extern int32_t steerpoint_time_to_go;
extern char steerpoint_letter;
extern int32_t closest_steerpoint_distance;
extern int32_t landing_call_made;
// Ticks since the last spoken warning, up to 60 s; they live for the run.
extern int32_t pull_up_call_timer;
extern int32_t collision_call_timer;

// Mission set-up: no steerpoint approached, no landing call made.
void reset_steerpoint_passage();
void snapshot_flight_data();
// A steerpoint counts as passed on the first tick after the closest approach within a mile; the
// last of the route stays current. A route turning to the ground calls the landing once.
void update_steerpoint();
// Up to 15 s ahead along the velocity: the ground within 6 s while descending is PULL UP, later
// COLLISION ALERT; nothing with the gear down.
void check_ground_collision();
// Speaks the fuel warning when the fuel will not last to the end of the route plus 3 minutes.
void check_fuel_endurance();
// The clock position 0..11 of a bearing relative to the nose (0 ahead, 3 right).
int threat_clock(uint32_t relative_bearing);
// The target's clock position relative to the nose, high or low, as a radio call.
void call_out_threat_clock(const Target* target);

}  // namespace vyr
