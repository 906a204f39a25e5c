// Two machines on the two-player screen joined by a serial cable: a relay in the test carries
// the bytes between the ends the two runs open (pseudo-terminals, or TCP on 127.0.0.1), or cuts
// the cable as the link test begins.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/capture_series.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

const char* const RUN_NAMES[2] = {"a", "b"};

// Combat, Two Player; once both are on the screen, "Start Game" on "Player 1"; the messages
// shown in the series link-N.ppm, which ends before LINKED. The runs' marks lie beside their
// directories.
constexpr int LINKED = 400 + SERIES_TICKS + 100;
std::string press_start_game(int run) {
    return std::string("60 click 500 215\n200 click 500 360\n300 touch ../on-screen-") + RUN_NAMES[run] +
           "\n300 wait ../on-screen-" + RUN_NAMES[1 - run] + "\n350 click 580 410\n" + capture_series(400, "link");
}
// The link's report, in the first capture of the series that shows at least `lines` message
// lines: exactly those.
testing::AssertionResult link_reports(const std::filesystem::path& home, int lines) {
    const auto shown = first_showing(home, "link", [&](const Capture& c) { return modem_message_lines(c) >= lines; });
    if (!shown) return testing::AssertionFailure() << home << ": fewer than " << lines << " lines";
    if (const int seen = modem_message_lines(*shown); seen != lines)
        return testing::AssertionFailure() << home << ": " << seen << " lines";
    return testing::AssertionSuccess();
}

TEST(TwoPlayerLink, ACutCableInTheLinkTestTimesOutOnBoth) {
    for (const bool tcp : {false, true}) {
        ScratchDirectory dir;
        const auto ends = tcp ? tcp_ends() : pty_ends(dir);
        CableRelay relay(ends, true);
        ASSERT_TRUE(relay.open()) << tcp;
        std::array<PairedRun, 2> runs;
        for (int i = 0; i < 2; ++i)
            runs[size_t(i)] = PairedRun{press_start_game(i) + quit_at(LINKED), {"VYR_COM2=" + ends[size_t(i)].com2},
                                        {RETURNING_PLAYER}};
        VyrPair pair(dir, "cut", expecting_lost_links(runs));
        const auto results = pair.wait();
        for (int i = 0; i < 2; ++i) {
            const PairedResult& run = results[size_t(i)];
            EXPECT_EQ(run.exit_code, 16) << tcp << run.output;
            // "Testing Link", "No response - Timed out", "Data link lost - Resetting modem"
            EXPECT_TRUE(link_reports(pair.home(i), 3)) << tcp;
        }
    }
}

// The two runs at the two ends of a cable, each a returning player with its end as COM2, its frame
// trace and `environment` besides.
std::array<PairedRun, 2> cable_runs(const std::array<CableRelay::End, 2>& ends, const std::array<std::string, 2>& scripts,
                                    const std::vector<std::string>& environment = {}) {
    std::array<PairedRun, 2> runs;
    for (size_t i = 0; i < 2; ++i) {
        runs[i] = PairedRun{scripts[i], {"VYR_COM2=" + ends[i].com2, FRAME_TRACE}, {RETURNING_PLAYER}};
        runs[i].environment.insert(runs[i].environment.end(), environment.begin(), environment.end());
    }
    return runs;
}

