// Two machines fly together over a serial cable: ALPHA leads as player 1, BRAVO follows as player
// 2, and a relay in the test carries the bytes between them, or cuts the cable once both fly. In
// combat ALPHA's chat line shows on BRAVO and BRAVO's aircraft on ALPHA where it flies; in a
// mission BRAVO's screens follow ALPHA's choices; over a whole cable both step the same ticks
// frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/capture_series.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {


const char* const CHAT_TEXT = "HELLO BRAVO";

// From tick `at`: Shift+M opens the chat line, the text is typed with Shift held, the open line is
// captured in a series typing-N.ppm, and Enter sends it; the lines end before `at` + 100 +
// SERIES_TICKS.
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
    keys += std::to_string(at + 2) + " key 0x2a up\n" + capture_series(at + 10, "typing");
    at += 10 + SERIES_TICKS;
    press(0x1c);
    return keys;
}

// Script lines: "touch" or "wait" on a file of the pair's directory, where the other run looks.
std::string sync_line(int at, const char* verb, const std::filesystem::path& directory, const char* name) {
    return std::to_string(at) + " " + verb + " " + (directory / name).string() + "\n";
}

// Combat, Two Player, BRAVO on "Player 2", "Start Game" on both; a series of captures of the flight
// on both before either goes on, as one run's ticks may lie seconds behind the other's. Over a whole cable
// ALPHA types a chat line that BRAVO captures in a series once it was sent, then, once BRAVO's
// digests began to lay down its track, looks back (9 held) at BRAVO, LOOKS times. BRAVO quits the
// flight (Alt+X), the two-player screen after in a series on both, and the program quits (Ctrl+Q).
constexpr int LOOKS = 8;

// "Start Game" at 350 once the other is on its screen too: on a busy machine one game may start
// seconds behind the other, longer than the link test waits for its answer.
std::string start_game_with_other(bool bravo, const std::filesystem::path& sync) {
    return sync_line(345, "touch", sync, bravo ? "bravo-ready" : "alpha-ready") +
           sync_line(345, "wait", sync, bravo ? "alpha-ready" : "bravo-ready") + "350 click 580 410\n";
}

std::string combat_script(bool bravo, bool whole, const std::filesystem::path& sync) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (bravo) script += "260 click 590 107\n";
    script += start_game_with_other(bravo, sync) + wait_for_both(1900, FLIGHT_FILE) + capture_on_both(2000, "flying");
    // The rest once both series of the flight ended.
    std::string rest;
    if (whole && bravo) {
        rest += sync_line(2010, "wait", sync, "chat-sent") + capture_series(2110, "chat") +
                sync_line(2110, "touch", sync, "tracking");
        for (int at = 2110; at <= 2810; at += 10) rest += std::to_string(at) + " digest digest.txt\n";
    }
    if (whole && !bravo) {
        rest += chat_keys(2100, CHAT_TEXT) + later(sync_line(2250, "touch", sync, "chat-sent"), SERIES_TICKS) +
                sync_line(2390 + SERIES_TICKS, "wait", sync, "tracking") + std::to_string(2400 + SERIES_TICKS) + " key 0x0a down\n";
        for (int look = 0; look < LOOKS; ++look)
            rest += std::to_string(2450 + SERIES_TICKS + 50 * look) + " capture " + series_capture_name("seen", look) + "\n" +
                    std::to_string(2450 + SERIES_TICKS + 50 * look) + " digest digest.txt\n";
        rest += std::to_string(2460 + SERIES_TICKS + 50 * LOOKS) + " key 0x0a up\n";
    }
    // The flight's end, once the chat's series and the looks are over.
    const int end = 3000 + SERIES_TICKS;
    if (bravo) rest += alt_x(end);
    rest += sync_line(end + 70, bravo ? "touch" : "wait", sync, "quit") + capture_on_both(end + 100, "after") +
            quit_at(end + 200 + SERIES_TICKS);
    return script + later(in_time_order(rest), SERIES_TICKS);
}

