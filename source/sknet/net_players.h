// The players of a linked game: their table, kept in net_game.h, filled and emptied.
#pragma once

namespace vyr {

struct Drone;
// The other player's aircraft in a two-player game over a serial link, as its frames last set it;
// null when there is none, and always over the network (network_partner_drone finds it there).
Drone* other_player_drone();
void set_other_player_drone(Drone* drone);
// The partner in a two-player network flight: the aircraft of the one slot besides this machine's
// that is present with a drone; null when there is none. Player numbers follow the machines' order
// on the channel, where a third machine may sort first, so the partner need not be player 0 or 1.
Drone* network_partner_drone();

// Start of a network game: starts "Check Network" once, takes the own name from the settings,
// forgets the own number and the ready and joined bits, and empties the table.
void init_network_players();
// Every slot empty, named "Connecting ....", on the blue team; the deathmatch option on.
void reset_player_table();
// The own name becomes the text's first 8 characters ("NO NAME" for null), in the own slot, the
// own node and the "Network Name" setting; nothing while the own number is unknown.
void set_network_name(const char* name);
// The own number becomes the own node's index; a slot left behind is named "Connecting ....",
// and the own team goes along to the new one.
void update_own_player_number();
// Fatal in a client/server game: `where` names the peer-to-peer routine's caller.
void assert_peer_to_peer(int where);
// Polls and dispatches until the broadcast queue has gone out.
void flush_network();

}  // namespace vyr
