// Two machines whose players press in an order no main path takes: a link lost under one machine's
// debrief.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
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
    expect_both_quit(play("debrief-lost", Link::CABLE, scripts, std::move(steps)));
}

}  // namespace
}  // namespace order
}  // namespace vyr::e2e::two_player_steps
