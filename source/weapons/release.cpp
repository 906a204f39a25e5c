/*
 * Fires, drops and jettisons the player's stores. fire_weapon applies its gates first: latch,
 * keys, gear, refusal rules, the aim-assist release cue and attitude. Then, for each unit of the
 * hardpoint's release quantity, it takes the highest loaded station and calls launch_from, which
 * creates and activates the round and lowers the counts. After each release it moves on to the
 * mirror hardpoint. Launch poses are copied into the file-level launch_pose and sensor_pose, so a
 * returned reference is overwritten by the next viewpoint call. When a hardpoint runs dry,
 * rebuild_release_points moves first_hardpoint and the selection to the next station still holding
 * each weapon.
 */
#include "source/weapons/release.h"

#include <algorithm>
#include <numbers>

#include "library/debug/fatal.h"
#include "library/sound/samples.h"
#include "library/system/key.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/view_state.h"
#include "source/drone/drone.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/models/engine.h"
#include "source/models/flight_model.h"
#include "source/sknet/game_rules.h"
#include "source/weapons/aiming_modes.h"
#include "source/weapons/bomb_sight.h"
#include "source/weapons/designation.h"
#include "source/weapons/launch.h"
#include "source/weapons/payload.h"
#include "source/weapons/rounds.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapon_select.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

