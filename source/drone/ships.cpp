/*
 * Ships whose object has empty sub-instance entries become carriers, each with a record in
 * carrier_table holding its deck slots, their poses relative to the ship and their occupants. An
 * aircraft is parked by hanging its object in the ship's tree at a slot, with its offset pointing
 * at that slot's pose, and is freed by unhooking it and linking it back into the world.
 * init_ship_drone must register a ship before aircraft are added to it, and forget_carrier_drone
 * must run when a drone goes so that no record or tree keeps it. The player's drone lands and
 * starts through the same records, drawn at player_deck_pose.
 */
#include "source/drone/ships.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/objects.h"
#include "library/debug/fatal.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "source/base/flight_snapshot.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/models/flight_model.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "source/drone/ships";
// The deck slot the player starts in on the ship type checked in place_user_on_carrier, used only
// when that ship has more than seven slots.
constexpr uint8_t PLAYER_START_SLOT = 7;

// Null when the drone's carrier or deck slot index is out of range, or when that record's ship has
// been cleared; callers skip their work on null.
CarrierRecord* record_of(const Drone* drone) {
    if (drone->carrier >= carrier_count || drone->deck_slot >= CARRIER_SLOTS) return nullptr;
    CarrierRecord& record = carrier_table[drone->carrier];
    return record.ship ? &record : nullptr;
}

// A reference into the ship's object tree at the sub-instance the deck slot maps to, so assigning
// to it parks or unparks an aircraft in the drawing.
ObjectInstance*& ship_slot(CarrierRecord& record, int deck_slot) {
    return record.ship->object.sub_instances[record.slot_index[deck_slot]];
}

// World height of the ship's top: its z plus the header's box top, or the bare z when the type has
// no header. Example: z 1000 with box_max_z 300 gives 1300.
int32_t deck_top(const Drone* ship) {
    const ObjectHeader* header = get_object_header(ship->object.object_type);
    return ship->pose.position.z + (header ? header->box_max_z : 0);
}

// Heading of a rotation matrix, taken as the bearing of its second row's x and y.
uint32_t matrix_heading(const Matrix3& m) { return compute_bearing(m[1][0], m[1][1]); }

// The drone owning an instance, or null when the owner is of any other kind.
Drone* drone_of(const ObjectInstance* instance) {
    return instance->owner_kind == OWNER_DRONE ? static_cast<Drone*>(instance->owner) : nullptr;
}

// Position relative to the ship, turned into the ship's axes by its matrix; get_deck_slot_position
// goes the other way with unrotate_vector.
void to_ship_frame(const Pose& ship, const Vector3& position, Vector3& out) {
    const Vector3 d{position.x - ship.position.x, position.y - ship.position.y, position.z - ship.position.z};
    rotate_vector(ship.matrix, d, out);
}

// Deck slots are the null sub-instance entries, recorded in order up to CARRIER_SLOTS; unused
// entries keep NO_DECK_SLOT. Example: entries a, null, b, null give slot_index 1 and 3 and
// slot_count 2.
void scan_deck_slots(Drone* ship, CarrierRecord& record) {
    record.slot_count = 0;
    std::fill(std::begin(record.slot_index), std::end(record.slot_index), NO_DECK_SLOT);
    const ObjectInstance& object = ship->object;
    for (int32_t i = 0; i < object.count && record.slot_count < CARRIER_SLOTS; ++i)
        if (!object.sub_instances[i]) record.slot_index[record.slot_count++] = uint8_t(i);
}

}  // namespace

// Movement limits indexed by ship kind; the last row, all zeros, is for no ship.
const MovementProfile ship_profiles[SHIP_KINDS] = {
    {DEGREE / 5, 2 * DEGREE, 0, 0, 4320, 0, 0, 0},       // tanker
    {DEGREE, 2 * DEGREE, 0, 8, 8640, 0, 0, 0},           // assault ship
    {DEGREE / 2, 2 * DEGREE, 0, 4, 6480, 0, 0, 0},       // submarines, cargo ship
    {2 * DEGREE, 2 * DEGREE, 0, 12, 15120, 0, 0, 0},     // frigates
    {DEGREE, 3 * DEGREE, 0, 21, 4320, 0, 0, 0},          // small craft
    {4 * DEGREE, 5 * DEGREE, 0, 43, 15120, 0, 0, 0},     // missile and patrol boats
    {0, 0, 0, 0, 0, 0, 0, 0},                            // no ship
};

