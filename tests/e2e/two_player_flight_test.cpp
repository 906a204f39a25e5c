// Two machines fly a two-player combat over a serial cable: ALPHA leads as player 1, BRAVO follows
// as player 2, and a relay in the test carries the bytes between them, or cuts the cable once
// both fly.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

const std::pair<std::string, std::string> RETURNING_PLAYER{"prefs.cfg", "Quick Start Game Runs=1\r\n"};

// Combat, Two Player, BRAVO on "Player 2", "Start Game" on both; a frame of the flight, BRAVO
// quits it (Alt+X, Y), the two-player screen after, and the program quits (Ctrl+Q).
std::string combat_script(bool bravo) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (bravo) script += "260 click 590 107\n";
    script += "350 click 580 410\n2000 capture flying.ppm\n";
    if (bravo) script += "3000 key 0x38 down\n3002 key 0x2d down\n3004 key 0x2d up\n3006 key 0x38 up\n3060 key 0x15 down\n3062 key 0x15 up\n";
    return script + "5000 capture after.ppm\n6000 key 0x1d down\n6002 key 0x10 down\n";
}

// The 3D view fills the top of the screen with sky; the menus have their dark grid there.
bool shows_flight(const Capture& c) {
    const auto pixel = c.at(60, 80);
    return pixel[2] > 120 && pixel[2] > pixel[0];
}

TEST(TwoPlayerFlight, BothFlyAndEndTogetherOrLoseTheLinkWhenTheCableIsCut) {
    struct Case {
        const char* name;
        bool tcp, cut;
    };
    for (const Case& c : {Case{"tcp-cut", true, true}, Case{"cable", false, false}}) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        const auto ends = c.tcp ? tcp_ends() : pty_ends(dir);
        CableRelay relay(ends, false);
        ASSERT_TRUE(relay.open());
        std::array<PairedRun, 2> runs;
        for (int i = 0; i < 2; ++i)
            runs[size_t(i)] = PairedRun{combat_script(i == 1), {"VYR_COM2=" + ends[size_t(i)].com2}, {RETURNING_PLAYER}};
        VyrPair pair(dir, c.name, runs);
        std::atomic<bool> done{false};
        // Once both have captured a frame of the flight, the cable is cut.
        std::thread cutter([&] {
            while (c.cut && !done) {
                if (std::filesystem::exists(pair.home(0) / "flying.ppm") && std::filesystem::exists(pair.home(1) / "flying.ppm")) {
                    relay.cut();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const auto results = pair.wait();
        done = true;
        cutter.join();
        for (int i = 0; i < 2; ++i) {
            const PairedResult& run = results[size_t(i)];
            EXPECT_EQ(run.exit_code, 16) << run.output;
            ASSERT_EQ(run.captures.size(), 2u);
            EXPECT_TRUE(shows_flight(read_capture(pair.home(i) / "flying.ppm"))) << pair.home(i);
            const Capture after = read_capture(pair.home(i) / "after.ppm");
            EXPECT_FALSE(shows_flight(after)) << pair.home(i);
            // The link test and menu data lines, then "Your score = 0" and "Their score = 0", and over
            // the cut cable "No response - Timed out" and "Data link lost - Resetting modem".
            EXPECT_EQ(modem_message_lines(after), c.cut ? 8 : 6) << pair.home(i);
        }
    }
}

}  // namespace
}  // namespace vyr::e2e
