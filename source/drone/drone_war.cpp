/*
 * Runs the fighting of drones and of the gameplay grid's air-defence sites each frame.
 * update_drone_war steps each computer-run, moving, activated leader and then its members. Each
 * step drops a destroyed target, searches by class on one frame in four per drone, and fires by
 * class at whatever target is held. update_ground_war visits the grid cells within two tiles of
 * the player, where each live SAM or AAA site keeps or finds an aircraft target, turns to it and
 * fires on its own shot clock. fire_at_next_waypoint_sector lets a drone shell its next waypoint's
 * sector while keeping the target it holds.
 */
#include "source/drone/drone_war.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/3dvisual/ground_objects.h"
#include "library/debug/fatal.h"
#include "library/maths/matrix.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "source/avionics/threat_warning.h"
#include "source/base/frame_clock.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/warmodel/sector_search.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/drone_fire.h"
#include "source/weapons/launch.h"
#include "source/weapons/object_types.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "source/drone/drone_war";
// Sites search no further than this even when their weapon reaches further.
constexpr int32_t SITE_RANGE_LIMIT = 4 * STATUTE_MILE;
constexpr double BOMB_RELEASE_WINDOW = 0.1;  // seconds
// Time to target for a drone with no speed, so the release window is never met.
constexpr double NEVER = 2147483647.0;
// A position shifted right by this is a tile index, for sector searches and gameplay_grid alike.
constexpr int TILE_SHIFT = 22;
constexpr int GROUND_WAR_REACH = 2;  // tiles around the player's

// What a step of the drone war answers: a leader that found nothing leaves its members idle.
constexpr int STEP_IDLE = 0;
constexpr int STEP_NOTHING_FOUND = 1;
// Returned whenever a target is held after the search, even if nothing is fired.
constexpr int STEP_FOUGHT = 2;

// Every side but allied maps to allied, so callers keep to the two warring sides first.
int opposite_side(int side) { return side == SIDE_ALLIED ? SIDE_ENEMY : SIDE_ALLIED; }

// Each drone searches only on frames whose count matches its index modulo 4: index 6 searches on
// frames 2, 6 and 10, and a quarter of the drones search each frame.
bool search_frame(const Drone* drone) { return drone->index % 4 == frame_count % 4; }

// A new target is told it was picked, and the player warned; the first shot waits the side's
// reaction.
void announce_target(Drone* drone, Target* target) {
    if (Drone* victim = get_target_drone(target)) {
        notice_attacker(victim, &drone->target);
        if (victim == user_drone) add_threat(&drone->target);
    }
    // The next shot is pushed back to at least now plus the side's reaction delay, never brought
    // forward.
    set_next_shot_time(drone, std::max(get_next_shot_time(drone), game_clock + compute_reaction_delay(drone->task->side)));
}

// Fixed-point artillery makes one target at its waypoint and first fires at its activation time.
// Recon artillery picks nothing. Line-of-sight artillery picks afresh from its waypoint's tile on
// each search frame. Any other task is fatal.
void acquire_artillery_target(Drone* drone) {
    const Waypoint* w = drone->current_waypoint;
    switch (drone->task->type) {
    case TASK_ARTILLERY_FIXED_POINT:
        if (drone->attack_target || !w) return;
        drone->attack_target = new_fixed_point_target({w->x, w->y, w->z});
        set_next_shot_time(drone, drone->activation_time);
        return;
    case TASK_ARTILLERY_RECON:
        return;
    case TASK_ARTILLERY_LINE_OF_SIGHT:
        if (!w) return;
        drone->attack_target = pick_sector_target(w->x >> TILE_SHIFT, w->y >> TILE_SHIFT, opposite_side(drone->task->side));
        return;
    default:
        report_fatal_error("Drone with task type %d, caught masquerading as artillery", SOURCE, __LINE__, drone->task->type);
    }
}

