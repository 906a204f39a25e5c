// Two machines fly a two-player combat over the two-player screen's "Network" connect type, on
// UDP over 127.0.0.1: ALPHA takes off first and serves, BRAVO joins; BRAVO ends its flight and
// ALPHA is told and flies on until it ends its own; both screens then read the same scores. In a
// two-player mission, ALPHA leaving the program gives BRAVO back its remote-controlled screens,
// and ALPHA going back from the Game Screen takes BRAVO back with it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/cable_relay.h"  // modem_message_lines
#include "tests/e2e/capture.h"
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
// From BRAVO's answer to its quit box on, ALPHA records every frame: a notice lives 200 ticks of
// flight, which a loaded machine's long frames may pass in one frame.
constexpr int TOLD_TICKS = 300;

// A script's lines by time, so that lines of different steps interleave in order.
using Script = std::multimap<int, std::string>;

void add_key(Script& script, int t, int code) {
    char line[32];
    std::snprintf(line, sizeof line, "key 0x%02x down", code);
    script.emplace(t, line);
    std::snprintf(line, sizeof line, "key 0x%02x up", code);
    script.emplace(t + 2, line);
}

// Alt+X opens the quit box over the flight; Y answers it.
void end_flight(Script& script, int t) {
    script.emplace(t, "key 0x38 down");
    add_key(script, t + 2, 0x2d);
    script.emplace(t + 6, "key 0x38 up");
    add_key(script, t + 60, 0x15);
}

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
    end_flight(script, run ? BRAVO_QUITS : ALPHA_QUITS);
    // The notice ALPHA is judged by comes when BRAVO answers, however far either clock lags the
    // other's: ALPHA starts looking then, not a fixed time after the meeting.
    if (run == 1) script.emplace(BRAVO_QUITS + 59, "touch ../bravo-answers");
    if (run == 0) script.emplace(BRAVO_QUITS, "wait ../bravo-answers");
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
    EXPECT_TRUE(shows_flight(frame(1, FIRST_FRAME)));
    EXPECT_FALSE(shows_flight(frame(1, LAST_FRAME))) << "BRAVO is back on its screen";
    // Quantised to 16 units and a frame or two behind: well inside the 500 ft between the two.
    constexpr double TRACK_TOLERANCE = 100 * 256;
    const std::vector<AircraftSighting> sightings = read_aircraft_trace(home(0));
    const std::vector<AircraftSighting> track = read_aircraft_trace(home(1));
    ASSERT_EQ(sightings.size(), size_t(SIGHTINGS));
    int shown = 0;
    for (int i = 0; i < SIGHTINGS; ++i)
        shown += bool(shows_other_aircraft(sightings[size_t(i)], read_capture(home(0) / ("s" + std::to_string(i) + ".ppm")),
                                           track, TRACK_TOLERANCE));
    EXPECT_GE(shown, SIGHTINGS - 2) << "ALPHA shows BRAVO where BRAVO flies";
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
    EXPECT_GT(told, 0) << "ALPHA is told BRAVO left";
    for (int t = (BRAVO_QUITS / FRAME_STEP + 2) * FRAME_STEP; t <= LAST_FRAME; t += FRAME_STEP)
        EXPECT_TRUE(shows_flight(frame(0, t))) << "ALPHA flies on at " << t;

    // "Network installed on channel 1", "Your score = 0", "Their score = 0" on both screens.
    const Capture after[2] = {read_capture(home(0) / "after.ppm"), read_capture(home(1) / "after.ppm")};
    for (int line = 0; line < 3; ++line) EXPECT_EQ(message_pixels(after[0], line), message_pixels(after[1], line)) << line;
    EXPECT_NE(message_pixels(after[0], 1), message_pixels(after[0], 2));
    EXPECT_GE(modem_message_lines(after[0]), 3);
}

