/*
 * Finds targets for drones by scanning the sector grid around a position, and drives target choice
 * and engagement state for air drones. find_sector_target tests the drone's own tile and then
 * square rings of tiles out to LAST_RING, taking a random hit from the first ring that yields any;
 * the find_* wrappers differ only in the per-tile test they pass. acquire_air_drone_target
 * dispatches on the task type to per-task routines that set attack_target, mission_flags and
 * reaction_time, then checks the weapon and warns the victim of a new target.
 * check_air_drone_target moves each drone through engage, retreat and re-engage steps timed by
 * reaction_time.
 */
#include "source/warmodel/sector_search.h"

#include <algorithm>
#include <climits>
#include <span>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/terrain.h"
#include "library/3dvisual/world.h"
#include "library/debug/fatal.h"
#include "source/avionics/threat_warning.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/drone/air_manoeuvre.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/drone_war.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/task.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/sound/triggers.h"
#include "source/warmodel/cap.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/designation.h"
#include "source/weapons/launch.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

namespace {

// A sector tile spans 1 << 22 world units; HALF_TILE is half of that and is used to round ranges
// to tiles.
constexpr int TILE_SHIFT = 22;
constexpr int32_t HALF_TILE = 0x200000;
// Rings beyond three tiles out are never searched, whatever the maximum range.
constexpr int LAST_RING = 3;
// Ring 3 makes 4 * (2 * 3 + 1) = 28 tile tests, corners included twice, so one ring's hits always
// fit.
constexpr int MAX_CANDIDATES = 28;
constexpr int32_t LOWEST_AIRCRAFT = 7680;  // 30 ft

int32_t tile_rounded(int32_t range) {
    // Rounds to the nearest whole number of tiles, with an exact half rounding down: 3 << 21 (one
    // and a half tiles) gives 1, one unit more gives 2.
    return (range >> TILE_SHIFT) + ((range & ((1 << TILE_SHIFT) - 1)) > HALF_TILE ? 1 : 0);
}

// The side's listed entries of a tile: the first eight of its aircraft or surface list.
std::span<Target*> listed(int tile_x, int tile_y, int side, bool aircraft) {
    SectorData* record = get_sector_data(side, tile_x, tile_y);
    // A tile with no record for the side yields an empty span.
    if (!record) return {};
    if (aircraft) return {record->aircraft, size_t(std::min(record->aircraft_count, SECTOR_LIST_SIZE))};
    return {record->surface, size_t(std::min(record->surface_count, SECTOR_LIST_SIZE))};
}

int32_t distance_2d(const Vector3& from, const Target* target) {
    const Vector3 at = target_position(target);
    return estimate_distance_2d(at.x - from.x, at.y - from.y);
}

// Ties keep the earlier entry; with no accepted entry the result is null.
Target* nearest_of(std::span<Target*> targets, const Vector3& from, bool (*accept)(const Target*)) {
    Target* best = nullptr;
    int32_t best_distance = INT32_MAX;
    for (Target* t : targets) {
        if (!accept(t)) continue;
        const int32_t d = distance_2d(from, t);
        if (d < best_distance) best = t, best_distance = d;
    }
    return best;
}

// An empty span gives null; otherwise each entry is equally likely.
Target* random_of(std::span<Target*> targets) { return targets.empty() ? nullptr : targets[war_random() % targets.size()]; }

bool flying_high_enough(const Target* t) { return target_position(t).z >= LOWEST_AIRCRAFT; }
bool any(const Target*) { return true; }

bool in_air_defence_task(const Target* t) {
    const Drone* d = get_target_drone(t);
    // Accepts only targets whose drone is on an artillery air defence task; targets with no drone
    // are rejected.
    return d && d->task && d->task->type == TASK_ARTILLERY_AIR_DEFENCE;
}

// The tile's live AAA then SAM sites; each list ends at its first empty slot, and the sites count
// only for the side that owns the tile.
int collect_sites(int tile_x, int tile_y, int side, Target* (&out)[4]) {
    GameplayCell& cell = gameplay_grid[tile_x * GAMEPLAY_GRID_SIZE + tile_y];
    // The ownership check applies only to sides 1 and 2; any other side value takes the sites of
    // every tile.
    if ((side == 1 || side == 2) && (cell.side & CELL_SIDE_MASK) != side) return 0;
    int n = 0;
    for (auto* slots : {&cell.aaa, &cell.sam})
        for (GameplayObject* site : *slots) {
            if (!site) break;
            // Destroyed sites, and sites with no defence target, are skipped without ending the
            // list.
            if (site->defence_target && !is_target_destroyed(site->defence_target)) out[n++] = site->defence_target;
        }
    return n;
}

Target* nearest_aircraft_test(int x, int y, int side, const Vector3& from) {
    return nearest_of(listed(x, y, side, true), from, flying_high_enough);
}

Target* nearest_surface_test(int x, int y, int side, const Vector3& from) {
    return nearest_of(listed(x, y, side, false), from, any);
}

Target* random_aircraft_test(int x, int y, int side, const Vector3&) {
    Target* t = random_of(listed(x, y, side, true));
    // A random pick that lands on a low aircraft fails for this tile rather than trying another
    // entry.
    return t && flying_high_enough(t) ? t : nullptr;
}

Target* random_live_surface_test(int x, int y, int side, const Vector3&) {
    Target* t = pick_sector_target(x, y, side);
    if (!t) return nullptr;
    const auto* instance = static_cast<const ObjectInstance*>(t->object);
    // Rejected only when the picked target's instance is flagged inactive; a target with no object
    // is kept.
    return instance && (instance->flags & INSTANCE_INACTIVE) ? nullptr : t;
}

Target* nearest_air_defence_test(int x, int y, int side, const Vector3& from) {
    Target* sites[4];
    const int n = collect_sites(x, y, side, sites);
    // Gameplay-cell sites come first; listed surface drones on artillery air defence tasks are the
    // fallback.
    if (Target* site = nearest_of({sites, size_t(n)}, from, any)) return site;
    return nearest_of(listed(x, y, side, false), from, in_air_defence_task);
}

Target* random_air_defence_test(int x, int y, int side, const Vector3&) {
    Target* artillery[SECTOR_LIST_SIZE];
    int n = 0;
    // The reverse of the nearest test: a random artillery air defence drone first, and a random
    // site only when there is none.
    for (Target* t : listed(x, y, side, false))
        if (in_air_defence_task(t)) artillery[n++] = t;
    if (n) return artillery[war_random() % n];
    Target* sites[4];
    return random_of({sites, size_t(collect_sites(x, y, side, sites))});
}

// Shared result buffers: each collect call overwrites them, so a returned pointer holds its
// contents only until the next call of the same function.
NearbyDrone nearby_drones[NEARBY_LIMIT];
NearbyGroundObject nearby_ground_objects[NEARBY_LIMIT];

// Coordinates off the map use the edge tile.
int tile_of(int32_t coordinate) { return std::clamp(coordinate >> TILE_SHIFT, 0, SECTOR_TILES - 1); }

}  // namespace

