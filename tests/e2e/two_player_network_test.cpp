// Two machines fly a two-player combat over the two-player screen's "Network" connect type, on
// UDP over 127.0.0.1: ALPHA takes off first and serves, BRAVO joins; BRAVO ends its flight and
// ALPHA is told and flies on until it ends its own; both screens then read the same scores. In a
// two-player mission, ALPHA leaving the program takes BRAVO back to its two-player screen, its
// screens its own, and ALPHA going back from the Game Screen takes BRAVO back with it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/cable_relay.h"  // modem_message_lines
#include "tests/e2e/capture.h"
#include "tests/e2e/capture_series.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/udp_relay.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

namespace vyr::e2e {
namespace {

// A flight may start seconds late on either machine: BRAVO leaves well after that.
constexpr int BRAVO_QUITS = 3530, ALPHA_QUITS = 4330;
constexpr int FIRST_FRAME = 3400, FRAME_STEP = 100, LAST_FRAME = 4300;
// ALPHA's looks at BRAVO's aircraft, each with its digest; BRAVO's own track around them.
constexpr int SIGHTINGS = 8, FIRST_SIGHTING = 3100, SIGHTING_STEP = 25;
// From BRAVO's Alt+X on, ALPHA records every frame: a notice lives 200 ticks of flight, which a
// loaded machine's long frames may pass in one frame.
constexpr int TOLD_TICKS = 300;

// A script's lines by time, so that lines of different steps interleave in order.
using Script = std::multimap<int, std::string>;

// Lines of a script's text (script_lines.h) in the script.
void add_text(Script& script, const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) script.emplace(std::atoi(line.c_str()), line.substr(line.find(' ') + 1));
}

// A series of captures (capture_series) in the script.
void add_series(Script& script, int t, const std::string& stem) { add_text(script, capture_series(t, stem)); }

std::string text_of(const Script& script) {
    std::string text;
    for (const auto& [t, line] : script) text += std::to_string(t) + " " + line + "\n";
    return text;
}

// Combat, Two Player, "Network"; once both are in the channel ALPHA presses "Start Game", and
// BRAVO just after. Frames of the flight, its end, the screen after, and Ctrl+Q.
std::string network_script(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    Script script = {{60, "click 500 215"}, {200, "click 500 360"}};
    // The channel's first port is ALPHA's, so ALPHA is player 0 and serves: BRAVO joins after it.
    if (run == 1) script.emplace(300, "wait ../in-channel-a");
    script.emplace(305, "click 160 143");
    script.emplace(400, "touch ../in-channel-" + own);
    script.emplace(400, "wait ../in-channel-" + other);
    // Each machine starts its flight when it takes "Start Game" in, and a clock that ran behind
    // real time on a loaded machine catches up in flight: ALPHA's, run through the screens while
    // BRAVO waited, carried it past BRAVO, off its forward view. So ALPHA too waits, idle, right
    // before it presses, until BRAVO has seen it is about to.
    if (run == 0) {
        script.emplace(600, "touch ../alpha-takes-off");
        script.emplace(600, "wait ../bravo-ready");
        script.emplace(605, "click 580 410");
    } else {
        script.emplace(600, "wait ../alpha-takes-off");
        script.emplace(601, "touch ../bravo-ready");
        script.emplace(620, "click 580 410");
    }
    for (int t = FIRST_FRAME; t <= LAST_FRAME; t += FRAME_STEP)
        script.emplace(t, "capture f" + std::to_string(t) + ".ppm");
    for (int i = 0; i < SIGHTINGS && run == 0; ++i) {
        script.emplace(FIRST_SIGHTING + SIGHTING_STEP * i, "capture s" + std::to_string(i) + ".ppm");
        script.emplace(FIRST_SIGHTING + SIGHTING_STEP * i, "digest digest.txt");
    }
    // The machines measure their own flight time, and a loaded one falls behind the other: they
    // meet again before the looks, so that BRAVO's track covers the time ALPHA looks at it.
    script.emplace(FIRST_SIGHTING - 201, "touch ../at-sightings-" + own);
    script.emplace(FIRST_SIGHTING - 201, "wait ../at-sightings-" + other);
    for (int t = FIRST_SIGHTING - 200; t < BRAVO_QUITS && run == 1; t += 10) script.emplace(t, "digest digest.txt");
    // Either flight may have started late: BRAVO quits only once ALPHA is there to look.
    script.emplace(BRAVO_QUITS - 1, "touch ../at-bravo-quits-" + own);
    script.emplace(BRAVO_QUITS - 1, "wait ../at-bravo-quits-" + other);
    add_text(script, alt_x(run ? BRAVO_QUITS : ALPHA_QUITS));
    // The notice ALPHA is judged by comes when BRAVO ends its flight, however far either clock lags
    // the other's: ALPHA starts looking then, not a fixed time after the meeting.
    if (run == 1) script.emplace(BRAVO_QUITS + 7, "touch ../bravo-ends");
    if (run == 0) script.emplace(BRAVO_QUITS, "wait ../bravo-ends");
    if (run == 0) script.emplace(BRAVO_QUITS, "record " + std::to_string(TOLD_TICKS) + " told.ppm");
    script.emplace(4900, "capture after.ppm");
    // Ctrl+Q, as a player leaves the program: it ends with the key's code.
    script.emplace(5000, "key 0x1d down");
    script.emplace(5002, "key 0x10 down");
    return text_of(script);
}

// The first 32 UDP ports of 127.0.0.1 in a row that no one holds, claimed: the games are given the
// first as channel 0's, and the two-player screen joins channel 1, the next 16. Claiming only
// channel 0's let a test beside this one claim channel 1's ports and play on them, and each pair
// then found more than one other player.
int free_channel_ports() { return free_udp_ports(48000 + 32 * (getpid() % 64), 32); }

const char* const NAMES[2] = {"ALPHA", "BRAVO"};

// ALPHA and BRAVO, each under its name with its script, on the channel whose first port is `base`.
std::array<PairedRun, 2> network_runs(int base, std::string (*script)(int), std::vector<std::string> environment) {
    environment.insert(environment.begin(), {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)});
    std::array<PairedRun, 2> runs;
    for (int i = 0; i < 2; ++i)
        runs[size_t(i)] = PairedRun{
            script(i), environment,
            {{"prefs.cfg", std::string("Quick Start Game Runs=1\r\nNetwork Name=") + NAMES[i] + "\r\n"}}};
    return runs;
}

