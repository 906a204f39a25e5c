#include "source/sknet/net_lobby.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>

#include "library/system/thread.h"
#include "library/system/timer.h"
#include "source/base/net_game.h"
#include "source/flight.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/mission/mission_data.h"
#include "source/sknet/chat.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_flight.h"
#include "source/sknet/net_players.h"
#include "source/sknet/network_screen.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_messages.h"

namespace vyr {

namespace {

constexpr uint32_t CHECK_NETWORK_PRIORITY = 10'000;

uint32_t check_network_thread = 0;

constexpr const char* FOUND_ONE = "Found one other player";
// Too long for one message line: wrapped where its first sentence ends.
const char* const FOUND_MORE[] = {"Found more than one other player.", "Select another channel"};
// Said once while the channel holds more than one other machine, not with every name.
bool told_found_more = false;

// The machines on the channel when the flight began: no other machine is a player of it.
uint32_t flight_nodes = 0;

// In the lobby a block's node tells whose it is: this machine's own number catches up with its node
// only as the lobby's blocks arrive, and another machine sorted onto the old number would pass for
// this one.
bool from_another(const NetMessage& message) { return is_other_node(message.node); }

bool from_server_only(int32_t code) {
    switch (code) {
    case NET_MSG_WIND:
    case NET_MSG_ALL_JOINED:
    case NET_MSG_SERVER_LEAVING:
    case NET_MSG_SERVER_WAITING:
    case NET_MSG_SCORES:
    case NET_MSG_START_FLIGHT: return true;
    default: return false;
    }
}

bool drop(NetDropReason reason) {
    ++net_drop_counts[reason];
    return false;
}

// A block speaks for the machine it came from, whatever number it carries: false, counting why,
// for one sent in another's name. In the lobby, where numbers can differ for a moment after a
// join, the node gives the number; in flight the numbers are fixed and must agree.
bool take_sender_from_node(NetMessage& message) {
    if (names_its_sender(message.code)) {
        if (!flight_running) {
            if (message.sender != -1) message.sender = message.node;
        } else if (message.sender != message.node || !(flight_nodes >> message.node & 1)) {
            return drop(NET_DROP_NOT_SENDER);
        }
    }
    if (from_server_only(message.code) && !(message.node == net_game().server_player && is_other_node(message.node)))
        return drop(NET_DROP_NOT_SERVER);
    return true;
}

// A newcomer may have moved this machine's node: its number and name follow before the sender's
// slot is named, so that the "Connecting ...." its old slot is given never lands on the sender's name.
void store_sender_name(const NetMessage& message) {
    set_network_name(net_game().own_network_name);
    NetPlayer& slot = net_game().players[message.sender];
    std::memcpy(slot.name, message.name, NET_NAME_LENGTH + 1);
    slot.slot_state = uint8_t(message.sender);
}

void recount_other_players() { net_game().other_player_count = count_other_nodes(); }

void receive_announce(const NetMessage& message) {
    if (flight_running || (!from_another(message) && net_game().own_player_number != -1)) return;
    store_sender_name(message);
    NetPlayer& slot = net_game().players[message.sender];
    slot.aircraft_object = message.aircraft_object;
    slot.status_bits = uint8_t((slot.status_bits & ~NET_STATUS_BLUE_TEAM) | (message.team & 1 ? NET_STATUS_BLUE_TEAM : 0));
    set_node_name(message.node, slot.name);
    refresh_network_player_list();
    send_announce_reply(message.node);
    send_player_name(net_game().own_network_name);
    // The newcomer adopts player 0's options and wind.
    if (net_game().own_player_number == 0 && (net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG)) {
        send_network_options();
        send_wind();
    }
}

void receive_announce_reply(const NetMessage&) {
    if (flight_running) return;
    poll_network();
    recount_other_players();
    update_own_player_number();
    refresh_network_player_list();
}

void receive_node_count(const NetMessage&) {
    if (flight_running) return;
    poll_network();
    recount_other_players();
}

void receive_player_name(const NetMessage& message) {
    if (flight_running || message.sender == -1 || !from_another(message)) return;
    store_sender_name(message);
    set_node_name(message.node, net_game().players[message.sender].name);
    if (net_game().game_mode != GAME_SINGLE && net_game().game_mode != GAME_MULTI_PLAYER) {
        int others = count_other_nodes();
        // Names arrive with every announce, once a second: each line is told once, not every time.
        if (others == 1) {
            told_found_more = false;
            if (std::strcmp(last_modem_message(), FOUND_ONE) != 0) add_modem_message(FOUND_ONE);
        } else if (others > 1 && !told_found_more) {
            told_found_more = true;
            for (const char* line : FOUND_MORE) add_modem_message(line);
        }
    }
    refresh_network_player_list();
    recount_other_players();
}

void receive_network_options(const NetMessage& message) {
    const int flow = get_game_flow();
    if (flight_running || (flow != FLOW_DEATHMATCH && flow != FLOW_CAPTURE_FLAG)) return;
    // Each word is a switch; another machine's 5 must not make a rule of -4 here.
    int32_t* words[NET_OPTION_WORDS] = {&net_game().network_options.infinite_fuel, &net_game().network_options.unlimited_weapons,
                                        &net_game().network_options.reserved, &net_game().network_options.collisions,
                                        &net_game().network_options.deathmatch};
    for (int i = 0; i < NET_OPTION_WORDS; ++i) *words[i] = message.options[i] ? 1 : 0;
    apply_network_options();
}

void receive_wind(const NetMessage& message) {
    wind_speed = message.wind_speed;
    wind_direction = message.wind_direction;
}

void receive_ready(const NetMessage& message) {
    refresh_network_player_list();
    net_game().players[message.sender].status_bits |= NET_STATUS_READY;
    enable_network_option_buttons(0);
}

// Only a deathmatch or capture-the-flag lobby takes off on the server's word, and never while a
// game thread is still there: a late copy, or a burst of them, must not start a second flight.
void receive_start_flight(const NetMessage&) {
    if (net_game().game_mode != GAME_MULTI_PLAYER && net_game().game_mode != GAME_CAPTURE_FLAG) {
        drop(NET_DROP_NOT_HERE);
        return;
    }
    if (flight_running || in_flight || network_take_off_started || game_thread_running) return;
    check_network_take_off();
}

void send_to_others(const NetMessage& message) {
    uint8_t block[NET_MESSAGE_SIZE];
    send_to_all_nodes(block, encode_net_message(message, block));
}

void run_network_check() {
    set_thread_background();
    set_receive_callback(receive_net_message);
    for (;;) {
        if (!net_game().network_active || !network_socket_open()) {
            sleep_thread(CLOCK_RATE / 10);
            continue;
        }
        poll_network();
        dispatch_received_packets();
        yield_until_network_due();
    }
}

}  // namespace

NetMessage own_net_message(int32_t code) {
    NetMessage message = {};
    message.code = code;
    std::snprintf(message.name, sizeof message.name, "%s", net_game().own_network_name);
    message.sender = net_game().own_player_number;
    return message;
}

void send_announce() {
    if (!net_game().network_active) return;
    update_own_player_number();
    refresh_network_player_list();
    NetMessage message = own_net_message(NET_MSG_ANNOUNCE);
    bool blue = net_game().own_player_number >= 0 && net_game().players[net_game().own_player_number].status_bits & NET_STATUS_BLUE_TEAM;
    message.team = net_game().own_player_number < 0 ? 1 : blue ? -1 : 0;
    message.aircraft_object = net_game().own_player_number < 0 ? 0 : net_game().players[net_game().own_player_number].aircraft_object;
    uint8_t block[NET_MESSAGE_SIZE];
    queue_broadcast(block, encode_net_message(message, block));
    poll_network();
}

void send_announce_reply(int node) {
    if (!net_game().network_active) return;
    uint8_t block[NET_MESSAGE_SIZE];
    queue_to_node(node, block, encode_net_message(own_net_message(NET_MSG_ANNOUNCE_REPLY), block));
    poll_network();
}

void send_player_name(const char* name) {
    if (!net_game().network_active) return;
    uint8_t block[NET_MESSAGE_SIZE];
    queue_broadcast(block, encode_net_message(own_net_message(NET_MSG_PLAYER_NAME), block));
    poll_network();
    set_network_name(name);
}

void send_network_options() {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_NETWORK_OPTIONS);
    const NetworkOptions& o = net_game().network_options;
    const int32_t words[NET_OPTION_WORDS] = {o.infinite_fuel, o.unlimited_weapons, o.reserved, o.collisions, o.deathmatch};
    std::copy(std::begin(words), std::end(words), message.options);
    send_to_others(message);
    poll_network();
}