namespace {

// Passed as the file argument of every report_fatal_error call here.
constexpr const char* SOURCE = "source/weapons/release";

// A KMGU release drops this many rounds of its own type, then one minefield round.
constexpr int KMGU_LOAD = 36;
constexpr int32_t MAX_BOMB_BANK = 0x35555555;  // 75 degrees
constexpr int32_t DECOY_DROP = 1280;           // 5 ft below the aircraft
// In game_clock ticks: "WHEEL IN WAY" and "WEAPON RELEASED" are each posted at most once in this
// span.
constexpr int32_t MESSAGE_SPACING = 400;
// In a networked game a gun burst is this fixed count a frame instead of one timed by the frame
// length.
constexpr int32_t GUN_ROUNDS_NETWORKED = 4;
constexpr int SAMPLE_JETTISON = 22, JETTISON_LEVEL = 63, CENTRE_PAN = 0x8000;
// jettison_all cuts the fuel to this amount; a lower fuel load is left as it is.
constexpr double JETTISON_FUEL_LEFT = 1000.0;

// Sub-objects of the player's aircraft model at each hardpoint and sensor slot.
constexpr int HARDPOINT_SUBOBJECT[STORES_HARDPOINTS] = {4, 9, 12, 10, 13, 11, 14, 17, 18, 2};
// Indexed by sensor slot in get_sensor_slot_viewpoint, below the fuselage sub-object or below the
// aircraft model itself.
constexpr int SENSOR_SLOT_SUBOBJECT[STORES_SENSOR_SLOTS] = {0, 2, 3, 10, 13, 9, 12};
// Slots up to this entry hang under the fuselage's sub-object 1.
constexpr int FUSELAGE_SLOT_LAST = 2, FUSELAGE_SUBOBJECT = 1;

// The latest round from launch_from of any weapon; fire_weapon sends it to the network and
// get_last_gun_round returns it.
WeaponRound* last_player_round = nullptr;
// game_clock times before which each message is held back; reset_release_messages zeroes both.
int32_t next_wheel_message_time = 0, next_release_message_time = 0;
// Storage behind the references the viewpoint functions return; each call overwrites it, so copy a
// pose before asking for another.
Pose launch_pose = {}, sensor_pose = {};


const Pose& own_pose() { return *player_position; }

// A null parent or an index outside 0 .. count-1 gives null, so chained lookups stay null-safe.
ObjectInstance* sub_instance(ObjectInstance* parent, int index) {
    if (!parent || index < 0 || index >= parent->count) return nullptr;
    return parent->sub_instances[index];
}

// The drone a mobile target belongs to; null for a round's.
Drone* target_drone(const Target& target) {
    // Only an instance whose owner_kind is OWNER_DRONE yields a drone; its owner pointer is cast
    // as it stands.
    const auto* instance = static_cast<const ObjectInstance*>(target.object);
    return instance && instance->owner_kind == OWNER_DRONE ? static_cast<Drone*>(instance->owner) : nullptr;
}

// The user drone's own target is the shooter recorded on every round it fires; null without a user
// drone.
Target* shooter_target() { return user_drone ? &user_drone->target : nullptr; }
const Target* designation_or_none() { return designated_target.kind != TARGET_NONE ? &designated_target : nullptr; }

// One round fewer on the station and in the total, unless weapons are unlimited.
void use_round(Station& station, int weapon) {
    // With unlimited weapons neither the station count nor the per-weapon total changes.
    if (unlimited_weapons) return;
    --station.rounds;
    --rounds_per_weapon[weapon];
}

// A non-null round becomes the weapon view's object and is passed through, so calls can be
// chained.
WeaponRound* show(WeaponRound* round) {
    if (round) set_weapon_view_object(round);
    return round;
}

WeaponRound* drop(int weapon, const Pose& pose) {
    // Decoys pass their weapon's spread as the extra argument; every other weapon passes 0.
    const int32_t extra = weapon_info[weapon].round_class == ROUND_CLASS_DECOY ? weapon_info[weapon].spread : 0;
    return show(activate_round(launch_dropped_round(weapon, pose, shooter_target(), extra, user_drone)));
}

// Radians 0 .. 2 pi: a store falls clear only within 45 degrees of level.
bool attitude_clear_for_drop() {
    // Example: a roll of 0.5 rad passes and 1.0 rad fails, being above pi/4 (about 0.785). A roll
    // of 6.0 rad passes again, being above 7pi/4 (about 5.50).
    const double quarter = std::numbers::pi / 4, seven_quarters = 7 * std::numbers::pi / 4;
    for (double angle : {get_model_roll_angle(), get_model_pitch_angle()})
        if (angle > quarter && angle < seven_quarters) return false;
    return true;
}

// Rounds of a gun burst this frame: by the frame time alone, or four a frame when linked.
int32_t gun_rounds_this_frame(int weapon, int32_t rounds_left) {
    // Example: frame_seconds 0.05 and a fire_interval of 2 give 0.05 x 200 / 2 = 5 rounds. The
    // result is at least 1 but never above rounds_left, so an empty station gives 0.
    const int32_t k = net_game().game_mode == GAME_SINGLE ? int32_t(frame_seconds * 200 / weapon_info[weapon].fire_interval)
                                               : GUN_ROUNDS_NETWORKED;
    return std::min(std::max(k, 1), rounds_left);
}

// Gun assist needs air mode plus either an air designation or automatic aim. Bombs and dispensers
// need lay or loft delivery. A HUD failure, or any other weapon, means no assist.
bool aim_assist_for(int weapon) {
    if (has_failure(FAIL_HUD)) return false;
    if (is_gun_weapon(weapon))
        return ((designated_target.kind != TARGET_NONE && designated_target.domain == TARGET_DOMAIN_AIR) ||
                get_gun_aim_mode() == GUN_AIM_AUTOMATIC) &&
               weapons_air_mode;
    if (is_bomb_weapon(weapon) || is_dispenser_weapon(weapon))
        return get_bomb_delivery_mode() == BOMB_MODE_LAY || get_bomb_delivery_mode() == BOMB_MODE_LOFT;
    return false;
}

bool ground_target_designated() {
    return designated_target.kind != TARGET_NONE && get_target_domain(&designated_target) == TARGET_DOMAIN_GROUND;
}

// Outside the cockpit nothing draws the head-up display's computation, so the release runs it.
void compute_release_outside_cockpit(int weapon) {
    // The computations run only for their effects; `ticks` is an output slot that nothing here
    // reads.
    if (view_mode == VIEW_COCKPIT || !ground_target_designated()) return;
    int32_t ticks = 0;
    if (is_dispenser_weapon(weapon))
        compute_cluster_release_time(ticks);
    else if (get_bomb_delivery_mode() == BOMB_MODE_LAY)
        compute_bomb_release_time(ticks);
    else if (get_bomb_delivery_mode() == BOMB_MODE_LOFT)
        compute_bomb_release_time_alt(ticks);
}

// True when the release must not happen: a bomb banked past MAX_BOMB_BANK either way, or a guided
// non-bomb without a designation. Also when one of the listed missiles lacks a designation or is
// out of range, or when weapon_ready reports the weapon not ready.
bool refused(int weapon) {
    const WeaponInfo& info = weapon_info[weapon];
    if (info.weapon_kind == WEAPON_KIND_BOMB &&
        (player_flight_data.roll > MAX_BOMB_BANK || player_flight_data.roll < -MAX_BOMB_BANK))
        return true;
    if (info.round_class == ROUND_CLASS_GUIDED && info.weapon_kind != WEAPON_KIND_BOMB &&
        designated_target.kind == TARGET_NONE)
        return true;
    switch (weapon) {
    case WEAPON_AIM_9M: case WEAPON_AMRAAM: case WEAPON_AGM_65E: case WEAPON_AGM_65G: case WEAPON_AGM_88A:
        if (designated_target.kind == TARGET_NONE || !check_target_in_range()) return true;
        break;
    default: break;
    }
    return !weapon_ready(weapon);
}

// Launches the weapon from the station; 1 when a round left.
int launch_from(int weapon, Station& station) {
    // For most weapons this refers to launch_pose, so all the KMGU drops below share one pose.
    const Pose& pose = get_launch_viewpoint(weapon);
    Target* shooter = shooter_target();
    // Returns 0 when nothing could be launched; the gun branch returns 1 unless the internal gun
    // has failed.
    switch (weapon) {
    case WEAPON_AGM_114A: case WEAPON_9M114: case WEAPON_AGM_65E: case WEAPON_GBU_12: case WEAPON_GBU_16:
    case WEAPON_GBU_10: case WEAPON_AGM_114B: case WEAPON_AIM_9M: case WEAPON_AMRAAM: case WEAPON_AGM_65G:
    case WEAPON_AGM_88A: {
        // The laser-guided rounds follow the player's own designation.
        const bool laser = get_weapon_class(weapon) == WEAPON_CLASS_DESIGNATED;
        // A null round from the launch or from activation returns 0 before any count changes.
        last_player_round = activate_round(
            launch_guided_round(weapon, pose, shooter, laser ? shooter : nullptr, designation_or_none(), user_drone));
        if (!last_player_round) return 0;
        show(last_player_round);
        use_round(station, weapon);
        return 1;
    }
    case WEAPON_GUN: case WEAPON_GEPOD: {
        // Only the internal gun is stopped by the gun failure; the pod still fires.
        if (weapon == WEAPON_GUN && has_failure(FAIL_GUN)) return 0;
        (weapon == WEAPON_GUN ? internal_gun_fired : gun_rounds_fired) = 1;
        const int32_t k = gun_rounds_this_frame(weapon, station.rounds);
        // Each pass lowers the counts through use_round; with unlimited weapons the rounds never
        // drop, so k alone ends the burst.
        for (int32_t i = 0; i < k && station.rounds > 0; ++i) {
            gun_rounds_fired = 1;
            last_player_round = activate_round(launch_unguided_round(weapon, pose, shooter, user_drone));
            use_round(station, weapon);
        }
        return 1;
    }
    case WEAPON_M151_HE: case WEAPON_M247_AT:
        last_player_round = activate_round(launch_unguided_round(weapon, pose, shooter, user_drone));
        if (!last_player_round) return 0;
        show(last_player_round);
        use_round(station, weapon);
        return 1;
    case WEAPON_KMGU: case WEAPON_CBU15: case WEAPON_MK_82: case WEAPON_MK_83: case WEAPON_MK_84: case WEAPON_MK82_RET:
    case WEAPON_MK83_RET: case WEAPON_MK84_RET: case WEAPON_CBU_87B:
    case WEAPON_CBU_89B:
        // The minefield round is kept as last_player_round, and it alone decides the result.
        if (weapon == WEAPON_KMGU) {
            for (int i = 0; i < KMGU_LOAD; ++i) drop(weapon, pose);
            last_player_round = drop(WEAPON_MINEFIELD, pose);
        } else {
            last_player_round = drop(weapon, pose);
        }
        // Only these dropped stores change the model mass here, and not with unlimited weapons.
        if (!unlimited_weapons) adjust_model_mass(-weapon_info[weapon].round_weight);
        use_round(station, weapon);
        return last_player_round != nullptr;
    default:
        report_fatal_error("Vorn ( oh hang on, its an vyr now ) can't fire weapon requested: %s(%d).", SOURCE, __LINE__,
                           get_weapon_name(weapon), weapon);
        return 0;
    }
}

// After the last round of a hardpoint: each weapon's release moves to the first station still
// holding it, and the selection follows its weapon there.
void rebuild_release_points() {
    // `met` lets each weapon keep only the first hardpoint and station, in index order, that still
    // hold rounds. Weapons with no rounds left keep their old first_hardpoint.
    bool met[WEAPON_COUNT] = {};
    for (int h = 0; h < STORES_HARDPOINTS; ++h) {
        Hardpoint& point = hardpoints[h];
        for (int s = 0; s < point.station_count; ++s) {
            const int weapon = point.stations[s].weapon_id;
            if (point.stations[s].rounds <= 0 || met[weapon]) continue;
            met[weapon] = true;
            first_hardpoint[weapon] = h;
            point.selected_station = s;
        }
    }
    // Weapon 0 is the empty-hardpoint id (jettison_hardpoints skips it), so its entry always reads
    // "no hardpoint".
    first_hardpoint[0] = -1;
    // The selection moves only if the selected weapon's new first hardpoint still holds rounds at
    // its selected station.
    const int h = first_hardpoint[selected_weapon];
    if (h >= 0 && get_station_rounds(h, hardpoints[h].selected_station) > 0) selected_hardpoint = h;
}

// Searches from the top station down, so stations empty from the highest first; -1 when none is
// loaded.
int highest_loaded_station(const Hardpoint& point) {
    for (int s = point.station_count - 1; s >= 0; --s)
        if (point.stations[s].rounds > 0) return s;
    return -1;
}

// Nothing is jettisoned with unlimited weapons or on the ground; every jettison command still
// returns 1.
bool jettison_allowed() { return !unlimited_weapons && !player_flight_data.on_ground; }

// The weight is removed and the store dropped from the slot's pose before the slot is cleared;
// stores and limits are then recounted.
void drop_sensor(int slot) {
    const int type = sensor_slots[slot].sensor_type;
    remove_sensor_weight(type);
    drop(get_sensor_store_weapon(type), get_sensor_slot_viewpoint(slot));
    sensor_slots[slot].sensor_type = SENSOR_TYPE_NONE;
    recount_stores();
    check_loadout_limits();
}

// Hardpoints 0 to 8 (never the gun's): every loaded station falls as its jettisoned form from the
// weapon's launch point, then the hardpoint is emptied.
void jettison_hardpoints(bool keep_missiles) {
    for (int h = 0; h < STORES_HARDPOINTS - 1; ++h) {
        Hardpoint& point = hardpoints[h];
        const int weapon = point.weapon_id;
        // keep_missiles skips air-to-air hardpoints; the sound plays once for each hardpoint
        // jettisoned.
        if (weapon == 0 || (keep_missiles && weapon_info[weapon].weapon_kind == WEAPON_KIND_AAM)) continue;
        play_sample(SAMPLE_JETTISON, 0, JETTISON_LEVEL, CENTRE_PAN);
        for (int s = 0; s < point.station_count; ++s) {
            if (point.stations[s].rounds <= 0) continue;
            remove_store_weight(weapon);
            // Every station falls from the same viewpoint, which follows first_hardpoint of the
            // weapon rather than h.
            drop(get_jettison_weapon(weapon), get_launch_viewpoint(weapon));
        }
        point.weapon_id = 0;
        // The hardpoint owns its stations array (new[]); once freed, the hardpoint holds no
        // stations.
        delete[] point.stations;
        point.stations = nullptr;
        point.station_count = 0;
        recount_stores();
        check_loadout_limits();
    }
}

}  // namespace

