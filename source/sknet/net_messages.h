// The messages this machine sends to the others of a network game, one per event.
#pragma once

namespace vyr {

struct WeaponRound;

// A round the player launched, a flare, a chaff bundle; nothing outside a network game.
void send_weapon_fire_message(WeaponRound* round);
void send_flare_message();
void send_chaff_message();

}  // namespace vyr