// Single Missions, chosen on ALPHA and passed to BRAVO, over "Network"; ALPHA presses "Start Game"
// first and BRAVO, given "Player 2" by it, after. Both are then on the Game Screen, BRAVO's driven
// by ALPHA, which does not take BRAVO's click on "Back" (remote.ppm); ALPHA goes on at 620 once
// BRAVO has clicked, BRAVO at 670.
std::string mission_set_up(int run) {
    const std::string own = run ? "b" : "a";
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "300 wait ../in-channel-a\n";
    script += "305 click 160 143\n400 touch ../in-channel-" + own + "\n";
    if (run == 0)
        return script + "400 wait ../in-channel-b\n500 click 590 75\n600 click 580 410\n" +
               "610 touch ../alpha-started\n610 wait ../bravo-remote\n";
    return script + "420 wait ../alpha-started\n500 click 580 410\n600 click 480 460\n650 capture remote.ppm\n" +
           "660 touch ../bravo-remote\n";
}

// ALPHA leaves with Ctrl+Q; once ALPHA is gone BRAVO clicks "Back" again and quits.
std::string mission_script(int run) {
    if (run == 0) return mission_set_up(0) + "700 capture game.ppm\n" + quit_at(800);
    return mission_set_up(1) + "670 wait ../alpha-gone\n700 capture local.ppm\n710 click 480 460\n" +
           "800 capture back.ppm\n" + quit_at(900);
}

// ALPHA clicks "Back" on its Game Screen, whose fades and wait for the screen to settle take a
// while; BRAVO looks once ALPHA is back on the two-player screen.
std::string back_script(int run) {
    if (run == 0) return mission_set_up(0) + "620 click 480 460\n900 capture back.ppm\n950 touch ../alpha-back\n" + quit_at(1000);
    return mission_set_up(1) + "670 wait ../alpha-back\n700 capture back.ppm\n" + quit_at(800);
}

