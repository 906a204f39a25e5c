/*
 * Keeps a fixed pool of drone records and links them into each task's list of leaders, each leader
 * heading its own chain of formation members through the same next and prev fields. create_drone
 * and create_formation_member take a record from the pool, chain it in and reset it to a
 * placeholder object; set_drone_type and set_drone_formation then rebuild the object, its parts
 * and any figure record. destroy_drone and free_formation_member undo this in order: unchain,
 * clear the globals that point at the drone, release the figure record before the object, then
 * return the record to the pool. The rest sets mission fields and flags, scales attention by task
 * and skill, swaps gear models, and steps the drone view through every leader and member.
 */
#include "source/drone/drone.h"

#include <algorithm>
#include <iterator>

#include "library/3dvisual/mobile.h"
#include "library/3dvisual/objects.h"
#include "library/debug/fatal.h"
#include "library/maths/random.h"
#include "library/maths/units.h"
#include "source/avionics/views.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/drone/drone_types.h"
#include "source/drone/drone_war.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/formations.h"
#include "source/drone/selection.h"
#include "source/drone/ships.h"
#include "source/drone/soldiers.h"
#include "source/models/flight_model.h"

namespace vyr {

namespace {

// Named in each fatal report this file makes, together with the line it came from.
constexpr const char* SOURCE = "source/drone/drone";
// The object every drone is built as by reset_drone, with no parts, until set_drone_type gives it
// its real type.
constexpr int32_t PLACEHOLDER_OBJECT = 34;

// Ranges that set_drone_attention picks by task type, before any skill scaling for the enemy side.
constexpr int32_t ATTENTION_4_MILES = 4 * STATUTE_MILE;
constexpr int32_t ATTENTION_7_MILES = 7 * STATUTE_MILE;
constexpr int32_t ATTENTION_10_MILES = 10 * STATUTE_MILE;

// drone_used holds 1 for each pool slot handed out and 0 for each free one, matched to drone_pool
// by index.
Drone drone_pool[MAX_DRONES];
int32_t drone_used[MAX_DRONES];

enum class Gear : uint8_t {
    NONE,     // no gear models
    REBUILT,  // the gear-down and gear-up lists swap in flight
    BIT_ONLY  // shows gear, but its object is not rebuilt in flight
};

// One row of PART_LISTS: the object number it applies to, how its gear is shown, and the parts
// lists passed to build_drone_object for gear down and gear up; entries left out are zero.
struct DronePartList {
    int32_t object_number;
    Gear gear;
    int32_t down[DRONE_PART_LIST_SIZE];
    int32_t up[DRONE_PART_LIST_SIZE];
};

// The variable sub-objects of the drone types that have any: as set_drone_type builds them (gear
// down) and with the gear up.
const DronePartList PART_LISTS[] = {
    {3, Gear::REBUILT, {1217, 1214, 1219}, {}},
    {225, Gear::REBUILT, {1228, 1231, 1229}, {}},
    {228, Gear::REBUILT, {1192, 1195, 1194}, {}},
    {231, Gear::REBUILT, {0, 0, 1215}, {0, 0, 1209}},
    {1232, Gear::REBUILT, {0, 0, 1215}, {0, 0, 1209}},
    {234, Gear::REBUILT, {1199, 1197, 1198}, {}},
    {237, Gear::REBUILT, {858}, {}},
    {453, Gear::REBUILT, {1226, 1224, 1225}, {}},
    {932, Gear::REBUILT, {958, 964}, {944, 947}},
    {222, Gear::BIT_ONLY, {859}, {}},
    {990, Gear::REBUILT, {859}, {1009}},
    {1038, Gear::REBUILT, {1042, 1044, 1043}, {}},
    {1085, Gear::REBUILT, {1042, 1044, 1043}, {}},
    {1056, Gear::REBUILT, {1061, 1063, 1064, 1062, 1065}, {}},
    {1066, Gear::REBUILT, {1069, 1068, 1072}, {}},
    {1145, Gear::REBUILT, {1156, 1153}, {0, 1152}},
    {99, Gear::NONE, {862}, {}},
    {606, Gear::NONE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1034}, {}},
    {607, Gear::NONE, {614, 0, 620}, {}},
    {852, Gear::NONE, {981}, {}},
    {966, Gear::NONE, {981}, {}},
    {916, Gear::NONE, {707, 979}, {}},
    {919, Gear::NONE, {707, 979}, {}},
    {917, Gear::NONE, {869, 870}, {}},
    {920, Gear::NONE, {869, 870}, {}},
    {918, Gear::NONE, {787}, {}},
    {921, Gear::NONE, {787}, {}},
    {987, Gear::NONE, {929, 979}, {}},
    {988, Gear::NONE, {974}, {}},
    {989, Gear::NONE, {971}, {}},
};

// The wingman's third part is left off in a two-player mission when the type is set.
constexpr int32_t TWO_PLAYER_BARE_TYPES[] = {231, 1232};

// Linear search for the first row with this object number; null means the type has no variable
// parts, and callers then build with an empty list or skip the gear swap.
const DronePartList* find_part_list(int object_number) {
    for (const DronePartList& list : PART_LISTS)
        if (list.object_number == object_number) return &list;
    return nullptr;
}

enum class Figure { NONE, HUMAN, GUN, PLAIN };

// Soldier types are found through their soldier set and are checked first; the two gun types and
// the one plain type are listed by number, and anything else has no figure.
Figure figure_of(int object_number) {
    if (get_soldier_set(object_number) != SoldierSet::NONE) return Figure::HUMAN;
    switch (object_number) {
    case 852:
    case 966:
        return Figure::GUN;
    case 1013:
        return Figure::PLAIN;
    default:
        return Figure::NONE;
    }
}

// Only soldier and crew types hold a record in the word; for the others it is the chaff timer.
// The record goes before the object's tree, which takes back the item a figure holds off it.
void release_class_record(Drone* drone) {
    // figure_of reads the current object type, so this must run before the drone's type is
    // rebuilt; a null record means nothing was created.
    if (figure_of(drone->object.object_type) == Figure::NONE || !drone->class_record) return;
    free_human_figure(drone);
}

void set_side_variant(Drone* drone) {
    // Cleared first so a drone that changes type or side keeps no stale variant bit; it is set
    // only when the type has a variant for the task's side.
    drone->object.flags &= ~INSTANCE_SIDE_VARIANT;
    if (get_drone_type_side_flag(drone->object.object_type, drone->task->side))
        drone->object.flags |= INSTANCE_SIDE_VARIANT;
}

void copy_side(Drone* to, const Drone* from_flags_of) {
    // Only the two side bits are copied, leaving the rest of the target's flags as they were.
    constexpr int32_t SIDE_BITS = 3 << INSTANCE_SIDE_SHIFT;
    to->object.flags = (to->object.flags & ~SIDE_BITS) | (from_flags_of->object.flags & SIDE_BITS);
}

// Nothing may keep pointing at a drone whose record goes back to the pool.
void forget_drone(const Drone* drone) {
    // Both view cycle pointers are cleared together, since each step reads both; with both null,
    // view_step restarts from user_drone.
    if (view_cycle_drone == drone || view_cycle_leader == drone) view_cycle_drone = view_cycle_leader = nullptr;
    if (user_drone == drone) user_drone = nullptr;
    forget_carrier_drone(drone);
}

void free_drone_object(Drone* drone) {
    // An object still filed on a tile list is marked inactive and unlinked before its instance is
    // freed; one never filed goes straight to free_object_instance.
    if (drone->object.tile_list) {
        drone->object.flags |= INSTANCE_INACTIVE;  // so that it leaves the list it is filed in
        unlink_mobile_object(&drone->object);
    }
    free_object_instance(&drone->object);
}

void free_members(Drone* leader) {
    // Pops the head each time. The new head's prev and the popped member's next are cleared first,
    // so free_formation_member finds nothing to relink and its search of the leaders finds no
    // first_member still equal to it.
    while (Drone* member = leader->first_member) {
        leader->first_member = member->next;
        if (member->next) member->next->prev = nullptr;
        member->next = nullptr;
        free_formation_member(member);
    }
}

void set_flag_on_group(Drone* drone, uint32_t flag, int on) {
    // Visits the drone, then its first member, then along the member chain; a drone with no
    // members is the only one changed.
    for (Drone* d = drone; d; d = d == drone ? drone->first_member : d->next) {
        // Only the low bit of on decides, so 2 clears the flag and 3 sets it.
        if (on & 1) d->mission_flags |= flag;
        else d->mission_flags &= ~flag;
    }
}

bool is_viewable(const Drone* d) {
    // Ground vehicles, structures and trains are never shown in the drone view; others must be
    // active and the game clock must have reached their activation time.
    if (d->drone_class == DRONE_CLASS_VEHICLE || d->drone_class == DRONE_CLASS_STRUCTURE ||
        d->drone_class == DRONE_CLASS_TRAIN)
        return false;
    return !(d->object.flags & INSTANCE_INACTIVE) && game_clock >= d->activation_time;
}

Drone* last_of_group(Drone* leader) {
    Drone* d = leader->first_member;
    while (d && d->next) d = d->next;
    // A leader with no members is its own last.
    return d ? d : leader;
}

Drone* last_leader(Task* task) {
    // Returns null for an empty task, which create_drone takes as the sign to make the new drone
    // the first.
    Drone* d = task->first_drone;
    while (d && d->next) d = d->next;
    return d;
}

// One step of the drone view's cycle: leader, its members, next leader, ..., next task's leader.
void step_view_forward() {
    Drone*& leader = view_cycle_leader;
    Drone*& drone = view_cycle_drone;
    // From a leader with members, go to its first member.
    if (drone == leader && leader->first_member) {
        drone = leader->first_member;
        return;
    }
    // Inside the member chain, go to the next member.
    if (drone != leader && drone->next) {
        drone = drone->next;
        return;
    }
    // After the last member, or from a leader alone, go to the next leader of the task.
    if (leader->next) {
        leader = drone = leader->next;
        return;
    }
    // After the last leader of a task go to the next task, wrapping to the head of task_list; an
    // empty task lands on user_drone.
    Task* task = leader->task->next ? leader->task->next : task_list;
    leader = drone = task->first_drone ? task->first_drone : user_drone;
}

// Mirror of step_view_forward: a member steps back to the member before it or to its leader, a
// leader to the previous leader's last member, and a first leader to the last member of the
// previous task's last leader, wrapping to get_last_task; an empty task gives user_drone.
void step_view_backward() {
    Drone*& leader = view_cycle_leader;
    Drone*& drone = view_cycle_drone;
    if (drone != leader) {
        drone = drone->prev ? drone->prev : leader;
        return;
    }
    if (leader->prev) {
        leader = leader->prev;
        drone = last_of_group(leader);
        return;
    }
    Task* task = leader->task->prev ? leader->task->prev : get_last_task();
    leader = task->first_drone ? last_leader(task) : user_drone;
    drone = task->first_drone ? last_of_group(leader) : user_drone;
}

// Returns 0 only when there is no user drone. The step bound is one more than the drones in use
// plus one per task, enough for a full lap, so a lap with nothing viewable ends instead of
// looping, and 1 is still returned.
int view_step(void (*step)()) {
    if (!user_drone) return 0;
    if (!view_cycle_drone) view_cycle_leader = view_cycle_drone = user_drone;
    int32_t size;
    int steps = count_drones(&size) + 1;
    for (Task* t = task_list; t; t = t->next) ++steps;
    while (steps-- > 0) {
        step();
        Drone* d = view_cycle_drone;
        // A drone stepped over that is following a route becomes the watched drone even when it
        // cannot be viewed.
        if (d->first_waypoint && d->current_waypoint) watched_drone = d;
        if (!is_viewable(d)) continue;
        set_drone_view_object(&d->object);
        enter_drone_view();
        break;
    }
    return 1;
}

}  // namespace

