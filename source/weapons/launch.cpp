/*
 * Creates weapon rounds and times their firing. Each launcher gets a slot through new_round, which
 * refuses points outside the world or a full pool, and resets it with init_round_slot. It then
 * fills the block for the round's class: a guided target and designator, a shell's impact point
 * and time, or a dropped round's extra. Every launcher but launch_shell then calls
 * place_new_round, which sets speed and orientation, strips roll, builds the model and links it.
 * Rounds are not live until activate_round marks them and plays the launch sound.
 * command_guidance_offset and dispense_speed are shared with the guidance and dispensing code.
 */
#include "source/weapons/launch.h"

#include <algorithm>

#include "library/3dvisual/eye.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/terrain.h"
#include "library/maths/random.h"
#include "library/maths/trig.h"
#include "source/base/frame_clock.h"
#include "source/base/skill.h"
#include "source/drone/drone.h"
#include "source/models/flight_model.h"
#include "source/weapons/launch_sound.h"
#include "source/weapons/rounds.h"
#include "source/weapons/stores.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

// Set at each 9M114 launch and added to that missile's aim y in move_missile; every 9M114 in
// flight shares the latest value.
int32_t command_guidance_offset = 0;
// Speed given to submunitions by scatter_submunition.
int32_t dispense_speed = 0;

namespace {

constexpr int32_t WORLD_MAX = 0x0FFFFFFF;
// Bounds of a launched round's speed.
constexpr int32_t MIN_LAUNCH_SPEED = 256;
constexpr int32_t MAX_LAUNCH_SPEED = 0x7FFFFFFE;
constexpr int32_t COMMAND_OFFSET = 840;
// Mines left in a minefield when it is laid.
constexpr int MINES_LAID = 36;
constexpr double MINE_RADIUS_PER_HEIGHT = 0.5988023952095808;
constexpr double RIPPLE_SPREAD = 0.02;
constexpr int RIPPLE_QUANTITY = 2;  // a ripple of more spreads along the track
// Full width of the random velocity added to each axis of a submunition, -15000..+14999.
constexpr int32_t SCATTER_SPEED = 30000;
// forces_type used while working out a top-level reaction delay.
constexpr int TOP_LEVEL_FORCES = 9;
constexpr int32_t REACTION_SPREAD = 1000;
// Random ticks, 0..999, added to a shell's flight time.
constexpr int32_t SHELL_TIME_SPREAD = 1000;
constexpr int32_t WEAPON_CUE = 8;

bool inside_world(const Vector3& p) { return p.x >= 0 && p.x <= WORLD_MAX && p.y >= 0 && p.y <= WORLD_MAX; }

// A fraction 0..1 from one step of `random_seed`.
double random_fraction() { return next_random(random_seed) / 32768.0; }

// An allocated slot made a new round of the weapon; null outside the world or with the pool full.
WeaponRound* new_round(int weapon_id, const Vector3& at, Target* shooter) {
    // Only x and y are checked; a slot is reset only when one was allocated.
    if (!inside_world(at)) return nullptr;
    WeaponRound* round = allocate_round();
    if (round) init_round_slot(round, weapon_id, shooter);
    return round;
}

// A one-entry part list holding the weapon's store part object.
VariableList store_parts(int weapon_id) { return {&weapon_info[weapon_id].store_part_object, 1}; }

bool is_falling_store(int weapon_id) {
    const WeaponInfo& weapon = weapon_info[weapon_id];
    return weapon.round_class == ROUND_CLASS_BOMB || weapon.round_class == ROUND_CLASS_RETARDED_BOMB ||
           (weapon.round_class == ROUND_CLASS_GUIDED && weapon.weapon_kind == WEAPON_KIND_BOMB);
}

// The release factor of the store in its phase; 0 for none.
double release_factor(const WeaponRound* round) {
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    // Plain and guided bombs keep 0.9 of the release speed in every phase.
    if (weapon.round_class == ROUND_CLASS_BOMB ||
        (weapon.round_class == ROUND_CLASS_GUIDED && weapon.weapon_kind == WEAPON_KIND_BOMB))
        return 0.9;
    if (weapon.round_class != ROUND_CLASS_RETARDED_BOMB) return 0;
    // The CBU15 keeps 0.9, 0.6 and 0.3 in phases 1 to 3. Other retarded bombs keep 0.6 in phases 0
    // and 1, and a factor of 0 leaves the velocity unscaled.
    if (round->weapon_id == WEAPON_CBU15) {
        switch (round->phase) {
        case 1: return 0.9;
        case 2: return 0.6;
        case 3: return 0.3;
        default: return 0;
        }
    }
    return round->phase <= 1 ? 0.6 : 0;
}

// Per-step movement made per second; nothing in a step of no time.
int32_t per_second(int32_t step) {
    if (frame_fraction <= 0) return 0;
    // Example: with frame_fraction at 0x40000000, a step of 100 becomes 200.
    const int64_t v = (int64_t(step) << 31) / frame_fraction;
    return int32_t(std::clamp<int64_t>(v, -MAX_LAUNCH_SPEED, MAX_LAUNCH_SPEED));
}

// A released store leaves with the aircraft's velocity; the player's stores of a long ripple
// each a little slower, so that they spread along the track. A store without a release hardpoint
// (a jettisoned form) is no part of a ripple.
void release_from_drone(WeaponRound* round, Drone* drone) {
    round->speed = get_drone_speed(drone);
    if (drone == user_drone) {
        player_model_velocity(round->velocity);
        // release_speed is taken before the release factor, which then scales that full magnitude.
        round->release_speed = measure_distance_3d(round->velocity.x, round->velocity.y, round->velocity.z);
        apply_release_velocity_factor(round);
        // A negative first hardpoint means none.
        const int32_t hardpoint = first_hardpoint[round->weapon_id];
        if (hardpoint >= 0 && hardpoints[hardpoint].release_quantity > RIPPLE_QUANTITY) {
            // The speed kept lies in 0.98..1.0; a fraction of 0.5 keeps 0.99.
            const double keep = 1.0 - random_fraction() * RIPPLE_SPREAD;
            Vector3& v = round->velocity;
            v = {int32_t(v.x * keep), int32_t(v.y * keep), int32_t(v.z * keep)};
        }
    } else {
        const Vector3& v = drone->velocity;
        // Drone velocity is per step, so it is made per second first.
        round->velocity = {per_second(v.x), per_second(v.y), per_second(v.z)};
        round->release_speed = measure_distance_3d(round->velocity.x, round->velocity.y, round->velocity.z);
    }
}

void remove_roll(WeaponRound* round) {
    Matrix3& m = round->pose.matrix;
    // A nonzero vertical part of row 0 is rolled out by its arcsin. A level row 0 with row 2
    // pointing down means the round is upside down and is turned a half turn.
    if (m[0][2] != 0)
        rotate_matrix(m, 0, 0, lookup_arcsin(m[0][2]));
    else if (m[2][2] < 0)
        rotate_matrix(m, 0, 0, 0x80000000u);
    get_matrix_angles(m, round->heading, round->pitch, round->roll);
    // Only heading and pitch are kept from the angles read back.
    round->roll = 0;
}

// The model again with the motor object as its variable part, or with none.
void rebuild_round_model(WeaponRound* round, int32_t part) {
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    // A round without a motor object keeps the model it has.
    if (weapon.motor_object == 0) return;
    const VariableList parts = {&part, 1};
    // The old instance is freed before the new one is built into the same slot.
    free_object_instance(&round->instance);
    create_object_instance(weapon.round_object, &round->instance, &round->pose, &parts);
}

}  // namespace

