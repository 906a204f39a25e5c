// A network two-player mission from the runway in which the two throttles do not open together:
// ALPHA, behind, rolls at full power and pulls up at about 150 knots while BRAVO waits ahead of it at
// idle. ALPHA passes BRAVO on the roll, lifts off and climbs out; both flights go on until each ends
// its own. The two had stood on the runway's one centre line, and ALPHA ran into BRAVO 13 s in.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/maths/units.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace take_off {
namespace {

// A digest (with its aircraft trace line) every DIGEST_STEP periods. ALPHA's throttle opens at the
// start of the flight: it pulls the stick back for PULL_PERIODS from PULL_AT, at about 150 knots,
// raises its gear once airborne, and is far beyond BRAVO at FLIGHT_PERIODS, some 20 s after its
// lift-off, when each ends its own flight.
constexpr int DIGEST_STEP = 25, PULL_AT = 2050, PULL_PERIODS = 200, GEAR_UP_AT = PULL_AT + 400, FLIGHT_PERIODS = 4500;

// Script lines writing a digest every DIGEST_STEP periods for `periods`.
void digests(Script& script, int periods) {
    for (int t = 0; t < periods; t += DIGEST_STEP) script.line(std::string("digest ") + DIGEST_FILE).pause(DIGEST_STEP - 1);
}

// The lines of a machine's trace that show the other player's aircraft out of the world: destroyed,
// as a collision leaves both.
size_t other_out(const std::vector<AircraftSighting>& trace) {
    size_t out = 0;
    for (const AircraftSighting& s : trace) out += s.other_seen && s.out ? 1 : 0;
    return out;
}

TEST(TwoPlayerTakeOff, ALeaderAtFullPowerPassesAPartnerWaitingOnTheRunwayAndBothFlyOn) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    onto_takeoff(scripts, steps, Link::NETWORK);
    steps.push_back(both_flying("flying", 1));
    Script& alpha = scripts[0];
    alpha.wait("flying").line("key 0x0d down");
    digests(alpha, PULL_AT);
    alpha.line("key 0xe050 down");
    digests(alpha, PULL_PERIODS);
    alpha.line("key 0xe050 up");
    digests(alpha, GEAR_UP_AT - PULL_AT - PULL_PERIODS);
    alpha.line("key 0x22 down").line("key 0x22 up");
    digests(alpha, FLIGHT_PERIODS - GEAR_UP_AT);
    scripts[1].wait("flying");
    digests(scripts[1], FLIGHT_PERIODS);
    for (Script& script : scripts) script.quit_flight().look("debrief");
    Step debrief = on_both("debrief", debriefed);
    debrief.limit = THROUGH_A_CRASH;  // the flight's 45 s under the sanitizers on a busy machine
    steps.push_back(debrief);
    std::vector<AircraftSighting> alpha_trace, bravo_trace;  // once both flights have ended
    steps.push_back({"traced", [&](const VyrPair& pair) {
                         alpha_trace = read_aircraft_trace(pair.home(0));
                         bravo_trace = read_aircraft_trace(pair.home(1));
                         return true;
                     }});

    expect_both_quit(play("take_off", Link::NETWORK, scripts, std::move(steps)));
    ASSERT_GT(alpha_trace.size(), size_t(FLIGHT_PERIODS / DIGEST_STEP / 2));
    ASSERT_GT(bravo_trace.size(), size_t(FLIGHT_PERIODS / DIGEST_STEP / 2));
    EXPECT_EQ(other_out(alpha_trace), 0u) << "BRAVO destroyed on ALPHA";
    EXPECT_EQ(other_out(bravo_trace), 0u) << "ALPHA destroyed on BRAVO";
    // ALPHA climbed out beyond BRAVO, which still stands near where it started.
    const AircraftSighting &alpha_last = alpha_trace.back(), &bravo_first = bravo_trace.front();
    EXPECT_GT(alpha_last.own.z, 300 * FOOT) << "ALPHA airborne";
    EXPECT_GT(distance(alpha_last.own, bravo_first.own), 3000 * FOOT) << "ALPHA far beyond BRAVO";
    EXPECT_LT(distance(bravo_trace.back().own, bravo_first.own), 300 * FOOT) << "BRAVO waiting where it stood";
}

}  // namespace
}  // namespace take_off
}  // namespace vyr::e2e::two_player_steps