void build_drone_object(Drone* drone, int32_t object_number, const int32_t* parts) {
    // The parts go into the shared drone_part_list because the variable list given to
    // create_object_instance points at that buffer; the old instance is freed before the new one
    // is made on the drone's pose.
    std::copy_n(parts, DRONE_PART_LIST_SIZE, drone_part_list);
    const VariableList list{drone_part_list, DRONE_PART_LIST_SIZE};
    free_object_instance(&drone->object);
    create_object_instance(object_number, &drone->object, &drone->pose, &list);
}

int is_human_figure_type(int object_number) { return figure_of(object_number) == Figure::HUMAN; }

// watched_drone is the drone most recently created, or stepped over by the view cycle while on a
// route; the view cycle pair holds the leader and the drone the view is on.
Drone* user_drone = nullptr;
Drone* watched_drone = nullptr;
Drone* view_cycle_leader = nullptr;
Drone* view_cycle_drone = nullptr;
// Scratch buffer refilled by build_drone_object for each object it builds.
int32_t drone_part_list[DRONE_PART_LIST_SIZE];

Drone* allocate_drone() {
    // The first free slot wins; with every slot in use the fatal report is made and null returned.
    for (int i = 0; i < MAX_DRONES; ++i) {
        if (drone_used[i]) continue;
        drone_used[i] = 1;
        return &drone_pool[i];
    }
    report_fatal_error("Allocate Drone - too many drones used (MAX %d (%dk))", SOURCE, __LINE__, MAX_DRONES, 262);
    return nullptr;
}

