/*
 * Resolves weapon hits. A round that strikes a ground object, a mobile object or an empty point
 * damages what it struck and then everything within a splash radius, with compute_hit_damage
 * giving each amount. Ground objects keep their accumulated damage in bits of their flags word,
 * and mobiles keep it in their Drone's damage byte. When the total reaches the type's strength,
 * destroy_ground_object or kill_drone_by_round credits the kill to the shooter's side or to the
 * player, reports it in linked games, and passes the victim on to destruction by type. Once a hit
 * destroys its target, check_friendly_fire adds score and plays radio calls drawn from the game
 * random stream.
 */
#include "source/weapons/damage.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/objects.h"
#include "library/debug/fatal.h"
#include "library/maths/random.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/drone/drone.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/soldiers.h"
#include "source/drone/task.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/quick_start.h"
#include "source/mission/goals.h"
#include "source/recorder.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/net_players.h"
#include "source/sound/triggers.h"
#include "source/weapons/effects.h"
#include "source/weapons/guidance.h"
#include "source/weapons/object_types.h"
#include "source/weapons/rounds.h"
#include "source/weapons/system_damage.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

// Set when the player's drone is shot down: it holds the shooter's object number, or 0 when no
// round or shooter is known.
int32_t killer_object_number = 0;

namespace {

constexpr const char* SOURCE = "source/weapons/damage";

// A header strength of this value marks a type that hits never destroy, and check_destroyable
// treats destroying one as fatal.
constexpr int32_t INDESTRUCTIBLE = 255;
// Bridge types: destroying one section also flags the undestroyed sections of the same type
// nearby.
constexpr int32_t BRIDGE_OBJECTS[] = {215, 341, 440, 443, 480, 481, 1183};
// Upper bound on the extra sections flagged per destroyed bridge, one per search pass.
constexpr int MAX_BRIDGE_SECTIONS = 102;
constexpr int64_t BRIDGE_REACH = 128000;  // 500 ft
// Types whose destruction goes to damage_human_drone, and which also get a point blast when hit.
constexpr int32_t HUMAN_TYPES[] = {640, 743, 916, 917, 918, 919, 920, 921, 984, 987, 988, 989};
// Types whose destruction also kills the drone linked as first_member.
constexpr int32_t STRETCHER_TYPES[] = {852, 966};
constexpr int MESSAGE_TICKS = 200;
// Credit kind for kills by the user's drone; other shooters are credited with a side value.
constexpr int KIND_BY_PLAYER = 3;
// Nobody to credit: no kind is worked out.
constexpr int32_t KIND_UNCREDITED = 0;

template <size_t N>
bool is_one_of(int32_t value, const int32_t (&list)[N]) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

bool is_human_type(int32_t type) { return is_one_of(type, HUMAN_TYPES); }

// Every damage path needs the type's header, so a type with no header is fatal instead of
// returning null.
ObjectHeader& header_of(int32_t type) {
    ObjectHeader* header = get_object_header(type);
    if (!header) report_fatal_error("Damage to an object of no type.", SOURCE, __LINE__);
    return *header;
}

// Null for instances owned by anything but a drone.
Drone* drone_of(const ObjectInstance* instance) {
    return instance->owner_kind == OWNER_DRONE ? static_cast<Drone*>(instance->owner) : nullptr;
}

// The object behind the round's shooter when that shooter is a mobile; null for a ground-object
// shooter or no shooter.
ObjectInstance* shooter_instance(const WeaponRound* round) {
    return round->shooter && round->shooter->kind == TARGET_MOBILE ? static_cast<ObjectInstance*>(round->shooter->object)
                                                                  : nullptr;
}

Drone* shooter_drone(const WeaponRound* round) {
    const ObjectInstance* instance = shooter_instance(round);
    return instance ? drone_of(instance) : nullptr;
}

ground_object* shooter_record(const WeaponRound* round) {
    return round->shooter && round->shooter->kind == TARGET_GROUND_OBJECT
               ? static_cast<ground_object*>(round->shooter->object)
               : nullptr;
}

// Side and accumulated damage share the ground record's flags word, with damage taking 8 bits at
// GROUND_DAMAGE_SHIFT.
int ground_side(const ground_object* record) { return (record->flags & GROUND_SIDE_MASK) >> GROUND_SIDE_SHIFT; }
int ground_damage(const ground_object* record) { return (record->flags >> GROUND_DAMAGE_SHIFT) & 0xFF; }
void set_ground_damage(ground_object* record, int32_t damage) {
    // Damage is clamped to 0..255 so it cannot spill into the other flag bits; for example, 300 is
    // stored as 255.
    const uint16_t bits = uint16_t(std::clamp(damage, 0, 255) << GROUND_DAMAGE_SHIFT);
    record->flags = uint16_t((record->flags & ~(0xFF << GROUND_DAMAGE_SHIFT)) | bits);
}

// Drones run on this machine never hurt their own side; players and movers that are not drones do.
bool spared_by_side(const WeaponRound* round, int victim_side) {
    // Shooters on a different side are never spared. On the same side, a shooter that is not a
    // mobile, such as a ground object, is spared too.
    if (get_target_side(round->shooter) != victim_side) return false;
    const ObjectInstance* instance = shooter_instance(round);
    if (!instance) return true;
    const Drone* drone = drone_of(instance);
    return drone && drone->player == -1;
}

bool is_linked_mission() {
    return net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_PILOT_GUNNER || net_game().game_mode == GAME_LINKED_MISSION;
}

// The other player's aircraft, or the shared one of a pilot and gunner. Over the network the
// partner is found by its present slot: it may sort anywhere, and a slot it does not hold may keep
// the pointer of a pool drone now flown by the computer.
bool flown_by_player(const Drone* drone) {
    const Drone* partner = net_game().connection_mode == CONNECTION_NETWORK ? network_partner_drone() : get_other_player_drone();
    return drone == partner || (net_game().game_mode == GAME_PILOT_GUNNER && drone == user_drone);
}

// Linked missions swap sides for kill reports: allied reports as enemy and any other side as
// allied. Otherwise allied stays allied and any other side becomes SIDE_ENEMY.
int kill_report_side(int side) {
    const int side_one = net_game().game_mode == GAME_LINKED_MISSION ? SIDE_ENEMY : SIDE_ALLIED;
    return side == SIDE_ALLIED ? side_one : SIDE_ALLIED + SIDE_ENEMY - side_one;
}

int32_t kill_report_task_id(const Drone* drone) {
    const int32_t id = drone->task ? drone->task->id : 0;
    // In linked missions task ids 0 and 1 swap. A drone with no task counts as id 0 and so reports
    // as 1.
    if (net_game().game_mode == GAME_LINKED_MISSION && (id == 0 || id == 1)) return 1 - id;
    return id;
}

int32_t drone_task_index(const Drone* drone) { return drone->index; }

void check_destroyable(int32_t type) {
    if (header_of(type).strength == INDESTRUCTIBLE)
        report_fatal_error("Just destroyed an undestroyable object!!", SOURCE, __LINE__);
}

// Shooters that are neither ground objects nor mobiles can't be credited; the abort keeps the
// noreturn promise in case the fatal report returns.
[[noreturn]] void killed_by_something_strange() {
    report_fatal_error("Killed by something strange!", SOURCE, __LINE__);
    std::abort();
}

void damage_mobiles_in_radius(const Vector3& point, WeaponRound* round, const ObjectInstance* excluded, int32_t radius) {
    // Damage may kill and so unlink; the found set is gathered first.
    ObjectInstance* found[256];
    int count = 0;
    // The first search call passes the radius, and later calls pass 0 and 1 to step through the
    // results. Collection stops at 256 objects, and any further objects in range go unhit.
    for (ObjectInstance* i = search_mobile_objects(point, radius, 0); i && count < 256; i = search_mobile_objects(point, 0, 1))
        if (i != excluded && !(i->flags & INSTANCE_INACTIVE)) found[count++] = i;
    for (int i = 0; i < count; ++i) apply_hit_damage(found[i], round, point);
}

void damage_ground_objects_in_radius(const Vector3& point, WeaponRound* round, const ground_object* excluded,
                                     int32_t radius) {
    struct Found {
        ground_object* record;
        Vector3 position;
    };
    Found found[256];
    int count = 0;
    Vector3 position;
    for (ground_object* g = search_ground_objects(point, radius, position, 0); g && count < 256;
         g = search_ground_objects(point, 0, position, 1)) {
        // Destroyed records and indestructible types are skipped so splash never touches them. The
        // position the search gives for each record is kept for its damage distance.
        if (g == excluded || (g->flags & GROUND_DESTROYED)) continue;
        const ObjectHeader* header = get_object_header(g->type);
        if (!header || header->strength == INDESTRUCTIBLE) continue;
        found[count++] = {g, position};
    }
    for (int i = 0; i < count; ++i) damage_ground_object(found[i].record, found[i].position, round, point);
}

void destroy_bridge_sections(int32_t type, const Vector3& position) {
    // Each pass rescans the 500 ft circle and flags the last matching undestroyed section found
    // strictly inside it. Passes repeat until one finds none or MAX_BRIDGE_SECTIONS have run.
    // Sections are only flagged, with no effects or kill credit of their own.
    for (int i = 0; i < MAX_BRIDGE_SECTIONS; ++i) {
        Vector3 at;
        ground_object* section = nullptr;
        for (ground_object* g = search_ground_objects(position, int32_t(BRIDGE_REACH), at, 0); g;
             g = search_ground_objects(position, 0, at, 1)) {
            if (g->type != type || (g->flags & GROUND_DESTROYED)) continue;
            const int64_t dx = at.x - position.x, dy = at.y - position.y;
            // The squares are taken in 64 bits because 128000 squared exceeds the 32-bit range.
            if (dx * dx + dy * dy < BRIDGE_REACH * BRIDGE_REACH) section = g;
        }
        if (!section) break;
        section->flags |= GROUND_DESTROYED;
    }
    // Mission goals are checked once, after all sections have fallen.
    check_mission_accomplished();
}

// Who the debrief credits with a kill: the player, or the shooter's forces, any side but the
// allied one counting as the enemy's.
int32_t kill_kind(const Drone* shooter) {
    if (shooter == user_drone) return KIND_BY_PLAYER;
    return get_target_side(&shooter->target) == SIDE_ALLIED ? SIDE_ALLIED : SIDE_ENEMY;
}

// Ground-object shooters are credited as allied or enemy by their flag side, and drone shooters
// through kill_kind. Linked missions also report the kill position, with a partner flown by a
// player reported as KIND_BY_PLAYER.
void credit_ground_kill(ground_object* record, const Vector3& position, const WeaponRound* round) {
    switch (round->shooter->kind) {
    case TARGET_GROUND_OBJECT: {
        const ground_object* shooter = shooter_record(round);
        record_ground_object_kill_by(record, ground_side(shooter) == SIDE_ALLIED ? SIDE_ALLIED : SIDE_ENEMY);
        if (is_linked_mission()) record_ground_kill(position.x, position.y, kill_report_side(ground_side(shooter)));
        return;
    }
    case TARGET_MOBILE:
        // A mobile shooter that is not a drone gets no credit.
        if (Drone* drone = shooter_drone(round)) {
            record_ground_object_kill_by(record, kill_kind(drone));
            if (is_linked_mission()) {
                record_ground_kill(position.x, position.y,
                                   flown_by_player(drone) ? KIND_BY_PLAYER : kill_report_side(get_target_side(&drone->target)));
            }
        }
        return;
    default:
        killed_by_something_strange();
    }
}

// Returns the credit kind for destroy_drone_by_type. It stays KIND_UNCREDITED when the mobile
// shooter is not a drone.
int32_t credit_drone_kill(Drone* victim, const WeaponRound* round) {
    int32_t kind = KIND_UNCREDITED;
    switch (round->shooter->kind) {
    case TARGET_GROUND_OBJECT: {
        const ground_object* shooter = shooter_record(round);
        kind = ground_side(shooter) == SIDE_ALLIED ? SIDE_ALLIED : SIDE_ENEMY;
        record_mobile_object_kill_by(victim, kind);
        if (is_linked_mission())
            record_kill(kill_report_task_id(victim), drone_task_index(victim), kill_report_side(ground_side(shooter)));
        break;
    }
    case TARGET_MOBILE:
        if (Drone* drone = shooter_drone(round)) {
            const int side = get_target_side(&drone->target);
            kind = kill_kind(drone);
            record_mobile_object_kill_by(victim, kind);
            if (is_linked_mission())
                record_kill(kill_report_task_id(victim), drone_task_index(victim),
                            flown_by_player(drone) ? KIND_BY_PLAYER : kill_report_side(side));
        }
        break;
    default:
        killed_by_something_strange();
    }
    return kind;
}

void destroy_drone_by_type(ObjectInstance* instance, int32_t kind);

// Skips missing or already destroyed members, so each linked figure is killed and credited only
// once.
void kill_linked_drone(Drone* drone, int32_t kind) {
    if (drone && !drone->destroyed) kill_drone_uncredited(&drone->object, kind);
}

void destroy_drone_by_type(ObjectInstance* instance, int32_t kind) {
    Drone* drone = drone_of(instance);
    const int32_t type = instance->object_type;
    // Supply pallets, stretchers and ordinary types get kill_drone and destruction effects, humans
    // go to damage_human_drone, and a casualty is deactivated in place.
    if (type == OBJ_SUPPLY_PALLETS) {
        kill_drone(drone);
        drone_destroyed_effects(instance);
    } else if (is_human_type(type)) {
        damage_human_drone(drone, kind);
    } else if (is_one_of(type, STRETCHER_TYPES)) {
        kill_drone(drone);
        drone_destroyed_effects(instance);
        // A stretcher's first_member dies with it and is credited with the same kind.
        kill_linked_drone(drone->first_member, kind);
    } else if (type == OBJ_CASUALTY) {
        // A casualty is not passed to kill_drone. It is flagged inactive, stopped and set to
        // height 0, and up to two linked figures die with it.
        instance->flags |= INSTANCE_INACTIVE;
        drone->destroyed = 1;
        drone->speed = 0;
        drone->pose.position.z = 0;
        Drone* crew[2] = {};
        get_figure_linked_drones(drone, crew);
        for (Drone* member : crew) kill_linked_drone(member, kind);
    } else {
        // Multiplayer and capture-the-flag games keep the drone object alive and only play the
        // destruction effects.
        if (net_game().game_mode != GAME_MULTI_PLAYER && net_game().game_mode != GAME_CAPTURE_FLAG) kill_drone(drone);
        drone_destroyed_effects(instance);
    }
}

// Score grows with forces_type. For example, forces_type 0 adds 1000*6/15+1 = 401, and forces_type
// 9 adds 1001.
void add_kill_score() { quick_start_score += 1000 * (forces_type + 6) / 15 + 1; }

// Plays the radio sample and, when text is given, posts it for MESSAGE_TICKS.
void say(int sample, const char* text) {
    play_radio_sample(sample);
    if (text) post_message(text, 3, MESSAGE_TICKS);
}

void call_friendly_fire() {
    static constexpr struct {
        int sample;
        const char* text;
    } CALLS[] = {{204, "HIT ALLIED TGT"}, {203, "CEASE FIRE"}, {205, "HOLD YOUR FIRE"}, {206, "FRIENDLY FIRE"}};
    // Starting from a count of 0, the first call is silent. Later calls play the four entries in
    // order, and the fourth resets the count so the next call plays the first again.
    const int k = friendly_fire_calls - 1;
    if (k >= 0 && k < 4) {
        say(CALLS[k].sample, CALLS[k].text);
        if (k == 3) friendly_fire_calls = 0;
    }
    ++friendly_fire_calls;
}

// A sample by the draw's remainder, from the table starting at remainder 1; none for the others.
template <size_t N>
void say_by_draw(int modulus, const int (&samples)[N]) {
    const int r = next_game_random() % modulus;
    // For example, modulus 15 with three samples plays one sample for remainders 1 to 3 and stays
    // silent for every other remainder.
    if (r >= 1 && r <= int(N)) say(samples[r - 1], nullptr);
}

}  // namespace

