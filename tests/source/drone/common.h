// Objects of the generated theatre that several drone tests set up, by their models, and the
// heading they turn drones to.
#pragma once

#include <cstdint>

namespace vyr {

constexpr int F15 = 225;        // a fast jet of combat profile 0
constexpr int AH64 = 103;       // an attack helicopter
constexpr int T80 = 93;         // a main battle tank
constexpr int INFANTRY = 916;
constexpr int FRIGATE = 320;
constexpr uint32_t EAST = 0x40000000;

}  // namespace vyr
