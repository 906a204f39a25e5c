/*
 * Stands in for the other players of a linked game: their aircraft are drones in the task lists,
 * bound to net player slots through drone->player. allocate_player_drones runs at the start,
 * choosing each slot's aircraft and task, binding it with attach_player_drone and, in some modes,
 * clearing the drones no player flies. Each frame update_remote_drones copies a slot's sent speed,
 * orientation and position onto its drone and fires any weapon the slot reports. A slot's
 * aircraft_id packs task id and index the same way find_player_by_aircraft_id rebuilds it. Every
 * fired or refused shot clears the slot's weapon, so a sent shot is acted on once.
 */
#include "source/drone/remote_drones.h"

#include <algorithm>
#include <cstdint>

#include "library/3dvisual/fragments.h"
#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/terrain.h"
#include "library/debug/fatal.h"
#include "library/maths/matrix.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "source/base/net_game.h"
#include "source/base/world_point.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/ships.h"
#include "source/drone/task.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/launch.h"
#include "source/weapons/object_types.h"
#include "source/weapons/rounds.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

// Counts shots that could not be reproduced: an unsupported weapon class or an unknown target
// kind.
int32_t remote_shots_dropped = 0;

namespace {

constexpr const char* SOURCE = "source/drone/remote_drones";
// A slot's speed is taken up to this many knots, so that it stays a speed once in world units.
constexpr int32_t MAX_REMOTE_KNOTS = 4000;
// Values of a slot's target_kind; 0 means no target was sent.
constexpr int32_t TARGET_SENT_GROUND_OBJECT = 1, TARGET_SENT_DRONE = 2;
// The dumps and flags stay in a deathmatch, for either side to fight over.
constexpr int32_t KEPT_OBJECTS[] = {OBJ_SUPPLY_PALLETS, OBJ_RED_FLAG, OBJ_BLUE_FLAG};
// How many rounds one shot of WEAPON_KMGU drops.
constexpr int DISPENSER_DROPS = 35;

bool linked() { return net_game().connection_mode != CONNECTION_NONE; }

NetPlayer* slot_of(const Drone* drone) {
    // Drones no player flies have player outside the slot range, such as -1, and get null.
    return drone->player >= 0 && drone->player < MAX_NET_PLAYERS ? &net_game().players[drone->player] : nullptr;
}

// The task n steps down the list, 0 being the first; null when the list is shorter.
Task* nth_task(int n) {
    Task* task = task_list;
    while (task && n-- > 0) task = task->next;
    return task;
}

template <typename Visit>
void for_each_drone(Visit visit) {
    for (Task* task = task_list; task; task = task->next)
        for (Drone* leader = task->first_drone; leader; leader = leader->next) {
            visit(leader);
            for (Drone* member = leader->first_member; member; member = member->next) visit(member);
        }
}

// Out of the war model's sectors and back, so that it is filed under its new side.
void change_side(Drone* drone, int side) {
    // Two side bits at INSTANCE_SIDE_SHIFT; side is masked to them, so only values 0 to 3 keep
    // their meaning.
    constexpr int32_t SIDE_BITS = 3 << INSTANCE_SIDE_SHIFT;
    war_drone_leave_sector(&drone->object);
    drone->object.flags = (drone->object.flags & ~SIDE_BITS) | ((side & 3) << INSTANCE_SIDE_SHIFT);
    war_drone_enter_sector(&drone->object);
}

// Remote players fly for the enemy side except in the cooperative modes; in capture the flag the
// side follows the task, and unknown modes fall back to enemy.
int side_for_game_mode(int task_number) {
    switch (net_game().game_mode) {
    // Single player has no remote drones, so reaching here is a fatal error.
    case GAME_SINGLE: report_fatal_error("GAME SINGLE PLAYER IN ALLOCATE DRONES", SOURCE, __LINE__); break;
    case GAME_COMBAT:
    case GAME_MULTI_PLAYER:
    case GAME_LINKED_MISSION: return SIDE_ENEMY;
    case GAME_TWO_PLAYER_MISSION:
    case GAME_PILOT_GUNNER: return SIDE_ALLIED;
    case GAME_CAPTURE_FLAG: return task_number == 1 ? SIDE_ENEMY : SIDE_ALLIED;
    default: break;
    }
    return SIDE_ENEMY;
}

bool is_flying_type(int object_number) {
    const int c = get_drone_type_class(object_number);
    return c == DRONE_CLASS_AIRCRAFT || c == DRONE_CLASS_HELICOPTER;
}

// The object number and task (0 first, 1 second) of a slot's aircraft.
void choose_player_aircraft(const NetPlayer& slot, int& object_number, int& task_number) {
    const bool blue = slot.status_bits & NET_STATUS_BLUE_TEAM;
    // Each helicopter family collapses to one model and takes the second task; the fighter and an
    // unset aircraft (0) go by team, blue taking the first.
    switch (slot.aircraft_object) {
    case OBJ_AH64C_SKEREL:
    case OBJ_AH64D_SKEREL_TARNVEL: object_number = OBJ_AH64C_SKEREL, task_number = 1; return;
    case OBJ_MI24_VORN_222:
    case OBJ_MI24_VORN_607: object_number = OBJ_MI24_VORN_990, task_number = 1; return;
    case OBJ_VYR_HOVREN_TALSWEEP: object_number = OBJ_VYR_HOVREN_TALSWEEP, task_number = blue ? 0 : 1; return;
    case 0: object_number = 231, task_number = blue ? 0 : 1; return;
    default: break;
    }
    // Another machine's number for an aircraft this program does not fly is flown as the fighter.
    object_number = is_flying_type(slot.aircraft_object) ? slot.aircraft_object : OBJ_VYR_HOVREN_TALSWEEP;
    task_number = 0;
}

void drop_shot(NetPlayer& slot) {
    // Clearing the weapon marks the shot as handled, so fire_remote_weapon does not try it again
    // next frame.
    ++remote_shots_dropped;
    slot.weapon = 0;
}

WeaponRound* started(WeaponRound* round, const NetPlayer& slot) {
    // The round takes the random state sent with the slot; a failed launch (null) passes through
    // unchanged.
    if (round) round->random_state = slot.weapon_random_state;
    return round;
}

// Four rounds from points stepped along the sent direction, a weapon interval's flight apart;
// a step into the ground is taken back. The sent position may lie anywhere in 32 bits: the points
// are stepped in 64, and one outside the world fires no round.
void fire_remote_gun(Drone* drone, const NetPlayer& slot, int w) {
    const WeaponInfo& info = weapon_info[w];
    // reach is the distance a round covers in one fire interval: launch speed 1000 with interval 4
    // gives 250. A non-positive interval gives no step, so all four rounds leave the drone's
    // position.
    const int32_t reach = info.fire_interval > 0 ? info.launch_speed / info.fire_interval : 0;
    // Here target_data is a direction, each component a mul31 factor of reach.
    const int64_t step[3] = {mul31(reach, slot.target_data[0]), mul31(reach, slot.target_data[1]),
                             mul31(reach, slot.target_data[2])};
    int64_t at[3] = {drone->pose.position.x, drone->pose.position.y, drone->pose.position.z};
    Pose pose = drone->pose;
    for (int i = 0; i < 4; ++i) {
        const int64_t next[3] = {at[0] + step[0], at[1] + step[1], at[2] + step[2]};
        // Outside the world the ground counts as height 0.
        const int32_t ground = in_world(next[0], next[1]) ? get_ground_height(int32_t(next[0]), int32_t(next[1])) : 0;
        // A point below ground is refused and the previous point kept, so the next round starts
        // from it again.
        if (next[2] >= ground) std::copy(next, next + 3, at);
        // A point that is no launch point fires nothing, but the stepping goes on.
        if (!is_launch_point(at)) continue;
        pose.position = {int32_t(at[0]), int32_t(at[1]), int32_t(at[2])};
        activate_round(started(launch_unguided_round(w, pose, &drone->target, drone), slot));
    }
}

}  // namespace