class TwoPlayerNetwork : public testing::Test {
protected:
    // ALPHA and BRAVO play their scripts on a channel of their own; `meanwhile` runs while they do.
    // Success once both have quit with Ctrl+Q.
    testing::AssertionResult play(const char* name, std::string (*script)(int), std::vector<std::string> environment = {},
                                  const std::function<void(const VyrPair&)>& meanwhile = {}) {
        const int base = free_channel_ports();
        if (base <= 0) return testing::AssertionFailure() << "no free block of ports";
        pair_.emplace(dir_, name, network_runs(base, script, std::move(environment)));
        if (meanwhile) meanwhile(*pair_);
        return both_quit();
    }
    // The same, each game on a channel of its own with the relay between them, which `meanwhile`
    // may hold and let go.
    testing::AssertionResult play_through_relay(const char* name, std::string (*script)(int),
                                                const std::function<void(const VyrPair&, UdpRelay&)>& meanwhile) {
        // Channel 1 of each: ALPHA's holds the relay's port after ALPHA's own, BRAVO's the relay's
        // before BRAVO's, so that ALPHA is player 0 on both.
        const int bases[2] = {free_udp_ports(48000 + 32 * (getpid() % 64), 32), free_udp_ports(50048 + 32 * (getpid() % 64), 32)};
        if (bases[0] <= 0 || bases[1] <= 0) return testing::AssertionFailure() << "no free blocks of ports";
        const int alpha = bases[0] + 16, bravo = bases[1] + 16;
        UdpRelay relay(alpha + 1, alpha, bravo, bravo + 1);
        if (!relay.start()) return testing::AssertionFailure() << "the relay's ports are taken";
        std::array<PairedRun, 2> runs;
        for (int i = 0; i < 2; ++i) runs[size_t(i)] = network_runs(bases[i], script, {})[size_t(i)];
        pair_.emplace(dir_, name, runs);
        meanwhile(*pair_, relay);
        return both_quit();
    }
    std::filesystem::path home(int run) const { return pair_->home(run); }
    Capture capture(int run, const std::string& name) const { return read_capture(home(run) / name); }

private:
    // Waits for both; success once both have quit with Ctrl+Q.
    testing::AssertionResult both_quit() {
        const auto results = pair_->wait();
        for (int i = 0; i < 2; ++i)
            if (results[size_t(i)].exit_code != CTRL_Q_STATUS)
                return testing::AssertionFailure() << NAMES[i] << " ended with " << results[size_t(i)].exit_code << "\n"
                                                   << results[size_t(i)].output;
        return testing::AssertionSuccess();
    }

    ScratchDirectory dir_;
    std::optional<VyrPair> pair_;
};

// Lit pixels of one of the data display's three message lines, where a player's leaving is told.
int lit_message_line(const Capture& c, int line) {
    int lit = 0;
    for (int y = 232 + 10 * line; y < 241 + 10 * line; ++y)
        for (int x = 416; x < 520; ++x) lit += c.at(x, y)[1] > 150;
    return lit;
}

// One line of the two-player screen's message area, as pixels.
std::vector<int> message_pixels(const Capture& c, int line) {
    std::vector<int> pixels;
    for (int y = 203 + 11 * line; y < 212 + 11 * line; ++y)
        for (int x = 12; x < 300; ++x)
            for (int v : c.at(x, y)) pixels.push_back(v);
    return pixels;
}

TEST_F(TwoPlayerNetwork, BravoLeavesTheCombatAlphaFliesOnAndBothReadTheScores) {
    ASSERT_TRUE(play("combat", network_script, {OTHER_AIRCRAFT_TRACE}));

    auto frame = [&](int run, int t) { return read_capture(home(run) / ("f" + std::to_string(t) + ".ppm")); };
    // Both fly; once BRAVO has ended its flight, ALPHA flies on and tells of it: "BRAVO left" is
    // short beside the status line it stands in for.
    const Capture before = frame(0, FIRST_FRAME);
    ASSERT_TRUE(shows_flight(before));
    // BRAVO's own view: the same cockpit and symbology as ALPHA's, ALPHA behind it, out of view.
    const Capture without = frame(1, FIRST_FRAME);
    EXPECT_TRUE(shows_flight(without));
    EXPECT_FALSE(shows_flight(frame(1, LAST_FRAME))) << "BRAVO is back on its screen";
    // Quantised to 16 units and a frame or two behind: well inside the 500 ft between the two.
    constexpr double TRACK_TOLERANCE = 100 * 256;
    const std::vector<AircraftSighting> sightings = read_aircraft_trace(home(0));
    const std::vector<AircraftSighting> track = read_aircraft_trace(home(1));
    ASSERT_EQ(sightings.size(), size_t(SIGHTINGS));
    // Told once: BRAVO's leaving the channel on its way back to its screen adds nothing to it.
    int told = 0, frame_number = 0;
    for (const Capture& look : read_recording(home(0) / "told.ppm")) {
        ++frame_number;
        EXPECT_TRUE(shows_flight(look)) << frame_number;
        if (lit_message_line(look, 0) >= lit_message_line(before, 0) * 3 / 4) continue;
        ++told;
        for (int line : {1, 2})
            EXPECT_EQ(lit_message_line(look, line), 0) << "frame " << frame_number << ", message line " << line;
    }
    ASSERT_GT(told, 0) << "ALPHA is told BRAVO left";
    for (int t = (BRAVO_QUITS / FRAME_STEP + 2) * FRAME_STEP; t <= LAST_FRAME; t += FRAME_STEP)
        EXPECT_TRUE(shows_flight(frame(0, t))) << "ALPHA flies on at " << t;

    // "Network installed on channel 1", "Your score = 0", "Their score = 0" on both screens.
    const Capture after[2] = {read_capture(home(0) / "after.ppm"), read_capture(home(1) / "after.ppm")};
    for (int line = 0; line < 3; ++line) EXPECT_EQ(message_pixels(after[0], line), message_pixels(after[1], line)) << line;
    EXPECT_NE(message_pixels(after[0], 1), message_pixels(after[0], 2));
    EXPECT_GE(modem_message_lines(after[0]), 3);

    // Last, as it may find too few looks in sight to judge (out_of_sight).
    const JudgedLooks looks = judge_looks(home(0), sightings, track, TRACK_TOLERANCE, &without);
    if (looks.in_sight < SIGHTINGS / 2) GTEST_SKIP() << "BRAVO was in ALPHA's sight too seldom:" << looks.verdicts;
    // Half, as in the lobby's deathmatch: a view without BRAVO's aircraft finds it in none.
    EXPECT_GE(looks.shown * 2, looks.in_sight) << "ALPHA shows BRAVO where BRAVO flies:" << looks.verdicts;
}

