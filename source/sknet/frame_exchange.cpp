/*
 * Carries two-player state each frame over a direct link or modems, and applies what the other
 * machine sends. shape_of_game picks a record by game mode: the combat record (pose, launch,
 * target, flags), or the pilot-and-gunner state record. A send packs the shared record buffer and
 * transmits it, then sends the kill-list frames and, in combat, an optional chat line. A receive
 * reads the same pieces in the same order. A failed receive calls lose_link, which sets
 * link_end_reason so that later frames read nothing. End reasons from either side pass through
 * end_two_player_flight and record_link_outcome, and these set combat_outcome only while it is
 * undecided.
 */
#include "source/sknet/frame_exchange.h"

#include <algorithm>
#include <cstring>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/mobile.h"
#include "library/debug/fatal.h"
#include "library/network/secure.h"
#include "library/sound/samples.h"
#include "library/system/key.h"
#include "source/avionics/views.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/world_point.h"
#include "source/drone/drone.h"
#include "source/drone/drone_reactions.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/models/flight_model.h"
#include "source/recorder.h"
#include "source/sknet/chat.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/modem_link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_flight.h"
#include "source/sknet/net_lobby.h"
#include "source/sknet/net_players.h"
#include "source/weapons/damage.h"
#include "source/weapons/designation.h"
#include "source/weapons/release.h"
#include "source/weapons/rounds.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

int32_t two_player_position = 1;
// Only position 2 sets this in combat, from r[93]. The gunner's machine sets it from the pilot's
// r[48].
int32_t received_frame_ticks = 0;
// Written only through decide_outcome, so the first decision stands until set_two_player_names
// resets it to 0.
int32_t combat_outcome = OUTCOME_UNDECIDED;
// Cleared once pack_combat_frame has written the launch, so a launch goes out in one record only.
// A second launch queued before that replaces the first round.
int32_t link_fire_pending = 0;
// pack_combat_frame turns these into flag bits and then clears both, so each release is sent once.
int32_t link_flare_flag = 0, link_chaff_flag = 0;
// start_two_player_game resets this, so the message shows once per flight.
int32_t other_player_dead_shown = 0;

namespace {

// The other machine runs out this frame and the next: so does this one, at the latest, even when
// the same record's end reason has just started a countdown of its own. Each then sends and takes
// as many records as the other; a machine that ran longer would wait for records never sent.
void follow_other_ending(uint8_t flags) {
    // Example: an end_countdown of 0 or 5 becomes 2, and one of 1 or 2 is left alone, so this
    // machine never ends later than the other.
    if ((flags & LINK_FLAG_ENDING) && (!end_countdown || end_countdown > 2)) end_countdown = 2;
}

constexpr const char* SOURCE_PATH = "source/sknet/frame_exchange";
constexpr int32_t GUN_VIEWPOINT_WEAPON = 21;
// How long post_message keeps each message, in the ticks it counts.
constexpr int32_t DEAD_MESSAGE_TICKS = 6000;
constexpr int32_t PHRASE_MESSAGE_TICKS = 1000;
// The highest end reason a record may carry. Larger values, like 0, are ignored by
// end_two_player_flight and apply_two_player_state.
constexpr int LAST_END_REASON = 12;

WeaponRound link_fire_round = {};
// The pilot's event, sent in r[49] of the state record and cleared once it is packed. A newer
// event replaces an unsent one.
int32_t pending_event = 0;
// Module storage: a frame allocates nothing.
uint8_t record[TWO_PLAYER_STATE_SIZE];
// Both incoming arrays are filled from every frame of their list before any entry is applied.
KillEntry incoming_kills[KILL_LIST_LIMIT];
GroundKillEntry incoming_ground_kills[KILL_LIST_LIMIT];
// Holds one kill-list frame at a time, for either list. Each frame is sent, or decoded, before the
// buffer is used again.
uint8_t list_bytes[GROUND_KILLS_PER_LINK_FRAME * GROUND_KILL_ENTRY_SIZE];

// Writes little-endian, lowest byte first, whatever the host's order: 0x01020304 goes out as 04 03
// 02 01.
void put32(uint8_t* at, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* at, int32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(uint32_t(value) >> 8);
}
int32_t get32(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}
// Sign-extends, so bytes FF FF read as -1. Callers that need the unsigned value mask the result
// with 0xFFFF.
int32_t get16(const uint8_t* at) { return int16_t(uint16_t(at[0] | at[1] << 8)); }
// Writes 12 bytes: x at 0, y at 4, z at 8.
void put_vector(uint8_t* at, const Vector3& v) {
    put32(at, v.x);
    put32(at + 4, v.y);
    put32(at + 8, v.z);
}
Vector3 get_vector(const uint8_t* at) { return {get32(at), get32(at + 4), get32(at + 8)}; }

// Writes 48 bytes: the position at 0–11, then the matrix row by row at 12–47. For example, row 1
// column 2 lands at 12 + 4·5 = 32.
void put_pose(uint8_t* at, const Pose& pose) {
    put_vector(at, pose.position);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) put32(at + 12 + 4 * (3 * r + c), pose.matrix[r][c]);
}
Pose get_pose(const uint8_t* at) {
    Pose pose = {get_vector(at), {}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) pose.matrix[r][c] = get32(at + 12 + 4 * (3 * r + c));
    return pose;
}