// Damage falls off linearly inside a reach that shrinks as the target's hardness grows, and
// outside deathmatch games it is scaled by skill for enemy shooters.
int32_t compute_hit_damage(int32_t object_number, WeaponRound* round, int32_t distance) {
    const WeaponInfo& weapon = weapon_info[round->weapon_id];
    const int32_t blast = weapon.blast_radius, value = weapon.damage, pen = weapon.penetration;
    const int32_t hard = header_of(object_number).hardness;
    // Nothing is done beyond twice the blast radius. The comparison uses 64 bits so that doubling
    // a large radius cannot overflow.
    if (int64_t(distance) > 2 * int64_t(blast)) return 0;
    int32_t damage = 0;
    // Hardness shrinks the lethal reach: hardness 1 halves it and hardness 3 quarters it.
    const int32_t reach = hard > 0 ? blast / (hard + 1) : blast;
    if (distance < reach) {
        // u is a random draw scaled by 1/32768. A target at distance d is hit only when blast*u
        // exceeds d, so nearer targets are hit more often.
        const double u = next_random(random_seed) / 32768.0;
        if (blast * u > distance) {
            // Each point of hardness above penetration divides the damage further. For example,
            // with blast 100, hardness 1, penetration 0 and damage 40, reach is 50 and value2 is
            // 20, so at distance 20 the damage is (30*20*2/50+1)/2 = 12, the linear share rounded
            // half up.
            const int32_t value2 = hard > pen ? value / (hard - pen + 1) : value;
            damage = int32_t(int64_t(reach - distance) * value2 * 2 / reach + 1) / 2;
        }
    }
    // Deathmatches replace whatever the blast did, after its draw.
    if (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG) {
        const int32_t r = next_round_random(round);
        // Deathmatch guns do 1 when the draw is divisible by 4 and 0 otherwise. Other weapons do
        // 12 + r % 24, which is 12 to 35 for a nonnegative draw.
        if (round->weapon_id == WEAPON_CHAIN_GUN || round->weapon_id == WEAPON_TURRET_GUN) return r % 4 == 0 ? 1 : 0;
        return 12 + r % 24;
    }
    // Enemy shots are scaled by the skill percentage; for example, 50 percent turns 12 into 6.
    if (get_target_side(round->shooter) == SIDE_ENEMY) damage = damage * get_skill_damage_percent() / 100;
    return damage;
}

