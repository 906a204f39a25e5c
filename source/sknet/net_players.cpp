/*
 * Keeps this machine's own slot in the shared player table of net_game() in step with its node on
 * the channel. init_network_players forgets the own number and the ready and joined bits, and
 * reset_player_table empties every slot. update_own_player_number then moves the own data to
 * whatever index find_own_node reports. set_network_name runs that update first while the network
 * is active, so the new name lands in the current slot, the node and the setting. A file-local
 * pointer holds the serial-link partner's drone, and flush_network keeps polling until the
 * broadcast queue has gone out.
 */
#include "source/sknet/net_players.h"

#include <cstdio>
#include <cstring>

#include "library/config/prefs.h"
#include "library/debug/fatal.h"
#include "library/system/exit.h"
#include "source/base/net_game.h"
#include "source/sknet/net_lobby.h"
#include "source/sknet/network_screen.h"
#include "source/weapons/object_types.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "source/sknet/net_players";
constexpr const char* WAITING_NAME = "Connecting ....";

// Set on the first call, so leave_network_game is added to the exit handlers only once, however
// often a network game starts.
int32_t leave_registered = 0;
Drone* other_drone = nullptr;

bool valid_player(int player) { return player >= 0 && player < MAX_NET_PLAYERS; }

void copy_name(char (&name)[16], const char* text) {
    std::snprintf(name, sizeof name, "%s", text);
}

}  // namespace

Drone* other_player_drone() { return other_drone; }
void set_other_player_drone(Drone* drone) { other_drone = drone; }

Drone* network_partner_drone() {
    for (int p = 0; p < MAX_NET_PLAYERS; ++p)
        if (p != net_game().own_player_number && is_net_player_shown(net_game().players[p])) return net_game().players[p].drone;
    return nullptr;
}

void init_network_players() {
    if (net_game().network_active) {
        start_network_check();
        // Nine bytes hold eight characters and the terminator; a missing or empty setting becomes
        // "NO NAME".
        char name[9] = {};
        if (!get_pref_string("Network Name", name, sizeof name) || !name[0]) std::strcpy(name, "NO NAME");
        std::strcpy(net_game().own_network_name, name);
        // -1 marks the own number as unknown until update_own_player_number finds the own node;
        // the guards below skip the own slot while it is -1.
        net_game().own_player_number = -1;
        for (NetPlayer& player : net_game().players) player.status_bits &= uint8_t(~(NET_STATUS_READY | NET_STATUS_JOINED));
    }
    reset_player_table();
    if (!leave_registered) {
        leave_registered = 1;
        add_exit_handler(leave_network_game);
    }
}

void reset_player_table() {
    net_game().network_options.deathmatch = 1;
    for (NetPlayer& player : net_game().players) {
        player.slot_state = NET_SLOT_EMPTY;
        copy_name(player.name, WAITING_NAME);
        player.status_bits |= NET_STATUS_BLUE_TEAM;
    }
    // Right after init_network_players the own number is -1, so this step is skipped on that path.
    if (valid_player(net_game().own_player_number)) net_game().players[net_game().own_player_number].aircraft_object = 0;
}

void update_own_player_number() {
    int own = find_own_node();
    // Only a move away from a known old slot clears that slot; the first assignment from -1 leaves
    // the table untouched.
    if (own != net_game().own_player_number && valid_player(net_game().own_player_number)) {
        NetPlayer& left = net_game().players[net_game().own_player_number];
        copy_name(left.name, WAITING_NAME);
        left.aircraft_object = 0;
        // The team is the player's choice, not the slot's: the announces carry it from the new one.
        if (valid_player(own)) {
            uint8_t& bits = net_game().players[own].status_bits;
            bits = uint8_t((bits & ~NET_STATUS_BLUE_TEAM) | (left.status_bits & NET_STATUS_BLUE_TEAM));
        }
    }
    net_game().own_player_number = own;
    // MAX_NET_PLAYERS stands for "no own node" when find_own_node gives an index outside the
    // table.
    net_game().own_node_number = valid_player(own) ? own : MAX_NET_PLAYERS;
    if (valid_player(own)) net_game().players[own].aircraft_object = OBJ_VYR_HOVREN_TALSWEEP;
}

void set_network_name(const char* name) {
    if (net_game().network_active) {
        update_own_player_number();
        refresh_network_player_list();
    }
    if (!valid_player(net_game().own_player_number)) return;
    char kept[sizeof net_game().own_network_name];  // the name may be the own name itself
    std::snprintf(kept, sizeof kept, "%s", name ? name : "NO NAME");
    std::strcpy(net_game().own_network_name, kept);
    NetPlayer& own = net_game().players[net_game().own_player_number];
    copy_name(own.name, net_game().own_network_name);
    // A slot state holding the slot's own index lets is_present count this player even before its
    // node shows as active.
    own.slot_state = uint8_t(net_game().own_player_number);
    set_node_name(net_game().own_player_number, net_game().own_network_name);
    refresh_network_player_list();
    set_pref_string("Network Name", net_game().own_network_name);
}

void assert_peer_to_peer(int where) {
    if (net_game().client_server_game) report_fatal_error("client server games when should be peer-peer (%d)", SOURCE, __LINE__, where);
}

void flush_network() {
    // The loop also stops when the socket closes, so a closed network ends it even with data still
    // queued.
    while (broadcast_queue_busy() && network_socket_open()) {
        poll_network();
        dispatch_received_packets();
    }
}

}  // namespace vyr