// Returns 0 when any gate refuses or a release step stops the loop; once the loop finishes or runs
// out of loaded stations, returns 1.
int fire_weapon(int key_code) {
    // A dead pilot, a set fire latch or a held Alt key blocks every release.
    if (die_flag || fire_latch || is_key_down(SCAN_ALT)) return 0;
    if (!weapon_key_gate(key_code) || !weapon_selected) return 0;
    const int weapon = selected_weapon;
    // The gun pod cannot fire unless the gear is up.
    if (weapon == WEAPON_GEPOD && get_gear_state() != GEAR_UP) {
        if (game_clock > next_wheel_message_time) {
            post_message("WHEEL IN WAY", 2, 400);
            next_wheel_message_time = game_clock + MESSAGE_SPACING;
        }
        return 0;
    }
    if (player_flight_data.on_ground || refused(weapon)) return 0;
    // These releases also need attitude_clear_for_drop to pass.
    const bool droppable = weapon == WEAPON_KMGU || weapon == WEAPON_CBU15 || is_bomb_weapon(weapon) || is_dispenser_weapon(weapon);
    // The loop starts at the weapon's first hardpoint and alternates through mirror_hardpoint.
    // Example: a release quantity of 2 fires from h, then from its mirror, and leaves
    // first_hardpoint on the hardpoint after that.
    int h = first_hardpoint[weapon];
    for (int n = hardpoints[h].release_quantity; n > 0; --n) {
        Hardpoint& point = hardpoints[h];
        const int station = highest_loaded_station(point);
        if (station < 0) break;
        point.selected_station = station;
        const bool assisted = aim_assist_for(weapon);
        // Automatic gun aim with assist fires only when a gun solution exists.
        if (is_gun_weapon(weapon) && get_gun_aim_mode() == GUN_AIM_AUTOMATIC && assisted && !has_gun_solution()) return 0;
        if (is_bomb_weapon(weapon) || is_dispenser_weapon(weapon)) {
            compute_release_outside_cockpit(weapon);
            if (assisted) {
                // Assisted bombs need a designation and the release cue. A refusal returns 0 even
                // when an earlier pass of this loop already released.
                if (designated_target.kind == TARGET_NONE || !is_release_cue_set()) return 0;
                // The message and the fire latch are set together, and only once the spacing has
                // passed.
                if (game_clock > next_release_message_time) {
                    post_message("WEAPON RELEASED", 2, 200);
                    fire_latch = 1;
                    next_release_message_time = game_clock + MESSAGE_SPACING;
                }
            }
        }
        if (droppable && !attitude_clear_for_drop()) return 0;
        // The store weight is removed before the launch; the gun pod keeps its weight.
        if (weapon != WEAPON_GEPOD) remove_store_weight(weapon);
        const int launched = launch_from(weapon, point.stations[station]);
        check_loadout_limits();
        // Only a launch that left a round and recorded it is sent to the network.
        if (launched && last_player_round) send_weapon_fire(last_player_round);
        // When the designation is a drone's mobile object, that drone is told the player is
        // attacking it.
        if (designated_target.kind == TARGET_MOBILE)
            if (Drone* victim = target_drone(designated_target)) alert_drone_under_attack(victim, shooter_target());
        next_fire_time[weapon] = game_clock + weapon_info[weapon].fire_interval;
        h = mirror_hardpoint[h];
        first_hardpoint[weapon] = h;
    }
    // While the last hardpoint used still holds rounds at its selected station, the release points
    // stay as they are.
    if (get_station_rounds(h, hardpoints[h].selected_station) > 0) return 1;
    rebuild_release_points();
    return 1;
}

