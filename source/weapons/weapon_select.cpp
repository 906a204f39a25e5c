/*
 * Handles the player's weapon keys: stepping the selection across hardpoints and delivery modes,
 * bomb release quantities, flare and chaff launches, recon reports, and the cue that the
 * designated target is within reach. Selection state lives in the exported globals.
 * select_stepping sets the hardpoint, station, weapon, fire_latch and weapon_selected together,
 * and deselect clears them. Key handlers first pass weapon_key_gate, which in a networked game
 * refuses the pilot's keys and lets queue_remote_key take the gunner's. update_in_range_cue
 * refreshes the value get_in_range_cue reports, and register_weapon_keys binds the handlers.
 */
#include "source/weapons/weapon_select.h"

#include <cmath>
#include <cstring>

#include "library/3dvisual/eye.h"
#include "library/3dvisual/instance.h"
#include "library/maths/trig.h"
#include "library/maths/vector.h"
#include "library/system/key.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/frame_loop.h"
#include "source/models/flight_model.h"
#include "source/recorder.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/link.h"
#include "source/sound/triggers.h"
#include "source/weapons/aiming_modes.h"
#include "source/weapons/designation.h"
#include "source/weapons/release.h"
#include "source/weapons/rounds.h"
#include "source/weapons/stores.h"