Target* find_sector_target(SectorTest test, const Vector3& position, int side, int32_t minimum, int32_t maximum) {
    // Arithmetic shift, so positions off the map give tile indices outside the grid; ring tiles
    // are range-checked one by one.
    const int tx = position.x >> TILE_SHIFT, ty = position.y >> TILE_SHIFT;
    // Example: minimum 0 and maximum 10 tiles give first 0 and last 3, so the own tile is tried
    // first and then rings 1 to 3.
    const int first = tile_rounded(minimum), last = std::min(tile_rounded(maximum), LAST_RING);
    // The own tile is tried only when the minimum range rounds to zero tiles and the position lies
    // on the grid.
    if (first == 0 && tx >= 0 && tx < SECTOR_TILES && ty >= 0 && ty < SECTOR_TILES)
        if (Target* t = test(tx, ty, side, position)) return t;
    Target* candidates[MAX_CANDIDATES];
    for (int k = std::max(first, 1); k <= last; ++k) {
        int n = 0;
        auto try_tile = [&](int x, int y) {
            if (x < 0 || x >= SECTOR_TILES || y < 0 || y >= SECTOR_TILES || n == MAX_CANDIDATES) return;
            if (Target* t = test(x, y, side, position)) candidates[n++] = t;
        };
        // Each side of the ring runs over 2k + 1 tiles, so every corner is tested twice.
        for (int i = 0; i <= 2 * k; ++i) {
            try_tile(tx - k, ty - k + i);
            try_tile(tx - k + i, ty + k);
            try_tile(tx + k, ty + k - i);
            try_tile(tx + k - i, ty - k);
        }
        // The first ring with any hit wins and one of its candidates is picked at random, so a
        // nearer ring beats a farther one but distance within the ring does not matter; a corner
        // hit sits twice in the list and is twice as likely.
        if (n) return candidates[war_random() % n];
    }
    return nullptr;
}

