// Stand-in for the two-player link over a cable or modem: no frame goes out or comes in yet.
#include "source/sknet/link.h"

#include "source/weapons/rounds.h"

namespace vyr {

int32_t two_player_position = 1;
int32_t received_frame_ticks = 0;
int32_t combat_outcome = 0;

void start_two_player_game() {}
void send_two_player_frame() {}
void receive_two_player_frame() {}
void send_two_player_state() {}

// The events wait in the frame's block.
namespace {
WeaponRound link_fire_round = {};
}  // namespace
int32_t link_fire_pending = 0;
int32_t link_flare_flag = 0, link_chaff_flag = 0;
void queue_link_weapon_fire(WeaponRound* round) {
    link_fire_round = *round;
    link_fire_pending = 1;
}

namespace {
int player_kills[2] = {};
}  // namespace

// Two players' kills are all a linked game keeps yet; a player number outside them counts none.
void add_player_kill(int player) {
    if (player == 0 || player == 1) ++player_kills[player];
}
int get_player_kills(int player) { return player == 0 || player == 1 ? player_kills[player] : 0; }

}  // namespace vyr
