#include "source/base/net_game.h"

namespace vyr {

namespace {

constinit NetGame game;

}  // namespace

NetGame& net_game() { return game; }

void reset_net_game() { game = NetGame{}; }

int own_team_bit() {
    if (net_game().own_player_number < 0 || net_game().own_player_number >= MAX_NET_PLAYERS) return 1;
    return net_game().players[net_game().own_player_number].status_bits & NET_STATUS_BLUE_TEAM ? 1 : 0;
}

}  // namespace vyr
