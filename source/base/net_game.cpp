/*
 * Holds the one NetGame record, resets it to its default field values, and derives the team bit
 * and flight index from it.
 */
#include "source/base/net_game.h"

namespace vyr {

namespace {

constinit NetGame game;

}  // namespace

NetGame& net_game() { return game; }

void reset_net_game() { game = NetGame{}; }

int own_team_bit() {
    // An unknown or out-of-range player number counts as blue.
    if (net_game().own_player_number < 0 || net_game().own_player_number >= MAX_NET_PLAYERS) return 1;
    return net_game().players[net_game().own_player_number].status_bits & NET_STATUS_BLUE_TEAM ? 1 : 0;
}

// Example: in a network two-player mission with own place 1, the own number maps to index 1 and
// any other player to 0. Outside that case the number is returned unchanged.
int flight_index_of(int player) {
    const bool by_place = game.connection_mode == CONNECTION_NETWORK && !game.client_server_game &&
                          game.game_mode == GAME_TWO_PLAYER_MISSION;
    if (!by_place) return player;
    return player == game.own_player_number ? game.own_two_player_place : 1 - game.own_two_player_place;
}

}  // namespace vyr