void free_drone(Drone* drone) {
    // Matches by address, so a pointer not from the pool changes nothing.
    for (int i = 0; i < MAX_DRONES; ++i)
        if (&drone_pool[i] == drone) drone_used[i] = 0;
}

// Reports the pool's capacity through size and returns how many slots are in use.
int count_drones(int32_t* size) {
    *size = MAX_DRONES;
    int n = 0;
    for (int32_t used : drone_used) n += used;
    return n;
}

Drone* create_drone(Task* task) {
    Drone* drone = allocate_drone();
    *drone = Drone{};
    // Appended at the tail of the task's leader list; index is the task's count before it is
    // raised, so a task's first drone gets 0.
    Drone* last = last_leader(task);
    if (last) {
        last->next = drone;
        drone->prev = last;
    } else {
        task->first_drone = drone;
    }
    drone->index = task->drone_count++;
    // task must be set before reset_drone, which raises the task's live count and reads its type
    // and side for the attention range.
    drone->task = task;
    reset_drone(drone);
    // Only the low two bits of the task's side fit the side field; copy_side moves the same two
    // bits to formation members.
    drone->object.flags |= (task->side & 3) << INSTANCE_SIDE_SHIFT;
    watched_drone = drone;
    set_drone_view_object(&drone->object);
    clear_drone_notify(drone);
    return drone;
}

