// Two machines on the two-player screen joined by a serial cable: a relay in the test carries
// the bytes between the ends the two runs open (pseudo-terminals, or TCP on 127.0.0.1), or cuts
// the cable as the link test begins.
#include <gtest/gtest.h>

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
// The War Zone screen, where the mission choice starts: its four zone plates one above another,
// the grid between them.
bool shows_war_zone(const Capture& c) {
    for (int y : {50, 150, 245, 340})
        if (!is_plate_colour(c.at(420, y))) return false;
    for (int y : {118, 215, 310})
        if (is_plate_colour(c.at(420, y))) return false;
    return true;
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
    std::array<PairedRun, 2> runs;
    for (int i = 0; i < 2; ++i)
        runs[size_t(i)] = PairedRun{press_start_game(i) + (i ? bravo : alpha), {"VYR_COM2=" + ends[size_t(i)].com2},
                                    {RETURNING_PLAYER}};
    VyrPair pair(dir, "agree", runs);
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

}  // namespace
}  // namespace vyr::e2e