Target* find_nearest_sector_aircraft(const Vector3& p, int side, int32_t minimum, int32_t maximum) {
    return find_sector_target(nearest_aircraft_test, p, side, minimum, maximum);
}
Target* find_nearest_sector_surface(const Vector3& p, int side, int32_t minimum, int32_t maximum) {
    return find_sector_target(nearest_surface_test, p, side, minimum, maximum);
}
Target* find_random_sector_aircraft(const Vector3& p, int side, int32_t minimum, int32_t maximum) {
    return find_sector_target(random_aircraft_test, p, side, minimum, maximum);
}
Target* find_random_live_sector_surface(const Vector3& p, int side, int32_t minimum, int32_t maximum) {
    return find_sector_target(random_live_surface_test, p, side, minimum, maximum);
}
Target* find_nearest_air_defence(const Vector3& p, int side, int32_t minimum, int32_t maximum) {
    return find_sector_target(nearest_air_defence_test, p, side, minimum, maximum);
}
Target* find_random_air_defence(const Vector3& p, int side, int32_t minimum, int32_t maximum) {
    return find_sector_target(random_air_defence_test, p, side, minimum, maximum);
}

Target* pick_sector_target(int tile_x, int tile_y, int side) { return random_of(listed(tile_x, tile_y, side, false)); }

NearbyDrone* collect_mobile_objects_near(const Vector3& point, int32_t range, int side, int& count) {
    count = 0;
    // Only the single tile holding the point is scanned, so drones in neighbouring tiles are not
    // considered even within range; scanning stops at NEARBY_LIMIT results.
    for (ObjectInstance* i = mobile_object_tiles[tile_of(point.x)][tile_of(point.y)]; i && count < NEARBY_LIMIT; i = i->next) {
        if (i->owner_kind != OWNER_DRONE || (i->flags & INSTANCE_INACTIVE)) continue;
        Drone* d = static_cast<Drone*>(i->owner);
        // The player's drone, drones without a task and drones of other sides are left out.
        if (d == user_drone || !d->task || d->task->side != side) continue;
        const int32_t distance = estimate_distance_2d(d->pose.position.x - point.x, d->pose.position.y - point.y);
        // Only drones strictly closer than range are kept, stored with their distance.
        if (distance < range) nearby_drones[count++] = {d, distance};
    }
    return nearby_drones;
}

NearbyGroundObject* collect_ground_objects_near(const Vector3& point, int32_t range, int side, int& count) {
    count = 0;
    // Ground object lists are indexed x-major by tile, with SECTOR_TILES per row.
    const int tile = tile_of(point.x) * SECTOR_TILES + tile_of(point.y);
    int16_t* list = ground_object_list(current_world_settings ? current_world_settings->dynamic_ground_objects : nullptr, tile);
    ground_object* records = list ? ground_object_records(list) : nullptr;
    for (int i = 0; i < ground_object_count(list) && count < NEARBY_LIMIT; ++i) {
        ground_object& record = records[i];
        // Records of type zero, destroyed records, and records whose side field in the flags
        // differs from side are skipped.
        if (!record.type || (record.flags & GROUND_DESTROYED) || ((record.flags & GROUND_SIDE_MASK) >> GROUND_SIDE_SHIFT) != side)
            continue;
        const Vector3 at = ground_object_position(tile, record);
        const int32_t distance = estimate_distance_2d(at.x - point.x, at.y - point.y);
        if (distance < range) nearby_ground_objects[count++] = {&record, distance};
    }
    return nearby_ground_objects;
}

