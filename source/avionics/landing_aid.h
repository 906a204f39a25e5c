// The instrument landing aid over the theatre's airfields: the current airfield and beacon, and
// each tick the deviations, needles and capture state.
#pragma once

#include <cstdint>

#include "source/gameplay/airfields.h"

namespace vyr {

extern int32_t current_airfield;
extern int32_t localizer_deviation;    // binary angles, unlimited
extern int32_t glide_slope_deviation;
extern int32_t ils_flag_wide;
extern int32_t ils_flag_off_course;

// Avionics start-up: no deviations, the capture state off course.
void reset_ils_deviations();
// Flight start: the airfield by the route's last waypoint, else the first usable one.
void select_current_airfield();
// Key 7: the next usable airfield.
int next_airfield_key(int key_code);
// The beacon whose runway best matches the aircraft's heading; null when none is usable.
const IlsBeacon* get_current_ils_beacon();
// Per tick in this order, from the flight data.
void update_ils_localizer();
void update_ils_glide_slope();
void update_ils_state();
int32_t ils_time_to_beacon();
int32_t ils_distance();
// 1 while the capture state is on course or wide.
int is_in_ils_cone();
// The needles and the side the displays read.
extern int32_t ils_localizer_needle;
extern int32_t ils_glide_slope_needle;
extern int32_t ils_localizer_side;
// Texts of the cockpit displays: "NO ILS  ", "000.0" and "00" without a usable airfield or beacon.
const char* get_ils_airfield_label();
const char* get_ils_frequency_text();
const char* get_ils_runway_text();

}  // namespace vyr
