/*
 * Tests intercept_point, which fills an aim point for a shot of given speed from a shooter at a
 * target moving with a given velocity and returns the aim's z. The closed-form solution and a few
 * fixed iteration steps must agree on a target crossing the line of fire. Where no meeting is
 * possible, the aim falls back to the target itself. The closed form also keeps the aim within the
 * world and under the ceiling.
 */
#include "library/maths/units.h"
#include "source/models/intercept.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vyr {
namespace {

// The largest int32_t value, passed as the lead argument in every call here.
constexpr int32_t FULL_LEAD = 0x7FFFFFFF;

// Straight-line distance in world units between two aim points. Each coordinate is widened to
// double before the subtraction, so large int32 differences cannot overflow.
double miss(const Vector3& aim, const Vector3& exact) {
    return std::hypot(double(aim.x) - exact.x, double(aim.y) - exact.y, double(aim.z) - exact.z);
}

TEST(InterceptPoint, IterationAndClosedFormAgreeOnACrossingTarget) {
    const Vector3 shooter = {1000 * FOOT, 1000 * FOOT, 5000 * FOOT};
    const Vector3 target = {1000 * FOOT, 2000 * FOOT, 5000 * FOOT};  // 1,000 ft north
    const Vector3 velocity = {200 * FOOT, 0, 0};                 // crossing east at 200 ft/s
    Vector3 closed, iterated;
    const int32_t z = intercept_point(shooter, 2000 * FOOT, target, velocity, FULL_LEAD, INTERCEPT_CLOSED_FORM, closed);
    EXPECT_EQ(z, closed.z);
    // The lead time solves |D + V t| = speed t: about 0.505 s, so about 101 ft east.
    EXPECT_NEAR(closed.x - target.x, 101 * FOOT, FOOT);
    EXPECT_EQ(closed.y, target.y);
    // Four iteration steps in place of the closed form must land within 2 units of the closed-form
    // aim.
    intercept_point(shooter, 2000 * FOOT, target, velocity, FULL_LEAD, 4, iterated);
    EXPECT_LT(miss(iterated, closed), 2.0);
}

TEST(InterceptPoint, WithoutAMeetingTheAimIsTheTarget) {
    const Vector3 shooter = {0, 0, 0};
    const Vector3 target = {0, 1000 * FOOT, 0};
    const struct {
        const char* what;
        int32_t speed;
        Vector3 velocity;
        int steps;
    } cases[] = {
        {"a target faster than the shot, moving away", 100 * FOOT, {0, 200 * FOOT, 0}, INTERCEPT_CLOSED_FORM},
        {"a shot of speed 0, iterated", 0, {50 * FOOT, 0, 0}, 3},
        {"a lead time that does not fit 32 bits", 1, {50 * FOOT, 0, 0}, 3},
    };
    // Each output is pre-filled with -1, so a match on every axis shows the call wrote the
    // target's own coordinates.
    for (const auto& c : cases) {
        Vector3 out = {-1, -1, -1};
        intercept_point(shooter, c.speed, target, c.velocity, FULL_LEAD, c.steps, out);
        EXPECT_EQ(out.x, target.x) << c.what;
        EXPECT_EQ(out.y, target.y) << c.what;
        EXPECT_EQ(out.z, target.z) << c.what;
    }
}

// The target moves west past x = 0 and climbs past 100,000 ft, so the expected aim is clamped to x
// = 0 and z = 100,000 ft while y stays the target's.
TEST(InterceptPoint, TheClosedFormKeepsTheAimInsideTheWorldAndBelowTheCeiling) {
    const Vector3 shooter = {10 * FOOT, 0, 99990 * FOOT};
    const Vector3 target = {0, 100 * FOOT, 99995 * FOOT};  // leaving the world west and climbing
    Vector3 out;
    intercept_point(shooter, 2000 * FOOT, target, {-500 * FOOT, 0, 500 * FOOT}, FULL_LEAD, INTERCEPT_CLOSED_FORM, out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, target.y);
    EXPECT_EQ(out.z, 100000 * FOOT);
}

}  // namespace
}  // namespace vyr
