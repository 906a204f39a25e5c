// Two (or three) machines off the two-player screen's main path: a player who leaves a cable's
// link for a solo flight, or for another connect type; a leader that leaves a network mission's
// set-up its partner already took off into; a third game in a channel, or leaving it.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/network_lobby.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

// A namespace of its own: the unity build joins this file's helpers with its neighbours'.
namespace vyr::e2e::off_path {
namespace {

const char* const RUNS[3] = {"a", "b", "c"};
constexpr const char* LINK_LOST = "Data link lost - Select network channel";

// Click places: the main and combat screens' buttons, the two-player screen's, its bar's.
constexpr const char* COMBAT = "click 500 215";
constexpr const char* TWO_PLAYER = "click 500 360";
constexpr const char* MODEM = "click 160 110";
constexpr const char* NETWORK = "click 160 143";
constexpr const char* DIRECT = "click 160 76";
constexpr const char* GAME_TYPE = "click 590 75";
constexpr const char* POSITION = "click 590 108";
constexpr const char* START_GAME = "click 580 410";
constexpr const char* CHANNEL_PLUS = "click 295 172";
constexpr const char* BAR_SECOND = "click 160 460";  // Prefs on most bars, Main on the Preferences Screen's
constexpr const char* BACK = "click 480 460";

std::string line(int tick, const std::string& text) { return std::to_string(tick) + " " + text + "\n"; }

// Marks `name`-<own run> and waits for the other runs' of `count`.
std::string meet(int tick, int run, const std::string& name, int count = 2) {
    std::string lines = line(tick, "touch ../" + name + "-" + RUNS[run]);
    for (int other = 0; other < count; ++other)
        if (other != run) lines += line(tick, "wait ../" + name + "-" + RUNS[other]);
    return lines;
}

// Whether a capture of the series `stem` in `home` shows the message line `text`.
bool told(const std::filesystem::path& home, const std::string& stem, const std::string& text) {
    return bool(first_showing(home, stem, [&](const Capture& c) { return message_line_showing(c, text) >= 0; }));
}

// Onto the two-player screen, both on "Player 1" in combat; both press "Start Game" once both are
// there: linked, they refuse the game ("Error, both players set to Red Leader!") and exchange single
// bytes as after a game, until a "Start Game". The link's lines in the series link-N.ppm from
// then on, which ends before LINKED.
constexpr int LINKED = 400 + SERIES_TICKS + 10;
std::string link_on_cable(int run) {
    return line(60, COMBAT) + line(200, TWO_PLAYER) + meet(300, run, "on-screen") + line(350, START_GAME) +
           capture_series(400, "link") + meet(LINKED - 5, run, "linked");
}

std::array<PairedRun, 2> cable_runs(const std::array<CableRelay::End, 2>& ends, const std::array<std::string, 2>& scripts,
                                    const std::vector<std::string>& environment = {}) {
    std::array<PairedRun, 2> runs;
    for (size_t i = 0; i < 2; ++i) {
        runs[i] = PairedRun{scripts[i], {"VYR_COM2=" + ends[i].com2}, {{"prefs.cfg", settings(i ? "BRAVO" : "ALPHA")}}};
        runs[i].environment.insert(runs[i].environment.end(), environment.begin(), environment.end());
    }
    return runs;
}

void expect_linked(const VyrPair& pair) {
    for (int run = 0; run < 2; ++run)  // "Testing Link" .. "Error, both players set to Red Leader!"
        EXPECT_TRUE(first_showing(pair.home(run), "link", [](const Capture& c) { return modem_message_lines(c) == 5; }))
            << RUNS[run] << ": not linked";
}

// Lines after link_on_cable's, written from 1150 on.
std::string after_link(const std::string& lines) { return later(lines, LINKED - 1110); }

constexpr int SERIES = 30;

// Linked over a cable, ALPHA leaves the two-player screen by its Preferences Screen for the Main
// Screen and chooses Single Missions: its War Zone. BRAVO, now "Player 2", presses "Start Game":
// ALPHA is not pulled into the game (zone-N.ppm, its War Zone from the first that settled on) and
// BRAVO's link test times out (timed-N.ppm). ALPHA then flies a mission alone (solo-N.ppm).
TEST(TwoPlayerOffPath, ASoloFlightAfterACableLinkFliesAloneAndThePartnersStartGamePullsNothing) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    const std::string alpha = link_on_cable(0) +
                              after_link(line(1200, BAR_SECOND) + line(1400, BAR_SECOND) + line(1600, COMBAT) +
                                         line(1800, "click 500 70") + line(2110, "touch ../alpha-solo") +
                                         line(2120, "wait ../bravo-pressed") + capture_series(2200, "zone", SERIES, 100) +
                                         line(5200, "wait ../bravo-timed-out") + line(5300, "click 500 70") +
                                         line(5700, "click 100 85") + line(6000, START_GAME) + line(6800, "click 600 29") +
                                         capture_series(7600, "solo", SERIES, 50) + quit_flight(9150) + quit_at(9950));
    const std::string bravo = link_on_cable(1) +
                              after_link(line(1150, POSITION) + line(1200, "wait ../alpha-solo") + line(1300, START_GAME) +
                                         line(1310, "touch ../bravo-pressed") + capture_series(1400, "timed", SERIES, 200) +
                                         line(7400, "touch ../bravo-timed-out") + alt_x(7410) +
                                         quit_at(8200));  // a flight, were it pulled into one, ends first
    auto runs = cable_runs(ends, {alpha, bravo});
    runs[1].expects_lost_link = true;  // ALPHA left the link
    VyrPair pair(dir, "solo", runs);
    const auto results = pair.wait();
    for (int run = 0; run < 2; ++run) ASSERT_EQ(results[size_t(run)].exit_code, CTRL_Q_STATUS) << results[size_t(run)].output;
    expect_linked(pair);

