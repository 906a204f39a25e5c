// Stand-in for the network side of the link: a network game sends and receives nothing yet;
// a cable or modem game runs its frame exchange.
#include "source/sknet/link.h"

#include "source/drone/remote_drones.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"

namespace vyr {

int32_t two_player_position = 1;
int32_t player_out_of_play = 0;
int32_t network_role = NET_ROLE_NONE;

namespace {
bool serial_link() { return connection_mode == CONNECTION_DIRECT || connection_mode == CONNECTION_MODEM; }
}  // namespace

void start_linked_flight() {
    if (serial_link()) allocate_player_drones();
}
void announce_leaving() {}
void send_server_leaving() {}
void send_client_leaving() {}
void send_link_frame() {
    if (serial_link())
        send_two_player_frame();
    else if (connection_mode == CONNECTION_NETWORK && game_mode == GAME_PILOT_GUNNER)
        send_two_player_state();
}
void receive_link_frame() {
    if (serial_link()) receive_two_player_frame();
}
void extrapolate_players() {}
void check_flag_captured() {}
void idle_modem_hook() {}
void report_crash() {}
void restart_user_aircraft() {}
void send_player_left() {}

}  // namespace vyr
