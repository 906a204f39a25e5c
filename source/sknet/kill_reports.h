// Kills reported to and by the other machines of a linked game.
#pragma once

#include <cstdint>

#include "library/maths/vector.h"

namespace vyr {

struct Drone;
struct NetMessage;

// A drone killed: its index in its task, the task's id and the kind of kill (1..3; 0 when the
// sender's kind was none of them, for the receiver to derive).
struct KillEntry {
    int16_t index;
    uint8_t task_id;
    uint8_t kind;
};
// A ground object destroyed at x, y; the three padding bytes travel as they are.
struct GroundKillEntry {
    int32_t x, y;
    uint8_t kind;
    uint8_t padding[3];
};
constexpr int KILL_ENTRY_SIZE = 4;          // int16 index, uint8 task id, uint8 kind
constexpr int GROUND_KILL_ENTRY_SIZE = 12;  // int32 x, int32 y, uint8 kind, 3 bytes padding

// The kills of one frame for the other machines. A frame's count travels in one byte, so a list
// holds 255; one more is dropped and counted. The lists go out in as many blocks or frames as
// they fill.
constexpr int KILL_LIST_LIMIT = 255;
struct KillLists {
    int32_t kill_count, ground_kill_count;
    KillEntry kills[KILL_LIST_LIMIT];
    GroundKillEntry ground_kills[KILL_LIST_LIMIT];
    int32_t dropped;
};
extern KillLists outgoing_kills;

// Both lists empty (flight start).
void clear_kill_lists();
// A drone of a task killed, by the side or kind that killed it.
void record_kill(int32_t task_id, int32_t index, int32_t kind);
// A ground object killed at x, y.
void record_ground_kill(int32_t x, int32_t y, int32_t kind);
// The frame's lists to every other machine of the network, then emptied; an empty list sends
// nothing.
void send_kill_list();
void send_ground_kill_list();
// Another machine's kill block, applied as the lists below are.
void receive_kill_list(const NetMessage& message);
// Kills another machine decided: each drone found is killed without credit, the own aircraft ends
// the flight; each ground object standing exactly at its x, y is destroyed. Missing ones are
// skipped.
void apply_received_kills(const KillEntry* entries, int count);
void apply_received_ground_kills(const GroundKillEntry* entries, int count);
// The war model hears of a ground object destroyed at the point.
void report_ground_kill_hook(const Vector3& position);
// The player's drone, of this index in its task, was shot down.
void send_score(int32_t index);
// A drone the player killed is killed on the other machines too.
void kill_networked_drone(Drone* drone);
// The drone the other machine's player flies, or null.
Drone* get_other_player_drone();

}  // namespace vyr
