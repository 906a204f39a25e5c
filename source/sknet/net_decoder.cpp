/*
 * Converts received packets into NetMessage records and records back into blocks.
 * decode_net_message reads the code and finds its rule, giving the minimum length and whether the
 * sender must be a player slot. It then fills only the fields that code carries, read
 * little-endian at the header's fixed offsets. Values the receivers would index or replay are
 * range-checked, and each rejection bumps net_drop_counts under its reason. encode_net_message and
 * encode_server_snapshot write the same layouts into zeroed blocks, so decoding an encoded message
 * gives back its fields.
 */
#include "source/sknet/net_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "source/base/net_game.h"
#include "source/weapons/target.h"

namespace vyr {

namespace {

// One rule per accepted code: the minimum packet length, and whether the sender's number must be a
// valid player index.
struct CodeRule {
    int32_t code;
    int32_t size;
    bool reads_slot;  // the receiver reads the sender's slot, so the number must be a player's
};

// Each code is listed once; a code missing here is dropped as unknown before any field is read.
constexpr CodeRule CODE_RULES[] = {
    {NET_MSG_ANNOUNCE, NET_MESSAGE_SIZE, false},  // -1 becomes the node's number
    {NET_MSG_ANNOUNCE_REPLY, NET_MESSAGE_SIZE, false},
    {NET_MSG_NODE_COUNT, NET_MESSAGE_SIZE, false},
    {NET_MSG_PLAYER_NAME, NET_MESSAGE_SIZE, false},
    {NET_MSG_NETWORK_OPTIONS, NET_MESSAGE_SIZE, false},
    {NET_MSG_MENU_ITEM, NET_MESSAGE_SIZE, false},
    {NET_MSG_WIND, NET_MESSAGE_SIZE, false},
    {NET_MSG_READY, NET_MESSAGE_SIZE, true},
    {NET_MSG_START_POSITION, NET_MESSAGE_SIZE, true},
    {NET_MSG_PLAYER_STATE, NET_MESSAGE_SIZE, true},
    {NET_MSG_WEAPON_LAUNCH, NET_MESSAGE_SIZE, true},
    {NET_MSG_SCORE, NET_MESSAGE_SIZE, true},
    {NET_MSG_KILLED, NET_MESSAGE_SIZE, true},
    {NET_MSG_PLAYER_LEFT, NET_MESSAGE_SIZE, true},
    {NET_MSG_PLAYER_QUIT, NET_MESSAGE_SIZE, true},
    {NET_MSG_RESTORED, NET_MESSAGE_SIZE, true},
    {NET_MSG_CRASHED, NET_MESSAGE_SIZE, true},
    {NET_MSG_COLLIDED, NET_MESSAGE_SIZE, true},
    {NET_MSG_CHAFF, NET_MESSAGE_SIZE, true},
    {NET_MSG_FLARES, NET_MESSAGE_SIZE, true},
    {NET_MSG_TWO_PLAYER_STATE, NET_MESSAGE_SIZE, true},
    {NET_MSG_KILL_LIST, NET_MESSAGE_SIZE, false},
    {NET_MSG_GROUND_KILL_LIST, NET_MESSAGE_SIZE, false},
    {NET_MSG_FLAG_CAPTURED, NET_MESSAGE_SIZE, true},
    {NET_MSG_CLIENT_STATE, NET_MESSAGE_SIZE, true},
    {NET_MSG_SERVER_SNAPSHOT, NET_SNAPSHOT_SIZE, false},
    {NET_MSG_ALL_JOINED, NET_MESSAGE_SIZE, false},
    {NET_MSG_SERVER_LEAVING, NET_MESSAGE_SIZE, true},
    {NET_MSG_CLIENT_LEAVING, NET_MESSAGE_SIZE, true},
    {NET_MSG_SERVER_HANDOVER, NET_MESSAGE_SIZE, false},
    {NET_MSG_SERVER_WAITING, NET_MESSAGE_SIZE, false},
    {NET_MSG_SCORES, NET_MESSAGE_SIZE, false},
    {NET_MSG_START_FLIGHT, NET_MESSAGE_SIZE, false},
    {NET_MSG_CLIENT_JOIN, NET_MESSAGE_SIZE, true},
    {NET_MSG_TWO_PLAYER_SETTINGS, NET_SETTINGS_SIZE, false},
    {NET_MSG_CHAT, NET_MESSAGE_SIZE, false},
};

// Linear scan; nullptr sends the packet to the unknown-code drop.
const CodeRule* find_rule(int32_t code) {
    for (const CodeRule& rule : CODE_RULES)
        if (rule.code == code) return &rule;
    return nullptr;
}

// Little-endian, assembled unsigned so the top byte's shift cannot overflow a signed int; bytes 01
// 02 00 00 read as 513.
int32_t read_int32(const uint8_t* data, int offset) {
    return int32_t(uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
                   uint32_t(data[offset + 3]) << 24);
}

// Low byte first; a negative value goes out in two's complement, so -1 writes FF FF FF FF.
void write_int32(uint8_t* data, int offset, int32_t value) {
    for (int i = 0; i < 4; ++i) data[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}

// The int16_t conversion gives the sign: bytes FF FF read as -1.
int16_t read_int16(const uint8_t* data, int offset) { return int16_t(data[offset] | data[offset + 1] << 8); }

// Only the low 16 bits are kept: 0x12345 writes 45 23.
void write_int16(uint8_t* data, int offset, int32_t value) {
    data[offset] = uint8_t(value);
    data[offset + 1] = uint8_t(uint32_t(value) >> 8);
}

// Bytes are gathered from the highest offset down, so the first byte ends lowest; the bit pattern
// is copied, so any NaN or infinity arrives as sent.
double read_double(const uint8_t* data, int offset) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | data[offset + i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The double's bits go out low byte first, the layout read_double expects.
void write_double(uint8_t* data, int offset, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) data[offset + i] = uint8_t(bits >> (8 * i));
}

bool has(std::initializer_list<int32_t> codes, int32_t code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// The body fields each in-flight code carries, by offset.
bool carries_pose(int32_t code) {
    return has({NET_MSG_START_POSITION, NET_MSG_PLAYER_STATE, NET_MSG_RESTORED, NET_MSG_CLIENT_STATE}, code);
}
bool carries_speed(int32_t code) { return code == NET_MSG_PLAYER_STATE || code == NET_MSG_CLIENT_STATE; }
bool carries_aircraft(int32_t code) { return has({NET_MSG_ANNOUNCE, NET_MSG_RESTORED, NET_MSG_CLIENT_JOIN}, code); }
bool carries_stamp(int32_t code) { return code == NET_MSG_CLIENT_STATE || code == NET_MSG_SERVER_HANDOVER; }
bool carries_target(int32_t code) { return code == NET_MSG_PLAYER_STATE || code == NET_MSG_WEAPON_LAUNCH; }
// Score, killed, crashed, collided and flag capture share the index and task id words.
bool carries_index(int32_t code) {
    return has({NET_MSG_SCORE, NET_MSG_KILLED, NET_MSG_CRASHED, NET_MSG_COLLIDED, NET_MSG_FLAG_CAPTURED}, code);
}

// Twelve words from NET_OFFSET_POSE: x, y, z, then the matrix row by row; the pointer table lets
// one loop fill both, so word 5 is m[0][2] at offset 44.
void read_pose(const uint8_t* data, Pose& pose) {
    int32_t* words[12] = {&pose.position.x, &pose.position.y, &pose.position.z};
    for (int i = 0; i < 9; ++i) words[3 + i] = &pose.matrix.m[i / 3][i % 3];
    for (int i = 0; i < 12; ++i) *words[i] = read_int32(data, NET_OFFSET_POSE + 4 * i);
}

// Same order as read_pose, so a pose survives a round trip word for word.
void write_pose(uint8_t* data, const Pose& pose) {
    const int32_t position[3] = {pose.position.x, pose.position.y, pose.position.z};
    for (int i = 0; i < 3; ++i) write_int32(data, NET_OFFSET_POSE + 4 * i, position[i]);
    for (int i = 0; i < 9; ++i) write_int32(data, NET_OFFSET_POSE + 12 + 4 * i, pose.matrix.m[i / 3][i % 3]);
}

// Three bytes, not sign-extended: the result lies in 0..0xFFFFFF.
int32_t read_int24(const uint8_t* data, int offset) {
    return int32_t(uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16);
}

// Keeps the low 24 bits of the value.
void write_int24(uint8_t* data, int offset, int32_t value) {
    for (int i = 0; i < 3; ++i) data[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}

// Entries start after the code word, 32 bytes each: x, y, z at 0, 3 and 6, speed at 9, object at
// 12, nine matrix words at 14..31.
void read_snapshot(const uint8_t* data, NetMessage& message) {
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const uint8_t* e = data + 4 + NET_SNAPSHOT_ENTRY_SIZE * p;
        SnapshotEntry& entry = message.snapshot[p];
        // Unsigned and shifted back: a coordinate arrives rounded down to a multiple of 16.
        entry.position = {read_int24(e, 0) << 4, read_int24(e, 3) << 4, read_int24(e, 6) << 4};
        // Shifting the 24 bits to the top and back sign-extends them: 0xFFFFFE reads as -2.
        entry.speed = int32_t(uint32_t(read_int24(e, 9)) << 8) >> 8;
        entry.aircraft_object = read_int16(e, 12);
        for (int i = 0; i < 9; ++i) entry.matrix[i] = read_int16(e, 14 + 2 * i);
    }
}

// Counts past a block's entries would read beyond them; an unknown kill kind is left for the
// receiver to derive.
bool read_kill_lists(const uint8_t* data, NetMessage& message) {
    // The count is one byte, so 0..255 before the per-kind limits below.
    message.kill_count = data[NET_OFFSET_KILL_COUNT];
    if (message.code == NET_MSG_KILL_LIST) {
        // At most 63 four-byte entries fit from offset 26.
        if (message.kill_count > MAX_KILLS_PER_FRAME) return false;
        // Every entry slot is read whatever the count, so the receiver must stop at kill_count.
        for (int i = 0; i < MAX_KILLS_PER_FRAME; ++i) {
            const uint8_t* e = data + NET_OFFSET_KILLS + 4 * i;
            KillEntry& kill = message.kills[i];
            kill = {read_int16(e, 0), e[2], e[3]};
            // A kind outside 1..3 becomes 0, the unknown kind.
            if (kill.kind < 1 || kill.kind > 3) kill.kind = 0;
        }
        return true;
    }
    // Ground kills: up to 28 entries of 12 bytes from offset 28: x, y, kind byte and three spare
    // bytes.
    if (message.kill_count > MAX_GOBS_PER_FRAME) return false;
    for (int i = 0; i < MAX_GOBS_PER_FRAME; ++i) {
        const uint8_t* e = data + NET_OFFSET_GROUND_KILLS + 12 * i;
        message.ground_kills[i] = {read_int32(e, 0), read_int32(e, 4), e[8], {e[9], e[10], e[11]}};
    }
    return true;
}

// The fields of the in-flight codes; false for a value the receivers may not take.
bool read_flight_fields(const uint8_t* data, NetMessage& message) {
    const int32_t code = message.code;
    if (carries_pose(code)) read_pose(data, message.pose);
    if (carries_speed(code)) message.speed = read_int32(data, NET_OFFSET_SPEED);
    // The client's state and the hand-over carry a double that later arithmetic uses; a NaN or
    // infinity rejects the block.
    if (carries_stamp(code)) {
        message.stamp = read_double(data, NET_OFFSET_STAMP);
        if (!std::isfinite(message.stamp)) return false;
    }
    if (code == NET_MSG_START_POSITION) {
        message.war_seed = read_int32(data, NET_OFFSET_WAR_SEED);
        message.game_seed = read_int32(data, NET_OFFSET_GAME_SEED);
    }
    if (code == NET_MSG_WEAPON_LAUNCH) {
        message.weapon = read_int32(data, NET_OFFSET_WEAPON);
        message.round_random = read_int32(data, NET_OFFSET_ROUND_RANDOM);
    }
    // The target words at 476 share their offsets with the index and task id, but no code carries
    // both.
    if (carries_target(code)) {
        message.target_kind = read_int32(data, NET_OFFSET_TARGET_KIND);
        // A fixed point carries no data: a lookup by its zero words would find task 0's drone 0.
        if (message.target_kind == TARGET_FIXED_POINT) message.target_kind = 0;
        for (int i = 0; i < 3; ++i) message.target_data[i] = read_int32(data, NET_OFFSET_TARGET_DATA + 4 * i);
    }
    if (carries_index(code)) {
        message.index = read_int32(data, NET_OFFSET_INDEX);
        message.task_id = read_int32(data, NET_OFFSET_TASK_ID);
        // A score's index is the victim's player number, used to index the player table, so it
        // must be in range; the other indexed codes are looked up by id instead.
        if (code == NET_MSG_SCORE && (message.index < 0 || message.index >= MAX_NET_PLAYERS)) return false;
    }
    if (code == NET_MSG_SCORES)
        for (int p = 0; p < MAX_NET_PLAYERS; ++p) message.scores[p] = read_int32(data, NET_OFFSET_SCORES + 4 * p);
    // The pilot/gunner record is copied raw; it is checked where it is applied.
    if (code == NET_MSG_TWO_PLAYER_STATE)
        std::memcpy(message.two_player_state, data + NET_OFFSET_TWO_PLAYER_STATE, TWO_PLAYER_STATE_SIZE);
    // The kill lists return their own count check.
    if (code == NET_MSG_KILL_LIST || code == NET_MSG_GROUND_KILL_LIST) return read_kill_lists(data, message);
    return true;
}

// Mirrors read_flight_fields without checks: what the message holds is written.
void write_flight_fields(uint8_t* data, const NetMessage& message) {
    const int32_t code = message.code;
    if (carries_pose(code)) write_pose(data, message.pose);
    if (carries_speed(code)) write_int32(data, NET_OFFSET_SPEED, message.speed);
    if (carries_stamp(code)) write_double(data, NET_OFFSET_STAMP, message.stamp);
    if (code == NET_MSG_START_POSITION) {
        write_int32(data, NET_OFFSET_WAR_SEED, message.war_seed);
        write_int32(data, NET_OFFSET_GAME_SEED, message.game_seed);
    }
    if (code == NET_MSG_WEAPON_LAUNCH) {
        write_int32(data, NET_OFFSET_WEAPON, message.weapon);
        write_int32(data, NET_OFFSET_ROUND_RANDOM, message.round_random);
    }
    if (carries_target(code)) {
        write_int32(data, NET_OFFSET_TARGET_KIND, message.target_kind);
        for (int i = 0; i < 3; ++i) write_int32(data, NET_OFFSET_TARGET_DATA + 4 * i, message.target_data[i]);
    }
    if (carries_index(code)) {
        write_int32(data, NET_OFFSET_INDEX, message.index);
        write_int32(data, NET_OFFSET_TASK_ID, message.task_id);
    }
    if (code == NET_MSG_SCORES)
        for (int p = 0; p < MAX_NET_PLAYERS; ++p) write_int32(data, NET_OFFSET_SCORES + 4 * p, message.scores[p]);
    if (code == NET_MSG_KILL_LIST) {
        // The count is cut to its low byte.
        data[NET_OFFSET_KILL_COUNT] = uint8_t(message.kill_count);
        // All entries are written, unused ones as they stand in the message.
        for (int i = 0; i < MAX_KILLS_PER_FRAME; ++i) {
            uint8_t* e = data + NET_OFFSET_KILLS + 4 * i;
            write_int16(e, 0, message.kills[i].index);
            e[2] = message.kills[i].task_id;
            e[3] = message.kills[i].kind;
        }
    }
    if (code == NET_MSG_GROUND_KILL_LIST) {
        data[NET_OFFSET_KILL_COUNT] = uint8_t(message.kill_count);
        for (int i = 0; i < MAX_GOBS_PER_FRAME; ++i) {
            uint8_t* e = data + NET_OFFSET_GROUND_KILLS + 12 * i;
            const GroundKillEntry& kill = message.ground_kills[i];
            write_int32(e, 0, kill.x);
            write_int32(e, 4, kill.y);
            e[8] = kill.kind;
            std::memcpy(e + 9, kill.padding, 3);
        }
    }
    if (code == NET_MSG_TWO_PLAYER_STATE)
        std::memcpy(data + NET_OFFSET_TWO_PLAYER_STATE, message.two_player_state, TWO_PLAYER_STATE_SIZE);
}

// Counts the reason and returns false, so callers can write `return drop(...)` or `ok ||
// drop(...)`.
bool drop(NetDropReason reason) {
    ++net_drop_counts[reason];
    return false;
}

// The menu item's senders pass presses and the mission list's pointer events; any other type
// replayed on a control could act on it otherwise (EV_DESTROY would destroy it).
bool menu_item_in_range(const NetMessage& message) {
    const int type = message.event.type;
    return message.item >= 1 && message.item <= 20 &&
           (type == EV_SELECT || type == EV_MOUSE_MOVE || type == EV_MOUSE_CLICK || type == EV_MOUSE_DBL_CLICK);
}

// The settings index the name tables and the screen's rows. Position, start time and difficulty
// are bytes on the sender's screen: their low byte counts.
bool read_settings(const uint8_t* data, NetMessage& message) {
    int32_t* s = message.settings;
    // Five words at bytes 4..23, inside the 24-byte settings block.
    for (int i = 0; i < 5; ++i) s[i] = read_int32(data, NET_OFFSET_SETTINGS + 4 * i);
    // Only the low byte of position, start time and difficulty counts: 0x101 becomes 1.
    for (int i : {1, 3, 4}) s[i] = s[i] & 0xFF;
    // After masking, the byte fields are 0..255, so "<= 1" means 0 or 1; weather is checked as a
    // whole word, 0..3.
    return (s[0] == 1 || s[0] == 2) && s[1] <= 1 && s[2] >= 0 && s[2] <= 3 && s[3] <= 1 && s[4] <= 1;
}

}  // namespace

// One counter per drop reason; nothing here resets them.
int32_t net_drop_counts[NET_DROP_REASONS] = {};

// Start flight, two-player settings and snapshot carry no sender word.
bool names_its_sender(int32_t code) {
    return code != NET_MSG_START_FLIGHT && code != NET_MSG_TWO_PLAYER_SETTINGS && code != NET_MSG_SERVER_SNAPSHOT;
}

bool decode_net_message(const NetPacket& packet, NetMessage& message) {
    // Fewer than four bytes cannot hold a code.
    if (packet.length < 4) return drop(NET_DROP_SHORT);
    // Clearing first keeps no field of an earlier decode, and leaves text NUL-terminated past its
    // 80 bytes.
    message = {};
    message.code = read_int32(packet.data, NET_OFFSET_CODE);
    const CodeRule* rule = find_rule(message.code);
    if (!rule) return drop(NET_DROP_UNKNOWN_CODE);
    // The length checked is the code's own: 24 for settings, 516 for a snapshot, 488 for the rest.
    if (packet.length < rule->size) return drop(NET_DROP_SHORT);
    message.node = packet.node;
    message.receive_time = packet.receive_time;
    if (message.code == NET_MSG_TWO_PLAYER_SETTINGS) {
        message.sender = -1;
        return read_settings(packet.data, message) || drop(NET_DROP_BAD_VALUE);
    }
    // Start flight and snapshot: no sender word; start flight carries nothing but the code.
    if (!names_its_sender(message.code)) {
        message.sender = -1;
        if (message.code == NET_MSG_SERVER_SNAPSHOT) read_snapshot(packet.data, message);
        return true;
    }
    message.sender = read_int32(packet.data, NET_OFFSET_SENDER);
    // An announce from a machine without a number speaks for its node.
    if (message.sender == -1 && message.code == NET_MSG_ANNOUNCE) message.sender = packet.node;
    bool player = message.sender >= 0 && message.sender < MAX_NET_PLAYERS;
    // A number outside the table is taken only as -1, and only on codes whose receiver reads no
    // slot; -2 is always dropped.
    if (!player && (rule->reads_slot || message.sender != -1)) return drop(NET_DROP_BAD_SENDER);
    // The name field is copied whole and terminated, so a name filling it still ends.
    std::memcpy(message.name, packet.data + NET_OFFSET_NAME, NET_NAME_LENGTH);
    message.name[NET_NAME_LENGTH] = 0;
    // The team shares offset 72 with the wind direction; the two codes never meet.
    if (message.code == NET_MSG_ANNOUNCE) message.team = read_int32(packet.data, NET_OFFSET_TEAM);
    if (carries_aircraft(message.code)) message.aircraft_object = read_int32(packet.data, NET_OFFSET_AIRCRAFT);
    if (message.code == NET_MSG_NETWORK_OPTIONS) {
        for (int i = 0; i < NET_OPTION_WORDS; ++i) message.options[i] = read_int32(packet.data, NET_OFFSET_OPTIONS + 4 * i);
    } else if (message.code == NET_MSG_WIND) {
        message.wind_speed = read_int32(packet.data, NET_OFFSET_WIND_SPEED);
        // The direction is a binary angle, taken as unsigned.
        message.wind_direction = uint32_t(read_int32(packet.data, NET_OFFSET_WIND_DIRECTION));
    }
    if (message.code == NET_MSG_MENU_ITEM) {
        message.item = read_int32(packet.data, NET_OFFSET_MENU_ITEM);
        // Type, value, x, y and time at bytes 48..67.
        int32_t* words[] = {&message.event.type, &message.event.value, &message.event.x, &message.event.y,
                            &message.event.time};
        for (int i = 0; i < 5; ++i) *words[i] = read_int32(packet.data, NET_OFFSET_MENU_EVENT + 4 * i);
        if (!menu_item_in_range(message)) return drop(NET_DROP_BAD_VALUE);
    }
    // Copies the 80 text bytes; the zeroed 81st byte ends a text that fills them.
    if (message.code == NET_MSG_CHAT) std::memcpy(message.text, packet.data + NET_OFFSET_CHAT_TEXT, NET_CHAT_TEXT_SIZE);
    // The in-flight fields are read last, and they can still reject the packet.
    return read_flight_fields(packet.data, message) || drop(NET_DROP_BAD_VALUE);
}

int encode_net_message(const NetMessage& message, uint8_t (&block)[NET_MESSAGE_SIZE]) {
    // Zeroing first leaves every field a code does not carry at 0 on the wire.
    std::memset(block, 0, sizeof block);
    write_int32(block, NET_OFFSET_CODE, message.code);
    // Start flight is the code alone, but goes out at full length.
    if (message.code == NET_MSG_START_FLIGHT) return NET_MESSAGE_SIZE;
    if (message.code == NET_MSG_TWO_PLAYER_SETTINGS) {
        for (int i = 0; i < 5; ++i) write_int32(block, NET_OFFSET_SETTINGS + 4 * i, message.settings[i]);
        // The settings block is shorter than a message: only its 24 bytes are sent.
        return NET_SETTINGS_SIZE;
    }
    // The name is copied without a terminator; the zeroed block ends a shorter one.
    std::memcpy(block + NET_OFFSET_NAME, message.name, strnlen(message.name, NET_NAME_LENGTH));
    write_int32(block, NET_OFFSET_SENDER, message.sender);
    if (message.code == NET_MSG_ANNOUNCE) write_int32(block, NET_OFFSET_TEAM, message.team);
    if (carries_aircraft(message.code)) write_int32(block, NET_OFFSET_AIRCRAFT, message.aircraft_object);
    if (message.code == NET_MSG_NETWORK_OPTIONS) {
        for (int i = 0; i < NET_OPTION_WORDS; ++i) write_int32(block, NET_OFFSET_OPTIONS + 4 * i, message.options[i]);
    } else if (message.code == NET_MSG_WIND) {
        write_int32(block, NET_OFFSET_WIND_SPEED, message.wind_speed);
        write_int32(block, NET_OFFSET_WIND_DIRECTION, int32_t(message.wind_direction));
    }
    if (message.code == NET_MSG_MENU_ITEM) {
        write_int32(block, NET_OFFSET_MENU_ITEM, message.item);
        const Event& e = message.event;
        const int32_t words[] = {e.type, e.value, e.x, e.y, e.time};
        for (int i = 0; i < 5; ++i) write_int32(block, NET_OFFSET_MENU_EVENT + 4 * i, words[i]);
    }
    if (message.code == NET_MSG_CHAT)
        std::memcpy(block + NET_OFFSET_CHAT_TEXT, message.text, strnlen(message.text, NET_CHAT_TEXT_SIZE));
    write_flight_fields(block, message);
    // Every code other than start flight and settings is sent at the full 488 bytes.
    return NET_MESSAGE_SIZE;
}

void encode_server_snapshot(const SnapshotEntry (&entries)[MAX_NET_PLAYERS], uint8_t (&block)[NET_SNAPSHOT_SIZE]) {
    std::memset(block, 0, sizeof block);
    write_int32(block, NET_OFFSET_CODE, NET_MSG_SERVER_SNAPSHOT);
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        uint8_t* e = block + 4 + NET_SNAPSHOT_ENTRY_SIZE * p;
        const SnapshotEntry& entry = entries[p];
        // Coordinates go in steps of 16: x = 100 writes 6 and reads back as 96.
        write_int24(e, 0, entry.position.x >> 4);
        write_int24(e, 3, entry.position.y >> 4);
        write_int24(e, 6, entry.position.z >> 4);
        // The speed's low 24 bits; read_snapshot sign-extends them.
        write_int24(e, 9, entry.speed);
        write_int16(e, 12, entry.aircraft_object);
        for (int i = 0; i < 9; ++i) write_int16(e, 14 + 2 * i, entry.matrix[i]);
    }
}

}  // namespace vyr
