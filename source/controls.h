// The flight controls: keyboard and joystick turned, once per simulation step, into demands for
// the flight model, the external cameras, the cursor slew and the view panning. Demands are 1.31
// numbers: 0x7FFFFFFF full positive, -0x7FFFFFFF full negative. Held keys ramp their demand up;
// a released key returns it to 0.
#pragma once

#include <cstdint>

namespace vyr {

// Control devices from the settings: "Cyclic control" (the stick), "Tailrotor control" (the
// rudder) and the joystick's dead band; the throttle lever's is the model's `collective_control`.
extern int32_t cyclic_control;
extern int32_t tailrotor_control;
extern int32_t control_deadband;
// The stick choices, and the throttle's and rudder's choice of a device of their own.
constexpr int CHOICE_KEYBOARD = 0, CHOICE_FCS = 2, CHOICE_FLIGHTSTICK = 3, CHOICE_VIRTUAL_PILOT = 4;
constexpr int THROTTLE_STICK = 6, PEDALS = 5;
// The settings keys of the joystick's calibration by axis (Ax, Ay, Bx, By) and by minimum, centre
// and maximum: "Joystick Ax Min" ... "Joystick By Max".
extern const char* const JOYSTICK_CALIBRATION_KEYS[4][3];

// Set by the front end from the devices, as `control_type` is.
extern int32_t joystick_button_mode;     // 0, 1 or 2: how the buttons map onto keys
extern int32_t joystick_throttle;        // throttle from joystick axis 3, linear
extern int32_t joystick_throttle_curve;  // throttle from axis 3 through the response curve
extern int32_t joystick_rudder;          // yaw from axis 2
extern int32_t throttle_lever_keys;      // the lever position posts number keys
// The stick choice names the Thrustmaster FCS, which carries its own throttle.
extern int32_t joystick_fcs;

// The three choices ("Cyclic control", "Collective control", "Tailrotor control") into the
// flight controls' device set-up; a choice out of range becomes the keyboard, and the FCS
// takes the throttle off a throttle stick.
void apply_control_type();

// Keyboard demands.
extern int32_t key_throttle, key_heading, key_pitch, key_roll;
extern int32_t key_look;  // "." / ","

// Mission set-up: demands at rest, the control type applied, the control keys registered.
void init_flight_controls();
// One simulation step.
void read_flight_controls();

// Whether the controls (and the keys) have power: after an electrical failure not for 10 s,
// and not once 10 minutes have passed since the second failure.
bool controls_powered();
// The model's throttle is this step's lever position rather than a rate.
bool throttle_axis_in_use();

// Hot-key handlers: keyboard and joystick control swap; the stick's position becomes its centre.
int toggle_control_type(int key_code);
int centre_joystick(int key_code);

// Joystick buttons, the hat and the throttle lever turned into key events.
void map_joystick_buttons();
void post_key(int key_code);
// True at most once per 60 ticks of game_clock.
bool button_repeat_due();

}  // namespace vyr