    constexpr Rectangle SCREEN = {0, 0, 640, 440};
    const auto zone = first_showing(pair.home(0), "zone", shows_war_zone, SCREEN, SERIES);
    ASSERT_TRUE(zone) << "ALPHA's War Zone";
    const std::vector<Capture> series = read_series(pair.home(0), "zone", SERIES);
    EXPECT_EQ(series.size(), size_t(SERIES));
    bool settled = false;
    for (const Capture& c : series) {
        const bool same = same_pixels(*zone, c, SCREEN.x0, SCREEN.y0, SCREEN.x1, SCREEN.y1);
        settled = settled || same;
        EXPECT_TRUE(!settled || same) << "ALPHA stays on its War Zone";
    }
    EXPECT_TRUE(told(pair.home(1), "timed", "No response - Timed out"));
    EXPECT_TRUE(first_showing(pair.home(0), "solo", shows_flight)) << "ALPHA flies its mission";
}

// The network of the channels from `base`, to go with a run's other environment.
std::vector<std::string> network_at(int base) {
    return {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)};
}

// The first of `count` free UDP ports for this process's games, claimed.
int free_ports(int count) { return free_udp_ports(52224 + 64 * (getpid() % 64), count); }

// From the two-player screen at `tick`, BRAVO once ALPHA is there: into a channel by `join`, then
// a combat: ALPHA presses "Start Game" and BRAVO, given "Player 2" by it, just after; both fly
// (flying-N.ppm), end their flights and quit. Marks carry `name`.
std::string network_combat(int run, int tick, const char* join, const std::string& name) {
    std::string script = run ? line(tick, "wait ../" + name + "-a") : "";
    script += line(tick + 5, join) + meet(tick + 100, run, name);
    if (run == 0)
        script += line(tick + 300, "touch ../alpha-takes-off") + line(tick + 300, "wait ../bravo-ready") +
                  line(tick + 305, START_GAME);
    else
        script += line(tick + 300, "wait ../alpha-takes-off") + line(tick + 301, "touch ../bravo-ready") +
                  line(tick + 320, START_GAME);
    const int flown = tick + 1500 + 50 * SERIES;
    return script + capture_series(tick + 1500, "flying", SERIES, 50) + meet(flown, run, "flown") + alt_x(flown + 10) +
           quit_at(flown + 800);
}

