/*
 * Decides when a moving round ends and what it hits, and keeps the mine and runway scores for the
 * mission goals. test_round_impact sets round_impact_start from the round's position and calls
 * find_ground_contact. It then takes the first match among: round not live, leaving the world,
 * hitting a mobile object, hitting a ground object, too slow or too far, and ground contact. Every
 * round that ends is freed. find_ground_contact reads round_impact_start and writes
 * round_impact_point and round_impact_offset, so callers must set the start first. Minefield
 * rounds never end here; they strike nearby mobile objects. init_mine_targets and score_mine_drop
 * count the mine-lay waypoints of the user task's route.
 */
#include "source/weapons/round_impact.h"

#include <algorithm>

#include "library/3dvisual/features.h"
#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/terrain.h"
#include "library/maths/random.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/skill.h"
#include "source/drone/drone.h"
#include "source/drone/task.h"
#include "source/mission/goals.h"
#include "source/weapons/damage.h"
#include "source/weapons/effects.h"
#include "source/weapons/object_types.h"
#include "source/weapons/rounds.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

// The segment start that find_ground_contact reads; each caller must set it first.
Vector3 round_impact_start = {};
// The refined ground contact point, read by hit_point and score_runway_hit.
Vector3 round_impact_point = {};
// The horizontal offset from the start to the contact, or the whole step when there is none.
Vector3 round_impact_offset = {};
// Points summed over the player's runway hits; runway_destroyed is set once they pass the kill
// threshold.
int32_t runway_damage = 0;
int32_t runway_destroyed = 0;
// Mine-lay waypoints on the route, counted by init_mine_targets, and how many of them have been
// mined.
int32_t mine_target_count = 0;
int32_t mined_target_count = 0;

