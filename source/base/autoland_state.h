// Whether the autoland flies the aircraft and how far it has come: run by the autoland
// (avionics/autoland.h), read by the frame loop, the drones and the avionics tick.
#pragma once

#include <cstdint>

namespace vyr {

// The engaged flag and the model's flag: both set and cleared together.
extern int32_t autoland_on;
extern int32_t autoland_engaged;
// 0..6: 1 near the airfield, 2 to 4 the runway camera's stages, 5 after touchdown (the drone's
// movement sets it), 6 the roll-out.
extern int32_t autoland_stage;

}  // namespace vyr