// Carriers by index, which drones keep in carrier. A record cleared in place can sit below
// carrier_count with a null ship, and loops over the table skip it by that null.
CarrierRecord carrier_table[MAX_CARRIERS];
int32_t carrier_count = 0;

// Registers a ship as a carrier when its object has empty slots, in the next free record or in its
// own again; with the table full a new ship is ignored and its carrier field is left as it was.
void init_ship_drone(Drone* ship) {
    // A ship typed again (its formation types the leader anew) rescans its own record.
    const bool known = ship->carrier < carrier_count && carrier_table[ship->carrier].ship == ship;
    if (!known && carrier_count >= MAX_CARRIERS) return;
    const int index = known ? ship->carrier : carrier_count;
    CarrierRecord& record = carrier_table[index];
    // The record is rebuilt from nothing, so a rescan keeps no occupant or pose from before.
    record = CarrierRecord{};
    record.ship = ship;
    if (ship->object.sub_instances) scan_deck_slots(ship, record);
    // A ship with no empty slots is no carrier: its record is cleared and its carrier set to
    // NO_CARRIER. The count shrinks only when that record was the last one, so a cleared record in
    // the middle stays as a hole.
    if (record.slot_count == 0) {
        record = CarrierRecord{};
        ship->carrier = NO_CARRIER;
        if (known && index == carrier_count - 1) carrier_count = index;
        return;
    }
    // All slots start free; add_carrier_aircraft fills them from the highest deck slot down.
    record.free_slots = record.slot_count;
    const ObjectHeader* header = get_object_header(ship->object.object_type);
    for (int s = 0; s < record.slot_count; ++s) {
        const SubObject& entry = header->sub_objects[record.slot_index[s]];
        // Every slot's sub-object must be of type 0, else the game stops with a fatal error; its
        // offset becomes the slot's parked pose.
        if (entry.type != 0) report_fatal_error("Ship sub object indicies incorrect", SOURCE, __LINE__);
        record.slot_pose[s] = entry.offset;
    }
    ship->carrier = uint8_t(index);
    // Only a new ship advances the count; a rescan keeps its index.
    if (!known) ++carrier_count;
}

// After this every carrier must be registered again through init_ship_drone.
void reset_carriers() {
    for (CarrierRecord& record : carrier_table) record = CarrierRecord{};
    carrier_count = 0;
}

// Removes a drone from every carrier: as an occupant its slot entry is emptied, and as a ship its
// parked aircraft are released and its record cleared.
void forget_carrier_drone(const Drone* drone) {
    for (int c = 0; c < carrier_count; ++c) {
        CarrierRecord& record = carrier_table[c];
        if (!record.ship) continue;
        for (int s = 0; s < record.slot_count; ++s) {
            if (record.occupant[s] == drone) record.occupant[s] = nullptr;
            ObjectInstance*& slot = ship_slot(record, s);
            // The ship's tree must not free an aircraft parked on it, nor keep one that is gone.
            if (slot && (record.ship == drone || slot == &drone->object)) slot = nullptr;
        }
        // From here on only the record whose ship is the drone itself is handled.
        if (record.ship != drone) continue;
        // Each aircraft that was on this ship loses its carrier, deck slot and on-carrier flag.
        for (Drone* occupant : record.occupant)
            if (occupant) occupant->carrier = occupant->deck_slot = NO_CARRIER, occupant->mission_flags &= ~DRONE_FLAG_ON_CARRIER;
        // The record is zeroed but carrier_count stays, leaving a hole that the other functions
        // skip by its null ship.
        record = CarrierRecord{};
    }
}