enum class LinkShape { COMBAT, STATE };

// Combat and both mission modes use the combat record, and pilot-and-gunner uses the state record.
// Any mode that is not a two-player mode is reported as fatal.
LinkShape shape_of_game() {
    switch (net_game().game_mode) {
    case GAME_COMBAT:
    case GAME_TWO_PLAYER_MISSION:
    case GAME_LINKED_MISSION: return LinkShape::COMBAT;
    case GAME_PILOT_GUNNER: return LinkShape::STATE;
    case GAME_SINGLE: report_fatal_error("GAME_SINGLE is not a two player mode.", SOURCE_PATH, __LINE__); break;
    case GAME_MULTI_PLAYER:
    case GAME_CAPTURE_FLAG:
        report_fatal_error("GAME_MULTI_PLAYER is not a two player mode.", SOURCE_PATH, __LINE__);
        break;
    default: report_fatal_error("Unknown game mode (%d).", SOURCE_PATH, __LINE__, net_game().game_mode); break;
    }
    return LinkShape::COMBAT;
}

// An own number of 1 gives slot 0. Any other number, 0 included, gives slot 1.
NetPlayer& other_slot() { return net_game().players[net_game().own_player_number == 1 ? 0 : 1]; }

void decide_outcome(int32_t outcome) {
    if (combat_outcome == OUTCOME_UNDECIDED) combat_outcome = outcome;
}

// The end reasons counted as losing the aircraft. They are checked against the other machine's
// reason and against this machine's die_flag.
bool is_aircraft_down(int reason) {
    return reason == END_COLLISION || reason == END_CRASH || reason == END_SHOT_DOWN || reason == END_PEER_DESTROYED ||
           reason == 11 || reason == END_DITCHED;
}

// The link is gone: the flight stops at once, however it was ending before (a crash view or a
// countdown would wait on the link for ever), and nothing more is read from it.
void lose_link(int reason) {
    // A non-zero link_end_reason makes receive_two_player_frame return at once in every later
    // frame.
    link_end_reason = reason;
    end_flight(reason);
    flight_running = 0;
}

// A failed receive ends the flight, the link being gone; false then.
bool received(int result) {
    // Any result other than the two link failures and SECURE_OK is reported as fatal.
    switch (result) {
    case SECURE_OK: return true;
    case SECURE_TOO_MANY_ERRORS: lose_link(END_LINK_ERRORS); return false;
    case SECURE_NO_CARRIER: lose_link(END_NO_CARRIER); return false;
    default: report_fatal_error("FREAKY, MAN", SOURCE_PATH, __LINE__); return false;
    }
}

