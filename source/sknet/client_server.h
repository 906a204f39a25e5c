// The client/server flight of deathmatch and capture the flag: the join handshake, the clients'
// states and the server's snapshots every frame, the scores the server keeps, and a new server
// when the old one leaves or falls silent.
#pragma once

#include <cstdint>

namespace vyr {

struct NetMessage;

// What this machine is in a network flight; follows the game and who serves it.
enum NetworkRole : int32_t { NET_ROLE_NONE, NET_ROLE_PEER, NET_ROLE_SERVER, NET_ROLE_CLIENT };
extern int32_t network_role;

// Ticks a client waits for its server before the next candidate serves.
constexpr int32_t SERVER_TIMEOUT_TICKS = 2000;

// The join phase is over (the server's "all joined" seen).
extern int32_t all_joined;
// A snapshot arrived since the client's last state.
extern int32_t snapshot_received;
// Program clock after which a client gives up on its server.
extern int32_t server_timeout;

// `network_role` from the connection, the game and who serves.
void update_network_role();
// Polls and dispatches once, letting a clock tick pass when nothing moved it.
void pump_network();
// A pass of a wait at a flight's start, which reads no events: pumps the network and takes a quit
// the outside world asked meanwhile, which no screen would take before the wait ends.
void pump_start_wait();

void send_client_join();
void send_client_state();
void send_server_snapshot(int player);
void send_scores();
// The next present player after `player`, wrapping; the own number when there is none.
int next_server_candidate(int player);
// The handshakes at the flight's start; a side that fails ends the flight.
void run_client_start();
void run_server_start();
// The server's part of a frame: clients silent for 5 s dropped, and a snapshot to every other.
void serve_frame();
// A client's wait for the frame's snapshot; a silent server is replaced and taken out.
void wait_for_snapshot();

void receive_client_server_message(const NetMessage& message);
// Leaving the flight, told to the clients or the server.
void send_server_leaving();
void send_client_leaving();
// The server carries every other player's aircraft in the sky on from its last state to this
// frame; a downed one stays where it fell.
void extrapolate_players();

void reset_server_state();
// A player's restart block tells its restart, unless this machine, seeing it fly again after its
// downing, brought it back already: that block, come late, tells nothing (and the next does).
bool restart_is_news(int player);

}  // namespace vyr
