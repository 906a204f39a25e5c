// The flight event recorder: what happened in a flight, for the debrief. Records live in blocks
// of 1,000, linked both ways, kept until the next flight's reset.
#pragma once

#include <cstdint>

namespace vyr {

struct Drone;
struct Waypoint;
struct ground_object;

enum RecordKind : int32_t {
    RECORD_FREE = 0,
    RECORD_DELTA_TIME = 2,
    RECORD_PLAYER_POSITION = 3,
    RECORD_MOBILE_OBJECT = 8,
    RECORD_GROUND_OBJECT = 9,
    RECORD_WAYPOINT_ACHIEVED = 10,
    RECORD_PLAYER_LANDED = 12,
    RECORD_KILLED_BY_DRONE = 13,
    RECORD_KILLED_BY_OBJECT = 14,
};

// What the four values and the reference hold depends on the kind: records are written by the
// kind's writer and read by the readers below, never by position.
struct FlightEventRecord {
    int32_t kind;
    int32_t values[4];
    intptr_t reference;
};

constexpr int RECORDS_PER_BLOCK = 1000;

struct FlightEventBlock {
    FlightEventRecord records[RECORDS_PER_BLOCK];
    FlightEventBlock* previous;
    FlightEventBlock* next;
};

// The debrief walks the blocks from the first; null before anything is recorded.
extern FlightEventBlock* first_event_block;
extern int32_t event_record_count;
extern int32_t position_record_count;

// Frees every block and forgets the last track position: before each flight.
void reset_flight_records();

// Appends a delta time, added to the last record instead when that is one in the same block.
void record_delta_time(int32_t ticks);
// The player's track: a record once the aircraft is 500 ft from the last one.
void record_player_position(int32_t x, int32_t y);
// Grade 1 to 6 of the landing check (6: on water), at world position x, y.
void record_player_landed(int32_t grade, int32_t x, int32_t y);
// A kill and its killer: 3 the player, 1 allied forces, 2 enemy forces, 0 unknown. The victim's
// record stays in place until the next mission, so the reference still names it at the debrief.
void record_mobile_object_kill_by(Drone* drone, int32_t killer);
// The object's number is kept with the kill, for the debrief's undoing of it.
void record_ground_object_kill_by(ground_object* object, int32_t killer);
void record_waypoint_achieved(Waypoint* waypoint);
// The player killed by a drone or an object's round of the weapon.
void record_killed_by_drone(intptr_t shooter, int32_t weapon_id);
void record_killed_by_object(intptr_t object, int32_t weapon_id);
// Readers, each of the kinds it names.
int32_t recorded_ticks(const FlightEventRecord& record);  // RECORD_DELTA_TIME
struct RecordedPoint {
    int32_t x, y;
};
RecordedPoint recorded_point(const FlightEventRecord& record);  // RECORD_PLAYER_POSITION, RECORD_PLAYER_LANDED
int32_t recorded_landing_grade(const FlightEventRecord& record);  // RECORD_PLAYER_LANDED
int32_t recorded_killer(const FlightEventRecord& record);  // RECORD_MOBILE_OBJECT, RECORD_GROUND_OBJECT
Drone* recorded_drone(const FlightEventRecord& record);     // RECORD_MOBILE_OBJECT
ground_object* recorded_ground_object(const FlightEventRecord& record);  // RECORD_GROUND_OBJECT
int32_t recorded_object_type(const FlightEventRecord& record);  // RECORD_GROUND_OBJECT: its number before the kill
int32_t recorded_weapon(const FlightEventRecord& record);  // RECORD_KILLED_BY_DRONE, RECORD_KILLED_BY_OBJECT

// A reconnaissance target sent counts as a reached waypoint.
void count_mission_goal();

}  // namespace vyr
