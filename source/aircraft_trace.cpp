/*
 * Builds one trace line of where the aircraft are and appends it to the file VYR_AIRCRAFT_TRACE
 * names. format_aircraft_trace reads the game clock, the own position, each network player's drone
 * and each computer-flown aircraft in the task list. It uses project to map other players onto the
 * screen through last_world_view.
 */
#include "source/aircraft_trace.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/3dvisual/viewport.h"
#include "library/3dvisual/world.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"

namespace vyr {

namespace {

// Dots one row of the view matrix with the eye-relative offset in 64 bits, then adds 1 << 30 and
// shifts by 31, rounding to nearest, so the matrix entries act as fixed point with 31 fraction
// bits.
int32_t eye_axis(int row, const Vector3& offset) {
    const int32_t* axis = last_world_view.matrix[row];
    const int64_t sum = int64_t(axis[0]) * offset.x + int64_t(axis[1]) * offset.y + int64_t(axis[2]) * offset.z;
    return int32_t((sum + (int64_t(1) << 30)) >> 31);
}

// The screen point of a world point in the player's last view, as the renderer projects a vertex.
bool project(const Vector3& point, int32_t& x, int32_t& y) {
    const Vector3& eye = last_world_view.eye.position;
    const Vector3 offset = {point.x - eye.x, point.y - eye.y, point.z - eye.z};
    PolyVertex v = {};
    v.x = eye_axis(0, offset);
    v.y = eye_axis(1, offset);
    v.z = stretch_up(eye_axis(2, offset), last_world_view.scale);
    // A point at or behind the eye (y not positive) or outside the clip volume by its outcode gets
    // no screen point; on false, x and y are left untouched.
    if (v.y <= 0 || get_outcode(v.x, v.y, v.z) != 0) return false;
    project_vertex(v, last_world_view.viewport);
    x = v.screen_x;
    y = v.screen_y;
    return true;
}

std::string format_aircraft_trace() {
    // Each piece is bounded to 128 bytes; snprintf truncates a longer one, and every piece is
    // appended to line before the buffer is reused.
    char text[128];
    const Vector3& own = player_position->position;
    const auto real = std::chrono::steady_clock::now().time_since_epoch();
    std::snprintf(text, sizeof text, "clock %" PRId32 " real %lld own %" PRId32 " %" PRId32 " %" PRId32, game_clock,
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(real).count()), own.x,
                  own.y, own.z);
    std::string line = text;
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const Drone* drone = net_game().players[p].drone;
        // Empty slots and the user's own drone are skipped; the own position already opens the
        // line.
        if (!drone || drone == user_drone) continue;
        const Vector3& at = drone->pose.position;
        std::snprintf(text, sizeof text, " player %d %" PRId32 " %" PRId32 " %" PRId32, p, at.x, at.y, at.z);
        line += text;
        int32_t x, y;
        // A destroyed or removed drone is reported out before any projection is tried.
        if (drone->destroyed || net_game().players[p].slot_state == NET_SLOT_REMOVED)
            std::snprintf(text, sizeof text, " out");
        else if (project(at, x, y))
            std::snprintf(text, sizeof text, " at %" PRId32 " %" PRId32, x, y);
        else
            std::snprintf(text, sizeof text, " off");
        line += text;
    }
    // The computer's aircraft, the other player's in a one-player game among them.
    for (const Task* task = task_list; task; task = task->next)
        for (const Drone* drone = task->first_drone; drone; drone = drone->next) {
            // Drones with a non-negative player number belong to players and appear above, so only
            // computer-flown aircraft-class drones remain.
            if (drone == user_drone || drone->player >= 0 || drone->drone_class != DRONE_CLASS_AIRCRAFT) continue;
            const Vector3& at = drone->pose.position;
            std::snprintf(text, sizeof text, " computer %" PRId32 ".%" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %s",
                          task->id, drone->index, at.x, at.y, at.z, drone->speed, drone->destroyed ? "destroyed" : "alive");
            line += text;
        }
    line += " scores";
    for (int32_t score : net_game().player_scores) line += " " + std::to_string(score);
    return line;
}

}  // namespace

bool append_aircraft_trace() {
    const char* path = std::getenv("VYR_AIRCRAFT_TRACE");
    // An unset or empty variable is not an error: nothing is traced and the call succeeds.
    if (!path || !*path) return true;
    const std::string line = format_aircraft_trace();
    // Opened in append mode for each line, so every call adds exactly one line and the file is
    // closed between digests.
    std::FILE* file = std::fopen(path, "a");
    if (!file) return false;
    const bool written = std::fprintf(file, "%s\n", line.c_str()) > 0;
    // fclose runs even after a failed write; either failure gives false.
    return std::fclose(file) == 0 && written;
}

}  // namespace vyr
