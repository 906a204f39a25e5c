// A network flight's messages between the players' own machines: the start positions and
// per-frame states of a peer-to-peer flight, launches, scores, leaving, restarts, crashes,
// collisions, countermeasures and the flag capture, and what each does on arrival.
#pragma once

#include <cstdint>

namespace vyr {

struct NetMessage;
struct Pose;
struct WeaponRound;

// A round the player launched, a flare, a chaff bundle, one message each to the others; nothing
// outside a network game.
void send_weapon_fire_message(WeaponRound* round);
void send_flare_message();
void send_chaff_message();

// This wait's start positions and this frame's states, each counted once per player.
extern int32_t start_positions_arrived;
extern int32_t states_arrived;
void clear_state_arrivals();
// This machine's own start wait, for the others' starts or a server's for its clients' joins: it
// opens clean of any start resent while the last flight flew, and closes with its arrivals cleared.
// In it a partner that leaves before its start or join came is no longer waited for.
void open_start_wait();
void close_start_wait();
// True, counting it, for the player's first per-frame state of the frame.
bool note_state_arrival(int player);
// The link failed ("Network Failed", "Re-Syncing"): every other player whose state did not come
// this frame has left the flight, each loss told on stderr too.
void drop_silent_peers();
// A player leaves a flight once, however many of the leaving codes (its own end of flight, then
// its leaving the channel on the way back to its screen) come: true the first time in this flight.
bool note_flight_leaver(int player);
// A dropped player was heard again: its next leaving is told.
void forget_flight_leaver(int player);
void clear_flight_leavers();

// Each does nothing while no network game is active.
void send_start_position();
void send_player_state();
void send_restored();
// The player flies again after its loss: its aircraft rebuilt whole at `pose` and back in the
// world, and its restart told.
void restore_player(int player, const Pose& pose, int32_t aircraft_object, const char* name);
// The player collided with the aircraft of this index in its task.
void send_collided(int32_t index, int32_t task_id);
// The own aircraft was destroyed by another player: the flight ends shot down, and the aircraft
// stays dead where the mode restarts no one.
void handle_own_death();
// A two-player game over the network: told that this player has left.
void send_player_left();

// The receivers of the in-flight codes.
void receive_flight_message(const NetMessage& message);

}  // namespace vyr