// Both on "Player 1": linked, then the mismatch on both screens. BRAVO takes "Player 2", both
// take "Single Missions", and ALPHA's "Start Game" in the idle exchange restarts the link test:
// they agree and both go on to the mission choice, which starts with the war zone.
TEST(TwoPlayerLink, BothOnPlayer1MismatchThenAgreeOnSingleMissionsAndChooseTogether) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    const int done = 300 + SERIES_TICKS;
    const std::string alpha = "100 click 616 75\n110 wait ../b-ready\n200 click 580 410\n210 touch ../a-pressed\n" +
                              capture_series(300, "agreed") + std::to_string(done) + " touch ../a-done\n" +
                              std::to_string(done + 10) + " wait ../b-done\n" + quit_at(done + 50);
    const std::string bravo = "50 click 616 109\n100 click 616 75\n110 touch ../b-ready\n120 wait ../a-pressed\n" +
                              capture_series(130, "agreed") + std::to_string(done) + " touch ../b-done\n" +
                              std::to_string(done + 10) + " wait ../a-done\n" + quit_at(done + 50);
    VyrPair pair(dir, "agree",
                 cable_runs(ends, {press_start_game(0) + later(alpha, LINKED), press_start_game(1) + later(bravo, LINKED)}));
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) {
        const PairedResult& run = results[size_t(i)];
        EXPECT_EQ(run.exit_code, 16) << run.output;
        // "Testing Link" .. "Error, both players set to Red Leader!"
        EXPECT_TRUE(link_reports(pair.home(i), 5)) << RUN_NAMES[i];
        EXPECT_TRUE(first_showing(pair.home(i), "agreed", shows_war_zone)) << RUN_NAMES[i];
    }
}

// Single Missions over a pty cable, BRAVO on "Player 2": both on the two-player screen, where
// each captures it as start.ppm, then "Start Game" on both; the War Zone screen shown within the
// series zone-N.ppm, which ends before ON_WAR_ZONE, when both go on.
constexpr int ON_WAR_ZONE = 400 + SERIES_TICKS + 100;
std::string onto_war_zone(int run) {
    const std::string own = RUN_NAMES[run], other = RUN_NAMES[1 - run];
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "260 click 590 107\n";
    return script + "280 click 610 75\n300 touch ../on-screen-" + own + "\n300 wait ../on-screen-" + other +
           "\n340 capture start.ppm\n350 click 580 410\n" + capture_series(400, "zone") + std::to_string(ON_WAR_ZONE - 10) +
           " touch ../zone-" + own + "\n" + std::to_string(ON_WAR_ZONE) + " wait ../zone-" + other + "\n";
}

// Both onto the War Zone screen over a pty cable, then on with `alpha` and `bravo` (their ticks
// counted from ON_WAR_ZONE) until Ctrl+Q; `check` reads what the runs left.
void from_the_war_zone(const char* name, const std::string& alpha, const std::string& bravo,
                       const std::function<void(const VyrPair&)>& check) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    VyrPair pair(dir, name,
                 cable_runs(ends, {onto_war_zone(0) + later(alpha, ON_WAR_ZONE), onto_war_zone(1) + later(bravo, ON_WAR_ZONE)}));
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << RUN_NAMES[i] << results[size_t(i)].output;
        EXPECT_TRUE(first_showing(pair.home(i), "zone", shows_war_zone)) << RUN_NAMES[i];
    }
    check(pair);
}

constexpr int FOLLOW_CAPTURES = 30;

