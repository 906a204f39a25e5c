/*
 * Turns explosions into the pictures, ground scars and sound that show them. make_point_blast
 * draws an air burst at or above AIR_BURST_HEIGHT over the ground. Lower down it draws a ground or
 * air burst, depending on how steeply the eye looks, then leaves a scar matched to the surface
 * unless the type is in SOLDIER_TYPES. scatter_blasts breaks a blast larger than SCATTER_STEP into
 * a grid of smaller ones placed at random around the point or inside the type's box. The hit and
 * destroy entry points take a size from the type's header radius (a quarter of it for hits) and
 * pass through object_effects, which scatters the blasts and plays a sound whose level falls with
 * distance from the view camera.
 */
#include "source/weapons/effects.h"

#include <algorithm>
#include <iterator>

#include "library/3dvisual/explosions.h"
#include "library/3dvisual/eye.h"
#include "library/3dvisual/features.h"
#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/objects.h"
#include "library/3dvisual/scars.h"
#include "library/3dvisual/terrain.h"
#include "library/maths/matrix.h"
#include "library/maths/random.h"
#include "library/maths/trig.h"
#include "source/base/view_state.h"
#include "source/sound/triggers.h"
#include "source/weapons/launch_sound.h"
#include "source/weapons/rounds.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

namespace {

// Upper bound for x and y. Blasts and scars outside 0..WORLD_MAX are skipped.
constexpr int32_t WORLD_MAX = 0x0FFFFFFF;
constexpr int32_t SCATTER_STEP = 38400;   // 150 ft
constexpr int32_t AIR_BURST_HEIGHT = 5120;  // 20 ft above the ground
constexpr uint32_t STEEP_VIEW = 0x15555555;  // 30 degrees
constexpr int32_t INNER_RADIUS = 76800;
// Types that take blasts but never a ground scar from make_point_blast.
constexpr int32_t SOLDIER_TYPES[] = {640, 743, 916, 917, 918, 919, 920, 921, 984, 987, 988, 989};

// Only x and y are checked; a point may lie at any height.
bool inside_world(const Vector3& p) { return p.x >= 0 && p.x <= WORLD_MAX && p.y >= 0 && p.y <= WORLD_MAX; }

bool is_soldier_type(int32_t type) {
    return std::find(std::begin(SOLDIER_TYPES), std::end(SOLDIER_TYPES), type) != std::end(SOLDIER_TYPES);
}

// Row 1 of the eye matrix is its forward axis, so the arcsin of its vertical part is the pitch.
// fixed_magnitude makes looking up or down alike, steep from 30 degrees either way.
bool eye_looks_steeply() {
    const uint32_t pitch = lookup_arcsin(eye_pose.matrix[1][2]);
    return fixed_magnitude(int32_t(pitch)) >= STEEP_VIEW;
}

// A size of 0 draws nothing.
void spawn_air_blast(const Vector3& point, int32_t size, int32_t variant) {
    if (!inside_world(point) || size == 0) return;
    spawn_air_explosion(&point, size, nullptr, variant);
}

void spawn_ground_blast(const Vector3& point, int32_t size) {
    if (!inside_world(point) || size == 0) return;
    spawn_ground_explosion(&point, size);
}

// On the ground the eye sees a burst from far above or below better as an air one.
void spawn_low_blast(const Vector3& point, int32_t size, int32_t variant) {
    if (eye_looks_steeply())
        spawn_air_blast(point, size, variant);
    else
        spawn_ground_blast(point, size);
}

// At or above ground height plus 20 ft counts as in the air; below it counts as on the ground.
bool above_burst_height(const Vector3& p) { return p.z >= get_ground_height(p.x, p.y) + AIR_BURST_HEIGHT; }

// The wreck scar is turned only by heading, with no pitch or roll.
void make_wreck_scar(const Vector3& point, uint32_t heading) {
    Matrix3 orientation;
    build_rotation_matrix(heading, 0, 0, orientation);
    add_wreck_scar(&point, &orientation);
}

// Open ground takes half a crater of what a hard surface takes; water only a splash scar; a size
// of 0 is a wreck lying there.
void leave_ground_scar(int32_t size, const Vector3& point, uint32_t heading) {
    if (!inside_world(point)) return;
    // Feature kinds not listed below take no scar at all.
    switch (get_feature_kind(point.x, point.y)) {
    case FEATURE_UNKNOWN:
        if (size == 0)
            make_wreck_scar(point, heading);
        else
            add_explosion_crater(&point, size / 2, 0);
        break;
    case FEATURE_RIVER: case FEATURE_LAKE: case FEATURE_OCEAN:
        add_impact_scar(&point);
        break;
    case FEATURE_ROAD: case FEATURE_RAILWAY: case FEATURE_RUNWAY: case FEATURE_TAXIWAY:
        if (size == 0)
            make_wreck_scar(point, heading);
        else
            add_explosion_crater(&point, size, 1);
        break;
    default:
        break;
    }
}

// Each of x, y and z moves by a draw v in -spread..spread-1, pushed SCATTER_STEP further from
// zero. A v of 0 or less goes down, so every axis moves at least 150 ft. Example, spread 28800:
// range 57600, offsets -67200..-38400 or 38401..67199. range is kept at least 1 so the modulo
// never divides by 0; spread 0 gives -SCATTER_STEP on every axis.
Vector3 random_point_near(const Vector3& point, int32_t spread) {
    Vector3 p = point;
    const int64_t range = std::max<int64_t>(2 * int64_t(spread), 1);
    for (int32_t* c : {&p.x, &p.y, &p.z}) {
        const int32_t v = int32_t(next_game_random() % range - spread);
        *c += v < 1 ? v - SCATTER_STEP : v + SCATTER_STEP;
    }
    // Keeps the scattered point from going below height 0.
    p.z = std::clamp(p.z, 0, 0x7FFFFFFE);
    return p;
}

// A draw of `random_seed` scaled to 0..range-1.
int32_t seed_draw(int32_t range) { return int32_t(int64_t(next_random(random_seed)) * range / 32768); }

// Forward along the heading at the distance.
Vector3 along(const Vector3& from, uint32_t heading, int32_t distance) {
    // Sine goes to x and cosine to y, so heading 0 points along +y; height is unchanged.
    return {from.x + mul31(lookup_sin(heading), distance), from.y + mul31(lookup_cos(heading), distance), from.z};
}

// The sound uses the full size, not the smaller sizes of the scattered blasts.
void object_effects(const Vector3& position, int32_t size, int32_t type, uint32_t heading, int32_t variant) {
    scatter_blasts(position, size, type, heading, variant);
    play_blast_sound(size, position);
}

// Bearing of the instance's forward row, the same convention as along().
uint32_t instance_heading(const ObjectInstance* instance) {
    const int32_t* forward = instance->pose->matrix[1];
    return compute_bearing(forward[0], forward[1]);
}

// The record's 16-bit heading fills the top half of a 32-bit angle, e.g. 0x4000 becomes
// 0x40000000, a quarter turn.
uint32_t ground_heading(const ground_object* record) { return uint32_t(record->heading) << 16; }

}  // namespace

