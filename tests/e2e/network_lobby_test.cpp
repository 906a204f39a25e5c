// Two machines meet in the network game's lobby over UDP on 127.0.0.1: each lists both, the
// first with the server's mark; a new name reaches the other list; a machine that quits leaves
// the other's list once it has been silent for 5 s. The server's options reach the other's
// buttons, and its take-off starts both flights, which end back in the lobby; the server leaving
// the deathmatch first is told to the client, which flies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "capture_series.h"
#include "run_vyr.h"
#include "network_lobby.h"
#include "other_aircraft.h"
#include "screen_text.h"
#include "script_lines.h"
#include "vyr_pair.h"

namespace vyr::e2e {
namespace {

constexpr int LIST_X0 = 40, LIST_X1 = 379, FIRST_LINE_Y = 75, LINE_STEP = 18;
// ALPHA's, one a second from its lobby on: past BRAVO's two series of captures, its quit and the
// 5 s of silence after.
constexpr int CAPTURES = 100;

// A line of the player list, as pixels.
std::vector<uint8_t> list_line(const Capture& capture, int line) {
    std::vector<uint8_t> pixels;
    for (int y = FIRST_LINE_Y + LINE_STEP * line; y < FIRST_LINE_Y + LINE_STEP * (line + 1); ++y)
        for (int x = LIST_X0; x <= LIST_X1; ++x)
            for (int c : capture.at(x, y)) pixels.push_back(uint8_t(c));
    return pixels;
}

bool is_blank(const std::vector<uint8_t>& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] != line[i % 3]) return false;
    return true;
}

TEST(NetworkLobby, TwoMachinesListEachOtherShareANewNameAndForgetOneThatQuit) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)};
    std::string alpha = INTO_LOBBY;
    for (int i = 0; i < CAPTURES; ++i)
        alpha += std::to_string(300 + 100 * i) + " capture a" + std::to_string(100 + i) + ".ppm\n";
    alpha += quit_at(300 + 100 * CAPTURES);
    // BRAVO, in its lobby, lists both within a series of captures, rubs out its name, types zulu
    // and Enter, shows its new name within another, and quits.
    std::string bravo = INTO_LOBBY + capture_series(300, "met") + "2300 click 500 53\n";
    for (int i = 0; i < 5; ++i) bravo += key(2310 + 10 * i, 0x0e);
    bravo += key(2370, 0x2c) + key(2380, 0x16) + key(2390, 0x26) + key(2400, 0x16) + key(2420, 0x1c) +
             capture_series(2440, "renamed") + quit_at(2440 + SERIES_TICKS);
    ScratchDirectory dir;
    VyrPair pair(dir, "lobby", alpha_then_bravo(alpha, bravo, environment, base));
    ASSERT_TRUE(both_quit(pair, 300));

    const auto found = first_showing(pair.home(1), "met", [](const Capture& c) {
        return !is_blank(list_line(c, 0)) && !is_blank(list_line(c, 1));
    });
    ASSERT_TRUE(found) << "BRAVO lists two players";
    const Capture met = *found;
    EXPECT_TRUE(is_blank(list_line(met, 2)));
    const auto renamed = first_showing(pair.home(1), "renamed", [&](const Capture& c) {
        return !is_blank(list_line(c, 1)) && list_line(c, 1) != list_line(met, 1);
    });
    ASSERT_TRUE(renamed) << "BRAVO's own line shows its new name";
    EXPECT_EQ(list_line(*renamed, 0), list_line(met, 0));
    // The server's mark: ALPHA's line carries amber the others lack.
    auto amber = [](const Capture& c, int line) {
        int count = 0;
        for (int y = FIRST_LINE_Y + LINE_STEP * line; y < FIRST_LINE_Y + LINE_STEP * (line + 1); ++y)
            for (int x = 56; x < 72; ++x) count += c.at(x, y)[0] > 180 && c.at(x, y)[2] < 120;
        return count;
    };
    EXPECT_GT(amber(met, 0), 10);
    EXPECT_EQ(amber(met, 1), 0);

    // ALPHA's list goes through BRAVO's three states in order, each seen at least once.
    enum Stage { BRAVO_LISTED, ZULU_LISTED, GONE } stage = BRAVO_LISTED;
    int seen[3] = {};
    for (int i = 0; i < CAPTURES; ++i) {
        const Capture c = read_capture(pair.home(0) / ("a" + std::to_string(100 + i) + ".ppm"));
        if (is_blank(list_line(c, 0)) && seen[BRAVO_LISTED] + seen[ZULU_LISTED] == 0) continue;  // fading in
        ASSERT_EQ(list_line(c, 0), list_line(met, 0)) << "ALPHA first, as BRAVO lists it, at capture " << i;
        const std::vector<uint8_t> second = list_line(c, 1);
        if (stage <= BRAVO_LISTED && second == list_line(met, 1)) {
            stage = BRAVO_LISTED;
        } else if (stage <= ZULU_LISTED && second == list_line(*renamed, 1)) {
            stage = ZULU_LISTED;
        } else if (is_blank(second) && seen[BRAVO_LISTED] + seen[ZULU_LISTED] > 0) {
            stage = GONE;
        } else if (seen[BRAVO_LISTED] + seen[ZULU_LISTED] > 0) {
            ADD_FAILURE() << "capture " << i << " shows an unexpected second line";
            continue;
        } else {
            continue;  // before BRAVO's name came: no line yet, or its slot still connecting
        }
        ++seen[stage];
    }
    EXPECT_GT(seen[BRAVO_LISTED], 0);
    EXPECT_GT(seen[ZULU_LISTED], 0);
    EXPECT_GT(seen[GONE], 0);
    EXPECT_GE(seen[ZULU_LISTED], 4) << "after its quit, BRAVO stays listed until 5 s of silence";
}