int32_t damage_ground_object(ground_object* record, const Vector3& position, WeaponRound* round, const Vector3& impact) {
    // Returns 0 for destroyed or spared records. Otherwise it returns the computed damage, even
    // when none is stored.
    if ((record->flags & GROUND_DESTROYED) || spared_by_side(round, ground_side(record))) return 0;
    const int64_t dx = position.x - impact.x, dy = position.y - impact.y;
    // Distance is horizontal only, so height is ignored for ground objects; the squares are summed
    // in 64 bits.
    const int32_t distance = int32_t(isqrt64(uint64_t(dx * dx + dy * dy)));
    const int32_t damage = compute_hit_damage(record->type, round, distance);
    const ObjectHeader& header = header_of(record->type);
    // A type that cannot be destroyed takes no damage at all: at 255 it would stand destroyed.
    if (header.strength == INDESTRUCTIBLE) return damage;
    // Damage accumulates on the stored amount, and reaching the type's strength destroys the
    // object instead of storing the sum. For example, stored 30 plus 25 against strength 50
    // destroys it.
    const int32_t total = damage + ground_damage(record);
    if (total >= header.strength) {
        check_destroyable(record->type);
        destroy_ground_object(record, position, round);
    } else {
        set_ground_damage(record, total);
    }
    return damage;
}

