// A third machine on the channel, the test itself on a UDP port of 127.0.0.1 of its own, sends
// crafted blocks to two games in a deathmatch's lobby and then in its flight: a menu item's
// take-off, two-player settings, a flood of starts, a flag capture, a pilot/gunner state, a kill,
// the server's leaving, the wind and the score table in a player's name. Each game stays where it
// was: the same lobby, the flight flown on with the other player's aircraft beside it, the
// program ended by its own quit; each block is dropped, counted under its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/stranger.h"
#include "tests/e2e/vyr_pair.h"

namespace vyr::e2e {
namespace {

constexpr int START_FLOOD = 60;
constexpr int EV_SELECT = 13;

// The stranger's table, each in ALPHA's name (player 0) where it carries a name: what each does
// on arrival when taken is in the comments.
std::vector<Block> stranger_blocks() {
    std::vector<Block> blocks;
    blocks.push_back(Block(7, -1).word(44, 19).word(48, EV_SELECT));  // the briefing's take-off
    Block settings(40, 0);
    settings.bytes.assign(24, 0);
    settings.word(0, 40).word(4, 1);  // a two-player combat: a lobby's game type switched
    blocks.push_back(settings);
    for (int i = 0; i < START_FLOOD; ++i) blocks.push_back(Block(37, 0));  // a game thread each
    blocks.push_back(Block(28, 0).word(480, -1));                           // the flight ended
    Block state(25, 0);
    state.bytes[24 + 43] = 1;  // the flight ended by the other machine's reason
    state.bytes[24 + 44] = 1;  // and Alt+X pressed on it
    state.word(24 + 84, 0x102D);
    blocks.push_back(state);
    blocks.push_back(Block(16, 0).word(476, 1));  // ALPHA shot BRAVO down
    blocks.push_back(Block(32, 0));               // the server left
    blocks.push_back(Block(8, 0).word(68, 99));   // the wind
    Block scores(36, 0);
    for (int p = 0; p < 16; ++p) scores.word(24 + 4 * p, INT32_MAX);
    blocks.push_back(scores);
    return blocks;
}

bool wait_for(const std::filesystem::path& mark) { return await_mark(mark, std::chrono::seconds(180)); }

// Both look before and after each table. The lobby's look after comes once the stranger has been
// silent for more than 5 s of the game's clock, when it has left the lists, so that every node
// listed is named and ALPHA, serving, can take off; both fly on a while after the second table,
// and BRAVO, the client, leaves first.
std::string script(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string s = "60 click 500 215\n200 click 500 265\n";
    if (run == 1) s += "250 wait ../a/lobby\n";
    s += "300 touch lobby\n310 wait ../" + other + "/lobby\n400 capture before.ppm\n400 digest digest.txt\n" +
         "410 touch ../ready-" + own + "\n420 wait ../lobby-sent\n1600 capture after.ppm\n1600 digest digest.txt\n" +
         "1610 touch after\n1620 wait ../" + other + "/after\n";
    if (run == 0) s += "1700 click 583 410\n";
    for (int t = 2400; t < 2500; t += 10) s += std::to_string(t) + " digest digest.txt\n";
    s += "2500 touch ../flying-" + own + "\n2510 wait ../flight-sent\n";
    for (int t = 2520; t <= 2900; t += 10) s += std::to_string(t) + " digest digest.txt\n";
    s += "2910 touch flown\n2920 wait ../" + other + "/flown\n";
    if (run == 0) return s + "2930 wait ../b/back\n" + quit_flight(3000) + quit_at(3700);
    return s + quit_flight(3000) + "3600 touch back\n" + quit_at(3700);
}

TEST(Stranger, BlocksInAnothersNameOrOutOfPlaceChangeNothingInTheLobbyOrInFlight) {
    const int base = free_stranger_ports();
    ASSERT_GT(base, 0);
    Stranger stranger(base);
    ASSERT_TRUE(stranger.bound());
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base),
                                                  OTHER_AIRCRAFT_TRACE, "VYR_NET_DROP_TRACE=drops.txt"};
    const char* const names[2] = {"ALPHA", "BRAVO"};
    std::array<PairedRun, 2> runs;
    for (int i = 0; i < 2; ++i)
        runs[size_t(i)] = PairedRun{
            script(i), environment,
            {{"prefs.cfg", std::string("Quick Start Game Runs=1\r\nNetwork Name=") + names[i] + "\r\n"}}};
    // BRAVO starts once ALPHA holds the channel's first port: ALPHA is player 0 and serves.
    runs[1].start_when = {"ALPHA holds the channel's first port", [base] { return !udp_port_free(base); }};
    ScratchDirectory dir;
    VyrPair pair(dir, "stranger", runs);
    const std::filesystem::path shared = pair.home(0).parent_path();

