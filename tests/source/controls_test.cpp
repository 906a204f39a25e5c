/*
 * Tests the keyboard and joystick flight controls by setting global state directly and calling
 * read_flight_controls once per step. The fixture resets every global the controls read (the key
 * tables, clock, failures, view mode, joystick choices and event queue) so each case starts clean.
 * A test fakes a key by writing its held ticks into key_held_time, then checks the ramped demands
 * (key_pitch, key_throttle and the like, and control_demands) or the keys posted to the event
 * queue. Joystick cases write joystick_state fields directly, and the last test checks how
 * apply_control_type turns the three device choices into control settings.
 */
#include "source/controls.h"

#include <gtest/gtest.h>

#include <vector>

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
namespace {

// FULL is the int32 maximum, where a ramped demand stops; HALF is 2^30, reached after 32 ticks at
// the keys' rate of 1 << 25 a tick.
constexpr int32_t FULL = 0x7FFFFFFF;
constexpr int32_t HALF = 0x40000000;

// SetUp saves joystick_state and TearDown restores it, because the cases overwrite its
// calibration, axes, buttons and hat directly.
class FlightControls : public testing::Test {
protected:
    void SetUp() override {
        release_all();
        saved_joystick = joystick_state;
        flush_events();
        game_clock = 0;
        system_failures = {};
        view_mode = VIEW_COCKPIT;
        joystick_button_mode = 0;
        cyclic_control = collective_control = tailrotor_control = 0;
        throttle_lever_keys = 0;
        init_flight_controls();
        build_joystick_curve(5);
        joystick_state.buttons = 0x0F;  // no button pressed
        joystick_state.hat = 0;
    }
    void TearDown() override {
        release_all();
        joystick_state = saved_joystick;
        flush_events();
        game_clock = 0;
        system_failures = {};
        control_type = CONTROL_KEYBOARD;
        joystick_button_mode = 0;
    }
    // Clears both key tables over all KEY_TABLE_SIZE entries, so no key from another test is still
    // down or carries held ticks into the first read.
    static void release_all() {
        for (int i = 0; i < KEY_TABLE_SIZE; ++i) {
            key_down[i] = 0;
            key_held_time[i] = 0;
        }
    }
    // The key is down and has been for `ticks` since the last step.
    static void hold(int scan_code, int ticks) {
        key_down[scan_code] = 1;
        key_held_time[scan_code] = ticks;
    }
    // Clears only the down flag and leaves key_held_time alone.
    static void release(int scan_code) { key_down[scan_code] = 0; }
    // Drains the whole event queue, keeping EV_KEY values in posting order and dropping other
    // event types, so the next case starts with an empty queue.
    static std::vector<int> posted_keys() {
        std::vector<int> keys;
        Event event;
        while (get_event(event))
            if (event.type == EV_KEY) keys.push_back(event.value);
        return keys;
    }
    JoystickState saved_joystick;
};

TEST_F(FlightControls, AHeldKeyRampsUpAndReversingReturnsToCentreFirst) {
    hold(SCAN_DOWN, 16);
    read_flight_controls();
    hold(SCAN_DOWN, 16);
    read_flight_controls();
    // 16 + 16 ticks = 32 << 25 = 2^30.
    EXPECT_EQ(key_pitch, HALF);  // 0.32 s: half deflection
    EXPECT_EQ(control_demands.pitch, HALF);
    // 32 + 64 = 96 ticks would be 96 << 25, past 2^31, so the demand has to clamp at FULL rather
    // than wrap negative.
    hold(SCAN_DOWN, 64);
    read_flight_controls();
    EXPECT_EQ(key_pitch, FULL);  // no overflow past full deflection

    release(SCAN_DOWN);
    // Reversing from FULL first drops the demand to centre and then adds one tick the other way,
    // so the result is -(1 << 25), not FULL - (1 << 25).
    hold(SCAN_UP, 1);
    read_flight_controls();
    EXPECT_EQ(key_pitch, -(1 << 25));

    release(SCAN_UP);
    read_flight_controls();
    EXPECT_EQ(key_pitch, 0);
    EXPECT_EQ(control_demands.pitch, 0);
}

TEST_F(FlightControls, EveryKeyPairRampsItsOwnDemand) {
    const struct {
        int scan_code;
        int32_t* demand;
        int32_t sign;
    } cases[] = {{SCAN_Z, &key_heading, 1},  {SCAN_INSERT, &key_heading, 1}, {SCAN_X, &key_heading, -1},
                 {SCAN_DELETE, &key_heading, -1}, {SCAN_RIGHT, &key_roll, 1}, {SCAN_LEFT, &key_roll, -1},
                 {SCAN_F3, &key_pan_y, 1},     {SCAN_F2, &key_pan_y, -1},    {SCAN_F4, &key_pan_x, 1},
                 {SCAN_F1, &key_pan_x, -1},    {SCAN_PERIOD, &key_look, 1},  {SCAN_COMMA, &key_look, -1}};
    for (const auto& c : cases) {
        hold(c.scan_code, 2);
        read_flight_controls();
        EXPECT_EQ(*c.demand, c.sign * (2 << 25)) << c.scan_code;
        release(c.scan_code);
        read_flight_controls();
        EXPECT_EQ(*c.demand, 0) << c.scan_code;
    }
}

TEST_F(FlightControls, TheThrottleRampsSlowerAndCtrlFreezesItAndHoldsTheAircraft) {
    hold(SCAN_EQUALS, 10);
    hold(SCAN_PAD_PLUS, 20);  // the longer of the pair counts
    read_flight_controls();
    // The throttle ramps at 0.4 of the stick's rate: 20 ticks × 2^25 × 0.4 = 268435456.
    EXPECT_EQ(key_throttle, int32_t(20 * 33554432.0 * 0.4));
    EXPECT_EQ(key_held_time[SCAN_EQUALS], 0);  // both are taken

    // With Ctrl down, key_throttle stays at its last value, and both control_demands.throttle and
    // control_demands.pitch read 0 even though Down is held.
    hold(SCAN_DOWN, 8);
    hold(SCAN_CTRL, 0);
    release(SCAN_EQUALS);
    release(SCAN_PAD_PLUS);
    read_flight_controls();
    EXPECT_EQ(key_throttle, int32_t(20 * 33554432.0 * 0.4));
    EXPECT_EQ(control_demands.throttle, 0);
    EXPECT_EQ(control_demands.pitch, 0);

    release(SCAN_CTRL);
    read_flight_controls();
    // Once Ctrl is up and no throttle key is held, key_throttle goes back to 0.
    EXPECT_EQ(key_throttle, 0);
    hold(SCAN_EQUALS, 200);
    read_flight_controls();
    // 200 ticks × 0.4 = 80 << 25, which is above FULL, so the demand clamps.
    EXPECT_EQ(key_throttle, FULL);  // 1.6 s from idle
}

TEST_F(FlightControls, AHeldKeyOverridesTheStickAxis) {
    control_type = CONTROL_JOYSTICK;
    for (int a = 0; a < 4; ++a) {
        joystick_state.minimum[a] = 0;
        joystick_state.centre[a] = 100;
        joystick_state.maximum[a] = 200;
        // With raw at the calibrated maximum, each axis reads as 255 through the joystick curve.
        joystick_state.raw[a] = 200;
    }
    read_flight_controls();
    EXPECT_EQ(slew_y, get_joystick_curve(255));
    EXPECT_EQ(slew_x, get_joystick_curve(255));
    hold(SCAN_UP, 4);
    read_flight_controls();
    // The key's ramp replaces only the stick's y axis; x keeps the stick's value.
    EXPECT_EQ(slew_y, -(4 << 25));
    EXPECT_EQ(control_demands.pitch, -(4 << 25));
    EXPECT_EQ(slew_x, get_joystick_curve(255));

    control_type = CONTROL_KEYBOARD;
    hold(SCAN_RIGHT, 4);
    read_flight_controls();
    // Under the keyboard, slew_x is simply key_roll: 4 ticks give 4 << 25, which get_slew_inputs
    // reports.
    EXPECT_EQ(slew_x, key_roll);
    int32_t y, x;
    get_slew_inputs(y, x);
    EXPECT_EQ(x, 4 << 25);
}

TEST_F(FlightControls, AfterAnElectricalFailureTheControlsAreDeadForTenSeconds) {
    system_failures = {};
    set_failure(FAIL_ELECTRICS);
    electrics_first_failure_time = 1000;
    electrics_second_failure_time = 1000;
    const struct {
        int32_t clock;
        bool powered;
    } cases[] = {{1000, false}, {3000, false}, {3001, true}, {120999, true}, {121000, false}};
    for (const auto& c : cases) {
        game_clock = c.clock;
        hold(SCAN_DOWN, 4);
        read_flight_controls();
        EXPECT_EQ(controls_powered(), c.powered) << c.clock;
        EXPECT_EQ(control_demands.pitch != 0, c.powered) << c.clock;
        release(SCAN_DOWN);
        read_flight_controls();
    }
}

TEST_F(FlightControls, AltInAnOutsideViewSteersTheCameraInsteadOfTheAircraft) {
    view_mode = 1;
    hold(SCAN_F4, 3);
    hold(SCAN_DOWN, 2);
    read_flight_controls();
    EXPECT_EQ(external_roll, 3 << 25);
    EXPECT_EQ(external_pitch, 0);
    EXPECT_EQ(control_demands.pitch, 2 << 25);  // the aircraft keeps its inputs

    release(SCAN_F4);
    hold(SCAN_ALT, 0);
    hold(SCAN_DOWN, 2);
    read_flight_controls();
    // The pitch ramp was already at 2 << 25 from the previous read; two more ticks take it to 4 <<
    // 25, and with Alt held it goes to the camera instead of the aircraft.
    EXPECT_EQ(external_pitch, 4 << 25);
    EXPECT_EQ(control_demands.pitch, 0);

    view_mode = VIEW_COCKPIT;  // in the cockpit Alt only holds the aircraft
    hold(SCAN_F1, 7);
    read_flight_controls();
    EXPECT_EQ(control_demands.pitch, 0);
    release(SCAN_ALT);
    hold(SCAN_F1, 7);
    read_flight_controls();
    int32_t f1, f4, f2, f3;
    get_view_pan_inputs(f1, f4, f2, f3);
    // get_view_pan_inputs reports the raw held ticks (7), not a ramped value.
    EXPECT_EQ(f1, 7);
    EXPECT_EQ(f4, 0);
}

TEST_F(FlightControls, ToggleControlTypeTurnsEveryJoystickTypeIntoTheKeyboard) {
    const struct {
        int32_t before, after;
    } cases[] = {{1, 2}, {2, 1}, {3, 1}, {4, 1}};
    for (const auto& c : cases) {
        control_type = c.before;
        toggle_control_type(0);
        EXPECT_EQ(control_type, c.after) << c.before;
    }
}

TEST_F(FlightControls, TheThrottleIsALeversPositionOnlyFromAJoystickWithALeverAndAnAxis) {
    const struct {
        int32_t type, lever, linear, curve;
        bool axis;
    } cases[] = {{CONTROL_JOYSTICK, 1, 1, 0, true}, {4, 1, 0, 1, true},          {CONTROL_KEYBOARD, 1, 1, 1, false},
                 {CONTROL_JOYSTICK, 0, 1, 1, false}, {CONTROL_JOYSTICK, 1, 0, 0, false}};
    for (const auto& c : cases) {
        control_type = c.type;
        collective_control = c.lever;
        joystick_throttle = c.linear;
        joystick_throttle_curve = c.curve;
        EXPECT_EQ(throttle_axis_in_use(), c.axis) << c.type << " " << c.lever << " " << c.linear << " " << c.curve;
    }
    collective_control = joystick_throttle = joystick_throttle_curve = 0;
}

TEST_F(FlightControls, ButtonsPostTheirKeysByButtonMode) {
    game_clock = 1000;
    const struct {
        int32_t mode, buttons;
        int key;
    } cases[] = {{0, 0x10, SCAN_SPACE},  {0, 0x40, SCAN_BACKSPACE},   {0, 0x80, SCAN_K},
                 {1, 0x10, SCAN_SPACE},  {1, 0x30, SCAN_1},           {1, 0x40, 0x1201C},
                 {1, 0xC0, SCAN_1},      {1, 0xF0, SCAN_2},           {2, 0x10, SCAN_BACKSPACE},
                 {2, 0x40, SCAN_C},      {2, 0x50, SCAN_F},           {2, 0x90, 0x1201C},
                 {2, 0xE0, SCAN_2},      {1, 0x50, 0},                {2, 0x30, 0}};
    for (const auto& c : cases) {
        joystick_button_mode = c.mode;
        // The low nibble stays 0x0F, SetUp's no-press value, so only the upper button bits vary.
        joystick_state.buttons = c.buttons | 0x0F;
        read_flight_controls();
        const std::vector<int> keys = posted_keys();
        EXPECT_EQ(keys, c.key ? std::vector<int>{c.key} : std::vector<int>{}) << c.mode << " " << c.buttons;
    }
}

TEST_F(FlightControls, EnterRepeatsOnlyEverySixtyTicks) {
    joystick_state.buttons = 0x20 | 0x0F;
    const struct {
        int32_t clock;
        size_t posted;
    } steps[] = {{100, 1}, {130, 0}, {160, 0}, {161, 1}};
    for (const auto& s : steps) {
        game_clock = s.clock;
        read_flight_controls();
        EXPECT_EQ(posted_keys().size(), s.posted) << s.clock;
    }
}

TEST_F(FlightControls, TheHatAndTheThrottleLeverPostNumberKeys) {
    cyclic_control = 2;
    const int hat_keys[] = {SCAN_2, SCAN_4, SCAN_3, SCAN_1};
    for (int hat = 1; hat <= 4; ++hat) {
        joystick_state.hat = hat;
        read_flight_controls();
        EXPECT_EQ(posted_keys(), std::vector<int>{hat_keys[hat - 1]}) << hat;
    }
    joystick_state.hat = 0;
    // With throttle_lever_keys set, the hat is centred so that only the lever on AXIS_BY posts
    // keys.
    throttle_lever_keys = 1;
    const struct {
        int32_t position;
        std::vector<int> keys;
    } levers[] = {{15, {SCAN_2}}, {16, {SCAN_4}}, {79, {SCAN_4}}, {80, {SCAN_3}}, {207, {SCAN_1}}, {208, {}}};
    for (const auto& l : levers) {
        joystick_state.scaled[AXIS_BY] = l.position;
        read_flight_controls();
        EXPECT_EQ(posted_keys(), l.keys) << l.position;
    }
}

TEST(ControlType, TheChoicesSetTheDevicesAndOutOfRangeChoicesBecomeTheKeyboard) {
    struct Case {
        int cyclic, collective, tailrotor;
        int control, stick, fcs, throttle, rudder, buttons;
        int cyclic_after, collective_after, tailrotor_after;
    };
    // Choices 0–4 each pick a control type, stick type and button mode; 7 and -1 fall back to the
    // keyboard. With 7, collective and tail rotor are reset to 0, while with -1 they keep 6 and 5
    // and still set throttle and rudder.
    const Case cases[] = {
        {0, 0, 0, CONTROL_KEYBOARD, STICK_AXIS_HAT, 0, 0, 0, 0, 0, 0, 0},
        {1, 6, 5, CONTROL_JOYSTICK, STICK_AXIS_HAT, 0, 1, 1, 0, 1, 6, 5},
        {2, 6, 0, CONTROL_JOYSTICK, STICK_AXIS_HAT, 1, 0, 0, 0, 2, 0, 0},  // the FCS has its own throttle
        {3, 0, 5, CONTROL_JOYSTICK, STICK_POV_HAT, 0, 0, 1, 1, 3, 0, 5},
        {4, 6, 0, CONTROL_JOYSTICK, STICK_POV_HAT, 0, 1, 0, 2, 4, 6, 0},
        {7, 3, 9, CONTROL_KEYBOARD, STICK_AXIS_HAT, 0, 0, 0, 0, 0, 0, 0},
        {-1, 6, 5, CONTROL_KEYBOARD, STICK_AXIS_HAT, 0, 1, 1, 0, 0, 6, 5},
    };
    for (const Case& c : cases) {
        cyclic_control = c.cyclic;
        collective_control = c.collective;
        tailrotor_control = c.tailrotor;
        // Set to 1 before each call, so the expected 0 shows that apply_control_type clears both.
        joystick_throttle_curve = throttle_lever_keys = 1;
        stick_type = STICK_PLAIN;
        apply_control_type();
        SCOPED_TRACE(testing::Message() << c.cyclic << " " << c.collective << " " << c.tailrotor);
        EXPECT_EQ(control_type, c.control);
        EXPECT_EQ(stick_type, c.stick);
        EXPECT_EQ(joystick_fcs, c.fcs);
        EXPECT_EQ(joystick_throttle, c.throttle);
        EXPECT_EQ(joystick_rudder, c.rudder);
        EXPECT_EQ(joystick_button_mode, c.buttons);
        EXPECT_EQ(joystick_throttle_curve, 0);
        EXPECT_EQ(throttle_lever_keys, 0);
        EXPECT_EQ(cyclic_control, c.cyclic_after);
        EXPECT_EQ(collective_control, c.collective_after);
        EXPECT_EQ(tailrotor_control, c.tailrotor_after);
    }
    // Puts the choices back to 0 and reapplies them, so later tests start under the keyboard
    // settings.
    cyclic_control = collective_control = tailrotor_control = 0;
    apply_control_type();
}

}  // namespace
}  // namespace vyr
