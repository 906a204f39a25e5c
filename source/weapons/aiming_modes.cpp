/*
 * Holds the bomb delivery mode and the gun aiming mode as two file-level values. They start as
 * CCIP and automatic, are reset to those by reset_aiming_modes, and the setters store whatever
 * value they are given.
 */
#include "source/weapons/aiming_modes.h"

#include <cstdint>

namespace vyr {

namespace {

int32_t bomb_delivery_mode = BOMB_MODE_CCIP;
int32_t gun_aim_mode = GUN_AIM_AUTOMATIC;

}  // namespace

void reset_aiming_modes() {
    bomb_delivery_mode = BOMB_MODE_CCIP;
    gun_aim_mode = GUN_AIM_AUTOMATIC;
}

void set_bomb_delivery_mode(int mode) { bomb_delivery_mode = mode; }
int get_bomb_delivery_mode() { return bomb_delivery_mode; }
void set_gun_aim_mode(int mode) { gun_aim_mode = mode; }
int get_gun_aim_mode() { return gun_aim_mode; }

}  // namespace vyr
