// Two machines on the two-player screen joined by a serial cable: a relay in the test carries
// the bytes between the ends the two runs open (pseudo-terminals, or TCP on 127.0.0.1), or cuts
// the cable as the link test begins.
#include <gtest/gtest.h>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

const std::pair<std::string, std::string> RETURNING_PLAYER{"prefs.cfg", "Quick Start Game Runs=1\r\n"};

// Combat, Two Player, "Start Game" on "Player 1"; the messages shown once the link had time to
// answer or not.
const std::string PRESS_START_GAME = "60 click 500 215\n200 click 500 360\n350 click 580 410\n"
                                     "1100 capture link.ppm\n";
std::string quit_at(int tick) {
    return std::to_string(tick) + " key 0x1d down\n" + std::to_string(tick + 2) + " key 0x10 down\n";
}

TEST(TwoPlayerLink, BothOnPlayer1LinkAndThenShowTheMismatchAndACutCableTimesOut) {
    struct Case {
        const char* name;
        bool tcp, cut;
        int lines;  // "Testing Link" .. "Error, both players set to Red Leader!", or .. the reset
    };
    const Case cases[] = {
        {"linked", false, false, 5},
        {"cut", false, true, 3},
        {"tcp-cut", true, true, 3},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const auto ends = c.tcp ? tcp_ends() : pty_ends(dir);
        CableRelay relay(ends, c.cut);
        ASSERT_TRUE(relay.open()) << c.name;
        std::array<PairedRun, 2> runs;
        for (int i = 0; i < 2; ++i)
            runs[size_t(i)] = PairedRun{PRESS_START_GAME + quit_at(1150), {"VYR_COM2=" + ends[size_t(i)].com2},
                                        {RETURNING_PLAYER}};
        VyrPair pair(dir, c.name, runs);
        const auto results = pair.wait();
        for (int i = 0; i < 2; ++i) {
            const PairedResult& run = results[size_t(i)];
            EXPECT_EQ(run.exit_code, 16) << c.name << run.output;
            ASSERT_EQ(run.captures.size(), 1u) << c.name;
            const auto capture = pair.home(i) / run.captures[0];
            EXPECT_EQ(modem_message_lines(read_capture(capture)), c.lines) << c.name << " " << capture;
        }
    }
}

}  // namespace
}  // namespace vyr::e2e