namespace vyr {

// -1 means nothing is selected, and select_stepping then starts from hardpoint 0.
int32_t selected_hardpoint = -1;
int32_t selected_weapon = 0;
// 1 while a selection stands; a Ctrl press in select_weapon_key deselects only then.
int32_t weapon_selected = 0;
int32_t fire_latch = 0;
// 1 is air mode, where weapon_suits_mode offers only air-to-air missiles and guns; 0 offers
// air-to-ground missiles, bombs and guns. reset_weapon_modes sets it back to 1.
int32_t weapons_air_mode = 1;
// The number of recon waypoints on the route, counted by reset_recon.
int32_t recon_required = 0;

namespace {

constexpr int32_t RECON_REACH = 2519685;  // 3,000 m
// Room for this many sent letters, plus the terminator.
constexpr int RECON_LETTERS = 40;
constexpr int SPEECH_RECON_SENT = 201, SPEECH_NO_RECON = 202;
// A quarter turn of a 32-bit binary angle, 90 degrees; read as signed, ±RIGHT_ANGLE bounds the
// forward half.
constexpr uint32_t RIGHT_ANGLE = 0x40000000u;

int32_t in_range_cue = 0;
// Letters of the recon waypoints already reported, kept as a C string so recon_sent can search it.
char recon_sent_letters[RECON_LETTERS + 1] = {};
int recon_sent_count = 0;


void deselect() {
    selected_hardpoint = -1;
    selected_weapon = 0;
    weapon_selected = 0;
}

// A station the keys may step onto: rounds left, another weapon than the selected one.
bool station_offered(const Hardpoint& point, int station, int filter) {
    // The selected weapon is skipped, so stepping always moves to a different weapon.
    return point.stations[station].rounds > 0 && point.weapon_id != selected_weapon &&
           weapon_matches(filter, point.weapon_id) && weapon_suits_mode(point.weapon_id);
}

// Walks the hardpoints from the selection by `step` (+1 or -1), wrapping, and takes the first
// offered station, highest first.
int select_stepping(int filter, int step) {
    // Begins one hardpoint past the selection, or at 0 with none. Adding STORES_HARDPOINTS before
    // the modulo makes a step of -1 from hardpoint 0 land on the last hardpoint instead of -1.
    int h = selected_hardpoint < 0 ? 0 : (selected_hardpoint + step + STORES_HARDPOINTS) % STORES_HARDPOINTS;
    // STORES_HARDPOINTS + 1 tries bring the walk round to its first hardpoint once more, so each
    // hardpoint is looked at.
    for (int tried = 0; tried <= STORES_HARDPOINTS; ++tried, h = (h + step + STORES_HARDPOINTS) % STORES_HARDPOINTS) {
        Hardpoint& point = hardpoints[h];
        // Stations are tried from the highest index down, so the highest station with rounds is
        // selected.
        for (int s = point.station_count - 1; s >= 0; --s) {
            if (!station_offered(point, s, filter)) continue;
            selected_hardpoint = h;
            point.selected_station = s;
            selected_weapon = point.weapon_id;
            fire_latch = 1;
            weapon_selected = 1;
            return 1;
        }
    }
    // Nothing else to step to: the current selection stays while it can still be released.
    if (selected_hardpoint >= 0) {
        const Hardpoint& point = hardpoints[selected_hardpoint];
        if (get_station_rounds(selected_hardpoint, point.selected_station) > 0 && weapon_suits_mode(point.weapon_id))
            return 1;
    }
    deselect();
    return 0;
}

// strchr finds the terminator when the letter is 0, so the explicit test keeps an unlettered
// waypoint from counting as sent.
bool recon_sent(char letter) { return std::strchr(recon_sent_letters, letter) != nullptr && letter != 0; }

void record_recon_sent(char letter) {
    // Past RECON_LETTERS letters, no more are stored, but the string stays terminated and the
    // mission goal is still counted.
    if (recon_sent_count < RECON_LETTERS) recon_sent_letters[recon_sent_count++] = letter;
    recon_sent_letters[recon_sent_count] = 0;
    count_mission_goal();
}

bool wings_level_enough() {
    const int32_t roll = player_flight_data.roll;
    // Roll must be strictly within a right angle either way, so at 90 degrees of bank no recon is
    // taken.
    return roll > -int32_t(RIGHT_ANGLE) && roll < int32_t(RIGHT_ANGLE);
}

Waypoint* find_recon_waypoint() {
    // Needs a user drone, roll within ±90 degrees, and the sky state below the clouds.
    if (!user_drone || !wings_level_enough() || sky_state != SKY_BELOW_CLOUDS) return nullptr;
    const Vector3& own = player_object->pose->position;
    for (Waypoint* w = user_drone->first_waypoint; w; w = w->next) {
        if (w->type != WAYPOINT_RECON) continue;
        // Returns the first recon waypoint in route order that is within RECON_REACH on the ground
        // plane and whose letter has not been sent, so one press reports one waypoint.
        if (estimate_distance_2d(w->x - own.x, w->y - own.y) < RECON_REACH && !recon_sent(w->letter)) return w;
    }
    return nullptr;
}

// A decoy leaves when its refire time has come and one is left.
int launch_decoy(int weapon, int32_t interval, void (*launch)(Drone*), void (*send)()) {
    // Returns 0 without launching before the refire time, or when none are left.
    if (game_clock < next_fire_time[weapon] || rounds_per_weapon[weapon] <= 0) return 0;
    // Without a user drone the launch itself is skipped, but the count, refire time and send still
    // go ahead.
    if (user_drone) launch(user_drone);
    // With unlimited_weapons the stock stays put, while the refire time still applies.
    if (!unlimited_weapons) --rounds_per_weapon[weapon];
    next_fire_time[weapon] = game_clock + interval;
    send();
    return 1;
}

bool within_right_angle(uint32_t angle) {
    // Reads the binary angle as signed: 0xC0000000 is -90 degrees and passes, while 0x80000001 is
    // just past -180 degrees and fails.
    const int32_t a = int32_t(angle);
    return a >= -int32_t(RIGHT_ANGLE) && a <= int32_t(RIGHT_ANGLE);
}

}  // namespace

bool is_gun_weapon(int weapon_id) { return weapon_id == WEAPON_GUN || weapon_id == WEAPON_GEPOD; }
// Relies on ids WEAPON_MK_82 to WEAPON_MK84_RET being contiguous: the plain and retarded Mk bombs.
bool is_bomb_weapon(int weapon_id) { return weapon_id >= WEAPON_MK_82 && weapon_id <= WEAPON_MK84_RET; }
bool is_dispenser_weapon(int weapon_id) { return weapon_id == WEAPON_CBU_87B || weapon_id == WEAPON_CBU_89B; }

bool weapon_key_gate(int key_code) {
    // Returning false leaves the key unhandled. The pilot seat never works the weapons, and a
    // gunner's key that queue_remote_key takes is not acted on here.
    if (net_game().control_mode == CONTROL_PILOT) return false;
    if (net_game().control_mode == CONTROL_GUNNER && queue_remote_key(key_code)) return false;
    return true;
}

// The end states in which weapon keys are consumed but do nothing.
bool player_crashed() { return die_flag == END_COLLISION || die_flag == END_CRASH || die_flag == END_DITCHED; }

bool weapon_suits_mode(int weapon_id) {
    const int kind = weapon_info[weapon_id].weapon_kind;
    // Guns suit both modes.
    if (weapons_air_mode) return kind == WEAPON_KIND_AAM || kind == WEAPON_KIND_GUN;
    return kind == WEAPON_KIND_AGM || kind == WEAPON_KIND_BOMB || kind == WEAPON_KIND_GUN;
}

bool weapon_matches(int filter, int weapon_id) { return filter == -1 || filter == weapon_id; }

bool weapon_ready(int weapon_id) {
    // A first_hardpoint of -1 means the weapon is carried nowhere.
    return first_hardpoint[weapon_id] != -1 && game_clock >= next_fire_time[weapon_id] &&
           rounds_per_weapon[weapon_id] > 0;
}

int select_next_weapon(int filter) { return select_stepping(filter, 1); }
int select_previous_weapon(int filter) { return select_stepping(filter, -1); }

int select_weapon_key(int key_code) {
    if (!weapon_key_gate(key_code)) return 0;
    if (key_code & KEY_CTRL) {
        // A Ctrl press is consumed even when nothing is deselected.
        if (flight_running && weapon_selected == 1) deselect();
        return 1;
    }
    if (key_code & KEY_ALT) {
        cycle_release_quantity();
        return 1;
    }
    if (player_crashed()) return 1;
    // In air mode the first press turns automatic gun aim to manual, and the next sets automatic
    // again and steps on. So the gun takes two presses in air mode and one in ground mode.
    if (is_gun_weapon(selected_weapon)) {
        if (weapons_air_mode && get_gun_aim_mode() == GUN_AIM_AUTOMATIC) {
            set_gun_aim_mode(GUN_AIM_MANUAL);
        } else {
            if (weapons_air_mode) set_gun_aim_mode(GUN_AIM_AUTOMATIC);
            select_next_weapon(-1);
        }
    } else if (is_bomb_weapon(selected_weapon) || is_dispenser_weapon(selected_weapon)) {
        const int mode = get_bomb_delivery_mode();
        // Bombs cycle CCIP, LAY, LOFT, then back to CCIP on the next weapon; dispensers skip LOFT
        // and move on from LAY.
        if (mode == BOMB_MODE_CCIP) {
            set_bomb_delivery_mode(BOMB_MODE_LAY);
        } else if (mode == BOMB_MODE_LAY && is_bomb_weapon(selected_weapon)) {
            set_bomb_delivery_mode(BOMB_MODE_LOFT);
        } else {
            set_bomb_delivery_mode(BOMB_MODE_CCIP);
            select_next_weapon(-1);
        }
    } else {
        // Any other weapon resets both modes, so the next weapon starts at CCIP with automatic gun
        // aim.
        set_bomb_delivery_mode(BOMB_MODE_CCIP);
        set_gun_aim_mode(GUN_AIM_AUTOMATIC);
        select_next_weapon(-1);
    }
    return 1;
}

int select_previous_key(int key_code) {
    if (!weapon_key_gate(key_code)) return 0;
    if (player_crashed()) return 1;
    if (is_gun_weapon(selected_weapon)) {
        // Going backwards, ground mode leaves the gun at once; air mode first goes from automatic
        // to manual aim, then back to automatic on leaving.
        if (!weapons_air_mode) {
            select_previous_weapon(-1);
        } else if (get_gun_aim_mode() == GUN_AIM_AUTOMATIC) {
            set_gun_aim_mode(GUN_AIM_MANUAL);
        } else {
            set_gun_aim_mode(GUN_AIM_AUTOMATIC);
            select_previous_weapon(-1);
        }
    } else if (is_bomb_weapon(selected_weapon) || is_dispenser_weapon(selected_weapon)) {
        const int mode = get_bomb_delivery_mode();
        // Stepping back always returns to CCIP. A bomb leaves only from CCIP, so LOFT and LAY each
        // go to CCIP first, while a dispenser leaves from any mode but LAY.
        set_bomb_delivery_mode(BOMB_MODE_CCIP);
        if (mode == BOMB_MODE_CCIP || (is_dispenser_weapon(selected_weapon) && mode != BOMB_MODE_LAY))
            select_previous_weapon(-1);
    } else {
        // LOFT is set before stepping back, the last mode of the forward cycle.
        set_bomb_delivery_mode(BOMB_MODE_LOFT);
        set_gun_aim_mode(GUN_AIM_AUTOMATIC);
        select_previous_weapon(-1);
    }
    return 1;
}

void cycle_release_quantity() {
    // Only weapons of the bomb kind have a release quantity.
    if (weapon_info[selected_weapon].weapon_kind != WEAPON_KIND_BOMB) return;
    const int h = first_hardpoint[selected_weapon];
    if (h == -1) return;
    const int mirror = mirror_hardpoint[h];
    // The quantity is shared by the hardpoint and its mirror. It counts up to their combined
    // rounds and then wraps to 1: with 4 rounds in all, 2 becomes 3 and 4 becomes 1.
    const int32_t total = count_hardpoint_rounds(h) + count_hardpoint_rounds(mirror);
    const int32_t quantity = hardpoints[h].release_quantity;
    hardpoints[h].release_quantity = total > quantity ? quantity + 1 : 1;
    hardpoints[mirror].release_quantity = hardpoints[h].release_quantity;
}

int launch_flare(int key_code) {
    if (!weapon_key_gate(key_code)) return 0;
    // Flares refire at half their table interval, chaff at the full one.
    return launch_decoy(WEAPON_FLARE, weapon_info[WEAPON_FLARE].fire_interval / 2, launch_drone_flare, send_flare_launch);
}

int launch_chaff(int key_code) {
    if (!weapon_key_gate(key_code)) return 0;
    return launch_decoy(WEAPON_CHAFF, weapon_info[WEAPON_CHAFF].fire_interval, launch_drone_chaff, send_chaff_launch);
}

int recon_key(int key_code) {
    // Unlike weapon_key_gate, a key that the gunner's queue takes counts as handled here and
    // returns 1.
    if (net_game().control_mode == CONTROL_PILOT) return 0;
    if (net_game().control_mode == CONTROL_GUNNER && queue_remote_key(key_code)) return 1;
    // A failed recon system consumes the key with no message.
    if (has_failure(FAIL_RECON)) return 1;
    if (Waypoint* w = find_recon_waypoint()) {
        record_recon_sent(w->letter);
        post_message("RECON SENT", 1, 200);
        play_speech(SPEECH_RECON_SENT);
    } else {
        post_message("NO RECON", 1, 200);
        play_speech(SPEECH_NO_RECON);
    }
    return 1;
}

void reset_recon() {
    recon_required = 0;
    // Counts the recon waypoints along the user drone's route; with no user drone, none are
    // required.
    for (Waypoint* w = user_drone ? user_drone->first_waypoint : nullptr; w; w = w->next)
        if (w->type == WAYPOINT_RECON) ++recon_required;
    recon_sent_letters[0] = 0;
    recon_sent_count = 0;
}

int check_target_in_range() {
    const WeaponInfo& info = weapon_info[selected_weapon];
    const Vector3& own = player_object->pose->position;
    const int32_t* nose = player_position->matrix[1];
    const Vector3 forward = {nose[0], nose[1], nose[2]};
    Vector3 motion;
    // The target's direction of motion, taken relative to the player's nose, gives the heading
    // that scales the closing correction below.
    get_target_direction(&designated_target, motion);
    normalize_vector(motion);
    uint32_t heading = 0, elevation = 0;
    compute_relative_angles(motion, forward, heading, elevation);
    // Starts from the stored position so a failed lookup still leaves one to measure from; a
    // ground object's height comes back as 0.
    Vector3 at = designated_target.position;
    get_target_position(&designated_target, at);
    const int32_t distance = measure_distance_3d(at.x - own.x, at.y - own.y, at.z - own.z);
    const uint32_t magnitude = fixed_magnitude(int32_t(heading));
    // The cosine of that heading, read from sin_table at the heading's magnitude rounded to the
    // nearest step by the bit below, and scaled to -1..1 by dividing by INT32_MAX.
    const double cosine = sin_table[(magnitude >> 19) + ((magnitude >> 18) & 1) + 2048] / 2147483647.0;
    // Reach is max range less the distance the target covers in closing_time_factor seconds along
    // the nose, cut to 90%. For example, max_range 100000, speed 1000, factor 5 and cosine 1 give
    // 0.9 × 95000 = 85500. A negative cosine lengthens the reach.
    const int32_t reach = int32_t(
        0.9 * (info.max_range - cosine * get_target_speed(&designated_target) * info.closing_time_factor));
    if (distance >= reach) return 0;
    Vector3 line = {at.x - own.x, at.y - own.y, at.z - own.z};
    normalize_vector(line);
    compute_relative_angles(line, forward, heading, elevation);
    // Once in reach, the line to the target must also lie within 90 degrees of the nose in both
    // heading and elevation.
    return within_right_angle(heading) && within_right_angle(elevation) ? 1 : 0;
}

void update_in_range_cue() {
    // No cue without a designated target or with the selected weapon out of rounds;
    // check_target_in_range is called only otherwise.
    in_range_cue = designated_target.kind != TARGET_NONE && rounds_per_weapon[selected_weapon] > 0
                       ? check_target_in_range()
                       : 0;
}

int get_in_range_cue() { return in_range_cue; }
void reset_in_range_cue() { in_range_cue = 0; }

// Nothing sets the countermeasures' repeat, so there is never a decoy to repeat.
void repeat_countermeasures() {}

void reset_weapon_modes() {
    weapons_air_mode = 1;
    reset_release_messages();
}

void register_weapon_keys() {
    // Space is bound both polled and as a plain press. Enter with any modifiers selects, with its
    // Ctrl and Alt uses handled inside select_weapon_key, and Shift+Enter is bound separately to
    // step back.
    const struct {
        int code;
        HotKeyHandler handler;
    } keys[] = {{KEY_ANY_MODIFIERS | SCAN_ENTER, select_weapon_key},
                {KEY_POLLED | SCAN_SPACE, fire_weapon},
                {SCAN_SPACE, fire_weapon},
                {SCAN_C, in_play_only<launch_chaff>},
                {SCAN_F, in_play_only<launch_flare>},
                {SCAN_T, in_play_only<recon_key>},
                {SCAN_J, in_play_only<jettison_tanks>},
                {KEY_CTRL | SCAN_J, in_play_only<jettison_stores>},
                {KEY_ALT | SCAN_J, in_play_only<jettison_all>},
                {KEY_SHIFT | SCAN_ENTER, select_previous_key}};
    for (const auto& key : keys) add_hot_key(key.code, key.handler);
}

}  // namespace vyr
