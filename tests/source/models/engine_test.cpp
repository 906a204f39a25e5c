/*
 * Exercises the engine model by driving update_engine directly, sub-step by sub-step, and by
 * calling its table lookup and hot-key handlers. Each test starts from SetUp, which resets the
 * shared globals (game flow, failures, clock, fuel, controls, air data) before init_engine, so
 * results cannot leak between tests. The tests then read what the engine leaves in engine_state,
 * model_mass.fuel, the reheat level and the failure and end-of-flight flags.
 */
#include "source/models/engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/controls.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/models/flight_model.h"
#include "source/models/landing.h"
#include "source/models/model_state.h"

namespace vyr {
namespace {

// run advances game_clock one tick for every two of these sub-steps.
constexpr double DT = 0.005;  // one sub-step of a 20 Hz frame

// The engine at sea level and standstill with a full internal load, nothing failed.
class Engine : public testing::Test {
protected:
    // The fuel is set before init_engine so the engine starts from this full internal load.
    void SetUp() override {
        set_game_flow(FLOW_QUICK_START);
        system_failures = {};
        game_clock = die_flag = landing_result = 0;
        net_game().infinite_fuel = 0;
        collective_control = 0;
        model_mass.fuel = 6972.0;
        model_controls = {};
        air = {};
        init_engine(0.0);
    }
    // Later suites share these globals, so the flow, failures and flight-end flags are cleared
    // again here.
    void TearDown() override {
        set_game_flow(FLOW_NONE);
        system_failures = {};
        game_clock = die_flag = landing_result = 0;
    }
    // Runs the engine for some seconds at a throttle, the clock following.
    void run(double seconds, double throttle) {
        // lround keeps short runs exact: run(0.01) gives 2 sub-steps and run(1.0) gives 200, where
        // truncating a quotient just under a whole number would drop a sub-step.
        for (int i = 0; i < int(std::lround(seconds / DT)); ++i) {
            update_engine(engine_state, air, throttle, reheat, DT);
            // The clock moves on odd i, so run(0.01) advances it by exactly one tick.
            if (i % 2) ++game_clock;  // a tick is two sub-steps
        }
    }
    // Left default-constructed, which the fixture's own comment treats as sea level and
    // standstill.
    AirData air;
    // update_engine writes the afterburner level back into this, so it carries over between calls.
    double reheat = 0.0;
};

TEST_F(Engine, ThrustTablesGiveTheirCornersAndHoldTheirEdges) {
    const struct {
        ThrustTable table;
        double mach, altitude, thrust;
    } cases[] = {
        {THRUST_IDLE, 0.0, 0.0, 1060},          {THRUST_IDLE, 0.4, 20000, 32},
        {THRUST_IDLE, 2.0, 60000, -780},        {THRUST_MILITARY, 1.0, 30000, 6152},
        {THRUST_MILITARY, 0.1, 5000, (18500 + 12327 + 18500 + 12515) / 4.0},
        {THRUST_MAXIMUM, 1.6, 40000, 13432},    {THRUST_MAXIMUM, 0.0, 50000, 2833},
        // Beyond the tables: Mach 2.199 and 69,999 ft.
        {THRUST_MAXIMUM, 2.3, 0.0, 29100},      {THRUST_MILITARY, 2.3, 50000, 6225 + (6972 - 6225) * 0.995},
        {THRUST_IDLE, 0.0, 75000, 100 + (61 - 100) * 0.9999}, {THRUST_IDLE, -1.0, -500, 1060},
    };
    // Each table is read at a corner or held at its clamped edge, as the cases' own comment gives,
    // to within 1e-6.
    for (const auto& c : cases)
        EXPECT_NEAR(table_thrust(c.table, c.mach, c.altitude), c.thrust, 1e-6) << c.table << " " << c.mach << " " << c.altitude;
}

TEST_F(Engine, FullThrottleSpoolsToMilitaryPowerBeforeTheAfterburnerLights) {
    double spool = engine_state.spool, lit_at = -1, full_at = -1;
    for (int step = 1; step <= 20 * 200; ++step) {
        update_engine(engine_state, air, 1.0, reheat, DT);
        // The 1e-12 slack lets rounding pass while still catching any real fall in spool under
        // full throttle.
        ASSERT_GE(engine_state.spool, spool - 1e-12);
        spool = engine_state.spool;
        if (reheat > 0 && lit_at < 0) {
            lit_at = step * DT;
            // Checks that the afterburner does not light until the spool is past 0.98.
            EXPECT_GT(spool, 0.98);
        }
        if (reheat >= 1.0 && full_at < 0) full_at = step * DT;
    }
    EXPECT_GT(lit_at, 1.0);
    EXPECT_LT(lit_at, 15.0);
    EXPECT_GT(full_at, lit_at);
    EXPECT_LT(full_at, 20.0);
    EXPECT_NEAR(engine_state.thrust, 29100, 1.0);  // full afterburner at sea level, standing
    EXPECT_GT(engine_state.temperature, 0.0);

    // Just below the afterburner's range of the throttle it burns down, then goes out.
    double before = reheat;
    // Two half-second runs at 0.765 must each lower reheat, showing a gradual burn-down rather
    // than a cut.
    run(0.5, 0.765);
    EXPECT_LT(reheat, before);
    before = reheat;
    run(0.5, 0.765);
    EXPECT_LT(reheat, before);
    // At half throttle, two sub-steps are enough for reheat to reach exactly zero.
    run(0.01, 0.5);
    EXPECT_EQ(reheat, 0.0);
}

TEST_F(Engine, ALeakBurnsFuelFasterByAWanderingFactor) {
    // Ten settling seconds make sound_burn a steady one-second burn for the leak ratios to be
    // compared against.
    run(10.0, 0.5);  // settled at half throttle
    double before = model_mass.fuel;
    run(1.0, 0.5);
    const double sound_burn = before - model_mass.fuel;
    set_failure(FAIL_FUEL_LEAK);
    // The seeds lie outside the expected range of ratios, so the measured values replace them.
    double high = 1.0, low = 3.0;
    for (int second = 0; second < 60; ++second) {
        before = model_mass.fuel;
        run(1.0, 0.5);
        const double ratio = (before - model_mass.fuel) / sound_burn;
        high = std::max(high, ratio);
        low = std::min(low, ratio);
    }
    EXPECT_GE(low, 0.999);
    EXPECT_LE(high, 2.9);
    EXPECT_GT(high, 1.2);
}

TEST_F(Engine, RunningDryWarnsOnceAndStopsTheEngine) {
    // 651 units is low enough to raise FAIL_FUEL within two seconds at half throttle.
    model_mass.fuel = 651.0;
    run(2.0, 0.5);
    EXPECT_TRUE(has_failure(FAIL_FUEL));
    model_mass.fuel = 0.01;
    run(0.1, 0.5);
    EXPECT_EQ(model_mass.fuel, 0.0);
    EXPECT_EQ(engine_state.running, 0);
    EXPECT_EQ(engine_state.thrust, 0.0);
    engine_start_key(0);  // no fuel: no start
    EXPECT_EQ(engine_state.running, 0);
    const double spool = engine_state.spool;
    run(1.0, 0.5);
    // With the engine stopped, each of 200 sub-steps multiplies the spool by 1 − 0.1·0.005 =
    // 0.9995, leaving about 0.905 of it after one second.
    EXPECT_NEAR(engine_state.spool, spool * std::pow(1 - 0.1 * DT, 200), 1e-9);  // 10 % a second
}

TEST_F(Engine, ADryEnginesFlowDwindlesEvenWithALeak) {
    set_failure(FAIL_FUEL_LEAK);
    run(60.0, 0.5);  // the leak has grown
    model_mass.fuel = 0.01;
    run(5.0, 0.5);  // stopped, spooled down below idle
    ASSERT_EQ(engine_state.running, 0);
    ASSERT_LT(engine_state.spool, 0.6);
    for (int second = 0; second < 5; ++second) {
        const double flow = engine_state.fuel_flow;
        run(1.0, 0.5);
        EXPECT_LT(engine_state.fuel_flow, flow);
        EXPECT_GE(engine_state.fuel_flow, 0.0);
    }
}

TEST_F(Engine, InfiniteFuelBurnsNothing) {
    net_game().infinite_fuel = 1;
    model_mass.fuel = 700.0;
    run(5.0, 1.0);
    net_game().infinite_fuel = 0;
    EXPECT_EQ(model_mass.fuel, 700.0);
    EXPECT_FALSE(has_failure(FAIL_FUEL));
}

TEST_F(Engine, AnUnquenchedFireEndsTheFlightTenToFiftyNineSecondsLater) {
    for (int trial = 0; trial < 20; ++trial) {
        // Each trial starts again from the fixture state, so each of the 20 fires runs its full
        // course from a fresh start.
        SetUp();
        system_failures = {};
        set_failure(FAIL_FIRE);
        while (!die_flag && game_clock < 70 * 200) run(0.01, 0.5);
        EXPECT_EQ(die_flag, END_CRASH);
        EXPECT_EQ(landing_result, LANDING_ENGINE_FIRE);
        EXPECT_GE(game_clock, 10 * 200);
        EXPECT_LE(game_clock, 59 * 200 + 2);
        EXPECT_GT(engine_state.temperature, 700.0);
    }
}

TEST_F(Engine, TheExtinguisherPutsTheFireOutFourHundredTicksAfterTheKey) {
    system_failures = {};
    set_failure(FAIL_FIRE);
    run(1.0, 0.5);
    fire_extinguisher_key(0);
    // Because run(0.01) advances whole ticks, up to two ticks of overshoot past 400 are allowed.
    const int32_t fired = game_clock;
    while (has_failure(FAIL_FIRE)) run(0.01, 0.5);
    EXPECT_GE(game_clock, fired + 400);
    EXPECT_LE(game_clock, fired + 402);
    run(60.0, 0.5);
    EXPECT_EQ(die_flag, 0);
}

TEST_F(Engine, HotKeysPresetTheThrottleAndStopAndStartTheEngine) {
    throttle_preset_up(0);
    EXPECT_EQ(model_controls.power, 0.75);
    engine_state.spool = 0.99;
    throttle_preset_up(0);
    EXPECT_EQ(model_controls.power, 1.0);
    model_controls.reheat = 0.5;
    throttle_preset_down(0);
    EXPECT_EQ(model_controls.power, 0.75);
    model_controls.reheat = 0.0;
    throttle_preset_down(0);
    EXPECT_EQ(model_controls.power, 0.0);
    // While collective_control is set, the preset keys leave the power untouched.
    collective_control = 1;  // a throttle lever sets the power itself
    throttle_preset_up(0);
    EXPECT_EQ(model_controls.power, 0.0);
    collective_control = 0;

    // The spool is still 0.99 from above, so the stop key is refused.
    engine_stop_key(0);  // not near idle: keeps running
    EXPECT_EQ(engine_state.running, 1);
    engine_state.spool = 0.62;
    engine_stop_key(0);
    EXPECT_EQ(engine_state.running, 0);
    engine_start_key(0);
    EXPECT_EQ(engine_state.running, 1);
}

}  // namespace
}  // namespace vyr
