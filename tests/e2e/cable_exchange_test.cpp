// Two machines set up a mission over a serial cable, ALPHA leading as player 1 and BRAVO following
// as player 2, while the leader leaves its briefing map, or the cable fails under a press: a relay
// in the test carries the bytes between the runs' pseudo-terminals, and cuts or mends the cable
// when the runs' marks say.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

const char* const SIDES[2] = {"a", "b"};
constexpr int KOREA_Y = 165, LINE_1_Y = 85, LINE_2_Y = 101;

// Single Missions, BRAVO on "Player 2", "Start Game" on both once both are on the two-player
// screen: the link agrees, and both go on to the War Zone screen, where ALPHA chooses at 1200.
std::string mission_link(int run) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "260 click 590 107\n";
    return script + "280 click 610 75\n300 touch ../linking-" + SIDES[run] + "\n300 wait ../linking-" + SIDES[1 - run] +
           "\n350 click 580 410\n";
}

// ALPHA's Korea, its first line and "Load Mission": the briefing map is up by `t`.
std::string alpha_loads_first_line(int t) {
    return "1200 click 500 " + std::to_string(KOREA_Y) + "\n1700 click 100 " + std::to_string(LINE_1_Y) +
           "\n2100 click 580 410\n" + std::to_string(t) + " touch ../a-map\n";
}

std::array<PairedRun, 2> cable_pair(const std::array<CableRelay::End, 2>& ends, const std::array<std::string, 2>& scripts) {
    std::array<PairedRun, 2> runs;
    for (size_t i = 0; i < 2; ++i)
        runs[i] = PairedRun{in_time_order(scripts[i]), {"VYR_COM2=" + ends[i].com2, FRAME_TRACE}, {RETURNING_PLAYER}};
    return runs;
}

// Beside the runs' directories, where their scripts wait and mark.
std::filesystem::path beside(const VyrPair& pair, const std::string& name) { return pair.home(0).parent_path() / name; }

// Waits for a run's mark, at most four minutes, or until the runs are over.
bool marked(const VyrPair& pair, const std::string& name, const std::atomic<bool>& over) {
    return await_mark(beside(pair, name), std::chrono::minutes(4), &over);
}

// The runs of a pair over a pty cable, with `steer` acting on the relay from a thread of its own
// while they run; both must end by their Ctrl+Q, and `check` reads what they left.
void run_over_cable(const char* name, const std::array<std::string, 2>& scripts,
                    const std::function<void(VyrPair&, CableRelay&, const std::atomic<bool>&)>& steer,
                    const std::function<void(const VyrPair&)>& check) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    EXPECT_TRUE(relay.open());
    VyrPair pair(dir, name, cable_pair(ends, scripts));
    std::atomic<bool> over{false};
    std::thread steering([&] { steer(pair, relay, over); });
    // Each run ends by its Ctrl+Q; one that hangs is ended at the limit, well within the suite's.
    const auto results = pair.wait(std::chrono::seconds(420));
    over = true;
    steering.join();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << SIDES[i] << results[size_t(i)].output;
    check(pair);
}

void steer_nothing(VyrPair&, CableRelay&, const std::atomic<bool>&) {}

// The mission list's description of the chosen line, right of the list.
bool same_description(const Capture& a, const Capture& b) { return same_pixels(a, b, 330, 70, 626, 370); }

// ALPHA loads Korea's first mission, leaves the briefing map by its "Exit", chooses the second line,
// loads it and takes off. BRAVO's map of the first mission closes as soon as the second line
// reaches it, its list showing that line as ALPHA's does; then both fly, until ALPHA ends the
// flight, which ends BRAVO's, and Ctrl+Q ends the debrief on both.
TEST(CableExchange, TheLeadersMapExitAnotherLineLoadAndTakeoffAreFollowedAndBothFly) {
    const std::string alpha = mission_link(0) + alpha_loads_first_line(2900) + "2900 click 610 470\n3400 click 100 " +
                              std::to_string(LINE_2_Y) + "\n3402 touch ../a-line-2\n3402 record 300 list.ppm\n"
                              "3800 click 580 410\n4600 click 600 29\n" + wait_for_both(4700, FLIGHT_FILE) +
                              capture_on_both(4900, "flying") + alt_x(5000 + SERIES_TICKS) +
                              std::to_string(5200 + SERIES_TICKS) + " touch ../a-ended\n" + quit_at(6200 + SERIES_TICKS);
    const std::string bravo = mission_link(1) + "1000 wait ../a-line-2\n1010 record 1200 list.ppm\n" +
                              wait_for_both(2300, FLIGHT_FILE) + capture_on_both(2500, "flying") + std::to_string(2510 + SERIES_TICKS) +
                              " wait ../a-ended\n" + quit_at(3500 + SERIES_TICKS);
    run_over_cable("map-exit", {alpha, bravo}, steer_nothing, [](const VyrPair& pair) {
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(first_showing(pair.home(i), "flying", shows_flight)) << SIDES[i];
        const auto alpha_frames = read_recording(pair.home(0) / "list.ppm");
        ASSERT_FALSE(alpha_frames.empty());
        const Capture& alpha_list = alpha_frames.back();
        EXPECT_GT(pixels_of_colour(alpha_list, WHITE, 330, 70, 626, 370), 200) << "the second line's description";
        bool followed = false;
        for (const Capture& frame : read_recording(pair.home(1) / "list.ppm")) followed = followed || same_description(alpha_list, frame);
        EXPECT_TRUE(followed) << "BRAVO's list never showed the second line, as ALPHA's did";
    });
}

