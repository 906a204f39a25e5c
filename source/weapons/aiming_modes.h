// The bomb delivery sub-mode and the gun's aiming: set by the weapon keys, shown and used by the
// head-up display.
#pragma once

namespace vyr {

constexpr int BOMB_MODE_CCIP = 0, BOMB_MODE_LAY = 1, BOMB_MODE_LOFT = 2;
constexpr int GUN_AIM_MANUAL = 0, GUN_AIM_AUTOMATIC = 1;

// Bomb delivery mode 0 and automatic gun aiming.
void reset_aiming_modes();
void set_bomb_delivery_mode(int mode);
int get_bomb_delivery_mode();
void set_gun_aim_mode(int mode);
int get_gun_aim_mode();

}  // namespace vyr