namespace {

// The highest x or y inside the world; outside_world also rejects negatives.
constexpr int32_t WORLD_MAX = 0x0FFFFFFF;
constexpr int32_t AIR_FUSE_HEIGHT = 12800;  // 50 ft
constexpr int32_t MINEFIELD_RISE = 2560;    // 10 ft
// Mobile objects of this type are passed over by minefield strikes.
constexpr int32_t MINE_OBJECT = 1201;
constexpr int64_t RUNWAY_REACH = 4055040;  // 3 miles
// The runway counts as destroyed past this many CBU-15 hits' worth of points.
constexpr int32_t RUNWAY_KILL_HITS = 18;
// Mine drops score within MINE_REACH, less MINE_REACH_PER_FORCES per forces_type. Example:
// forces_type 2 gives 1,260,000 - 168,000 = 1,092,000.
constexpr int32_t MINE_REACH = 1260000, MINE_REACH_PER_FORCES = 84000;
constexpr int SUB_STEPS = 8;
constexpr int MESSAGE_TICKS = 200;

Vector3 add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The route of the first drone of the player's task, or null.
Waypoint* user_task_route() {
    Task* task = get_user_task();
    Drone* first = task ? get_task_first_drone(task) : nullptr;
    return first ? first->first_waypoint : nullptr;
}

// Walks from `from` towards `to` in eight sub-steps to the first point at or below the ground.
int segment_ground_contact(const Vector3& from, const Vector3& to, const WeaponRound* round, Vector3& before,
                           Vector3& after) {
    // Only OFAB250 and FAE500 count as touching AIR_FUSE_HEIGHT above the ground, and only in the
    // end-point test; the sub-step walk uses the bare ground height.
    const int32_t fuse = round->weapon_id == WEAPON_OFAB250 || round->weapon_id == WEAPON_FAE500 ? AIR_FUSE_HEIGHT : 0;
    before = from;
    after = to;
    // A clear end point returns 0, with before and after left at from and to.
    if (to.z >= get_ground_height(to.x, to.y) + fuse) return 0;
    // Integer division: a 1,000-unit x step gives 125 a sub-step, and the walk can fall short of
    // `to` when the step is not a multiple of 8.
    const Vector3 sub = {(to.x - from.x) / SUB_STEPS, (to.y - from.y) / SUB_STEPS, (to.z - from.z) / SUB_STEPS};
    Vector3 p = from;
    for (int i = 0; i < SUB_STEPS; ++i) {
        before = p;
        p = add(p, sub);
        // The contact lies between `before` and the first point at or below the ground; if no
        // sub-step gets there, `after` is the eighth point.
        if (p.z <= get_ground_height(p.x, p.y)) break;
    }
    after = p;
    return 1;
}

bool is_destroyed(const ObjectInstance* instance) { return instance->flags & INSTANCE_INACTIVE; }

const ObjectInstance* shooter_instance(const WeaponRound* round) {
    const Target* shooter = round->shooter;
    return shooter && shooter->kind == TARGET_MOBILE ? static_cast<const ObjectInstance*>(shooter->object) : nullptr;
}

const ground_object* shooter_record(const WeaponRound* round) {
    const Target* shooter = round->shooter;
    return shooter && shooter->kind == TARGET_GROUND_OBJECT ? static_cast<const ground_object*>(shooter->object)
                                                           : nullptr;
}

// At most one object a frame is tried; the fewer mines left, the likelier a strike.
void strike_from_minefield(WeaponRound* round) {
    DroppedRoundBlock& field = round->dropped;
    for (ObjectInstance* found = search_mobile_objects(round_impact_start, field.mine_radius, 0); found;
         found = search_mobile_objects(round_impact_start, 0, 1)) {
        // The first object that is not destroyed, not a mine and not the excluded type gets the
        // single strike roll; the function returns after it either way.
        if (is_destroyed(found) || found->object_type == MINE_OBJECT || found->object_type == OBJ_MI24_VORN_607) continue;
        const int64_t r = field.mine_radius / 1024;
        // Example: a radius of 102,400 gives r = 100; with 50 mines left, n = 10,000 / 50 = 200.
        // mines_left below 1 counts as 1, and with n = 1 no strike can happen.
        const int64_t n = std::clamp<int64_t>(r * r / std::max(field.mines_left, 1), 1, 0x7FFFFFFE);
        if ((draw_rand() % n) % 10 == 1) {
            hit_mobile_object(found, round, found->pose->position);
            // The field is freed when its last mine is used; the return right after keeps the
            // freed round from being touched.
            if (--field.mines_left <= 0) free_round(round);
        }
        return;
    }
}

bool hits_ground_object(WeaponRound* round, const Vector3& end) {
    Vector3 at;
    // The search leaves out the shooter's own ground object; a destroyed record counts as no hit.
    ground_object* record = find_ground_object_on_segment(round->pose.position, end, at, shooter_record(round));
    if (!record || (record->flags & GROUND_DESTROYED)) return false;
    hit_ground_object(record, at, round);
    return true;
}

bool outside_world(const Vector3& p) { return p.x < 0 || p.x > WORLD_MAX || p.y < 0 || p.y > WORLD_MAX; }

// Example: damage 10 and penetration 3 give 30 points, 180 for a CBU-15, 15 for a CBU-87B or
// CBU-89B, and 0 for guns.
int32_t runway_points(const WeaponRound* round) {
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    const int32_t points = weapon.damage * weapon.penetration;
    switch (round->weapon_id) {
    case WEAPON_CBU15: return points * 6;
    case WEAPON_CBU_87B: case WEAPON_CBU_89B: return int32_t(points * 0.5);
    case WEAPON_GUN: case WEAPON_GEPOD: return 0;
    default: return points;
    }
}

// The player's hits on a runway near one of the route's Target waypoints wear it down.
void score_runway_hit(const WeaponRound* round) {
    // Only rounds whose shooter is the user drone's own target score.
    if (!user_drone || round->shooter != &user_drone->target) return;
    const Vector3& p = round_impact_point;
    // Only the first Target waypoint in reach with the impact on a runway scores; the loop returns
    // after it.
    for (const Waypoint* w = user_drone->first_waypoint; w; w = w->next) {
        if (w->type != WAYPOINT_TARGET) continue;
        const int64_t dx = w->x - p.x, dy = w->y - p.y;
        // Differences and squares are taken in 64 bits before the square root.
        if (int64_t(isqrt64(uint64_t(dx * dx + dy * dy))) >= RUNWAY_REACH) continue;
        if (get_feature_kind(p.x, p.y) != FEATURE_RUNWAY) continue;
        runway_damage += runway_points(round);
        const WeaponInfo& cbu15 = weapon_info[WEAPON_CBU15];
        // Every scoring hit past the threshold calls check_mission_accomplished again.
        if (runway_damage > RUNWAY_KILL_HITS * cbu15.damage * cbu15.penetration) {
            runway_destroyed = 1;
            check_mission_accomplished();
        }
        return;
    }
}

}  // namespace