const Pose& get_launch_viewpoint(int weapon_id) {
    // Flares and chaff leave DECOY_DROP below the aircraft's own pose, whatever their stations.
    if (weapon_id == WEAPON_FLARE || weapon_id == WEAPON_CHAFF) {
        launch_pose = own_pose();
        launch_pose.position.z -= DECOY_DROP;
        return launch_pose;
    }
    // Only the KMGU and the ids from WEAPON_GUN to WEAPON_BOMBLET are accepted; anything else is
    // fatal and gets a zeroed pose.
    if (weapon_id != WEAPON_KMGU && (weapon_id < WEAPON_GUN || weapon_id > WEAPON_BOMBLET)) {
        launch_pose = {};
        report_fatal_error("Tried to get launch viewpoint for illegal/unknown weapon type", SOURCE, __LINE__);
        return launch_pose;
    }
    const int h = first_hardpoint[weapon_id];
    // A weapon without a hardpoint launches from the aircraft's own pose.
    if (h < 0) return own_pose();
    ObjectInstance* node = sub_instance(player_object, HARDPOINT_SUBOBJECT[h]);
    // These two go one level deeper, through child 0 of the hardpoint node.
    if (weapon_id == WEAPON_S5 || weapon_id == WEAPON_9M114) node = sub_instance(node, 0);
    const Hardpoint& point = hardpoints[h];
    // A pylon with a model uses the child at the selected station, when present; otherwise the
    // hardpoint node itself.
    if (pylon_types[point.pylon_type].object_number != 0)
        if (ObjectInstance* child = sub_instance(node, point.selected_station)) node = child;
    // A missing node anywhere in the chain falls back to the aircraft's own pose.
    if (!node) return own_pose();
    launch_pose = *node->pose;
    return launch_pose;
}

