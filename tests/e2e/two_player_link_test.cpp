// Two machines on the two-player screen joined by a serial cable: a relay in the test carries
// the bytes between the ends the two runs open (pseudo-terminals, or TCP on 127.0.0.1), or cuts
// the cable as the link test begins.
#include <gtest/gtest.h>

#include <functional>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

const char* const RUN_NAMES[2] = {"a", "b"};

// Combat, Two Player; once both are on the screen, "Start Game" on "Player 1"; the messages
// shown once the link had time to answer or not. The runs' marks lie beside their directories.
std::string press_start_game(int run) {
    return std::string("60 click 500 215\n200 click 500 360\n300 touch ../on-screen-") + RUN_NAMES[run] +
           "\n300 wait ../on-screen-" + RUN_NAMES[1 - run] + "\n350 click 580 410\n1100 capture link.ppm\n";
}

TEST(TwoPlayerLink, ACutCableInTheLinkTestTimesOutOnBoth) {
    for (const bool tcp : {false, true}) {
        ScratchDirectory dir;
        const auto ends = tcp ? tcp_ends() : pty_ends(dir);
        CableRelay relay(ends, true);
        ASSERT_TRUE(relay.open()) << tcp;
        std::array<PairedRun, 2> runs;
        for (int i = 0; i < 2; ++i)
            runs[size_t(i)] = PairedRun{press_start_game(i) + quit_at(1150), {"VYR_COM2=" + ends[size_t(i)].com2},
                                        {RETURNING_PLAYER}};
        VyrPair pair(dir, "cut", runs);
        const auto results = pair.wait();
        for (int i = 0; i < 2; ++i) {
            const PairedResult& run = results[size_t(i)];
            EXPECT_EQ(run.exit_code, 16) << tcp << run.output;
            ASSERT_EQ(run.captures.size(), 1u) << tcp;
            const auto capture = pair.home(i) / run.captures[0];
            // "Testing Link", "No response - Timed out", "Data link lost - Resetting modem"
            EXPECT_EQ(modem_message_lines(read_capture(capture)), 3) << tcp << " " << capture;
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
    const std::string alpha = "1200 click 616 75\n1210 wait ../b-ready\n1300 click 580 410\n1310 touch ../a-pressed\n"
                              "2100 capture agreed.ppm\n" + quit_at(2150);
    const std::string bravo = "1150 click 616 109\n1200 click 616 75\n1210 touch ../b-ready\n1220 wait ../a-pressed\n"
                              "2020 capture agreed.ppm\n" + quit_at(2070);
    VyrPair pair(dir, "agree", cable_runs(ends, {press_start_game(0) + alpha, press_start_game(1) + bravo}));
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) {
        const PairedResult& run = results[size_t(i)];
        EXPECT_EQ(run.exit_code, 16) << run.output;
        ASSERT_EQ(run.captures.size(), 2u);
        // "Testing Link" .. "Error, both players set to Red Leader!"
        EXPECT_EQ(modem_message_lines(read_capture(pair.home(i) / "link.ppm")), 5) << RUN_NAMES[i];
        EXPECT_TRUE(shows_war_zone(read_capture(pair.home(i) / "agreed.ppm"))) << RUN_NAMES[i];
    }
}

// Single Missions over a pty cable, BRAVO on "Player 2": both on the two-player screen, where
// each captures it as start.ppm, then "Start Game" on both; the War Zone screen captured as
// zone.ppm once the link agreed.
std::string onto_war_zone(int run) {
    const std::string own = RUN_NAMES[run], other = RUN_NAMES[1 - run];
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "260 click 590 107\n";
    return script + "280 click 610 75\n300 touch ../on-screen-" + own + "\n300 wait ../on-screen-" + other +
           "\n340 capture start.ppm\n350 click 580 410\n1100 capture zone.ppm\n1105 touch ../zone-" + own + "\n" +
           "1110 wait ../zone-" + other + "\n";
}

// The two-player screen, as start.ppm shows it: its game and position rows.
bool on_two_player_screen(const Capture& start, const Capture& c) { return same_pixels(start, c, 320, 60, 639, 126); }

// Both onto the War Zone screen over a pty cable, then on with `alpha` and `bravo` until Ctrl+Q;
// `check` reads what the runs left.
void from_the_war_zone(const char* name, const std::string& alpha, const std::string& bravo,
                       const std::function<void(const VyrPair&)>& check) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    VyrPair pair(dir, name, cable_runs(ends, {onto_war_zone(0) + alpha, onto_war_zone(1) + bravo}));
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << RUN_NAMES[i] << results[size_t(i)].output;
        EXPECT_TRUE(shows_war_zone(read_capture(pair.home(i) / "zone.ppm"))) << RUN_NAMES[i];
    }
    check(pair);
}