namespace {

constexpr const char* SOURCE = "source/warmodel/sector_search";
constexpr int32_t AIR_ENGAGEMENT_TICKS = 12000;  // 60 to 70 s with the spread
constexpr int32_t AIR_ENGAGEMENT_SPREAD = 2000;
// Half the base air engagement time.
constexpr int32_t STRIKE_ENGAGEMENT_TICKS = 6000;
// How long a bomber keeps a fighter it has seen ahead before its next look.
constexpr int32_t BOMBER_LOOK_TICKS = 1000;
constexpr int BOMBING_START_SAMPLE = 155;

int opposite_side(const Drone* drone) { return drone->task->side == SIDE_ALLIED ? SIDE_ENEMY : SIDE_ALLIED; }

bool at_target_waypoint(const Drone* drone) {
    return drone->current_waypoint && drone->current_waypoint->type == WAYPOINT_TARGET;
}

int tile_coordinate(int32_t c) { return c >> TILE_SHIFT; }

// Ids outside 1 to WEAPON_COUNT - 1 count as kind 0.
int weapon_kind(int weapon_id) { return weapon_id > 0 && weapon_id < WEAPON_COUNT ? weapon_info[weapon_id].weapon_kind : 0; }

// The player's type carries any store on slots 1..4; the other types keep their bombs in slot 1.
bool has_bombs(const Drone* drone) {
    const int object_number = get_drone_object_number(drone);
    if (object_number != OBJ_VYR_WINGMAN) return drone->weapon_slots[1].rounds > 0;
    for (int slot = 4; slot >= 1; --slot)
        if (drone->weapon_slots[slot].rounds > 0 && weapon_kind(get_drone_type_weapon(object_number, slot)) == WEAPON_KIND_BOMB)
            return true;
    return false;
}

bool has_strike_weapon(const Drone* drone) {
    const int object_number = get_drone_object_number(drone);
    // Other types count any rounds in slot 0 or 1; the player's type scans slots 4 down to 0 for a
    // loaded AGM or gun.
    if (object_number != OBJ_VYR_WINGMAN) return drone->weapon_slots[1].rounds > 0 || drone->weapon_slots[0].rounds > 0;
    for (int slot = 4; slot >= 0; --slot) {
        const int kind = weapon_kind(get_drone_type_weapon(object_number, slot));
        if (drone->weapon_slots[slot].rounds > 0 && (kind == WEAPON_KIND_AGM || kind == WEAPON_KIND_GUN)) return true;
    }
    return false;
}

bool is_ground_target(Target* target) { return get_target_domain(target) == TARGET_DOMAIN_GROUND; }

void drop_ground_target(Drone* drone) {
    // Air targets survive; only a ground target is cleared.
    if (drone->attack_target && is_ground_target(drone->attack_target)) clear_drone_attack_target(drone);
}

// The target of a pool slot goes back before another takes its place, or the slot is lost until
// the next mission.
void replace_attack_target(Drone* drone, Target* target) {
    if (drone->attack_target && drone->attack_target != target && drone->attack_target->kind == TARGET_FIXED_POINT)
        release_target(drone->attack_target);
    drone->attack_target = target;
}

// Sets a deadline from now; ENGAGED is set and RETREAT cleared together.
void engage(Drone* drone, Target* target, int32_t ticks) {
    drone->reaction_time = game_clock + ticks;
    drone->mission_flags = (drone->mission_flags | DRONE_FLAG_ENGAGED) & ~DRONE_FLAG_RETREAT;
    drone->attack_target = target;
}

void acquire_strike_target(Drone* drone) {
    if (drone->attack_target) {
        // A held strike target is kept until its deadline, then dropped; no new target is sought
        // in the same call.
        if (game_clock >= drone->reaction_time) clear_drone_attack_target(drone);
        return;
    }
    // After a drop the deadline has already passed, so the next call can search at once.
    if (game_clock < drone->reaction_time || !has_strike_weapon(drone)) return;
    Target* t = nullptr;
    // A strike task picks only at its Target waypoint, from the opposite side's list in the
    // waypoint's tile; other tasks search rings around the drone for air defences between
    // ground_min_range and the smaller of air_max_range and attention_range.
    if (drone->task->type == TASK_STRIKE) {
        if (!at_target_waypoint(drone)) return;
        t = pick_sector_target(tile_coordinate(drone->current_waypoint->x), tile_coordinate(drone->current_waypoint->y),
                               opposite_side(drone));
    } else {
        t = find_random_air_defence(drone->pose.position, opposite_side(drone), drone->ground_min_range,
                                    std::min(drone->air_max_range, drone->attention_range));
    }
    // Targets behind, farther than a quarter of the attention range from the route (20000 for an
    // attention range of 80000), or out of sight are refused for this call.
    if (!t || is_target_to_rear(drone, t) || get_route_distance(drone, t) > drone->attention_range / 4 ||
        !has_line_of_sight(&drone->target, t))
        return;
    engage(drone, t, STRIKE_ENGAGEMENT_TICKS);
}

// A bomber's look around for fighters away from its Target waypoint.
void look_for_fighters(Drone* drone) {
    // An expired look drops the target before the search.
    if (game_clock > drone->reaction_time) clear_drone_attack_target(drone);
    Target* t = find_random_sector_aircraft(drone->pose.position, opposite_side(drone), drone->air_min_range,
                                            std::min(drone->air_max_range, drone->attention_range));
    // The search result replaces the target even when null, which returns a fixed point target to
    // the pool and leaves the bomber with none.
    replace_attack_target(drone, t);
    // A fighter ahead holds the bomber for BOMBER_LOOK_TICKS with ENGAGED cleared; one behind
    // stays as target without a new deadline.
    if (t && !is_target_to_rear(drone, t)) {
        drone->reaction_time = game_clock + BOMBER_LOOK_TICKS;
        drone->mission_flags &= ~DRONE_FLAG_ENGAGED;
    }
}

// A wingman of the player's type out of bombs flies on as a strike aircraft.
void turn_to_strike(Drone* drone) {
    drone->mission_flags |= DRONE_FLAG_BOMBS_GONE;
    drone->task->type = TASK_STRIKE;
}

void acquire_strategic_bombing_target(Drone* drone) {
    // Out of bombs: the player's type becomes a strike aircraft and gets its target on later
    // calls; other types drop any ground target and look for aircraft.
    if (!has_bombs(drone)) {
        if (get_drone_object_number(drone) == OBJ_VYR_WINGMAN) {
            turn_to_strike(drone);
            return;
        }
        drop_ground_target(drone);
        acquire_air_to_air_target(drone);
        return;
    }
    if (!at_target_waypoint(drone)) {
        look_for_fighters(drone);
        return;
    }
    // At the Target waypoint only a ground target is kept; otherwise the bomber aims at a fixed
    // point on the ground under the waypoint.
    if (drone->attack_target && !is_ground_target(drone->attack_target)) clear_drone_attack_target(drone);
    if (!drone->attack_target) {
        const Waypoint* w = drone->current_waypoint;
        drone->attack_target = new_fixed_point_target({w->x, w->y, get_ground_height(w->x, w->y)});
    }
}

void acquire_tactical_bombing_target(Drone* drone) {
    if (!has_bombs(drone)) {
        if (get_drone_object_number(drone) == OBJ_VYR_WINGMAN) {
            // Unlike the strategic case, the converted wingman carries on in this call with the
            // bombing steps below.
            turn_to_strike(drone);
        } else {
            drop_ground_target(drone);
            // Other types search the air only when they are not already holding an air target.
            if (!drone->attack_target) acquire_air_to_air_target(drone);
            return;
        }
    }
    if (!at_target_waypoint(drone)) {
        look_for_fighters(drone);
        return;
    }
    // A ground target behind the bomber, or any non-ground target, is dropped before a new pick.
    if (drone->attack_target && (is_target_to_rear(drone, drone->attack_target) || !is_ground_target(drone->attack_target)))
        clear_drone_attack_target(drone);
    if (drone->attack_target) return;
    // A random listed surface target of the opposite side in the waypoint's tile; a null pick
    // leaves the bomber without a target until a later call.
    Target* t = pick_sector_target(tile_coordinate(drone->current_waypoint->x), tile_coordinate(drone->current_waypoint->y),
                                   opposite_side(drone));
    drone->attack_target = t;
    // A target ahead clears ENGAGED, as in look_for_fighters.
    if (t && !is_target_to_rear(drone, t)) drone->mission_flags &= ~DRONE_FLAG_ENGAGED;
}

void acquire_laser_bombing_target(Drone* drone) {
    if (!has_bombs(drone)) {
        if (get_drone_object_number(drone) == OBJ_VYR_WINGMAN) {
            // The converted wingman is not flagged BOMBS_GONE here and goes on with the laser
            // steps.
            drone->task->type = TASK_STRIKE;
        } else {
            drop_ground_target(drone);
            acquire_air_to_air_target(drone);
            return;
        }
    }
    // Targets of kind NONE or behind the drone are cleared on every call, at the waypoint or away
    // from it.
    if (drone->attack_target && (drone->attack_target->kind == TARGET_NONE || is_target_to_rear(drone, drone->attack_target)))
        clear_drone_attack_target(drone);
    if (!at_target_waypoint(drone)) {
        // Clearing the flag away from the waypoint lets the announcement play again at the next
        // Target waypoint.
        drone->mission_flags &= ~DRONE_FLAG_BOMBING_START;
        return;
    }
    // The radio sample and message run once per arrival.
    if (!(drone->mission_flags & DRONE_FLAG_BOMBING_START)) {
        play_radio_sample(BOMBING_START_SAMPLE);
        post_message("Bombing Start", 2, 400);
        drone->mission_flags |= DRONE_FLAG_BOMBING_START;
    }
    const Waypoint* w = drone->current_waypoint;
    // The designated ground object becomes the target only when it is ahead and in the same tile
    // as the waypoint; otherwise the current target stays.
    if (designated_target.kind == TARGET_GROUND_OBJECT && !is_target_to_rear(drone, &designated_target)) {
        const Vector3 at = target_position(&designated_target);
        if (tile_coordinate(at.x) == tile_coordinate(w->x) && tile_coordinate(at.y) == tile_coordinate(w->y))
            replace_attack_target(drone, &designated_target);
    }
}

constexpr int32_t ENGAGE_AGAIN_TICKS = 3000;
constexpr int32_t REACTION_END_TICKS = 2000;
constexpr int32_t OUT_OF_REACH_TICKS = 400, OUT_OF_REACH_SPREAD = 600;
constexpr int32_t TOO_CLOSE_TICKS = 100, TOO_CLOSE_SPREAD = 400;
constexpr int32_t DAMAGE_RETREAT_TICKS = 600;
constexpr int DAMAGE_RISE_LIMIT = 10;
// Returned by chase_range when a ground target is held without range checks.
constexpr int32_t KEEP_GROUND_TARGET = -1;

// Strictly after the deadline, unlike the >= test in acquire_strike_target.
bool time_passed(const Drone* drone) { return game_clock > drone->reaction_time; }

// How far from its route the task chases an air target; KEEP_GROUND_TARGET when a ground target
// is simply held. An unknown task is fatal.
int32_t chase_range(Drone* drone) {
    const int32_t attention = drone->attention_range;
    const bool ground = is_ground_target(drone->attack_target);
    switch (drone->task->type) {
    case TASK_BATTLEFIELD_AIR_INTERDICTION:
    case TASK_STRATEGIC_INTERDICTION:
    case TASK_COUNTER_AIR:
    case TASK_OFFENSIVE_SWEEP:
    case TASK_COMBAT_AIR_PATROL:
    case TASK_EVACUATION_AIR_DEFENCE:
        return attention;
    case TASK_STRIKE:
    case TASK_ESCORT_COVER:
        // Example: attention 64000 gives 64000 for the sweep and patrol tasks, 8000 for strike and
        // escort, 4000 for an air target under defence suppression and 32000 for an air target of
        // a bomber.
        return attention / 8;
    case TASK_DEFENCE_SUPPRESSION:
        return ground ? KEEP_GROUND_TARGET : attention / 16;
    case TASK_BOMBING_STRATEGIC:
    case TASK_BOMBING_TACTICAL:
    case TASK_BOMBING_LASER_GUIDED:
        return ground ? KEEP_GROUND_TARGET : attention / 2;
    default:
        report_fatal_error("Air drone shouldn't have this task type", SOURCE, __LINE__);
        return KEEP_GROUND_TARGET;
    }
}

void engage_again(Drone* drone) {
    // Re-engages only after the deadline, then for ENGAGE_AGAIN_TICKS; until then the drone stays
    // disengaged.
    if (!time_passed(drone)) return;
    drone->reaction_time = game_clock + ENGAGE_AGAIN_TICKS;
    drone->mission_flags = (drone->mission_flags | DRONE_FLAG_ENGAGED) & ~DRONE_FLAG_RETREAT;
}

}  // namespace