// Whether the process has ended, leaving it for the pair to reap.
bool has_exited(pid_t id) {
    siginfo_t info = {};
    return waitid(P_PID, id_t(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == id;
}

TEST_F(TwoPlayerNetwork, AlphaLeavingTheMissionSetUpGivesBravoItsScreensBack) {
    // BRAVO goes on once ALPHA has gone, and its leaving block with it.
    ASSERT_TRUE(play("mission", mission_script, {}, [](const VyrPair& pair) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (!has_exited(pair.ids()[0]) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ofstream(pair.home(1).parent_path() / "alpha-gone").put('\n');
    }));

    // While ALPHA drives, BRAVO's Game Screen says "Remote Controlled" and stays on show whatever
    // BRAVO clicks; once ALPHA has left it is BRAVO's own, as ALPHA's was.
    const Capture alpha = read_capture(home(0) / "game.ppm");
    const Capture remote = read_capture(home(1) / "remote.ppm");
    EXPECT_TRUE(same_pixels(alpha, remote, 0, 22, 400, 440)) << "the Game Screen";
    EXPECT_FALSE(same_pixels(alpha, remote, 440, 0, 640, 22)) << "Remote Controlled";
    EXPECT_TRUE(same_pixels(alpha, read_capture(home(1) / "local.ppm"), 440, 0, 640, 22));
    // "Back" took BRAVO to the two-player screen, which tells why.
    const Capture back = read_capture(home(1) / "back.ppm");
    const int left = message_line_showing(back, "ALPHA LEFT");
    EXPECT_GE(left, 0);
    EXPECT_EQ(message_line_showing(back, "Data link lost - Select network channel"), left + 1);
}

// ALPHA going back from the Game Screen takes BRAVO back with it to the two-player screen, its
// own again, where both are told to choose the network channel anew before another game.
TEST_F(TwoPlayerNetwork, AlphasBackFromTheGameScreenTakesBravoBackToo) {
    ASSERT_TRUE(play("back", back_script));

    const Capture alpha = read_capture(home(0) / "back.ppm");
    const Capture bravo = read_capture(home(1) / "back.ppm");
    EXPECT_FALSE(same_pixels(read_capture(home(1) / "remote.ppm"), bravo, 0, 22, 400, 440)) << "the Game Screen";
    EXPECT_TRUE(same_pixels(alpha, bravo, 0, 0, 320, 200)) << "the two-player screen, left of the positions";
    EXPECT_GE(message_line_showing(bravo, "Data link lost - Select network channel"), 0);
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
    // Each looks at its Game Screen once both have pressed and its fades are long over.
    if (run == 0)
        return script + "900 click 580 410\n910 touch ../alpha-started\n1020 wait ../bravo-started\n1400 capture game.ppm\n" +
               quit_at(1500);
    return script + "900 wait ../alpha-started\n1000 capture told.ppm\n1010 click 580 410\n1020 touch ../bravo-started\n" +
           "1400 capture game.ppm\n" + quit_at(1500);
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
    const Capture alpha = read_capture(home(0) / "game.ppm");
    const Capture bravo = read_capture(home(1) / "game.ppm");
    EXPECT_LT(message_line_showing(bravo, "Must select different ranks"), 0);
    EXPECT_TRUE(same_pixels(alpha, bravo, 0, 22, 400, 440)) << "both on the Game Screen";
    EXPECT_FALSE(same_pixels(alpha, bravo, 440, 0, 640, 22)) << "BRAVO's Remote Controlled";
}

// Whether a file beside the runs' directories appeared within a generous limit.
bool appears(const VyrPair& pair, const char* name) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!std::filesystem::exists(pair.home(0).parent_path() / name))
        if (std::chrono::steady_clock::now() > limit)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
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

// Both are on "Player 1" and press "Start Game" while the relay holds what either sends: each takes
// off before the other's settings arrive, and when they do each refuses alike. BRAVO then leads:
// its zone reaches ALPHA, refused and not yet taken off, which stays as it was; ALPHA presses
// "Start Game" and follows, and BRAVO goes back from Israel's list to Korea's, loads its first
// mission, leaves the map, loads the second, and takes off with ALPHA.
std::string crossed_script(int run) {
    Script script = into_mission_channel(run);
    const std::string own = run ? "b" : "a";
    add_lines(script, 600, {"touch ../ready-" + own, "wait ../held"});
    add_lines(script, 610, {"click 580 410"});
    add_lines(script, 760, {"capture taken-off.ppm", "touch ../pressed-" + own, "wait ../released"});
    add_lines(script, 960, {"capture refused.ppm", "touch ../refused-" + own, "wait ../refused-" + std::string(run ? "a" : "b")});
    if (run == 0) {
        add_lines(script, 975, {"wait ../bravo-started"});
        add_lines(script, 1100, {"capture alpha-before.ppm", "touch ../alpha-looked", "wait ../zone-sent"});
        add_lines(script, 1300, {"capture alpha-after.ppm", "click 580 410"});
        add_lines(script, 1400, {"touch ../alpha-following", "wait ../korea"});
        add_lines(script, 1700, {"capture list.ppm", "touch ../alpha-list", "wait ../loaded-1"});
        add_lines(script, 2500, {"capture map1.ppm", "touch ../alpha-map1", "wait ../loaded-2"});
        add_lines(script, 3300, {"capture map2.ppm", "touch ../alpha-map2", "wait ../take-off"});
        add_lines(script, 4400, {"capture flying.ppm"});
        return text_of(script) + quit_flight(4500) + quit_at(5500);
    }
    add_lines(script, 980, {"click 580 410"});
    add_lines(script, 1080, {"touch ../bravo-started", "wait ../alpha-looked"});
    add_lines(script, 1100, {"click 500 " + std::to_string(ZONE_ISRAEL_Y)});
    add_lines(script, 1200, {"touch ../zone-sent", "wait ../alpha-following"});
    add_lines(script, 1400, {"click 480 460"});  // Back from Israel's list
    add_lines(script, 1600, {"click 500 " + std::to_string(ZONE_KOREA_Y)});
    add_lines(script, 1700, {"touch ../korea"});
    add_lines(script, 2000, {"capture list.ppm", "wait ../alpha-list", "click 100 " + std::to_string(FIRST_LINE_Y)});
    add_lines(script, 2100, {"click 580 410", "touch ../loaded-1"});
    add_lines(script, 2900, {"capture map1.ppm", "wait ../alpha-map1", "click 610 470"});  // the map's "Exit"
    add_lines(script, 3100, {"click 100 " + std::to_string(SECOND_LINE_Y)});
    add_lines(script, 3200, {"click 580 410", "touch ../loaded-2"});
    add_lines(script, 4000, {"capture map2.ppm", "wait ../alpha-map2"});
    add_lines(script, 4100, {"click 600 29", "touch ../take-off"});
    add_lines(script, 5200, {"capture flying.ppm"});
    return text_of(script) + quit_flight(5300) + quit_at(6300);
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
    for (int run = 0; run < 2; ++run)
        EXPECT_FALSE(same_pixels(capture(run, "taken-off.ppm"), capture(run, "refused.ppm"), 0, 22, 400, 440)) << NAMES[run];
    expect_refused_alike(capture(0, "refused.ppm"), capture(1, "refused.ppm"));
    // BRAVO's zone reached ALPHA before ALPHA's own "Start Game": nothing changed on ALPHA.
    EXPECT_TRUE(same_pixels(capture(0, "alpha-before.ppm"), capture(0, "alpha-after.ppm"), 0, 0, 640, 390));
    // ALPHA followed BRAVO back to the zones and on to Korea's list, and from one mission to another.
    const Capture list = capture(0, "list.ppm");
    EXPECT_TRUE(same_pixels(list, capture(1, "list.ppm"), 0, 22, 320, 370)) << "Korea's list";
    EXPECT_FALSE(same_pixels(list, capture(1, "list.ppm"), 520, 0, 640, 20)) << "ALPHA's Remote Controlled";
    EXPECT_FALSE(same_pixels(capture(0, "map1.ppm"), capture(0, "map2.ppm"), 0, 40, 640, 440)) << "the second mission";
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(shows_flight(capture(run, "flying.ppm"))) << NAMES[run];
}

// ALPHA presses "Start Game" first and leads; its zone reaches BRAVO, which has not taken off and
// stays as it was. BRAVO, made "Player 2" by ALPHA's settings, chooses "Player 1" and presses
// "Start Game": both refuse alike, ALPHA back from Israel's list. BRAVO takes "Player 2" again,
// both press "Start Game", and ALPHA's mission is flown by both.
std::string late_position_script(int run) {
    Script script = into_mission_channel(run);
    if (run == 0) {
        add_lines(script, 600, {"click 580 410"});
        add_lines(script, 700, {"touch ../alpha-started", "wait ../bravo-looked"});
        add_lines(script, 800, {"click 500 " + std::to_string(ZONE_ISRAEL_Y)});
        add_lines(script, 900, {"touch ../zone-sent", "wait ../bravo-refused"});
        add_lines(script, 1000, {"capture refused.ppm", "touch ../refused-a", "wait ../bravo-seat"});
        add_lines(script, 1100, {"click 580 410"});
        add_lines(script, 1200, {"touch ../alpha-started-again", "wait ../bravo-following"});
        add_lines(script, 1300, {"click 500 " + std::to_string(ZONE_ISRAEL_Y)});
        add_lines(script, 1700, {"click 100 " + std::to_string(FIRST_LINE_Y)});
        add_lines(script, 1800, {"click 580 410"});
        add_lines(script, 2600, {"click 600 29", "touch ../take-off"});
        add_lines(script, 3700, {"capture flying.ppm"});
        return text_of(script) + quit_flight(3800) + quit_at(4800);
    }
    add_lines(script, 600, {"wait ../alpha-started"});
    add_lines(script, 700, {"capture bravo-before.ppm", "touch ../bravo-looked", "wait ../zone-sent"});
    add_lines(script, 900, {"capture bravo-after.ppm", "click 590 108"});
    add_lines(script, 1000, {"click 580 410"});
    add_lines(script, 1200, {"touch ../bravo-refused", "wait ../refused-a"});
    add_lines(script, 1210, {"capture refused.ppm", "click 590 108"});
    add_lines(script, 1300, {"touch ../bravo-seat", "wait ../alpha-started-again"});
    add_lines(script, 1400, {"click 580 410"});
    add_lines(script, 1500, {"touch ../bravo-following", "wait ../take-off"});
    add_lines(script, 2500, {"capture flying.ppm"});
    return text_of(script) + quit_flight(2600) + quit_at(3600);
}

TEST_F(TwoPlayerNetwork, APositionChosenAfterThePartnerTookOffIsRefusedOnBothAndAMissionIsThenFlown) {
    ASSERT_TRUE(play("late-position", late_position_script));

    // BRAVO's screen, "Player 2" under ALPHA's settings, as it was before ALPHA's zone came.
    EXPECT_TRUE(same_pixels(capture(1, "bravo-before.ppm"), capture(1, "bravo-after.ppm"), 0, 0, 640, 390));
    expect_refused_alike(capture(0, "refused.ppm"), capture(1, "refused.ppm"));
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(shows_flight(capture(run, "flying.ppm"))) << NAMES[run];
}

constexpr const char* LINK_LOST = "Data link lost - Select network channel";

// Whether the last line of the two-player screen's message area shows the text.
bool last_message_shows(const Capture& c, const std::string& text) {
    return shows_text_at(c, glyph_pixels(text), 12, 203 + 11 * (modem_message_lines(c) - 1));
}

// From ALPHA's take-off (ALPHA's click, BRAVO's wait for its mark) at `t`: both fly
// (flying<game>.ppm), end their flights, leave the debrief and are back on the two-player screen
// (back<game>.ppm). The tick after.
int fly_and_come_back(Script& script, int run, int t, int game) {
    const std::string n = std::to_string(game), own = run ? "b" : "a", other = run ? "a" : "b";
    add_lines(script, t + 1100, {"capture flying" + n + ".ppm", "touch ../flying-" + n + own, "wait ../flying-" + n + other});
    end_flight(script, t + 1200);
    add_lines(script, t + 2200, {"touch ../debriefed-" + n + own, "wait ../debriefed-" + n + other});
    add_lines(script, t + 3200, {"click 610 470"});  // the debrief's "Exit"
    add_lines(script, t + 4000, {"capture back" + n + ".ppm", "touch ../back-" + n + own, "wait ../back-" + n + other});
    return t + 4200;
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

// ALPHA chooses Israel, goes back from its list and chooses Korea, whose list BRAVO shows then
// (list.ppm); they fly Korea's first mission and come back. Both press "Start Game" again, and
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
        add_lines(script, 1600, {"capture list.ppm", "touch ../bravo-korea", "wait ../loaded-1"});
        add_lines(script, 2400, {"touch ../bravo-map-1", "wait ../take-off-1"});
        t = fly_and_come_back(script, run, 2400, 1);
    }
    const int end = add_mission_game(script, run, t, 2, ZONE_KOREA_Y);
    return text_of(script) + quit_at(end);
}

