// Two machines back from a linked flight, over a serial cable or the network: "Start Game" takes
// them into the next game however the last one ended; the other machine's "Start Game" leaves this
// one's debrief behind; a follower whose pilot may not fly strands no one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace return_games {
namespace {

// Two combats on one channel, or over one cable, and a mission over the cable after them: each
// return from a flight shows "Start Game" on both, and the press of either starts the next game.
// Over the network each machine presses, ALPHA first, BRAVO once ALPHA's press was taken; over the
// cable BRAVO starts the second combat, ALPHA the mission.
void two_combats(Link link) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(link, steps);
    for (int combat = 1; combat <= 2; ++combat) {
        const std::string n = std::to_string(combat);
        if (link == Link::NETWORK) {
            scripts[0].click(START_X, START_Y).look("pressed" + n);
            scripts[1].wait("pressed" + n).click(START_X, START_Y);
            steps.push_back(on_run(0, "pressed" + n, left_two_player_screen));
        } else {
            press_start_game(scripts, combat - 1, combat == 1);
        }
        steps.push_back(both_flying("flying" + n, combat));
        // Over the network ALPHA flies on once BRAVO has left; over the cable BRAVO's end is ALPHA's.
        for (int run = 0; run < 2; ++run) {
            scripts[size_t(run)].wait("flying" + n);
            if (run == 1 || link == Link::NETWORK) scripts[size_t(run)].alt_x();
            scripts[size_t(run)].look("back" + n);
        }
        // Over the network each game joins the channel again: the next press needs the other found.
        steps.push_back(on_both("back" + n, link == Link::NETWORK ? says(FOUND_ONE) : Look(on_two_player_screen)));
    }
    if (link == Link::CABLE) {
        choose_single_missions(scripts, steps, link);
        fly_cable_mission(scripts, steps, "3", 3);
    }
    expect_both_quit(play(link == Link::CABLE ? "combats-cable" : "combats-network", link, scripts, std::move(steps)));
}

TEST(TwoPlayerReturn, TwoCombatsInARowOverTheNetworkEachStartedFromStartGameOnBoth) { two_combats(Link::NETWORK); }
TEST(TwoPlayerReturn, TwoCombatsInARowOverACableAndAMissionAfterThemEachStartedFromStartGame) { two_combats(Link::CABLE); }

// Over a cable, after a mission: BRAVO leaves its debrief and presses "Start Game" while ALPHA still
// reads its own. ALPHA is taken to the War Zone as a map Exit of its own would have taken it back
// first; its Back there takes both back to the two-player screen, and the next mission flies.
TEST(TwoPlayerReturn, ThePartnersStartGameTakesThisMachineOutOfItsDebriefFirst) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::CABLE, steps);
    choose_single_missions(scripts, steps, Link::CABLE);
    fly_cable_mission(scripts, steps, "1", 1);
    scripts[1].click(MAP_EXIT_X, MAP_EXIT_Y).look("bravo-back").click(START_X, START_Y);
    steps.push_back(on_run(1, "bravo-back", on_two_player_screen));
    for (Script& script : scripts) script.look("pulled");
    steps.push_back(on_both("pulled", anywhere(shows_war_zone)));
    scripts[0].click(BACK_X, BACK_Y);
    for (Script& script : scripts) script.look("back");
    steps.push_back(on_both("back", on_two_player_screen));
    fly_cable_mission(scripts, steps, "2", 2);
    expect_both_quit(play("debrief-pull", Link::CABLE, scripts, std::move(steps)));
}

// A log file of the pilot: the call sign, 14 words (radio call sign, rank, status, the kills and
// losses, the times, the status hour, the default flag, the medals), no missions, no current
// campaign, four campaign blocks at level 3 and no zone won.
std::string pilot_log(const std::string& call_sign, int32_t rank, int32_t status, int32_t default_flag) {
    std::string bytes = call_sign + '\0';
    auto word = [&](int32_t value) {
        char le[4];
        for (int i = 0; i < 4; ++i) le[i] = char(uint32_t(value) >> (8 * i));
        bytes.append(le, 4);
    };
    for (int32_t value : {19, rank, status, 0, 0, 0, 1, 0, 0, 0, default_flag, 0, 0, 0}) word(value);
    word(-1);
    word(0);
    for (int zone = 1; zone <= 4; ++zone)
        for (int32_t value : {3, 0, 0, -1}) word(value);
    word(-1);
    return bytes;
}

// A player's directory whose current pilot was Killed In Action (file 2) beside the default log.
const std::vector<std::pair<std::string, std::string>> KILLED_PILOT = {
    {"log/current.log", std::string("0", 2)},
    {"log/user.0", std::string("2 ", 3)},
    {"log/log0.1", pilot_log("de Fault", 6, 2, 1)},
    {"log/log0.2", pilot_log("Fallen", 2, 8, 0)},
};

// The Log Screen, where another pilot is chosen: its "UP" and "DN" buttons, green, beside the
// plates of "CREATE", "DELETE" and "RENAME".
bool log_screen_shown(const Capture& c, const fs::path&) {
    for (int y : {125, 150}) {
        const auto pixel = c.at(290, y);
        if (pixel[1] < 200 || pixel[0] > 160) return false;
    }
    for (int y : {112, 145, 175})
        if (!is_plate_colour(c.at(330, y))) return false;
    return true;
}

// BRAVO's pilot was Killed In Action. Over a cable ALPHA's "Start Game" links them, BRAVO shows its
// Log Screen and gives the link up, and ALPHA, its wait for BRAVO's menu data timed out, is back on
// the two-player screen with the lost link's lines. Over the network BRAVO's own "Start Game", after
// ALPHA's, shows the Log Screen and ends the game on both: ALPHA is told so on its two-player screen.
TEST(TwoPlayerReturn, AFollowerWhosePilotWasKilledLeavesNoOneWaiting) {
    for (const Link link : {Link::CABLE, Link::NETWORK}) {
        SCOPED_TRACE(link == Link::CABLE ? "cable" : "network");
        std::vector<Step> steps;
        std::array<Script, 2> scripts = onto_two_player_screens(link, steps);
        choose_single_missions(scripts, steps, link);
        if (link == Link::CABLE) press_start_game(scripts, 0, true);
        if (link == Link::NETWORK) {
            scripts[0].click(START_X, START_Y).look("pressed");
            scripts[1].wait("pressed").click(START_X, START_Y);
            steps.push_back(on_run(0, "pressed", left_two_player_screen));
        }
        scripts[1].look("log-screen");
        steps.push_back(on_run(1, "log-screen", log_screen_shown));
        const std::string lost = link == Link::CABLE ? "Data link lost - Resetting modem" : "Data link lost - Select network channel";
        scripts[0].look("told");
        steps.push_back(on_run(0, "told", says(lost)));
        expect_both_quit(play(link == Link::CABLE ? "killed-cable" : "killed-network", link, scripts, std::move(steps),
                              KILLED_PILOT, link == Link::CABLE));
    }
}

}  // namespace
}  // namespace return_games
}  // namespace vyr::e2e::two_player_steps