// ALPHA goes back from the War Zone screen (a series of captures after); BRAVO, pressing nothing,
// captures its screen every 100 periods after, then lets ALPHA press "Start Game" again, which
// links them again: both on the War Zone screen within a series of captures each.
TEST(TwoPlayerLink, TheLeadersBackFromTheWarZoneTakesTheFollowerBackAndTheNextStartGameLinksAgain) {
    const int again = 200 + SERIES_TICKS + 100;
    const std::string alpha = "0 click 480 460\n2 touch ../a-back\n" + capture_series(100, "back") +
                              std::to_string(again - 100) + " wait ../b-followed\n" + std::to_string(again) +
                              " click 580 410\n" + capture_series(again + 50, "again") + std::to_string(again + 60 + SERIES_TICKS) +
                              " touch ../a-again\n" + std::to_string(again + 70 + SERIES_TICKS) + " wait ../b-again\n" +
                              quit_at(again + 100 + SERIES_TICKS);
    std::string bravo = "0 wait ../a-back\n" + capture_series(100, "follow", FOLLOW_CAPTURES, 100);
    const int end = 100 + 100 * FOLLOW_CAPTURES;
    bravo += std::to_string(end) + " touch ../b-followed\n" + capture_series(end + 10, "again") +
             std::to_string(end + 20 + SERIES_TICKS) + " touch ../b-again\n" + std::to_string(end + 30 + SERIES_TICKS) +
             " wait ../a-again\n" + quit_at(end + 100 + SERIES_TICKS);
    from_the_war_zone("back", alpha, bravo, [](const VyrPair& pair) {
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(first_showing(pair.home(i), "again", shows_war_zone)) << RUN_NAMES[i];
        const Capture alpha_start = read_capture(pair.home(0) / "start.ppm");
        EXPECT_TRUE(first_showing(pair.home(0), "back", [&](const Capture& c) { return on_two_player_screen(alpha_start, c); }));
        // BRAVO followed within the captures and stayed.
        const Capture bravo_start = read_capture(pair.home(1) / "start.ppm");
        int followed = -1;
        for (int i = 0; i < FOLLOW_CAPTURES; ++i) {
            const Capture c = read_capture(pair.home(1) / series_capture_name("follow", i));
            if (followed < 0 && on_two_player_screen(bravo_start, c)) followed = i;
            if (followed >= 0) {
                EXPECT_TRUE(on_two_player_screen(bravo_start, c)) << i;
            }
        }
        EXPECT_GE(followed, 0) << "BRAVO still on the War Zone screen";
    });
}

constexpr Rectangle LIST_TITLE = {0, 20, 320, 70};
bool same_title(const Capture& a, const Capture& b) {
    return same_pixels(a, b, LIST_TITLE.x0, LIST_TITLE.y0, LIST_TITLE.x1, LIST_TITLE.y1);
}

// ALPHA chooses Israel, goes back from its list and chooses Korea: BRAVO's list screen follows
// both zones, and the link holds for ALPHA's next choice of a line. Each machine captures a series
// after each choice, and ALPHA goes on only once BRAVO's series ended.
TEST(TwoPlayerLink, AnotherZoneAfterABackFromTheListIsFollowedAndTheLinkHolds) {
    const int korea = 200 + SERIES_TICKS, line = korea + 300 + SERIES_TICKS, end = line + 200 + SERIES_TICKS;
    auto at = [](int t) { return std::to_string(t); };
    const std::string alpha = "0 click 500 70\n2 touch ../a-israel\n" + capture_series(100, "israel") + at(korea - 10) +
                              " wait ../b-israel\n" + at(korea) + " click 480 460\n" + at(korea + 200) +
                              " click 500 165\n" + at(korea + 202) + " touch ../a-korea\n" + capture_series(korea + 250, "korea") +
                              at(line - 10) + " wait ../b-korea\n" + at(line) + " click 100 85\n" + at(line + 2) +
                              " touch ../a-line\n" + capture_series(line + 100, "line") + at(end) + " touch ../a-done\n" +
                              at(end + 10) + " wait ../b-done\n" + quit_at(end + 100);
    const std::string bravo = "0 wait ../a-israel\n" + capture_series(10, "israel") + at(korea - 100) + " touch ../b-israel\n" +
                              at(korea - 90) + " wait ../a-korea\n" + capture_series(korea - 80, "korea") + at(line - 200) +
                              " touch ../b-korea\n" + at(line - 190) + " wait ../a-line\n" + capture_series(line - 180, "line") +
                              at(end) + " touch ../b-done\n" + at(end + 10) + " wait ../a-done\n" + quit_at(end + 100);
    from_the_war_zone("zones", alpha, bravo, [](const VyrPair& pair) {
        // The list screen's zone, as its title shows it: Korea's on both, not Israel's.
        std::optional<Capture> israel[2], korea[2];
        for (int i = 0; i < 2; ++i) {
            israel[i] = first_showing(pair.home(i), "israel", shows_mission_list, LIST_TITLE);
            ASSERT_TRUE(israel[i]) << RUN_NAMES[i] << ": Israel's list";
            korea[i] = first_showing(pair.home(i), "korea",
                                     [&](const Capture& c) { return shows_mission_list(c) && !same_title(c, *israel[i]); },
                                     LIST_TITLE);
            ASSERT_TRUE(korea[i]) << RUN_NAMES[i] << ": another zone's list";
        }
        EXPECT_TRUE(same_title(*israel[0], *israel[1]));
        EXPECT_TRUE(same_title(*korea[0], *korea[1]));
        // Still linked at the end of the series: BRAVO on its list screen, not back on the
        // two-player screen.
        const Capture lines[2] = {read_capture(pair.home(0) / series_capture_name("line", SERIES_CAPTURES - 1)),
                                  read_capture(pair.home(1) / series_capture_name("line", SERIES_CAPTURES - 1))};
        EXPECT_FALSE(on_two_player_screen(read_capture(pair.home(1) / "start.ppm"), lines[1]));
        EXPECT_TRUE(same_title(lines[0], lines[1]));
        EXPECT_TRUE(same_title(lines[1], *korea[1]));
    });
}