TEST_F(TwoPlayerNetwork, ASecondGameAfterAFlightStartsOnBothAndTheSameMissionIsFlownAgain) {
    ASSERT_TRUE(play("second-game", second_game_script));

    // Korea's list on both, the title and the lines under it alike.
    const Capture list = capture(0, "list.ppm");
    EXPECT_TRUE(same_pixels(list, capture(1, "list.ppm"), 0, 22, 320, 370)) << "BRAVO's list is ALPHA's";
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(shows_flight(capture(run, "flying1.ppm"))) << NAMES[run];
        EXPECT_FALSE(shows_flight(capture(run, "back1.ppm"))) << NAMES[run];
        EXPECT_TRUE(shows_flight(capture(run, "flying2.ppm"))) << NAMES[run] << ": the second game";
    }
}

// ALPHA, alone in the channel, chooses Single Missions and presses "Start Game": refused
// (refused.ppm). Once BRAVO is in, ALPHA presses again and is on its Game Screen (game1.ppm), BRAVO
// follows, and ALPHA goes back from the Game Screen (told.ppm). Both choose the channel anew;
// BRAVO presses first and ALPHA goes back from the two-player screen: BRAVO is freed (freed.ppm).
// ALPHA comes back, both choose the channel and press "Start Game": both on the Game Screen
// (game2.ppm).
std::string leaving_script(int run) {
    Script script = {{60, "click 500 215"}, {200, "click 500 360"}};
    if (run == 0) {
        add_lines(script, 300, {"click 160 143"});
        add_lines(script, 400, {"click 610 75"});
        add_lines(script, 500, {"click 580 410"});
        add_lines(script, 600, {"capture refused.ppm", "touch ../alpha-refused", "wait ../bravo-in"});
        add_lines(script, 800, {"click 580 410", "touch ../alpha-started", "wait ../bravo-started"});
        add_lines(script, 900, {"capture game1.ppm", "click 480 460"});  // Back from the Game Screen
        add_lines(script, 1300, {"capture told.ppm", "touch ../alpha-back", "wait ../bravo-back"});
        add_lines(script, 1400, {"click 160 143", "touch ../alpha-in-2", "wait ../bravo-started-2"});
        add_lines(script, 1700, {"click 480 460", "touch ../alpha-left", "wait ../bravo-freed"});  // Back to the Combat screen
        add_lines(script, 1800, {"click 500 360"});
        add_lines(script, 2000, {"click 160 143", "touch ../alpha-in-3", "wait ../bravo-in-3"});
        add_lines(script, 2300, {"click 580 410", "touch ../alpha-started-3", "wait ../bravo-started-3"});
        add_lines(script, 2800, {"capture game2.ppm"});
        return text_of(script) + quit_at(2900);
    }
    add_lines(script, 300, {"wait ../alpha-refused"});
    add_lines(script, 310, {"click 160 143"});
    add_lines(script, 500, {"touch ../bravo-in", "wait ../alpha-started"});
    add_lines(script, 600, {"click 580 410"});
    add_lines(script, 700, {"capture remote1.ppm", "touch ../bravo-started", "wait ../alpha-back"});
    add_lines(script, 800, {"touch ../bravo-back", "wait ../alpha-in-2"});
    add_lines(script, 900, {"click 160 143"});
    add_lines(script, 1200, {"click 580 410"});
    add_lines(script, 1400, {"capture remote2.ppm", "touch ../bravo-started-2", "wait ../alpha-left"});
    add_lines(script, 1700, {"capture freed.ppm", "touch ../bravo-freed", "wait ../alpha-in-3"});
    add_lines(script, 1800, {"click 160 143", "touch ../bravo-in-3", "wait ../alpha-started-3"});
    add_lines(script, 2000, {"click 580 410", "touch ../bravo-started-3"});
    add_lines(script, 2500, {"capture game2.ppm"});
    return text_of(script) + quit_at(2600);
}