// Callers must set task first. Each call raises the task's live count, so resetting one drone
// twice counts it twice.
void reset_drone(Drone* drone) {
    drone->player = -1;
    drone->first_member = nullptr;
    drone->formation_type = 0;
    drone->drone_class = DRONE_CLASS_AIRCRAFT;
    const int32_t no_parts[DRONE_PART_LIST_SIZE] = {};
    build_drone_object(drone, PLACEHOLDER_OBJECT, no_parts);
    drone->object.owner_kind = OWNER_DRONE;
    drone->object.owner = drone;
    drone->object.prev = drone->object.next = nullptr;
    drone->object.tile_list = nullptr;
    drone->object.state_mask = 0;
    drone->object.flags &= ~INSTANCE_INACTIVE;
    ++drone->task->live_count;
    drone->pose.position = {};
    drone->heading = drone->pitch = drone->roll = 0;
    drone->speed = 0;
    drone->ease_start_speed = drone->ease_target_speed = 0;
    drone->lag_target_position = drone->lag_target_direction = {};
    drone->lag_target_speed = drone->lag_pursuit = 0;
    drone->last_bomb_time = 0.0;
    drone->first_waypoint = drone->current_waypoint = drone->previous_waypoint = nullptr;
    drone->waypoint_count = drone->start_waypoint = 0;
    drone->activation_time = 0;
    drone->flare_timer = 0;
    drone->class_record = nullptr;
    drone->manoeuvre = drone->landing_committed = 0;
    drone->destroyed = 0;
    drone->carrier = drone->deck_slot = 255;
    // Every reset leaves the advance flag set and the retreat, column, carrier, bombing and kill
    // flags clear; other mission flags carry over.
    drone->mission_flags |= DRONE_FLAG_ADVANCE;
    drone->mission_flags &= ~(DRONE_FLAG_RETREAT | DRONE_FLAG_COLUMN | DRONE_FLAG_ON_CARRIER | DRONE_FLAG_BOMBING_START |
                              DRONE_FLAG_KILL_FAILURE | DRONE_FLAG_KILL_SUCCESS | DRONE_FLAG_KILL_OUTSTANDING);
    reset_drone_weapons(drone);
    set_drone_attention(drone);
}

