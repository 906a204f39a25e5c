// Autoland: Alt+A flies the aircraft down the current beacon's approach on a temporary route,
// through the airframe and runway cameras, to touchdown, and hands it back after the roll-out.
#pragma once

#include "source/base/autoland_state.h"

namespace vyr {

// Avionics start-up: off.
void reset_autoland();
// Alt+A: engages, or disengages when engaged; refused with two messages, silent in a deathmatch.
int toggle_autoland(int key_code);
// Why an engage would be refused now ("gear failure" ... "roll too extreme"), or null.
const char* check_autoland();
// Each acceleration step while engaged, in place of the flight controls.
void update_autoland();

}  // namespace vyr