const Pose& get_sensor_slot_viewpoint(int slot) {
    // `slot` indexes SENSOR_SLOT_SUBOBJECT without a range check.
    ObjectInstance* parent = slot <= FUSELAGE_SLOT_LAST ? sub_instance(player_object, FUSELAGE_SUBOBJECT) : player_object;
    ObjectInstance* node = sub_instance(parent, SENSOR_SLOT_SUBOBJECT[slot]);
    if (!node) return own_pose();
    sensor_pose = *node->pose;
    return sensor_pose;
}

// Despite the name, this is the latest round of any weapon from launch_from.
WeaponRound* get_last_gun_round() { return last_player_round; }

// Gives the weapon id a store falls as when jettisoned; weapons not listed fall as themselves.
int get_jettison_weapon(int weapon_id) {
    switch (weapon_id) {
    case WEAPON_GEPOD: return 84;
    case WEAPON_AIM_9M: return 87;
    case WEAPON_AMRAAM: return 88;
    case WEAPON_M151_HE: return 85;
    case WEAPON_M247_AT: return 86;
    case WEAPON_AGM_65E: return 89;
    case WEAPON_AGM_65G: return 90;
    case WEAPON_CBU15: return 108;
    case WEAPON_AGM_88A: return 91;
    default:
        // The bombs, guided bombs and dispensers 30 to 40 fall as 97 to 107.
        if (weapon_id >= WEAPON_MK_82 && weapon_id <= WEAPON_CBU_89B) return weapon_id + 67;
        return weapon_id;
    }
}

