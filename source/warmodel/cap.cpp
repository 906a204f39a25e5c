/*
 * Keeps one combat air patrol state per side: a list of opposing aircraft that the side's radar
 * can see over its own ground, and one assigned threat per patrol drone. init_cap checks the
 * patrol tasks, gives each drone a slot index and builds the first list. rebuild_cap_threats
 * refills both lists, and choose_cap_threat calls it again once the list is older than
 * THREAT_LIST_AGE. acquire_cap_target is the per-drone entry: it prefers an ordinary air-to-air
 * target, otherwise starts an intercept on the nearest listed threat. On later calls
 * follow_intercept switches between the live threat and a fixed point at its last seen position as
 * radar cover comes and goes.
 */
#include "source/warmodel/cap.h"

#include <algorithm>
#include <climits>

#include "library/debug/fatal.h"
#include "library/maths/vector.h"
#include "source/base/frame_clock.h"
#include "source/drone/drone.h"
#include "source/drone/drone_war.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/task.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/warmodel/sector_search.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

// Shared by the exported functions; threat_count is reset by each rebuild and assigned_threats is
// indexed by a drone's cap_index.
CapState allied_cap, enemy_cap;
// Game clock value of the last rebuild; zero after init_cap until its closing rebuild stamps it.
int32_t cap_threats_time;