void init_round_slot(WeaponRound* round, int weapon_id, Target* shooter) {
    round->weapon_id = weapon_id;
    round->shooter = shooter;
    round->distance_flown = 0;
    round->phase_timer = 0;
    round->initialised = 1;
    round->phase = 0;
    round->release_speed = 0;
    // All three flags are cleared before ROUND_MOTOR is set again for weapons with motor
    // acceleration.
    round->flags &= uint8_t(~(ROUND_LIVE | ROUND_GUIDED | ROUND_MOTOR));
    if (weapon_info[weapon_id].motor_acceleration != 0) round->flags |= ROUND_MOTOR;
    round->decoyed = 0;
    round->fins_deployed = 0;
    // Each round gets its own random state from two steps of random_seed.
    round->random_state = two_step_random(random_seed);
}

WeaponRound* launch_unguided_round(int weapon_id, const Pose& pose, Target* shooter, Drone* shooter_drone) {
    // The round is placed but not live until activate_round.
    WeaponRound* round = new_round(weapon_id, pose.position, shooter);
    if (!round) return nullptr;
    const VariableList parts = store_parts(weapon_id);
    place_new_round(round, pose, shooter_drone, &parts);
    return round;
}

WeaponRound* launch_guided_round(int weapon_id, const Pose& pose, Target* shooter, Target* designator,
                                 const Target* target, Drone* shooter_drone) {
    WeaponRound* round = new_round(weapon_id, pose.position, shooter);
    if (!round) return nullptr;
    GuidedRoundBlock& guided = round->guided;
    // The target record is copied whole, so later changes to the source do not move the round's
    // target.
    guided.target = target ? *target : Target{};
    guided.guidance_flags = target ? 1 : 0;
    guided.designator = designator;
    // A recheck time of 0 lets the first guide_round decide at once.
    guided.recheck_time = 0;
    round->flags |= ROUND_GUIDED;
    // The offset is 840 on half the launches, else 0.
    if (weapon_id == WEAPON_9M114) command_guidance_offset = (draw_rand() & 1) ? COMMAND_OFFSET : 0;
    const VariableList parts = store_parts(weapon_id);
    place_new_round(round, pose, shooter_drone, &parts);
    return round;
}