int32_t apply_hit_damage(ObjectInstance* instance, WeaponRound* round, const Vector3& impact) {
    Drone* drone = drone_of(instance);
    // Inactive instances, instances without a drone and spared sides take nothing. Distance is
    // measured in 3D from the impact.
    if ((instance->flags & INSTANCE_INACTIVE) || !drone || spared_by_side(round, get_target_side(&drone->target)))
        return 0;
    const Vector3& p = instance->pose->position;
    int32_t damage = compute_hit_damage(instance->object_type, round, measure_distance_3d(p.x - impact.x, p.y - impact.y, p.z - impact.z));
    // Outside the alternate flow, a computer-run wingman hit by an enemy shot has its damage
    // divided by decoy_succeeds' result plus 2, which halves it when that result is 0.
    if (get_game_flow() != FLOW_ALTERNATE && drone->player == -1 && instance->object_type == OBJ_VYR_WINGMAN &&
        get_target_side(round->shooter) == SIDE_ENEMY)
        damage /= decoy_succeeds(round) + 2;
    const ObjectHeader& header = header_of(instance->object_type);
    if (header.strength == INDESTRUCTIBLE) return damage;
    const int32_t total = drone->damage + damage;
    if (total >= header.strength) {
        check_destroyable(instance->object_type);
        // Destruction goes through kill_drone_by_round, which credits the kill. For the player,
        // the code below also records the killer by pointer value and weapon.
        kill_drone_by_round(instance, round);
        if (drone == user_drone) {
            switch (round->shooter->kind) {
            case TARGET_GROUND_OBJECT:
                record_killed_by_object(reinterpret_cast<intptr_t>(shooter_record(round)), round->weapon_id);
                break;
            case TARGET_MOBILE:
                if (Drone* shooter = shooter_drone(round))
                    record_killed_by_drone(reinterpret_cast<intptr_t>(shooter), round->weapon_id);
                break;
            default:
                killed_by_something_strange();
            }
        }
    } else {
        // Survivors store the sum, clamped into the byte range.
        drone->damage = uint8_t(std::clamp(total, 0, 255));
        if (drone == user_drone) {
            damage_player_systems();
            // Player feedback scales with the hit: under 10 plays a small hit sound, and 10 or
            // more plays an explosion.
            if (damage < 10)
                play_small_hit_sound();
            else
                play_explosion_sound(63, 0x8000);
        }
    }
    return damage;
}

