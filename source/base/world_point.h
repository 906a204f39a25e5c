// Points another machine sent, and points worked out from them: the flight does its sums on
// positions in 32 bits, so each is checked before it files, draws or launches anything there.
#pragma once

#include <cstdint>

#include "library/3dvisual/tiles.h"
#include "library/maths/matrix.h"
#include "library/maths/vector.h"

namespace vyr {

// A round may start at a point worked out in 64 bits from a position another machine sent when
// the point lies over the world square and its height fits 32 bits.
inline bool is_launch_point(const int64_t (&p)[3]) {
    return in_world(p[0], p[1]) && p[2] >= INT32_MIN && p[2] <= INT32_MAX;
}

// A flown aircraft is always over the world square, no lower than the ground's zero and far lower
// than the world is wide: inside that box every offset and distance from it fits 32 bits.
inline bool is_in_world_box(const Vector3& p) { return in_world(p.x, p.y) && p.z >= 0 && p.z <= WORLD_LIMIT; }

// Another machine's aircraft position, or the last one taken when it lies outside the box; the
// rest of its block is still taken, the orientation with it.
inline Vector3 taken_position(const Vector3& last, const Vector3& sent) { return is_in_world_box(sent) ? sent : last; }
inline Pose taken_pose(const Pose& last, const Pose& sent) {
    return {taken_position(last.position, sent.position), sent.matrix};
}

}  // namespace vyr
