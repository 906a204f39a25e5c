/*
 * Gives soldier, gun and plain drones a HumanFigure record, and drives those figures each frame.
 * The record holds joint matrices, action and body states, flags, and links to a leader and a
 * transport. The create functions fill the record from the drone's object hierarchy.
 * update_human_drone then runs the brain for a group head and its chained members, or the gun
 * routine for a gun. Groups are walked through next_group_member, and damage, stretcher parties
 * and gun crews set figure flags that later updates read.
 */
#include "source/drone/soldiers.h"

#include <new>

#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/terrain.h"
#include "library/maths/trig.h"
#include "library/system/memory.h"
#include "source/base/frame_clock.h"
#include "source/drone/drone.h"
#include "source/drone/drone_update.h"
#include "source/drone/drone_war.h"
#include "source/drone/formations.h"
#include "source/drone/soldier_body.h"
#include "source/drone/soldier_brain.h"
#include "source/drone/soldier_moves.h"
#include "source/models/flight_model.h"
#include "source/weapons/damage.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "source/drone/soldiers";

constexpr int32_t DSHK_GUN = 852;
constexpr int32_t M2_GUN = 966;
constexpr int32_t DSHK_GUNNER_ANIMATION = 50;
constexpr int32_t M2_GUNNER_ANIMATION = 51;
constexpr int32_t FIRST_DEATH_ANIMATION = 23;
constexpr int32_t DEATH_ANIMATIONS = 8;
constexpr int32_t STRETCHER_TEMPLATE_ENTRIES = 3;
constexpr int32_t REAR_BEARER_DISTANCE = 0x800;  // 8 ft
constexpr int32_t CASUALTY_DISTANCE = 0x400;     // 4 ft behind the front bearer
constexpr int32_t CASUALTY_HEIGHT = 588;         // the stretcher's height
constexpr int32_t GUNNER_DISTANCE = 0x400;       // 4 ft behind the gun

// Counts soldiers aboard. add_soldier_aboard and remove_soldier_aboard change it together with the
// passenger weight, but set_aboard_count overwrites it and leaves the weight alone.
int32_t soldiers_aboard = 0;

HumanFigure* figure_of(const Drone* drone) { return drone->class_record; }

// Guns are told apart by object number alone. update_human_drone sends them to update_gun_figure
// before any soldier check.
bool is_gun(int32_t object_number) { return object_number == DSHK_GUN || object_number == M2_GUN; }

// A drone counts as a soldier only if it has a figure record and its object number is in one of
// get_soldier_set's lists. Members failing either test are skipped by the brain loop and by the
// leader hand-over.
bool is_soldier(const Drone* drone) {
    return drone->class_record && get_soldier_set(drone->object.object_type) != SoldierSet::NONE;
}

bool is_inactive(const Drone* drone) { return drone->object.flags & INSTANCE_INACTIVE; }

// Gives null for a null instance or an index past its count. That is why the nested lookups in
// create_human_figure yield null joints on a model with fewer sub-objects.
ObjectInstance* sub_instance(ObjectInstance* instance, int i) {
    return instance && instance->count > i ? instance->sub_instances[i] : nullptr;
}

Matrix3* matrix_of(ObjectInstance* instance) { return instance ? &instance->offset->matrix : nullptr; }

// Placement new on the tracked allocator gives a zeroed record. The figure starts as its own
// leader, which next_group_member reads as the mark of a group head.
HumanFigure* allocate_figure(Drone* drone) {
    HumanFigure* figure = new (allocate_memory(sizeof(HumanFigure), SOURCE, __LINE__)) HumanFigure{};
    drone->class_record = figure;
    figure->leader = drone;
    return figure;
}

// The item holder's first sub-object comes off: it is shown only just after a shot.
void detach_item(HumanFigure* figure) {
    // The pointer is kept in detached_item and its slot is nulled, so the model draws without it.
    // free_human_figure puts it back.
    figure->detached_item = sub_instance(figure->item_holder, 0);
    if (figure->detached_item) figure->item_holder->sub_instances[0] = nullptr;
}

// The leader first, then each soldier after it.
template <typename Step>
void for_each_in_group(Drone* drone, Step step) {
    for (Drone* d = drone; d; d = next_group_member(d)) step(d);
}

