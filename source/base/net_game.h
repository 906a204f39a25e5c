// The game between machines and the rules of every flight, held in one record so that a test can
// reset it whole: the players of a linked game, the game mode and its rules, the comms phrase set
// and the keys a pilot-and-gunner machine replays on the other one.
#pragma once

#include <cstdint>

#include "library/maths/matrix.h"
#include "library/network/transport.h"

namespace vyr {

struct Drone;

constexpr int NET_NAME_LENGTH = 8;  // characters of a name on the wire
constexpr uint8_t NET_SLOT_EMPTY = 0xFF;
constexpr uint8_t NET_SLOT_REMOVED = 0xFE;
constexpr uint8_t NET_STATUS_READY = 0x01;
constexpr uint8_t NET_STATUS_JOINED = 0x02;
constexpr uint8_t NET_STATUS_BLUE_TEAM = 0x08;  // always set in deathmatch

// One player of a network game, indexed by player number.
struct NetPlayer {
    int32_t aircraft_id;  // task id << 16 | index in the task
    Drone* drone;         // the drone standing for the player here; null when none
    char name[16];  // 8 characters from the wire; "Connecting ...." while the slot waits
    Pose pose;
    int32_t speed;
    int32_t aircraft_object;
    int32_t weapon, weapon_random_state, target_kind;
    int32_t target_data[3];
    double last_update_time;
    int8_t list_line;
    uint8_t slot_state = NET_SLOT_EMPTY;  // the player number while present, or NET_SLOT_REMOVED
    uint8_t status_bits;
};

// A slot present in the game with a drone to show.
inline bool is_net_player_shown(const NetPlayer& player) {
    return player.slot_state != NET_SLOT_EMPTY && player.slot_state != NET_SLOT_REMOVED && player.drone;
}

enum GameMode : int32_t {
    GAME_SINGLE = 0,
    GAME_COMBAT = 1,
    GAME_TWO_PLAYER_MISSION = 2,
    GAME_PILOT_GUNNER = 3,
    GAME_MULTI_PLAYER = 4,
    GAME_CAPTURE_FLAG = 5,
    // A two-player game the rules never choose themselves; only the other machine sets it.
    GAME_LINKED_MISSION = 6,
    // A network game no menu offers; it ends as the other network games do.
    GAME_NETWORK_OTHER = 7,
};

enum ConnectionMode : int32_t {
    CONNECTION_NONE = 0,
    CONNECTION_DIRECT = 1,
    CONNECTION_MODEM = 2,
    CONNECTION_NETWORK = 3,
};

enum ControlMode : int32_t { CONTROL_PILOT = 0, CONTROL_GUNNER = 1, CONTROL_BOTH = 2 };

// The network game's options as player 0 shares them; each word 0 or 1.
struct NetworkOptions {
    int32_t infinite_fuel;
    int32_t unlimited_weapons;
    int32_t reserved;
    int32_t collisions;
    int32_t deathmatch;  // 0 capture the flag
};

// The comms phrase set that turns the phrase keys off.
constexpr int32_t COMMS_NO_SET = 100;

// Keys a pilot-and-gunner machine sends for replay on the other machine, each once a frame.
constexpr int REMOTE_KEY_LIMIT = 10;
struct RemoteKeyQueue {
    int32_t count;
    uint16_t keys[REMOTE_KEY_LIMIT];
};

struct NetGame {
    // This machine's player number in a linked game, -1 until known.
    int32_t own_player_number = -1;
    // This machine's place on the two-player screen as a two-player flight starts: 0 player 1, 1
    // player 2. The partner holds the other, as take-off refuses two machines in one place.
    int32_t own_two_player_place = 0;
    NetPlayer players[MAX_NET_PLAYERS] = {};
    // The deathmatch kill count of each player.
    int32_t player_scores[MAX_NET_PLAYERS] = {};
    // This machine's index in the transport's node table; MAX_NET_PLAYERS or more outside a
    // network game.
    int32_t own_node_number = MAX_NET_PLAYERS;
    // The "/map" command's switch: other players' aircraft on the HSI.
    int32_t show_players_on_map = 1;
    // The "/quack" command's switch: the humorous kill and leave lines in the chat area.
    int32_t quack_messages = 0;
    // The one-second tries a network client makes to join its server (20..300, "/retry").
    int32_t client_join_tries = 60;
    // 1 while a network game, lobby or flight, is active.
    int32_t network_active = 0;
    // The player number of the message being dispatched.
    int32_t current_sender = -1;
    int32_t other_player_count = 0;
    // 1 in a deathmatch or capture-the-flag flight, whose server collects the clients' states.
    int32_t client_server_game = 0;
    // The player number of a client/server game's server (0 in the lobby).
    int32_t server_player = 0;
    // The own name: 8 characters at most, "NO NAME" unless the "Network Name" setting gives one.
    char own_network_name[NET_NAME_LENGTH + 1] = "NO NAME";

    int32_t game_mode = GAME_SINGLE;
    int32_t connection_mode = CONNECTION_NONE;
    // A gunner's machine takes the pilot's state instead of flying the aircraft; a machine is a
    // single player's until a linked game says else.
    int32_t control_mode = CONTROL_BOTH;
    // Crashes do not end the flight.
    int32_t crashing_off = 0;
    // Collisions and crashes do not end the flight; fuel is not used up.
    int32_t invincible = 0;
    int32_t infinite_fuel = 0;
    // The pause key toggles a pause that does not block.
    int32_t free_pause = 0;
    // The chat line's cheats: the debrief judges every mission a success, or outstanding.
    int32_t always_succeed = 0;
    int32_t always_outstanding = 0;
    NetworkOptions network_options = {0, 0, 0, 1, 1};
    // The comms phrase set shown here, chosen by the rules.
    int32_t comms_phrase_set = COMMS_NO_SET;
    // The phrase the next two-player frame carries: 0 none, else 1..10.
    int32_t pending_comms_phrase = 0;
    RemoteKeyQueue remote_key_queue = {};
};

NetGame& net_game();
// Every field as at start-up.
void reset_net_game();

// The own player's team bit in capture the flag: 1 blue, 0 red.
int own_team_bit();
// The index in the user task (or the second task) of the aircraft a player flies: its number's,
// but in a two-player mission over the network its place's on the two-player screen. There the
// numbers follow the order of every machine on the channel, those that only look on among them, so
// a flier's number may lie past the flight's aircraft.
int flight_index_of(int player);

}  // namespace vyr