// Splits each list into frames the receiver can rebuild from the counts in the record. For
// example, 70 kills go as a frame of 63 entries, then a frame of 7.
void send_kill_lists() {
    const KillLists& lists = outgoing_kills;
    for (int first = 0; first < lists.kill_count; first += KILLS_PER_LINK_FRAME) {
        const int count = std::min(KILLS_PER_LINK_FRAME, lists.kill_count - first);
        for (int i = 0; i < count; ++i) {
            const KillEntry& e = lists.kills[first + i];
            uint8_t* at = list_bytes + i * KILL_ENTRY_SIZE;
            put16(at, e.index);
            // Each kill entry packs 4 bytes: the 16-bit index, then task_id and kind.
            at[2] = e.task_id;
            at[3] = e.kind;
        }
        tx_secure(list_bytes, count * KILL_ENTRY_SIZE);
    }
    for (int first = 0; first < lists.ground_kill_count; first += GROUND_KILLS_PER_LINK_FRAME) {
        const int count = std::min(GROUND_KILLS_PER_LINK_FRAME, lists.ground_kill_count - first);
        std::memset(list_bytes, 0, sizeof list_bytes);
        for (int i = 0; i < count; ++i) {
            const GroundKillEntry& e = lists.ground_kills[first + i];
            uint8_t* at = list_bytes + i * GROUND_KILL_ENTRY_SIZE;
            // Each ground entry packs 12 bytes: x, y, the kind and 3 padding bytes.
            put32(at, e.x);
            put32(at + 4, e.y);
            at[8] = e.kind;
            std::memcpy(at + 9, e.padding, 3);
        }
        tx_secure(list_bytes, count * GROUND_KILL_ENTRY_SIZE);
    }
    // The lists are emptied once sent, so the next record's counts cover only new kills.
    clear_kill_lists();
}

// The lists are applied only once every one of their frames has arrived whole.
bool receive_kill_lists(int kills, int ground_kills) {
    for (int first = 0; first < kills; first += KILLS_PER_LINK_FRAME) {
        const int count = std::min(KILLS_PER_LINK_FRAME, kills - first);
        // A failed frame returns before anything is applied, and lose_link has already stopped
        // further reads.
        if (!received(rx_secure(list_bytes, count * KILL_ENTRY_SIZE, false))) return false;
        for (int i = 0; i < count; ++i) {
            const uint8_t* at = list_bytes + i * KILL_ENTRY_SIZE;
            incoming_kills[first + i] = {int16_t(get16(at)), at[2], at[3]};
        }
    }
    for (int first = 0; first < ground_kills; first += GROUND_KILLS_PER_LINK_FRAME) {
        const int count = std::min(GROUND_KILLS_PER_LINK_FRAME, ground_kills - first);
        if (!received(rx_secure(list_bytes, count * GROUND_KILL_ENTRY_SIZE, false))) return false;
        for (int i = 0; i < count; ++i) {
            const uint8_t* at = list_bytes + i * GROUND_KILL_ENTRY_SIZE;
            incoming_ground_kills[first + i] = {get32(at), get32(at + 4), at[8], {at[9], at[10], at[11]}};
        }
    }
    apply_received_kills(incoming_kills, kills);
    apply_received_ground_kills(incoming_ground_kills, ground_kills);
    return true;
}

void show_comms_phrase(int phrase) {
    // Phrase 0 means none. Phrases outside 1..COMMS_PHRASES, or a game with no phrase set, show
    // nothing.
    if (phrase < 1 || phrase > COMMS_PHRASES || net_game().comms_phrase_set == COMMS_NO_SET) return;
    post_message(comms_phrase(net_game().comms_phrase_set, phrase), 4, PHRASE_MESSAGE_TICKS);
    play_sample(COMMS_FIRST_SAMPLE + phrase, 2, 63, 0x8000);
}

