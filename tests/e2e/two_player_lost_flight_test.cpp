// A two-player mission whose partner's program ends under its take-off or its flight, over a cable
// or modems: the survivor, back on its two-player screen told the link is lost, can leave it by Back.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace lost_flight {
namespace {

struct LostFlightCase {
    const char* name;
    Link link;
    bool at_takeoff;  // BRAVO ends as ALPHA's "Takeoff" passed to it, else once both fly
};

// The whole screen black: the map gone, ALPHA's "Takeoff" passed to BRAVO, no frame of the flight drawn.
bool blacked_out(const Capture& c, const fs::path&) {
    return pixels_of_colour(c, {0, 0, 0}, 0, 0, 640, 480) == 640 * 480;
}

class TwoPlayerLostFlight : public testing::TestWithParam<LostFlightCase> {};

// Single Missions, ALPHA leading onto the map and pressing "Takeoff"; BRAVO's program is ended
// without a word (SIGKILL) then, or once both fly. ALPHA's two-player screen then says the link is
// lost ("Data link lost - Resetting modem"): its Back takes it to the Combat Screen, four plates
// laid out as the War Zone's, and Two Player back. The debrief under it kept its Back hook, and
// the Back did nothing.
TEST_P(TwoPlayerLostFlight, APartnerGoneUnderTheFlightLeavesTheSurvivorsBackWorking) {
    const LostFlightCase& c = GetParam();
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(c.link, steps);
    onto_takeoff(scripts, steps, c.link);
    scripts[1].wait("never");
    if (c.at_takeoff) {
        scripts[0].look("taking-off");
        steps.push_back(on_run(0, "taking-off", blacked_out));
    } else {
        steps.push_back(both_flying("flying", 1));
    }
    steps.push_back(signalled("bravo-gone", 1, SIGKILL));
    scripts[0].wait("bravo-gone");
    scripts[0].look("lost").click(BACK_X, BACK_Y).look("left").click(TWO_PLAYER_X, TWO_PLAYER_Y).look("again");
    steps.push_back(on_run(0, "lost", says("Data link lost - Resetting modem")));
    steps.push_back(on_run(0, "left", anywhere(shows_war_zone)));
    steps.push_back(on_run(0, "again", on_two_player_screen));
    // 53 s here at a load of 7, most of it the survivor's wait for a partner it no longer has.
    const Played played = play(c.name, c.link, scripts, std::move(steps), {}, true, std::chrono::seconds(240));
    EXPECT_EQ(played.missed, "") << "never held";
    EXPECT_EQ(played.results[0].exit_code, CTRL_Q_STATUS) << played.results[0].output;
}

INSTANTIATE_TEST_SUITE_P(Losses, TwoPlayerLostFlight,
                         testing::Values(LostFlightCase{"CableAtTakeoff", Link::CABLE, true},
                                         LostFlightCase{"CableInFlight", Link::CABLE, false},
                                         LostFlightCase{"ModemInFlight", Link::MODEM, false}),
                         [](const testing::TestParamInfo<LostFlightCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lost_flight
}  // namespace vyr::e2e::two_player_steps
