// Kills reported to and by the other machines of a linked game.
#pragma once

#include <cstdint>

#include "library/maths/vector.h"

namespace vyr {

struct Drone;

// A drone of a task killed, by the side or kind that killed it.
void record_kill(int32_t task_id, int32_t index, int32_t kind);
// A ground object killed at x, y.
void record_ground_kill(int32_t x, int32_t y, int32_t kind);
// The war model hears of a ground object destroyed at the point.
void report_ground_kill_hook(const Vector3& position);
// The player's drone, of this index in its task, was shot down.
void send_score(int32_t index);
// A drone the player killed is killed on the other machines too.
void kill_networked_drone(Drone* drone);
// The drone the other machine's player flies, or null.
Drone* get_other_player_drone();

// The kills of one frame for the other machines. A frame's count travels in one byte, so a list
// holds 255; one more is dropped and counted.
constexpr int KILL_LIST_LIMIT = 255;
constexpr int KILL_ENTRY_SIZE = 4;          // int16 index, uint8 task id, uint8 kind
constexpr int GROUND_KILL_ENTRY_SIZE = 12;  // int32 x, int32 y, uint8 kind, 3 bytes padding

struct KillEntry {
    int16_t index;
    uint8_t task_id;
    uint8_t kind;
};
struct GroundKillEntry {
    int32_t x, y;
    uint8_t kind;
};

struct KillLists {
    int32_t kill_count, ground_kill_count;
    KillEntry kills[KILL_LIST_LIMIT];
    GroundKillEntry ground_kills[KILL_LIST_LIMIT];
    int32_t dropped;
};
extern KillLists outgoing_kills;

void clear_kill_lists();
// Kills another machine decided: each drone found is killed without credit, the own aircraft ends
// the flight; each ground object standing exactly at its x, y is destroyed. Missing ones are
// skipped.
void apply_received_kills(const KillEntry* entries, int count);
void apply_received_ground_kills(const GroundKillEntry* entries, int count);

}  // namespace vyr