// A ground object writes its 12-byte position. A drone writes its task id at 0 and its index at 4.
// Any other kind is written with no data.
void pack_own_target_kind(uint8_t* kind_at, uint8_t* data_at) {
    int32_t kind = designated_target.kind;
    if (kind == TARGET_GROUND_OBJECT) {
        put_vector(data_at, designated_target.position);
    } else if (kind == TARGET_MOBILE) {
        // A round may be designated too; it has no drone to name, so no target goes.
        const Drone* drone = get_target_drone(&designated_target);
        if (drone && drone->task) {
            put32(data_at, drone->task->id);
            put32(data_at + 4, drone->index);
        } else {
            kind = TARGET_NONE;
        }
    }
    put32(kind_at, kind);
}

// The other player's drone attacks what the other player designated.
void retarget_other_drone(int32_t kind, const uint8_t* data) {
    Drone* drone = other_slot().drone;
    if (!drone) return;
    release_target(drone->attack_target);
    drone->attack_target = nullptr;
    if (kind == TARGET_GROUND_OBJECT) {
        const Vector3 at = get_vector(data);
        if (ground_object* object = find_ground_object_exact(at)) drone->attack_target = new_ground_object_target(object, at);
    } else if (kind == TARGET_MOBILE) {
        if (Drone* target = find_drone_by_net_id(get32(data), get32(data + 4))) drone->attack_target = get_drone_target(target);
    }
}

// The slot's launch, fired by the remote-aircraft update. A fixed point carries no data, so it
// and any unknown kind fire without a target.
void store_launch(const uint8_t* r) {
    NetPlayer& slot = other_slot();
    const int32_t weapon = get32(r + 52);
    int32_t kind = get32(r + 72);
    slot.weapon = weapon;
    slot.weapon_random_state = get32(r + 68);
    // A gun's rounds fly along the launch point's forward axis, sent in place of a target.
    const bool gun = get_weapon_class(weapon) == WEAPON_CLASS_GUN;
    const uint8_t* data = gun ? r + 76 : r + 56;
    if (!gun && kind != TARGET_GROUND_OBJECT && kind != TARGET_MOBILE) kind = TARGET_NONE;
    slot.target_kind = kind;
    for (int i = 0; i < 3; ++i) slot.target_data[i] = kind == TARGET_NONE && !gun ? 0 : get32(data + 4 * i);
}

void show_other_player_dead() {
    if (other_player_dead_shown) return;
    other_player_dead_shown = 1;
    post_message(two_player_position == 2 ? "PLAYER 1 - DEAD" : "PLAYER 2 - DEAD", 4, DEAD_MESSAGE_TICKS);
}

// Sends a fixed LINK_CHAT_SIZE bytes whatever the line's length, because the receiver reads
// exactly that many.
void send_chat() {
    tx_secure(reinterpret_cast<const uint8_t*>(chat_input), LINK_CHAT_SIZE);
    chat_pending = 0;
}

bool receive_chat() {
    // Zero-filled, so the bytes past those received stay zero.
    char line[CHAT_LINE_SIZE] = {};
    if (!received(rx_secure(reinterpret_cast<uint8_t*>(line), LINK_CHAT_SIZE, false))) return false;
    add_chat_line(line);
    return true;
}

// The order here (record, kill lists, then chat) is the order receive_combat_frame reads, and a
// mismatch would leave the two byte streams out of step.
void send_combat_frame() {
    pack_combat_frame(record);
    // The kill counts are written after packing because pack_combat_frame zero-fills the record.
    record[89] = uint8_t(outgoing_kills.kill_count);
    record[90] = uint8_t(outgoing_kills.ground_kill_count);
    tx_secure(record, COMBAT_FRAME_SIZE);
    send_kill_lists();
    // r[88] is non-zero only when pack_combat_frame found a chat line pending.
    if (record[88]) send_chat();
}

