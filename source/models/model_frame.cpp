/*
 * Converts between the world's integer frame (x east, y north, z up, in FOOT units) and the flight
 * model's north-east-down frame in feet. It also converts direction-cosine matrices to fixed
 * point, reads ground height, and converts angles.
 */
#include "source/models/model_frame.h"

#include "library/3dvisual/terrain.h"
#include "library/maths/units.h"

namespace vyr {

namespace {

// The fixed-point value of 1.0 in matrices, and the angle value of MODEL_PI.
constexpr double FIXED_SCALE = 2147483647.0;

}  // namespace

Vector3d world_to_model_vector(const Vector3& in) {
    return {in.y / double(FOOT), in.x / double(FOOT), -in.z / double(FOOT)};
}

Vector3 model_to_world_vector(const Vector3d& in) {
    return {int32_t(in.y * FOOT), int32_t(in.x * FOOT), int32_t(-(in.z * FOOT))};
}

Matrix3 model_to_world_matrix(const DirectionCosines& dcm) {
    const double (&d)[3][3] = dcm.m;
    // The first two axes swap and z flips sign on both sides, so every term that mixes z with
    // another axis is negated and the z-z term keeps its sign.
    const double rows[3][3] = {{d[1][1], d[1][0], -d[1][2]}, {d[0][1], d[0][0], -d[0][2]}, {-d[2][1], -d[2][0], d[2][2]}};
    Matrix3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = int32_t(rows[i][j] * FIXED_SCALE);
    return out;
}

double model_ground_z(double north, double east) {
    return -get_ground_height(int32_t(east * FOOT), int32_t(north * FOOT)) / double(FOOT);
}

int32_t radians_to_angle(double radians) { return int32_t(radians * FIXED_SCALE / MODEL_PI); }

// The unsigned angle is reread as signed, so 0x40000000 gives MODEL_PI/2 and 0xC0000000 gives
// -MODEL_PI/2.
double angle_to_radians(uint32_t angle) { return int32_t(angle) * MODEL_PI * (1.0 / 2147483648.0); }

}  // namespace vyr