void destroy_drone(Drone* drone) {
    Task* task = drone->task;
    // next and prev are read before the unlink so the selection can move to a neighbour
    // afterwards.
    Drone* const next = drone->next;
    Drone* const prev = drone->prev;
    --task->drone_count;
    if (task->first_drone == drone) task->first_drone = next;
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    // The watched drone is chosen once this one is off its list: it may be the first of the task.
    if (watched_drone == drone) watched_drone = task_list ? get_task_first_drone(task_list) : nullptr;
    // Members are freed with their leader; the waypoint loop ends only because delete_waypoint
    // takes first_waypoint off each time.
    free_members(drone);
    drone->current_waypoint = nullptr;
    while (drone->first_waypoint) delete_waypoint(drone->first_waypoint);
    // Selection passes to the next leader, else the previous one, else null.
    if (selected_drone == drone) select_drone(next ? next : prev);
    forget_drone(drone);
    release_class_record(drone);
    free_drone_object(drone);
    clear_drone_attack_target(drone);
    free_drone(drone);
}

void set_drone_type(Drone* drone, int object_number) {
    // Released while object_type still names the old type.
    release_class_record(drone);
    const DronePartList* parts = find_part_list(object_number);
    // A type with no row builds with an empty parts list.
    int32_t list[DRONE_PART_LIST_SIZE] = {};
    if (parts) std::copy_n(parts->down, DRONE_PART_LIST_SIZE, list);
    if (net_game().game_mode == GAME_TWO_PLAYER_MISSION && std::ranges::find(TWO_PLAYER_BARE_TYPES, object_number) !=
                                                    std::end(TWO_PLAYER_BARE_TYPES))
        list[2] = 0;
    // A row with gear starts with its gear-down parts, so the flag marks gear as shown for
    // update_drone_gear_models to compare against.
    if (parts && parts->gear != Gear::NONE) drone->mission_flags |= DRONE_FLAG_GEAR_SHOWN;
    build_drone_object(drone, object_number, list);
    switch (figure_of(object_number)) {
    case Figure::HUMAN:
        create_human_figure(drone);
        break;
    case Figure::GUN:
        create_gun_figure(drone);
        break;
    case Figure::PLAIN:
        create_plain_figure(drone);
        break;
    case Figure::NONE:
        break;
    }
    // Side variant, class, ship state and loadout follow the build and are all read from the new
    // type.
    set_side_variant(drone);
    drone->drone_class = get_drone_type_class(object_number);
    if (drone->drone_class == DRONE_CLASS_SHIP) init_ship_drone(drone);
    set_drone_loadout(drone);
}

void set_drone_formation(Drone* drone, int formation_type) {
    // The mission files are the program's own: a type beyond the table is a fault in them.
    if (formation_type < 0 || formation_type >= FORMATION_TYPES)
        report_fatal_error("Drone has illegal formation type %d", SOURCE, __LINE__, formation_type);
    drone->formation_type = formation_type;
    // Members of any earlier formation are freed before the new ones are made.
    free_members(drone);
    // Reflects the leader's type before this call; only the single-drone case uses it.
    const bool has_figure = figure_of(drone->object.object_type) != Figure::NONE && drone->class_record;
    if (formation_type == 0) {
        if (has_figure) set_figure_alone(drone->class_record);
        return;
    }
    const FormationTemplate& formation = formation_table[formation_type];
    // Row 0 retypes the leader itself; every further row adds a member and links its figure, if
    // any, to the leader.
    for (int i = 0; i < formation.count; ++i) {
        if (i == 0) {
            set_drone_type(drone, formation.rows[0].object_number);
            continue;
        }
        Drone* member = create_formation_member(drone);
        set_drone_type(member, formation.rows[i].object_number);
        if (figure_of(member->object.object_type) != Figure::NONE && member->class_record)
            set_figure_leader(member->class_record, drone);
    }
}

Drone* create_formation_member(Drone* leader) {
    Drone* member = allocate_drone();
    *member = Drone{};
    // Members are pushed at the head of the chain. The first member of a leader with index 2 gets
    // 2*100+100 = 300, the next 301, so the chain runs newest and highest index first, from the
    // last row back to row 1.
    Drone* head = leader->first_member;
    member->next = head;
    if (head) head->prev = member;
    leader->first_member = member;
    // task must be set before reset_drone; the side bits are copied after it, and the member
    // starts at its leader's position.
    member->task = leader->task;
    member->index = head ? head->index + 1 : leader->index * 100 + 100;
    reset_drone(member);
    copy_side(member, leader);
    member->pose.position = leader->pose.position;
    return member;
}

