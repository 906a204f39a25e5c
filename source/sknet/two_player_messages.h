// The two-player screen over the network: a set-up choice made on one machine is pressed on the
// other (menu items), "Start Game" hands this machine's choices to the other one, and the other
// machine's leaving ends the game here. Every end of a set-up here (a leaving block, an item 20
// from either side, a giving up) tells the channel this machine left (code 19, after any item 20 it
// sends), as it announces no more: the other machines remove its node at once.
#pragma once

#include "library/system/event.h"

namespace vyr {

struct NetMessage;

// To the other machines; nothing while no network game is active.
void send_menu_item(int item, const Event& event);
void send_two_player_settings();

// The receivers of the two blocks: taken only while this machine sets up a two-player game over
// the network (no flight), from the one other machine in the channel, once paired from the partner;
// a menu item also from the machine whose choices are kept, by its address, whoever else is there.
void receive_menu_item(const NetMessage& message);
void receive_two_player_settings(const NetMessage& message);

// A follower whose "Start Game" came after its leader went on: the leader's choices kept till then
// are pressed as their screens come, and a kept take-off takes this machine off with the leader.
// Tried on each pass of the announcing thread.
void catch_up_with_leader();

// Once a two-player mission or pilot/gunner game is agreed: the one other machine in the channel
// is this one's partner until the partner leaves or this machine joins a channel.
void pair_with_other_machine();
void forget_other_machine();
// The block came from the partner this machine paired with.
bool from_partner(const NetMessage& message);
// In a two-player game, this machine's position is the one the other machine last said it holds
// (by its position items or its settings), or last took from this machine's own position item.
bool same_position_as_other_machine();
// A mission's flight starts here, before its players are numbered: when the partner's "Start Game"
// has not come, every machine but the partner leaves the node table, so that this flight numbers
// the two as the partner's will, whose press is refused while any other machine is in the channel.
void leave_out_onlookers();
// "Must select different ranks": both machines hold one position. Back on the two-player screen,
// its screens its own and "Start Game" shown, this machine forgets the other's position.
void refuse_same_position();
// A leaving block outside a flight: from the partner, or before this machine is paired from the
// machine whose choices it keeps or the one other machine in the channel once its "Start Game"
// came, it ends the network game here, forgets that machine, takes this player back to the
// two-player screen, its screens its own, and says so on the message lines. Any other machine
// leaves the channel untold, the network game going on: its node goes, the other machines are
// counted again, and the one other machine's position is forgotten with it.
void receive_set_up_quit(const NetMessage& message);
// Player 1's Back from the linked Game Screen, or this machine's leaving the two-player screen, its
// game type or the network once the other machine took off into a mission, as either player: tells
// it (menu item 20) and ends the network game here too, saying so as the other machine does;
// nothing over a cable, or with no partner led and none waiting.
void leave_network_set_up(const Event& event);
// This machine cannot go on with the game it took "Start Game" into (a follower whose pilot may
// not fly): the other machine is told as by player 1's Back, and the network game ends here too.
void give_up_network_set_up();
// Once a pass of the announcing thread: the partner of a mission's set-up unheard in the lobby's
// drop time of these passes, from this machine's own "Start Game" on or, on player 2's two-player
// screen, from player 1's (the machine whose choices are kept, by its address): it is told (menu
// item 20, in case it is only slow), this machine is freed as by its item 20 and the lost link goes
// to stderr too; nothing while it is known to fly.
void drop_silent_partner();

}  // namespace vyr
