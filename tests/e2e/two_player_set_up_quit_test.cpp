// A network partner whose program ends in order during a mission's set-up (a closed terminal,
// Ctrl+C, kill) says it leaves: the other machine is taken back to its two-player screen at once,
// told who left, and its Back there works. A machine that leaves the channel before either pressed
// "Start Game" is gone from it: the one left finds no one to start with until a machine joins.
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

// Every step held, the run `gone` ended in order by its signal, the survivor by its Ctrl+Q.
void expect_ended_in_order(const Played& played, int gone) {
    const int survivor = 1 - gone;
    EXPECT_EQ(played.missed, "") << "never held";
    EXPECT_EQ(played.results[size_t(gone)].exit_code, 0) << NAMES[gone] << " ended in order\n" << played.results[size_t(gone)].output;
    EXPECT_EQ(played.results[size_t(survivor)].exit_code, CTRL_Q_STATUS) << NAMES[survivor] << "\n"
                                                                         << played.results[size_t(survivor)].output;
}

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

    expect_ended_in_order(play(c.name, Link::NETWORK, scripts, std::move(steps), {}, false, std::chrono::seconds(120)), c.gone);
}

INSTANTIATE_TEST_SUITE_P(Ended, TwoPlayerSetUpQuit,
                         testing::Values(QuitCase{"FollowerOnTheWarZone", 1, false}, QuitCase{"LeaderOnTheMap", 0, true}),
                         [](const testing::TestParamInfo<QuitCase>& c) { return std::string(c.param.name); });

struct UnpressedCase {
    const char* name;
    int gone;  // the run ended: 0 ALPHA, player 1; 1 BRAVO, player 2
    int signal;
};

class TwoPlayerUnpressedQuit : public testing::TestWithParam<UnpressedCase> {};

inline constexpr const char* NO_ONE = "You must have one other player";

// Both in the channel, Single Missions chosen, neither has pressed "Start Game"; one run's game is
// ended in order. The survivor read "Found one other player" for as long as watched, and its press
// opened a War Zone that waited on the gone machine and then lost the link: it is now refused for
// want of a player and stays on its two-player screen, whose Back leaves for the Combat Screen.
TEST_P(TwoPlayerUnpressedQuit, TheMachineLeftInTheChannelIsRefusedForWantOfAPlayer) {
    const UnpressedCase& c = GetParam();
    const int survivor = 1 - c.gone;
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    choose_single_missions(scripts, steps, Link::NETWORK);
    scripts[size_t(c.gone)].wait("never");
    // Its leaving block is sent before its program ends: by then it waits in the survivor's socket.
    scripts[size_t(survivor)].wait("gone").click(START_X, START_Y).look("refused").click(BACK_X, BACK_Y).look("back");
    const int gone = c.gone;
    for (const Step& step : {signalled("ended", gone, c.signal),
                             Step{"gone", [gone](const VyrPair& pair) { return run_has_ended(pair.ids()[size_t(gone)]); }},
                             on_run(survivor, "refused", says(NO_ONE)), on_run(survivor, "back", anywhere(shows_war_zone))})
        steps.push_back(step);

    expect_ended_in_order(play(c.name, Link::NETWORK, scripts, std::move(steps)), c.gone);
}

INSTANTIATE_TEST_SUITE_P(Ended, TwoPlayerUnpressedQuit,
                         testing::Values(UnpressedCase{"Player2BySigterm", 1, SIGTERM}, UnpressedCase{"Player1BySighup", 0, SIGHUP}),
                         [](const testing::TestParamInfo<UnpressedCase>& c) { return std::string(c.param.name); });

inline constexpr int CHANNEL_MINUS_X = 270, CHANNEL_PLUS_X = 295, CHANNEL_Y = 172;

// `text` told on the two-player screen after `after`.
Look says_after(const std::string& after, const std::string& text) {
    return [after, text](const Capture& c, const fs::path& home) {
        return on_two_player_screen(c, home) && message_line_below(c, after, text);
    };
}

// BRAVO leaves for channel 2 before either pressed "Start Game": ALPHA's press on channel 1 is
// refused for want of a player. BRAVO comes back, each finds the other again, and a combat flies.
TEST(TwoPlayerUnpressedLeaving, AMachineBackInTheChannelIsFoundAgainAndACombatFlies) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    scripts[1].click(CHANNEL_PLUS_X, CHANNEL_Y).look("moved");
    scripts[0].wait("moved").click(START_X, START_Y).look("refused");
    scripts[1].wait("refused").click(CHANNEL_MINUS_X, CHANNEL_Y);
    scripts[0].look("found-again");
    scripts[1].look("found-again");
    for (const Step& step : {on_run(1, "moved", says("Network installed on channel 2")), on_run(0, "refused", says(NO_ONE)),
                             Step{"found-again", {},
                                  {{0, says_after(NO_ONE, FOUND_ONE)}, {1, says_after("Network installed on channel 2", FOUND_ONE)}}}})
        steps.push_back(step);
    scripts[0].click(START_X, START_Y).look("pressed");
    scripts[1].wait("pressed").click(START_X, START_Y);
    steps.push_back(on_run(0, "pressed", left_two_player_screen));
    steps.push_back(both_flying("flying", 1));
    for (Script& script : scripts) script.wait("flying").alt_x();
    expect_both_quit(play("back-in-channel", Link::NETWORK, scripts, std::move(steps)));
}

}  // namespace
}  // namespace set_up_quit
}  // namespace vyr::e2e::two_player_steps
