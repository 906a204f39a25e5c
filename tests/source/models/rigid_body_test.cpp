/*
 * Tests the rigid-body helpers and air data of the flight model. Euler angles go to a quaternion,
 * then to direction cosines, then back to Euler angles. Vectors turn between the body and earth
 * frames, and angle_of is checked on every quadrant. The AirDataTest fixture builds the atmosphere
 * tables before each test, then checks speed, angles, Mach, dynamic pressure and equivalent
 * airspeed against the standard atmosphere.
 */
#include "source/models/rigid_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "source/models/air_data.h"
#include "source/models/atmosphere.h"
#include "tests/source/models/degree.h"

namespace vyr {
namespace {


// Each attitude must come back from the round trip within 1e-6 rad in roll and heading and 1e-9 in
// pitch, including near-vertical and near-±180° cases.
TEST(RigidBody, EulerAnglesSurviveTheQuaternionAndTheDirectionCosines) {
    const struct {
        double roll, pitch, heading;
    } cases[] = {{0, 0, 0},           {30 * DEG, 0, 0},   {0, 45 * DEG, 0},       {0, 0, -120 * DEG},
                 {-170 * DEG, -60 * DEG, 179 * DEG}, {90 * DEG, 89 * DEG, 45 * DEG}, {10 * DEG, -20 * DEG, 30 * DEG}};
    for (const auto& c : cases) {
        const Quaternion e = euler_to_quaternion(c.roll, c.pitch, c.heading);
        EXPECT_NEAR(quaternion_length(e), 1.0, 1e-12);
        double roll, pitch, heading;
        dcm_to_euler(quaternion_to_dcm(e), roll, pitch, heading);
        EXPECT_NEAR(roll, c.roll, 1e-6) << c.roll << " " << c.pitch << " " << c.heading;
        EXPECT_NEAR(pitch, c.pitch, 1e-9);
        EXPECT_NEAR(heading, c.heading, 1e-6);
    }
}

// A heading of 90° points the body x axis east (earth y), and z is down. So 100 ft/s along the
// body at 30° climb gives 100·cos30 east and −100·sin30 = −50 in z.
TEST(RigidBody, BodyAndEarthFramesTurnIntoEachOther) {
    const DirectionCosines east_climbing = quaternion_to_dcm(euler_to_quaternion(0, 30 * DEG, 90 * DEG));
    const Vector3d earth = body_to_earth(east_climbing, {100, 0, 0});
    EXPECT_NEAR(earth.x, 0.0, 1e-9);  // north
    EXPECT_NEAR(earth.y, 100 * std::cos(30 * DEG), 1e-9);
    EXPECT_NEAR(earth.z, -50.0, 1e-9);  // down: climbing
    const Vector3d body = earth_to_body(east_climbing, earth);
    EXPECT_NEAR(body.x, 100.0, 1e-9);
    EXPECT_NEAR(body.y, 0.0, 1e-9);
    EXPECT_NEAR(body.z, 0.0, 1e-9);
}

// Rounding can leave a renormalised quaternion a hair longer than 1; the pitch sine must not
// then pass 1 and turn the attitude into NaN.
TEST(RigidBody, ANoseVerticalQuaternionALittleLongGivesNinetyDegreesNotNaN) {
    // Scaling the components of a pure 90° pitch by (1 + 1e-12) makes the quaternion slightly
    // longer than 1.
    const double h = std::sqrt(0.5) * (1 + 1e-12);
    for (const double sign : {1.0, -1.0}) {
        double roll = 1, pitch = 1, heading = 1;
        dcm_to_euler(quaternion_to_dcm({h, 0, sign * h, 0}), roll, pitch, heading);
        EXPECT_DOUBLE_EQ(pitch, sign * std::asin(1.0));
        EXPECT_EQ(roll, 0.0);
        EXPECT_EQ(heading, 0.0);
    }
}

// The results match atan2 with the first argument as y and the second as x. For example, (1, −1)
// gives 3π/4, and (0, 0) must give exactly 0.
TEST(RigidBody, AngleOfCoversEveryQuadrantAndTheAxes) {
    EXPECT_NEAR(angle_of(1, 1), MODEL_PI / 4, 1e-9);
    EXPECT_NEAR(angle_of(1, -1), 3 * MODEL_PI / 4, 1e-9);
    EXPECT_NEAR(angle_of(-1, -1), -3 * MODEL_PI / 4, 1e-9);
    EXPECT_DOUBLE_EQ(angle_of(5, 0), MODEL_PI / 2);
    EXPECT_DOUBLE_EQ(angle_of(-5, 0), -MODEL_PI / 2);
    EXPECT_EQ(angle_of(0, 0), 0.0);
}

class AirDataTest : public testing::Test {
protected:
    void SetUp() override { build_atmosphere_tables(); }
    // The altitude is stored as a negative pos.z because z points down, and the velocity is the
    // body velocity.
    static AirData compute(Vector3d velocity, double altitude, int ground = 0) {
        ModelState state{};
        state.vel = velocity;
        state.pos.z = -altitude;
        state.ground = ground;
        AirData air{};
        compute_air_data(air, state);
        return air;
    }
};

// Alpha comes from the z and x velocity components, and beta from the y and x components. Mach and
// qbar use the density and speed of sound that standard_atmosphere gives at the same altitude.
TEST_F(AirDataTest, AnglesAndSpeedFollowTheBodyVelocity) {
    const AirData air = compute({300, 40, 30}, 10000);
    EXPECT_NEAR(air.vt, std::sqrt(300.0 * 300 + 40 * 40 + 30 * 30), 1e-9);
    EXPECT_NEAR(air.alpha, std::atan2(30, 300), 1e-12);
    EXPECT_NEAR(air.beta, std::atan2(40, 300), 1e-12);
    EXPECT_DOUBLE_EQ(air.altitude, 10000);
    double rho, a;
    standard_atmosphere(10000, rho, a);
    EXPECT_NEAR(air.mach, air.vt / a, 1e-9);
    EXPECT_NEAR(air.qbar, 0.5 * rho * air.vt * air.vt, 1e-6);
    EXPECT_EQ(compute({300, 40, 30}, 0, 1).beta, 0.0);  // no sideslip on the ground
}

// With a negative x velocity, vt takes the sign of the forward component and alpha is held at 0.
TEST_F(AirDataTest, FlyingBackwardsGivesNegativeSpeedAndNoAngleOfAttack) {
    const AirData air = compute({-100, 0, 20}, 1000);
    EXPECT_LT(air.vt, 0.0);
    EXPECT_NEAR(air.vt, -std::sqrt(100.0 * 100 + 20 * 20), 1e-9);
    EXPECT_EQ(air.alpha, 0.0);
}

// At sea level 500.9 ft/s gives exactly 500, and 69,999 ft and 80,000 ft give the same 241.
TEST_F(AirDataTest, EquivalentAirspeedScalesByTheDensityRoot) {
    const struct {
        double altitude, speed, equivalent;
    } cases[] = {{0, 500.9, 500}, {1250, 400, 392}, {69999, 1000, 241}, {80000, 1000, 241}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(compute({c.speed, 0, 0}, c.altitude).equivalent_airspeed, c.equivalent) << c.altitude;
}

}  // namespace
}  // namespace vyr