// The option buttons as pixels: a pair's two plates, left and right.
constexpr int OPTION_X = 400, OPTION_Y = 96, OPTION_STEP = 44, OPTION_WIDTH = 116, OPTION_GAP = 5;
std::vector<uint8_t> option_plate(const Capture& capture, int pair, int side) {
    std::vector<uint8_t> pixels;
    const int x0 = OPTION_X + side * (OPTION_WIDTH + OPTION_GAP), y0 = OPTION_Y + OPTION_STEP * pair;
    for (int y = y0; y < y0 + 32; ++y)
        for (int x = x0; x < x0 + OPTION_WIDTH; ++x)
            for (int c : capture.at(x, y)) pixels.push_back(uint8_t(c));
    return pixels;
}

// The status column of a list line ("Ready.", "In Flight" or nothing).
std::vector<uint8_t> status_cell(const Capture& capture, int line) {
    std::vector<uint8_t> pixels;
    for (int y = FIRST_LINE_Y + LINE_STEP * line; y < FIRST_LINE_Y + LINE_STEP * (line + 1); ++y)
        for (int x = 196; x < 314; ++x)
            for (int c : capture.at(x, y)) pixels.push_back(uint8_t(c));
    return pixels;
}

TEST(NetworkLobby, TheServersOptionsReachTheOtherAndItsTakeOffFliesBothAndBringsThemBack) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)};
    // Each process keeps its own clock, which a loaded machine holds back behind real time: each
    // step that needs the other's waits until the other says it is there.
    // ALPHA, the server: unlimited weapons and infinite fuel once BRAVO is in the lobby, then
    // take-off once BRAVO has seen them and pressed its own take-off. It ends its flight only once
    // BRAVO has answered its own question: a client's frame waits out the server's question, which
    // would hold the client's own back.
    // Each looks in a series of captures from the moment what it checks can have begun.
    constexpr int S = SERIES_TICKS;
    auto at = [](int t) { return std::to_string(t); };
    const std::string alpha = INTO_LOBBY + "400 wait ../b/lobby\n500 capture lobby.ppm\n600 click 578 111\n" +
                              "650 click 457 155\n700 touch options\n710 wait ../b/pressed\n900 click 583 410\n" +
                              "910 touch off\n" + capture_series(920, "flight") + at(930 + S) + " touch flown\n" + at(940 + S) +
                              " wait ../b/flown\n" + at(950 + S) + " wait ../b/left\n" + quit_flight(1000 + S) +
                              capture_series(1100 + S, "back") + at(1110 + 2 * S) + " touch back\n" + at(1120 + 2 * S) +
                              " wait ../b/back\n" + quit_at(1200 + 2 * S);
    // BRAVO, a client: sees them, presses take-off to no effect, and is flown off by ALPHA's.
    const std::string bravo = INTO_LOBBY + "400 touch lobby\n500 capture lobby.ppm\n700 wait ../a/options\n" +
                              capture_series(710, "options") + at(720 + S) + " click 583 410\n" + capture_series(730 + S, "still") +
                              at(740 + 2 * S) + " touch pressed\n" + at(750 + 2 * S) + " wait ../a/off\n" +
                              capture_series(760 + 2 * S, "flight") + at(770 + 3 * S) + " touch flown\n" + at(780 + 3 * S) +
                              " wait ../a/flown\n" + quit_flight(800 + 3 * S) + at(870 + 3 * S) + " touch left\n" +
                              capture_series(900 + 3 * S, "back") + at(910 + 4 * S) + " touch back\n" + at(920 + 4 * S) +
                              " wait ../a/back\n" + quit_at(1000 + 4 * S);
    ScratchDirectory dir;
    VyrPair pair(dir, "take_off", alpha_then_bravo(alpha, bravo, environment, base));
    ASSERT_TRUE(both_quit(pair, 600));

    const Capture lobby = read_capture(pair.home(1) / "lobby.ppm");
    const auto options = first_showing(pair.home(1), "options", [&](const Capture& c) {
        return option_plate(c, 0, 1) != option_plate(lobby, 0, 1) && option_plate(c, 1, 0) != option_plate(lobby, 1, 0);
    });
    ASSERT_TRUE(options) << "BRAVO's unlimited weapons and infinite fuel on";
    EXPECT_NE(option_plate(*options, 0, 0), option_plate(lobby, 0, 0)) << "and its limited weapons off";
    EXPECT_EQ(option_plate(*options, 2, 0), option_plate(lobby, 2, 0)) << "the collisions unchanged";
    const std::vector<Capture> still = read_series(pair.home(1), "still");
    EXPECT_EQ(still.size(), size_t(SERIES_CAPTURES));
    for (size_t i = 0; i < still.size(); ++i) {
        for (int line = 0; line < 2; ++line)
            EXPECT_EQ(list_line(still[i], line), list_line(*options, line)) << "BRAVO's own take-off changed nothing, " << i;
        EXPECT_EQ(option_plate(still[i], 0, 1), option_plate(*options, 0, 1)) << i;
    }

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "BRAVO" : "ALPHA");
        const Capture before = read_capture(pair.home(run) / "lobby.ppm");
        EXPECT_TRUE(first_showing(pair.home(run), "flight", [&](const Capture& c) {
            return list_line(c, 0) != list_line(before, 0) && option_plate(c, 4, 0) != option_plate(before, 4, 0);
        })) << "a flight, not the lobby";
        EXPECT_TRUE(first_showing(pair.home(run), "back", [&](const Capture& c) {
            for (int line = 0; line < 2; ++line)
                if (is_blank(list_line(c, line)) || status_cell(c, line) != status_cell(before, line)) return false;
            return true;
        })) << "both back on the list, no ready mark left";
        const std::string prefs = read_bytes(pair.home(run) / "prefs.cfg");
        EXPECT_NE(prefs.find("Set Map=3"), std::string::npos) << "flown over Cyprus\n" << prefs;
    }
}