// The Game Screen, where a two-player mission is set up, left of its buttons.
constexpr Rectangle GAME_SCREEN = {0, 22, 400, 440};
bool same_game_screen(const Capture& a, const Capture& b) {
    return same_pixels(a, b, GAME_SCREEN.x0, GAME_SCREEN.y0, GAME_SCREEN.x1, GAME_SCREEN.y1);
}

// Single Missions, chosen on ALPHA and passed to BRAVO, over "Network"; ALPHA presses "Start Game"
// first and BRAVO, given "Player 2" by it, after. Both are then on the Game Screen, BRAVO's driven
// by ALPHA, which does not take BRAVO's click on "Back": a series of BRAVO's from the click on, the
// last of which shows the screen it stayed on (remote_screen). ALPHA goes on at 620 once BRAVO's
// series ended, BRAVO at BRAVO_ON.
constexpr int BRAVO_ON = 670 + SERIES_TICKS;
std::string mission_set_up(int run) {
    const std::string own = run ? "b" : "a";
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "300 wait ../in-channel-a\n";
    script += "305 click 160 143\n400 touch ../in-channel-" + own + "\n";
    if (run == 0)
        return script + "400 wait ../in-channel-b\n500 click 590 75\n600 click 580 410\n" +
               "610 touch ../alpha-started\n610 wait ../bravo-remote\n";
    return script + "420 wait ../alpha-started\n500 click 580 410\n600 click 480 460\n" + capture_series(610, "remote") +
           std::to_string(BRAVO_ON - 10) + " touch ../bravo-remote\n";
}
Capture remote_screen(const std::filesystem::path& bravo) {
    return read_capture(bravo / series_capture_name("remote", SERIES_CAPTURES - 1));
}

// ALPHA leaves with Ctrl+Q; once ALPHA is gone BRAVO captures a series and quits.
std::string mission_script(int run) {
    if (run == 0) return mission_set_up(0) + "700 capture game.ppm\n" + quit_at(800);
    return mission_set_up(1) + later("0 wait ../alpha-gone\n" + capture_series(10, "freed") + quit_at(SERIES_TICKS + 20), BRAVO_ON);
}

// ALPHA clicks "Back" on its Game Screen, whose fades and wait for the screen to settle take a
// while: both capture a series from the press on, and quit once both series ended.
std::string back_script(int run) {
    const int done = 700 + SERIES_TICKS;
    if (run == 0)
        return mission_set_up(0) + "620 click 480 460\n622 touch ../alpha-back\n" + capture_series(650, "back") +
               std::to_string(done) + " touch ../alpha-done\n" + std::to_string(done + 10) + " wait ../bravo-done\n" +
               quit_at(done + 100);
    return mission_set_up(1) + later("0 wait ../alpha-back\n" + capture_series(10, "back") + std::to_string(SERIES_TICKS + 20) +
                                         " touch ../bravo-done\n" + std::to_string(SERIES_TICKS + 30) + " wait ../alpha-done\n" +
                                         quit_at(SERIES_TICKS + 100),
                                     BRAVO_ON);
}

constexpr const char* LINK_LOST = "Data link lost - Select network channel";

TEST_F(TwoPlayerNetwork, AlphaLeavingTheMissionSetUpGivesBravoItsScreensBack) {
    // BRAVO goes on once ALPHA has gone, and its leaving block with it.
    ASSERT_TRUE(play("mission", mission_script, {}, [](const VyrPair& pair) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (!run_has_ended(pair.ids()[0]) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ofstream(pair.home(1).parent_path() / "alpha-gone").put('\n');
    }));

    // While ALPHA drives, BRAVO's Game Screen says "Remote Controlled" and stays on show whatever
    // BRAVO clicks; once ALPHA has left BRAVO is back on its two-player screen, which tells why.
    const Capture alpha = read_capture(home(0) / "game.ppm");
    const Capture remote = remote_screen(home(1));
    EXPECT_TRUE(same_game_screen(alpha, remote)) << "the Game Screen";
    EXPECT_FALSE(same_pixels(alpha, remote, 440, 0, 640, 22)) << "Remote Controlled";
    EXPECT_TRUE(first_showing(home(1), "freed", [](const Capture& c) {
        const int left = message_line_showing(c, "ALPHA LEFT");
        return left >= 0 && message_line_showing(c, LINK_LOST) == left + 1;
    })) << "BRAVO on its two-player screen, told ALPHA left";
}