    const bool in_lobby = wait_for(shared / "ready-a") && wait_for(shared / "ready-b");
    if (in_lobby) stranger.send(stranger_blocks(), {base, base + 1});
    make_mark(shared / "lobby-sent");
    const bool flying = in_lobby && wait_for(shared / "flying-a") && wait_for(shared / "flying-b");
    if (flying) stranger.send(stranger_blocks(), {base, base + 1});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    make_mark(shared / "flight-sent");
    const std::array<PairedResult, 2> results = pair.wait();
    ASSERT_TRUE(in_lobby && flying);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << names[i] << results[size_t(i)].output;

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(names[run]);
        // The lobby as it was: the list of two and the options (above the pointer).
        const Capture before = read_capture(pair.home(run) / "before.ppm");
        const Capture after = read_capture(pair.home(run) / "after.ppm");
        EXPECT_TRUE(same_pixels(before, after, 0, 60, 390, 440));
        EXPECT_TRUE(same_pixels(before, after, 390, 60, 640, 262));
        const std::vector<Drops> drops = read_drops(pair.home(run));
        ASSERT_EQ(drops.size(), 2u + 10 + 39);
        const Drops lobby = added(drops[0], drops[1]);
        EXPECT_EQ(lobby.at("not-here"), 4) << "the take-off item, the settings, the flag and the pilot/gunner state";
        EXPECT_EQ(lobby.at("not-server"), START_FLOOD + 3) << "the starts, the server's leaving, the wind, the scores";
        EXPECT_EQ(lobby.at("not-sender"), 0);
        const Drops flight = added(drops[11], drops.back());
        EXPECT_EQ(flight.at("not-here"), 1) << "the settings";
        EXPECT_EQ(flight.at("not-server"), START_FLOOD);
        EXPECT_EQ(flight.at("not-sender"), 7) << "every other block, as no player of the flight";
        for (const char* reason : {"short", "unknown", "bad-sender", "bad-value"}) EXPECT_EQ(lobby.at(reason) + flight.at(reason), 0) << reason;

        // Flown on, the other player's aircraft beside it all the while, and no jump of its own: no
        // faster than 10 ft a unit of its flight clock (2,000 ft a second, several times its speed)
        // from one line to the next, 20 units apart unless a busy machine's frames took longer.
        const std::vector<AircraftSighting> trace = read_aircraft_trace(pair.home(run));
        ASSERT_EQ(trace.size(), drops.size());
        for (size_t i = 2; i < trace.size(); ++i) EXPECT_TRUE(trace[i].other_seen) << "digest " << i;
        for (size_t i = 13; i < trace.size(); ++i)
            EXPECT_LT(distance(trace[i].own, trace[i - 1].own), 10 * 256 * std::max(trace[i].clock - trace[i - 1].clock, 20))
                << "digest " << i << ", " << trace[i].clock - trace[i - 1].clock << " units after the one before";
        EXPECT_GT(trace.back().clock, trace[11].clock);
    }
}

// A game alone on a two-player channel ("Network", channel 1) takes the stranger, the one other
// machine it hears, for the other player: the stranger's war zone, mission line and next step,
// which once ended the game on its two-player screen (no game flow chosen there), are dropped and
// counted, and the screen stays as it was. BRAVO stays off the network.
std::string alone_script(int run) {
    if (run == 1) return quit_at(100);
    return std::string("60 click 500 215\n200 click 500 360\n305 click 160 143\n400 click 610 75\n") +
           "600 capture before.ppm\n600 digest digest.txt\n610 touch ../alone\n620 wait ../sent\n" +
           "900 capture after.ppm\n900 digest digest.txt\n" + quit_at(1000);
}

TEST(Stranger, AWarZoneChoiceToAGameAloneOnATwoPlayerChannelEndsNothing) {
    const int base = free_stranger_ports();
    ASSERT_GT(base, 0);
    // Channel 1 is the second block of 16: the game takes its first port, the stranger one after.
    Stranger stranger(base + 1);
    ASSERT_TRUE(stranger.bound());
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base),
                                                  "VYR_NET_DROP_TRACE=drops.txt"};
    std::array<PairedRun, 2> runs;
    for (int i = 0; i < 2; ++i) runs[size_t(i)] = PairedRun{alone_script(i), environment, {RETURNING_PLAYER}};
    ScratchDirectory dir;
    VyrPair pair(dir, "alone", runs);
    const std::filesystem::path shared = pair.home(0).parent_path();
    const bool alone = wait_for(shared / "alone");
    // The zone (item 13), a mission line (18) and "Load Mission" (17), each pressed.
    if (alone)
        stranger.send({Block(7, -1).word(44, 13).word(48, EV_SELECT), Block(7, -1).word(44, 18).word(48, EV_SELECT),
                       Block(7, -1).word(44, 17).word(48, EV_SELECT)},
                      {base + 16});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    make_mark(shared / "sent");
    const std::array<PairedResult, 2> results = pair.wait();
    ASSERT_TRUE(alone);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << results[size_t(i)].output;

    EXPECT_TRUE(same_pixels(read_capture(pair.home(0) / "before.ppm"), read_capture(pair.home(0) / "after.ppm"), 0, 0, 640, 202))
        << "the two-player screen above its message lines";
    const std::vector<Drops> drops = read_drops(pair.home(0));
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(added(drops[0], drops[1]).at("not-here"), 3);
}

}  // namespace
}  // namespace vyr::e2e