// After a game set up over a cable, ALPHA goes Back from the two-player screen and in again: the
// Modem connect type is taken (modem-N.ppm shows its phone book where again.ppm, once the screen
// had a series' window to come up, showed none), and Network. BRAVO's link times out (timed-N.ppm),
// and a combat over the network flies.
TEST(TwoPlayerOffPath, AfterACableGameBackAndInAgainTakesModemAndNetworkAndANetworkGameFlies) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    const int base = free_ports(32);
    ASSERT_GT(base, 0);
    const std::array<std::string, 2> scripts = {
        link_on_cable(0) + after_link(line(1200, BACK) + line(1210, "touch ../alpha-back") + line(1400, TWO_PLAYER) +
                                      line(1400 + SERIES_TICKS, "capture again.ppm") + line(1450 + SERIES_TICKS, MODEM) +
                                      capture_series(1460 + SERIES_TICKS, "modem") +
                                      network_combat(0, 1900 + 2 * SERIES_TICKS, NETWORK, "in-channel")),
        link_on_cable(1) + after_link(line(1200, "wait ../alpha-back") + capture_series(1300, "timed", SERIES, 100) +
                                      network_combat(1, 4300, NETWORK, "in-channel"))};
    auto runs = cable_runs(ends, scripts, network_at(base));
    runs[1].expects_lost_link = true;  // ALPHA left the link
    VyrPair pair(dir, "another-link", runs);
    const auto results = pair.wait();
    for (int run = 0; run < 2; ++run) ASSERT_EQ(results[size_t(run)].exit_code, CTRL_Q_STATUS) << results[size_t(run)].output;
    expect_linked(pair);
    const Capture again = read_capture(pair.home(0) / "again.ppm");
    EXPECT_TRUE(first_showing(pair.home(0), "modem", [&](const Capture& c) { return !same_pixels(again, c, 0, 360, 319, 439); }))
        << "the phone book";
    EXPECT_TRUE(told(pair.home(1), "timed", "No response - Timed out"));
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(first_showing(pair.home(run), "flying", shows_flight)) << RUNS[run];
}

// Single Missions over the network: BRAVO takes "Player 2" and presses "Start Game" first, going
// on to its Game Screen to wait for ALPHA's lead (remote-N.ppm). ALPHA then leaves the game by
// `leaving`; BRAVO is back on its two-player screen, told (freed-N.ppm), and ALPHA, once BRAVO's
// series ended, is where its leaving took it (alpha.ppm), the Combat Screen it came by before
// (combat.ppm, before the network runs, at its tick) or its two-player screen.
constexpr int REMOTE_STEP = 20;
std::string leaving_script(int run, const std::string& leaving) {
    std::string script = line(60, COMBAT) + (run == 0 ? line(190, "capture combat.ppm") : "") + line(200, TWO_PLAYER);
    if (run == 1) script += line(300, "wait ../in-channel-a");
    script += line(305, NETWORK) + meet(400, run, "in-channel");
    if (run == 0)
        return script + line(450, GAME_TYPE) + line(500, "touch ../alpha-mission") + line(510, "wait ../bravo-started") +
               leaving + line(800, "touch ../alpha-left") + line(1000, "wait ../bravo-freed") +
               line(1010, "capture alpha.ppm") + quit_at(1100);
    const int started = 800 + REMOTE_STEP * SERIES;
    return script + line(420, "wait ../alpha-mission") + line(520, POSITION) + line(700, START_GAME) +
           capture_series(800, "remote", SERIES, REMOTE_STEP) + line(started, "touch ../bravo-started") +
           line(started + 10, "wait ../alpha-left") + capture_series(started + 100, "freed", SERIES, 100) +
           line(started + 100 + 100 * SERIES, "touch ../bravo-freed") + quit_at(started + 200 + 100 * SERIES);
}

// The Game Screen driven by the other machine: the war zones, and "Remote Controlled" in its top
// right corner, where the screen's own picture is dark.
bool shows_remote_game_screen(const Capture& c) {
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 520; x < 640; ++x) lit += c.at(x, y)[0] + c.at(x, y)[1] + c.at(x, y)[2] > 300;
    return shows_war_zone(c) && lit > 50;
}

