// The other machine's set-up choices pressed on this machine's controls, whether they came over
// the serial set-up exchange or in a network menu-item block. Every press is a replay (its event's
// fourth word -1), which is never passed back.
#pragma once

#include "library/system/event.h"

namespace vyr {

// War zone 1..4 on the Game Screen.
void press_war_zone(int zone);
// The mission list's line (from 0); -1 clears the selection.
void press_mission_line(int line);
// "Load Mission" with the line the list holds.
void press_mission_next();
void press_take_off();
// The mission map's exit after the debrief.
void press_map_exit();
// "Start Game", this machine's debrief left first when it is on show.
void press_start_game();
// This machine would follow the other's mission with a pilot who may not fly (not Active): its Log
// Screen is shown, as for a mission chosen on it, and true is answered; false otherwise.
bool refuse_to_follow();
// Closes the mission map (with fades), then the mission select screen and the Game Screen, each
// only while it is the one on show.
void close_linked_screens();

// The serial exchange presses these.
void install_remote_presses();

// This machine has taken its own "Start Game" of a two-player mission: the flow set and the Game
// Screen in the stack, whichever screen of the mission choice is on show.
bool took_own_start_game();
// The other machine leads this one through the mission choice: this one took its own "Start Game"
// as the follower, its screens under remote control. The zone, the list and the map pressed
// anywhere else would start a flow this machine never chose, on screens it does not show.
bool following_other_machine();

// Whether a network menu item from the other machine would act on what this machine shows: a zone
// once it has taken off as the follower (its screens under remote control), a line on the list a
// zone of the leader's put up (or on the map above it), a Load on that list, a take-off on the
// briefing map; the other items anywhere.
bool belongs_here(int item);
// A network menu item 1..19 from the other machine; false, pressing nothing, for another item,
// while a flight is under way (two take-off items crossing would start a second flight), for a
// position once this machine has taken off, or where the item does not belong.
bool replay_menu_item(int item, const Event& event);

}  // namespace vyr
