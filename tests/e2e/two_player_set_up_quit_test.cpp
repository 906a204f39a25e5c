// A network partner whose program ends in order during a mission's set-up (a closed terminal,
// Ctrl+C, kill) says it leaves: the other machine is taken back to its two-player screen at once,
// told who left, and its Back there works.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace set_up_quit {
namespace {

struct QuitCase {
    const char* name;
    int gone;     // the run ended by SIGTERM: 0 ALPHA, the leader; 1 BRAVO, the follower
    bool on_map;  // else on the War Zone
};

// The briefing map's text box under the map, in the debrief's teal.
bool briefing_box_shown(const Capture& c, const fs::path&) { return pixels_of_colour(c, REPORT_TEAL, 80, 400, 550, 456) > 15000; }

class TwoPlayerSetUpQuit : public testing::TestWithParam<QuitCase> {};

// Single Missions over the network: ALPHA presses "Start Game", BRAVO follows once ALPHA's War
// Zone is up; for the map ALPHA loads Israel's first mission. There the one run is ended by SIGTERM.
// The survivor stayed on its War Zone or map, told nothing, its screens quietly made its own: it is
// now back on its two-player screen, told, and its Back takes it on to the Combat Screen.
TEST_P(TwoPlayerSetUpQuit, APartnerEndedInOrderTakesTheOtherBackToItsTwoPlayerScreenTold) {
    const QuitCase& c = GetParam();
    const int survivor = 1 - c.gone;
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    choose_single_missions(scripts, steps, Link::NETWORK);
    scripts[0].click(START_X, START_Y).look("zone-a");
    scripts[1].wait("zone-a").click(START_X, START_Y).look("zone-b");
    steps.push_back(on_run(0, "zone-a", anywhere(shows_war_zone)));
    steps.push_back(on_run(1, "zone-b", anywhere(shows_war_zone)));
    if (c.on_map) {
        scripts[0].click(ISRAEL_X, ISRAEL_Y).look("list").click(FIRST_LINE_X, FIRST_LINE_Y).look("line");
        scripts[0].click(LOAD_X, LOAD_Y).look("map");
        scripts[1].look("list").look("line").look("remote-map");
        for (const Step& step : {on_both("list", anywhere(shows_mission_list)), on_both("line", description_shown),
                                 on_run(0, "map", takeoff_shown), on_run(1, "remote-map", briefing_box_shown)})
            steps.push_back(step);
    }
    scripts[size_t(c.gone)].wait("never");
    steps.push_back(signalled("ended", c.gone, SIGTERM));
    scripts[size_t(survivor)].look("freed").click(BACK_X, BACK_Y).look("back");
    steps.push_back(on_run(survivor, "freed", told_left(NAMES[c.gone])));
    steps.push_back(on_run(survivor, "back", anywhere(shows_war_zone)));

    const Played played = play(c.name, Link::NETWORK, scripts, std::move(steps), {}, false, std::chrono::seconds(120));
    EXPECT_EQ(played.missed, "") << "never held";
    EXPECT_EQ(played.results[size_t(c.gone)].exit_code, 0) << NAMES[c.gone] << " ended in order\n"
                                                           << played.results[size_t(c.gone)].output;
    EXPECT_EQ(played.results[size_t(survivor)].exit_code, CTRL_Q_STATUS) << NAMES[survivor] << "\n"
                                                                         << played.results[size_t(survivor)].output;
}

INSTANTIATE_TEST_SUITE_P(Ended, TwoPlayerSetUpQuit,
                         testing::Values(QuitCase{"FollowerOnTheWarZone", 1, false}, QuitCase{"LeaderOnTheMap", 0, true}),
                         [](const testing::TestParamInfo<QuitCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace set_up_quit
}  // namespace vyr::e2e::two_player_steps
