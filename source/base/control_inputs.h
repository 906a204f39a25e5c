// What the flight controls hand down once a simulation step to the cockpit's cursors and views and
// to an external camera the player steers, and which device flies: read by the radar and the
// avionics, written by source/controls.cpp. Demands are 1.31 numbers, as the controls' own.
#pragma once

#include <cstdint>

namespace vyr {

constexpr int32_t CONTROL_KEYBOARD = 1;
constexpr int32_t CONTROL_JOYSTICK = 2;  // 3 and 4 act as 2

// Set by the front end from the devices.
extern int32_t control_type;

// The keyboard's panning demands.
extern int32_t key_pan_x;  // F4 / F1
extern int32_t key_pan_y;  // F3 / F2
// Held times of F1, F4, F2 and F3 in the last step in a view that pans with them.
extern int32_t view_pan_inputs[4];
// Cursor slew: the stick's pitch and roll axes, or the keys.
extern int32_t slew_y, slew_x;
// The inputs of an external camera the player steers; the aircraft's are the model's
// `control_demands`.
extern int32_t external_throttle, external_heading, external_pitch, external_roll;

void get_view_pan_inputs(int32_t& f1, int32_t& f4, int32_t& f2, int32_t& f3);
void get_slew_inputs(int32_t& y, int32_t& x);

}  // namespace vyr
