// A network two-player mission whose partner's program ends in order in flight (Ctrl+C, kill, a
// closed terminal): the survivor is told, flies on at its own pace, and its Alt+X ends its flight.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/screen_text.h"
#include "tests/e2e/two_player_steps.h"
#include "tests/support/scratch.h"

namespace vyr::e2e::two_player_steps {
namespace ended_flight {
namespace {

// ALPHA's two digests of its flight clock, this many periods apart on its own clock, which never
// runs ahead of real time on a network: 5 s at least. A frame moves the flight clock on by the clock
// units (two a period) since the frame before, 200 at most. Flying on, however busy the machine,
// ALPHA's moves by nearly all 1,000 of them; waiting out an 11 s give-up each frame for the gone
// partner's state, by one frame's 200 at most.
constexpr int STRETCH = 500;

// How far the flight clock moved between the first two digest lines; none before both are written.
std::optional<int> flown(const std::vector<std::string>& digest_lines) {
    if (digest_lines.size() < 2) return std::nullopt;
    const auto clock = [](const std::string& line) { return std::atoi(line.c_str() + std::string("clock ").size()); };
    return clock(digest_lines[1]) - clock(digest_lines[0]);
}

// At least half of the stretch's clock units, which only a machine drawing its own frames reaches.
bool paced(int units) { return units >= STRETCH; }

// Whether ALPHA's digests, read while it still writes them (whole lines only), show it paced; none
// before both are written.
std::optional<bool> paced_so_far(const VyrPair& pair) {
    std::string text = read_bytes(pair.home(0) / DIGEST_FILE);
    text.erase(text.find_last_of('\n') + 1);
    const std::optional<int> units = flown(lines_of(text));
    if (!units) return std::nullopt;
    return paced(*units);
}

struct EndedCase {
    const char* name;
    int aloft;  // clock units of ALPHA's flight before BRAVO is ended
};

class TwoPlayerEndedFlight : public testing::TestWithParam<EndedCase> {};

// Single Missions over the network, ALPHA leading; as both begin to fly, or 2 s into ALPHA's flight,
// BRAVO's program is ended in order (SIGTERM to its process group) and sends its leaving block.
// ALPHA told "BRAVO LEFT" but waited out its give-up for BRAVO's state every frame: a frame every
// few seconds, its Alt+X answered only 20-30 s later. Now it flies on at its own pace (the digests,
// which fail the test the moment they show a crawl), its Alt+X takes it to the debrief, and
// Ctrl+Q ends the program.
TEST_P(TwoPlayerEndedFlight, APartnerEndedInOrderLeavesTheSurvivorFlyingAtItsOwnPace) {
    const EndedCase& c = GetParam();
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    onto_takeoff(scripts, steps, Link::NETWORK);
    scripts[1].wait("never");
    steps.push_back(both_flying("flying", 1));
    const int aloft = c.aloft;
    steps.push_back({"aloft", [aloft](const VyrPair& pair) { return flight_clock(pair.home(0) / FLIGHT_FILE) >= aloft; }});
    steps.push_back(signalled("bravo-ended", 1, SIGTERM));
    scripts[0].wait("bravo-ended").look("told");
    steps.push_back(on_run(0, "told", anywhere([](const Capture& c) { return cockpit_message_showing(c, "BRAVO LEFT"); })));
    scripts[0].line(std::string("digest ") + DIGEST_FILE).pause(STRETCH).line(std::string("digest ") + DIGEST_FILE);
    steps.push_back({"paced", [](const VyrPair& pair) { return paced_so_far(pair) == true; }, {},
                     [](const VyrPair& pair) { return paced_so_far(pair) == false; }});
    scripts[0].alt_x().look("debrief");
    steps.push_back(on_run(0, "debrief", debriefed));

    const Played played = play(c.name, Link::NETWORK, scripts, std::move(steps), {}, false, std::chrono::seconds(240));
    EXPECT_EQ(played.missed, "") << "never held";
    const std::optional<int> units = flown(played.results[0].digest_lines);
    ASSERT_TRUE(units) << "ALPHA's digests\n" << played.results[0].output;
    EXPECT_PRED1(paced, *units) << "ALPHA's flight clock in " << STRETCH << " periods of its own, of " << 2 * STRETCH;
    EXPECT_EQ(played.results[1].exit_code, 0) << "BRAVO ended in order\n" << played.results[1].output;
    EXPECT_EQ(played.results[0].exit_code, CTRL_Q_STATUS) << played.results[0].output;
}

INSTANTIATE_TEST_SUITE_P(InFlight, TwoPlayerEndedFlight,
                         testing::Values(EndedCase{"AsTheFlightsBegin", 0}, EndedCase{"TwoSecondsIntoTheFlight", 400}),
                         [](const testing::TestParamInfo<EndedCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace ended_flight
}  // namespace vyr::e2e::two_player_steps