void send_wind() {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_WIND);
    message.wind_speed = wind_speed;
    message.wind_direction = wind_direction;
    send_to_others(message);
    poll_network();
    set_network_name(net_game().own_network_name);
}

void send_ready() {
    if (!net_game().network_active) return;
    hide_network_flags();
    send_network_options();
    send_to_others(own_net_message(NET_MSG_READY));
}

void send_start_flight() {
    if (!net_game().network_active) return;
    NetMessage message = {};
    message.code = NET_MSG_START_FLIGHT;
    send_to_others(message);
    poll_network();
}

void leave_network_game() {
    told_found_more = false;
    if (net_game().network_active) {
        send_to_others(own_net_message(NET_MSG_PLAYER_QUIT));
        poll_network();
        for (int node = MAX_NET_PLAYERS - 1; node >= 0; --node)
            if (is_other_node(node)) remove_node(node);
        net_game().network_active = 0;
    }
    close_network_socket(current_network_socket());
    stop_network();
}

void fix_flight_players() {
    set_node_sorting(0);
    flight_nodes = 0;
    for (int node = 0; node < MAX_NET_PLAYERS; ++node)
        if (is_node_active(node)) flight_nodes |= 1u << node;
}

void receive_net_message(NetPacket* packet) {
    NetMessage message;
    if (!decode_net_message(*packet, message) || !take_sender_from_node(message)) return;
    net_game().current_sender = message.sender;
    switch (message.code) {
    case NET_MSG_ANNOUNCE: receive_announce(message); break;
    case NET_MSG_ANNOUNCE_REPLY: receive_announce_reply(message); break;
    case NET_MSG_NODE_COUNT: receive_node_count(message); break;
    case NET_MSG_PLAYER_NAME: receive_player_name(message); break;
    case NET_MSG_NETWORK_OPTIONS: receive_network_options(message); break;
    case NET_MSG_MENU_ITEM: receive_menu_item(message); break;
    case NET_MSG_WIND: receive_wind(message); break;
    case NET_MSG_READY: receive_ready(message); break;
    case NET_MSG_START_FLIGHT: receive_start_flight(message); break;
    case NET_MSG_TWO_PLAYER_STATE: receive_two_player_state(message); break;
    case NET_MSG_TWO_PLAYER_SETTINGS: receive_two_player_settings(message); break;
    case NET_MSG_CHAT: receive_chat_line(message); break;
    case NET_MSG_PLAYER_QUIT:
        if (flight_running)
            receive_flight_message(message);
        else
            receive_set_up_quit(message);
        break;
    default: receive_flight_message(message); break;
    }
}

void start_network_check() {
    if (check_network_thread) return;
    check_network_thread = create_thread("Check Network", run_network_check);
    set_thread_priority_by_id(check_network_thread, CHECK_NETWORK_PRIORITY);
}

}  // namespace vyr
