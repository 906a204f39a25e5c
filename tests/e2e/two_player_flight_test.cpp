// Two machines fly a two-player combat over a serial cable: ALPHA leads as player 1, BRAVO follows
// as player 2, and a relay in the test carries the bytes between them, or cuts the cable once
// both fly. Over the whole cable both step the same ticks frame by frame, and ALPHA's chat line
// shows on BRAVO.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

const std::pair<std::string, std::string> RETURNING_PLAYER{"prefs.cfg", "Quick Start Game Runs=1\r\n"};

const char* const CHAT_TEXT = "HELLO BRAVO";

// From tick `at`: Shift+M opens the chat line, the text is typed with Shift held, the open line is
// captured as typing.ppm, and Enter sends it.
std::string chat_keys(int at, const std::string& text) {
    static const std::map<char, int> scan_codes = {{'A', 0x1e}, {'B', 0x30}, {'E', 0x12}, {'H', 0x23}, {'L', 0x26},
                                                   {'O', 0x18}, {'R', 0x13}, {'V', 0x2f}, {' ', 0x39}};
    std::string keys = std::to_string(at) + " key 0x2a down\n";
    auto press = [&](int code) {
        char line[64];
        std::snprintf(line, sizeof line, "%d key 0x%02x down\n%d key 0x%02x up\n", at + 2, code, at + 4, code);
        keys += line;
        at += 4;
    };
    press(0x32);
    for (char c : text) press(scan_codes.at(c));
    keys += std::to_string(at + 2) + " key 0x2a up\n" + std::to_string(at + 10) + " capture typing.ppm\n";
    at += 10;
    press(0x1c);
    return keys;
}

// Combat, Two Player, BRAVO on "Player 2", "Start Game" on both; a frame of the flight, where
// ALPHA may type a chat line that BRAVO captures; BRAVO quits the flight (Alt+X, Y), the
// two-player screen after, and the program quits (Ctrl+Q).
std::string combat_script(bool bravo, bool chat) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (bravo) script += "260 click 590 107\n";
    script += "350 click 580 410\n2000 capture flying.ppm\n";
    if (chat) script += bravo ? "2300 capture chat.ppm\n" : chat_keys(2100, CHAT_TEXT);
    if (bravo) script += "3000 key 0x38 down\n3002 key 0x2d down\n3004 key 0x2d up\n3006 key 0x38 up\n3060 key 0x15 down\n3062 key 0x15 up\n";
    return script + "5000 capture after.ppm\n6000 key 0x1d down\n6002 key 0x10 down\n";
}

// The frame trace's lines: each frame's number in its flight and the ticks it stepped.
std::vector<std::pair<int, int>> read_frame_trace(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::pair<int, int>> frames;
    for (int frame, ticks; in >> frame >> ticks;) frames.emplace_back(frame, ticks);
    return frames;
}

// The letters of one chat line from its left edge (the text's colour, dark, without the light
// outline): rows of '#' and '.', to compare one machine's line with the other's.
std::vector<std::string> chat_letters(const Capture& c, int x, int y) {
    constexpr int LETTER_ROWS = 7, LINE_WIDTH = 150;  // clear of the head-up display
    std::vector<std::string> rows;
    for (int row = 0; row < LETTER_ROWS; ++row) {
        std::string text;
        for (int column = 0; column < LINE_WIDTH; ++column) {
            const auto pixel = c.at(x + column, y + row);
            text += pixel[0] + pixel[1] + pixel[2] < 60 ? '#' : '.';
        }
        rows.push_back(text);
    }
    return rows;
}

int inked(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& row : rows) n += int(std::count(row.begin(), row.end(), '#'));
    return n;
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
            runs[size_t(i)] = PairedRun{combat_script(i == 1, !c.cut),
                                        {"VYR_COM2=" + ends[size_t(i)].com2, "VYR_FRAME_TRACE=frames.txt"},
                                        {RETURNING_PLAYER}};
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
            ASSERT_EQ(run.captures.size(), c.cut ? 2u : 3u);
            EXPECT_TRUE(shows_flight(read_capture(pair.home(i) / "flying.ppm"))) << pair.home(i);
            const Capture after = read_capture(pair.home(i) / "after.ppm");
            EXPECT_FALSE(shows_flight(after)) << pair.home(i);
            // The link test and menu data lines, then "Your score = 0" and "Their score = 0", and over
            // the cut cable "No response - Timed out" and "Data link lost - Resetting modem".
            EXPECT_EQ(modem_message_lines(after), c.cut ? 8 : 6) << pair.home(i);
        }
        if (c.cut) continue;
        // Player 2 steps exactly the ticks player 1 sent, frame by frame, to the same last frame.
        const auto alpha_frames = read_frame_trace(pair.home(0) / "frames.txt");
        const auto bravo_frames = read_frame_trace(pair.home(1) / "frames.txt");
        EXPECT_EQ(alpha_frames, bravo_frames);
        int stepped = 0;
        for (const auto& frame : alpha_frames) stepped += frame.second;
        EXPECT_GT(stepped, 2000) << "the flight's time passed";
        // The typed text, after ALPHA's ":- ", arrives as BRAVO's newest chat line, the fifth.
        const auto typed = chat_letters(read_capture(pair.home(0) / "typing.ppm"), 19, 55);
        EXPECT_GT(inked(typed), 100);
        EXPECT_EQ(chat_letters(read_capture(pair.home(1) / "chat.ppm"), 1, 40), typed);
        EXPECT_NE(chat_letters(read_capture(pair.home(1) / "flying.ppm"), 1, 40), typed);
    }
}

}  // namespace
}  // namespace vyr::e2e
