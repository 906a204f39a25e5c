// A network two-player mission from the runway in which the two throttles do not open together:
// ALPHA, behind, rolls at full power and pulls up at about 150 knots while BRAVO waits ahead of it at
// idle. ALPHA passes BRAVO on the roll, lifts off and climbs out; both flights go on until each ends
// its own. The two had stood on the runway's one centre line, and ALPHA ran into BRAVO 13 s in.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <utility>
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

// Whether the two flew on, each machine's trace whole up to the same stretch of flight: neither
// shows the other's aircraft out of the world (destroyed, as a collision leaves both), ALPHA climbed
// out far beyond BRAVO, and BRAVO still stands near where it started.
testing::AssertionResult flew_on_apart(const std::vector<AircraftSighting>& alpha, const std::vector<AircraftSighting>& bravo) {
    constexpr size_t LINES = FLIGHT_PERIODS / DIGEST_STEP;
    if (alpha.size() < LINES || bravo.size() < LINES)
        return testing::AssertionFailure() << "traces of " << alpha.size() << " and " << bravo.size() << " lines";
    for (const auto& [trace, name] : {std::pair{&alpha, "BRAVO"}, std::pair{&bravo, "ALPHA"}})
        for (const AircraftSighting& s : *trace)
            if (s.other_seen && s.out) return testing::AssertionFailure() << name << " destroyed at clock " << s.clock;
    const WorldPoint &alpha_last = alpha.back().own, &bravo_start = bravo.front().own;
    if (alpha_last.z < 300 * FOOT) return testing::AssertionFailure() << "ALPHA " << alpha_last.z / FOOT << " ft up";
    if (distance(alpha_last, bravo_start) < 3000 * FOOT) return testing::AssertionFailure() << "ALPHA still near BRAVO";
    if (distance(bravo.back().own, bravo_start) > 300 * FOOT) return testing::AssertionFailure() << "BRAVO moved off";
    return testing::AssertionSuccess();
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
    // Neither ends its flight before the other has traced the whole stretch: a partner's end takes
    // its aircraft out of the other's world.
    for (int run = 0; run < 2; ++run)
        scripts[size_t(run)].touch(std::string("flown-") + RUNS[run]).wait(std::string("flown-") + RUNS[1 - run]).alt_x().look("debrief");
    // Judged while the games' directories are there, so that a failure keeps them.
    steps.push_back({"traced", [](const VyrPair& pair) {
                         const std::filesystem::path marks = pair.home(0).parent_path();
                         if (!std::filesystem::exists(marks / "flown-a") || !std::filesystem::exists(marks / "flown-b"))
                             return false;
                         EXPECT_TRUE(flew_on_apart(read_aircraft_trace(pair.home(0)), read_aircraft_trace(pair.home(1))));
                         return true;
                     },
                     {}, {}, THROUGH_A_CRASH});  // the flight's 45 s under the sanitizers on a busy machine
    steps.push_back(on_both("debrief", debriefed));

    expect_both_quit(play("take_off", Link::NETWORK, scripts, std::move(steps)));
}

}  // namespace
}  // namespace take_off
}  // namespace vyr::e2e::two_player_steps