// ALPHA going back from the Game Screen takes BRAVO back with it to the two-player screen, its
// own again, where both are told to choose the network channel anew before another game.
TEST_F(TwoPlayerNetwork, AlphasBackFromTheGameScreenTakesBravoBackToo) {
    ASSERT_TRUE(play("back", back_script));

    const Capture remote = remote_screen(home(1));
    const auto bravo = first_showing(home(1), "back", [&](const Capture& c) {
        return !same_game_screen(remote, c) && message_line_showing(c, LINK_LOST) >= 0;
    });
    ASSERT_TRUE(bravo) << "BRAVO back on the two-player screen, told the link is lost";
    EXPECT_TRUE(first_showing(home(0), "back", [&](const Capture& c) { return same_pixels(*bravo, c, 0, 0, 320, 200); }))
        << "ALPHA on the two-player screen, left of the positions, as BRAVO";
}

// Single Missions over "Network"; both press the position button at once, each press crossing the
// other's, then ALPHA presses "Start Game" and BRAVO, once ALPHA has, too.
std::string crossing_script(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "300 wait ../in-channel-a\n";
    script += "305 click 160 143\n400 touch ../in-channel-" + own + "\n400 wait ../in-channel-" + other + "\n";
    if (run == 0) script += "450 click 590 75\n";
    script += "500 touch ../pressing-" + own + "\n500 wait ../pressing-" + other + "\n510 click 590 108\n" +
              "700 touch ../pressed-" + own + "\n700 wait ../pressed-" + other + "\n800 capture crossed.ppm\n";
    // Each looks at its Game Screen in a series from the moment both have pressed, and quits once
    // both series ended.
    const std::string looks = capture_series(1030, "game") + std::to_string(1040 + SERIES_TICKS) + " touch ../looked-" + own +
                              "\n" + std::to_string(1050 + SERIES_TICKS) + " wait ../looked-" + other + "\n" +
                              quit_at(1100 + SERIES_TICKS);
    if (run == 0) return script + "900 click 580 410\n910 touch ../alpha-started\n1020 wait ../bravo-started\n" + looks;
    return script + "900 wait ../alpha-started\n1000 capture told.ppm\n1010 click 580 410\n1020 touch ../bravo-started\n" + looks;
}

// Both press at once. When the presses cross, each machine takes the position opposite the other's
// press and both are back on "Player 1" with nothing said; when one arrives before the other's
// press, they differ. Either way ALPHA's "Start Game" hands BRAVO its settings, which put BRAVO on
// "Player 2": BRAVO's own "Start Game" is not refused, and ALPHA drives BRAVO's screens.
TEST_F(TwoPlayerNetwork, PositionPressesThatCrossAreSortedOutByTheFirstStartGame) {
    ASSERT_TRUE(play("crossing", crossing_script));

    constexpr int POSITION_X0 = 453, POSITION_Y0 = 101, POSITION_X1 = 603, POSITION_Y1 = 117;
    const Capture crossed[2] = {read_capture(home(0) / "crossed.ppm"), read_capture(home(1) / "crossed.ppm")};
    const Capture told = read_capture(home(1) / "told.ppm");
    if (same_pixels(crossed[0], crossed[1], POSITION_X0, POSITION_Y0, POSITION_X1, POSITION_Y1))
        std::printf("the presses crossed\n");
    EXPECT_FALSE(same_pixels(crossed[0], told, POSITION_X0, POSITION_Y0, POSITION_X1, POSITION_Y1))
        << "BRAVO holds the position ALPHA does not";
    EXPECT_LT(message_line_showing(told, "Must select different ranks"), 0);
    const auto alpha = first_showing(home(0), "game", [&](const Capture& c) { return !same_pixels(crossed[0], c, 0, 0, 320, 200); },
                                     GAME_SCREEN);
    ASSERT_TRUE(alpha) << "ALPHA left the two-player screen";
    const auto bravo = first_showing(home(1), "game", [&](const Capture& c) { return same_game_screen(*alpha, c); });
    ASSERT_TRUE(bravo) << "both on the Game Screen";
    EXPECT_LT(message_line_showing(*bravo, "Must select different ranks"), 0);
    EXPECT_FALSE(same_pixels(*alpha, *bravo, 440, 0, 640, 22)) << "BRAVO's Remote Controlled";
}

// Whether a file beside the runs' directories appeared within a generous limit.
bool appears(const VyrPair& pair, const char* name) {
    return await_mark(pair.home(0).parent_path() / name, std::chrono::seconds(240));
}

void touch_beside(const VyrPair& pair, const char* name) { std::ofstream(pair.home(0).parent_path() / name).put('\n'); }

// Both join the channel ("Network", channel 1); ALPHA chooses "Single Missions", which BRAVO takes.
Script into_mission_channel(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    Script script = {{60, "click 500 215"}, {200, "click 500 360"}, {305, "click 160 143"},
                     {400, "touch ../in-channel-" + own}, {400, "wait ../in-channel-" + other}};
    if (run == 0) script.emplace(500, "click 610 75");
    return script;
}

// Each step of a script after a mark of the other run: the lines from `t` on, in order. A mark
// that a press was taken comes 100 ticks after the press, which the game has taken by then.
void add_lines(Script& script, int t, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) script.emplace(t++, line);
}

// The mission's steps on the leader: the zone, the first line, "Load Mission", the briefing's
// "Takeoff"; each told to the follower by a mark, the take-off once the follower's map is up.
constexpr int ZONE_ISRAEL_Y = 70, ZONE_KOREA_Y = 165, FIRST_LINE_Y = 85, SECOND_LINE_Y = 101;

// From the take-off (ALPHA's click, BRAVO's wait for its mark) at `t`: a series flying-N.ppm, the
// flight ended once both series ended, and Ctrl+Q; the script's text.
std::string fly_and_quit(Script& script, int run, int t) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    add_series(script, t, "flying");
    add_lines(script, t + 10 + SERIES_TICKS, {"touch ../flown-" + own, "wait ../flown-" + other});
    return text_of(script) + alt_x(t + 100 + SERIES_TICKS) + quit_at(t + 1100 + SERIES_TICKS);
}

