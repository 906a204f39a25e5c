/*
 * Sets the flight's rules from the chosen game. set_game_rules uses linked_game and network_active
 * to pick single-player or linked rules, writing the game, connection and control modes, forces,
 * weather, privileges and the player's position into net_game and globals. Comms phrases are
 * loaded from preferences, with defaults written back, then chosen with Ctrl+F1–F10 and sent as
 * pending_comms_phrase. Pilot-and-gunner keys are queued for the state record. Weapon, flare and
 * chaff events go out at once over a network, or are set for the next link frame.
 */
#include "source/sknet/game_rules.h"

#include <cstdio>

#include "library/config/prefs.h"
#include "library/network/transport.h"
#include "library/system/key.h"
#include "source/avionics/autoland.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/drone/remote_drones.h"
#include "source/gameplay/game_flow.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/notify.h"
#include "source/mission/mission_data.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/net_flight.h"
#include "source/sknet/net_players.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_messages.h"
#include "source/weapons/stores.h"

namespace vyr {

namespace {

constexpr int32_t NETWORK_START = COMBAT_DAY_START;
constexpr int32_t COMBAT_FORCES = 9, LINKED_MISSION_FORCES = 2;
constexpr int32_t LEADER_WINGMAN_SET = 2;

const char* const PHRASE_SET_NAMES[COMMS_PHRASE_SETS] = {"Gunner to Pilot", "Pilot to Gunner", "Leader Wingman"};
const char* const DEFAULT_PHRASES[COMMS_PHRASE_SETS][COMMS_PHRASES] = {
    {"BREAK LEFT", "BREAK RIGHT", "BREAK OFF", "SLOW DOWN", "FLY FASTER", "TURN LEFT", "TURN RIGHT",
     "STRAIGHT AHEAD", "GO ROUND AGAIN", "LET'S GO HOME"},
    {"TARGET LEFT", "TARGET RIGHT", "TARGET AHEAD", "TARGET BEHIND", "TAKE DEFENCES", "TAKE GND TARGETS",
     "TAKE AIR TARGETS", "HOLD YOUR FIRE", "GOING ROUND AGAIN", "LET'S GO HOME"},
    {"BREAK LEFT", "BREAK RIGHT", "BREAK OFF", "REGROUP", "TAKE DEFENCES", "TAKE GND TARGETS", "TAKE AIR TARGETS",
     "LOW ON WEAPONS", "GOING ROUND AGAIN", "I'M GOING HOME"}};
// Filled by load_comms_phrases, and read through comms_phrase by phrase numbers 1 to
// COMMS_PHRASES.
char phrases[COMMS_PHRASE_SETS][COMMS_PHRASES][COMMS_PHRASE_SIZE] = {};

// Scores are cleared once per program run, so they add up across the flights of that run.
bool scores_cleared_this_run = false;

// A non-zero choice is position 2, and zero is position 1.
int position_by_choice() { return two_player_choices.position ? 2 : 1; }

// The call sign's privileges; a pilot without one loses those the last pilot had.
void apply_call_sign_privileges(bool training) {
    switch (debug_mode) {
    case 1: debug_flag = 1; break;
    case 2: unlimited_weapons = 1; break;
    case 3: net_game().crashing_off = unlimited_weapons = 1; break;
    case 4: debug_flag = unlimited_weapons = 1; break;
    case 5: net_game().crashing_off = debug_flag = unlimited_weapons = 1; break;
    case 8:
        autoland_engaged = 0;
        debug_flag = net_game().free_pause = 1;
        break;
    // Any other value clears the privileges. Training keeps unlimited_weapons as it was.
    default:
        if (!training) unlimited_weapons = 0;
        debug_flag = net_game().crashing_off = 0;
        break;
    }
}

void set_single_player_rules() {
    net_game().game_mode = GAME_SINGLE;
    net_game().connection_mode = CONNECTION_NONE;
    net_game().control_mode = CONTROL_BOTH;
    two_player_position = 1;
    get_pref_int("Forces Type", &forces_type);
    const int flow = get_game_flow();
    // Invincibility carries over only into training.
    if (flow != FLOW_TRAINING) net_game().invincible = 0;
    apply_call_sign_privileges(flow == FLOW_TRAINING);
    if (flow != FLOW_QUICK_START) return;
    net_game().invincible = 0;
    // Levels 1 and 3 give infinite fuel and weapons, and level 3 also turns crashing off.
    if (quick_start_level == 1 || quick_start_level == 3) net_game().infinite_fuel = unlimited_weapons = 1;
    if (quick_start_level == 3) net_game().crashing_off = 1;
}

void set_calm_weather(int32_t weather, int32_t start) {
    wind_speed = 0;
    wind_direction = 0;
    weather_condition = weather;
    set_mission_start_time(start);
}

void set_linked_rules() {
    net_game().game_mode = two_player_game_type;
    unlimited_weapons = net_game().crashing_off = debug_flag = 0;
    net_game().comms_phrase_set = COMMS_NO_SET;
    // A linked game uses its chosen connection and is not client-server. Otherwise the game runs
    // over the network as client-server, unless a mission mode below sets it back to peer-to-peer.
    net_game().connection_mode = linked_game ? two_player_connect_type : CONNECTION_NETWORK;
    net_game().client_server_game = linked_game ? 0 : 1;
    switch (net_game().game_mode) {
    case GAME_COMBAT:
        net_game().control_mode = CONTROL_BOTH;
        forces_type = COMBAT_FORCES;
        set_calm_weather(two_player_choices.weather, two_player_choices.start_time ? COMBAT_NIGHT_START : COMBAT_DAY_START);
        two_player_position = position_by_choice();
        net_game().invincible = two_player_choices.difficulty ? 0 : 1;
        break;
    case GAME_TWO_PLAYER_MISSION:
    case GAME_LINKED_MISSION:
        net_game().control_mode = CONTROL_BOTH;
        forces_type = LINKED_MISSION_FORCES;
        net_game().client_server_game = 0;
        if (net_game().game_mode == GAME_TWO_PLAYER_MISSION) net_game().comms_phrase_set = LEADER_WINGMAN_SET;
        two_player_position = position_by_choice();
        net_game().infinite_fuel = unlimited_weapons = net_game().invincible = 0;
        break;
    case GAME_PILOT_GUNNER:
        forces_type = LINKED_MISSION_FORCES;
        net_game().client_server_game = 0;
        two_player_position = position_by_choice();
        // The pilot reads the gunner's phrases and the gunner the pilot's.
        net_game().comms_phrase_set = net_game().control_mode = two_player_choices.position ? CONTROL_GUNNER : CONTROL_PILOT;
        net_game().infinite_fuel = unlimited_weapons = net_game().invincible = 0;
        break;
    case GAME_MULTI_PLAYER:
    case GAME_CAPTURE_FLAG:
        net_game().control_mode = CONTROL_BOTH;
        two_player_position = 1;
        set_calm_weather(0, NETWORK_START);
        net_game().invincible = net_game().network_options.collisions ? 0 : 1;
        forces_type = COMBAT_FORCES;
        net_game().infinite_fuel = net_game().network_options.infinite_fuel ? 1 : 0;
        unlimited_weapons = net_game().network_options.unlimited_weapons ? 1 : 0;
        break;
    // An unknown mode leaves the control mode, forces and weather as they were.
    default: break;
    }
}

// A peer-to-peer network flight's players are the machines that fly it, wherever they sort among
// the channel's: the partner's slot is filled by its start, a machine that only looks on gets none,
// and no slot keeps an aircraft of an earlier flight, whose drone the pool may have handed on.
void take_own_slot() {
    for (NetPlayer& player : net_game().players) player.drone = nullptr;
    const int own = net_game().own_player_number;
    // A number outside the table fills no slot, after the drones have already been cleared.
    if (own < 0 || own >= MAX_NET_PLAYERS) return;
    NetPlayer& slot = net_game().players[own];
    slot.slot_state = uint8_t(own);
    std::snprintf(slot.name, sizeof slot.name, "%s", net_game().own_network_name);
}

}  // namespace

void set_game_rules() {
    if (linked_game || net_game().network_active)
        set_linked_rules();
    else
        set_single_player_rules();
    // Keys queued before the rules were set are dropped, so none reaches the new flight.
    clear_remote_keys();
}

void set_two_player_names() {
    // A new pairing starts with no queued events and an undecided outcome.
    link_fire_pending = link_flare_flag = link_chaff_flag = 0;
    combat_outcome = 0;
    reset_player_table();
    if (!scores_cleared_this_run) {
        scores_cleared_this_run = true;
        clear_player_scores();
    }
    net_game().other_player_count = 1;
    net_game().own_two_player_place = two_player_position == 2 ? 1 : 0;
    // Over a network every machine numbers the players by the shared node table, and the others
    // send to the number they know this machine by: the screen's position does not decide it.
    const bool network = net_game().connection_mode == CONNECTION_NETWORK;
    if (network) leave_out_onlookers();
    // Off the network, position 2 takes number 1 and position 1 takes number 0.
    net_game().own_player_number = network ? find_own_node() : net_game().own_two_player_place;
    if (network && !net_game().client_server_game) {
        take_own_slot();
        return;
    }
    // A link, or a client-server network game, names both slots "Player 1" and "Player 2".
    for (int player = 0; player < 2; ++player) {
        net_game().players[player].slot_state = uint8_t(player);
        std::snprintf(net_game().players[player].name, sizeof net_game().players[player].name, "Player %d", player + 1);
    }
}

void load_comms_phrases() {
    for (int set = 0; set < COMMS_PHRASE_SETS; ++set)
        for (int slot = COMMS_PHRASES - 1; slot >= 0; --slot) {
            char name[32];
            // Preference names count from 0, so phrase 1 of the first set is stored under "Gunner
            // to Pilot 0".
            std::snprintf(name, sizeof name, "%s %d", PHRASE_SET_NAMES[set], slot);
            char* phrase = phrases[set][slot];
            // A stored phrase is kept. A missing one takes its default, which is also written
            // back.
            if (get_pref_string(name, phrase, COMMS_PHRASE_SIZE)) continue;
            std::snprintf(phrase, COMMS_PHRASE_SIZE, "%s", DEFAULT_PHRASES[set][slot]);
            set_pref_string(name, phrase);
        }
    net_game().pending_comms_phrase = 0;
}

const char* comms_phrase(int set, int number) {
    // A set or number out of range returns an empty string, never an index past the table.
    if (set < 0 || set >= COMMS_PHRASE_SETS || number < 1 || number > COMMS_PHRASES) return "";
    return phrases[set][number - 1];
}

void register_comms_phrase_keys() {
    for (int key = SCAN_F1; key <= SCAN_F10; ++key) add_hot_key(KEY_CTRL | key, choose_comms_phrase);
}

int choose_comms_phrase(int key_code) {
    // Assumes the function keys have consecutive scan codes: Ctrl+F3 gives SCAN_F1 + 2 - SCAN_F1 +
    // 1 = 3. With no phrase set the key does nothing.
    if (net_game().comms_phrase_set != COMMS_NO_SET) net_game().pending_comms_phrase = (key_code & 0xFF) - SCAN_F1 + 1;
    return 1;
}

void clear_remote_keys() { net_game().remote_key_queue.count = 0; }

bool is_remote_key(int key_code) {
    // Quit, the weapons and countermeasures, recon and the steerpoints: the flight's handlers that
    // queue their keys.
    static constexpr int KEYS[] = {KEY_ALT | SCAN_X, KEY_CTRL | SCAN_Q, KEY_ANY_MODIFIERS | SCAN_ENTER, SCAN_SPACE,
                                   SCAN_C,           SCAN_F,            SCAN_T,                         SCAN_N,
                                   KEY_SHIFT | SCAN_N};
    for (int registered : KEYS)
        if (hot_key_matches(registered, key_code)) return true;
    return false;
}

int queue_remote_key(int key_code) {
    // Queues only in pilot-and-gunner games. A full queue or a key already queued in this frame is
    // refused, so each key is sent at most once per record.
    if (net_game().game_mode != GAME_PILOT_GUNNER) return 0;
    RemoteKeyQueue& queue = net_game().remote_key_queue;
    if (queue.count >= REMOTE_KEY_LIMIT) return 1;
    for (int i = 0; i < queue.count; ++i)
        if (queue.keys[i] == uint16_t(key_code)) return 1;
    queue.keys[queue.count++] = uint16_t(key_code);
    return 0;
}

// A network game sends each event at once; a direct or modem link carries it in the next frame.
void send_weapon_fire(WeaponRound* round) {
    if (net_game().connection_mode == CONNECTION_NETWORK) {
        send_weapon_fire_message(round);
    } else if (net_game().connection_mode != CONNECTION_NONE) {
        queue_link_weapon_fire(round);
    }
}

void send_flare_launch() {
    if (net_game().connection_mode == CONNECTION_NETWORK) {
        send_flare_message();
    } else if (net_game().connection_mode != CONNECTION_NONE) {
        link_flare_flag = 1;
    }
}

void send_chaff_launch() {
    if (net_game().connection_mode == CONNECTION_NETWORK) {
        send_chaff_message();
    } else if (net_game().connection_mode != CONNECTION_NONE) {
        link_chaff_flag = 1;
    }
}

}  // namespace vyr