// Air bursts leave no scar. Low ones leave a scar of the same size, and a size of 0 becomes a
// wreck scar on open or hard ground.
void make_point_blast(const Vector3& point, int32_t size, uint32_t heading, int32_t type, int32_t variant) {
    if (above_burst_height(point)) {
        spawn_air_blast(point, size, variant);
        return;
    }
    spawn_low_blast(point, size, variant);
    if (!is_soldier_type(type)) leave_ground_scar(size, point, heading);
}

void scatter_blasts(const Vector3& point, int32_t size, int32_t type, uint32_t heading, int32_t variant) {
    // The central blast is capped at SCATTER_STEP; smaller sizes draw only this one.
    const int32_t m = std::min(size, SCATTER_STEP);
    make_point_blast(point, m, heading, type, variant);
    if (size < SCATTER_STEP) return;
    // A side x side grid of extra blasts follows, each of size spread = min(size/2, 0.75 x 38400).
    // Example, size 76800: side 3, so 9 blasts of 28800. Type 0 has no box, so its points come
    // from random_point_near.
    const int32_t side = size / SCATTER_STEP + 1;
    const int32_t spread = std::min(size / 2, int32_t(0.75 * m));
    for (int32_t i = 0; i < side * side; ++i) {
        const Vector3 p = type != 0 ? random_point_in_type_box(point, type, heading) : random_point_near(point, spread);
        make_point_blast(p, spread, heading, type, variant);
    }
}

// A type no wider than the inner radius has no ring to draw a distance from: its points lie at its
// radius. One of height 0 has them on the ground.
Vector3 random_point_in_type_box(const Vector3& point, int32_t type, uint32_t heading) {
    const ObjectHeader* header = get_object_header(type);
    // An unknown type puts the blast at the point itself.
    if (!header) return point;
    const uint32_t b = uint32_t(next_game_random());
    const int32_t distance =
        header->radius > INNER_RADIUS ? INNER_RADIUS + next_game_random() % (header->radius - INNER_RADIUS) : header->radius;
    const int32_t z = header->height > 0 ? next_game_random() % header->height : 0;
    // The max() keeps each clamp's upper bound no lower than its lower bound, as std::clamp
    // requires for a box whose min exceeds its max.
    const int32_t x = std::clamp(mul31(lookup_sin(b), distance), header->box_min_x, std::max(header->box_min_x, header->box_max_x));
    const int32_t y = std::clamp(mul31(lookup_cos(b), distance), header->box_min_y, std::max(header->box_min_y, header->box_max_y));
    const int32_t top = std::clamp(z, header->box_min_z, std::max(header->box_min_z, header->box_max_z));
    // Only the length of the clamped offset is kept; the point goes that far along random bearing
    // b less the heading, raised by the clamped height.
    Vector3 p = along(point, b - heading, estimate_distance_2d(x, y));
    p.z += top;
    return p;
}