int find_ground_contact(const Vector3& step, const WeaponRound* round) {
    // With the minefield's end point lifted MINEFIELD_RISE, it touches only when its step ends
    // more than that depth below the ground.
    Vector3 to = add(round_impact_start, step);
    if (round->weapon_id == WEAPON_MINEFIELD) to.z += MINEFIELD_RISE;
    Vector3 before, after;
    if (!segment_ground_contact(round_impact_start, to, round, before, after)) {
        round_impact_offset = step;
        return 0;
    }
    // Two more passes narrow the bracketing sub-step. Example: a 1,000-unit step brackets to 125
    // units, then 15, then 1.
    for (int level = 0; level < 2; ++level) {
        const Vector3 from = before;
        segment_ground_contact(from, after, round, before, after);
    }
    round_impact_point = after;
    // Only the horizontal part of the offset is kept.
    round_impact_offset = {after.x - round_impact_start.x, after.y - round_impact_start.y, 0};
    return 1;
}

// Returns 1 when the round has ended and been freed; the caller must not use it after that.
int test_round_impact(WeaponRound* round, const Vector3& step) {
    round_impact_start = round->pose.position;
    round_impact_offset = {0, 0, 0};
    const int contact = find_ground_contact(step, round);
    // A minefield never ends here and returns 0; it tries a strike only on a step with ground
    // contact.
    if (round->weapon_id == WEAPON_MINEFIELD) {
        if (contact) strike_from_minefield(round);
        return 0;
    }
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    const Vector3 end = add(round->pose.position, step);
    bool ended = false;
    // The checks run in priority order, so a mobile object on the segment wins over a ground
    // object or the terrain.
    if (!(round->flags & ROUND_LIVE)) {
        ended = true;
    } else if (outside_world(end)) {
        impact_effects(round, 0, 0, nullptr);
        ended = true;
    } else if (ObjectInstance* mover = find_mobile_object_on_segment(round->pose.position, end, shooter_instance(round),
                                                                     &round->instance);
               mover && !is_destroyed(mover)) {
        hit_mobile_object(mover, round, mover->pose->position);
        ended = true;
    } else if (hits_ground_object(round, end)) {
        ended = true;
    } else if ((round->speed < weapon.min_flight_speed && !(round->flags & ROUND_MOTOR)) ||
               int64_t(round->distance_flown) * 2 > int64_t(weapon.max_range) * 3) {
        impact_effects(round, 0, 0, nullptr);
        ended = true;
    } else if (contact) {
        // Runway scoring is tried only on ground contact, before the point hit.
        score_runway_hit(round);
        hit_point(round_impact_point, round);
        ended = true;
    }
    if (ended) free_round(round);
    return ended ? 1 : 0;
}

// Shells do no segment test; they wait for impact_time and then hit their stored point.
int resolve_shell(WeaponRound* round) {
    if (game_clock < round->shell.impact_time) return 0;
    hit_point(round->shell.impact_point, round);
    free_round(round);
    return 1;
}

// Each mine-lay waypoint in reach is marked mined once and posts "GOOD MINES". A drop near only
// waypoints already mined posts nothing; "OFF TARGET" only when none is in reach.
void score_mine_drop(const WeaponRound* round) {
    const int32_t reach = MINE_REACH - forces_type * MINE_REACH_PER_FORCES;
    const Vector3& p = round->pose.position;
    bool in_reach = false;
    for (Waypoint* w = user_task_route(); w; w = w->next) {
        if (w->type != WAYPOINT_MINE_LAY || estimate_distance_2d(w->x - p.x, w->y - p.y) >= reach) continue;
        in_reach = true;
        if (w->mined) continue;
        w->mined = 1;
        ++mined_target_count;
        check_mission_accomplished();
        post_message("GOOD MINES  ", 1, MESSAGE_TICKS);
    }
    if (!in_reach) post_message("OFF TARGET  ", 1, MESSAGE_TICKS);
}

// Must run before mine drops are scored, since score_mine_drop trusts the `mined` flags set here.
void init_mine_targets() {
    mined_target_count = 0;
    mine_target_count = 0;
    for (Waypoint* w = user_task_route(); w; w = w->next) {
        if (w->type != WAYPOINT_MINE_LAY) continue;
        w->mined = 0;
        ++mine_target_count;
    }
}

}  // namespace vyr