void hit_ground_object(ground_object* record, const Vector3& position, WeaponRound* round) {
    const int32_t blast = weapon_info[round->weapon_id].blast_radius;
    int32_t radius = 2 * blast;
    // The struck object is damaged at distance 0, since the impact is its own position. Splash
    // then reaches other ground objects and all mobiles within twice the blast radius, widened to
    // twice the object's damage_radius if the object was destroyed.
    const int32_t damage = damage_ground_object(record, position, round, position);
    const bool destroyed = record->flags & GROUND_DESTROYED;
    if (destroyed) {
        const ObjectHeader* header = get_object_header(record->type);
        radius = std::max(radius, header ? 2 * header->damage_radius : 0);
    } else if (damage > 10) {
        ground_object_hit_effects(record, position);
    }
    damage_ground_objects_in_radius(position, round, record, radius);
    damage_mobiles_in_radius(position, round, nullptr, radius);
    // Friendly-fire scoring and radio calls only follow a destruction, and only after splash has
    // run.
    if (destroyed) check_friendly_fire(round, ground_side(record), record->type, nullptr);
}

void hit_mobile_object(ObjectInstance* instance, WeaponRound* round, const Vector3& impact) {
    const int32_t blast = weapon_info[round->weapon_id].blast_radius;
    int32_t radius = 2 * blast;
    const int32_t damage = apply_hit_damage(instance, round, impact);
    const bool destroyed = instance->flags & INSTANCE_INACTIVE;
    if (destroyed) {
        radius = std::max(radius, 2 * header_of(instance->object_type).damage_radius);
    } else if (damage > 10) {
        mobile_hit_effects(instance);
    }
    // Humans and casualties also get a point blast at their own position, using the weapon's
    // blast.
    if (is_human_type(instance->object_type) || instance->object_type == OBJ_CASUALTY)
        make_point_blast(instance->pose->position, blast, 0, instance->object_type, 0);
    damage_ground_objects_in_radius(impact, round, nullptr, radius);
    // Splash is measured from the impact point and excludes the struck instance, so that instance
    // is not hit twice.
    damage_mobiles_in_radius(impact, round, instance, radius);
    if (destroyed) {
        Drone* drone = drone_of(instance);
        // A victim that is not a drone reports side 0.
        check_friendly_fire(round, drone ? get_target_side(&drone->target) : 0, instance->object_type, drone);
    }
}