void free_formation_member(Drone* member) {
    // A member with no prev is the head, so the task's leaders are searched for the one whose
    // first_member it is.
    if (member->prev) {
        member->prev->next = member->next;
    } else {
        for (Drone* d = member->task->first_drone; d; d = d->next)
            if (d->first_member == member) d->first_member = member->next;
    }
    if (member->next) member->next->prev = member->prev;
    forget_drone(member);
    if (watched_drone == member) watched_drone = nullptr;
    release_class_record(member);
    free_drone_object(member);
    free_drone(member);
}

void set_drone_position(Drone* drone, int32_t x, int32_t y, int32_t z) { drone->pose.position = {x, y, z}; }

void set_drone_angles(Drone* drone, uint32_t heading, uint32_t pitch, uint32_t roll) {
    drone->heading = heading;
    drone->pitch = pitch;
    drone->roll = roll;
}

void set_drone_speed(Drone* drone, int32_t speed) { drone->speed = speed; }
void set_drone_start_waypoint(Drone* drone, int n) { drone->start_waypoint = n; }
void set_drone_cargo(Drone* drone, int cargo) { drone->cargo = cargo; }

void set_drone_onboard(Drone* drone, int onboard) {
    drone->onboard = onboard;
    // The hidden-passenger flag is only ever set here, for non-human drones put onboard; onboard 0
    // leaves it as it was.
    if (onboard && drone->drone_class != DRONE_CLASS_HUMAN) drone->mission_flags |= DRONE_FLAG_HIDDEN_PASSENGER;
}

void set_drone_notify(Drone* drone, int event) { drone->awaited_event = event; }

void set_drone_explode(Drone* drone, int on) {
    if (on) drone->mission_flags |= DRONE_FLAG_EXPLODE;
    else drone->mission_flags &= ~DRONE_FLAG_EXPLODE;
}

void set_drone_unarmed(Drone* drone, int on) {
    // Rearming only clears the unarmed flag; unarming also drops the armed and single-weapon flags
    // and clears the weapon selection and every slot.
    if (!on) {
        drone->mission_flags &= ~DRONE_FLAG_UNARMED;
        return;
    }
    drone->mission_flags |= DRONE_FLAG_UNARMED;
    drone->mission_flags &= ~(DRONE_FLAG_ARMED | DRONE_FLAG_SINGLE_WEAPON);
    drone->weapon_id = 0;
    drone->weapon_slot = 255;
    std::fill(std::begin(drone->weapon_slots), std::end(drone->weapon_slots), DroneWeaponSlot{});
}

// These four set or clear the flag on the whole formation, leader and members.
void set_drone_kill_failure(Drone* drone, int on) { set_flag_on_group(drone, DRONE_FLAG_KILL_FAILURE, on); }
void set_drone_kill_success(Drone* drone, int on) { set_flag_on_group(drone, DRONE_FLAG_KILL_SUCCESS, on); }
void set_drone_kill_outstanding(Drone* drone, int on) { set_flag_on_group(drone, DRONE_FLAG_KILL_OUTSTANDING, on); }
void set_drone_laser_designated(Drone* drone, int on) { set_flag_on_group(drone, DRONE_FLAG_LASER_DESIGNATED, on); }

// Leaders and members chain through the same next field, so both walk the same way.
Drone* get_next_drone(Drone* drone) { return drone->next; }
Drone* get_next_member(Drone* drone) { return drone->next; }

int32_t get_drone_speed(const Drone* drone) {
    // The player's speed comes from the flight model's airspeed scaled by KNOT, not from the
    // stored speed.
    if (drone == user_drone) return player_flight_data.airspeed * KNOT;
    return drone->speed;
}

void make_drone_leader(Drone* drone) {
    Task* task = drone->task;
    // A drone that is not first is taken to have a prev, so it must already be in the task's
    // leader list.
    if (task->first_drone == drone) return;
    drone->prev->next = drone->next;
    if (drone->next) drone->next->prev = drone->prev;
    drone->prev = nullptr;
    drone->next = task->first_drone;
    task->first_drone->prev = drone;
    task->first_drone = drone;
}

int get_drone_object_number(const Drone* drone) { return drone->object.object_type; }
Vector3 get_drone_position(const Drone* drone) { return drone->pose.position; }
Waypoint* get_drone_current_waypoint(const Drone* drone) { return drone->current_waypoint; }

