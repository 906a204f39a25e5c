// The radio chatter: now and then a chatter sample, the opening call in the first two minutes.
#pragma once

#include <cstdint>

namespace vyr {

// Set once the radio chatter's opening call was made; cleared at the start of each flight.
extern int32_t opening_call_made;
// The `game_clock` tick from which the chatter may speak again.
extern int32_t next_chatter_time;

// Once a simulation step, in the single-player flights other than quick start and training:
// now and then a chatter sample, the opening call in the first two minutes.
void play_radio_chatter();

}  // namespace vyr
