/*
 * Holds the chosen mission and its number for the whole program.
 */
#include "source/mission/mission.h"

namespace vyr {

int32_t current_mission_number = 0;
Mission* current_mission = nullptr;

}  // namespace vyr