void clear_player_scores() { std::fill(std::begin(net_game().player_scores), std::end(net_game().player_scores), 0); }

// Binds the drone with this index in the task_number-th task to a player slot and returns 1;
// returns 0 when unlinked, when the player is out of range, or when no such task or drone exists.
int attach_player_drone(int player, int index, int object_number, int task_number) {
    if (!linked() || player < 0 || player >= MAX_NET_PLAYERS) return 0;
    Task* task = nth_task(task_number);
    if (!task) return 0;
    Drone* drone = task->first_drone;
    while (drone && drone->index != index) drone = drone->next;
    if (!drone) return 0;
    change_side(drone, side_for_game_mode(task_number));
    drone->player = player;
    NetPlayer& slot = net_game().players[player];
    slot.slot_state = uint8_t(player);
    // Task id in the high 16 bits, index in the low: task 3 with index 5 gives 0x30005, the value
    // find_player_by_aircraft_id builds to search.
    slot.aircraft_id = (task->id << 16) | drone->index;
    slot.drone = drone;
    leave_carrier_deck(drone);
    set_drone_type(drone, object_number);
    return 1;
}

void allocate_player_drones() {
    // Pilot-gunner games allocate no remote drones.
    if (!linked() || net_game().game_mode == GAME_PILOT_GUNNER) return;
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        NetPlayer& slot = net_game().players[p];
        // A player dropped while the flight started flies nothing.
        if (slot.slot_state == NET_SLOT_EMPTY || slot.slot_state == NET_SLOT_REMOVED || p == net_game().own_player_number) continue;
        int object_number = 0, task_number = 0;
        choose_player_aircraft(slot, object_number, task_number);
        // Only a slot whose drone was found gets its orientation reset to identity.
        if (attach_player_drone(p, flight_index_of(p), object_number, task_number)) set_identity_matrix(slot.pose.matrix);
    }
    // Scores are reset only on a network connection.
    if (net_game().connection_mode == CONNECTION_NETWORK) clear_player_scores();
    // In these modes the drones no player flies are removed.
    if (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG)
        clear_non_player_drones();
}