// Both are on "Player 1" and press "Start Game" while the relay holds what either sends: each takes
// off before the other's settings arrive (a series taken-off-N.ppm), and when they do each refuses
// alike (a series refused-N.ppm). BRAVO then leads: its zone reaches ALPHA, refused and not yet
// taken off, which stays as it was; ALPHA presses "Start Game" and follows, and BRAVO goes back
// from Israel's list to Korea's (a series list-N.ppm on each), loads its first mission (ALPHA's
// series map1-N.ppm), leaves the map, loads the second (map2-N.ppm), and takes off with ALPHA (a
// series flying-N.ppm on each). Each series starts at the mark that its change can have begun.
std::string crossed_script(int run) {
    Script script = into_mission_channel(run);
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    constexpr int S = SERIES_TICKS;
    add_lines(script, 600, {"touch ../ready-" + own, "wait ../held"});
    add_lines(script, 610, {"click 580 410"});
    add_series(script, 620, "taken-off");
    add_lines(script, 660 + S, {"touch ../pressed-" + own, "wait ../released"});
    add_series(script, 670 + S, "refused");
    add_lines(script, 680 + 2 * S, {"touch ../refused-" + own, "wait ../refused-" + other});
    int flying = 0;
    if (run == 0) {
        add_lines(script, 695 + 2 * S, {"wait ../bravo-started"});
        add_lines(script, 820 + 2 * S, {"capture alpha-before.ppm", "touch ../alpha-looked", "wait ../zone-sent"});
        add_lines(script, 1020 + 2 * S, {"capture alpha-after.ppm", "click 580 410"});
        add_lines(script, 1120 + 2 * S, {"touch ../alpha-following", "wait ../korea"});
        add_series(script, 1130 + 2 * S, "list");
        add_lines(script, 1140 + 3 * S, {"touch ../alpha-list", "wait ../loaded-1"});
        add_series(script, 1150 + 3 * S, "map1");
        add_lines(script, 1160 + 4 * S, {"touch ../alpha-map1", "wait ../loaded-2"});
        add_series(script, 1170 + 4 * S, "map2");
        add_lines(script, 1180 + 5 * S, {"touch ../alpha-map2", "wait ../take-off"});
        flying = 1190 + 5 * S;
    } else {
        add_lines(script, 700 + 2 * S, {"click 580 410"});
        add_lines(script, 800 + 2 * S, {"touch ../bravo-started", "wait ../alpha-looked"});
        add_lines(script, 820 + 2 * S, {"click 500 " + std::to_string(ZONE_ISRAEL_Y)});
        add_lines(script, 920 + 2 * S, {"touch ../zone-sent", "wait ../alpha-following"});
        add_lines(script, 1120 + 2 * S, {"click 480 460"});  // Back from Israel's list
        add_lines(script, 1320 + 2 * S, {"click 500 " + std::to_string(ZONE_KOREA_Y)});
        add_lines(script, 1420 + 2 * S, {"touch ../korea"});
        add_series(script, 1430 + 2 * S, "list");
        add_lines(script, 1440 + 3 * S, {"wait ../alpha-list", "click 100 " + std::to_string(FIRST_LINE_Y)});
        add_lines(script, 1540 + 3 * S, {"click 580 410", "touch ../loaded-1"});
        add_lines(script, 2340 + 3 * S, {"wait ../alpha-map1", "click 610 470"});  // the map's "Exit"
        add_lines(script, 2540 + 3 * S, {"click 100 " + std::to_string(SECOND_LINE_Y)});
        add_lines(script, 2640 + 3 * S, {"click 580 410", "touch ../loaded-2"});
        add_lines(script, 3440 + 3 * S, {"wait ../alpha-map2"});
        add_lines(script, 3540 + 3 * S, {"click 600 29", "touch ../take-off"});
        flying = 3550 + 3 * S;
    }
    return fly_and_quit(script, run, flying);
}

// The first settled capture of the series refused-N.ppm in `home` that tells of the clash.
std::optional<Capture> refused_in(const std::filesystem::path& home) {
    return first_showing(home, "refused", [](const Capture& c) { return message_line_showing(c, "Must select different ranks") >= 0; },
                         Rectangle{0, 0, 640, 440});
}

// What both machines show once the clash is told: the two-player screen, "Must select different
// ranks" on its message lines and "Start Game" to press again.
void expect_refused_alike(const Capture& alpha, const Capture& bravo) {
    for (const Capture* c : {&alpha, &bravo}) {
        EXPECT_GE(message_line_showing(*c, "Must select different ranks"), 0);
        EXPECT_FALSE(shows_flight(*c));
    }
    EXPECT_TRUE(same_pixels(alpha, bravo, 0, 0, 320, 200)) << "the two-player screen, left of the positions";
    EXPECT_TRUE(same_pixels(alpha, bravo, 528, 395, 640, 427)) << "\"Start Game\"";
}

