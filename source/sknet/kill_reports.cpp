/*
 * Gathers the kills this machine decides during a frame into outgoing_kills and sends each list to
 * every node, then empties it; blocks from other machines come back through receive_kill_list to
 * the apply functions. Each list is capped at KILL_LIST_LIMIT entries, and any further kill only
 * raises dropped. Received drones are found by task id and index, ground objects by their exact x,
 * y, and both are destroyed without credit. A kill recorded after the frame's send waits for the
 * next frame's send.
 */
#include "source/sknet/kill_reports.h"

#include <algorithm>

#include "library/3dvisual/ground_objects.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/frame_loop.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_lobby.h"
#include "source/weapons/damage.h"

namespace vyr {

// Filled by record_kill and record_ground_kill and emptied list by list in send_list;
// clear_kill_lists also zeroes dropped, which nothing else here lowers.
KillLists outgoing_kills = {};

namespace {

// The kinds the damage code passes on; any other from another machine is left to be derived.
int32_t checked_kind(int32_t kind) { return kind >= 1 && kind <= 3 ? kind : 0; }

// The encoder returns the encoded length, so only that many bytes of the stack buffer go out to
// every node.
void send_block(const NetMessage& message) {
    uint8_t block[NET_MESSAGE_SIZE];
    send_to_all_nodes(block, encode_net_message(message, block));
}

// In as many blocks as the list fills, then emptied.
template <typename Entry, typename Slots>
void send_list(int32_t code, Entry* list, int32_t& count, int per_block, Slots slots) {
    // Example: 300 entries with a per_block of 100 go out as three blocks of 100 each; a count of
    // 0 never enters the loop and sends no block.
    for (int first = 0; first < count; first += per_block) {
        NetMessage message = own_net_message(code);
        // Both lists carry their count in kill_count; receive_kill_list reads this one field for
        // either kind.
        message.kill_count = std::min(per_block, count - first);
        std::copy_n(list + first, message.kill_count, slots(message));
        send_block(message);
    }
    // Only the used entries are cleared before the count is reset.
    std::fill_n(list, count, Entry{});
    count = 0;
}

}  // namespace

// Only a drone another player flies is killed on every machine, and that player is scored.
void kill_networked_drone(Drone* drone) {
    // The task is needed for the id the other players' aircraft are looked up by.
    if (net_game().connection_mode == CONNECTION_NONE || drone->destroyed || !drone->task) return;
    const int player = find_player_by_aircraft_id(drone->task->id, drone->index);
    // A negative answer means no player flies this drone, so it is left to the local kill alone.
    if (player < 0) return;
    remove_remote_drone(drone);
    send_score(player);
}

void clear_kill_lists() { outgoing_kills = {}; }

void record_kill(int32_t task_id, int32_t index, int32_t kind) {
    KillLists& lists = outgoing_kills;
    // At 255 entries the kill is counted in dropped instead of stored, because a block's count
    // travels in one byte.
    if (lists.kill_count == KILL_LIST_LIMIT) {
        ++lists.dropped;
        return;
    }
    // The task id and kind are cut to one byte and the index to 16 bits, as the entry is sent.
    lists.kills[lists.kill_count++] = {int16_t(index), uint8_t(task_id), uint8_t(kind)};
}

void record_ground_kill(int32_t x, int32_t y, int32_t kind) {
    KillLists& lists = outgoing_kills;
    if (lists.ground_kill_count == KILL_LIST_LIMIT) {
        ++lists.dropped;
        return;
    }
    lists.ground_kills[lists.ground_kill_count++] = {x, y, uint8_t(kind), {}};
}

void send_kill_list() {
    send_list(NET_MSG_KILL_LIST, outgoing_kills.kills, outgoing_kills.kill_count, MAX_KILLS_PER_FRAME,
              [](NetMessage& m) { return m.kills; });
}

void send_ground_kill_list() {
    send_list(NET_MSG_GROUND_KILL_LIST, outgoing_kills.ground_kills, outgoing_kills.ground_kill_count,
              MAX_GOBS_PER_FRAME, [](NetMessage& m) { return m.ground_kills; });
}

void receive_kill_list(const NetMessage& message) {
    // Any code other than NET_MSG_KILL_LIST is taken as a ground kill list.
    if (message.code == NET_MSG_KILL_LIST)
        apply_received_kills(message.kills, message.kill_count);
    else
        apply_received_ground_kills(message.ground_kills, message.kill_count);
}

void apply_received_kills(const KillEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        Drone* drone = find_drone_by_net_id(entries[i].task_id, entries[i].index);
        if (!drone) continue;
        // The own aircraft named by another machine ends the flight as shot down instead of being
        // killed as a drone.
        if (drone == user_drone)
            end_flight(END_SHOT_DOWN);
        else if (!drone->destroyed)
            kill_drone_uncredited(&drone->object, checked_kind(entries[i].kind));
    }
}

void apply_received_ground_kills(const GroundKillEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        const Vector3 at = {entries[i].x, entries[i].y, 0};
        // Only an object at exactly this x, y is destroyed; a near miss is skipped.
        if (ground_object* record = find_ground_object_exact(at))
            destroy_ground_object_uncredited(record, at, checked_kind(entries[i].kind));
    }
}

// The war model learns of ground kills from the damage code itself; no connection adds to that.
void report_ground_kill_hook(const Vector3&) {}

}  // namespace vyr
