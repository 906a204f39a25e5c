/*
 * Keeps a log of flight events in a chain of fixed-size blocks linked both ways, growing one block
 * at a time. Each public writer builds a record with record_of, fills only the value slots its
 * kind uses and hands it to append. append fills the first free slot of the newest block and
 * starts a new block when that one is full, folding a delta time into a delta time just before it.
 * Readers take the same slots back out, and reset_flight_records frees the chain and zeroes the
 * counts before the next flight.
 */
#include "source/recorder.h"

#include <cstdlib>

#include "library/3dvisual/ground_objects.h"
#include "library/system/memory.h"
#include "source/drone/drone.h"
#include "source/mission/goals.h"

namespace vyr {

FlightEventBlock* first_event_block = nullptr;
// Counts records actually written; a delta time folded into the one before it adds nothing here.
int32_t event_record_count = 0;
// Track points only; each one is also counted in event_record_count.
int32_t position_record_count = 0;

namespace {

constexpr const char* SOURCE = "source/recorder";
constexpr int32_t TRACK_STEP = 128000;  // 500 ft

// Where each kind keeps its values.
constexpr int TICKS = 0;                  // delta time
// Slots overlap between kinds (TICKS and X are both slot 0; OBJECT_TYPE and WEAPON are both slot
// 2), so a value means something only through the reader of its own kind.
constexpr int X = 0, Y = 1;               // player position and landing
constexpr int OBJECT_TYPE = 2, KILLER = 3;  // kills
constexpr int WEAPON = 2;                 // killed by a drone or an object

// The last block of the chain and the only one appended to; every block before it is full.
FlightEventBlock* current_block = nullptr;
int32_t last_x = 0, last_y = 0;

FlightEventBlock* new_block(FlightEventBlock* previous) {
    auto* block = static_cast<FlightEventBlock*>(allocate_memory(sizeof(FlightEventBlock), SOURCE, __LINE__));
    // Clearing gives every record kind 0, RECORD_FREE, which is how append finds the next free
    // slot.
    for (FlightEventRecord& record : block->records) record = {};
    block->previous = previous;
    block->next = nullptr;
    return block;
}

void write(FlightEventRecord& record, const FlightEventRecord& value) {
    record = value;
    ++event_record_count;
}

// Appends the record; a delta time straight after a delta time in the same block is added to it.
void append(const FlightEventRecord& value) {
    const int32_t kind = value.kind;
    if (!current_block) {
        first_event_block = current_block = new_block(nullptr);
        write(current_block->records[0], value);
        return;
    }
    FlightEventRecord* records = current_block->records;
    // Slots fill front to back, so the first free one follows the last written. A delta time in
    // slot 0 of a new block is never folded into the previous block's last record. A full block
    // falls through to the new-block code below.
    for (int i = 0; i < RECORDS_PER_BLOCK; ++i) {
        if (records[i].kind != RECORD_FREE) continue;
        if (i > 0 && kind == RECORD_DELTA_TIME && records[i - 1].kind == RECORD_DELTA_TIME) {
            records[i - 1].values[TICKS] += value.values[TICKS];
            return;
        }
        write(records[i], value);
        return;
    }
    FlightEventBlock* block = new_block(current_block);
    current_block->next = block;
    current_block = block;
    write(block->records[0], value);
}

FlightEventRecord record_of(int32_t kind, intptr_t reference = 0) {
    FlightEventRecord record = {};
    record.kind = kind;
    record.reference = reference;
    return record;
}

}  // namespace

void reset_flight_records() {
    for (FlightEventBlock* block = first_event_block; block;) {
        FlightEventBlock* next = block->next;
        free_memory(block, SOURCE, __LINE__);
        block = next;
    }
    first_event_block = current_block = nullptr;
    event_record_count = position_record_count = 0;
    // A track left over from the last flight would hold back the first records of this one.
    last_x = last_y = 0;
}

void record_delta_time(int32_t ticks) {
    FlightEventRecord record = record_of(RECORD_DELTA_TIME);
    record.values[TICKS] = ticks;
    append(record);
}

void record_player_position(int32_t x, int32_t y) {
    // Widened to 64 bits so the difference cannot overflow. A point is skipped only while both
    // axes stay under the step: from (0, 0), (127999, -127999) is skipped but (128000, 0) is
    // recorded.
    if (std::abs(int64_t(x) - last_x) < TRACK_STEP && std::abs(int64_t(y) - last_y) < TRACK_STEP) return;
    FlightEventRecord record = record_of(RECORD_PLAYER_POSITION);
    record.values[X] = x;
    record.values[Y] = y;
    append(record);
    last_x = x;
    last_y = y;
    ++position_record_count;
}

void record_player_landed(int32_t grade, int32_t x, int32_t y) {
    FlightEventRecord record = record_of(RECORD_PLAYER_LANDED, grade);
    record.values[X] = x;
    record.values[Y] = y;
    append(record);
}

void record_mobile_object_kill_by(Drone* drone, int32_t killer) {
    FlightEventRecord record = record_of(RECORD_MOBILE_OBJECT, reinterpret_cast<intptr_t>(drone));
    record.values[KILLER] = killer;
    append(record);
    // A null drone is recorded with a zero reference and passed on as a null object.
    note_mission_drone_killed(drone ? &drone->object : nullptr);
}

void record_ground_object_kill_by(ground_object* object, int32_t killer) {
    FlightEventRecord record = record_of(RECORD_GROUND_OBJECT, reinterpret_cast<intptr_t>(object));
    // The object must not be null. Its type is read before the mission is told of the kill, so the
    // record keeps the type it had until then.
    record.values[OBJECT_TYPE] = object->type;
    record.values[KILLER] = killer;
    append(record);
    note_mission_target_destroyed(object);
}

void record_waypoint_achieved(Waypoint* waypoint) {
    append(record_of(RECORD_WAYPOINT_ACHIEVED, reinterpret_cast<intptr_t>(waypoint)));
}

void record_killed_by_drone(intptr_t shooter, int32_t weapon_id) {
    FlightEventRecord record = record_of(RECORD_KILLED_BY_DRONE, shooter);
    record.values[WEAPON] = weapon_id;
    append(record);
}

void record_killed_by_object(intptr_t object, int32_t weapon_id) {
    FlightEventRecord record = record_of(RECORD_KILLED_BY_OBJECT, object);
    record.values[WEAPON] = weapon_id;
    append(record);
}

int32_t recorded_ticks(const FlightEventRecord& record) { return record.values[TICKS]; }
RecordedPoint recorded_point(const FlightEventRecord& record) { return {record.values[X], record.values[Y]}; }
// The landing grade is kept in the reference, not in the value slots.
int32_t recorded_landing_grade(const FlightEventRecord& record) { return int32_t(record.reference); }
int32_t recorded_killer(const FlightEventRecord& record) { return record.values[KILLER]; }
Drone* recorded_drone(const FlightEventRecord& record) { return reinterpret_cast<Drone*>(record.reference); }
ground_object* recorded_ground_object(const FlightEventRecord& record) {
    return reinterpret_cast<ground_object*>(record.reference);
}
int32_t recorded_object_type(const FlightEventRecord& record) { return record.values[OBJECT_TYPE]; }
int32_t recorded_weapon(const FlightEventRecord& record) { return record.values[WEAPON]; }

void count_mission_goal() { note_waypoint_reached(); }

}  // namespace vyr