constexpr int LOST_CAPTURES = 32, LOST_STEP = 500;

// Either screen after the link was given up: the two-player screen, the lost link told.
bool tells_link_lost(const Capture& c) {
    const int line = message_line_showing(c, "No response - Timed out");
    return line >= 0 && message_line_showing(c, "Data link lost - Resetting modem") == line + 1;
}

// ALPHA's map is up when the cable is cut; ALPHA then presses "Takeoff", which waits on the link
// until it is given up: the press is refused with the lost link's lines, no flight starts, and
// Ctrl+Q ends both runs. The link gives up after a fixed number of the clock's periods without an
// answer, which the captures' window outlasts.
TEST(CableExchange, ATakeoffPressedOnADeadCableEndsWithTheLostLinkAndCtrlQQuits) {
    const int t = 2900, end = t + 40 + LOST_STEP * LOST_CAPTURES;
    const std::string alpha = mission_link(0) + alpha_loads_first_line(t) + std::to_string(t + 10) + " wait ../cut\n" +
                              std::to_string(t + 20) + " click 600 29\n" + capture_series(t + 40, "after", LOST_CAPTURES, LOST_STEP) +
                              std::to_string(end) + " touch ../a-done\n" + quit_at(end + 10);
    const std::string bravo = mission_link(1) + "1000 wait ../a-done\n" + capture_series(1010, "end") + quit_at(1020 + SERIES_TICKS);
    const auto steer = [](VyrPair& pair, CableRelay& relay, const std::atomic<bool>& over) {
        if (!marked(pair, "a-map", over)) return;
        pair.expect_lost_links();
        relay.cut();
        make_mark(beside(pair, "cut"));
    };
    run_over_cable("dead-cable", {alpha, bravo}, steer, [](const VyrPair& pair) {
        const auto after = read_series(pair.home(0), "after", LOST_CAPTURES);
        ASSERT_EQ(after.size(), size_t(LOST_CAPTURES));
        int told = -1;
        for (int i = 0; i < LOST_CAPTURES; ++i) {
            EXPECT_FALSE(shows_flight(after[size_t(i)])) << i;
            if (told < 0 && tells_link_lost(after[size_t(i)])) told = i;
        }
        ASSERT_GE(told, 0) << "ALPHA never told of the lost link";
        for (int i = told; i < LOST_CAPTURES; ++i) EXPECT_TRUE(tells_link_lost(after[size_t(i)])) << i;
        EXPECT_FALSE(std::filesystem::exists(pair.home(0) / FLIGHT_FILE));
        EXPECT_TRUE(first_showing(pair.home(1), "end", tells_link_lost)) << "BRAVO never told of the lost link";
    });
}

constexpr int AGAIN_CAPTURES = 40, AGAIN_STEP = 200;

// Both on the War Zone screen, what BRAVO sends is lost on the cable for a second or two, well
// within the link's patience: ALPHA goes back to the two-player screen and presses "Start Game"
// while its Back is not yet acknowledged, and the cable is mended as it presses. The lost frames
// are fetched again, the press crosses, and both link again and end on the War Zone screen.
TEST(CableExchange, AStartGamePressedWhileTheBackIsLateCrossesAndTheLinkHolds) {
    const std::string alpha = mission_link(0) + "1100 touch ../a-zone\n1110 wait ../cut\n1120 click 480 460\n"
                              "1220 click 580 410\n1222 touch ../a-start\n" +
                              capture_series(1230, "again", AGAIN_CAPTURES, AGAIN_STEP) + quit_at(1240 + AGAIN_STEP * AGAIN_CAPTURES);
    const std::string bravo = mission_link(1) + "1000 wait ../a-start\n" + capture_series(1010, "again", AGAIN_CAPTURES, AGAIN_STEP) +
                              quit_at(1020 + AGAIN_STEP * AGAIN_CAPTURES);
    const auto steer = [](VyrPair& pair, CableRelay& relay, const std::atomic<bool>& over) {
        if (!marked(pair, "a-zone", over)) return;
        relay.cut_from(1);
        make_mark(beside(pair, "cut"));
        if (marked(pair, "a-start", over)) relay.mend();
    };
    run_over_cable("late-back", {alpha, bravo}, steer, [](const VyrPair& pair) {
        for (int run = 0; run < 2; ++run) {
            const auto again = read_series(pair.home(run), "again", AGAIN_CAPTURES);
            ASSERT_EQ(again.size(), size_t(AGAIN_CAPTURES)) << SIDES[run];
            // ALPHA's Back was taken and its two-player screen drawn at once, not left black while
            // the Back waited on the cable; only a new agreement brings it to the War Zone again.
            if (run == 0) {
                EXPECT_FALSE(shows_war_zone(again[0]));
                EXPECT_LT(pixels_of_colour(again[0], {0, 0, 0}, 0, 0, 640, 480), 640 * 480 / 2) << "black";
            }
            EXPECT_TRUE(shows_war_zone(again.back())) << SIDES[run] << " not on the War Zone screen at the end";
            EXPECT_FALSE(std::any_of(again.begin(), again.end(), tells_link_lost)) << SIDES[run];
        }
    });
}

}  // namespace
}  // namespace vyr::e2e
