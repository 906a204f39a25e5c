// The one door between a received packet and the game: a packet becomes a checked NetMessage or
// a drop counted under its reason. Blocks are written and read field by field, little-endian, at
// fixed offsets.
#pragma once

#include <cstdint>

#include "library/maths/matrix.h"
#include "library/network/transport.h"
#include "library/system/event.h"
#include "source/base/net_game.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/kill_reports.h"

namespace vyr {

enum NetMessageCode : int32_t {
    NET_MSG_ANNOUNCE = 2,
    NET_MSG_ANNOUNCE_REPLY = 3,
    NET_MSG_NODE_COUNT = 4,
    NET_MSG_PLAYER_NAME = 5,
    NET_MSG_NETWORK_OPTIONS = 6,
    NET_MSG_MENU_ITEM = 7,
    NET_MSG_WIND = 8,
    NET_MSG_READY = 9,
    NET_MSG_START_POSITION = 10,
    NET_MSG_PLAYER_STATE = 12,
    NET_MSG_WEAPON_LAUNCH = 13,
    NET_MSG_SCORE = 16,
    NET_MSG_KILLED = 17,
    NET_MSG_PLAYER_LEFT = 18,
    NET_MSG_PLAYER_QUIT = 19,
    NET_MSG_RESTORED = 20,
    NET_MSG_CRASHED = 21,
    NET_MSG_COLLIDED = 22,
    NET_MSG_CHAFF = 23,
    NET_MSG_FLARES = 24,
    NET_MSG_TWO_PLAYER_STATE = 25,
    NET_MSG_KILL_LIST = 26,
    NET_MSG_GROUND_KILL_LIST = 27,
    NET_MSG_FLAG_CAPTURED = 28,
    NET_MSG_CLIENT_STATE = 29,
    NET_MSG_SERVER_SNAPSHOT = 30,  // the table from byte 4: no name, no sender
    NET_MSG_ALL_JOINED = 31,
    NET_MSG_SERVER_LEAVING = 32,
    NET_MSG_CLIENT_LEAVING = 33,
    NET_MSG_SERVER_HANDOVER = 34,
    NET_MSG_SERVER_WAITING = 35,
    NET_MSG_SCORES = 36,
    NET_MSG_START_FLIGHT = 37,  // the code alone: no name, no sender
    NET_MSG_CLIENT_JOIN = 39,
    NET_MSG_TWO_PLAYER_SETTINGS = 40,
    NET_MSG_CHAT = 41,
};

constexpr int NET_MESSAGE_SIZE = 488;
constexpr int NET_OFFSET_CODE = 0;
constexpr int NET_OFFSET_NAME = 4;
constexpr int NET_OFFSET_SENDER = 16;
constexpr int NET_OFFSET_OPTIONS = 24;
constexpr int NET_OPTION_WORDS = 5;
constexpr int NET_OFFSET_WIND_SPEED = 68;
constexpr int NET_OFFSET_WIND_DIRECTION = 72;
constexpr int NET_OFFSET_TEAM = 72;
constexpr int NET_OFFSET_AIRCRAFT = 76;
constexpr int NET_OFFSET_MENU_ITEM = 44;
constexpr int NET_OFFSET_MENU_EVENT = 48;
// The two-player settings block is five words from byte 4, with no name and no sender number.
constexpr int NET_OFFSET_SETTINGS = 4;
constexpr int NET_SETTINGS_SIZE = 24;
constexpr int NET_OFFSET_CHAT_TEXT = 24;
constexpr int NET_CHAT_TEXT_SIZE = 80;
constexpr int NET_OFFSET_TWO_PLAYER_STATE = 24;
constexpr int NET_OFFSET_POSE = 24;  // position, then the matrix row by row
constexpr int NET_OFFSET_SPEED = 72;
constexpr int NET_OFFSET_STAMP = 80;  // a double: the client's time stamp, the hand-over's clock base
constexpr int NET_OFFSET_WAR_SEED = 88;
constexpr int NET_OFFSET_GAME_SEED = 92;
constexpr int NET_OFFSET_WEAPON = 96;
constexpr int NET_OFFSET_ROUND_RANDOM = 116;
constexpr int NET_OFFSET_TARGET_KIND = 472;
constexpr int NET_OFFSET_TARGET_DATA = 476;
constexpr int NET_OFFSET_INDEX = 476;  // score, killed, crashed, collided
constexpr int NET_OFFSET_TASK_ID = 480;
constexpr int NET_OFFSET_FLAG_TEAM = 480;
constexpr int NET_OFFSET_SCORES = 24;
constexpr int NET_OFFSET_KILL_COUNT = 24;
constexpr int NET_OFFSET_KILLS = 26;
constexpr int NET_OFFSET_GROUND_KILLS = 28;
constexpr int NET_SNAPSHOT_SIZE = 516;
constexpr int NET_SNAPSHOT_ENTRY_SIZE = 32;
constexpr int MAX_KILLS_PER_FRAME = 63;  // the entries one block holds
constexpr int MAX_GOBS_PER_FRAME = 28;

// One player of a server's snapshot: x, y, z in steps of 16 units, a signed 24-bit speed, the
// aircraft's object number and the orientation's upper 16 bits.
struct SnapshotEntry {
    Vector3 position;
    int32_t speed;
    int16_t aircraft_object;
    int16_t matrix[9];
};

struct NetMessage {
    int32_t code;
    char name[NET_NAME_LENGTH + 1];
    // The sender's player number; -1 while it has none, except that an announce numbered -1
    // speaks for the node it came from.
    int32_t sender = 0;
    int32_t node = 0;  // the transport's node the packet came from
    // Announce: bit 0 set for blue (1 while the sender's number is unknown, else -1 blue, 0 red),
    // and the aircraft object number.
    int32_t team = 0;
    int32_t aircraft_object = 0;
    // Chat: the text, ending at its first NUL or after 80 bytes.
    char text[NET_CHAT_TEXT_SIZE + 1] = {};
    // Menu item: the item 1..20 and the event its control passed.
    int32_t item = 0;
    Event event = {};
    // Two-player settings: game type 1 or 2, the sender's position 0 or 1, weather 0..3, start
    // time 0 or 1, difficulty 0 or 1.
    int32_t settings[5] = {};
    // Options: the five words as sent.
    int32_t options[NET_OPTION_WORDS] = {};
    // Wind: knots and a binary angle.
    int32_t wind_speed = 0;
    uint32_t wind_direction = 0;
    // In flight: the sender's pose and speed (a start position carries only the position and the
    // seeds of the war model and the game).
    Pose pose = {};
    int32_t speed = 0;
    int32_t war_seed = 0, game_seed = 0;
    // A designated target: its kind (a fixed point arrives as none) and its position, or index in
    // its task and task id; for a gun the launch point's forward row.
    int32_t target_kind = 0;
    int32_t target_data[3] = {};
    int32_t weapon = 0, round_random = 0;
    // Score, killed, crashed, collided: an index (the victim's player number for a score) and a
    // task id; a flag capture: the team (-1 blue, 0 red).
    int32_t index = 0, task_id = 0;
    // A client's time stamp in seconds; a hand-over's clock base in ticks: finite both.
    double stamp = 0;
    int32_t scores[MAX_NET_PLAYERS] = {};
    SnapshotEntry snapshot[MAX_NET_PLAYERS] = {};
    int32_t kill_count = 0;
    KillEntry kills[MAX_KILLS_PER_FRAME] = {};
    GroundKillEntry ground_kills[MAX_GOBS_PER_FRAME] = {};
    int32_t receive_time = 0;  // program clock when it arrived
    // Pilot and gunner: the state record as packed, checked where it is applied.
    uint8_t two_player_state[TWO_PLAYER_STATE_SIZE] = {};
};

enum NetDropReason : int32_t {
    NET_DROP_SHORT,         // shorter than its code's block
    NET_DROP_UNKNOWN_CODE,  // a code this program does not take
    NET_DROP_BAD_SENDER,    // a player number outside the table where a slot is read
    NET_DROP_BAD_VALUE,     // a field outside the values its receiver indexes or replays
    NET_DROP_NOT_HERE,      // well formed, but not for this machine's game or state: a state for a
                            // slot without a drone, a join reaching a client, a two-player block
                            // outside a two-player game
    NET_DROP_NOT_SERVER,    // a block only the server sends, from a machine that is not this one's server
    NET_DROP_NOT_SENDER,    // in flight, a sender number that is not the node it came from, or a
                            // node that is none of the flight's players
    NET_DROP_REASONS,
};
extern int32_t net_drop_counts[NET_DROP_REASONS];

// False, counting the reason, for a packet no receiver may see.
bool decode_net_message(const NetPacket& packet, NetMessage& message);
// False for the codes that carry no sender number: the start of a flight, the two-player
// settings and the snapshot, whose sender is known only by its node.
bool names_its_sender(int32_t code);
// Writes the message's block (cleared first) and returns its length.
int encode_net_message(const NetMessage& message, uint8_t (&block)[NET_MESSAGE_SIZE]);
// The server's snapshot: 516 bytes.
void encode_server_snapshot(const SnapshotEntry (&entries)[MAX_NET_PLAYERS], uint8_t (&block)[NET_SNAPSHOT_SIZE]);

}  // namespace vyr
