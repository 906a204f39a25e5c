// The sides of the war, as drones, tasks, ground objects and the gameplay grid's cells carry them.
#pragma once

#include <cstdint>

namespace vyr {

enum Side : int32_t { SIDE_NEUTRAL = 0, SIDE_ALLIED = 1, SIDE_ENEMY = 2 };

}  // namespace vyr