// Both visit the network lobby, which takes its own game type: BRAVO chooses deathmatch, which
// ALPHA takes too, and goes back; ALPHA then chooses capture the flag, which BRAVO, gone, does not
// take. Then Two Player over the cable,
// BRAVO on "Player 2", and "Start Game" on both: the link agrees on combat and both fly.
std::string lobby_then_cable(int run) {
    const std::string own = RUN_NAMES[run], other = RUN_NAMES[1 - run];
    std::string script = "60 click 500 215\n200 click 500 265\n300 touch ../lobby-" + own + "\n300 wait ../lobby-" + other + "\n";
    if (run == 1) script += "400 click 457 244\n500 click 480 460\n505 touch ../bravo-left\n";
    if (run == 0)
        script += "305 wait ../bravo-left\n450 capture deathmatch.ppm\n500 click 578 244\n" + capture_series(510, "capture-flag");
    // Once ALPHA's series ended.
    std::string cable = run == 0 ? "600 click 480 460\n700 click 500 360\n" : "700 click 500 360\n800 click 590 107\n";
    cable += "900 touch ../on-screen-" + own + "\n900 wait ../on-screen-" + other + "\n950 click 580 410\n" +
             wait_for_both(2600, FLIGHT_FILE) + capture_on_both(2700, "flying");
    // BRAVO ends its flight, which ends ALPHA's, and both are back on the two-player screen.
    if (run == 1) cable += alt_x(2800 + SERIES_TICKS);
    return script + later(cable + quit_at(4500 + SERIES_TICKS), SERIES_TICKS);
}

TEST(TwoPlayerLink, AfterTheNetworkLobbyAndCaptureTheFlagACableGameLinksAndFlies) {
    const int base = free_udp_ports(47600 + 16 * (getpid() % 64), 16);
    ASSERT_GT(base, 0);
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    VyrPair pair(dir, "lobby",
                 cable_runs(ends, {lobby_then_cable(0), lobby_then_cable(1)}, {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)}));
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << results[size_t(i)].output;
        EXPECT_TRUE(first_showing(pair.home(i), "flying", shows_flight)) << RUN_NAMES[i];
    }
    // ALPHA's lobby turned to capture the flag: its team buttons came up.
    const Capture deathmatch = read_capture(pair.home(0) / "deathmatch.ppm");
    EXPECT_TRUE(first_showing(pair.home(0), "capture-flag",
                              [&](const Capture& c) { return !same_pixels(deathmatch, c, 400, 272, 640, 304); }));
}