// Parks an aircraft on the first carrier with a free slot, taking that carrier's highest free deck
// slot; 1 when parked, 0 when every carrier is full or there is none. Example: four slots all free
// fill deck slot 3, then 2, 1 and 0.
int add_carrier_aircraft(Drone* aircraft) {
    for (int c = 0; c < carrier_count; ++c) {
        CarrierRecord& record = carrier_table[c];
        if (!record.free_slots || !record.ship) continue;
        const int deck_slot = record.free_slots - 1;
        const uint8_t s = record.slot_index[deck_slot];
        // A slot index left at NO_DECK_SLOT, or past the ship's sub-instance count, stops the game
        // with a fatal error.
        if (s == NO_DECK_SLOT) report_fatal_error("Carrier can't count - null index for slot", SOURCE, __LINE__);
        if (s >= record.ship->object.count)
            report_fatal_error("Carrier can't count - sub object index invalid", SOURCE, __LINE__);
        record.occupant[deck_slot] = aircraft;
        record.ship->object.sub_instances[s] = &aircraft->object;
        --record.free_slots;
        aircraft->carrier = uint8_t(c);
        aircraft->deck_slot = uint8_t(deck_slot);
        aircraft->mission_flags |= DRONE_FLAG_ON_CARRIER;
        // The aircraft is drawn at the slot's pose relative to the ship, through this pointer into
        // the record.
        aircraft->object.offset = &record.slot_pose[deck_slot];
        return 1;
    }
    return 0;
}

// Takes an aircraft off its deck: it gets its world pose from the deck, the ship's speed and
// attitude and a new distance to its current waypoint, and is linked into the world and unhooked
// from the ship. A drone on no carrier is left alone.
void leave_carrier_deck(Drone* aircraft) {
    CarrierRecord* record = record_of(aircraft);
    if (!record) return;
    const Drone* ship = record->ship;
    // It starts where the deck carried it, not where the ship's last drawing left it.
    if (aircraft->object.offset) place_instance_tree(&aircraft->object, &ship->pose);
    aircraft->speed = ship->speed;
    aircraft->heading = ship->heading;
    aircraft->pitch = ship->pitch;
    aircraft->roll = ship->roll;
    aircraft->mission_flags &= ~DRONE_FLAG_ON_CARRIER;
    if (const Waypoint* w = aircraft->current_waypoint) {
        // Ground distance to the waypoint, worked in double before the square root. Example: dx
        // 3000 and dy 4000 give 5000.
        const double dx = double(w->x) - aircraft->pose.position.x, dy = double(w->y) - aircraft->pose.position.y;
        aircraft->remaining_distance = int32_t(std::sqrt(dx * dx + dy * dy));
    }
    build_rotation_matrix(aircraft->heading, aircraft->pitch, aircraft->roll, aircraft->pose.matrix);
    const Vector3& at = aircraft->pose.position;
    // An aircraft at zero x and y is not linked into the world.
    if (at.x != 0 || at.y != 0) link_mobile_object(&aircraft->object);
    ObjectInstance*& slot = ship_slot(*record, aircraft->deck_slot);
    // The slot is emptied only while it still holds this aircraft, so a slot already taken by
    // another keeps it.
    if (slot == &aircraft->object) slot = nullptr;
}

// Parks an aircraft back on its deck slot: flagged as on the carrier and, unless the ship is
// destroyed, unlinked from the world, hung in the ship's tree, and its present pose relative to
// the ship stored as that slot's pose.
void settle_on_carrier_deck(Drone* aircraft) {
    CarrierRecord* record = record_of(aircraft);
    if (!record) return;
    aircraft->mission_flags |= DRONE_FLAG_ON_CARRIER;
    // On a destroyed ship the flag is set but the aircraft stays a free object in the world.
    if (record->ship->destroyed) return;
    unlink_mobile_object(&aircraft->object);
    ship_slot(*record, aircraft->deck_slot) = &aircraft->object;
    compute_deck_offset_pose(record->ship->pose, aircraft->pose, record->slot_pose[aircraft->deck_slot]);
    aircraft->object.offset = &record->slot_pose[aircraft->deck_slot];
}

