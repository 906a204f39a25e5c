/*
 * Drives the player's aircraft from one frame to the next. init_flight_model builds the model's
 * tables, sets the model at the player's world position and publishes it once. update_flight_model
 * then saves the previous position, turns control_demands into model controls and steps the simple
 * or the full model. It publishes the result to the player's object, the position recorder and
 * player_flight_data, then runs the collision, pending-end and ground-roll checks. Publishing
 * always follows a step or an explicit compute_air_data, so the values it copies are current.
 * Several entry points report a fatal error unless model_id is MODEL_FULL.
 */
#include "source/models/flight_model.h"

#include <algorithm>

#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/debug/fatal.h"
#include "library/maths/units.h"
#include "library/system/key.h"
#include "source/base/failures.h"
#include "source/base/flight_snapshot.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/base/view_state.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/models/aero.h"
#include "source/models/air_data.h"
#include "source/models/atmosphere.h"
#include "source/models/engine.h"
#include "source/models/integration.h"
#include "source/models/landing.h"
#include "source/models/model_frame.h"
#include "source/models/model_state.h"
#include "source/recorder.h"
#include "source/weapons/payload.h"

namespace vyr {

ControlDemands control_demands = {};
int32_t collective_control = 0;
int32_t model_id = MODEL_FULL;
double rotor_direction = 1.0;
PlayerFlightData player_flight_data;
Vector3 previous_position;
int32_t mass_counter = 0;

namespace {

constexpr const char* SOURCE = "source/models/flight_model";
// Quick starts use the higher speed and full power; every other start uses AIRBORNE_START_SPEED
// with the engine at 0.
constexpr double QUICK_START_SPEED = 595.0;  // ft/s
constexpr double AIRBORNE_START_SPEED = 510.0;
// Model z grows downwards, so -3 means 3 units above the ground; at this height or lower,
// init_flight_model lowers the gear.
constexpr double GEAR_DOWN_HEIGHT = -3.0;  // model z above the ground
constexpr int RECORD_EVERY = 52;           // publishes per offer to the position recorder
constexpr double KNOTS_PER_FOOT_SECOND = 0.5924170616113744;
constexpr double DEGREES_PER_RADIAN = 57.29577951307857;
// Turns a 1.31 demand into a double: 0x7FFFFFFF gives just under 1.0 and -2^31 gives -1.0.
constexpr double ONE_OVER_FIXED = 1.0 / 2147483648.0;  // 2^-31
constexpr int32_t REPOSITION_SPEED = 86400;            // 200 knots in world units per second
constexpr int32_t MASS_COUNTER_START = 8500;           // lb
constexpr int32_t PASSENGER_WEIGHT = 120;

// Military power: holding a throttle key stops short of it; a fresh press crosses it.
constexpr double MILITARY_POWER = 0.76;

// Counts publishes towards RECORD_EVERY; init_flight_model resets it to 0.
int32_t publish_count = 0;
// These hold the key state seen at the end of the previous step_throttle_keys call. A press is
// fresh when that call saw no key down.
int32_t up_keys_held = 0;
int32_t down_keys_held = 0;

void require_full_model(const char* message) {
    if (model_id != MODEL_FULL) report_fatal_error(message, SOURCE, __LINE__);
}

bool throttle_lever_in_use() { return collective_control != 0; }

// A throttle key is a rate; held, it stops either side of military power. No key changes
// nothing, so a release or a preset never crosses the detent by itself.
void step_throttle_keys(double& power) {
    // The demand is a rate scaled by the frame time. For example, a demand of 2^30 over a 0.02 s
    // frame gives d = 0.5 * 0.02 = 0.01.
    const double d = control_demands.throttle * ONE_OVER_FIXED * frame_seconds;
    if (d > 0) {
        // While the key is held, power stops at 0.74. With power at 0.74 and d = 0.01 it stays at
        // 0.74. After a release, the next press finds power in 0.73..0.75 and jumps to 0.76. From
        // then on power > 0.75, so it rises freely.
        if (up_keys_held && power <= 0.75)
            power = std::clamp(power + d, 0.0, 0.74);
        else if (up_keys_held || power > 0.75 || power < 0.73)
            power += d;
        else
            power = MILITARY_POWER;
    } else if (d < 0) {
        // This mirrors the up case. A held key stops at 0.78, and a fresh press from 0.77..0.79
        // drops to 0.76, below which power falls freely.
        if (down_keys_held && power >= 0.77)
            power = std::clamp(power + d, 0.78, 1.0);
        else if (down_keys_held || power < 0.77 || power > 0.79)
            power += d;
        else
            power = MILITARY_POWER;
    }
    // The keys are read after stepping, so the next call can compare against this frame's keys.
    up_keys_held = is_key_down(SCAN_EQUALS) || is_key_down(SCAN_PAD_PLUS);
    down_keys_held = is_key_down(SCAN_MINUS) || is_key_down(SCAN_PAD_MINUS);
}

// Gear, air brake and wheel brakes into the model flags.
void read_gear_and_brakes() {
    ModelState& s = model_state;
    // All five bits are cleared first, so each call rebuilds them. An air_brake_state of 1 sets
    // neither brake bit.
    s.flags &= uint8_t(~(MODEL_AIR_BRAKE_OUT | MODEL_AIR_BRAKE_IN | MODEL_GEAR_UP | MODEL_GEAR_DOWN | MODEL_WHEEL_BRAKES));
    if (air_brake_state == 2) s.flags |= MODEL_AIR_BRAKE_OUT;
    if (air_brake_state == 0) s.flags |= MODEL_AIR_BRAKE_IN;
    s.air_brake_angle = angle_to_radians(get_air_brake_angle());
    // A gear state that is neither GEAR_UP nor GEAR_DOWN leaves both gear flags clear and
    // gear_up_flag as it was.
    const int gear = get_gear_state();
    if (gear == GEAR_UP) {
        s.flags |= MODEL_GEAR_UP;
        s.gear_up_flag = 1;
    } else if (gear == GEAR_DOWN) {
        s.flags |= MODEL_GEAR_DOWN;
        s.gear_up_flag = 0;
    }
    if (wheel_brake_state == 1) s.flags |= MODEL_WHEEL_BRAKES;
}

// Towards the user drone's current waypoint; north when there is none.
double start_heading() {
    int32_t x, y;
    // With no waypoint the start heading is 0 radians.
    if (!get_current_waypoint_position(x, y)) return 0.0;
    return angle_to_radians(compute_bearing(x - player_position->position.x, y - player_position->position.y));
}

void register_model_watches() {
    ModelState& s = model_state;
    ModelControls& c = model_controls;
    AirData& a = air_data;
    const struct {
        const char* label;
        const void* value;
    } watches[] = {
        {"control power ", &c.power}, {"control roll  ", &c.roll}, {"control pitch ", &c.pitch},
        {"control yaw   ", &c.yaw}, {"heading  ", &s.heading}, {"pitch    ", &s.pitch}, {"roll     ", &s.roll},
        {"p   ", &s.p}, {"q   ", &s.q}, {"r   ", &s.r}, {"p dot  ", &s.p_dot}, {"q dot  ", &s.q_dot},
        {"r dot  ", &s.r_dot}, {"e0   ", &s.e.e0}, {"e1   ", &s.e.e1}, {"e2   ", &s.e.e2}, {"e3   ", &s.e.e3},
        {"e0 dot  ", &s.e_dot.e0}, {"e1 dot  ", &s.e_dot.e1}, {"e2 dot  ", &s.e_dot.e2}, {"e3 dot  ", &s.e_dot.e3},
        {"pos x   ", &s.pos.x}, {"pos y   ", &s.pos.y}, {"pos z   ", &s.pos.z}, {"vel x   ", &s.vel.x},
        {"vel y   ", &s.vel.y}, {"vel z   ", &s.vel.z}, {"alpha   ", &a.alpha}, {"beta    ", &a.beta},
        {"ground  ", &s.ground}, {"thottle  ", &c.throttle}, {"thrust   ", &engine_state.thrust},
        {"C_Lift  ", &a.c_lift}, {"C_Drag  ", &a.c_drag}, {"rho    ", &a.rho}, {"vt     ", &a.vt},
        {"Qbar   ", &a.qbar}, {"SQbar  ", &a.sqbar}, {"lift  ", &a.lift}, {"drag  ", &a.drag},
        {"altitude  ", &a.altitude}, {"mach no  ", &a.mach}, {"reheat  ", &c.reheat},
        {"pitch moment  ", &a.pitch_demand}, {"roll moment  ", &a.roll_demand}, {"yaw moment  ", &a.yaw_demand},
        {"g force  ", &a.g_force}, {"landed   ", &s.landed}, {"weight   ", &model_mass.weight},
        {"cz force   ", &a.force.z}};
    // ground is shown with format code 3, landed with 2, and every other value with 11.
    for (const auto& w : watches)
        watch_debug_value(w.label, w.value == &s.ground ? 3 : w.value == &s.landed ? 2 : 11, w.value);
}

}  // namespace

void init_flight_model() {
    check_loadout_limits();
    clear_landing_outcome();
    model_controls = {};
    air_data = {};
    init_model_mass(model_mass);
    // The atmosphere and aero tables are built before init_aero_constants and before the first
    // compute_air_data reads them.
    build_atmosphere_tables();
    build_aero_tables();
    init_aero_constants(air_data);
    reset_touchdown_timers();
    model_state.flags &= uint8_t(~MODEL_AIR_BRAKE_OUT);
    publish_count = 0;

    const bool quick_start = get_game_flow() == FLOW_QUICK_START;
    // The start position is the player's current world position in model units. Speed follows the
    // game flow, and the heading points at the waypoint.
    const Vector3d position = world_to_model_vector(player_position->position);
    init_model_state(position, {}, 0.0, 0.0, start_heading(), quick_start ? QUICK_START_SPEED : AIRBORNE_START_SPEED);
    init_engine(quick_start ? 1.0 : 0.0);
    if (quick_start) model_controls.power = 1.0;
    model_state.landed = 0;
    // For example, with ground_z = 0 and z = -2, -2 >= -3, so the aircraft starts with the gear
    // down. At z = -10 the gear starts up.
    const bool on_ground = position.z - model_ground_z(position.x, position.y) >= GEAR_DOWN_HEIGHT;
    set_gear_state(on_ground ? GEAR_DOWN : GEAR_UP);
    if (model_id != MODEL_SIMPLE && model_id != MODEL_FULL)
        report_fatal_error("Invalid Model Id - for initialise", SOURCE, __LINE__);
    // The gear state is set just above, so the model flags read here match it.
    read_gear_and_brakes();
    // Air data is computed before the first publish, so airspeed and mach are valid from the
    // start.
    compute_air_data(air_data, model_state);
    publish_flight_model();
    register_model_watches();
}

void update_flight_model() {
    // In the crash view the model is frozen and nothing is checked.
    if (view_mode == VIEW_CRASH) return;
    // This is saved before stepping, so check_collisions tests the segment travelled this frame.
    previous_position = player_position->position;
    read_model_controls();
    // In gunner mode the state is not stepped, but it is still published and checked for
    // collisions.
    if (net_game().control_mode != CONTROL_GUNNER) {
        switch (model_id) {
        case MODEL_SIMPLE:
            step_simple_model();
            break;
        case MODEL_FULL:
            step_full_model();
            break;
        default:
            report_fatal_error("Invalid Model Id - for update", SOURCE, __LINE__);
        }
    }
    publish_flight_model();
    check_collisions();
    if (!net_game().crashing_off) {
        // A pending end fires once the game clock passes its time. These checks are skipped while
        // crashing is off.
        if (pending_end_reason && game_clock > pending_end_time) end_flight(pending_end_reason);
        check_ground_roll();
    }
    place_sub_instances(player_object);
}

void read_model_controls() {
    ModelControls& c = model_controls;
    // The demand's bits are read unsigned. 0 gives 0, 0x7FFFFFFF gives about 0.5 and -1 gives
    // almost 1.0. The clamp below then keeps this inside 0..1.
    if (control_demands.throttle_axis)
        c.power = uint32_t(control_demands.throttle) * ONE_OVER_FIXED * 0.5;
    else
        step_throttle_keys(c.power);
    c.power = std::clamp(c.power, 0.0, 1.0);
    // Pitch is squared with its sign kept, which softens small inputs: a demand of 0.5 becomes
    // 0.25 and -0.5 becomes -0.25.
    const double pitch = control_demands.pitch * ONE_OVER_FIXED;
    // The heading demand is negated to give yaw.
    c.yaw = std::clamp(-(control_demands.heading * ONE_OVER_FIXED), -1.0, 1.0);
    c.pitch = std::clamp(pitch * std::abs(pitch), -1.0, 1.0);
    c.roll = std::clamp(control_demands.roll * ONE_OVER_FIXED, -1.0, 1.0);
    read_gear_and_brakes();
}

void publish_flight_model() {
    const ModelState& s = model_state;
    const Vector3 world = model_to_world_vector(s.pos);
    place_mobile_object(player_object, world.x, world.y, world.z);
    // Only every 52nd publish offers a position to the recorder.
    if (++publish_count == RECORD_EVERY) {
        publish_count = 0;
        record_player_position(world.x, world.y);
    }
    player_position->matrix = model_to_world_matrix(s.dcm);

    PlayerFlightData& d = player_flight_data;
    const AirData& a = air_data;
    d.pitch = radians_to_angle(s.pitch);
    d.heading = radians_to_angle(s.heading);
    d.roll = radians_to_angle(s.roll);
    d.airspeed = int32_t(a.vt * 0.5925925925925926);
    d.airspeed_value = d.airspeed;
    // Model z points down, so the value is negated. It is multiplied by 256 to get world units and
    // by 60 to get per-minute values.
    d.vertical_speed = int32_t(-s.earth_vel.z * 256 * 60);
    // Altitude is the height above model zero, reduced by GEAR_HEIGHT while the gear flag says
    // down, then scaled by 256 to world units.
    d.altitude = (-s.pos.z - (s.flags & MODEL_GEAR_DOWN ? GEAR_HEIGHT : 0.0)) * 256;
    d.alpha = a.alpha * DEGREES_PER_RADIAN * DEGREE;
    d.true_airspeed_knots = d.speed_knots = a.vt * KNOTS_PER_FOOT_SECOND;
    d.equivalent_airspeed_knots = a.equivalent_airspeed * KNOTS_PER_FOOT_SECOND;
    d.mach = std::max(a.mach, 0.0);
    d.yaw_acceleration = s.r_dot * DEGREES_PER_RADIAN;
    d.pitch_acceleration = s.q_dot * DEGREES_PER_RADIAN;
    d.g_load = a.g_force;
    d.engine_temperature = engine_state.temperature;
    d.afterburner_percent = std::clamp(model_controls.reheat, 0.0, 1.0) * 100;
    d.engine_percent = engine_state.spool * 100;
    d.fuel_flow = int32_t(engine_state.fuel_flow * 3600);
    const double fuel = model_mass.fuel;
    d.fuel_total = int32_t(fuel);
    d.fuel_tenths = int32_t(fuel * 10);
    // Fuel above INTERNAL_FUEL counts as external. Fuel below it is all internal, with 0 external.
    d.fuel_internal = fuel > INTERNAL_FUEL ? int32_t(INTERNAL_FUEL) : int32_t(fuel);
    d.fuel_external = fuel > INTERNAL_FUEL ? int32_t(fuel - INTERNAL_FUEL) : 0;
    d.on_ground = s.ground;
}

void place_flight_model(const Vector3& position, uint32_t heading, uint32_t pitch, uint32_t roll, int32_t speed,
                        int32_t climb, int32_t afterburner_percent) {
    ModelState& s = model_state;
    // Without a throttle lever the power drops to 0. A lever's own position is left alone.
    if (!throttle_lever_in_use()) model_controls.power = 0.0;
    // With no afterburner the engine spool is set to 0.8. Any afterburner percent sets spool 0.99
    // and reheat to percent/100.
    if (afterburner_percent == 0) {
        model_controls.reheat = 0.0;
        engine_state.spool = 0.8;
    } else {
        model_controls.reheat = afterburner_percent * 0.01;
        engine_state.spool = 0.99;
    }
    s.pos = world_to_model_vector(position);
    // Speed goes along the body x axis. Climb is negated into the down-pointing z axis, and both
    // are divided by 256 from world to model units.
    s.vel = {speed / 256.0, 0.0, -climb / 256.0};
    s.p = s.q = s.r = 0.0;
    set_model_attitude(angle_to_radians(roll), angle_to_radians(pitch), angle_to_radians(heading));
    clear_model_derivatives();
}

void reposition_flight_model(int32_t x, int32_t y, int32_t z) {
    require_full_model("Invalid Model Id - for reposition");
    // This keeps the afterburner percent from flight_data and sets the aircraft level with heading
    // 0.
    place_flight_model({x, y, z}, 0, 0, 0, REPOSITION_SPEED, 0, flight_data.afterburner_percent);
}

void reset_flight_model() {
    require_full_model("Invalid Model Id - for reset");
    reset_caution_lamps();
    reset_system_failures();
}

// The pounds argument is ignored.
void set_fuel(double) { require_full_model("Invalid Model Id - for set_fuel"); }

double get_model_roll_angle() {
    require_full_model("Invalid Model Id - for set model variables");
    // This always returns 0 once the model check passes.
    return 0.0;
}

double get_model_pitch_angle() {
    require_full_model("Invalid Model Id - for set model variables");
    return 0.0;
}

void place_player_object(int32_t x, int32_t y, int32_t z) {
    const Pose* ship = get_user_carrier_pose();
    // Without a carrier pose the object is placed at the given position.
    if (!ship) return place_mobile_object(player_object, x, y, z);
    const Pose& deck = *player_object->offset;
    Vector3 on_deck;
    // The deck offset is turned by the carrier's matrix and added to the carrier's position. The
    // object's orientation is the deck matrix times the carrier's matrix.
    unrotate_vector(ship->matrix, deck.position, on_deck);
    multiply_matrices(deck.matrix, ship->matrix, player_object->pose->matrix);
    place_mobile_object(player_object, ship->position.x + on_deck.x, ship->position.y + on_deck.y, ship->position.z + on_deck.z);
}

void player_model_velocity(Vector3& out) {
    // Body velocity goes to earth axes through the direction cosines, then into world units.
    out = model_to_world_vector(body_to_earth(model_state.dcm, model_state.vel));
}

// Passenger changes move the count by PASSENGER_WEIGHT each, so add and remove must pair up.
void reset_model_mass() { mass_counter = MASS_COUNTER_START; }
void adjust_model_mass(int32_t pounds) { mass_counter += pounds; }
void add_passenger_weight() { mass_counter += PASSENGER_WEIGHT; }
void remove_passenger_weight() { mass_counter -= PASSENGER_WEIGHT; }

void register_model_keys() {
    const struct {
        int code;
        HotKeyHandler handler;
    } keys[] = {{KEY_SHIFT | SCAN_EQUALS, throttle_preset_up},   {KEY_SHIFT | SCAN_PAD_PLUS, throttle_preset_up},
                {KEY_SHIFT | SCAN_MINUS, throttle_preset_down},  {KEY_SHIFT | SCAN_PAD_MINUS, throttle_preset_down},
                {KEY_ALT | SCAN_MINUS, engine_stop_key},         {KEY_ALT | SCAN_PAD_MINUS, engine_stop_key},
                {KEY_ALT | SCAN_EQUALS, engine_start_key},       {KEY_ALT | SCAN_PAD_PLUS, engine_start_key},
                {KEY_CTRL | SCAN_F, fire_extinguisher_key}};
    // Each action is bound to both the main and the keypad plus or minus key. Fire extinguisher is
    // Ctrl+F.
    for (const auto& k : keys) add_hot_key(k.code, k.handler);
}

}  // namespace vyr
