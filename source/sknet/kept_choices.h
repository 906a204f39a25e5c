// A late follower catches up with its leader: the war zone, mission line, "Load Mission" and
// "Takeoff" that player 1 of a network mission chose before this machine's own "Start Game" are
// kept, and once this machine follows that machine each is pressed again, in order, when the
// screen it belongs to is on show. No block or byte is added: the leader plays as it always did.
#pragma once

#include <cstdint>

namespace vyr {

struct NetMessage;

// Player 1's settings came from this node: its choices are the ones kept from now on, none yet.
void keep_choices_of(int node);
// The address of the machine choices are kept from; null while none is.
const uint8_t* choices_kept_from();
// Nothing kept, from no machine: the set-up the choices belonged to is over or changed.
void forget_kept_choices();
// The node's leaving block: when it is the machine choices are kept from, they are forgotten, and
// true is answered; false otherwise.
bool forget_choices_of(int node);
// Paired at this machine's "Start Game": choices kept from any machine but this one are forgotten.
void pair_kept_choices(const uint8_t* partner_address);
// A zone, line, Load or Takeoff item from the machine choices are kept from: kept, true, before
// this machine follows it, or while kept ones still wait for their screens (so that none comes
// before those); false otherwise. A zone replaces all kept, a line the line and what follows it.
bool keep_leaders_choice(const NetMessage& message);
// Presses the kept choices whose screens are on show, in order, while this machine follows; a
// Takeoff older than the leader's take-off wait is dropped, not pressed. True when a kept Takeoff
// took this machine off.
bool replay_kept_choices();

}  // namespace vyr