// The team bar of a list line: 1 blue, 0 red, -1 none shown.
int team_on_line(const Capture& capture, int line) {
    int blue = 0, red = 0;
    for (int y = FIRST_LINE_Y + LINE_STEP * line + 1; y < FIRST_LINE_Y + LINE_STEP * (line + 1) - 1; ++y)
        for (int x = 44; x < 52; ++x) {
            const auto pixel = capture.at(x, y);
            blue += pixel[2] > 40 && pixel[2] > pixel[0] + 20;  // a dark navy
            red += pixel[0] > 120 && pixel[0] > pixel[2] + 60;
        }
    return blue > 40 ? 1 : red > 40 ? 0 : -1;
}
std::vector<int> first_three_teams(const Capture& capture) {
    return {team_on_line(capture, 0), team_on_line(capture, 1), team_on_line(capture, 2)};
}

// Capture the flag among three: ZULU serves, ALPHA picks red, BRAVO stays blue. ZULU quits, and
// once it has been silent for 5 s ALPHA is player 0 and BRAVO player 1: each list still shows ALPHA
// red and BRAVO blue, each one's team button still shows its own team, and ALPHA, now serving,
// flies both off. Each step waits for the others' files, so the runs keep in step however they lag.
TEST(NetworkLobby, WhenTheFirstOfThreeQuitsEveryPlayerKeepsItsCaptureTheFlagTeam) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)};
    // ZULU chooses capture the flag (579 244) once all are in; ALPHA, told, picks red (579 288) and
    // says so once an announce has carried it; ZULU then leaves. Each looks in a series of captures
    // from the moment what it checks can have begun, and goes on once the others' series ended.
    constexpr int S = SERIES_TICKS;
    auto at = [](int t) { return std::to_string(t); };
    const std::string zulu = INTO_LOBBY + "400 touch lobby\n410 wait ../b/lobby\n420 wait ../c/lobby\n" +
                             "500 click 579 244\n510 touch ctf\n520 wait ../b/red\n" + capture_series(530, "before") +
                             at(540 + S) + " touch leaving\n" + quit_at(550 + S);
    // ALPHA and BRAVO wait out ZULU's 5 s of silence and an announce of their new numbers each.
    const std::string alpha = INTO_LOBBY + "400 touch lobby\n410 wait ../a/ctf\n510 click 579 288\n" + "760 touch red\n" +
                              capture_series(770, "before") + at(780 + S) + " wait ../a/leaving\n" + at(2380 + S) +
                              " touch announced\n" + at(2390 + S) + " wait ../c/announced\n" + capture_series(2400 + S, "after") +
                              at(2410 + 2 * S) + " wait ../c/looked\n" + at(2430 + 2 * S) + " click 583 410\n" + at(2440 + 2 * S) +
                              " touch off\n" + capture_series(2450 + 2 * S, "flight") + at(2460 + 3 * S) + " touch flown\n" +
                              at(2470 + 3 * S) + " wait ../c/left\n" + quit_flight(2500 + 3 * S) + capture_series(2600 + 3 * S, "back") +
                              at(2610 + 4 * S) + " touch back\n" + at(2620 + 4 * S) + " wait ../c/back\n" + quit_at(2700 + 4 * S);
    const std::string bravo = INTO_LOBBY + "400 touch lobby\n410 wait ../b/red\n" + capture_series(420, "before") +
                              at(430 + S) + " wait ../a/leaving\n" + at(2030 + S) + " touch announced\n" + at(2040 + S) +
                              " wait ../b/announced\n" + capture_series(2050 + S, "after") + at(2060 + 2 * S) + " touch looked\n" +
                              at(2070 + 2 * S) + " wait ../b/off\n" + capture_series(2080 + 2 * S, "flight") + at(2090 + 3 * S) +
                              " wait ../b/flown\n" + quit_flight(2100 + 3 * S) + at(2170 + 3 * S) + " touch left\n" +
                              capture_series(2200 + 3 * S, "back") + at(2210 + 4 * S) + " touch back\n" + at(2220 + 4 * S) +
                              " wait ../b/back\n" + quit_at(2300 + 4 * S);
    const auto holds = [](int port) { return [port] { return !udp_port_free(port); }; };
    ScratchDirectory dir;
    // In this order each takes the next port of the channel, and so the next number.
    VyrTrio trio(dir, "three",
                 {PairedRun{zulu, environment, {{"prefs.cfg", settings("ZULU")}}},
                  PairedRun{alpha, environment, {{"prefs.cfg", settings("ALPHA")}}, {"ZULU holds the first port", holds(base)}},
                  PairedRun{bravo, environment, {{"prefs.cfg", settings("BRAVO")}},
                            {"ALPHA holds the second port", holds(base + 1)}}});
    ASSERT_TRUE(both_quit(trio, 600));

    constexpr int BLUE = 1, RED = 0, NONE = -1;
    auto teams_are = [&](std::vector<int> teams) { return [teams](const Capture& c) { return first_three_teams(c) == teams; }; };
    std::optional<Capture> before[3];
    for (int run = 0; run < 3; ++run) {
        before[run] = first_showing(trio.home(run), "before", teams_are({BLUE, RED, BLUE}));
        ASSERT_TRUE(before[run]) << "ZULU, ALPHA and BRAVO before ZULU left, on " << trio.home(run);
    }
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "BRAVO" : "ALPHA");
        const auto after = first_showing(trio.home(run + 1), "after", teams_are({RED, BLUE, NONE}));
        ASSERT_TRUE(after) << "ALPHA and BRAVO";
        for (int side = 0; side < 2; ++side)
            EXPECT_TRUE(option_plate(*after, 4, side) == option_plate(*before[run + 1], 4, side))
                << "its own team's button as it was, side " << side;
        EXPECT_TRUE(first_showing(trio.home(run + 1), "flight", shows_flight)) << "the take-off went on";
        EXPECT_TRUE(first_showing(trio.home(run + 1), "back", [](const Capture& c) { return !is_blank(list_line(c, 1)); }))
            << "and both came back";
    }
    EXPECT_FALSE(option_plate(*before[1], 4, 0) == option_plate(*before[2], 4, 0)) << "ALPHA's team is not BRAVO's";
}