// Without a spread there is nothing to scatter by (and a draw modulo 0); the flight time is worked
// in 64 bits, for 200 x the distance of artillery at range passes 32.
WeaponRound* launch_shell(int weapon_id, const Vector3& aim, Target* shooter) {
    WeaponRound* round = new_round(weapon_id, aim, shooter);
    if (!round) return nullptr;
    const WeaponInfo& weapon = weapon_info[weapon_id];
    ShellRoundBlock& shell = round->shell;
    shell.impact_point = aim;
    // Only shell-class weapons scatter, by -s..s-1 in x and y.
    const int64_t s = weapon.round_class == ROUND_CLASS_SHELL ? weapon.spread : 0;
    if (s > 0) {
        int32_t dx = int32_t(next_game_random() % (2 * s) - s);
        int32_t dy = int32_t(next_game_random() % (2 * s) - s);
        if (weapon_id == WEAPON_BOMB) {
            Vector3 direction;
            get_target_direction(shooter, direction);
            // A WEAPON_BOMB scales both offsets by the cosine of the shooter's bearing and halves
            // the y offset.
            const int32_t c = lookup_cos(compute_bearing(direction.x >> 16, direction.y >> 16));
            dx = mul31(dx, c);
            dy = mul31(dy / 2, c);
        }
        shell.impact_point.x = std::clamp(shell.impact_point.x + dx, 0, WORLD_MAX);
        shell.impact_point.y = std::clamp(shell.impact_point.y + dy, 0, WORLD_MAX);
    }
    // No model is placed for a shell; it sits over its impact point until impact_time.
    round->pose.position.x = shell.impact_point.x;
    round->pose.position.y = shell.impact_point.y;
    shell.impact_point.z = get_ground_height(shell.impact_point.x, shell.impact_point.y);
    Vector3 from = {0, 0, 0};
    get_target_position(shooter, from);
    // Flight time uses the distance from the shooter to the aim, not to the scattered point.
    const int64_t distance = estimate_distance_3d(from.x - aim.x, from.y - aim.y, from.z - aim.z);
    // Example: distance 1,000,000 at top speed 100,000 gives 2000 ticks, plus 0..999. The top
    // speed is floored at 1.
    shell.impact_time = int32_t(game_clock + 200 * distance / std::max(weapon.top_speed, 1) +
                                next_round_random(round) % SHELL_TIME_SPREAD);
    return round;
}

WeaponRound* launch_dropped_round(int weapon_id, const Pose& pose, Target* shooter, int32_t extra,
                                  Drone* shooter_drone) {
    WeaponRound* round = new_round(weapon_id, pose.position, shooter);
    if (!round) return nullptr;
    round->dropped.extra = extra;
    // Dropped rounds always carry ROUND_MOTOR, whatever their motor acceleration.
    round->flags |= ROUND_MOTOR;
    const VariableList parts = store_parts(weapon_id);
    place_new_round(round, pose, shooter_drone, &parts);
    return round;
}

WeaponRound* activate_round(WeaponRound* round) {
    // A null round passes through, so a launcher's result can be handed straight in.
    if (!round) return nullptr;
    round->flags |= ROUND_LIVE;
    round->launch_time = game_clock;
    play_launch_sound(round);
    return round;
}