// An offset behind `front` along its heading, on the ground plane.
Vector3 behind(const Drone* front, int32_t distance) {
    const Vector3& p = front->pose.position;
    // Heading drives sin for x and cos for y, so heading 0 points back along -y. z is copied
    // unchanged, and every caller replaces it with its own height.
    return {p.x - mul31(distance, lookup_sin(front->heading)), p.y - mul31(distance, lookup_cos(front->heading)), p.z};
}

void place_drone(Drone* drone, const Vector3& at, uint32_t heading) {
    place_mobile_object(&drone->object, at.x, at.y, at.z);
    drone->heading = heading;
}

// Null-tolerant, so the stretcher kills can pass links that may be empty.
void kill_uncredited(Drone* drone, int attacker) {
    if (drone) kill_drone_uncredited(&drone->object, attacker);
}

}  // namespace

// Any number not listed yields NONE, which is_soldier treats as not a soldier.
SoldierSet get_soldier_set(int32_t object_number) {
    switch (object_number) {
    case 640: case 743: case 984: return SoldierSet::PLAIN;
    case 916: case 919: case 987: return SoldierSet::M;
    case 917: case 918: case 920: case 921: case 989: return SoldierSet::R;
    case 988: return SoldierSet::S;
    default: return SoldierSet::NONE;
    }
}

// Joints 1 and 2 are chain 3 (and joint 11 the hand below them), 3 to 5 chain 1, 6 and 7 chain
// 2, 8 to 10 chain 0: each chain's sub-objects nest one in the other.
void create_human_figure(Drone* drone) {
    HumanFigure* figure = allocate_figure(drone);
    ObjectInstance* chains[4];
    // Each of the four top-level sub-objects heads one chain. A missing one makes every joint
    // below it null too.
    for (int c = 0; c < 4; ++c) chains[c] = sub_instance(&drone->object, c);
    ObjectInstance* const limbs[10] = {
        chains[3], sub_instance(chains[3], 0),
        chains[1], sub_instance(chains[1], 0), sub_instance(sub_instance(chains[1], 0), 0),
        chains[2], sub_instance(chains[2], 0),
        chains[0], sub_instance(chains[0], 0), sub_instance(sub_instance(chains[0], 0), 0)};
    for (int j = 0; j < 10; ++j) figure->joints[j] = matrix_of(limbs[j]);
    // The item holder hangs under the second entry of chain 3, and its matrix becomes joints[10].
    figure->item_holder = sub_instance(limbs[1], 0);
    figure->joints[10] = matrix_of(figure->item_holder);
    const SoldierSet set = get_soldier_set(drone->object.object_type);
    // Every set but PLAIN carries a weapon. Set M also starts with its item taken off.
    if (set != SoldierSet::PLAIN) figure->flags |= HUMAN_ARMED;
    if (set == SoldierSet::M) detach_item(figure);
    figure->action_state = ACTION_WAIT;
    figure->body_state = BODY_STAND;
    figure->timer = figure->move_on_time = game_clock;
    figure->animation = choose_human_animation(drone, HumanMove::STANDING);
    figure->flags |= HUMAN_GROUP_LEADER | HUMAN_POSE_CHANGED;
    // The gesture field gets the slot bits modulo 6, with its old bits cleared first. For example,
    // slot value 8 gives variant 2.
    const uint32_t variant = (figure->flags & HUMAN_SLOT_MASK) % 6;
    figure->flags = (figure->flags & ~HUMAN_GESTURE_MASK) | variant << HUMAN_GESTURE_SHIFT;
}

void create_gun_figure(Drone* drone) {
    HumanFigure* figure = allocate_figure(drone);
    figure->flags |= HUMAN_ARMED;
    // A gun's figure holds its turning part. Its first sub-object is taken off, and the holder's
    // matrix is what update_gun_figure turns to the heading.
    figure->item_holder = sub_instance(&drone->object, 0);
    detach_item(figure);
    figure->gun_part_matrix = matrix_of(figure->item_holder);
}

void create_plain_figure(Drone* drone) { allocate_figure(drone); }

void free_human_figure(Drone* drone) {
    HumanFigure* figure = figure_of(drone);
    // A taken-off item is put back in slot 0 before the record is freed, so the shared instance is
    // whole again. class_record is then nulled, so is_soldier and next_group_member stop treating
    // the drone as a figure.
    if (figure->detached_item && figure->item_holder->sub_instances[0] != figure->detached_item)
        figure->item_holder->sub_instances[0] = figure->detached_item;
    free_memory(figure, SOURCE, __LINE__);
    drone->class_record = nullptr;
}