void receive_combat_frame() {
    if (!received(rx_secure(record, COMBAT_FRAME_SIZE, false))) return;
    // The kill lists and chat are still read even if apply_combat_frame ends the flight, so the
    // bytes the sender went on to send are taken.
    const int kills = record[89], ground_kills = record[90], chat = record[88];
    apply_combat_frame(record);
    if (!receive_kill_lists(kills, ground_kills)) return;
    if (chat) receive_chat();
}

// The state record carries its kill counts at 32 and 33, and no chat line.
void send_serial_frame() {
    pack_two_player_state(record);
    record[32] = uint8_t(outgoing_kills.kill_count);
    record[33] = uint8_t(outgoing_kills.ground_kill_count);
    tx_secure(record, TWO_PLAYER_STATE_SIZE);
    send_kill_lists();
}

void receive_serial_frame() {
    if (!received(rx_secure(record, TWO_PLAYER_STATE_SIZE, false))) return;
    const int kills = record[32], ground_kills = record[33];
    apply_two_player_state(record);
    receive_kill_lists(kills, ground_kills);
}

// The gunner's machine takes the pilot's flight.
void apply_pilot_state(const uint8_t* r) {
    PlayerFlightData& data = player_flight_data;
    data.heading = get32(r);
    data.pitch = get32(r + 4);
    data.roll = get32(r + 8);
    // The position and matrix move only while this aircraft is alive. The mobile object is
    // unlinked for the move and linked again after it.
    if (!die_flag && player_object && player_position && !(user_drone && user_drone->destroyed)) {
        unlink_mobile_object(player_object);
        player_position->position = taken_position(player_position->position, get_vector(r + 52));
        build_rotation_matrix(uint32_t(data.heading), uint32_t(data.pitch), uint32_t(data.roll), player_position->matrix);
        link_mobile_object(player_object);
    }
    data.vertical_speed = get32(r + 16);
    // The mask undoes get16's sign extension, so a sent 65535 stays 65535 and does not become -1.
    data.fuel_total = get16(r + 24) & 0xFFFF;
    mass_counter = get16(r + 26) & 0xFFFF;
    data.airspeed = r[46];
    data.airspeed_value = data.airspeed;
    data.on_ground = r[50] & LINK_FLAG_LANDED ? 1 : 0;
    // A non-zero r[49] is the pilot's queued event, reported with the position's x and y.
    if (r[49]) {
        const Vector3 at = get_vector(r + 52);
        record_player_landed(r[49], at.x, at.y);
    }
    received_frame_ticks = r[48];
}

// The pilot's machine takes the gunner's target; one it cannot find here becomes none.
void apply_gunner_target(const uint8_t* r) {
    Target target = {};
    target.offset = get_vector(r + 52);
    target.position = get_vector(r + 64);
    target.kind = get32(r + 76);
    target.domain = get32(r + 80);
    if (target.kind == TARGET_MOBILE) {
        // The gunner packs the drone index at 28 and the task id at 30, so they are read back in
        // that order.
        Drone* drone = find_drone_by_net_id(get16(r + 30), get16(r + 28));
        target.object = drone ? &drone->object : nullptr;
    } else if (target.kind == TARGET_GROUND_OBJECT) {
        target.object = find_ground_object_exact(target.position);
    }
    // A fixed point needs no object. Any other kind not found here clears the whole target, not
    // only its object.
    const bool found = target.kind == TARGET_FIXED_POINT || target.object;
    if (!found) target = {};
    designated_target = target;
}

}  // namespace

