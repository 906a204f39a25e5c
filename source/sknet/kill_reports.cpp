#include "source/sknet/kill_reports.h"

#include "library/3dvisual/ground_objects.h"
#include "source/drone/drone.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/frame_loop.h"
#include "source/sknet/game_rules.h"
#include "source/weapons/damage.h"

namespace vyr {

KillLists outgoing_kills = {};

namespace {
// The kinds the damage code passes on; any other from another machine is left to be derived.
int32_t checked_kind(int32_t kind) { return kind >= 1 && kind <= 3 ? kind : 0; }
}  // namespace

// Only a drone another player flies is killed on every machine, and that player is scored.
void kill_networked_drone(Drone* drone) {
    if (connection_mode == CONNECTION_NONE || drone->destroyed || !drone->task) return;
    const int player = find_player_by_aircraft_id(drone->task->id, drone->index);
    if (player < 0) return;
    remove_remote_drone(drone);
    send_score(player);
}

void clear_kill_lists() { outgoing_kills = {}; }

void record_kill(int32_t task_id, int32_t index, int32_t kind) {
    KillLists& lists = outgoing_kills;
    if (lists.kill_count == KILL_LIST_LIMIT) {
        ++lists.dropped;
        return;
    }
    lists.kills[lists.kill_count++] = {int16_t(index), uint8_t(task_id), uint8_t(kind)};
}

void record_ground_kill(int32_t x, int32_t y, int32_t kind) {
    KillLists& lists = outgoing_kills;
    if (lists.ground_kill_count == KILL_LIST_LIMIT) {
        ++lists.dropped;
        return;
    }
    lists.ground_kills[lists.ground_kill_count++] = {x, y, uint8_t(kind)};
}

void apply_received_kills(const KillEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        Drone* drone = find_drone_by_net_id(entries[i].task_id, entries[i].index);
        if (!drone) continue;
        if (drone == user_drone)
            end_flight(END_SHOT_DOWN);
        else
            kill_drone_uncredited(&drone->object, checked_kind(entries[i].kind));
    }
}

void apply_received_ground_kills(const GroundKillEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        const Vector3 at = {entries[i].x, entries[i].y, 0};
        if (ground_object* record = find_ground_object_exact(at))
            destroy_ground_object_uncredited(record, at, checked_kind(entries[i].kind));
    }
}

}  // namespace vyr