TEST(TwoPlayerOffPath, APlayer2WhoTookOffIsFreedWhicheverWayTheLeaderLeavesTheGame) {
    // Where ALPHA is once it left: its two-player screen, told as BRAVO is (and its "Start Game"
    // then refused, the game gone), or the Combat Screen, its title and all.
    const auto told_here = [](const Capture& alpha, const Capture&) { return message_line_showing(alpha, LINK_LOST) >= 0; };
    const auto told_and_refused = [](const Capture& alpha, const Capture&) {
        const int told = message_line_showing(alpha, LINK_LOST);
        return told >= 0 && message_line_showing(alpha, "Not Connected to Network. Try another channel") == told + 1;
    };
    const auto on_combat_screen = [](const Capture& alpha, const Capture& combat) {
        return same_pixels(alpha, combat, 0, 0, 390, 440);
    };
    const struct {
        const char* name;
        std::string leaving;  // ALPHA's clicks, from tick 600
        std::function<bool(const Capture&, const Capture&)> alpha_where;
    } cases[] = {{"direct", line(600, DIRECT), told_here},
                 {"player-2-then-back", line(600, POSITION) + line(700, BACK), on_combat_screen},
                 {"combat-then-start", line(600, GAME_TYPE) + line(700, START_GAME), told_and_refused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        const int base = free_ports(32);
        ASSERT_GT(base, 0);
        std::array<PairedRun, 2> runs;
        for (int run = 0; run < 2; ++run)
            runs[size_t(run)] = PairedRun{leaving_script(run, c.leaving), network_at(base),
                                          {{"prefs.cfg", settings(run ? "BRAVO" : "ALPHA")}}};
        VyrPair pair(dir, c.name, runs);
        EXPECT_TRUE(both_quit(pair, 600));
        EXPECT_TRUE(first_showing(pair.home(1), "remote", shows_remote_game_screen, std::nullopt, SERIES))
            << "BRAVO on its Game Screen, remote controlled";
        EXPECT_TRUE(told(pair.home(1), "freed", LINK_LOST)) << "BRAVO told, on its screen";
        const Capture alpha = read_capture(pair.home(0) / "alpha.ppm");
        EXPECT_FALSE(shows_flight(alpha)) << "ALPHA flies no game alone";
        EXPECT_TRUE(c.alpha_where(alpha, read_capture(pair.home(0) / "combat.ppm"))) << "ALPHA where its leaving took it";
    }
}

// How many of the message area's lines show the text.
int lines_showing(const Capture& c, const std::string& text) {
    const std::vector<std::array<int, 2>> ink = glyph_pixels(text);
    int lines = 0;
    for (int l = 0; l < MODEM_LINES; ++l) lines += message_line_shows(c, ink, l);
    return lines;
}

// ALPHA, BRAVO and CHARLIE in that order onto channel 1 of the two-player screen's network; once
// all three are in, each reads its message lines in a series (crowd-N.ppm), the last once many
// announces have passed. The lines end before CROWDED + 20.
constexpr int CROWDED = 500 + SERIES_TICKS;
std::string into_crowd(int run) {
    std::string script = line(60, COMBAT) + line(200, TWO_PLAYER);
    if (run > 0) script += line(300, std::string("wait ../in-channel-") + RUNS[run - 1]);
    return script + line(305, NETWORK) + meet(400, run, "in-channel", 3) + capture_series(500, "crowd") +
           meet(CROWDED + 10, run, "crowd", 3);
}

// ALPHA and BRAVO move on from the crowd to channel 2 and fly a combat there; CHARLIE stays.
std::string crowd_script(int run) {
    const std::string script = into_crowd(run);
    if (run == 2) return script + line(CROWDED + 100, "wait ../flown-a") + line(CROWDED + 100, "wait ../flown-b") + quit_at(CROWDED + 200);
    return script + network_combat(run, CROWDED + 50, CHANNEL_PLUS, "moved");
}

constexpr const char* CROWDED_OUT = "Found more than one other player.";

// The message told whole: its line, then "Select another channel".
bool told_whole(const Capture& c) {
    const int first = message_line_showing(c, CROWDED_OUT);
    return first >= 0 && message_line_showing(c, "Select another channel") == first + 1;
}

const char* const CROWD_NAMES[3] = {"ALPHA", "BRAVO", "CHARLIE"};

// The three runs of a crowd on the channels from `base`, each under its name.
std::array<PairedRun, 3> crowd_runs(int base, std::string (*script)(int)) {
    std::array<PairedRun, 3> runs;
    for (int run = 0; run < 3; ++run)
        runs[size_t(run)] = PairedRun{script(run), network_at(base), {{"prefs.cfg", settings(CROWD_NAMES[run])}}};
    return runs;
}

TEST(TwoPlayerOffPath, AThirdGameInTheChannelIsToldOnceWholeAndThePairFliesOnAnother) {
    ScratchDirectory dir;
    const int base = free_ports(64);
    ASSERT_GT(base, 0);
    VyrTrio trio(dir, "crowd", crowd_runs(base, crowd_script));
    ASSERT_TRUE(both_quit(trio, 600));
    for (int run = 0; run < 3; ++run) {
        const std::vector<Capture> crowd = read_series(trio.home(run), "crowd");
        ASSERT_EQ(crowd.size(), size_t(SERIES_CAPTURES)) << CROWD_NAMES[run];
        EXPECT_TRUE(told_whole(crowd.back())) << CROWD_NAMES[run] << ": told whole, once the series' window passed";
        EXPECT_EQ(lines_showing(crowd.back(), CROWDED_OUT), 1) << CROWD_NAMES[run] << ": told once";
    }
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(first_showing(trio.home(run), "flying", shows_flight)) << CROWD_NAMES[run];
}

// From the crowd CHARLIE's game is ended in order by the test (charlie-gone once it has), before
// anyone pressed "Start Game"; ALPHA and BRAVO read their lines again (alone-N.ppm) and, staying on
// channel 1, fly a combat there.
std::string third_leaves_script(int run) {
    const std::string script = into_crowd(run);
    if (run == 2) return script + line(CROWDED + 20, "wait ../never") + quit_at(CROWDED + 30);
    return script + line(CROWDED + 20, "wait ../charlie-gone") + capture_series(CROWDED + 30, "alone") +
           network_combat(run, CROWDED + 40 + SERIES_TICKS, "move 320 240", "stayed");
}

// The two left in the channel kept CHARLIE counted: told nothing more, their presses were answered
// "Game already running. Select another channel" for as long as they tried.
TEST(TwoPlayerOffPath, AThirdGameEndedBeforeAnyStartGameLeavesTheOtherTwoToPlayInTheChannel) {
    ScratchDirectory dir;
    const int base = free_ports(64);
    ASSERT_GT(base, 0);
    VyrTrio trio(dir, "third-leaves", crowd_runs(base, third_leaves_script));
    const std::filesystem::path shared = trio.home(0).parent_path();
    bool crowded = true;
    for (const char* run : RUNS) crowded = crowded && await_mark(shared / (std::string("crowd-") + run), std::chrono::seconds(180));
    const pid_t charlie = trio.ids()[2];
    if (crowded) kill(-charlie, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (crowded && !run_has_ended(charlie) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ended = run_has_ended(charlie);
    if (!ended) kill(-charlie, SIGKILL);
    make_mark(shared / "charlie-gone");
    const auto results = trio.wait(std::chrono::seconds(600));
    ASSERT_TRUE(crowded) << "the three never met in the channel";
    ASSERT_TRUE(ended) << "CHARLIE still ran 20 s after its SIGTERM\n" << results[2].output;
    EXPECT_EQ(results[2].exit_code, 0) << "CHARLIE ended in order\n" << results[2].output;
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(results[size_t(run)].exit_code, CTRL_Q_STATUS) << CROWD_NAMES[run] << "\n" << results[size_t(run)].output;
        const std::vector<Capture> alone = read_series(trio.home(run), "alone");
        ASSERT_FALSE(alone.empty()) << CROWD_NAMES[run];
        EXPECT_TRUE(message_line_below(alone.back(), "Select another channel", "Found one other player"))
            << CROWD_NAMES[run] << ": told of the one other player again, before its press";
        EXPECT_TRUE(first_showing(trio.home(run), "flying", shows_flight)) << CROWD_NAMES[run];
    }
}

}  // namespace
}  // namespace vyr::e2e::off_path