void acquire_air_to_air_target(Drone* drone) {
    // An existing target or a zero attention range skips the search.
    if (drone->attack_target || drone->attention_range == 0) return;
    Target* t = find_random_sector_aircraft(drone->pose.position, opposite_side(drone), drone->air_min_range,
                                            drone->attention_range);
    // A failed search clears ENGAGED but leaves the reaction time unchanged.
    if (!t || get_route_distance(drone, t) > drone->attention_range || !has_line_of_sight(&drone->target, t)) {
        drone->mission_flags &= ~DRONE_FLAG_ENGAGED;
        return;
    }
    if (drone->drone_class == DRONE_CLASS_HELICOPTER) {
        const Drone* victim = get_target_drone(t);
        // Helicopters only engage helicopters; a refusal here leaves the flags as they were.
        if (!victim || victim->drone_class != DRONE_CLASS_HELICOPTER) return;
    }
    // The engagement lasts 12000 plus 0 to 1999 ticks.
    engage(drone, t, AIR_ENGAGEMENT_TICKS + next_game_random() % AIR_ENGAGEMENT_SPREAD);
}

void acquire_air_drone_target(Drone* drone) {
    // Nothing is chosen before the drone's reaction deadline.
    if (game_clock < drone->reaction_time) return;
    Target* before = drone->attack_target;
    switch (drone->task->type) {
    case TASK_BATTLEFIELD_AIR_INTERDICTION:
    case TASK_STRATEGIC_INTERDICTION:
    case TASK_COUNTER_AIR:
    case TASK_OFFENSIVE_SWEEP:
        acquire_air_to_air_target(drone);
        break;
    case TASK_ESCORT_COVER:
        // Escort cover prefers aircraft and falls back to strike targets.
        acquire_air_to_air_target(drone);
        if (!drone->attack_target) acquire_strike_target(drone);
        break;
    case TASK_DEFENCE_SUPPRESSION:
    case TASK_STRIKE:
        acquire_strike_target(drone);
        break;
    case TASK_BOMBING_STRATEGIC:
        acquire_strategic_bombing_target(drone);
        break;
    case TASK_BOMBING_TACTICAL:
        acquire_tactical_bombing_target(drone);
        break;
    case TASK_COMBAT_AIR_PATROL:
        acquire_cap_target(drone);
        break;
    case TASK_BOMBING_LASER_GUIDED:
        acquire_laser_bombing_target(drone);
        break;
    default:
        report_fatal_error("Can't aquire target for air drone with unknown task type", SOURCE, __LINE__);
        return;
    }
    Target* target = drone->attack_target;
    // The follow-up runs only for a target that is new in this call; a kept or dropped target ends
    // here.
    if (!target || target == before) return;
    // A new target for which no weapon can be chosen is dropped at once.
    if (!choose_drone_weapon(drone)) {
        clear_drone_attack_target(drone);
        return;
    }
    Drone* victim = get_target_drone(target);
    if (victim) notice_attacker(victim, &drone->target);
    // The first shot waits at least the side's reaction delay from now, keeping any later shot
    // time already set.
    set_next_shot_time(drone, std::max(get_next_shot_time(drone), game_clock + compute_reaction_delay(drone->task->side)));
    // Only a new target on the player's drone goes to the threat warning.
    if (victim && victim == user_drone) add_threat(&drone->target);
}