void set_figure_alone(HumanFigure* figure) { figure->flags |= HUMAN_NO_FORMATION; }

// Once the leader flag is cleared and leader points elsewhere, next_group_member continues through
// this drone instead of stopping at it.
void set_figure_leader(HumanFigure* figure, Drone* leader) {
    figure->flags &= ~HUMAN_GROUP_LEADER;
    figure->leader = leader;
}

void set_figure_formation_row(HumanFigure* figure, int row, int crew) {
    // The row replaces the slot bits, masked to their width. A nonzero crew adds the gun-crew
    // flag, but zero never clears it.
    figure->flags = (figure->flags & ~HUMAN_SLOT_MASK) | (uint32_t(row) & HUMAN_SLOT_MASK);
    if (crew) figure->flags |= HUMAN_GUN_CREW;
}

// A casualty is carried, never run: only its bearers walk and choose animations.
void update_human_drone(Drone* drone) {
    if (is_gun(drone->object.object_type)) {
        update_gun_figure(drone);
        return;
    }
    if (!is_soldier(drone)) return;
    update_human_brain(drone);
    // Members are walked from first_member. The member flagged HUMAN_CARRIED is still run, but the
    // break skips the drones chained after it.
    for (Drone* member = drone->first_member; member; member = next_group_member(member)) {
        if (!is_soldier(member)) continue;
        update_human_brain(member);
        if (figure_of(member)->flags & HUMAN_CARRIED) break;
    }
}

// first_member wins over next, so a drone that heads a sub-chain descends into it. Otherwise next
// is followed only if it is a human figure that is not its own leader, so a new group head ends
// the walk.
Drone* next_group_member(Drone* drone) {
    if (drone->first_member) return drone->first_member;
    Drone* next = drone->next;
    if (next && next->drone_class == DRONE_CLASS_HUMAN && next->class_record && figure_of(next)->leader != next)
        return next;
    return nullptr;
}

// The mission editor's type button can give a soldier's waypoint any type: a type soldiers do not
// use leaves the group waiting there.
void human_waypoint_reached(Drone* leader) {
    const Waypoint* waypoint = leader->current_waypoint;
    // The wait counts from arrival for every waypoint type, whatever action follows.
    figure_of(leader)->move_on_time = game_clock + get_waypoint_wait(waypoint);
    switch (waypoint->type) {
    case WAYPOINT_HUMAN_DEFEND:
    case WAYPOINT_HUMAN_ATTACK:
    case WAYPOINT_HUMAN_AMBUSH: set_group_action(leader, ACTION_DEFEND); break;
    case WAYPOINT_HUMAN_BOARDING:
        // Every drone of the group gets the boarding flag before the group is set waiting.
        for_each_in_group(leader, [](Drone* d) { figure_of(d)->flags |= HUMAN_BOARDING; });
        set_group_action(leader, ACTION_WAIT);
        break;
    default: set_group_action(leader, ACTION_WAIT); break;
    }
}

void advance_group_waypoint(Drone* leader) {
    Waypoint* current = leader->current_waypoint;
    // Past the last waypoint, or with none current, the route starts again at first_waypoint.
    leader->current_waypoint = current && current->next ? current->next : leader->first_waypoint;
    set_group_action(leader, ACTION_ADVANCE);
}

// A task's live count goes down only here: a fallen soldier stays in its group.
void kill_human_figure(Drone* drone) {
    // An inactive drone is already dead, so a second call neither lowers live_count again nor
    // restarts the death animation.
    if (is_inactive(drone)) return;
    drone->destroyed = 1;
    drone->object.flags |= INSTANCE_INACTIVE;
    if (drone->task && drone->task->live_count > 0) --drone->task->live_count;
    drone->speed = 0;
    clear_drone_attack_target(drone);
    HumanFigure* figure = figure_of(drone);
    figure->action_state = ACTION_DEAD;
    figure->body_state = BODY_DYING;
    figure->animation_time = 0;
    // Death animations cycle in turn across all soldiers. With the counter at 7 this one plays 30
    // and the next plays 23.
    figure->animation = FIRST_DEATH_ANIMATION + human_death_counter;
    figure->flags |= HUMAN_POSE_CHANGED;
    human_death_counter = (human_death_counter + 1) % DEATH_ANIMATIONS;
}