void hit_point(const Vector3& impact, WeaponRound* round) {
    // KMGU rounds do nothing here.
    if (round->weapon_id == WEAPON_KMGU) return;
    const int32_t blast = weapon_info[round->weapon_id].blast_radius;
    impact_effects(round, 0, 0, &impact);
    // Mobiles are searched out to five blast radii, but compute_hit_damage gives nothing past two.
    damage_mobiles_in_radius(impact, round, nullptr, 5 * blast);
    damage_ground_objects_in_radius(impact, round, nullptr, 2 * blast);
}

void destroy_ground_object(ground_object* record, const Vector3& position, WeaponRound* round) {
    // The destroyed flag guards against destroying and crediting the same object twice. Credit and
    // the report hook run before the effects and before the flag is set.
    if (record->flags & GROUND_DESTROYED) return;
    if (round) credit_ground_kill(record, position, round);
    report_ground_kill_hook(position);
    // The bridge test reads the type from this copy, taken before the effects call.
    const ground_object copy = *record;
    ground_object_destroyed_effects(record, position);
    record->flags |= GROUND_DESTROYED;
    if (is_one_of(copy.type, BRIDGE_OBJECTS))
        destroy_bridge_sections(copy.type, position);
    else
        check_mission_accomplished();
}

// Sets the credit kind directly and skips the report hook, the bridge spread and the mission check
// that destroy_ground_object runs.
void destroy_ground_object_uncredited(ground_object* record, const Vector3& position, int32_t killer) {
    if (record->flags & GROUND_DESTROYED) return;
    record_ground_object_kill_by(record, killer);
    ground_object_destroyed_effects(record, position);
    record->flags |= GROUND_DESTROYED;
}