// Combat record layout: pose 0–47, airspeed 48, weapon 52, target data 56–67, random state 68,
// target kind 72, gun axis 76–87, chat size 88, kill counts 89–90, die_flag 91, phrase 92, frame
// ticks 93, flags 94.
void pack_combat_frame(uint8_t* r) {
    std::memset(r, 0, COMBAT_FRAME_SIZE);
    if (player_position) put_pose(r, *player_position);
    put32(r + 48, player_flight_data.airspeed);
    r[93] = uint8_t(measured_frame_ticks);
    pack_own_target_kind(r + 72, r + 56);
    if (end_countdown) r[94] |= LINK_FLAG_ENDING;
    r[92] = uint8_t(net_game().pending_comms_phrase);
    // Cleared once packed, so each phrase is shown once on the other machine.
    net_game().pending_comms_phrase = 0;
    if (link_fire_pending) {
        put32(r + 52, link_fire_round.weapon_id);
        put32(r + 68, link_fire_round.random_state);
        r[94] |= LINK_FLAG_LAUNCH;
        if (get_weapon_class(link_fire_round.weapon_id) == WEAPON_CLASS_GUN)
            for (int i = 0; i < 3; ++i) put32(r + 76 + 4 * i, get_launch_viewpoint(GUN_VIEWPOINT_WEAPON).matrix[1][i]);
        link_fire_pending = 0;
    }
    if (link_chaff_flag) r[94] |= LINK_FLAG_CHAFF;
    if (link_flare_flag) r[94] |= LINK_FLAG_FLARE;
    link_chaff_flag = link_flare_flag = 0;
    r[91] = uint8_t(die_flag);
    // die_flag is recorded as this machine's outcome before the ended flag is set.
    record_link_outcome();
    if (die_flag) r[94] |= LINK_FLAG_ENDED;
    // The receiver only checks this for non-zero before it reads a chat line of LINK_CHAT_SIZE
    // bytes.
    r[88] = chat_pending ? LINK_CHAT_SIZE : 0;
    const Drone* other = get_other_player_drone();
    // Tells the other machine that its aircraft died here. In plain combat this machine's flight
    // ends as well.
    if (other && other->destroyed) {
        r[94] |= LINK_FLAG_YOU_DESTROYED;
        if (net_game().game_mode == GAME_COMBAT) end_flight(END_PEER_ENDED);
    }
}

void apply_combat_frame(const uint8_t* r) {
    NetPlayer& slot = other_slot();
    slot.pose = taken_pose(slot.pose, get_pose(r));
    slot.speed = get32(r + 48);
    // Only position 2 takes the frame time, from the machine that paces the game.
    if (two_player_position == 2) received_frame_ticks = r[93];
    const uint8_t flags = r[94];
    retarget_other_drone(get32(r + 72), r + 56);
    if (flags & LINK_FLAG_LAUNCH) store_launch(r);
    if (Drone* drone = slot.drone) {
        if (flags & LINK_FLAG_CHAFF) launch_drone_chaff(drone);
        if (flags & LINK_FLAG_FLARE) launch_drone_flare(drone);
    }
    show_comms_phrase(r[92]);
    // r[91] is the other machine's die_flag, which ends, wins or loses this flight by the game
    // mode.
    end_two_player_flight(r[91]);
    if (flags & LINK_FLAG_ENDED) {
        if (net_game().game_mode == GAME_COMBAT)
            end_flight(END_PEER_ENDED);
        else
            show_other_player_dead();
        destroy_other_player();
    }
    if (flags & LINK_FLAG_YOU_DESTROYED) {
        if (user_drone) user_drone->destroyed = 1;
        end_flight(END_PEER_DESTROYED);
    }
    // Done last, so an ending started by this same record is shortened to 2 frames at most.
    follow_other_ending(flags);
}