// Lit pixels on the data display's message lines.
int lit_message_pixels(const Capture& capture) {
    int lit = 0;
    for (int y = 228; y < 252; ++y)
        for (int x = 410; x < 530; ++x) lit += capture.at(x, y)[1] > 150;
    return lit;
}

// Shift+M opens the chat line; the keys type into it and Enter closes it.
std::string chat(int t, const std::vector<int>& keys) {
    std::string lines = std::to_string(t) + " key 0x2a down\n" + key(t + 2, 0x32) + std::to_string(t + 6) + " key 0x2a up\n";
    t += 20;
    for (int code : keys) {
        lines += key(t, code);
        t += 10;
    }
    return lines + key(t, 0x1c);
}
const std::vector<int> TYPED_HELLO = {0x23, 0x12, 0x26, 0x26, 0x18};
const std::vector<int> TYPED_LINES_3 = {0x35, 0x26, 0x17, 0x31, 0x12, 0x1f, 0x39, 0x04};

// In the deathmatch ALPHA serves and BRAVO joins. ALPHA sees BRAVO's aircraft, ahead to its right,
// where BRAVO flies; a line ALPHA types reaches BRAVO's chat, while BRAVO's "/lines 3" is answered
// on BRAVO alone; when ALPHA ends its flight BRAVO is told so and flies on, serving itself, until
// it too ends back in the lobby. The scripts wait for each other's lobby, take-off, chat and quit
// box, so their steps keep in step however either lags. The news of ALPHA leaving shows for a
// second: BRAVO's captures go on from when ALPHA's box is up, however late a loaded ALPHA showed
// it, to well after ALPHA's Y, which comes a few ticks later.
TEST(NetworkLobby, WhenTheServerLeavesTheDeathmatchTheClientIsToldAndFliesOn) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base),
                                                  OTHER_AIRCRAFT_TRACE};
    // Each machine flies by its own clock, and one that is loaded, or catching up after it was,
    // runs slower or faster than real time. BRAVO, a little ahead and to the right, then drifts
    // along its path, and half a second behind where it should be takes it out of ALPHA's view.
    // So ALPHA looks soon after take-off (BRAVO's track covers that from BRAVO's wait on), and
    // half of the looks that have BRAVO in sight must find it.
    constexpr int SIGHTINGS = 8, FIRST_SIGHTING = 975, SIGHTING_STEP = 25;
    std::string alpha = INTO_LOBBY + "400 wait ../b/lobby\n700 click 583 410\n710 touch off\n";
    for (int i = 0; i < SIGHTINGS; ++i) {
        const std::string t = std::to_string(FIRST_SIGHTING + SIGHTING_STEP * i);
        alpha += t + " capture s" + std::to_string(i) + ".ppm\n" + t + " digest digest.txt\n";
    }
    alpha += chat(1400, TYPED_HELLO) + "1500 touch said\n1510 wait ../b/answered\n1520 capture chat.ppm\n" +
             quit_flight(1550) + "1560 touch leaving\n2150 capture back.ppm\n" + quit_at(2250);
    std::string bravo = INTO_LOBBY + "400 touch lobby\n700 capture lobby.ppm\n710 wait ../a/off\n";
    for (int t = 720; t <= 1490; t += 10) bravo += std::to_string(t) + " digest digest.txt\n";
    constexpr int FIRST = 1100, STEP = 25, LAST = 2100;
    for (int t = FIRST; t <= LAST; t += STEP) bravo += std::to_string(t) + " capture f" + std::to_string(t) + ".ppm\n";
    bravo += "1500 wait ../a/said\n1510 capture said.ppm\n" + chat(1520, TYPED_LINES_3) + "1640 capture chat.ppm\n" +
             "1650 touch answered\n1660 wait ../a/leaving\n" + quit_flight(2300) + "2900 capture back.ppm\n" + quit_at(3000);
    ScratchDirectory dir;
    VyrPair pair(dir, "server_leaves",
                 alpha_then_bravo(in_time_order(alpha), in_time_order(bravo), environment, base));
    ASSERT_TRUE(both_quit(pair, 300));

    // Quantised to 16 units and a frame or two behind: well inside the 500 ft between the two.
    constexpr double TRACK_TOLERANCE = 100 * 256;
    const std::vector<AircraftSighting> sightings = read_aircraft_trace(pair.home(0));
    const std::vector<AircraftSighting> track = read_aircraft_trace(pair.home(1));
    ASSERT_EQ(sightings.size(), size_t(SIGHTINGS));
    ASSERT_FALSE(track.empty());
    // BRAVO's own view of its flight: the same cockpit and symbology, ALPHA behind it, out of view.
    std::optional<Capture> without;
    for (int t = FIRST; t <= LAST && !without; t += STEP)
        if (Capture frame = read_capture(pair.home(1) / ("f" + std::to_string(t) + ".ppm")); shows_flight(frame))
            without = std::move(frame);
    ASSERT_TRUE(without) << "BRAVO flies";
    EXPECT_GT(distance(sightings.front().other, sightings.back().other), 50 * 256) << "and follows it";

    const std::string answer = "Number of message lines set to: 3";
    const Capture alpha_chat = read_capture(pair.home(0) / "chat.ppm");
    const Capture bravo_said = read_capture(pair.home(1) / "said.ppm");
    const Capture bravo_chat = read_capture(pair.home(1) / "chat.ppm");
    EXPECT_GE(chat_line_showing(alpha_chat, "> ALPHA: hello"), 0) << "ALPHA's own line";
    EXPECT_LT(chat_line_showing(alpha_chat, answer), 0) << "BRAVO's command is not answered on ALPHA";
    EXPECT_GE(chat_line_showing(bravo_said, "> ALPHA : hello"), 0) << "ALPHA's line on BRAVO";
    const int hello_line = chat_line_showing(bravo_chat, "> ALPHA : hello");
    EXPECT_GE(hello_line, 0);
    EXPECT_EQ(chat_line_showing(bravo_chat, answer), hello_line + 1) << "the answer below ALPHA's line";

    const Capture lobby = read_capture(pair.home(1) / "lobby.ppm");
    int told = 0, flying = 0, steady = 0;
    for (int t = FIRST; t <= LAST; t += STEP) {
        const Capture frame = read_capture(pair.home(1) / ("f" + std::to_string(t) + ".ppm"));
        const bool in_flight = list_line(frame, 0) != list_line(lobby, 0) && lit_message_pixels(frame) > 0;
        if (!flying && !in_flight) continue;  // the flight may begin a little late on a loaded machine
        EXPECT_TRUE(in_flight) << "BRAVO flies on at " << t;
        if (!flying++) steady = lit_message_pixels(frame);
        // "ALPHA LEFT" is short beside the status line it stands in for.
        if (lit_message_pixels(frame) < steady / 2) ++told;
    }
    EXPECT_GT(flying, 20);
    EXPECT_GT(told, 0) << "BRAVO's message lines told of ALPHA leaving";
    for (int run = 0; run < 2; ++run)
        EXPECT_FALSE(is_blank(list_line(read_capture(pair.home(run) / "back.ppm"), 0))) << "back in the lobby, run " << run;

    // Last, as it may find too few looks in sight to judge (out_of_sight).
    const JudgedLooks looks = judge_looks(pair.home(0), sightings, track, TRACK_TOLERANCE, &*without);
    if (looks.in_sight < SIGHTINGS / 2) GTEST_SKIP() << "BRAVO was in ALPHA's sight too seldom:" << looks.verdicts;
    EXPECT_GE(looks.shown * 2, looks.in_sight) << "ALPHA shows BRAVO where BRAVO flies:" << looks.verdicts;
}