constexpr int FOLLOW_CAPTURES = 30;

// ALPHA goes back from the War Zone screen; BRAVO, pressing nothing, captures its screen every
// 100 periods after, then lets ALPHA press "Start Game" again, which links them again: both on
// the War Zone screen.
TEST(TwoPlayerLink, TheLeadersBackFromTheWarZoneTakesTheFollowerBackAndTheNextStartGameLinksAgain) {
    const std::string alpha = "1200 click 480 460\n1202 touch ../a-back\n1400 capture back.ppm\n"
                              "1410 wait ../b-followed\n1500 click 580 410\n2300 capture again.ppm\n"
                              "2305 touch ../a-again\n" + quit_at(2400);
    std::string bravo = "1200 wait ../a-back\n";
    for (int i = 0; i < FOLLOW_CAPTURES; ++i)
        bravo += std::to_string(1300 + 100 * i) + " capture follow-" + std::to_string(100 + i) + ".ppm\n";
    const int end = 1300 + 100 * FOLLOW_CAPTURES;
    bravo += std::to_string(end) + " touch ../b-followed\n" + std::to_string(end + 10) + " wait ../a-again\n" +
             std::to_string(end + 20) + " capture again.ppm\n" + quit_at(end + 100);
    from_the_war_zone("back", alpha, bravo, [](const VyrPair& pair) {
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(shows_war_zone(read_capture(pair.home(i) / "again.ppm"))) << RUN_NAMES[i];
        const Capture alpha_start = read_capture(pair.home(0) / "start.ppm");
        EXPECT_TRUE(on_two_player_screen(alpha_start, read_capture(pair.home(0) / "back.ppm")));
        // BRAVO followed within the captures and stayed.
        const Capture bravo_start = read_capture(pair.home(1) / "start.ppm");
        int followed = -1;
        for (int i = 0; i < FOLLOW_CAPTURES; ++i) {
            const Capture c = read_capture(pair.home(1) / ("follow-" + std::to_string(100 + i) + ".ppm"));
            if (followed < 0 && on_two_player_screen(bravo_start, c)) followed = i;
            if (followed >= 0) {
                EXPECT_TRUE(on_two_player_screen(bravo_start, c)) << i;
            }
        }
        EXPECT_GE(followed, 0) << "BRAVO still on the War Zone screen";
    });
}