// Pilot: heading 0, pitch 4, roll 8, vertical speed 16, fuel 24, mass 26, airspeed 46, ticks 48,
// event 49, position 52. Gunner: drone index 28, task id 30, offset 52, position 64, kind 76,
// domain 80. Both: die_flag 43, key count 44, phrase 47, flags 50, keys from 84.
void pack_two_player_state(uint8_t* r) {
    std::memset(r, 0, TWO_PLAYER_STATE_SIZE);
    if (net_game().control_mode == CONTROL_PILOT) {
        const PlayerFlightData& data = player_flight_data;
        put32(r, data.heading);
        put32(r + 4, data.pitch);
        put32(r + 8, data.roll);
        put32(r + 16, data.vertical_speed);
        put16(r + 24, data.fuel_total);
        put16(r + 26, mass_counter);
        r[46] = uint8_t(data.airspeed);
        r[48] = uint8_t(measured_frame_ticks);
        r[49] = uint8_t(pending_event);
        pending_event = 0;
        if (data.on_ground) r[50] |= LINK_FLAG_LANDED;
        if (player_position) put_vector(r + 52, player_position->position);
    } else if (net_game().control_mode == CONTROL_GUNNER) {
        put_vector(r + 52, designated_target.offset);
        put_vector(r + 64, designated_target.position);
        uint8_t drone_data[8] = {};
        // drone_data is scratch space. Its 32-bit task id and index are narrowed to 16 bits at 30
        // and 28.
        pack_own_target_kind(r + 76, drone_data);
        if (get32(r + 76) == TARGET_MOBILE) {
            put16(r + 28, get32(drone_data + 4));
            put16(r + 30, get32(drone_data));
        }
        put32(r + 80, designated_target.domain);
    } else if (net_game().control_mode == CONTROL_BOTH) {
        report_fatal_error("CONTROL_BOTH not valid in GAME_PILOT_GUNNER.", SOURCE_PATH, __LINE__);
    } else {
        report_fatal_error("Unknown control mode (%d).", SOURCE_PATH, __LINE__, net_game().control_mode);
    }
    if (end_countdown) r[50] |= LINK_FLAG_ENDING;
    r[47] = uint8_t(net_game().pending_comms_phrase);
    net_game().pending_comms_phrase = 0;
    r[43] = uint8_t(die_flag);
    // Sends at most REMOTE_KEY_LIMIT keys. The queue is emptied afterwards, so each key is
    // replayed once.
    const int keys = std::clamp(net_game().remote_key_queue.count, 0, REMOTE_KEY_LIMIT);
    r[44] = uint8_t(keys);
    for (int i = 0; i < keys; ++i) put16(r + 84 + 2 * i, net_game().remote_key_queue.keys[i]);
    clear_remote_keys();
}

void apply_two_player_state(const uint8_t* r) {
    // The pilot takes the gunner's target. Any other control mode takes the pilot's flight.
    if (net_game().control_mode == CONTROL_PILOT)
        apply_gunner_target(r);
    else
        apply_pilot_state(r);
    show_comms_phrase(r[47]);
    follow_other_ending(r[50]);
    // Only reasons 1 to LAST_END_REASON end the flight.
    if (r[43] && r[43] <= LAST_END_REASON) end_flight(r[43]);
    const int keys = std::min<int>(r[44], REMOTE_KEY_LIMIT);
    // Every reader of control_mode is a cooperative game thread and no replayed key's handler
    // yields, so no other thread runs while the keys act as this machine's own.
    const int32_t kept_mode = net_game().control_mode;
    net_game().control_mode = CONTROL_BOTH;
    for (int i = 0; i < keys; ++i)
        if (const int code = get16(r + 84 + 2 * i) & 0xFFFF; is_remote_key(code)) dispatch_hot_key(code);
    // Restored even when no keys came, so control_mode is CONTROL_BOTH only during the replay.
    net_game().control_mode = kept_mode;
}

void send_two_player_state() {
    // The same state record as the link's, sent inside a NetMessage to every node.
    NetMessage message = own_net_message(NET_MSG_TWO_PLAYER_STATE);
    pack_two_player_state(message.two_player_state);
    uint8_t block[NET_MESSAGE_SIZE];
    send_to_all_nodes(block, encode_net_message(message, block));
}

void receive_two_player_state(const NetMessage& message) {
    // Only a wrong mode is counted as a drop. Messages that are this machine's own, or that arrive
    // while no flight runs or after it died, are ignored uncounted.
    if (net_game().game_mode != GAME_PILOT_GUNNER) {
        ++net_drop_counts[NET_DROP_NOT_HERE];
        return;
    }
    if (message.sender == net_game().own_player_number || !flight_running || die_flag) return;
    if (!note_state_arrival(message.sender)) return;  // the frame's wait counts it; a second is stale
    apply_two_player_state(message.two_player_state);
}