// Another program holds every port of the channel, or the network is off: the Network button
// shows the lobby with "No Network" in its list, nothing else, and Back leaves it as it came.
TEST(NetworkLobby, WhenNoPortOfTheChannelCanBeBoundOrTheNetworkIsOffTheListSaysNoNetwork) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    std::vector<int> held;
    for (int port = base; port < base + 16; ++port) held.push_back(bind_loopback(port));
    for (const std::string& net : {"loopback VYR_NET_PORT=" + std::to_string(base), std::string("off")}) {
        ScratchDirectory dir;
        const std::filesystem::path script = write_bytes(
            dir / "run.txt", INTO_LOBBY + "500 capture lobby.ppm\n600 click 480 460\n800 capture back.ppm\n" + quit_at(900));
        write_bytes(dir / "prefs.cfg", settings("ALPHA"));
        const RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_NET=" + net + " VYR_SCRIPT=" + script.string());
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << net << "\n" << run.output;
        const Capture lobby = read_capture(dir / "lobby.ppm");
        EXPECT_FALSE(is_blank(list_line(lobby, 0))) << net << ": the list's first line tells";
        for (int line = 1; line < 16; ++line) EXPECT_TRUE(is_blank(list_line(lobby, line))) << net << ": line " << line;
        EXPECT_NE(list_line(read_capture(dir / "back.ppm"), 0), list_line(lobby, 0)) << net << ": Back left the lobby";
    }
    for (int fd : held) close(fd);
}

