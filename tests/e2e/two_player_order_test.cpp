// Two machines whose players press in an order no main path takes: a link lost under one machine's
// debrief, and a game-type change on player 2's two-player screen after player 1's "Start Game".
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace order {
namespace {

// Over a cable, after a mission: BRAVO quits from its debrief, and ALPHA's link is given up while
// ALPHA still reads its own ("Data link lost - Resetting modem" on its two-player screen). Its Back
// there takes ALPHA to the Combat Screen, four plates laid out as the War Zone's, whose Two Player
// (where the War Zone has a zone) takes it back.
TEST(TwoPlayerOrder, ALinkLostUnderTheDebriefLeavesTheTwoPlayerScreensBackWorking) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::CABLE, steps);
    choose_single_missions(scripts, steps, Link::CABLE);
    fly_cable_mission(scripts, steps, "1", 1);
    // BRAVO's script ends at its debrief, with Ctrl+Q.
    scripts[0].look("lost").click(BACK_X, BACK_Y).look("left").click(TWO_PLAYER_X, TWO_PLAYER_Y).look("again");
    steps.push_back(on_run(0, "lost", says("Data link lost - Resetting modem")));
    steps.push_back(on_run(0, "left", anywhere(shows_war_zone)));
    steps.push_back(on_run(0, "again", on_two_player_screen));
    // The link lost here is the test's own: BRAVO quits under it.
    expect_both_quit(play("debrief-lost", Link::CABLE, scripts, std::move(steps), {}, true));
}

constexpr const char* NETWORK_LOST = "Data link lost - Select network channel";
constexpr int CHANNEL_PLUS_X = 295, CHANNEL_PLUS_Y = 172;

// The channel chosen again: "Network installed on channel 2", and the other machine found there.
bool found_on_channel_2(const Capture& c, const fs::path& home) {
    const int installed = message_line_showing(c, "Network installed on channel 2");
    return on_two_player_screen(c, home) && installed >= 0 &&
           message_line_shows(c, glyph_pixels(FOUND_ONE), installed + 1);
}

// Single Missions over the network: ALPHA, player 1, presses "Start Game" and waits on its War Zone
// for BRAVO; BRAVO turns the game type instead. Both are told and back on their two-player screens,
// and each, choosing channel 2, finds the other there.
TEST(TwoPlayerOrder, Player2sGameTypeAfterPlayer1sStartGameEndsTheSetUpOnBoth) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    choose_single_missions(scripts, steps, Link::NETWORK);
    scripts[0].click(START_X, START_Y).look("waiting");
    scripts[1].wait("waiting").click(GAME_MODE_X, GAME_MODE_Y);
    steps.push_back(on_run(0, "waiting", anywhere(shows_war_zone)));
    for (Script& script : scripts) script.look("told");
    steps.push_back(on_both("told", says(NETWORK_LOST)));
    scripts[0].click(CHANNEL_PLUS_X, CHANNEL_PLUS_Y).touch("alpha-on-2");
    scripts[1].wait("alpha-on-2").click(CHANNEL_PLUS_X, CHANNEL_PLUS_Y);
    for (Script& script : scripts) script.look("relinked");
    steps.push_back(on_both("relinked", found_on_channel_2));
    expect_both_quit(play("game-type-after-start", Link::NETWORK, scripts, std::move(steps)));
}

}  // namespace
}  // namespace order
}  // namespace vyr::e2e::two_player_steps