// The frame trace's lines: each frame's number in its flight and the ticks it stepped.
std::vector<std::pair<int, int>> read_frame_trace(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::pair<int, int>> frames;
    for (int frame, ticks; in >> frame >> ticks;) frames.emplace_back(frame, ticks);
    return frames;
}

// Player 2 steps exactly the ticks player 1 sent, frame by frame, to the same last frame.
void expect_same_frame_clock(const VyrPair& pair) {
    const auto alpha_frames = read_frame_trace(pair.home(0) / FLIGHT_FILE);
    EXPECT_EQ(alpha_frames, read_frame_trace(pair.home(1) / FLIGHT_FILE));
    int stepped = 0;
    for (const auto& frame : alpha_frames) stepped += frame.second;
    EXPECT_GT(stepped, 1000) << "the flight's time passed";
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
            runs[size_t(i)] = PairedRun{combat_script(i == 1, !c.cut, dir.path()),
                                        {"VYR_COM2=" + ends[size_t(i)].com2, FRAME_TRACE,
                                         OTHER_AIRCRAFT_TRACE},
                                        {RETURNING_PLAYER}};
        VyrPair pair(dir, c.name, runs);
        std::atomic<bool> done{false};
        // Once both have captured a frame of the flight, the cable is cut.
        std::thread cutter([&] {
            while (c.cut && !done) {
                if (std::filesystem::exists(pair.home(0) / done_mark("flying")) &&
                    std::filesystem::exists(pair.home(1) / done_mark("flying"))) {
                    pair.expect_lost_links();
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
            const size_t whole_flight = i == 0 ? size_t(SERIES_CAPTURES + LOOKS) : size_t(SERIES_CAPTURES);
            ASSERT_EQ(run.captures.size(), size_t(2 * SERIES_CAPTURES) + (c.cut ? 0 : whole_flight));
            EXPECT_TRUE(first_showing(pair.home(i), "flying", shows_flight)) << pair.home(i);
            // The link test and menu data lines, then "Your score = 0" and "Their score = 0", and over
            // the cut cable "No response - Timed out" and "Data link lost - Resetting modem".
            const int lines = c.cut ? 8 : 6;
            const auto after = first_showing(pair.home(i), "after",
                                             [&](const Capture& a) { return !shows_flight(a) && modem_message_lines(a) >= lines; });
            ASSERT_TRUE(after) << pair.home(i) << ": never back on the two-player screen with " << lines << " lines";
            EXPECT_EQ(modem_message_lines(*after), lines) << pair.home(i);
        }
        if (c.cut) continue;
        expect_same_frame_clock(pair);
        // The typed text, after ALPHA's ":- ", as the open line shows it once the series' window
        // passed, arrives as BRAVO's newest chat line, the fifth.
        const auto typed = chat_letters(read_series(pair.home(0), "typing").back(), 19, 55);
        EXPECT_GT(inked(typed), 100);
        EXPECT_TRUE(first_showing(pair.home(1), "chat", [&](const Capture& c) { return chat_letters(c, 1, 40) == typed; }))
            << "ALPHA's chat line never shown on BRAVO";
        const auto bravo_flying = first_showing(pair.home(1), "flying", shows_flight);
        ASSERT_TRUE(bravo_flying);
        EXPECT_NE(chat_letters(*bravo_flying, 1, 40), typed);
        // Looking back, ALPHA sees BRAVO's aircraft where BRAVO flies, to within the track's step,
        // in a look once the view has turned.
        const auto sightings = read_aircraft_trace(pair.home(0));
        ASSERT_EQ(sightings.size(), size_t(LOOKS));
        const auto bravo_track = read_aircraft_trace(pair.home(1));
        bool seen = false;
        for (int look = 0; look < LOOKS && !seen; ++look)
            seen = shows_other_aircraft(sightings[size_t(look)], read_capture(pair.home(0) / series_capture_name("seen", look)),
                                        bravo_track, 10000);
        EXPECT_TRUE(seen) << "BRAVO's aircraft in none of ALPHA's looks back";
    }
}

// Single Missions on both: ALPHA chooses Israel on the War Zone screen and its first mission,
// loads it and takes off from the briefing, each step once BRAVO's series of captures of the last
// ended; BRAVO captures a series from each of ALPHA's steps on, and clicks "Back" and a line of
// its own list between, which its screens, remote controlled, do not take (its pointer then goes
// where ALPHA's is). ALPHA quits the flight, both are debriefed, and ALPHA's exit from the map
// takes both back to the two-player screen (start.ppm shows it before). There BRAVO presses
// "Back", and once BRAVO has left, ALPHA too (before-left.ppm just before).
std::string mission_script(bool bravo, const std::filesystem::path& sync) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (bravo) script += "260 click 590 107\n";
    script += "280 click 610 75\n340 capture start.ppm\n" + start_game_with_other(bravo, sync);
    // Each step of ALPHA's, from `t`: the click, its mark, a series, and the wait for BRAVO's.
    const char* const steps[][3] = {{"500 70", "zone", "list"},        {"100 85", "line", "line"},
                                    {"580 410", "loaded", "map"},      {"600 29", "take-off", "flying"},
                                    {nullptr, "quit", "after"},        {"610 470", "exit", "back"}};
    int t = 1000;
    if (bravo) {
        // On the list, once it may be up, in the midst of its series.
        script += sync_line(352, "touch", sync, "started") + "1000 click 480 460\n1005 click 100 85\n1010 move 500 70\n";
        t = 360;
        for (const auto& step : steps) {
            const std::string series = step[2];
            script += sync_line(t, "wait", sync, step[1]) + capture_series(t + 10, series) +
                      sync_line(t + 20 + SERIES_TICKS, "touch", sync, ("b-" + series).c_str());
            t += 30 + SERIES_TICKS;
        }
        return in_time_order(script + sync_line(t, "wait", sync, "a-back") + std::to_string(t + 10) +
                             " capture before-left.ppm\n" + std::to_string(t + 20) + " click 480 460\n" +
                             capture_series(t + 50, "left") + sync_line(t + 60 + SERIES_TICKS, "touch", sync, "b-left") +
                             quit_at(t + 100 + SERIES_TICKS));
    }
    script += sync_line(360, "wait", sync, "started");
    for (const auto& step : steps) {
        const std::string series = step[2];
        script += step[0] ? std::to_string(t) + " click " + step[0] + "\n" : alt_x(t);
        script += sync_line(t + 10, "touch", sync, step[1]) + capture_series(t + 50, series) +
                  sync_line(t + 60 + SERIES_TICKS, "wait", sync, ("b-" + series).c_str());
        t += 100 + SERIES_TICKS;
    }
    return script + sync_line(t, "touch", sync, "a-back") + sync_line(t, "wait", sync, "b-left") + std::to_string(t + 10) +
           " capture before-left.ppm\n" + std::to_string(t + 20) + " click 480 460\n" + capture_series(t + 50, "left") +
           quit_at(t + 100 + SERIES_TICKS);
}

TEST(TwoPlayerFlight, AMissionChosenOnAlphaIsFollowedOnBravoAndFlownTogether) {
    ScratchDirectory dir;
    const auto ends = pty_ends(dir);
    CableRelay relay(ends, false);
    ASSERT_TRUE(relay.open());
    std::array<PairedRun, 2> runs;
    for (int i = 0; i < 2; ++i)
        runs[size_t(i)] = PairedRun{mission_script(i == 1, dir.path()),
                                    {"VYR_COM2=" + ends[size_t(i)].com2, FRAME_TRACE},
                                    {RETURNING_PLAYER}};
    runs[0].expects_lost_link = true;  // BRAVO's Back from the two-player screen ends the cable's link
    VyrPair pair(dir, "mission", runs);
    const auto results = pair.wait();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(results[size_t(i)].exit_code, 16) << results[size_t(i)].output;
    auto settled = [&](int run, const char* series, const std::function<bool(const Capture&)>& shows, Rectangle area) {
        return first_showing(pair.home(run), series, shows, area);
    };

    // Israel's list under its title, then the first mission's description: the same on both.
    constexpr Rectangle LIST = {0, 0, 320, 370}, DESCRIPTION = {330, 70, 626, 370};
    const auto list = settled(0, "list", shows_mission_list, LIST), bravo_list = settled(1, "list", shows_mission_list, LIST);
    ASSERT_TRUE(list && bravo_list) << "Israel's list on ALPHA and BRAVO";
    EXPECT_TRUE(same_pixels(*list, *bravo_list, 0, 0, 320, 370));
    // BRAVO's clicks changed nothing: its last capture shows the list still.
    EXPECT_TRUE(same_pixels(*list, read_series(pair.home(1), "list").back(), 0, 0, 320, 370));
    // BRAVO's says "Remote Controlled" in the corner's 120 pixels.
    for (const int x0 : {520, 570}) EXPECT_FALSE(same_pixels(*list, *bravo_list, x0, 0, x0 + 50, 20)) << x0;
    auto described = [](const Capture& c) { return pixels_of_colour(c, WHITE, 330, 70, 626, 370) > 200; };
    const auto line = settled(0, "line", described, DESCRIPTION), bravo_line = settled(1, "line", described, DESCRIPTION);
    ASSERT_TRUE(line && bravo_line) << "the description on ALPHA and BRAVO";
    EXPECT_TRUE(same_pixels(*line, *bravo_line, 330, 70, 626, 370));
    // The briefing's "Takeoff" is the leader's alone.
    auto takeoff = [](const Capture& c) { return pixels_of_colour(c, WHITE, 560, 20, 640, 38) > 20; };
    const auto map = first_showing(pair.home(0), "map", takeoff);
    ASSERT_TRUE(map) << "ALPHA's briefing";
    EXPECT_FALSE(first_showing(pair.home(1), "map", takeoff)) << "BRAVO's briefing";

    for (int i = 0; i < 2; ++i) EXPECT_TRUE(first_showing(pair.home(i), "flying", shows_flight)) << pair.home(i);
    expect_same_frame_clock(pair);

    // Both debriefed alike, in the box where the briefing spoke, its teal unlike the cockpit's greys.
    constexpr Rectangle BOX = {70, 400, 570, 450};
    auto in_the_box = [&](const Capture& c) {
        int teal = 0;
        for (int y = BOX.y0; y < BOX.y1; ++y)
            for (int x = BOX.x0; x < BOX.x1; ++x) teal += c.at(x, y)[1] > c.at(x, y)[0] + 30;
        return teal * 2 > (BOX.x1 - BOX.x0) * (BOX.y1 - BOX.y0) && !same_pixels(c, *map, BOX.x0, BOX.y0, BOX.x1, BOX.y1);
    };
    bool alike = false;
    const std::vector<Capture> bravo_after = read_series(pair.home(1), "after");
    for (const Capture& a : read_series(pair.home(0), "after"))
        for (const Capture& b : bravo_after)
            alike = alike || (in_the_box(a) && same_pixels(a, b, BOX.x0, BOX.y0, BOX.x1, BOX.y1));
    EXPECT_TRUE(alike) << "no debrief of ALPHA's shown on BRAVO";
    // Back on the two-player screen with the link test's four lines; its "Back" leaves it on each.
    constexpr Rectangle ROWS = {320, 60, 639, 126};
    for (int i = 0; i < 2; ++i) {
        const Capture start = read_capture(pair.home(i) / "start.ppm");
        const auto back = first_showing(pair.home(i), "back", [&](const Capture& c) { return on_two_player_screen(start, c); });
        ASSERT_TRUE(back) << pair.home(i) << ": back on the two-player screen";
        EXPECT_EQ(modem_message_lines(*back), 4) << pair.home(i);
        EXPECT_TRUE(on_two_player_screen(start, read_capture(pair.home(i) / "before-left.ppm"))) << pair.home(i);
        EXPECT_TRUE(settled(i, "left", [&](const Capture& c) { return !on_two_player_screen(start, c); }, ROWS))
            << pair.home(i) << ": Back did not leave the two-player screen";
    }
}

}  // namespace
}  // namespace vyr::e2e