// Only the heading difference is kept, with pitch and roll 0; the position is the object's offset
// in the ship's axes. Example: ship heading 90 degrees and object heading 100 give a pose turned
// 10 degrees.
void compute_deck_offset_pose(const Pose& ship, const Pose& object, Pose& out) {
    build_rotation_matrix(matrix_heading(object.matrix) - matrix_heading(ship.matrix), 0, 0, out.matrix);
    to_ship_frame(ship, object.position, out.position);
}

// The slot's offset turned back out of the ship's axes and added to the ship's position; 0 with
// out untouched when the drone is on no carrier.
int get_deck_slot_position(const Drone* drone, Vector3& out) {
    const CarrierRecord* record = record_of(drone);
    if (!record) return 0;
    const Pose& ship = record->ship->pose;
    unrotate_vector(ship.matrix, record->slot_pose[drone->deck_slot].position, out);
    out = {ship.position.x + out.x, ship.position.y + out.y, ship.position.z + out.z};
    return 1;
}

// Unlike record_of this checks nothing: the drone's carrier index must be valid.
Drone* get_drone_carrier(const Drone* drone) { return carrier_table[drone->carrier].ship; }
int32_t get_carrier_speed(const Drone* drone) { return get_drone_carrier(drone)->speed; }
int32_t get_carrier_deck_height(const Drone* drone) { return deck_top(get_drone_carrier(drone)); }

int is_carrier_object(const ObjectInstance* instance) {
    const Drone* drone = drone_of(instance);
    return drone && drone->carrier != NO_CARRIER;
}

// A hit on a carrier counts as landing unless both the previous and the present height are under
// the deck top. Example: deck top 1300, previous 1400 and now 1250 lands; previous 1200 and now
// 1250 does not.
int is_landing_on_carrier_deck(Drone* drone, ObjectInstance* hit, const Vector3& previous) {
    if (!is_carrier_object(hit)) return 0;
    const int32_t deck = deck_top(drone_of(hit));
    return !(previous.z < deck && drone->pose.position.z < deck);
}

// The nearest slot empty in the ship's tree, measured in the ship's axes by the distance estimate,
// ties going to the lower slot; NO_DECK_SLOT when every slot is taken. A hit that is no drone or
// no carrier stops the game with a fatal error.
int find_carrier_landing_slot(const Drone* drone, ObjectInstance* ship) {
    const Drone* owner = drone_of(ship);
    if (!owner) report_fatal_error("Trying to get landing point for non-drone", SOURCE, __LINE__);
    if (owner->carrier >= carrier_count) report_fatal_error("Trying to get landing point for non-carrier", SOURCE, __LINE__);
    CarrierRecord& record = carrier_table[owner->carrier];
    Vector3 local;
    to_ship_frame(owner->pose, drone->pose.position, local);
    int best = NO_DECK_SLOT;
    int32_t best_distance = 0;
    for (int s = 0; s < record.slot_count; ++s) {
        if (record.slot_index[s] == NO_DECK_SLOT || ship_slot(record, s)) continue;
        const Vector3& p = record.slot_pose[s].position;
        const int32_t d = estimate_distance_3d(local.x - p.x, local.y - p.y, local.z - p.z);
        if (best == NO_DECK_SLOT || d < best_distance) best = s, best_distance = d;
    }
    return best;
}

// Exchanges two aircrafts' carrier and deck slot, points each at its new slot's pose and occupant
// entry, hangs each one flagged as on the carrier in its ship's tree, then places the
// sub-instances of the ships involved. A drone swapped with itself is just seated again.
void swap_carrier_slots(Drone* a, Drone* b) {
    std::swap(a->carrier, b->carrier);
    std::swap(a->deck_slot, b->deck_slot);
    for (Drone* d : {a, b}) {
        CarrierRecord* record = record_of(d);
        if (!record) continue;
        d->object.offset = &record->slot_pose[d->deck_slot];
        record->occupant[d->deck_slot] = d;
    }
    for (Drone* d : {b, a}) {
        CarrierRecord* record = record_of(d);
        if (record && (d->mission_flags & DRONE_FLAG_ON_CARRIER)) ship_slot(*record, d->deck_slot) = &d->object;
    }
    CarrierRecord* ra = record_of(a);
    CarrierRecord* rb = record_of(b);
    if (ra) place_sub_instances(&ra->ship->object);
    // A second ship is placed only when it differs, so a swap on one ship places it once.
    if (rb && rb != ra) place_sub_instances(&rb->ship->object);
}