// Full header radius, or 0 for an unknown type. The record's type is switched to its destroyed
// form before the effects, but the effects still use the type read above.
void ground_object_destroyed_effects(ground_object* record, const Vector3& position) {
    const ObjectHeader* header = get_object_header(record->type);
    const int32_t size = header ? header->radius : 0;
    set_ground_object_destroyed_type(record);
    object_effects(position, size, record->type, ground_heading(record), 0);
}

// A hit uses a quarter of the radius and leaves the record unchanged.
void ground_object_hit_effects(const ground_object* record, const Vector3& position) {
    const ObjectHeader* header = get_object_header(record->type);
    object_effects(position, header ? int32_t(header->radius * 0.25) : 0, record->type, ground_heading(record), 0);
}

// Variant 0 here; mobile hits pass variant 1 to the air bursts.
void drone_destroyed_effects(ObjectInstance* instance) {
    const ObjectHeader* header = get_object_header(instance->object_type);
    object_effects(instance->pose->position, header ? header->radius : 0, instance->object_type,
                   instance_heading(instance), 0);
}

void mobile_hit_effects(ObjectInstance* instance) {
    const ObjectHeader* header = get_object_header(instance->object_type);
    object_effects(instance->pose->position, header ? int32_t(header->radius * 0.25) : 0, instance->object_type,
                   instance_heading(instance), 1);
}

// Rounds other than shells do nothing when quiet and take their heading from their forward row.
// Shells always show and use heading 0. A given point replaces the round's position.
void impact_effects(const WeaponRound* round, int quiet, int no_scar, const Vector3* point) {
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    uint32_t heading = 0;
    if (weapon.round_class != ROUND_CLASS_SHELL) {
        if (quiet) return;
        heading = compute_bearing(round->pose.matrix[1][0], round->pose.matrix[1][1]);
    }
    const Vector3 p = point ? *point : round->pose.position;
    const int32_t blast = weapon.blast_radius;
    if (!above_burst_height(p)) {
        spawn_low_blast(p, blast, 0);
        // The scar is half the blast radius and, unlike make_point_blast, ignores SOLDIER_TYPES.
        if (!no_scar) leave_ground_scar(blast / 2, p, heading);
    } else {
        spawn_air_blast(p, blast, 0);
        // Air bursts of two weapons add extra bursts offset by 0..reach-1 in x and y and 0..5999
        // upward. WEAPON_OFAB250 adds 10 at half size within 12800; WEAPON_FAE500 adds 20 at full
        // size within 128000.
        const int more = round->weapon_id == WEAPON_OFAB250 ? 10 : round->weapon_id == WEAPON_FAE500 ? 20 : 0;
        const int32_t reach = round->weapon_id == WEAPON_OFAB250 ? 12800 : 128000;
        const int32_t size = round->weapon_id == WEAPON_OFAB250 ? blast / 2 : blast;
        for (int i = 0; i < more; ++i) {
            const int32_t a = seed_draw(reach), b = seed_draw(reach), c = seed_draw(6000);
            spawn_air_blast({p.x + a, p.y + b, p.z + c}, size, 0);
        }
    }
    // The sound plays for shells even when quiet was asked.
    play_blast_sound(blast, p);
}

// Blasts are placed left or right as launches are.
void play_blast_sound(int32_t size, const Vector3& point) {
    // Nothing plays for a size of 0 or while too_many_blast_sounds() holds.
    if (size == 0 || too_many_blast_sounds()) return;
    play_explosion_sound(blast_sound_level(size, point), compute_sound_pan(point));
}

int blast_sound_level(int32_t size, const Vector3& point) {
    if (size <= 0) return 0;
    const Vector3& camera = view_camera_pose.position;
    // q is the camera distance in units of 1.5 sizes.
    const int64_t q =
        int64_t(estimate_distance_3d(point.x - camera.x, point.y - camera.y, point.z - camera.z) / (size * 1.5));
    if (q <= 2) return 63;
    if (q >= 256) return 10;
    // Between the two limits the level falls by 1 for each 4 of q. Example: size 1000 at 60000
    // gives q 40 and level 54.
    return std::clamp(int(64 - q / 4), 10, 63);
}

}  // namespace vyr