void kill_drone_by_round(ObjectInstance* instance, WeaponRound* round) {
    if (instance->flags & INSTANCE_INACTIVE) return;
    Drone* drone = drone_of(instance);
    if (!drone) return;
    if (drone == user_drone) {
        // While crashing_off is set, the player cannot be shot down.
        if (net_game().crashing_off) return;
        end_flight(END_SHOT_DOWN);
        killer_object_number = round && round->shooter ? get_target_object_number(round->shooter) : 0;
        // Damage is cleared once the flight has ended.
        drone->damage = drone->previous_damage = 0;
        const ObjectInstance* shooter = round ? shooter_instance(round) : nullptr;
        // The score is sent for a drone not yet destroyed, unless the shooter is a mobile with no
        // owner.
        if (!drone->destroyed && (!shooter || shooter->owner)) send_score(drone_task_index(drone));
        return;
    }
    // A null round kills without credit.
    const int32_t kind = round ? credit_drone_kill(drone, round) : KIND_UNCREDITED;
    // Kills by the player's own drone are also passed to kill_networked_drone.
    if (user_drone && round && round->shooter == &user_drone->target) kill_networked_drone(drone);
    destroy_drone_by_type(instance, kind);
}

// Credits the given kind without a round, and skips instances that are already inactive.
void kill_drone_uncredited(ObjectInstance* instance, int32_t kind) {
    if (instance->flags & INSTANCE_INACTIVE) return;
    record_mobile_object_kill_by(drone_of(instance), kind);
    destroy_drone_by_type(instance, kind);
}

void check_friendly_fire(WeaponRound* round, int side, int32_t object_number, Drone* drone) {
    // Only types flagged as targets trigger anything. The player's kills add score and draw from
    // the player's lines, with allied kills answered by the friendly-fire cycle, while others'
    // kills draw from a general list. An allied drone victim then adds a line chosen by its class.
    if (!(header_of(object_number).gameplay_flags & OBJECT_TARGET_FLAG)) return;
    if (user_drone && round->shooter == &user_drone->target) {
        add_kill_score();
        if (side == SIDE_ALLIED) {
            call_friendly_fire();
        } else if (round->weapon_id >= 30 && round->weapon_id <= 38) {
            say_by_draw(5, {99});
        } else {
            say_by_draw(15, {65, 74, 119});
        }
    } else {
        say_by_draw(20, {61, 62, 94, 98, 103, 117, 121, 124});
    }
    if (side != SIDE_ALLIED || !drone) return;
    switch (drone->drone_class) {
    case DRONE_CLASS_HELICOPTER:
        say_by_draw(5, {123, 107});
        break;
    case DRONE_CLASS_AIRCRAFT:
        // Losing an aircraft of the player's own task always plays its call.
        if (drone->task && drone->task == get_user_task())
            say(123, nullptr);
        else
            say_by_draw(5, {123, 125, 107});
        break;
    case DRONE_CLASS_SHIP:
        say_by_draw(5, {164, 163});
        break;
    default:
        break;
    }
}

}  // namespace vyr
