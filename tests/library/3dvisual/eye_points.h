// Eye-space points, and eyes placed over the terrain, for the tests of the 3D world.
#pragma once

#include <cstdint>

#include "library/graphics/poly_types.h"
#include "library/maths/matrix.h"
#include "library/maths/units.h"
#include "tests/support/world_units.h"

namespace vyr {

inline PolyVertex eye_point(int32_t x, int32_t depth, int32_t up) {
    PolyVertex v{};
    v.x = x;
    v.y = depth;
    v.z = up;
    return v;
}

// An eye over a point given in posts, at a height in feet, turned by whole degrees.
inline Pose eye_at(double post_x, double post_y, int feet, int heading_degrees, int pitch_degrees) {
    Pose pose{{int32_t(post_x * POST), int32_t(post_y * POST), feet * FOOT}, {}};
    build_rotation_matrix(uint32_t(int64_t(heading_degrees) * DEGREE), uint32_t(int64_t(pitch_degrees) * DEGREE), 0,
                          pose.matrix);
    return pose;
}

}  // namespace vyr