// A soldier already fallen is hit no more: every step below belongs to its one death.
void damage_human_drone(Drone* drone, int attacker) {
    if (is_inactive(drone)) return;
    // The figure is read before the kill, because kill_human_figure marks the drone inactive.
    HumanFigure* figure = figure_of(drone);
    kill_human_figure(drone);
    if (figure->flags & HUMAN_GUN_CREW) finish_human_animation(drone);
    // A gunner's fall only marks its gun, whose update then plays the gunner-down animation. The
    // stretcher and leader steps are skipped.
    if (figure->flags & HUMAN_MANNING) {
        if (figure->transport) figure_of(figure->transport)->flags |= HUMAN_GUNNER_DOWN;
        return;
    }
    if (figure->flags & HUMAN_CARRIED) {
        // A carried figure takes down the drone after it and its leader.
        kill_uncredited(drone->next, attacker);
        kill_uncredited(figure->leader, attacker);
    }
    // A carrier takes down its first member and the drone after that, so the whole party falls
    // together.
    if ((figure->flags & HUMAN_CARRIER) && drone->first_member) {
        Drone* rear = drone->first_member;
        kill_uncredited(rear, attacker);
        kill_uncredited(rear->next, attacker);
    }
    // Leadership passes to the first later soldier still active. If none is left, the fallen
    // leader keeps the flag.
    if (!(figure->flags & HUMAN_GROUP_LEADER)) return;
    for (Drone* d = next_group_member(drone); d; d = next_group_member(d)) {
        if (!is_soldier(d) || is_inactive(d)) continue;
        figure->flags &= ~HUMAN_GROUP_LEADER;
        figure_of(d)->flags |= HUMAN_GROUP_LEADER;
        return;
    }
}

void form_stretcher_party(Drone* drone) {
    Drone* rear = drone->first_member;
    const int32_t type = drone->formation_type;
    // Only a self-led drone qualifies, with a soldier first member and a formation type in range
    // whose table entry holds exactly three entries. Anything else leaves all flags unchanged.
    if (!rear || !is_soldier(rear) || figure_of(drone)->leader != drone || type <= 0 || type >= FORMATION_TYPES ||
        formation_table[type].count != STRETCHER_TEMPLATE_ENTRIES)
        return;
    figure_of(drone)->flags |= HUMAN_CARRIER;
    figure_of(rear)->flags |= HUMAN_CARRIED;
    // The casualty's figure links both bearers, for the kill that takes the party down.
    if (Drone* casualty = rear->next; casualty && casualty->class_record) figure_of(casualty)->transport = rear;
}

// Along the front bearer's heading: the figures stay upright whatever its pose leans.
void carry_stretcher(Drone* rear_bearer) {
    HumanFigure* figure = figure_of(rear_bearer);
    if (is_inactive(rear_bearer)) {
        // A dead rear bearer plays its own animation until animate_human_by_time returns 2. It is
        // then marked finished and stops animating.
        if (!(figure->flags & HUMAN_FINISHED) && animate_human_by_time(rear_bearer) == 2) figure->flags |= HUMAN_FINISHED;
        return;
    }
    const Drone* front = figure->leader;
    const HumanFigure* front_figure = figure_of(front);
    Vector3 rear = behind(front, REAR_BEARER_DISTANCE);
    // The height comes from the terrain under the rear bearer's own spot, so it follows slopes.
    rear.z = get_ground_height(rear.x, rear.y);
    place_drone(rear_bearer, rear, front->heading);
    // Copying the front bearer's animation and time keeps both bearers in step.
    figure->animation = front_figure->animation;
    figure->animation_time = front_figure->animation_time;
    figure->flags |= HUMAN_POSE_CHANGED;
    Drone* casualty = rear_bearer->next;
    if (!casualty) return;
    Vector3 carried = behind(front, CASUALTY_DISTANCE);
    // The casualty's height is the front bearer's plus the stretcher height, not the terrain under
    // it.
    carried.z = front->pose.position.z + CASUALTY_HEIGHT;
    place_drone(casualty, carried, front->heading);
    // Only the heading goes into its matrix: pitch and roll stay zero.
    build_rotation_matrix(front->heading, 0, 0, casualty->pose.matrix);
}