void acquire_surface_air_target(Drone* drone) {
    // A drone with no air reach never looks for aircraft.
    if (drone->air_max_range == 0) return;
    if (drone->attack_target) {
        // A held target is kept within one and a half times the air reach: reach 8000 keeps it to
        // 8000 + 4000 = 12000.
        if (are_targets_within_cells(drone->attack_target, &drone->target, drone->air_max_range + drone->air_max_range / 2))
            return;
        clear_drone_attack_target(drone);
    }
    // A new aircraft is sought between the air minimum and the lesser of the air maximum and the
    // attention range.
    Target* t = find_random_sector_aircraft(drone->pose.position, opposite_side(drone->task->side), drone->air_min_range,
                                            std::min(drone->air_max_range, drone->attention_range));
    drone->attack_target = t;
    if (t) announce_target(drone, t);
}

// Bombs fall for sqrt(2h / g) seconds; the release comes once per pass, while the time to the
// target shrinks through the fall time. 1 when the general air rule is still to be applied.
bool bombing_run(Drone* drone) {
    const int weapon = choose_drone_weapon(drone);
    // A bomber whose chosen weapon is no bomb gets false, so fire_air_drone fires nothing for it
    // until its bombs are gone.
    if (weapon <= 0 || weapon_info[weapon].weapon_kind != WEAPON_KIND_BOMB) return false;
    const Vector3 at = target_position(drone->attack_target);
    const int64_t dx = int64_t(at.x) - drone->pose.position.x, dy = int64_t(at.y) - drone->pose.position.y;
    const double distance = double(isqrt64(uint64_t(dx * dx + dy * dy)));
    const int32_t speed = get_drone_speed(drone);
    const double to_target = speed ? distance / speed : NEVER;
    // With z of 102400: 102400 / 256 = 400, times 64 is 25600, whose square root is 160, and times
    // 0.03125 that gives a 5 second fall.
    const double fall = std::sqrt(double(drone->pose.position.z / 256) * 64) * 0.03125;
    // last_bomb_time keeps the previous call's time to target, so this call can tell closing from
    // opening.
    const double before = drone->last_bomb_time;
    drone->last_bomb_time = to_target;
    if (fall <= to_target - BOMB_RELEASE_WINDOW || fall >= to_target + BOMB_RELEASE_WINDOW) return true;
    // Inside the window and closing, the bomb goes and the run ends with false, so the caller
    // fires no more; inside it but opening, the pass is missed and the target dropped.
    if (to_target < before) {
        fire_drone_weapon_at_target(drone);
        clear_drone_attack_target(drone);
        return false;
    }
    clear_drone_attack_target(drone);
    return true;
}

// Strategic and tactical bombers go through bombing_run until their bombs are gone, and a
// laser-guided bomber fires each call until then; every other case fires only while engaged.
void fire_air_drone(Drone* drone) {
    const int task = drone->task->type;
    if ((task == TASK_BOMBING_STRATEGIC || task == TASK_BOMBING_TACTICAL) && !(drone->mission_flags & DRONE_FLAG_BOMBS_GONE) &&
        !bombing_run(drone))
        return;
    if (!drone->attack_target) return;
    const bool laser_run = task == TASK_BOMBING_LASER_GUIDED && !(drone->mission_flags & DRONE_FLAG_BOMBS_GONE);
    if (laser_run || (drone->mission_flags & DRONE_FLAG_ENGAGED)) fire_drone_weapon_at_target(drone);
}