void place_new_round(WeaponRound* round, const Pose& pose, Drone* shooter_drone, const VariableList* parts) {
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    // The instance points back at the round and its pose, and starts inactive.
    ObjectInstance* instance = create_object_instance(weapon.round_object, &round->instance, &round->pose, parts);
    instance->owner_kind = OWNER_ROUND;
    instance->owner = round;
    instance->pose = &round->pose;
    instance->flags |= INSTANCE_INACTIVE;
    const int weapon_id = round->weapon_id;
    if (is_falling_store(weapon_id)) {
        round->pose = pose;
        // Submunition types take their velocity from scatter_submunition. Other falling stores
        // take the shooter drone's through release_from_drone, so they need a shooter_drone.
        if (weapon_id == WEAPON_KMGU || weapon_id == WEAPON_MINEFIELD || weapon_id == WEAPON_BOMBLET)
            scatter_submunition(round);
        else
            release_from_drone(round, shooter_drone);
        if (weapon_id == WEAPON_MINEFIELD) {
            const int32_t height = pose.position.z - get_ground_height(pose.position.x, pose.position.y);
            round->dropped.landed = 0;
            round->dropped.mines_left = MINES_LAID;
            // The mine radius scales with release height above the ground; 51200 above the ground
            // gives 30658.
            round->dropped.mine_radius = int32_t(height * MINE_RADIUS_PER_HEIGHT);
        }
    } else {
        // A fired round leaves at its launch speed plus the shooter's, in 64 bits, then clamped to
        // 256..0x7FFFFFFE. Only the orientation is taken from the pose here.
        const int64_t speed = int64_t(weapon.launch_speed) + get_target_speed(round->shooter);
        round->speed = int32_t(std::clamp<int64_t>(speed, MIN_LAUNCH_SPEED, MAX_LAUNCH_SPEED));
        round->pose.matrix = pose.matrix;
    }
    round->pose.position = {std::clamp(pose.position.x, 0, WORLD_MAX), std::clamp(pose.position.y, 0, WORLD_MAX),
                            pose.position.z};
    // previous_position starts equal to the position, so the first step's segment has no length.
    round->previous_position = round->pose.position;
    remove_roll(round);
    create_round_model(round);
    link_mobile_object(&round->instance);
}

void create_round_model(WeaponRound* round) { rebuild_round_model(round, weapon_info[round->weapon_id].motor_object); }
// Rebuilds the model with part 0 in place of the motor object.
void update_round_model(WeaponRound* round) { rebuild_round_model(round, 0); }

void apply_release_velocity_factor(WeaponRound* round) {
    const double k = release_factor(round);
    if (k == 0) return;
    Vector3& v = round->velocity;
    normalize_vector(v);
    // The direction is kept and the length set to release_speed x factor; 100000 at 0.6 gives
    // 60000.
    const int32_t length = int32_t(round->release_speed * k);
    v = {mul31(v.x, length), mul31(v.y, length), mul31(v.z, length)};
}

void scatter_submunition(WeaponRound* round) {
    round->speed = round->release_speed = dispense_speed;
    const int32_t* forward = round->pose.matrix[1];
    // Velocity along the forward row at dispense_speed before the release factor and the random
    // spread.
    round->velocity = {mul31(forward[0], dispense_speed), mul31(forward[1], dispense_speed),
                       mul31(forward[2], dispense_speed)};
    apply_release_velocity_factor(round);
    for (int32_t* c : {&round->velocity.x, &round->velocity.y, &round->velocity.z})
        *c += int32_t(random_fraction() * SCATTER_SPEED) - SCATTER_SPEED / 2;
}

int32_t get_dispense_speed() { return dispense_speed; }
int32_t get_command_guidance_offset() { return command_guidance_offset; }

// With half an interval of 0 there is no random part to add.
int32_t compute_fire_delay(int weapon_id, int32_t shot_count) {
    const WeaponInfo& weapon = weapon_info[weapon_id];
    int64_t ticks = weapon.fire_interval;
    if (weapon.weapon_flags & WEAPON_FLAG_BURST) {
        // For burst weapons, every n-th shot (shot 0 included) waits burst_pause instead. n is the
        // burst length scaled by the skill burst percent, at least 1.
        const int32_t n = std::max(1, weapon.burst_length * get_skill_burst_percent() / 100);
        if (shot_count % n == 0) ticks = weapon.burst_pause;
    }
    ticks = ticks * get_skill_rate_percent() / 100;
    const int64_t half = ticks / 2;
    // Example: interval 100 at a rate of 80 percent gives 80, then 80..119 with the random half.
    if (half > 0) ticks += next_game_random() % half;
    return int32_t(ticks);
}

int32_t compute_reaction_delay(int at_top_level) {
    const int32_t saved = forces_type;
    // forces_type is set to TOP_LEVEL_FORCES only for the skill query and then restored.
    if (at_top_level == 1) forces_type = TOP_LEVEL_FORCES;
    const int32_t delay = get_skill_reaction_delay();
    forces_type = saved;
    return delay + next_game_random() % REACTION_SPREAD;
}

int32_t weapon_cue_constant() { return WEAPON_CUE; }

}  // namespace vyr