void check_air_drone_target(Drone* drone) {
    uint32_t& flags = drone->mission_flags;
    // Disengage releases a fixed point target through replace_attack_target and clears ENGAGED and
    // RESPONDING on every call while the flag stands.
    if (flags & DRONE_FLAG_DISENGAGE) {
        replace_attack_target(drone, nullptr);
        flags &= ~(DRONE_FLAG_ENGAGED | DRONE_FLAG_RESPONDING);
        return;
    }
    if (!drone->attack_target || drone->attack_target->kind == TARGET_NONE) {
        // With no usable target, a retreat ends once its deadline passes; for a drone whose player
        // is -1, a kind NONE target pointer is also dropped.
        if ((flags & DRONE_FLAG_RETREAT) && time_passed(drone)) flags &= ~DRONE_FLAG_RETREAT;
        if (drone->player == -1) drone->attack_target = nullptr;
        return;
    }
    const int32_t range = chase_range(drone);
    // Bombers and defence suppression holding a ground target skip every range and retreat check.
    if (range == KEEP_GROUND_TARGET) {
        flags &= ~DRONE_FLAG_RETREAT;
        return;
    }
    if (!(flags & DRONE_FLAG_ENGAGED)) {
        // A disengaged drone only waits to re-engage.
        engage_again(drone);
        return;
    }
    const bool dogfighting = drone->manoeuvre == MANOEUVRE_DOGFIGHT;
    // A retreat runs until its deadline, then gives a REACTION_END_TICKS pause before the next
    // checks.
    if (flags & DRONE_FLAG_RETREAT) {
        if (time_passed(drone)) {
            drone->reaction_time = game_clock + REACTION_END_TICKS;
            flags &= ~DRONE_FLAG_RETREAT;
        }
        return;
    }
    // Outside a dogfight an expired engagement ends. A target still within twice the drone's
    // maximum range, counted in cells, is dropped; a farther one sends the drone into an unengaged
    // retreat. Either way the next step waits 400 to 999 ticks.
    if (!dogfighting && time_passed(drone)) {
        if (are_targets_within_cells(drone->attack_target, &drone->target, 2 * get_drone_max_range(drone))) {
            clear_drone_attack_target(drone);
        } else {
            flags = (flags & ~DRONE_FLAG_ENGAGED) | DRONE_FLAG_RETREAT;
        }
        drone->reaction_time = game_clock + OUT_OF_REACH_TICKS + next_game_random() % OUT_OF_REACH_SPREAD;
        return;
    }
    const int32_t d = distance_2d(drone->pose.position, drone->attack_target);
    // Closer than twice the speed or the minimum range, whichever is larger, the drone retreats
    // briefly (100 to 499 ticks) but keeps its target.
    if (d < std::max(2 * drone->speed, get_drone_min_range(drone))) {
        flags |= DRONE_FLAG_RETREAT;
        drone->reaction_time = game_clock + TOO_CLOSE_TICKS + next_game_random() % TOO_CLOSE_SPREAD;
    } else if (!dogfighting) {
        // A damage rise of more than DAMAGE_RISE_LIMIT since the last damage retreat drops the
        // target and retreats for 600 ticks; previous_damage is updated only here.
        if (drone->damage > drone->previous_damage + DAMAGE_RISE_LIMIT) {
            clear_drone_attack_target(drone);
            flags |= DRONE_FLAG_RETREAT;
            drone->reaction_time = game_clock + DAMAGE_RETREAT_TICKS;
            drone->previous_damage = drone->damage;
        } else if (get_route_distance(drone, drone->attack_target) > range) {
            clear_drone_attack_target(drone);
            drone->reaction_time = game_clock + ENGAGE_AGAIN_TICKS;
        }
    }
    // Re-engages only if ENGAGED is clear at this point and the deadline has passed.
    if (!(flags & DRONE_FLAG_ENGAGED)) engage_again(drone);
}

