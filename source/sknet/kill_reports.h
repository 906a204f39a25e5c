// Kills reported to and by the other machines of a linked game.
#pragma once

#include <cstdint>

#include "library/maths/vector.h"

namespace vyr {

struct Drone;
struct NetMessage;

// A frame's kills: up to 255 of each list, which go out in as many blocks as they fill; an entry
// past that is dropped and counted.
constexpr int MAX_LISTED_KILLS = 255;
extern int32_t kill_entries_dropped;
// Both lists empty (flight start).
void clear_kill_lists();
// A drone of a task killed, by the side or kind that killed it.
void record_kill(int32_t task_id, int32_t index, int32_t kind);
// A ground object killed at x, y.
void record_ground_kill(int32_t x, int32_t y, int32_t kind);
// The frame's lists to every other machine, then emptied; an empty list sends nothing.
void send_kill_list();
void send_ground_kill_list();
// Another machine's kills, destroyed here without credit; the own aircraft's ends the flight.
void receive_kill_list(const NetMessage& message);
// The war model hears of a ground object destroyed at the point.
void report_ground_kill_hook(const Vector3& position);
// The player's drone, of this index in its task, was shot down.
void send_score(int32_t index);
// A drone the player killed is killed on the other machines too.
void kill_networked_drone(Drone* drone);
// The drone the other machine's player flies, or null.
Drone* get_other_player_drone();

}  // namespace vyr