TEST_F(TwoPlayerNetwork, CrossedStartGamePressesAreRefusedOnBothAndAMissionIsThenFlown) {
    ASSERT_TRUE(play_through_relay("crossed", crossed_script, [](const VyrPair& pair, UdpRelay& relay) {
        if (!appears(pair, "ready-a") || !appears(pair, "ready-b")) return;
        relay.hold(true);
        touch_beside(pair, "held");
        const bool pressed = appears(pair, "pressed-a") && appears(pair, "pressed-b");
        relay.hold(false);
        if (pressed) touch_beside(pair, "released");
    }));

    // Each had taken off on the Game Screen, as the leader, before it learnt of the other's press.
    std::optional<Capture> refused[2];
    for (int run = 0; run < 2; ++run) {
        refused[run] = refused_in(home(run));
        ASSERT_TRUE(refused[run]) << NAMES[run] << " refused";
        EXPECT_TRUE(first_showing(home(run), "taken-off",
                                  [&](const Capture& c) { return !same_pixels(*refused[run], c, 0, 0, 320, 200); }, GAME_SCREEN))
            << NAMES[run] << " took off";
    }
    expect_refused_alike(*refused[0], *refused[1]);
    // BRAVO's zone reached ALPHA before ALPHA's own "Start Game": nothing changed on ALPHA.
    EXPECT_TRUE(same_pixels(capture(0, "alpha-before.ppm"), capture(0, "alpha-after.ppm"), 0, 0, 640, 390));
    // ALPHA followed BRAVO back to the zones and on to Korea's list, and from one mission to another.
    constexpr Rectangle LIST = {0, 22, 320, 370};
    const auto korea = first_showing(home(1), "list", shows_mission_list, LIST);
    ASSERT_TRUE(korea) << "BRAVO on Korea's list";
    auto on_list = [&](const Capture& c) { return same_pixels(*korea, c, LIST.x0, LIST.y0, LIST.x1, LIST.y1); };
    const auto list = first_showing(home(0), "list", on_list);
    ASSERT_TRUE(list) << "Korea's list on ALPHA";
    EXPECT_FALSE(same_pixels(*list, *korea, 520, 0, 640, 20)) << "ALPHA's Remote Controlled";
    constexpr Rectangle MAP = {0, 40, 640, 440};
    const auto map1 = first_showing(home(0), "map1", [&](const Capture& c) { return !on_list(c); }, MAP);
    ASSERT_TRUE(map1) << "ALPHA on the first mission's map";
    EXPECT_TRUE(first_showing(home(0), "map2", [&](const Capture& c) {
        return !on_list(c) && !same_pixels(*map1, c, MAP.x0, MAP.y0, MAP.x1, MAP.y1);
    }, MAP)) << "the second mission";
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(first_showing(home(run), "flying", shows_flight)) << NAMES[run];
}

// ALPHA presses "Start Game" first and leads; its zone reaches BRAVO, which has not taken off and
// stays as it was. BRAVO, made "Player 2" by ALPHA's settings, chooses "Player 1" and presses
// "Start Game": both refuse alike (a series refused-N.ppm each), ALPHA back from Israel's list.
// BRAVO takes "Player 2" again, both press "Start Game", and ALPHA's mission is flown by both.
std::string late_position_script(int run) {
    Script script = into_mission_channel(run);
    constexpr int S = SERIES_TICKS;
    if (run == 0) {
        add_lines(script, 600, {"click 580 410"});
        add_lines(script, 700, {"touch ../alpha-started", "wait ../bravo-looked"});
        add_lines(script, 800, {"click 500 " + std::to_string(ZONE_ISRAEL_Y)});
        add_lines(script, 900, {"touch ../zone-sent", "wait ../bravo-refused"});
        add_series(script, 910, "refused");
        add_lines(script, 920 + S, {"touch ../refused-a", "wait ../bravo-seat"});
        add_lines(script, 1020 + S, {"click 580 410"});
        add_lines(script, 1120 + S, {"touch ../alpha-started-again", "wait ../bravo-following"});
        add_lines(script, 1220 + S, {"click 500 " + std::to_string(ZONE_ISRAEL_Y)});
        add_lines(script, 1620 + S, {"click 100 " + std::to_string(FIRST_LINE_Y)});
        add_lines(script, 1720 + S, {"click 580 410"});
        add_lines(script, 2520 + S, {"click 600 29", "touch ../take-off"});
        return fly_and_quit(script, run, 2530 + S);
    }
    add_lines(script, 600, {"wait ../alpha-started"});
    add_lines(script, 700, {"capture bravo-before.ppm", "touch ../bravo-looked", "wait ../zone-sent"});
    add_lines(script, 900, {"capture bravo-after.ppm", "click 590 108"});
    add_lines(script, 1000, {"click 580 410"});
    add_series(script, 1010, "refused");
    add_lines(script, 1020 + S, {"touch ../bravo-refused", "wait ../refused-a"});
    add_lines(script, 1030 + S, {"click 590 108"});
    add_lines(script, 1120 + S, {"touch ../bravo-seat", "wait ../alpha-started-again"});
    add_lines(script, 1220 + S, {"click 580 410"});
    add_lines(script, 1320 + S, {"touch ../bravo-following", "wait ../take-off"});
    return fly_and_quit(script, run, 1330 + S);
}

TEST_F(TwoPlayerNetwork, APositionChosenAfterThePartnerTookOffIsRefusedOnBothAndAMissionIsThenFlown) {
    ASSERT_TRUE(play("late-position", late_position_script));

    // BRAVO's screen, "Player 2" under ALPHA's settings, as it was before ALPHA's zone came.
    EXPECT_TRUE(same_pixels(capture(1, "bravo-before.ppm"), capture(1, "bravo-after.ppm"), 0, 0, 640, 390));
    const auto alpha = refused_in(home(0)), bravo = refused_in(home(1));
    ASSERT_TRUE(alpha && bravo) << "refused on both";
    expect_refused_alike(*alpha, *bravo);
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(first_showing(home(run), "flying", shows_flight)) << NAMES[run];
}

// Whether the last line of the two-player screen's message area shows the text.
bool last_message_shows(const Capture& c, const std::string& text) {
    return shows_text_at(c, glyph_pixels(text), 12, 203 + 11 * (modem_message_lines(c) - 1));
}