void put_item_away(HumanFigure* figure) {
    // Each call lowers the item counter by one and does nothing at zero. Each lowering also takes
    // the detached item out of its slot again if it was put back; for example, counter 3 drops to
    // 2 and the item is hidden.
    const uint32_t counter = (figure->flags & HUMAN_ITEM_MASK) >> HUMAN_ITEM_SHIFT;
    if (counter == 0) return;
    figure->flags = (figure->flags & ~HUMAN_ITEM_MASK) | (counter - 1) << HUMAN_ITEM_SHIFT;
    if (figure->detached_item && figure->item_holder->sub_instances[0] == figure->detached_item)
        figure->item_holder->sub_instances[0] = nullptr;
}

void get_figure_linked_drones(Drone* drone, Drone* out[2]) {
    // A drone of another class gives two nulls.
    const HumanFigure* figure = drone->drone_class == DRONE_CLASS_HUMAN ? drone->class_record : nullptr;
    out[0] = figure ? figure->leader : nullptr;
    out[1] = figure ? figure->transport : nullptr;
}

void unload_human_group(Drone* drone) {
    for_each_in_group(drone, [](Drone* d) {
        // Every group drone is flagged to unload and marked as a hidden passenger.
        figure_of(d)->flags |= HUMAN_UNLOAD;
        d->mission_flags |= DRONE_FLAG_HIDDEN_PASSENGER;
    });
}

// The gunner takes its place behind the gun at once, where the aim keeps it: the gun is manned
// before it first has a target. A gun without a formation member has no gunner and stays unmanned.
void update_gun_figure(Drone* gun) {
    HumanFigure* figure = figure_of(gun);
    // Only a soldier as first member can be the gunner.
    Drone* gunner = gun->first_member && is_soldier(gun->first_member) ? gun->first_member : nullptr;
    if (!(figure->flags & HUMAN_INITIALISED)) {
        // First update only: the gun body is levelled, its turning part is set to the heading, and
        // the gunner is seated with the animation for this gun type.
        build_z_rotation(0, gun->pose.matrix);
        if (figure->gun_part_matrix) build_xz_rotation(gun->heading, 0, *figure->gun_part_matrix);
        if (gunner) {
            HumanFigure* crew = figure_of(gunner);
            seat_gunner(gun, gunner);
            crew->flags |= HUMAN_MANNING;
            crew->transport = gun;
            crew->animation = gun->object.object_type == DSHK_GUN ? DSHK_GUNNER_ANIMATION : M2_GUNNER_ANIMATION;
            crew->animation_time = 0;
        }
        // The first search waits for the first waypoint's wait, or not at all without a waypoint.
        figure->search_time = game_clock + (gun->first_waypoint ? get_waypoint_wait(gun->first_waypoint) : 0);
        figure->flags |= HUMAN_INITIALISED;
    }
    // Runs every frame whether or not there is a gunner, so the item counter always runs down.
    put_item_away(figure);
    if (!gunner) return;
    if (!(figure->flags & HUMAN_GUNNER_DOWN)) {
        if (game_clock > figure->search_time) {
            // Searches then repeat every 1000 clock units while the gunner lives.
            figure->search_time = game_clock + 1000;
            search_human_target(gun);
        }
        if (gun->attack_target) aim_gun(gun);
    } else if (!(figure->flags & HUMAN_GUN_DONE) && animate_human_by_time(gun) == 2) {
        figure->flags |= HUMAN_GUN_DONE;
    }
}

void seat_gunner(const Drone* gun, Drone* gunner) {
    Vector3 seat = behind(gun, GUNNER_DISTANCE);
    // The seat height is the terrain at the seat, not the gun's height.
    seat.z = get_ground_height(seat.x, seat.y);
    place_drone(gunner, seat, gun->heading);
    figure_of(gunner)->flags |= HUMAN_POSE_CHANGED;
}

void set_aboard_count(int32_t count) { soldiers_aboard = count; }
int32_t get_aboard_count() { return soldiers_aboard; }

void add_soldier_aboard() {
    ++soldiers_aboard;
    add_passenger_weight();
}

void remove_soldier_aboard() {
    --soldiers_aboard;
    remove_passenger_weight();
}

}  // namespace vyr
