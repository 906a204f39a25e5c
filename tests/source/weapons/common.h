// Short names for the weapons and pylon kinds that several weapons tests load and fire, and the
// helicopter they fire at.
#pragma once

#include "source/weapons/weapon_info.h"

namespace vyr {

constexpr int GUN = WEAPON_CHAIN_GUN, HYDRA = WEAPON_HYDRA_M255, MINEFIELD = WEAPON_MINEFIELD;
constexpr int MK82 = WEAPON_MK_82, MK84 = WEAPON_MK_84, BOMBLET = WEAPON_BOMBLET;
constexpr int PYLON_SINGLE = 1, PYLON_TRIPLE = 5, PYLON_SIX = 6;
constexpr int AH64C = 64;  // an attack helicopter

}  // namespace vyr