void link_drone_passengers() {
    // Each leader with a nonzero cargo is matched with every other leader, in any task, whose
    // onboard equals that cargo, and each match subscribes to the carrier's notify with its own
    // awaited event. Members are not searched; run this after cargo, onboard and notify are set on
    // all drones.
    for (Task* ct = task_list; ct; ct = ct->next) {
        for (Drone* carrier = ct->first_drone; carrier; carrier = carrier->next) {
            if (!carrier->cargo) continue;
            for (Task* pt = task_list; pt; pt = pt->next)
                for (Drone* p = pt->first_drone; p; p = p->next)
                    if (p != carrier && p->onboard == carrier->cargo) subscribe_drone_notify(p, carrier, p->awaited_event);
        }
    }
}

int32_t next_drone_random(Drone* drone) {
    const int32_t old = drone->random_seed;
    int32_t s1 = old;
    next_random(s1);
    int32_t s2 = s1;
    next_random(s2);
    // The new seed takes bits 16 to 30 of the first result as its high part and bits 16 to 30 of
    // the second as its low 15 bits, so it is never negative.
    drone->random_seed = int32_t((uint32_t(s1) & 0x7fff0000u) | ((uint32_t(s2) >> 16) & 0x7fffu));
    // The global seed is left at the second result.
    random_seed = s2;
    // The old seed is negated through unsigned arithmetic, which wraps instead of overflowing; an
    // old seed of 5 gives -5.
    return int32_t(0u - uint32_t(old));
}

void set_drone_attention(Drone* drone) {
    const Task* task = drone->task;
    int32_t range;
    // The first six listed types get no range, counter-air and air-defence artillery 7 miles,
    // sweeps and patrols 10, and every other known type 4.
    switch (task->type) {
    case TASK_UNKNOWN:
    case TASK_ARTILLERY_FIXED_POINT:
    case TASK_ARTILLERY_RECON:
    case TASK_ARTILLERY_LINE_OF_SIGHT:
    case TASK_FORTIFICATIONS:
    case TASK_EVACUATION_AIR_DEFENCE:
        range = 0;
        break;
    case TASK_COUNTER_AIR:
    case TASK_ARTILLERY_AIR_DEFENCE:
        range = ATTENTION_7_MILES;
        break;
    case TASK_OFFENSIVE_SWEEP:
    case TASK_COMBAT_AIR_PATROL:
        range = ATTENTION_10_MILES;
        break;
    default:
        // A type outside the enum is reported as fatal before the default range is used.
        if (task->type < 0 || task->type >= TASK_END)
            report_fatal_error("Can't set attention level for unknown task type", SOURCE, __LINE__);
        range = ATTENTION_4_MILES;
    }
    // Enemy ranges scale by the skill percentage in 64 bits so the product cannot overflow; 7
    // miles at 50 percent gives 3.5 miles.
    if (task->side == SIDE_ENEMY) range = int32_t(int64_t(range) * get_skill_range_percent() / 100);
    drone->attention_range = range;
}

void update_drone_gear_models(Drone* drone) {
    // Every class other than aircraft uses the helicopter speed limit.
    const int32_t speed_limit =
        drone->drone_class == DRONE_CLASS_AIRCRAFT ? GEAR_DOWN_SPEED_AIRCRAFT : GEAR_DOWN_SPEED_HELICOPTER;
    const bool wanted = drone->pose.position.z <= GEAR_DOWN_ALTITUDE && drone->speed <= speed_limit;
    const bool shown = drone->mission_flags & DRONE_FLAG_GEAR_SHOWN;
    // Acts only when the wanted state differs from the flag; gear is wanted at or below the
    // altitude and at or below the speed limit.
    if (wanted != shown) {
        const DronePartList* parts = find_part_list(drone->object.object_type);
        // Only REBUILT types rebuild their object, but the flag toggles for every type so later
        // compares stay in step.
        if (parts && parts->gear == Gear::REBUILT)
            build_drone_object(drone, drone->object.object_type, wanted ? parts->down : parts->up);
        drone->mission_flags ^= DRONE_FLAG_GEAR_SHOWN;
    }
    // Reapplied on every call, after any rebuild.
    set_side_variant(drone);
}

int view_next_drone() { return view_step(step_view_forward); }
int view_previous_drone() { return view_step(step_view_backward); }
// The next view step starts again from user_drone.
void reset_drone_view_cycle() { view_cycle_leader = view_cycle_drone = nullptr; }

}  // namespace vyr