void clear_non_player_drones() {
    for_each_drone([](Drone* drone) {
        // The player's own drone is this machine's too, and stays.
        if (drone->player != -1 || drone == user_drone) return;
        // Kept objects are moved to the enemy side rather than removed.
        if (std::ranges::find(KEPT_OBJECTS, get_drone_object_number(drone)) != std::end(KEPT_OBJECTS)) {
            change_side(drone, SIDE_ENEMY);
            return;
        }
        // Everything else is made inactive and unlinked from the moving objects;
        // set_player_drone_type undoes both.
        drone->object.flags |= INSTANCE_INACTIVE;
        unlink_mobile_object(&drone->object);
    });
}

void update_remote_drones() {
    if (!linked()) return;
    // Only task leaders are visited, not formation members.
    for (Task* task = task_list; task; task = task->next)
        for (Drone* drone = task->first_drone; drone; drone = drone->next) {
            NetPlayer* slot = slot_of(drone);
            if (drone == user_drone || !slot || drone->destroyed || slot->slot_state == NET_SLOT_REMOVED) continue;
            // Negative speeds become 0 and larger ones 4000 knots before conversion with KNOT.
            drone->speed = std::clamp(slot->speed, 0, MAX_REMOTE_KNOTS) * KNOT;
            drone->pose.matrix = slot->pose.matrix;
            const Vector3 at = slot->pose.position;
            place_mobile_object(&drone->object, at.x, at.y, at.z);
            // A position with any coordinate exactly zero fires nothing this frame.
            if (at.x != 0 && at.y != 0 && at.z != 0) fire_remote_weapon(drone);
        }
}

// Fires the weapon a remote slot reports once, from the drone's pose, then clears it; shots of an
// unsupported class or with an unknown target kind are counted in remote_shots_dropped instead.
void fire_remote_weapon(Drone* drone) {
    NetPlayer* slot_pointer = slot_of(drone);
    if (!linked() || !slot_pointer || slot_pointer->weapon == 0) return;
    NetPlayer& slot = *slot_pointer;
    const int w = slot.weapon;
    const WeaponClass fire = get_weapon_class(w);
    if (fire == WEAPON_CLASS_OTHER) return drop_shot(slot);
    Target* target = nullptr;
    Target* pooled = nullptr;
    // Guns take no target; their target_data is a direction instead.
    if (fire != WEAPON_CLASS_GUN) {
        const Vector3 sent = {slot.target_data[0], slot.target_data[1], slot.target_data[2]};
        // A ground object is found by its exact position, and the target made for it is pooled and
        // released after launch; a missing object leaves the shot untargeted.
        if (slot.target_kind == TARGET_SENT_GROUND_OBJECT) {
            if (ground_object* record = find_ground_object_exact(sent))
                target = pooled = new_ground_object_target(record, sent);
        } else if (slot.target_kind == TARGET_SENT_DRONE) {
            // As on the wire: the index in the task, then the task's id.
            if (Drone* victim = find_drone_by_net_id(sent.y, sent.x)) target = get_drone_target(victim);
        } else if (slot.target_kind != 0) {
            // Kind 0 fires untargeted; any other kind drops the shot.
            return drop_shot(slot);
        }
    }
    const Pose& pose = drone->pose;
    Target* shooter = &drone->target;
    switch (fire) {
    case WEAPON_CLASS_GUN: fire_remote_gun(drone, slot, w); break;
    // A designated round has the shooter as its own designator; a guided one has none.
    case WEAPON_CLASS_DESIGNATED:
        activate_round(started(launch_guided_round(w, pose, shooter, shooter, target, drone), slot));
        break;
    case WEAPON_CLASS_GUIDED:
        activate_round(started(launch_guided_round(w, pose, shooter, nullptr, target, drone), slot));
        break;
    case WEAPON_CLASS_UNGUIDED: activate_round(started(launch_unguided_round(w, pose, shooter, drone), slot)); break;
    case WEAPON_CLASS_FLARE: launch_drone_flare(drone); break;
    case WEAPON_CLASS_CHAFF: launch_drone_chaff(drone); break;
    case WEAPON_CLASS_DROPPED: {
        // Decoys take the weapon's spread as the extra launch value; other drops take 0.
        const int32_t extra = weapon_info[w].round_class == ROUND_CLASS_DECOY ? weapon_info[w].spread : 0;
        const int drops = w == WEAPON_KMGU ? DISPENSER_DROPS : 1;
        WeaponRound* last = nullptr;
        for (int i = 0; i < drops; ++i) last = started(launch_dropped_round(w, pose, shooter, extra, drone), slot);
        activate_round(last);
        break;
    }
    // Nothing is launched here, but the weapon is still cleared below.
    case WEAPON_CLASS_JETTISONED:
    case WEAPON_CLASS_OTHER: break;
    }
    // The rounds keep copies of the target.
    release_target(pooled);
    slot.weapon = 0;
}