// Single Missions, BRAVO on "Player 2", both capture the two-player screen as start.ppm, "Start
// Game" on both. Twice: ALPHA chooses Israel and its first mission, loads it and takes off once
// BRAVO's map is up; both show the flight within a series flying<n>-N.ppm from ALPHA's take-off on,
// and ALPHA ends the flight once BRAVO's series ended, which ends BRAVO's; ALPHA's "Exit" from the
// debrief takes both back to the two-player screen within a series back<n>-N.ppm from the press on.
// For the second game BRAVO presses "Start Game" first and ALPHA after.
std::string two_games_over_cable(int run) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "260 click 590 107\n";
    script += std::string("280 click 610 75\n300 touch ../on-screen-") + RUN_NAMES[run] + "\n300 wait ../on-screen-" +
              RUN_NAMES[1 - run] + "\n340 capture start.ppm\n350 click 580 410\n";
    auto at = [](int t) { return std::to_string(t); };
    auto game = [&](int t, const std::string& n) {
        if (run == 1)
            return at(t) + " wait ../loaded-" + n + "\n" + at(t + 800) + " touch ../bravo-map-" + n + "\n" + at(t + 810) +
                   " wait ../take-off-" + n + "\n" + capture_series(t + 820, "flying" + n) + at(t + 830 + SERIES_TICKS) +
                   " touch ../bravo-flown-" + n + "\n" + at(t + 840 + SERIES_TICKS) + " wait ../exit-" + n + "\n" +
                   capture_series(t + 850 + SERIES_TICKS, "back" + n);
        return at(t) + " click 500 70\n" + at(t + 500) + " click 100 85\n" + at(t + 900) + " click 580 410\n" + at(t + 902) +
               " touch ../loaded-" + n + "\n" + at(t + 904) + " wait ../bravo-map-" + n + "\n" + at(t + 1700) +
               " click 600 29\n" + at(t + 1702) + " touch ../take-off-" + n + "\n" + capture_series(t + 1710, "flying" + n) +
               at(t + 1720 + SERIES_TICKS) + " wait ../bravo-flown-" + n + "\n" + alt_x(t + 1730 + SERIES_TICKS) +
               at(t + 4430 + SERIES_TICKS) + " click 610 470\n" + at(t + 4432 + SERIES_TICKS) + " touch ../exit-" + n + "\n" +
               capture_series(t + 4440 + SERIES_TICKS, "back" + n);
    };
    const int bravo_game = 860 + 2 * SERIES_TICKS, alpha_game = 4450 + 2 * SERIES_TICKS;
    if (run == 1) {
        const int again = 400 + bravo_game;
        return script + game(400, "1") + at(again) + " wait ../alpha-back\n" + at(again + 100) + " click 580 410\n" +
               at(again + 110) + " touch ../bravo-started-2\n" + game(again + 120, "2") + at(again + 120 + bravo_game) +
               " wait ../ended\n" + quit_at(again + 220 + bravo_game);
    }
    const int again = 1000 + alpha_game;
    return script + game(1000, "1") + at(again) + " touch ../alpha-back\n" + at(again + 10) + " wait ../bravo-started-2\n" +
           at(again + 300) + " click 580 410\n" + game(again + 750, "2") + at(again + 750 + alpha_game) + " touch ../ended\n" +
           quit_at(again + 800 + alpha_game);
}

TEST(TwoPlayerLink, ASecondGameAfterAFlightStartsOnBothAndTheSameMissionIsFlownAgain) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    VyrPair pair(dir, "two-games", cable_runs(ends, {two_games_over_cable(0), two_games_over_cable(1)}));
    // Over 200 s of script held to real time, two missions loaded on each: 275 s at a load average
    // of 40, and more than the pair's usual 300 at 49.
    const auto results = pair.wait(std::chrono::seconds(480));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << results[size_t(i)].output;
        const Capture start = read_capture(pair.home(i) / "start.ppm");
        for (const std::string game : {"1", "2"}) {
            EXPECT_TRUE(first_showing(pair.home(i), "flying" + game, shows_flight)) << RUN_NAMES[i] << " flight " << game;
            EXPECT_TRUE(first_showing(pair.home(i), "back" + game, [&](const Capture& c) { return on_two_player_screen(start, c); }))
                << RUN_NAMES[i] << " back from flight " << game;
        }
    }
}

}  // namespace
}  // namespace vyr::e2e
