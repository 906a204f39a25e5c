/*
 * Converts between a cockpit panorama and look angles, and between world vectors and angles, using
 * binary angles where a full turn is 2^32. The panorama is four 640-wide faces (front, right,
 * rear, left) with a focal length of 320. On the front and rear faces, x follows the tangent of
 * the heading; on the side faces it is linear in heading. The two panorama functions are inverses
 * of each other, and the angle helpers use the program's trig lookup tables.
 */
#include "source/avionics/cockpit_projection.h"

#include <algorithm>
#include <cmath>

#include "library/maths/trig.h"
#include "library/maths/units.h"

namespace vyr {

namespace {

constexpr int32_t FACE = 640;
constexpr int32_t FOCAL = 320;
constexpr uint32_t QUARTER_TURN = 0x40000000u;
// With this scale, pi radians is 0x80000000, which is half a turn.
constexpr double BINARY_PER_RADIAN = 2147483648.0 / M_PI;
constexpr int32_t ELEVATION_LIMIT = 60 * DEGREE;

// An arc sine of num / den (den > 0) from the program's table.
uint32_t arcsin_of(double num, double den) { return lookup_arcsin(int32_t(std::clamp(num / den, -1.0, 1.0) * 2147483647.0)); }
uint32_t arccos_of(double num, double den) { return lookup_arccos(int32_t(std::clamp(num / den, -1.0, 1.0) * 2147483647.0)); }

// The result is always in 0..n-1, even for negative a; for example, floor_mod(-1, 640) gives 639.
int32_t floor_mod(int32_t a, int32_t n) { return ((a % n) + n) % n; }

}  // namespace

void panorama_to_look_angles(int32_t look_x, int32_t look_y, int32_t& heading, int32_t& pitch) {
    // 2880 is 4.5 faces, so the home look point gives a 320 within face 0, u = 0 and a heading of
    // 0.
    const int32_t a = look_x - LOOK_HOME_X + 2880;
    const double b = look_y - LOOK_HOME_Y;
    const int face = floor_mod(a, 4 * FACE) / FACE;
    const double u = floor_mod(a, FACE) - FOCAL;
    pitch = int32_t(arcsin_of(-b, std::sqrt(b * b + FOCAL * FOCAL)));
    // On a side face, the heading changes linearly with u. At b = 0 the face edge (u = ±320) lies
    // 45° from the face centre, which is where the front face's arcsine also reaches 45° at its
    // edge.
    const double across = u * double(arccos_of(FOCAL, std::sqrt(b * b + 2 * FOCAL * FOCAL))) / FOCAL;
    switch (face) {
    case 1: heading = int32_t(QUARTER_TURN + uint32_t(int64_t(across))); break;
    case 3: heading = int32_t(uint32_t(int64_t(across)) - QUARTER_TURN); break;
    default: {
        const uint32_t front = arcsin_of(u, std::sqrt(u * u + b * b + FOCAL * FOCAL));
        heading = int32_t(face == 2 ? front + 2 * QUARTER_TURN : front);
    }
    }
}

void look_angles_to_panorama(int32_t heading, int32_t pitch, int32_t& look_x, int32_t& look_y) {
    const double h = heading / BINARY_PER_RADIAN, p = pitch / BINARY_PER_RADIAN;
    // Clamping b to four faces keeps tan from running off as the pitch approaches ±90°.
    const double b = std::clamp(-FOCAL * std::tan(p), -4.0 * FACE, 4.0 * FACE);
    look_y = int32_t(std::lround(b)) + LOOK_HOME_Y;
    const double quarter = M_PI / 2;
    // Headings within 45° of straight ahead or straight behind use the tangent faces; all other
    // headings use the linear side faces.
    if (std::fabs(h) <= quarter / 2 || std::fabs(h) >= 3 * quarter / 2) {
        const bool rear = std::fabs(h) >= 3 * quarter / 2;
        const double front = rear ? h - std::copysign(2 * quarter, h) : h;
        const double u = std::tan(front) * std::sqrt(b * b + FOCAL * FOCAL);
        // The rear face is placed two faces left of home, which is the same as two faces right
        // once the panorama wraps.
        look_x = int32_t(std::lround(rear ? u - 2 * FACE : u)) + LOOK_HOME_X;
        return;
    }
    const double a = std::acos(FOCAL / std::sqrt(b * b + 2.0 * FOCAL * FOCAL));
    const double u = (h - std::copysign(quarter, h)) * FOCAL / a;
    look_x = int32_t(std::lround(u + std::copysign(FACE, h))) + LOOK_HOME_X;
}

void project_to_screen(const Vector3& offset, const Matrix3& eye, int32_t& x, int32_t& y) {
    Vector3 e;
    rotate_vector(eye, offset, e);
    const int64_t right = e.x, forward = e.y, up = e.z;
    int64_t depth, across, shift;
    // The face is chosen by the largest horizontal component. For example, an offset of (0, 1000,
    // 100) after rotation lands on the front face at x = 0, y = -32.
    if (forward >= std::llabs(right)) {
        depth = forward, across = right, shift = 0;
    } else if (-forward >= std::llabs(right)) {
        depth = -forward, across = -right, shift = -2 * FACE;
    } else if (right > 0) {
        depth = right, across = -forward, shift = FACE;
    } else {
        depth = -right, across = forward, shift = -FACE;
    }
    // Clamping the depth to at least 1 avoids a division by zero when the offset is at the eye
    // itself.
    depth = std::max<int64_t>(depth, 1);
    x = int32_t(FOCAL * across / depth + shift);
    y = int32_t(-FOCAL * up / depth);
}

void compute_view_angles_to_point(const Vector3& eye_position, const Matrix3& eye, const Vector3& point,
                                  uint32_t& bearing, int32_t& elevation) {
    Vector3 d{point.x - eye_position.x, point.y - eye_position.y, point.z - eye_position.z}, e;
    rotate_vector(eye, d, e);
    vector_to_angles(e, bearing, elevation);
}

void vector_to_angles(const Vector3& v, uint32_t& azimuth, int32_t& elevation) {
    azimuth = bearing_of_vector(v.x, v.y);
    const double length = std::hypot(double(v.x), double(v.y));
    // The horizontal length is capped at the int32 maximum before the elevation lookup.
    elevation = elevation_of_vector(int32_t(std::min(length, 2147483647.0)), v.z);
}

uint32_t bearing_of_vector(int32_t x, int32_t y) {
    // This also returns 0 for the zero vector.
    if (x == 0) return y < 0 ? 2 * QUARTER_TURN : 0;
    const uint32_t ax = fixed_magnitude(x), ay = fixed_magnitude(y);
    // arctan is looked up on the smaller magnitude divided by the larger one, with 0x80000000
    // standing for 1. When x is the larger, the angle is a quarter turn minus that value.
    const uint32_t angle = ax <= ay ? lookup_arctan(uint32_t(uint64_t(ax) * 0x80000000u / ay))
                                    : QUARTER_TURN - lookup_arctan(uint32_t(uint64_t(ay) * 0x80000000u / ax));
    // The angle is folded into the rear half for negative y and negated for negative x, so a
    // bearing to the left wraps to just below a full turn.
    const uint32_t half = y >= 0 ? angle : 2 * QUARTER_TURN - angle;
    return x >= 0 ? half : 0u - half;
}

int32_t elevation_of_vector(int32_t length, int32_t height) {
    // A vector with no horizontal length is given ±60° by the sign of its height, or 0 when it has
    // no height either.
    if (length <= 0) return height > 0 ? ELEVATION_LIMIT : height < 0 ? -ELEVATION_LIMIT : 0;
    const uint32_t ah = fixed_magnitude(height), al = uint32_t(length);
    const uint32_t angle = ah <= al ? lookup_arctan(uint32_t(uint64_t(ah) * 0x80000000u / al))
                                    : QUARTER_TURN - lookup_arctan(uint32_t(uint64_t(al) * 0x80000000u / ah));
    return height < 0 ? -int32_t(angle) : int32_t(angle);
}

}  // namespace vyr