// ALPHA chooses Israel, goes back from its list and chooses Korea: BRAVO's list screen follows
// both zones, and the link holds for ALPHA's next choice of a line.
TEST(TwoPlayerLink, AnotherZoneAfterABackFromTheListIsFollowedAndTheLinkHolds) {
    // Each capture comes long after the choice, which waits for the cable and fades the screens.
    const std::string alpha = "1200 click 500 70\n1202 touch ../a-israel\n2000 capture israel.ppm\n"
                              "2100 click 480 460\n2300 click 500 165\n3300 capture korea.ppm\n3305 touch ../a-korea\n"
                              "3400 click 100 85\n3402 touch ../a-line\n4200 capture line.ppm\n" + quit_at(4300);
    const std::string bravo = "1200 wait ../a-israel\n2000 capture israel.ppm\n2010 wait ../a-korea\n"
                              "2810 capture korea.ppm\n2820 wait ../a-line\n3620 capture line.ppm\n" + quit_at(3700);
    from_the_war_zone("zones", alpha, bravo, [](const VyrPair& pair) {
        auto capture = [&](int run, const char* name) { return read_capture(pair.home(run) / name); };
        // The list screen's zone, as its title shows it: Korea's on both, not Israel's.
        EXPECT_TRUE(same_pixels(capture(0, "israel.ppm"), capture(1, "israel.ppm"), 0, 20, 320, 70));
        EXPECT_TRUE(same_pixels(capture(0, "korea.ppm"), capture(1, "korea.ppm"), 0, 20, 320, 70));
        EXPECT_FALSE(same_pixels(capture(0, "israel.ppm"), capture(1, "korea.ppm"), 0, 20, 320, 70));
        // Still linked: BRAVO on its list screen, not back on the two-player screen.
        EXPECT_FALSE(on_two_player_screen(capture(1, "start.ppm"), capture(1, "line.ppm")));
        EXPECT_TRUE(same_pixels(capture(0, "line.ppm"), capture(1, "line.ppm"), 0, 20, 320, 70));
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
        script += "305 wait ../bravo-left\n450 capture deathmatch.ppm\n500 click 578 244\n550 capture capture-flag.ppm\n"
                  "600 click 480 460\n";
    script += "700 click 500 360\n";
    if (run == 1) script += "800 click 590 107\n";
    script += "900 touch ../on-screen-" + own + "\n900 wait ../on-screen-" + other + "\n950 click 580 410\n" +
              wait_for_both(2600, FLIGHT_FILE) + capture_on_both(2700, "flying.ppm");
    // BRAVO ends its flight, which ends ALPHA's, and both are back on the two-player screen.
    if (run == 1) script += quit_flight(2800);
    return script + quit_at(4500);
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
        EXPECT_TRUE(shows_flight(read_capture(pair.home(i) / "flying.ppm"))) << RUN_NAMES[i];
    }
    // ALPHA's lobby turned to capture the flag: its team buttons came up.
    EXPECT_FALSE(same_pixels(read_capture(pair.home(0) / "deathmatch.ppm"), read_capture(pair.home(0) / "capture-flag.ppm"),
                             400, 272, 640, 304));
}

// Single Missions, BRAVO on "Player 2", "Start Game" on both. Twice: ALPHA chooses Israel and its
// first mission, loads it and takes off once BRAVO's map is up, and ends the flight, which ends
// BRAVO's; ALPHA's "Exit" from the debrief takes both back to the two-player screen (back<n>.ppm).
// For the second game BRAVO presses "Start Game" first and ALPHA after.
std::string two_games_over_cable(int run) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "260 click 590 107\n";
    script += std::string("280 click 610 75\n300 touch ../on-screen-") + RUN_NAMES[run] + "\n300 wait ../on-screen-" +
              RUN_NAMES[1 - run] + "\n350 click 580 410\n";
    auto game = [&](int t, const std::string& n) {
        if (run == 1)
            return std::to_string(t) + " wait ../loaded-" + n + "\n" + std::to_string(t + 800) + " touch ../bravo-map-" + n +
                   "\n" + std::to_string(t + 810) + " wait ../take-off-" + n + "\n" + std::to_string(t + 2010) +
                   " capture flying" + n + ".ppm\n" + std::to_string(t + 2020) + " wait ../exit-" + n + "\n" +
                   std::to_string(t + 2820) + " capture back" + n + ".ppm\n";
        return std::to_string(t) + " click 500 70\n" + std::to_string(t + 500) + " click 100 85\n" + std::to_string(t + 900) +
               " click 580 410\n" + std::to_string(t + 902) + " touch ../loaded-" + n + "\n" + std::to_string(t + 904) +
               " wait ../bravo-map-" + n + "\n" + std::to_string(t + 1700) + " click 600 29\n" + std::to_string(t + 1702) +
               " touch ../take-off-" + n + "\n" + std::to_string(t + 2900) + " capture flying" + n + ".ppm\n" +
               quit_flight(t + 3500) + std::to_string(t + 6200) + " click 610 470\n" + std::to_string(t + 6202) + " touch ../exit-" +
               n + "\n" + std::to_string(t + 7000) + " capture back" + n + ".ppm\n";
    };
    if (run == 1)
        return script + game(400, "1") + "3300 wait ../alpha-back\n3400 click 580 410\n3410 touch ../bravo-started-2\n" +
               game(3420, "2") + "6300 wait ../ended\n" + quit_at(6400);
    return script + game(1000, "1") + "8002 touch ../alpha-back\n8010 wait ../bravo-started-2\n8300 click 580 410\n" +
           game(8750, "2") + "15760 touch ../ended\n" + quit_at(15800);
}

TEST(TwoPlayerLink, ASecondGameAfterAFlightStartsOnBothAndTheSameMissionIsFlownAgain) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    VyrPair pair(dir, "two-games", cable_runs(ends, {two_games_over_cable(0), two_games_over_cable(1)}));
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << results[size_t(i)].output;
        for (const char* name : {"flying1.ppm", "flying2.ppm"})
            EXPECT_TRUE(shows_flight(read_capture(pair.home(i) / name))) << RUN_NAMES[i] << " " << name;
        for (const char* name : {"back1.ppm", "back2.ppm"})
            EXPECT_FALSE(shows_flight(read_capture(pair.home(i) / name))) << RUN_NAMES[i] << " " << name;
    }
}

}  // namespace
}  // namespace vyr::e2e
