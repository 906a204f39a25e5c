/*
 * Each powered step, read_flight_controls takes every control key once, ramps the key_* demands,
 * and lets assemble_demands choose between those and the joystick axes by control_type.
 * map_joystick_buttons then posts key events for the buttons, hat and lever. The result goes to
 * control_demands for the aircraft, or to the external_* demands when Ctrl, Alt or the function
 * keys steer a camera. apply_control_type turns the three device settings into the joystick flags
 * that assemble_demands and map_joystick_buttons read, and init_flight_controls applies it as part
 * of mission set-up.
 */
#include "source/controls.h"

#include <algorithm>
#include <cmath>

#include "library/debug/fatal.h"
#include "library/system/event.h"
#include "library/system/joystick.h"
#include "library/system/key.h"
#include "source/avionics/views.h"
#include "source/base/control_inputs.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/models/flight_model.h"
#include "source/weapons/system_damage.h"

namespace vyr {

int32_t cyclic_control = 0;
int32_t tailrotor_control = 0;
int32_t control_deadband = 0;
const char* const JOYSTICK_CALIBRATION_KEYS[4][3] = {{"Joystick Ax Min", "Joystick Ax Mid", "Joystick Ax Max"},
                                                     {"Joystick Ay Min", "Joystick Ay Mid", "Joystick Ay Max"},
                                                     {"Joystick Bx Min", "Joystick Bx Mid", "Joystick Bx Max"},
                                                     {"Joystick By Min", "Joystick By Mid", "Joystick By Max"}};

int32_t joystick_button_mode = 0;
int32_t joystick_throttle = 0;
int32_t joystick_throttle_curve = 0;
int32_t joystick_rudder = 0;
int32_t throttle_lever_keys = 0;
int32_t joystick_fcs = 0;

int32_t key_throttle = 0, key_heading = 0, key_pitch = 0, key_roll = 0;
int32_t key_look = 0;

namespace {

// Demands saturate at plus or minus this value and never reach INT32_MIN, so negating a demand
// always fits.
constexpr int64_t FULL = 0x7FFFFFFF;
// Each held tick adds 2^25, so 64 ticks make 2^31, one past FULL, and the clamp in ramp stops
// there.
constexpr int RAMP_SHIFT = 25;               // a key held 64 ticks reaches full deflection
constexpr double THROTTLE_RAMP_GAIN = 0.4;   // the throttle takes 160
constexpr int32_t ELECTRICS_DEAD_TIME = 2000;      // 10 s
constexpr int32_t ELECTRICS_LIFE_TIME = 120000;    // 10 min
constexpr int32_t BUTTON_REPEAT_TICKS = 60;


constexpr int POSTED_ENTER = 0x1001C;
constexpr int POSTED_CTRL_ENTER = 0x1201C;

int32_t stick_throttle = 0;  // this step's throttle and yaw demands
int32_t stick_yaw = 0;
// The game_clock value that button_repeat_due must pass; init_flight_controls zeroes it so an
// earlier mission's value does not hold presses back.
int32_t button_repeat_time = 0;

// A key can be pressed and released within one step: then down is false but time is not, and
// active counts it as pressed.
struct KeyInput {
    bool down;
    int32_t time;  // ticks held since the last step
};

KeyInput take_key(int scan_code) { return {is_key_down(scan_code), take_key_held_time(scan_code)}; }

// Two keys that do one thing count as one: either down, the longer time.
KeyInput take_key_pair(int a, int b) {
    // The longer time is taken rather than the sum, so holding both keys ramps no faster than
    // holding one.
    const KeyInput first = take_key(a), second = take_key(b);
    return {first.down || second.down, std::max(first.time, second.time)};
}

bool active(const KeyInput& key) { return key.down || key.time != 0; }

// Reversing first returns to centre; no key returns to centre.
void ramp(int32_t& demand, const KeyInput& raise, const KeyInput& lower, double gain = 1.0) {
    // Raise wins when both keys are active. Example: a demand of -0x40000000 with raise held 10
    // ticks becomes 0 + 10 * 2^25 = 335544320; gain scales that step, 0.4 for the throttle.
    double next;
    if (active(raise)) {
        next = std::max(demand, 0) + std::ldexp(double(raise.time), RAMP_SHIFT) * gain;
    } else if (active(lower)) {
        next = std::min(demand, 0) - std::ldexp(double(lower.time), RAMP_SHIFT) * gain;
    } else {
        next = 0.0;
    }
    // Clamped while still a double, since converting an out-of-range double to int32_t is
    // undefined.
    demand = int32_t(std::clamp(std::trunc(next), double(-FULL), double(FULL)));
}

// Done in unsigned arithmetic so no signed overflow occurs; INT32_MIN comes back as itself.
int32_t negate(int32_t demand) { return int32_t(0u - uint32_t(demand)); }

bool is_joystick_type(int32_t type) { return type >= 2 && type <= 4; }

// The stick, throttle and yaw of this step by the control type.
void assemble_demands() {
    if (control_type == CONTROL_KEYBOARD) {
        slew_y = key_pitch;
        slew_x = key_roll;
        stick_throttle = key_throttle;
        stick_yaw = key_heading;
        return;
    }
    if (!is_joystick_type(control_type)) return;
    // A non-zero key demand overrides its stick axis, so the arrow keys still fly the aircraft
    // while a joystick is selected.
    slew_y = key_pitch ? key_pitch : get_joystick_axis(2, AXIS_AY);
    slew_x = key_roll ? key_roll : get_joystick_axis(2, AXIS_AX);
    // A throttle axis is read only while collective_control is non-zero; otherwise the keys give
    // the throttle.
    if (joystick_throttle && collective_control)
        stick_throttle = negate(get_joystick_axis(3, AXIS_BY));
    else if (joystick_throttle_curve && collective_control)
        stick_throttle = get_joystick_axis(2, AXIS_BY);
    else
        stick_throttle = key_throttle;
    stick_yaw = joystick_rudder && tailrotor_control ? negate(get_joystick_axis(2, AXIS_BX)) : key_heading;
}

// The aircraft holds still while the controls steer something else.
void hold_model_inputs() {
    control_demands.heading = control_demands.pitch = control_demands.roll = 0;
    // With a joystick throttle, the model's throttle keeps the value it already had, because
    // read_flight_controls returns before writing it.
    if (!joystick_throttle) control_demands.throttle = 0;
}

// True for views 1 to 7 and the two rear views; the cockpit and every other view are excluded.
bool steerable_camera_view() {
    return view_mode != VIEW_COCKPIT &&
           ((view_mode >= 0 && view_mode <= 7) || view_mode == VIEW_REAR_LEFT || view_mode == VIEW_REAR_RIGHT);
}

// f holds F1, F4, F2, F3. Without Alt, the function keys pan the camera while the stick still
// flies the aircraft; with Alt, the stick and throttle steer the camera and the aircraft is held.
// With neither, the external demands keep the zeros set by read_flight_controls.
void steer_external_camera(const KeyInput (&f)[4], bool alt) {
    const bool pan_roll = active(f[0]) || active(f[1]), pan_pitch = active(f[2]) || active(f[3]);
    if ((pan_roll || pan_pitch) && !alt) {
        external_throttle = stick_throttle;
        external_heading = stick_yaw;
        if (pan_roll) external_roll = key_pan_x;
        if (pan_pitch) external_pitch = key_pan_y;
    } else if (alt) {
        external_throttle = stick_throttle;
        external_heading = stick_yaw;
        external_pitch = slew_y;
        external_roll = slew_x;
        hold_model_inputs();
    }
}

// An entry with key 0 posts nothing. A repeat entry posts only when button_repeat_due allows it.
struct ButtonKey {
    int key;  // 0: none
    bool repeat;
};

// Mode 0: one key per button bit 0x10 .. 0x80. Modes 1 and 2: one key per 4-bit button field.
constexpr ButtonKey button_bit_keys[4] = {{SCAN_SPACE, false}, {POSTED_ENTER, true}, {SCAN_BACKSPACE, false},
                                          {SCAN_K, false}};
// Indexed by the four button bits read as one number: row 0 for mode 1, row 1 for mode 2. Example:
// mode 1 with bits 0x10 and 0x20 down reads entry 3, SCAN_1.
constexpr ButtonKey button_field_keys[2][16] = {
    {{}, {SCAN_SPACE, false}, {SCAN_BACKSPACE, false}, {SCAN_1, false}, {POSTED_CTRL_ENTER, false}, {}, {},
     {SCAN_3, false}, {POSTED_ENTER, true}, {}, {}, {SCAN_4, false}, {SCAN_1, false}, {}, {}, {SCAN_2, false}},
    {{}, {SCAN_BACKSPACE, false}, {SCAN_SPACE, false}, {}, {SCAN_C, false}, {SCAN_F, false}, {SCAN_3, false}, {},
     {POSTED_ENTER, true}, {POSTED_CTRL_ENTER, false}, {SCAN_4, false}, {}, {SCAN_1, false}, {}, {SCAN_2, false}, {}},
};
constexpr int hat_keys[4] = {SCAN_2, SCAN_4, SCAN_3, SCAN_1};  // forward, right, back, left

void post_button_key(const ButtonKey& entry) {
    if (entry.key && (!entry.repeat || button_repeat_due())) post_key(entry.key);
}

// The lever's position, in percent of its travel, posts one of the number keys.
void post_throttle_lever_key() {
    // Example: a scaled value of 128 gives q = 50 and posts SCAN_3; above 80 percent nothing is
    // posted.
    const int q = joystick_state.scaled[AXIS_BY] * 100 / 256;
    if (q <= 5)
        post_key(SCAN_2);
    else if (q <= 30)
        post_key(SCAN_4);
    else if (q <= 55)
        post_key(SCAN_3);
    else if (q <= 80)
        post_key(SCAN_1);
}

void register_watches() {
    watch_debug_value("Control Type", 1, &control_type);
    const struct {
        const char* label;
        const int32_t* value;
    } watches[] = {{"Key Throttle", &key_throttle},                {"Key Heading", &key_heading},
                   {"Key Pitch", &key_pitch},                      {"Key Roll", &key_roll},
                   {"%%%%%%%%%% Y:", &slew_y},                     {"%%%%%%%%%% X:", &slew_x},
                   {"Model Throttle", &control_demands.throttle},  {"Model Heading", &control_demands.heading},
                   {"Model Pitch", &control_demands.pitch},        {"Model Roll", &control_demands.roll},
                   {"Extrn Throttle", &external_throttle},         {"Extrn Heading", &external_heading},
                   {"Extrn Pitch", &external_pitch},               {"Extrn Roll", &external_roll}};
    for (const auto& w : watches) watch_debug_value(w.label, 0, w.value);
}

}  // namespace

// Example: with the first failure at tick 1000, the controls come back only once game_clock passes
// 3000, and stay only while the clock is less than 120000 past the second failure.
bool controls_powered() {
    if (!has_failure(FAIL_ELECTRICS)) return true;
    return game_clock - electrics_first_failure_time > ELECTRICS_DEAD_TIME &&
           game_clock - electrics_second_failure_time < ELECTRICS_LIFE_TIME;
}

bool throttle_axis_in_use() {
    return is_joystick_type(control_type) && collective_control && (joystick_throttle || joystick_throttle_curve);
}

// Each pass rebuilds the flags from scratch. A pass that corrects a setting writes the corrected
// value back and runs again, and the flags are published only after a pass with no correction.
void apply_control_type() {
    int32_t fcs, throttle, pedals, buttons;
    bool corrected;
    do {
        corrected = false;
        joystick_throttle_curve = 0;
        throttle_lever_keys = 0;
        fcs = throttle = pedals = buttons = 0;
        control_type = CONTROL_JOYSTICK;
        switch (cyclic_control) {
            case CHOICE_KEYBOARD: control_type = CONTROL_KEYBOARD; break;
            case 1: break;
            case CHOICE_FCS:
                fcs = 1;
                if (collective_control == THROTTLE_STICK) {
                    collective_control = 0;
                    corrected = true;
                }
                break;
            case CHOICE_FLIGHTSTICK: buttons = 1; break;
            case CHOICE_VIRTUAL_PILOT: buttons = 2; break;
            // A continue inside the switch jumps to the loop's condition, which corrected has just
            // made true, so the keyboard choice is applied on the next pass.
            default:
                cyclic_control = CHOICE_KEYBOARD;
                corrected = true;
                continue;
        }
        // Only a stick with a hat of its own reads it as such; the others get back the start-up type.
        stick_type = buttons ? STICK_POV_HAT : STICK_AXIS_HAT;
        if (tailrotor_control == PEDALS)
            pedals = 1;
        else if (tailrotor_control != 0) {
            tailrotor_control = 0;
            corrected = true;
        }
        if (collective_control == THROTTLE_STICK)
            throttle = 1;
        else if (collective_control != 0) {
            collective_control = 0;
            corrected = true;
        }
    } while (corrected);
    joystick_fcs = fcs;
    joystick_throttle = throttle;
    joystick_button_mode = buttons;
    joystick_rudder = pedals;
}

void init_flight_controls() {
    key_throttle = key_heading = key_pitch = key_roll = 0;
    key_pan_x = key_pan_y = key_look = 0;
    slew_y = slew_x = 0;
    std::fill(std::begin(view_pan_inputs), std::end(view_pan_inputs), 0);
    button_repeat_time = 0;
    apply_control_type();
    add_hot_key(KEY_CTRL | SCAN_BACKSLASH, toggle_control_type);
    add_hot_key(KEY_CTRL | SCAN_Y, centre_joystick);
    register_watches();
}

void read_flight_controls() {
    // Without power the model demands fall to 0 and nothing else is read or changed; the key, slew
    // and external demands keep last step's values.
    if (!controls_powered()) {
        control_demands.throttle = control_demands.heading = control_demands.pitch = control_demands.roll = 0;
        return;
    }
    const KeyInput throttle_up = take_key_pair(SCAN_EQUALS, SCAN_PAD_PLUS);
    const KeyInput throttle_down = take_key_pair(SCAN_MINUS, SCAN_PAD_MINUS);
    const KeyInput yaw_left = take_key_pair(SCAN_Z, SCAN_INSERT);
    const KeyInput yaw_right = take_key_pair(SCAN_X, SCAN_DELETE);
    const KeyInput up = take_key(SCAN_UP), down = take_key(SCAN_DOWN);
    const KeyInput left = take_key(SCAN_LEFT), right = take_key(SCAN_RIGHT);
    const KeyInput look_on = take_key(SCAN_PERIOD), look_back = take_key(SCAN_COMMA);
    const KeyInput f[4] = {take_key(SCAN_F1), take_key(SCAN_F4), take_key(SCAN_F2), take_key(SCAN_F3)};
    const bool ctrl = is_key_down(SCAN_CTRL), alt = is_key_down(SCAN_ALT);

    // Ctrl freezes the throttle where it is.
    if (!ctrl) ramp(key_throttle, throttle_up, throttle_down, THROTTLE_RAMP_GAIN);
    ramp(key_heading, yaw_left, yaw_right);
    ramp(key_pitch, down, up);
    ramp(key_roll, right, left);
    ramp(key_pan_y, f[3], f[2]);
    ramp(key_pan_x, f[1], f[0]);
    ramp(key_look, look_on, look_back);

    assemble_demands();
    map_joystick_buttons();
    // Ctrl, or Alt in the cockpit, holds the aircraft and returns before view panning and the
    // external demands are written, so those keep last step's values.
    if (ctrl || (alt && view_mode == VIEW_COCKPIT)) {
        hold_model_inputs();
        return;
    }
    if (view_mode == VIEW_COCKPIT || view_mode == VIEW_AIRFRAME_CAMERA || view_mode == VIEW_RUNWAY_CAMERA)
        for (int i = 0; i < 4; ++i) view_pan_inputs[i] = f[i].time;
    control_demands.throttle = stick_throttle;
    control_demands.heading = stick_yaw;
    control_demands.pitch = slew_y;
    control_demands.roll = slew_x;
    external_throttle = external_heading = external_pitch = external_roll = 0;
    if (steerable_camera_view()) steer_external_camera(f, alt);
}

int toggle_control_type(int) {
    control_type = control_type == CONTROL_KEYBOARD ? CONTROL_JOYSTICK : CONTROL_KEYBOARD;
    return 1;
}

// Reads the joystick first, so the centre is wherever the stick is when the key is pressed.
int centre_joystick(int) {
    read_joystick();
    const int32_t* raw = joystick_state.raw;
    set_joystick_centre(raw[AXIS_AX], raw[AXIS_AY], raw[AXIS_BX], raw[AXIS_BY]);
    return 1;
}

// Mode 0 tests each of the four bits, so several keys may post in one step, and the hat posts only
// for the FCS choice. Any other mode is reported as fatal and posts no lever key.
void map_joystick_buttons() {
    const int32_t buttons = joystick_state.buttons;
    switch (joystick_button_mode) {
    case 0:
        for (int bit = 0; bit < 4; ++bit)
            if (buttons & (0x10 << bit)) post_button_key(button_bit_keys[bit]);
        if (cyclic_control == 2 && joystick_state.hat >= 1 && joystick_state.hat <= 4)
            post_key(hat_keys[joystick_state.hat - 1]);
        break;
    case 1:
    case 2:
        post_button_key(button_field_keys[joystick_button_mode - 1][(buttons >> 4) & 0xF]);
        break;
    default:
        report_fatal_error("Unknown joystick button mode.", "source/controls", __LINE__);
        return;
    }
    if (throttle_lever_keys) post_throttle_lever_key();
}

void post_key(int key_code) { post_event({EV_KEY, key_code, 0, 0, 0}); }

// Due only strictly after the stored time. Example: a repeat allowed at game_clock 100 is next
// allowed at 161. All repeat entries share this one window.
bool button_repeat_due() {
    if (game_clock <= button_repeat_time) return false;
    button_repeat_time = game_clock + BUTTON_REPEAT_TICKS;
    return true;
}

}  // namespace vyr
