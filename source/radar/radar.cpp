/*
 * Holds the radar's settings and the keys and per-frame steps that change them. The air scan's
 * range, display scale, scan volume and slew limits come from one row of TWS_ROWS or ACM_ROWS,
 * picked by submode and range; apply_row copies the row into the globals and recomputes the scan
 * edge. RCR instead sizes its own radius and scale from the designated contact's group.
 * register_radar_keys, called from init_radar, binds the handlers, and slew_scan_centre and
 * slew_radar_cursor run each frame to move the scan centre and step the designation among air or
 * ground contacts.
 */
#include "source/radar/radar.h"

#include <algorithm>

#include "library/debug/fatal.h"
#include "library/maths/trig.h"
#include "library/system/key.h"
#include "source/avionics/mfd.h"
#include "source/avionics/targeting_pod.h"
#include "source/avionics/threat_warning.h"
#include "source/base/control_inputs.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/base/view_state.h"
#include "source/drone/user_drone.h"
#include "source/radar/air_radar.h"
#include "source/radar/ground_radar.h"
#include "source/radar/target_select.h"
#include "source/sound/triggers.h"
#include "source/weapons/designation.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapon_select.h"

namespace vyr {

int32_t radar_on = 0;
// Air mode at start; toggle_air_ground_mode keeps the two flags opposite.
int32_t radar_air_mode = 1, radar_ground_mode = 0;
int32_t air_submode = RADAR_TWS, saved_air_submode = RADAR_TWS;
int32_t ground_submode = GROUND_GVT, saved_ground_submode = GROUND_GVT;
int32_t ground_radar_frozen = 0;
int32_t show_all_contacts = 1;
int32_t auto_ecm_on = 0;
int32_t air_range_nm = 0, air_range = 0;
int32_t requested_range_nm = 0;
int32_t radar_scan_range = 0;
int32_t radar_display_scale = 0;
int32_t scan_half_width = 0, scan_half_width_deg = 0, scan_half_height = 0;
int32_t scan_figure = 0;
int32_t scan_azimuth_limit = 0, scan_elevation_limit = 0;
int32_t scan_edge_at_range = 0;
int32_t scan_azimuth = 0, scan_elevation = 0;
int32_t rcr_radius = 0;
int32_t ground_range_nm = 0, ground_range = 0;
int32_t ground_sector_half_angle = 0;
int32_t ground_name_display = 0;
Vector3 frozen_position = {};

namespace {

constexpr int32_t DEGREES_10 = 0x71c71c7, DEGREES_15 = 0xaaaaaab, DEGREES_20 = 0xe38e38e,
                  DEGREES_30 = 0x15555555, DEGREES_40 = 0x1c71c71c, DEGREES_45 = 0x20000000,
                  DEGREES_55 = 0x271c71c8, DEGREES_60 = 0x2aaaaaab;

// One range step of the scan table, copied field by field into the globals by apply_row.
struct ScanRow {
    int32_t range_nm, range, display_scale;
    int32_t half_width, half_width_deg, half_height;
    int32_t figure;
    int32_t azimuth_limit, elevation_limit;
};

// The first row of each table is the one a range not in it gets.
constexpr ScanRow TWS_ROWS[] = {
    {15, 23331840, 583296, DEGREES_15, 15, DEGREES_60, 6, DEGREES_45, DEGREES_15},
    {25, 38886400, 972160, DEGREES_30, 30, DEGREES_45, 4, DEGREES_30, DEGREES_30},
    {35, 54440960, 1361024, DEGREES_60, 60, DEGREES_30, 2, 0, DEGREES_45},
};
// Listed from 10 down to 6 nm, so 10 nm is both the fallback and the start of the range cycle.
constexpr ScanRow ACM_ROWS[] = {
    {10, 15554560, 388864, DEGREES_10, 10, DEGREES_40, 40, DEGREES_55, 0},
    {8, 12443648, 311091, DEGREES_30, 30, DEGREES_20, 20, DEGREES_45, DEGREES_10},
    {6, 9332736, 233318, DEGREES_60, 60, DEGREES_20, 20, DEGREES_30, DEGREES_20},
};

// The ground range cycle in nautical miles; ranges not in it fall back to 10.
constexpr int32_t GROUND_RANGE_STEPS[] = {2, 5, 10};
constexpr int32_t RCR_START_RADIUS = NAUTICAL_MILE;
// Pace of the cursor steps, in the ticks slew_radar_cursor accumulates.
constexpr int32_t CURSOR_STEP_TICKS = 50;
// Stick inputs must reach this magnitude to count as a step.
constexpr int32_t HALF_DEFLECTION = 0x3fffffff;
constexpr int MESSAGE_PRIORITY = 2, MESSAGE_TICKS = 400;

// They live across flights: only clamped, never reset.
int32_t elevation_slew = 0, azimuth_slew = 0;
// At 50 so that the first frame of the first flight steps at once.
int32_t cursor_step_ticks = CURSOR_STEP_TICKS;
// The forces_type that was in effect when the automatic ECM came on, restored when it goes off.
int32_t ecm_saved_forces_type = 0;

// Linear search on range_nm; a range not in the table gets rows[0], 15 nm for TWS and 10 nm for
// ACM.
template <size_t N>
const ScanRow& find_row(const ScanRow (&rows)[N], int32_t range_nm) {
    for (const ScanRow& row : rows)
        if (row.range_nm == range_nm) return row;
    return rows[0];
}

// Any submode other than ACM reads the TWS table.
const ScanRow& row_for(int32_t submode, int32_t range_nm) {
    return submode == RADAR_ACM ? find_row(ACM_ROWS, range_nm) : find_row(TWS_ROWS, range_nm);
}

// air_range times tan(half width) as sin over cos in 64 bits; for the 15 nm row with DEGREES_15
// that is about 23331840 x 0.268, near 6.25 million.
void compute_scan_edge() {
    scan_edge_at_range =
        int32_t(int64_t(air_range) * lookup_sin(uint32_t(scan_half_width)) / lookup_cos(uint32_t(scan_half_width)));
}

void apply_row(const ScanRow& row) {
    air_range_nm = row.range_nm;
    air_range = row.range;
    radar_display_scale = row.display_scale;
    scan_half_width = row.half_width;
    scan_half_width_deg = row.half_width_deg;
    scan_half_height = row.half_height;
    scan_figure = row.figure;
    scan_azimuth_limit = row.azimuth_limit;
    scan_elevation_limit = row.elevation_limit;
    compute_scan_edge();
}

// The next (direction 1) or previous entry of a cycle of three; a value outside it gets `fallback`.
int32_t step_cycle(const int32_t (&cycle)[3], int32_t value, int direction, int32_t fallback) {
    for (int i = 0; i < 3; ++i)
        if (cycle[i] == value) return cycle[(i + (direction == 1 ? 1 : 2)) % 3];
    return fallback;
}

void post(const char* text) { post_message(text, MESSAGE_PRIORITY, MESSAGE_TICKS); }

// Page of the MFD that has focus: the left one when the active MFD is 1.
int focused_mfd_page() { return get_active_mfd() == 1 ? get_left_mfd_page() : get_right_mfd_page(); }

int32_t slew_step(int32_t accumulator, int32_t input, int32_t limit) {
    // Moves by the input scaled by twice the limit and the frame fraction, then clamps to plus or
    // minus the limit; a row whose limit is 0 pins the centre to 0.
    const int64_t moved = int64_t(accumulator) + mul31(input, mul31(2 * limit, frame_fraction));
    return int32_t(std::clamp<int64_t>(moved, -int64_t(limit), limit));
}

// Keyboard inputs count at any deflection, the stick's from half deflection on.
int input_direction(int32_t input) {
    // The keyboard counts any nonzero input; the stick counts only from HALF_DEFLECTION either
    // way.
    const int32_t threshold = control_type == CONTROL_KEYBOARD ? 1 : HALF_DEFLECTION;
    return input >= threshold ? 1 : input <= -threshold ? -1 : 0;
}

int target_step_key(int key_code) {
    // Shift steps by two instead of one.
    const int step = key_code & KEY_SHIFT ? 2 : 1;
    // With the AGM-88A the step goes only to the HARM's own target list.
    if (selected_weapon == WEAPON_AGM_88A) {
        request_harm_target_step(step);
        return 1;
    }
    follow_best_target = 0;
    // On the pod page in ground mode the pod's track steps; otherwise the step is left for target
    // selection unless the control mode is pilot.
    if (focused_mfd_page() == MFD_POD && !radar_air_mode)
        update_pod_track(step);
    else if (net_game().control_mode != CONTROL_PILOT)
        target_step_request = step;
    return 1;
}

int auto_target_key(int) {
    // Returning 0 in pilot control mode leaves the key unhandled.
    if (net_game().control_mode == CONTROL_PILOT) return 0;
    auto_target_on = !auto_target_on;
    post(auto_target_on ? "AUTO TARGET ON" : "AUTO TARGET OFF");
    // Following the best target matches the new state, and any pending manual step is dropped.
    follow_best_target = auto_target_on;
    target_step_request = 0;
    return 1;
}

int radar_power_key(int) {
    radar_on = !radar_on;
    post(radar_on ? "RADAR ON" : "RADAR OFF");
    // Turning the radar on brings up its page; focus is updated either way.
    if (radar_on) show_radar_page();
    update_mfd_focus();
    play_click_sound();
    return 1;
}

int ecm_key(int) {
    // With the ECM failed the key changes nothing but still refreshes the lamp and clicks.
    if (!has_failure(FAIL_ECM)) {
        if (!has_ecm_pod()) {
            auto_ecm_on = 0;
        } else if (!auto_ecm_on) {
            auto_ecm_on = 1;
            ecm_saved_forces_type = forces_type;
            // Lowers the forces type by one while ECM is on, never below 0; example: 3 becomes 2
            // and is restored to 3 when it goes off.
            if (forces_type > 0) --forces_type;
            post("AUTO ECM ON");
        } else {
            forces_type = ecm_saved_forces_type;
            auto_ecm_on = 0;
            post("AUTO ECM OFF");
        }
    }
    // The ECM lamp bit mirrors auto_ecm_on; the other lamp bits are kept.
    threat_lamp_bits = uint8_t((threat_lamp_bits & ~THREAT_LAMP_ECM_ON) | (auto_ecm_on ? THREAT_LAMP_ECM_ON : 0));
    play_click_sound();
    return 1;
}

int contact_filter_key(int) {
    // Only in air mode, where the air scan reads it.
    if (radar_air_mode) show_all_contacts = !show_all_contacts;
    return 1;
}

int dogfight_key(int) {
    play_click_sound();
    // Dogfight is an air mode, so ground mode is left first.
    if (radar_ground_mode) toggle_air_ground_mode();
    // The previous submode and range are saved so they can be restored after ACM.
    saved_air_submode = air_submode;
    requested_range_nm = air_range_nm;
    air_submode = RADAR_ACM;
    if (selected_weapon != WEAPON_AIM_9M) {
        // Tries each weapon in turn and stops at the first that ends up selected; an AIM-9M
        // already selected is kept.
        for (int weapon : {WEAPON_AIM_9M, WEAPON_AMRAAM, WEAPON_GUN, WEAPON_GEPOD}) {
            select_next_weapon(weapon);
            if (selected_weapon == weapon) break;
        }
    }
    show_radar_page();
    radar_on = 1;
    return 1;
}

void enter_rcr() {
    // Nothing happens without a designated contact that heads a group, or without any air
    // contacts.
    const AirContact* designated = find_designated_air_contact();
    if (!designated || !designated->group_head || !air_contact_head) return;
    int32_t widest = 0;
    const Vector3& centre = designated->target.position;
    // The widest is the greatest distance from the designated contact to any other member of its
    // group; a lone contact leaves it 0.
    for (const AirContact* c = air_contact_head; c; c = c->next) {
        if (c == designated || c->group != designated->group) continue;
        widest = std::max(widest, measure_distance_3d(c->target.position.x - centre.x, c->target.position.y - centre.y,
                                                      c->target.position.z - centre.z));
    }
    saved_air_submode = air_submode;
    air_submode = RADAR_RCR;
    requested_range_nm = air_range_nm;
    // A quarter of margin: widest 4000 gives rcr_radius 5000 and radar_display_scale 2 x 5000 / 40
    // = 250.
    rcr_radius = widest + widest / 4;
    radar_display_scale = 2 * rcr_radius / 40;
}

int rcr_freeze_key(int) {
    // The key does nothing while the radar is off.
    if (!radar_on) return 1;
    if (radar_air_mode) {
        if (air_submode == RADAR_RCR) {
            air_submode = saved_air_submode;
            // Leaving RCR restores the saved submode and its scan row.
            set_radar_scan();
        } else {
            enter_rcr();
        }
    } else if (radar_ground_mode) {
        ground_radar_frozen = !ground_radar_frozen;
        if (ground_radar_frozen) {
            post("RADAR FROZEN");
            saved_ground_submode = ground_submode;
            ground_submode = GROUND_FRZ;
        } else {
            post("RADAR RESTORED");
            ground_submode = saved_ground_submode;
        }
        // Both freezing and unfreezing record the position and restart the trail, so the trail
        // always begins at the moment of the switch.
        frozen_position = player_position->position;
        reset_radar_trail();
    }
    return 1;
}

int submode_key(int) {
    play_click_sound();
    const int page = focused_mfd_page();
    // On the pod page the pod's track mode flips; on the radar page the submode does; any other
    // page gets only the click.
    if (page == MFD_POD) {
        set_pod_track_mode(!get_pod_track_mode());
    } else if (page == MFD_RADAR) {
        if (radar_air_mode) {
            saved_air_submode = air_submode;
            air_submode = air_submode == RADAR_TWS ? RADAR_ACM : RADAR_TWS;
            set_radar_scan();
        } else if (radar_ground_mode && ground_submode != GROUND_FRZ) {
            // A frozen map keeps GROUND_FRZ; switching GVT and FTT drops the laser spot and asks
            // for a new target because the kept categories change.
            ground_submode = ground_submode == GROUND_GVT ? GROUND_FTT : GROUND_GVT;
            laser_spot_target.kind = TARGET_NONE;
            reacquire_target = 1;
        }
    }
    return 1;
}

}  // namespace

int toggle_air_ground_mode(int) {
    weapons_air_mode = !weapons_air_mode;
    // A selected weapon that is not a gun is replaced through select_next_weapon(-1).
    if (weapon_selected && weapon_info[selected_weapon].weapon_kind != WEAPON_KIND_GUN) select_next_weapon(-1);
    radar_air_mode = weapons_air_mode;
    // The radar's modes follow the weapons' mode, so exactly one of the two flags is set.
    radar_ground_mode = !weapons_air_mode;
    post_message(weapons_air_mode ? "AIR MODE" : "GROUND MODE", 2, 400);
    // Dropping the designation keeps a target of the old mode from carrying over.
    designated_target.kind = TARGET_NONE;
    return 1;
}

void register_radar_keys() {
    // Backspace with or without Shift goes to the same handler, which reads Shift from the key
    // code for the step size.
    add_hot_key(KEY_SHIFT | SCAN_BACKSPACE, target_step_key);
    add_hot_key(SCAN_O, auto_target_key);
    add_hot_key(SCAN_BACKSPACE, target_step_key);
    add_hot_key(SCAN_R, radar_power_key);
    add_hot_key(SCAN_E, ecm_key);
    add_hot_key(SCAN_Y, contact_filter_key);
    add_hot_key(KEY_SHIFT | SCAN_Y, contact_filter_key);
    add_hot_key(SCAN_K, dogfight_key);
    add_hot_key(SCAN_H, rcr_freeze_key);
    add_hot_key(SCAN_D, submode_key);
    add_hot_key(KEY_ANY_MODIFIERS | SCAN_KEYPAD_3, toggle_air_ground_mode);
    // Debug watches on the designation's and laser spot's priorities.
    watch_debug_value("Current Priority", 0, &designated_target.priority);
    watch_debug_value("Current Lazer", 0, &laser_spot_target.priority);
}

void init_radar() {
    register_radar_keys();
    // 0 is RADAR_TWS and GROUND_GVT.
    saved_air_submode = saved_ground_submode = 0;
    radar_air_mode = 1;
    radar_ground_mode = 0;
    auto_ecm_on = 0;

    ground_range_nm = 10;
    ground_range = 10 * NAUTICAL_MILE;
    ground_submode = GROUND_GVT;
    ground_radar_frozen = 0;
    ground_sector_half_angle = DEGREES_45;
    ground_name_display = 0;

    air_submode = RADAR_TWS;
    requested_range_nm = 35;
    apply_row(find_row(TWS_ROWS, 35));
    // The scan accepts contacts out to the 35 nm row's range from the start.
    radar_scan_range = air_range;
    show_all_contacts = 1;
    rcr_radius = RCR_START_RADIUS;

    radar_on = 0;

    // Automatic targeting starts on and follows the best target, with a reacquisition requested.
    auto_target_on = follow_best_target = reacquire_target = 1;
    designated_target.kind = TARGET_NONE;
    laser_spot_target.kind = TARGET_NONE;
    target_step_request = 0;
}

void set_radar_scan() {
    // Ground mode has no scan row, so nothing changes there.
    if (!radar_air_mode) return;
    // RCR keeps its own scale and radius, but radar_scan_range is still reset to air_range.
    if (air_submode != RADAR_RCR) apply_row(row_for(air_submode, requested_range_nm));
    radar_scan_range = air_range;
}

void cycle_radar_range(int direction) {
    if (radar_air_mode) {
        // requested_range_nm is left unchanged by these steps.
        if (air_submode == RADAR_TWS)
            apply_row(find_row(TWS_ROWS, step_cycle({15, 25, 35}, air_range_nm, direction, 15)));
        else if (air_submode == RADAR_ACM)
            apply_row(find_row(ACM_ROWS, step_cycle({10, 8, 6}, air_range_nm, direction, 10)));
        radar_scan_range = air_range;
    } else if (radar_ground_mode) {
        ground_range_nm = step_cycle(GROUND_RANGE_STEPS, ground_range_nm, direction, 10);
        // Example: 10 nm stepped with direction 1 wraps to 2 nm, so ground_range becomes 2 x
        // NAUTICAL_MILE.
        ground_range = ground_range_nm * NAUTICAL_MILE;
    }
}

// requested_range_nm is left unchanged too.
void set_acm_range(int range_nm) { apply_row(find_row(ACM_ROWS, range_nm)); }

void slew_scan_centre() {
    int32_t vertical = 0, horizontal = 0;
    // Without Ctrl the inputs stay 0, yet the step still clamps to the current row's limits.
    if (is_key_down(SCAN_CTRL)) get_slew_inputs(vertical, horizontal);
    scan_elevation = elevation_slew = slew_step(elevation_slew, vertical, scan_elevation_limit);
    scan_azimuth = azimuth_slew = slew_step(azimuth_slew, horizontal, scan_azimuth_limit);
}

void slew_radar_cursor() {
    if (cursor_step_ticks < CURSOR_STEP_TICKS) {
        // Adds 200 x frame_fraction in 31-bit fixed point, rounded, until 50 is reached; only then
        // does a step happen and the count restart.
        cursor_step_ticks += int32_t((int64_t(200) * frame_fraction + (int64_t(1) << 30)) >> 31);
        return;
    }
    cursor_step_ticks = 0;
    int32_t vertical = 0, horizontal = 0;
    get_slew_inputs(vertical, horizontal);
    // Outside the cockpit view the pace resets but no step is taken.
    if (view_mode != VIEW_COCKPIT) return;
    const int up_down = input_direction(vertical), left_right = input_direction(horizontal);
    if (radar_air_mode) {
        // Each axis can give one step per pace, so a diagonal input steps twice.
        if (up_down > 0) step_air_contact_up();
        if (up_down < 0) step_air_contact_down();
        if (left_right > 0) step_air_contact_right();
        if (left_right < 0) step_air_contact_left();
    } else if (radar_ground_mode) {
        if (up_down > 0) step_ground_contact_up();
        if (up_down < 0) step_ground_contact_down();
        if (left_right > 0) step_ground_contact_right();
        if (left_right < 0) step_ground_contact_left();
    }
}

int is_auto_target_on() { return auto_target_on; }

void switch_ecm_off() {
    // Same restoration as ecm_key's off branch, without the message or click.
    forces_type = ecm_saved_forces_type;
    auto_ecm_on = 0;
    threat_lamp_bits &= uint8_t(~THREAT_LAMP_ECM_ON);
}

// Returns 1 only for the AGM-65E, AGM-65G, GBU-12, GBU-16 and GBU-10.
int is_laser_weapon_selected() {
    switch (selected_weapon) {
    case WEAPON_AGM_65E: case WEAPON_AGM_65G: case WEAPON_GBU_12: case WEAPON_GBU_16: case WEAPON_GBU_10: return 1;
    default: return 0;
    }
}

}  // namespace vyr