// A step is idle for an unarmed or destroyed drone, one of no warring side, an evacuation
// air-defence task, or one whose target was just destroyed. Off its search frame a drone only
// fires at a target it holds. On it, flyers at height 0 and every class not listed end idle, and
// the rest search before firing.
int update_drone_war_step(Drone* drone) {
    const int side = drone->task->side;
    if (!(drone->mission_flags & DRONE_FLAG_ARMED) || drone->destroyed || (side != SIDE_ALLIED && side != SIDE_ENEMY) ||
        drone->task->type == TASK_EVACUATION_AIR_DEFENCE)
        return STEP_IDLE;
    if (drone->attack_target && is_target_destroyed(drone->attack_target)) {
        clear_drone_attack_target(drone);
        return STEP_IDLE;
    }
    if (!search_frame(drone)) {
        if (!drone->attack_target) return STEP_IDLE;
    } else {
        switch (drone->drone_class) {
        case DRONE_CLASS_NONE:
            dump_drone(drone);
            report_fatal_error("Drone has not had its class defined", SOURCE, __LINE__);
            return STEP_IDLE;
        case DRONE_CLASS_HELICOPTER:
        case DRONE_CLASS_AIRCRAFT:
            if (drone->pose.position.z == 0) return STEP_IDLE;
            acquire_air_drone_target(drone);
            break;
        case DRONE_CLASS_VEHICLE:
        case DRONE_CLASS_SHIP:
            acquire_surface_air_target(drone);
            break;
        case DRONE_CLASS_ARTILLERY:
            acquire_artillery_target(drone);
            break;
        default:
            return STEP_IDLE;
        }
    }
    // Finding nothing stops update_drone_war stepping the rest of a formation.
    if (!drone->attack_target) return STEP_NOTHING_FOUND;
    switch (drone->drone_class) {
    case DRONE_CLASS_HELICOPTER:
    case DRONE_CLASS_AIRCRAFT:
        fire_air_drone(drone);
        break;
    case DRONE_CLASS_STRUCTURE:
        report_fatal_error("Drone with illegal class trying to fire.", SOURCE, __LINE__);
        break;
    // Soldiers fire nothing here, yet the step counts as fought.
    case DRONE_CLASS_HUMAN:
        break;
    default:
        fire_drone_weapon_at_target(drone);
    }
    return STEP_FOUGHT;
}

// Only drones the computer runs here: not the player's, not another machine's, already moving and
// past their activation time. Members are not checked.
bool takes_part(const Drone* drone) {
    return drone != user_drone && drone->player == -1 && (drone->mission_flags & DRONE_FLAG_MOVING) &&
           drone->activation_time <= game_clock;
}

// ---- The ground war of the gameplay grid's sites ----

ground_object* site_record(const GameplayObject* site) { return static_cast<ground_object*>(site->defence_target->object); }

// Turns the site to its target; the ground record keeps the heading's top 16 bits, so 0x40000000
// becomes 0x4000.
void face_gameplay_object_target(GameplayObject* site) {
    const Vector3 at = target_position(site->attack_target);
    const Vector3 from = target_position(site->defence_target);
    site->heading = int32_t(compute_bearing(at.x - from.x, at.y - from.y));
    if (ground_object* record = site_record(site)) record->heading = uint16_t(uint32_t(site->heading) >> 16);
}

// A held target is kept while alive and within the weapon's maximum range, measured in 3D;
// otherwise it is dropped. A new one is then sought only on frames divisible by 4, so every site
// searches on the same frame. A new target delays the shot by the side's reaction time and turns
// the site to it.
void acquire_gameplay_object_target(GameplayObject* site, int weapon) {
    const WeaponInfo& w = weapon_info[weapon];
    const Vector3 from = target_position(site->defence_target);
    Target* const before = site->attack_target;  // the player is warned only by a site newly on it
    if (Target* t = site->attack_target) {
        const Vector3 at = target_position(t);
        if (!is_target_destroyed(t) && estimate_distance_3d(at.x - from.x, at.y - from.y, at.z - from.z) <= w.max_range) return;
        site->attack_target = nullptr;
    }
    if (frame_count % 4 != 0) return;
    const int side = get_target_side(site->defence_target);
    if (side != SIDE_ALLIED && side != SIDE_ENEMY) return;
    site->attack_target = find_random_sector_aircraft(from, opposite_side(side), w.min_range, std::min(w.max_range, SITE_RANGE_LIMIT));
    if (!site->attack_target) return;
    site->next_shot_time = game_clock + compute_reaction_delay(side);
    // Finding the same player target again warns no more.
    if (get_target_drone(site->attack_target) == user_drone && site->attack_target != before) add_threat(site->defence_target);
    face_gameplay_object_target(site);
}