void end_two_player_flight(int reason) {
    // Pilot-and-gunner games ignore this, and reason 0 or one above LAST_END_REASON is ignored
    // too.
    if (net_game().game_mode != GAME_COMBAT && net_game().game_mode != GAME_TWO_PLAYER_MISSION && net_game().game_mode != GAME_LINKED_MISSION) return;
    const bool combat = net_game().game_mode == GAME_COMBAT;
    if (reason == 0 || reason > LAST_END_REASON) return;
    if (reason == END_QUIT || reason == 8) {
        end_flight(reason);
        schedule_flight_end();
    } else if (is_aircraft_down(reason)) {
        // In the mission modes only the other aircraft is destroyed, and this flight goes on.
        if (!combat) return destroy_other_player();
        end_flight(END_PEER_ENDED);
        schedule_flight_end();
        decide_outcome(OUTCOME_WON);
        destroy_other_player();
    } else if (reason == END_LINK_ERRORS || reason == 6 || reason == END_NO_CARRIER) {
        lose_link(reason);
    } else if (reason == END_PEER_ENDED) {
        end_flight(END_PEER_DESTROYED);
        // In combat a crash view left open does not schedule the end.
        if (!combat || view_mode != VIEW_CRASH) schedule_flight_end();
        if (combat) decide_outcome(OUTCOME_LOST);
    }
}

void record_link_outcome() {
    if (net_game().game_mode != GAME_COMBAT) return;
    // Only combat is decided here: a down aircraft loses, and END_PEER_ENDED wins.
    if (is_aircraft_down(die_flag)) decide_outcome(OUTCOME_LOST);
    if (die_flag == END_PEER_ENDED) decide_outcome(OUTCOME_WON);
}

void destroy_other_player() {
    Drone* drone = get_other_player_drone();
    // The check keeps an aircraft from being shot down twice.
    if (drone && !drone->destroyed) kill_drone_by_round(&drone->object, nullptr);
}

Drone* get_other_player_drone() {
    // Returns null unless the own number is 0 or 1, so other_slot is used only for those numbers.
    if (net_game().own_player_number != 0 && net_game().own_player_number != 1) return nullptr;
    return other_slot().drone;
}

void start_two_player_game() {
    if (shape_of_game() == LinkShape::COMBAT)
        set_two_player_names();
    else
        reset_player_table();
    clear_kill_lists();
    other_player_dead_shown = 0;
    link_end_reason = 0;
    pending_event = 0;
    // Cleared until the first send_two_player_frame looks the drone up.
    set_other_player_drone(nullptr);
}

void send_two_player_frame() {
    // Looked up again every frame, so any change to the other slot's drone is picked up.
    set_other_player_drone(get_other_player_drone());
    if (shape_of_game() == LinkShape::COMBAT)
        send_combat_frame();
    else
        send_serial_frame();
}

void receive_two_player_frame() {
    // After lose_link the link is not read again.
    if (link_end_reason) return;
    if (shape_of_game() == LinkShape::COMBAT)
        receive_combat_frame();
    else
        receive_serial_frame();
}

void queue_link_weapon_fire(WeaponRound* round) {
    // The round is copied, so later changes to *round do not reach the record.
    link_fire_round = *round;
    link_fire_pending = 1;
}

// One event per state record: a second event before the send replaces the first.
void queue_two_player_event(int event) { pending_event = event; }

// A count another machine set to the largest value stays there.
void add_player_kill(int player) {
    if (player >= 0 && player < MAX_NET_PLAYERS && net_game().player_scores[player] < INT32_MAX) ++net_game().player_scores[player];
}
// Player numbers outside 0..MAX_NET_PLAYERS-1 read as 0 kills.
int get_player_kills(int player) { return player >= 0 && player < MAX_NET_PLAYERS ? net_game().player_scores[player] : 0; }

}  // namespace vyr