// True only when the target lies opposite row 1 of the pose matrix on both axes; a zero difference
// or zero entry counts as positive. Example: row (+, +) with the target at dx < 0, dy < 0 is to
// the rear, while dx < 0, dy > 0 is not. The differences are taken in 64 bits so they cannot
// overflow.
int is_target_to_rear(const Drone* drone, const Target* target) {
    const Vector3 at = target_position(target);
    auto sign = [](int64_t v) { return v < 0 ? -1 : 1; };
    const int64_t dx = int64_t(at.x) - drone->pose.position.x, dy = int64_t(at.y) - drone->pose.position.y;
    return sign(dx) == -sign(drone->pose.matrix[1][0]) && sign(dy) == -sign(drone->pose.matrix[1][1]);
}

int32_t get_route_distance(const Drone* drone, const Target* target) {
    const Waypoint* w = drone->current_waypoint;
    // No waypoint or no previous waypoint gives INT32_MAX, so range tests against it fail for any
    // smaller range.
    if (!w || !w->prev) return INT32_MAX;
    const Vector3 at = target_position(target);
    const Vector3 here{w->x, w->y, w->z};
    int32_t d = measure_segment_distance({w->prev->x, w->prev->y, w->prev->z}, here, at);
    // When the incoming leg gives INT32_MAX the outgoing leg is tried; if both give it, the plain
    // 2D distance to the current waypoint is used.
    if (d == INT32_MAX && w->next) d = measure_segment_distance(here, {w->next->x, w->next->y, w->next->z}, at);
    if (d == INT32_MAX) d = estimate_distance_2d(at.x - w->x, at.y - w->y);
    return d;
}

}  // namespace vyr
