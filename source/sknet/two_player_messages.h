// The two-player screen over the network: a set-up choice made on one machine is pressed on the
// other (menu items), "Start Game" hands this machine's choices to the other one, and the other
// machine's leaving ends the game here.
#pragma once

#include "library/system/event.h"

namespace vyr {

struct NetMessage;

// To the other machines; nothing while no network game is active.
void send_menu_item(int item, const Event& event);
void send_two_player_settings();

// The receivers of the two blocks.
void receive_menu_item(const NetMessage& message);
void receive_two_player_settings(const NetMessage& message);

// Once a two-player mission or pilot/gunner game is agreed: the one other machine in the channel
// is this one's partner until the partner leaves or this machine joins a channel.
void pair_with_other_machine();
void forget_other_machine();
// A leaving block outside a flight: from the partner, it ends the network game here, gives the
// screens back to this player and says so on the message lines; from any other, nothing.
void receive_set_up_quit(const NetMessage& message);

}  // namespace vyr