int get_sensor_store_weapon(int sensor_type) {
    // An out-of-range type is reported, and the id is still computed from it.
    if (sensor_type < SENSOR_TYPE_ECM_POD || sensor_type > SENSOR_TYPE_WING_TANK)
        report_fatal_error("unknown sensor type %d", SOURCE, __LINE__, sensor_type);
    return 91 + sensor_type;
}

// The argument is ignored; only centre and wing tanks fall, each with its own jettison sound.
int jettison_tanks(int) {
    if (!jettison_allowed()) return 1;
    for (int slot = 0; slot < STORES_SENSOR_SLOTS; ++slot) {
        const int type = sensor_slots[slot].sensor_type;
        if (type != SENSOR_TYPE_CENTRE_TANK && type != SENSOR_TYPE_WING_TANK) continue;
        play_sample(SAMPLE_JETTISON, 0, JETTISON_LEVEL, CENTRE_PAN);
        drop_sensor(slot);
    }
    return 1;
}

// Air-to-air missiles stay on their hardpoints.
int jettison_stores(int) {
    if (jettison_allowed()) jettison_hardpoints(true);
    return 1;
}

// Drops every hardpoint and every sensor store except the targeting pod, then caps the fuel.
int jettison_all(int) {
    if (!jettison_allowed()) return 1;
    jettison_hardpoints(false);
    for (int slot = 0; slot < STORES_SENSOR_SLOTS; ++slot) {
        const int type = sensor_slots[slot].sensor_type;
        if (type != SENSOR_TYPE_NONE && type != SENSOR_TYPE_TARGETING_POD) drop_sensor(slot);
    }
    if (get_model_fuel() > JETTISON_FUEL_LEFT) set_model_fuel(JETTISON_FUEL_LEFT);
    return 1;
}

// With both times at zero, the next warning of either kind posts at once.
void reset_release_messages() { next_wheel_message_time = next_release_message_time = 0; }

}  // namespace vyr