namespace {

constexpr const char* SOURCE = "source/warmodel/cap";
constexpr int32_t THREAT_LIST_AGE = 2000;  // 10 s

void add_threat_to(CapState& cap, Target* target) {
    // Entries past CAP_THREAT_LIMIT are dropped without notice, so tiles later in the rebuild scan
    // lose out first.
    if (cap.threat_count < CAP_THREAT_LIMIT) cap.threats[cap.threat_count++] = target;
}

// The listed aircraft of `listed_side` in the tile that fly above the watching side's cover, over
// ground the watching side owns.
void list_visible(CapState& cap, const SectorData* aircraft_record, int cell_side, int watching_side,
                  int32_t (*cover)(int32_t, int32_t)) {
    if (cell_side != watching_side) return;
    // The record is read up to SECTOR_LIST_SIZE entries even when its count is larger.
    const int listed = std::min<int>(aircraft_record->aircraft_count, SECTOR_LIST_SIZE);
    for (int i = 0; i < listed; ++i) {
        Target* t = aircraft_record->aircraft[i];
        const Vector3 at = target_position(t);
        if (at.z > cover(at.x, at.y)) add_threat_to(cap, t);
    }
}

Target* choose_cap_threat(Drone* drone, CapState& cap) {
    // The list is refreshed on demand, so one drone asking for a threat can rebuild the lists of
    // both sides.
    if (game_clock - cap_threats_time > THREAT_LIST_AGE) rebuild_cap_threats();
    if (cap.threat_count == 0) return nullptr;
    Target* best = nullptr;
    int32_t best_distance = INT32_MAX;
    // A drone with zero speed never enters the loop body, so it gets no threat and its assigned
    // slot is set to null.
    for (int i = 0; i < cap.threat_count && get_drone_speed(drone) != 0; ++i) {
        Target* t = cap.threats[i];
        // Threats more than twice the attention range from the drone's route are skipped; the
        // doubling is done in 64 bits so it cannot overflow, and a route distance of INT32_MAX
        // skips the threat for any ordinary attention range.
        if (int64_t(get_route_distance(drone, t)) > 2 * int64_t(drone->attention_range)) continue;
        const Vector3 at = target_position(t);
        const int32_t d = estimate_distance_3d(at.x - drone->pose.position.x, at.y - drone->pose.position.y,
                                               at.z - drone->pose.position.z);
        // Ties keep the earlier listed threat.
        if (!best || d < best_distance) best = t, best_distance = d;
    }
    // The choice, null included, is stored so follow_intercept can compare the drone's current
    // target with what the list now assigns it.
    cap.assigned_threats[drone->cap_index] = best;
    return best;
}

// True when the threat flies higher than the radar cover of the drone's own side at the threat's
// ground position.
bool above_cover(const Drone* drone, const Target* threat) {
    const Vector3 at = target_position(threat);
    return at.z > (drone->task->side == SIDE_ALLIED ? get_allied_radar_cover(at.x, at.y) : get_enemy_radar_cover(at.x, at.y));
}

// The radar site of the drone's side at the threat's map position, or null where there is none.
const Target* radar_at(const Drone* drone, const Target* threat) {
    const Vector3 at = target_position(threat);
    return drone->task->side == SIDE_ALLIED ? get_allied_radar_at(at.x, at.y) : get_enemy_radar_at(at.x, at.y);
}

bool radar_up_at(const Drone* drone, const Target* threat) {
    const Target* radar = radar_at(drone, threat);
    return radar && !is_target_destroyed(radar);
}

// Not the negation of radar_up_at: with no radar at all both functions return false.
bool radar_destroyed_at(const Drone* drone, const Target* threat) {
    const Target* radar = radar_at(drone, threat);
    return radar && is_target_destroyed(radar);
}

int32_t distance_to(const Drone* drone, const Target* target) {
    const Vector3 at = target_position(target);
    return estimate_distance_2d(at.x - drone->pose.position.x, at.y - drone->pose.position.y);
}

void start_intercept(Drone* drone, Target* threat) {
    const Vector3 at = target_position(threat);
    const int32_t d = estimate_distance_3d(at.x - drone->pose.position.x, at.y - drone->pose.position.y,
                                           at.z - drone->pose.position.z);
    drone->attack_target = threat;
    drone->mission_flags = (drone->mission_flags | DRONE_FLAG_ENGAGED | DRONE_FLAG_CAP_INTERCEPT) & ~DRONE_FLAG_RETREAT;
    // The deadline is the estimated flight time, distance over speed (speed floored at 1) times
    // 1000. The division runs first, so d = 2500 at speed 1000 gives 2000 ticks, and any d below
    // the speed gives no delay.
    drone->reaction_time = game_clock + 1000 * (d / std::max(get_drone_speed(drone), 1));
}

// The fixed point of the threat's last known position goes back to the pool as the threat is
// taken again.
void take_threat_again(Drone* drone, Target* threat) {
    release_target(drone->attack_target);
    drone->attack_target = threat;
}

void follow_intercept(Drone* drone) {
    const int weapon = choose_drone_weapon(drone);
    // Reach is half again the chosen weapon's maximum range, e.g. 8000 becomes 12000; with no
    // weapon it is zero, so every distance counts as out of reach.
    const int64_t reach = weapon ? int64_t(weapon_info[weapon].max_range) * 3 / 2 : 0;
    Target* threat = (drone->task->side == SIDE_ALLIED ? allied_cap : enemy_cap).assigned_threats[drone->cap_index];
    // The drone is chasing a fixed point left where the threat was last seen under cover.
    if (drone->attack_target->kind == TARGET_FIXED_POINT) {
        // The patrol list no longer assigns this drone anything, so the chase ends.
        if (!threat) {
            clear_drone_attack_target(drone);
            return;
        }
        // The assigned threat is visible again, so the drone switches back to it at once.
        if (above_cover(drone, threat)) {
            take_threat_again(drone, threat);
            return;
        }
        // Until the drone is within reach of the last known position, it keeps flying there.
        if (distance_to(drone, drone->attack_target) >= reach) return;
        // At the last known position the threat is taken again only if it is itself within reach
        // and a working radar covers its spot; otherwise the chase is dropped.
        if (distance_to(drone, threat) < reach && radar_up_at(drone, threat))
            take_threat_again(drone, threat);
        else
            clear_drone_attack_target(drone);
        return;
    }
    Target* target = drone->attack_target;
    // Chasing a live threat: it gives way to a fixed point at its current position when it has
    // dropped below cover beyond reach, or when the radar covering its spot is destroyed.
    if ((!above_cover(drone, target) && distance_to(drone, target) > reach) || radar_destroyed_at(drone, target))
        drone->attack_target = new_fixed_point_target(target_position(target));
}

}  // namespace

// Entries added here last only until the next rebuild, which resets both counts.
void add_allied_cap_threat(Target* target) { add_threat_to(allied_cap, target); }
void add_enemy_cap_threat(Target* target) { add_threat_to(enemy_cap, target); }