TEST_F(TwoPlayerNetwork, ARefusedStartGameStaysLiveAndALeaderThatLeavesTellsAndFreesTheFollower) {
    ASSERT_TRUE(play("leaving", leaving_script));

    const Capture refused = capture(0, "refused.ppm");
    EXPECT_GE(message_line_showing(refused, "You must have one other player"), 0);
    // Pressed again, "Start Game" took ALPHA on: its Game Screen is the one BRAVO follows on.
    const Capture game = capture(0, "game1.ppm");
    EXPECT_FALSE(same_pixels(refused, game, 0, 0, 320, 200)) << "ALPHA left the two-player screen";
    EXPECT_TRUE(same_pixels(game, capture(1, "remote1.ppm"), 0, 22, 400, 440)) << "the Game Screen";
    // ALPHA is told, on its last line, what BRAVO is told: neither is still in the channel.
    const Capture told = capture(0, "told.ppm");
    EXPECT_TRUE(last_message_shows(told, LINK_LOST));
    // BRAVO had gone on first and waited for ALPHA's lead; ALPHA's Back from the two-player screen
    // brought it back there, told why.
    const Capture freed = capture(1, "freed.ppm");
    EXPECT_TRUE(same_pixels(game, capture(1, "remote2.ppm"), 0, 22, 400, 440)) << "BRAVO on the Game Screen";
    EXPECT_TRUE(same_pixels(told, freed, 0, 0, 320, 200)) << "BRAVO on the two-player screen";
    EXPECT_TRUE(last_message_shows(freed, LINK_LOST));
    // And both start again.
    const Capture again[2] = {capture(0, "game2.ppm"), capture(1, "game2.ppm")};
    EXPECT_TRUE(same_pixels(again[0], game, 0, 22, 400, 440)) << "ALPHA's Game Screen";
    EXPECT_TRUE(same_pixels(again[0], again[1], 0, 22, 400, 440)) << "BRAVO's Game Screen";
    EXPECT_FALSE(same_pixels(again[0], again[1], 440, 0, 640, 22)) << "BRAVO's Remote Controlled";
}

}  // namespace
}  // namespace vyr::e2e