// Finds the slot whose aircraft_id matches the packed task id and index, skipping empty slots; -1
// when unlinked or not found.
int find_player_by_aircraft_id(int32_t task_id, int32_t index) {
    if (!linked()) return -1;
    const int32_t id = (task_id << 16) | index;
    for (int p = 0; p < MAX_NET_PLAYERS; ++p)
        if (net_game().players[p].slot_state != NET_SLOT_EMPTY && net_game().players[p].aircraft_id == id) return p;
    return -1;
}

// Searches the task with that id, each leader before its members; the first index match wins, and
// null comes back if the task or drone is missing.
Drone* find_drone_by_net_id(int32_t task_id, int32_t index) {
    Task* task = task_list;
    while (task && task->id != task_id) task = task->next;
    if (!task) return nullptr;
    for (Drone* leader = task->first_drone; leader; leader = leader->next) {
        if (leader->index == index) return leader;
        for (Drone* member = leader->first_member; member; member = member->next)
            if (member->index == index) return member;
    }
    return nullptr;
}

const char* get_drone_player_name(const Drone* drone) {
    NetPlayer* slot = slot_of(drone);
    // Null when unlinked or when the drone has no slot.
    if (!linked() || !slot) return nullptr;
    slot->name[NET_NAME_LENGTH] = 0;  // the other machine's 8 characters, ended here
    return slot->name;
}

void remove_remote_drone(Drone* drone) {
    // The drone is killed first, then fragments are spawned from its object.
    kill_drone(drone);
    spawn_fragments(&drone->object);
}

void set_player_drone_type(Drone* drone, int aircraft_object) {
    // Both Skerel variants build OBJ_AH64C_SKEREL, the three Vorn ones OBJ_MI24_VORN_990, and
    // anything else the fighter, each with its own part list.
    int32_t parts[DRONE_PART_LIST_SIZE] = {};
    int object_number = OBJ_VYR_HOVREN_TALSWEEP;
    if (aircraft_object == OBJ_AH64C_SKEREL || aircraft_object == OBJ_AH64D_SKEREL_TARNVEL) {
        object_number = OBJ_AH64C_SKEREL;
    } else if (aircraft_object == OBJ_MI24_VORN_222 || aircraft_object == OBJ_MI24_VORN_607 || aircraft_object == OBJ_MI24_VORN_990) {
        object_number = OBJ_MI24_VORN_990;
        parts[0] = 1009;
    } else {
        parts[0] = 1209;
        parts[16] = 1034;
    }
    build_drone_object(drone, object_number, parts);
    // Damage is cleared and the object made active and linked again, the reverse of
    // clear_non_player_drones.
    drone->destroyed = 0;
    drone->damage = drone->previous_damage = 0;
    drone->object.flags &= ~INSTANCE_INACTIVE;
    link_mobile_object(&drone->object);
}

}  // namespace vyr