void rebuild_cap_threats() {
    allied_cap.threat_count = enemy_cap.threat_count = 0;
    for (int tx = 0; tx < SECTOR_TILES; ++tx)
        for (int ty = 0; ty < SECTOR_TILES; ++ty) {
            const SectorData* allied = sector_grid[tx][ty][0];
            const SectorData* enemy = sector_grid[tx][ty][1];
            // Tiles lacking either side's sector record are skipped for both sides.
            if (!allied || !enemy) continue;
            // The gameplay grid is indexed x-major with GAMEPLAY_GRID_SIZE as the row length,
            // using sector tile coordinates.
            const int cell_side = gameplay_grid[tx * GAMEPLAY_GRID_SIZE + ty].side & CELL_SIDE_MASK;
            // Each side lists the other side's aircraft, and only while its own radar in that tile
            // is not down.
            if (!is_allied_radar_down(tx, ty)) list_visible(allied_cap, enemy, cell_side, SIDE_ALLIED, get_allied_radar_cover);
            if (!is_enemy_radar_down(tx, ty)) list_visible(enemy_cap, allied, cell_side, SIDE_ENEMY, get_enemy_radar_cover);
        }
    cap_threats_time = game_clock;
}

Target* get_allied_cap_threat(Drone* drone) { return choose_cap_threat(drone, allied_cap); }
Target* get_enemy_cap_threat(Drone* drone) { return choose_cap_threat(drone, enemy_cap); }

void init_cap() {
    // At most one patrol task per side; a second one, or a task on neither side, stops setup with
    // a fatal error and leaves later tasks unprocessed.
    bool allied_seen = false, enemy_seen = false;
    for (Task* task = get_first_task(); task; task = get_next_task(task)) {
        if (task->type != TASK_COMBAT_AIR_PATROL) continue;
        const bool allied = task->side == SIDE_ALLIED;
        if (!allied && task->side != SIDE_ENEMY) {
            report_fatal_error("Combat Air Patrol not on either side", SOURCE, __LINE__);
            return;
        }
        bool& seen = allied ? allied_seen : enemy_seen;
        if (seen) {
            report_fatal_error(allied ? "More than one allied CAP task present" : "More than one enemy CAP task present",
                               SOURCE, __LINE__);
            return;
        }
        seen = true;
        CapState& cap = allied ? allied_cap : enemy_cap;
        cap.drone_count = 0;
        for (Drone* drone = task->first_drone; drone; drone = get_next_drone(drone)) {
            if (cap.drone_count >= CAP_DRONE_LIMIT) {
                report_fatal_error(allied ? "Too many drones in allied CAP task, limit %d" : "Too many drones in enemy CAP task, limit %d",
                                   SOURCE, __LINE__, CAP_DRONE_LIMIT);
                return;
            }
            // Slot indices follow the task's drone order from zero; going past CAP_DRONE_LIMIT is
            // fatal.
            drone->cap_index = uint8_t(cap.drone_count);
            cap.assigned_threats[cap.drone_count++] = nullptr;
        }
    }
    // Both threat arrays are cleared in full, not just by count, before the first rebuild.
    for (CapState* cap : {&allied_cap, &enemy_cap}) {
        cap->threat_count = 0;
        for (Target*& threat : cap->threats) threat = nullptr;
    }
    cap_threats_time = 0;
    rebuild_cap_threats();
}

void acquire_cap_target(Drone* drone) {
    // Only drones given a slot by init_cap may use this; any other drone carries NO_CAP_INDEX.
    if (drone->cap_index == NO_CAP_INDEX) {
        report_fatal_error("Non-CAP drone trying to get target from CAP system", SOURCE, __LINE__);
        return;
    }
    if (!drone->attack_target) {
        acquire_air_to_air_target(drone);
        if (drone->attack_target) {
            // A target found by the ordinary search is not a patrol intercept, so the flag is
            // cleared and follow_intercept will not manage it.
            drone->mission_flags &= ~DRONE_FLAG_CAP_INTERCEPT;
            return;
        }
        Target* threat = drone->task->side == SIDE_ALLIED ? get_allied_cap_threat(drone) : get_enemy_cap_threat(drone);
        if (!threat) return;
        const Drone* victim = get_target_drone(threat);
        // Helicopters take only helicopter threats; any other threat leaves the drone without a
        // target.
        if (drone->drone_class == DRONE_CLASS_HELICOPTER && (!victim || victim->drone_class != DRONE_CLASS_HELICOPTER)) {
            drone->mission_flags &= ~DRONE_FLAG_CAP_INTERCEPT;
            return;
        }
        start_intercept(drone, threat);
        return;
    }
    // Targets without the intercept flag are left alone here.
    if (drone->mission_flags & DRONE_FLAG_CAP_INTERCEPT) follow_intercept(drone);
}

}  // namespace vyr