// A player who looked into the lobby and went back for a quick start has left the network game:
// its quick start is a single player's, and the other lobby forgets it once it falls silent.
TEST(NetworkLobby, AQuickStartAfterTheLobbyLeavesTheNetworkGame) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)};
    // ALPHA: into the lobby, once BRAVO has listed it Back twice, a quick start over Cyprus, out of
    // the flight, and a wait. BRAVO looks in a series from its lobby on, and in another once ALPHA is
    // out of its flight.
    constexpr int S = SERIES_TICKS;
    const std::string alpha = INTO_LOBBY + "300 wait ../b/met\n1500 click 480 460\n1700 click 480 460\n1900 click 500 70\n" +
                              "2150 click 520 210\n" + quit_flight(2700) + "3400 touch out\n3410 wait ../b/alone\n" + quit_at(3500);
    const std::string bravo = INTO_LOBBY + capture_series(300, "met") + std::to_string(310 + S) + " touch met\n" +
                              std::to_string(320 + S) + " wait ../a/out\n" + capture_series(330 + S, "alone") +
                              std::to_string(340 + 2 * S) + " touch alone\n" + quit_at(400 + 2 * S);
    ScratchDirectory dir;
    VyrPair pair(dir, "left", alpha_then_bravo(alpha, bravo, environment, base));
    ASSERT_TRUE(both_quit(pair, 300));
    auto alpha_listed = [](const Capture& c) { return !is_blank(list_line(c, 1)); };
    EXPECT_TRUE(first_showing(pair.home(1), "met", alpha_listed)) << "ALPHA was listed";
    // And has gone for good.
    const std::vector<Capture> alone = read_series(pair.home(1), "alone");
    const auto gone = std::find_if(alone.begin(), alone.end(), [&](const Capture& c) { return !alpha_listed(c); });
    ASSERT_NE(gone, alone.end()) << "and has gone";
    EXPECT_EQ(std::find_if(gone, alone.end(), alpha_listed), alone.end()) << "and stays gone";
}

}  // namespace
}  // namespace vyr::e2e