// Lands the player's drone on the ship hit, in the nearest slot empty in the tree. It is then
// drawn at its present pose relative to the ship, kept in player_deck_pose. Returns 0 when the hit
// is not a carrier.
int land_user_on_carrier(ObjectInstance* ship) {
    const Drone* owner = drone_of(ship);
    if (!owner || owner->carrier == NO_CARRIER) return 0;
    Drone* user = user_drone;
    const uint8_t carrier = owner->carrier;
    const int c = find_carrier_landing_slot(user, ship);
    CarrierRecord& record = carrier_table[carrier];
    // No empty slot: the player belongs to this carrier but keeps whatever deck slot it had.
    if (c == NO_DECK_SLOT) {
        user->carrier = carrier;
    } else if (user->carrier == carrier && user->deck_slot == c) {
        swap_carrier_slots(user, user);
    } else if (Drone* occupant = record.occupant[c]) {
        if (user->deck_slot == NO_DECK_SLOT) add_carrier_aircraft(user);
        swap_carrier_slots(user, occupant);
    } else {
        user->carrier = carrier;
        user->deck_slot = uint8_t(c);
    }
    compute_deck_offset_pose(owner->pose, user->pose, player_deck_pose);
    // Height comes from deck_top, not from the player's own height.
    player_deck_pose.position.z = deck_top(owner);
    user->object.offset = &player_deck_pose;
    user->mission_flags |= DRONE_FLAG_ON_CARRIER;
    return 1;
}

// Starts the player on its carrier. Outside two-player missions, on an OBJ_LHA_TARAWA ship with
// enough slots, the player moves to PLAYER_START_SLOT, trading with any holder. It is then set at
// its slot pose, taken off the deck into the world, flagged as on the carrier again and placed
// there.
void place_user_on_carrier() {
    Drone* user = user_drone;
    CarrierRecord* record = user ? record_of(user) : nullptr;
    if (!record) return;
    if (net_game().game_mode != GAME_TWO_PLAYER_MISSION && record->ship->object.object_type == OBJ_LHA_TARAWA &&
        user->deck_slot != PLAYER_START_SLOT && PLAYER_START_SLOT < record->slot_count) {
        if (Drone* holder = record->occupant[PLAYER_START_SLOT]) {
            swap_carrier_slots(user, holder);
        } else {
            // Moving to an empty start slot releases the old slot's occupant entry, and its tree
            // entry only while that still holds the player.
            record->occupant[user->deck_slot] = nullptr;
            ObjectInstance*& old_slot = ship_slot(*record, user->deck_slot);
            if (old_slot == &user->object) old_slot = nullptr;
            user->deck_slot = PLAYER_START_SLOT;
            record->occupant[PLAYER_START_SLOT] = user;
        }
    }
    // player_deck_pose is a copy, so the slot's own pose is not changed through the player's
    // offset.
    player_deck_pose = record->slot_pose[user->deck_slot];
    user->object.offset = &player_deck_pose;
    // This gives the player its world pose and the ship's way and heading, and clears the
    // on-carrier flag that is set again next.
    leave_carrier_deck(user);
    user->mission_flags |= DRONE_FLAG_ON_CARRIER;
    const Vector3& at = user->pose.position;
    place_player_object(at.x, at.y, at.z);
    // The flight model starts on the deck with the ship's way on it; later frames only carry the
    // object, so that the model keeps its controls.
    if (game_clock == 0)
        place_flight_model(at, user->heading, 0, 0, user->speed, 0, flight_data.afterburner_percent);
}

}  // namespace vyr