// From ALPHA's take-off (ALPHA's click, BRAVO's wait for its mark) at `t`: both fly (a series
// flying<game>-N.ppm), end their flights once both series ended, leave the debrief and are back on
// the two-player screen (a series back<game>-N.ppm from the debrief's "Exit" on). The tick after.
int fly_and_come_back(Script& script, int run, int t, int game) {
    const std::string n = std::to_string(game), own = run ? "b" : "a", other = run ? "a" : "b";
    constexpr int S = SERIES_TICKS;
    add_series(script, t + 100, "flying" + n);
    add_lines(script, t + 110 + S, {"touch ../flying-" + n + own, "wait ../flying-" + n + other});
    add_text(script, alt_x(t + 200 + S));
    add_lines(script, t + 1200 + S, {"touch ../debriefed-" + n + own, "wait ../debriefed-" + n + other});
    add_lines(script, t + 2200 + S, {"click 610 470"});  // the debrief's "Exit"
    add_series(script, t + 2250 + S, "back" + n);
    add_lines(script, t + 2260 + 2 * S, {"touch ../back-" + n + own, "wait ../back-" + n + other});
    return t + 2400 + 2 * S;
}

// A game from the two-player screen's "Start Game": ALPHA presses, and BRAVO once ALPHA has;
// ALPHA chooses the zone plate at `zone_y` and its first mission, loads it and takes off once
// BRAVO's map is up; both fly and come back. Marks carry the game's number.
int add_mission_game(Script& script, int run, int t, int game, int zone_y) {
    const std::string n = std::to_string(game);
    if (run == 1) {
        add_lines(script, t, {"wait ../alpha-started-" + n});
        add_lines(script, t + 100, {"click 580 410"});
        add_lines(script, t + 200, {"touch ../bravo-started-" + n, "wait ../loaded-" + n});
        add_lines(script, t + 1000, {"touch ../bravo-map-" + n, "wait ../take-off-" + n});
        return fly_and_come_back(script, run, t + 1000, game);
    }
    add_lines(script, t, {"click 580 410", "touch ../alpha-started-" + n, "wait ../bravo-started-" + n});
    add_lines(script, t + 100, {"click 500 " + std::to_string(zone_y)});
    add_lines(script, t + 500, {"click 100 " + std::to_string(FIRST_LINE_Y)});
    add_lines(script, t + 600, {"click 580 410", "touch ../loaded-" + n, "wait ../bravo-map-" + n});
    add_lines(script, t + 1400, {"click 600 29", "touch ../take-off-" + n});
    return fly_and_come_back(script, run, t + 1400, game);
}

// ALPHA chooses Israel, goes back from its list and chooses Korea, whose list BRAVO shows then (a
// series list-N.ppm from ALPHA's mark on; ALPHA's list.ppm after BRAVO's series); they fly Korea's first mission and come back. Both press "Start Game" again, and
// ALPHA chooses Korea and its first mission once more: both fly again.
std::string second_game_script(int run) {
    Script script = into_mission_channel(run);
    int t = 0;
    if (run == 0) {
        add_lines(script, 600, {"click 580 410", "touch ../alpha-started-1", "wait ../bravo-started-1"});
        add_lines(script, 700, {"click 500 " + std::to_string(ZONE_ISRAEL_Y), "touch ../israel", "wait ../bravo-israel"});
        add_lines(script, 800, {"click 480 460"});  // Back from Israel's list
        add_lines(script, 1000, {"click 500 " + std::to_string(ZONE_KOREA_Y), "touch ../korea", "wait ../bravo-korea"});
        add_lines(script, 1100, {"capture list.ppm", "click 100 " + std::to_string(FIRST_LINE_Y)});
        add_lines(script, 1200, {"click 580 410", "touch ../loaded-1", "wait ../bravo-map-1"});
        add_lines(script, 2000, {"click 600 29", "touch ../take-off-1"});
        t = fly_and_come_back(script, run, 2000, 1);
    } else {
        add_lines(script, 600, {"wait ../alpha-started-1"});
        add_lines(script, 700, {"click 580 410"});
        add_lines(script, 800, {"touch ../bravo-started-1", "wait ../israel"});
        // Israel's list is up before Korea comes.
        add_lines(script, 1200, {"touch ../bravo-israel", "wait ../korea"});
        add_series(script, 1210, "list");
        add_lines(script, 1220 + SERIES_TICKS, {"touch ../bravo-korea", "wait ../loaded-1"});
        add_lines(script, 2020 + SERIES_TICKS, {"touch ../bravo-map-1", "wait ../take-off-1"});
        t = fly_and_come_back(script, run, 2020 + SERIES_TICKS, 1);
    }
    const int end = add_mission_game(script, run, t, 2, ZONE_KOREA_Y);
    return text_of(script) + quit_at(end);
}

TEST_F(TwoPlayerNetwork, ASecondGameAfterAFlightStartsOnBothAndTheSameMissionIsFlownAgain) {
    ASSERT_TRUE(play("second-game", second_game_script));

    // Korea's list on both, the title and the lines under it alike.
    const Capture list = capture(0, "list.ppm");
    EXPECT_TRUE(first_showing(home(1), "list", [&](const Capture& c) { return same_pixels(list, c, 0, 22, 320, 370); }))
        << "BRAVO's list is ALPHA's";
    for (const std::string game : {"1", "2"})
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(first_showing(home(run), "flying" + game, shows_flight)) << NAMES[run] << ": game " << game;
    // Back from the first game, on the two-player screen: settled, no flight, alike on both left
    // of the positions.
    const auto back = first_showing(home(0), "back1", std::not_fn(shows_flight), Rectangle{0, 0, 640, 480});
    ASSERT_TRUE(back) << "ALPHA back from the flight";
    EXPECT_TRUE(first_showing(home(1), "back1", [&](const Capture& c) { return same_pixels(*back, c, 0, 0, 320, 200); }))
        << "BRAVO back beside ALPHA";
}