// Faces the target every frame but fires only when the shot clock is due and the weapon is a SAM
// or AAA. A launch not possible now retries next frame with no delay, and no line of sight drops
// the target. Any other result counts a shot and spaces the next by compute_fire_delay of the
// shots fired.
void fire_gameplay_object(GameplayObject* site, int weapon) {
    if (!site->attack_target) return;
    face_gameplay_object_target(site);
    if (game_clock < site->next_shot_time) return;
    const int kind = weapon_info[weapon].weapon_kind;
    if (kind != WEAPON_KIND_SAM && kind != WEAPON_KIND_AAA) {
        report_fatal_error("Gameplay object %s doesn't know how to fire %s", SOURCE, __LINE__,
                           get_object_type_name(get_target_object_number(site->defence_target)), get_weapon_name(weapon));
        return;
    }
    WeaponRound* round = nullptr;
    const int r = launch_drone_weapon(site->defence_target, site->attack_target, weapon, nullptr, round);
    if (r == DRONE_SHOT_NOT_NOW) return;
    if (r == DRONE_SHOT_NO_LINE) {
        site->attack_target = nullptr;
        return;
    }
    ++site->shots_fired;
    site->next_shot_time = game_clock + compute_fire_delay(weapon, site->shots_fired);
}

// Scans the SAM slots, then the AAA slots, each up to its first empty slot. Destroyed sites are
// passed over; a site without a defence target is fatal and ends the cell's scan.
void scan_gameplay_cell_defences(GameplayCell& cell) {
    for (auto* slots : {&cell.sam, &cell.aaa})
        for (GameplayObject* site : *slots) {
            if (!site) break;
            if (!site->defence_target) {
                report_fatal_error("Uninitialised gameplay object", SOURCE, __LINE__);
                return;
            }
            const ground_object* record = site_record(site);
            if (record && (record->flags & GROUND_DESTROYED)) continue;
            const int weapon = get_drone_type_current_weapon(get_target_object_number(site->defence_target));
            acquire_gameplay_object_target(site, weapon);
            fire_gameplay_object(site, weapon);
        }
}

}  // namespace

// Fortification tasks never fight. Members are stepped only after a leader that took part and did
// not come up empty, and only until one member comes up empty; a leader idle for lack of arms
// still lets its members fight.
void update_drone_war() {
    for (Task* task = get_first_task(); task; task = get_next_task(task)) {
        if (task->type == TASK_FORTIFICATIONS) continue;
        for (Drone* leader = task->first_drone; leader; leader = get_next_drone(leader)) {
            if (!takes_part(leader) || update_drone_war_step(leader) == STEP_NOTHING_FOUND) continue;
            for (Drone* member = leader->first_member; member; member = get_next_member(member))
                if (update_drone_war_step(member) == STEP_NOTHING_FOUND) break;
        }
    }
}

void update_ground_war() {
    // A 5 by 5 block of tiles around the player's, clamped to the grid: a player on tile 0 gets
    // columns 0 to 2.
    const int tx = player_position->position.x >> TILE_SHIFT, ty = player_position->position.y >> TILE_SHIFT;
    for (int x = std::max(0, tx - GROUND_WAR_REACH); x <= std::min(GAMEPLAY_GRID_SIZE - 1, tx + GROUND_WAR_REACH); ++x)
        for (int y = std::max(0, ty - GROUND_WAR_REACH); y <= std::min(GAMEPLAY_GRID_SIZE - 1, ty + GROUND_WAR_REACH); ++y) {
            // x picks a run of GAMEPLAY_GRID_SIZE cells and y the cell within it.
            GameplayCell& cell = gameplay_grid[x * GAMEPLAY_GRID_SIZE + y];
            const int side = cell.side & CELL_SIDE_MASK;
            if (side == SIDE_ALLIED || side == SIDE_ENEMY) scan_gameplay_cell_defences(cell);
        }
}

// The caller steps the ship on to the next waypoint; the sector shelled is that waypoint's.
void fire_at_next_waypoint_sector(Drone* drone) {
    const Waypoint* next = drone->current_waypoint ? drone->current_waypoint->next : nullptr;
    if (!next) return;
    Target* held = drone->attack_target;
    // The held target is set aside for the sector shot and put back whatever the shot did to
    // attack_target.
    drone->attack_target = pick_sector_target(next->x >> TILE_SHIFT, next->y >> TILE_SHIFT, opposite_side(drone->task->side));
    if (drone->attack_target) fire_drone_weapon_at_target(drone);
    drone->attack_target = held;
}

}  // namespace vyr
