// Poses another machine may send at the edges of the 32-bit range, each aircraft facing away from
// the edge it stands at, so that chaff 4,200 units behind it would lie beyond that edge.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "library/maths/matrix.h"
#include "library/maths/units.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/weapons/rounds.h"

namespace vyr {

struct EdgePose {
    const char* what;
    Pose pose;
};

// Climbing to the north-east every forward component is positive, so the point behind lies lower
// on every axis; diving to the south-west it lies higher.
inline Pose climbing_north_east(const Vector3& at) {
    Pose pose = {at, {}};
    build_rotation_matrix(45 * DEGREE, 30 * DEGREE, 0, pose.matrix);
    return pose;
}
inline Pose diving_south_west(const Vector3& at) {
    Pose pose = {at, {}};
    build_rotation_matrix(225u * DEGREE, uint32_t(-30 * DEGREE), 0, pose.matrix);
    return pose;
}

// One or all coordinates at an edge, the others those of `inside`.
inline std::vector<EdgePose> edge_poses(const Vector3& inside) {
    constexpr int32_t LOW = INT32_MIN + 4, HIGH = INT32_MAX - 4;
    return {
        {"x, y and z at the bottom of the range", climbing_north_east({LOW, LOW, LOW})},
        {"x, y and z at the top of the range", diving_south_west({HIGH, HIGH, HIGH})},
        {"x at the bottom of the range", climbing_north_east({LOW, inside.y, inside.z})},
        {"y at the top of the range", diving_south_west({inside.x, HIGH, inside.z})},
        {"z at the bottom of the range over the world", climbing_north_east({inside.x, inside.y, LOW})},
        {"z at the top of the range over the world", diving_south_west({inside.x, inside.y, HIGH})},
    };
}

// Comparable and printable in an expectation.
inline std::array<int32_t, 3> xyz(const Vector3& v) { return {v.x, v.y, v.z}; }

// Each edge pose sent three frames running, the aircraft first at `last` and then twice at the
// edge, its chaff released every frame: `send_frame` has the other machine send a frame's pose and
// chaff and this machine take them; the other players' aircraft are moved after each, and `check`
// sees where the case left them.
template <typename SendFrame, typename Check>
void send_each_edge_pose(const Vector3& last, SendFrame send_frame, Check check) {
    for (const EdgePose& c : edge_poses(last)) {
        SCOPED_TRACE(c.what);
        clear_rounds();
        for (const Pose& pose : {climbing_north_east(last), c.pose, c.pose}) {
            send_frame(pose);
            update_remote_drones();
        }
        check(c);
    }
}

// The slot and its aircraft still where they last were, the sent orientation taken.
inline void expect_held_at(const Vector3& last, const NetPlayer& slot, const Drone& drone, const Pose& sent) {
    EXPECT_EQ(xyz(slot.pose.position), xyz(last));
    EXPECT_EQ(xyz(drone.pose.position), xyz(last));
    EXPECT_EQ(slot.pose.matrix[1][2], sent.matrix[1][2]) << "the orientation is taken";
}

}  // namespace vyr