// ALPHA, alone in the channel, chooses Single Missions and presses "Start Game": refused
// (refused-N.ppm). Once BRAVO is in, ALPHA presses again and is on its Game Screen (game1-N.ppm),
// BRAVO follows (remote1-N.ppm), and ALPHA goes back from the Game Screen (told-N.ppm). Both choose
// the channel anew; BRAVO presses first (remote2-N.ppm) and ALPHA goes back from the two-player
// screen: BRAVO is freed (freed-N.ppm). ALPHA comes back, both choose the channel and press "Start
// Game": both on the Game Screen (game2-N.ppm). Each series of captures ends before either goes on.
std::string leaving_script(int run) {
    Script script = {{60, "click 500 215"}, {200, "click 500 360"}};
    std::string series;
    auto add_series = [&](int t, const std::string& stem) { series += capture_series(t, stem); };
    constexpr int S = SERIES_TICKS;
    if (run == 0) {
        add_lines(script, 300, {"click 160 143"});
        add_lines(script, 400, {"click 610 75"});
        add_lines(script, 500, {"click 580 410"});
        add_series(550, "refused");
        add_lines(script, 560 + S, {"touch ../alpha-refused", "wait ../bravo-in"});
        add_lines(script, 600 + S, {"click 580 410", "touch ../alpha-started"});
        add_series(650 + S, "game1");
        add_lines(script, 660 + 2 * S, {"wait ../bravo-started"});
        add_lines(script, 700 + 2 * S, {"click 480 460"});  // Back from the Game Screen
        add_series(750 + 2 * S, "told");
        add_lines(script, 760 + 3 * S, {"touch ../alpha-back", "wait ../bravo-back"});
        add_lines(script, 800 + 3 * S, {"click 160 143", "touch ../alpha-in-2", "wait ../bravo-started-2"});
        add_lines(script, 1100 + 3 * S, {"click 480 460", "touch ../alpha-left", "wait ../bravo-freed"});  // Back to the Combat screen
        add_lines(script, 1200 + 3 * S, {"click 500 360"});
        add_lines(script, 1400 + 3 * S, {"click 160 143", "touch ../alpha-in-3", "wait ../bravo-in-3"});
        add_lines(script, 1700 + 3 * S, {"click 580 410", "touch ../alpha-started-3"});
        add_series(1750 + 3 * S, "game2");
        add_lines(script, 1760 + 4 * S, {"touch ../alpha-done", "wait ../bravo-done"});
        return in_time_order(text_of(script) + series) + quit_at(1800 + 4 * S);
    }
    add_lines(script, 300, {"wait ../alpha-refused"});
    add_lines(script, 310, {"click 160 143"});
    add_lines(script, 500, {"touch ../bravo-in", "wait ../alpha-started"});
    add_lines(script, 600, {"click 580 410"});
    add_series(650, "remote1");
    add_lines(script, 660 + S, {"touch ../bravo-started", "wait ../alpha-back"});
    add_lines(script, 700 + S, {"touch ../bravo-back", "wait ../alpha-in-2"});
    add_lines(script, 800 + S, {"click 160 143"});
    add_lines(script, 1100 + S, {"click 580 410"});
    add_series(1150 + S, "remote2");
    add_lines(script, 1160 + 2 * S, {"touch ../bravo-started-2", "wait ../alpha-left"});
    add_series(1170 + 2 * S, "freed");
    add_lines(script, 1180 + 3 * S, {"touch ../bravo-freed", "wait ../alpha-in-3"});
    add_lines(script, 1200 + 3 * S, {"click 160 143", "touch ../bravo-in-3", "wait ../alpha-started-3"});
    add_lines(script, 1400 + 3 * S, {"click 580 410"});
    add_series(1450 + 3 * S, "game2");
    add_lines(script, 1460 + 4 * S, {"touch ../bravo-done", "wait ../alpha-done"});
    return in_time_order(text_of(script) + series) + quit_at(1500 + 4 * S);
}

TEST_F(TwoPlayerNetwork, ARefusedStartGameStaysLiveAndALeaderThatLeavesTellsAndFreesTheFollower) {
    ASSERT_TRUE(play("leaving", leaving_script));

    const auto refused = first_showing(home(0), "refused", [](const Capture& c) {
        return message_line_showing(c, "You must have one other player") >= 0;
    });
    ASSERT_TRUE(refused) << "ALPHA's press refused";
    // Pressed again, "Start Game" took ALPHA on: its Game Screen is the one BRAVO follows on.
    const auto game = first_showing(home(0), "game1", [&](const Capture& c) { return !same_pixels(*refused, c, 0, 0, 320, 200); },
                                    GAME_SCREEN);
    ASSERT_TRUE(game) << "ALPHA left the two-player screen";
    auto on_the_game_screen = [&](const Capture& c) { return same_game_screen(*game, c); };
    EXPECT_TRUE(first_showing(home(1), "remote1", on_the_game_screen)) << "BRAVO followed onto the Game Screen";
    // ALPHA is told, on its last line, what BRAVO is told: neither is still in the channel.
    const auto told = first_showing(home(0), "told", [](const Capture& c) { return last_message_shows(c, LINK_LOST); });
    ASSERT_TRUE(told) << "ALPHA told the link is lost";
    // BRAVO had gone on first and waited for ALPHA's lead; ALPHA's Back from the two-player screen
    // brought it back there, told why.
    EXPECT_TRUE(first_showing(home(1), "remote2", on_the_game_screen)) << "BRAVO on the Game Screen";
    EXPECT_TRUE(first_showing(home(1), "freed", [&](const Capture& c) {
        return same_pixels(*told, c, 0, 0, 320, 200) && last_message_shows(c, LINK_LOST);
    })) << "BRAVO back on the two-player screen, told why";
    // And both start again: BRAVO's Game Screen ALPHA's, with "Remote Controlled".
    EXPECT_TRUE(first_showing(home(0), "game2", on_the_game_screen)) << "ALPHA's Game Screen";
    EXPECT_TRUE(first_showing(home(1), "game2", [&](const Capture& c) {
        return on_the_game_screen(c) && !same_pixels(*game, c, 440, 0, 640, 22);
    })) << "BRAVO's Game Screen, remote controlled";
}

}  // namespace
}  // namespace vyr::e2e
