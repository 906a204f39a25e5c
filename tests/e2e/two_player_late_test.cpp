// Two machines of a network two-player game when one of them is late or gone: a combat whose
// second "Start Game" comes long after the first is flown together; a partner whose program ends
// during a mission's set-up frees the other, which then plays with a third machine.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/capture_series.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

namespace vyr::e2e {
namespace {

const char* const LATE_NAMES[] = {"ALPHA", "BRAVO", "CHARLIE"};

// A run of the program under its player's name, in the network game whose channel 0 is `base`:
// the two-player screen's channel 1 is the next 16 ports.
PairedRun late_run(int run, int base, const std::string& script, std::vector<std::string> environment = {}) {
    environment.insert(environment.begin(), {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base)});
    return {script, environment,
            {{"prefs.cfg", std::string("Quick Start Game Runs=1\r\nNetwork Name=") + LATE_NAMES[run] + "\r\n"}}};
}

// 32 ports of 127.0.0.1 in a row that no one holds, for channels 0 and 1.
int late_channel_ports() { return free_udp_ports(52000 + 32 * (getpid() % 64), 32); }

// Two Player, "Network", channel 1; ALPHA, the first port's and so the server, joins first. The
// run marks `own` in the pair's directory once in the channel and waits for `other`'s mark.
std::string into_channel(int run, const std::string& own, const std::string& other) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "300 wait ../in-channel-a\n";
    return script + "305 click 160 143\n400 touch ../" + own + "\n400 wait ../" + other + "\n";
}

// Two flying machines meet at `tick` (this run marks `own`, waits for `other`), trace where each
// holds the other's aircraft, and meet again so that neither ends its flight while the other
// traces; then each ends its flight and quits on the two-player screen. A script's wait holds only
// the script: the game runs on.
constexpr int LATE_TRACES = 20, LATE_TRACE_STEP = 20;
std::string trace_together(int tick, const std::string& own, const std::string& other) {
    std::string script = std::to_string(tick) + " touch ../meet-" + own + "\n" + std::to_string(tick) + " wait ../meet-" + other + "\n";
    for (int i = 1; i <= LATE_TRACES; ++i) script += std::to_string(tick + LATE_TRACE_STEP * i) + " digest digest.txt\n";
    const int traced = tick + LATE_TRACE_STEP * (LATE_TRACES + 1);
    script += std::to_string(traced) + " touch ../traced-" + own + "\n" + std::to_string(traced) + " wait ../traced-" + other + "\n";
    return script + alt_x(traced + 10) + quit_at(traced + 700);
}

// Each presses "Start Game" when its mark comes (ALPHA's own, BRAVO's from the test, the gap
// after); once both fly, a second later, drawn, the two trace together. ALPHA's wait for BRAVO
// holds only its script.
std::string late_combat_script(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string script = into_channel(run, "in-channel-" + own, "in-channel-" + other);
    script += run == 0 ? "600 touch ../alpha-presses\n605 click 580 410\n" : "600 wait ../bravo-presses\n605 click 580 410\n";
    return script + wait_for_both(700, FLIGHT_FILE) + trace_together(900, own, other);
}

// The other player's aircraft as this machine holds it, over its traces: in the world throughout,
// and moved, as only the other machine's states move it.
testing::AssertionResult holds_other_flying(const std::filesystem::path& home) {
    const std::vector<AircraftSighting> traces = read_aircraft_trace(home);
    if (traces.size() != size_t(LATE_TRACES)) return testing::AssertionFailure() << traces.size() << " traces";
    for (const AircraftSighting& s : traces)
        if (!s.other_seen || s.out) return testing::AssertionFailure() << "no aircraft for the other at clock " << s.clock;
    constexpr double MOVED = 100 * 256;  // 100 ft; a fighter flies some 1,200 ft in the traces' time
    const double moved = distance(traces.front().other, traces.back().other);
    if (moved < MOVED) return testing::AssertionFailure() << "the other's aircraft moved only " << moved / 256 << " ft";
    return testing::AssertionSuccess();
}

class TwoPlayerLate : public testing::TestWithParam<int> {
protected:
    ScratchDirectory dir_;
};

// Over the network each machine takes off on its own "Start Game": ALPHA serves and waits for
// BRAVO's join, BRAVO joins when it takes off. A gap of 20 s made ALPHA's take-off end without a
// frame (BRAVO, still on its screen, had taken ALPHA's "all joined" and flew alone without
// joining); one of 50 s outlasted the server's wait.
TEST_P(TwoPlayerLate, ACombatWhoseSecondStartGameComesLaterIsFlownTogether) {
    const int gap = GetParam();
    const int base = late_channel_ports();
    ASSERT_GT(base, 0) << "no free block of ports";
    const std::array<PairedRun, 2> runs = {
        late_run(0, base, late_combat_script(0), {OTHER_AIRCRAFT_TRACE, FRAME_TRACE}),
        late_run(1, base, late_combat_script(1), {OTHER_AIRCRAFT_TRACE, FRAME_TRACE})};
    VyrPair pair(dir_, "late", runs);
    const std::filesystem::path marks = pair.home(0).parent_path();
    ASSERT_TRUE(await_mark(marks / "alpha-presses", std::chrono::seconds(120))) << "ALPHA never pressed";
    std::this_thread::sleep_for(std::chrono::seconds(gap));
    make_mark(marks / "bravo-presses");
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(await_mark(pair.home(run) / FLIGHT_FILE, std::chrono::seconds(120)))
            << LATE_NAMES[run] << " never drew a flight";
    const auto results = pair.wait(std::chrono::seconds(240));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(LATE_NAMES[run]);
        EXPECT_EQ(results[size_t(run)].exit_code, CTRL_Q_STATUS) << results[size_t(run)].output;
        EXPECT_EQ(flights_begun(pair.home(run) / FLIGHT_FILE), 1);
        EXPECT_TRUE(holds_other_flying(pair.home(run)));
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, TwoPlayerLate, testing::Values(20, 50),
                         [](const testing::TestParamInfo<int>& gap) { return std::to_string(gap.param) + "Seconds"; });

// The one place a test ends a run without a word, as a crash, a kill or a machine switched off
// would: its whole process group, at once. The survivor's lost link is the test's own.
void end_without_a_word(VyrTrio& runs, int run) {
    runs.expect_lost_links();
    kill(-runs.ids()[size_t(run)], SIGKILL);
}

struct GoneCase {
    const char* name;
    int gone;     // 0 ALPHA, the leader; 1 BRAVO, the follower
    bool on_map;  // else on the Game Screen, where the war zone is chosen
};

constexpr int ZONE_KOREA = 165, FIRST_MISSION_LINE = 85;

// Script lines at `tick` that wait until the flights of the runs in directories `a` and `b` have
// begun (FRAME_TRACE), then, a second later, trace together as this run `own` with `other`.
std::string fly_with(int tick, char a, char b, const std::string& own, const std::string& other) {
    const std::string t = std::to_string(tick);
    return t + " wait ../" + a + "/" + FLIGHT_FILE + "\n" + t + " wait ../" + b + "/" + FLIGHT_FILE + "\n" +
           trace_together(tick + 100, own, other);
}

// Single Missions over "Network": ALPHA presses "Start Game" and BRAVO after it, both on the Game
// Screen, BRAVO's driven by ALPHA; for the map ALPHA chooses Korea's first mission and loads it,
// and gives BRAVO's map four seconds to come. Each then marks that it is there; the one whose
// program is to end waits for good, the other until the test has ended it, then takes a series
// (freed-N) and, let go by the test, chooses the channel again, presses "Start Game" once CHARLIE
// has, flies the combat and quits.
std::string set_up_script(int run, const GoneCase& c) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string script = into_channel(run, "in-channel-" + own, "in-channel-" + other);
    int there = 0;
    if (run == 0) {
        script += "500 click 610 75\n600 click 580 410\n600 touch ../alpha-started\n600 wait ../bravo-started\n";
        if (c.on_map)
            script += "1000 click 500 " + std::to_string(ZONE_KOREA) + "\n1400 click 100 " + std::to_string(FIRST_MISSION_LINE) +
                      "\n1500 click 580 410\n1500 touch ../loaded\n";
        there = c.on_map ? 2300 : 700;
    } else {
        script += "600 wait ../alpha-started\n700 click 580 410\n800 touch ../bravo-started\n";
        if (c.on_map) script += "900 wait ../loaded\n";
        there = c.on_map ? 1700 : 900;
    }
    script += std::to_string(there) + " touch ../there-" + own + "\n";
    if (run == c.gone) return script + std::to_string(there) + " wait ../never\n";
    const int t = there + 10, S = SERIES_TICKS;
    return script + std::to_string(t) + " wait ../gone\n" + capture_series(t + 10, "freed") + std::to_string(t + 20 + S) +
           " touch ../freed-done\n" + std::to_string(t + 30 + S) + " wait ../go-on\n" + std::to_string(t + 40 + S) +
           " click 160 143\n" + std::to_string(t + 140 + S) + " touch ../survivor-in\n" + std::to_string(t + 150 + S) +
           " wait ../charlie-started\n" + std::to_string(t + 250 + S) + " click 580 410\n" +
           fly_with(t + 350 + S, own[0], 'c', "s", "c");
}

// CHARLIE, once the survivor is back in the channel: into it, and "Start Game" first, once the
// survivor can know its name.
std::string charlie_script(char survivor) {
    return "60 wait ../survivor-in\n70 click 500 215\n210 click 500 360\n315 click 160 143\n600 click 580 410\n"
           "610 touch ../charlie-started\n" +
           fly_with(700, survivor, 'c', "c", "s");
}

class TwoPlayerGone : public testing::TestWithParam<GoneCase> {
protected:
    ScratchDirectory dir_;
};

// Over the network a partner whose program ended during a mission's set-up was never noticed: the
// follower stayed "Remote Controlled" for good, the leader was told nothing and its take-off waited
// over a minute. The survivor now gives the partner up after the lobby's five seconds of silence,
// back on its two-player screen told the link is lost, and a new partner joins it and they fly.
TEST_P(TwoPlayerGone, APartnerGoneDuringAMissionsSetUpFreesTheOtherWhichThenFliesWithANewOne) {
    const GoneCase& c = GetParam();
    const int survivor = 1 - c.gone;
    const int base = late_channel_ports();
    ASSERT_GT(base, 0) << "no free block of ports";
    const std::array<PairedRun, 3> runs = {
        late_run(0, base, set_up_script(0, c), {OTHER_AIRCRAFT_TRACE, FRAME_TRACE}),
        late_run(1, base, set_up_script(1, c), {OTHER_AIRCRAFT_TRACE, FRAME_TRACE}),
        late_run(2, base, charlie_script(char('a' + survivor)), {OTHER_AIRCRAFT_TRACE, FRAME_TRACE})};
    VyrTrio trio(dir_, "gone", runs);
    const std::filesystem::path marks = trio.home(0).parent_path();
    for (const char* there : {"there-a", "there-b"})
        ASSERT_TRUE(await_mark(marks / there, std::chrono::seconds(180))) << "never came: " << there;
    end_without_a_word(trio, c.gone);
    make_mark(marks / "gone");
    ASSERT_TRUE(await_mark(marks / "freed-done", std::chrono::seconds(120))) << "the survivor's series never ended";
    const auto freed = first_showing(trio.home(survivor), "freed", [](const Capture& shot) {
        return message_line_showing(shot, "Data link lost - Select network channel") >= 0;
    });
    ASSERT_TRUE(freed) << LATE_NAMES[survivor] << " back on its two-player screen, told the link is lost";
    make_mark(marks / "go-on");

    const auto results = trio.wait(std::chrono::seconds(300));
    for (int run : {survivor, 2}) {
        SCOPED_TRACE(LATE_NAMES[run]);
        EXPECT_EQ(results[size_t(run)].exit_code, CTRL_Q_STATUS) << results[size_t(run)].output;
        EXPECT_EQ(flights_begun(trio.home(run) / FLIGHT_FILE), 1);
        EXPECT_TRUE(holds_other_flying(trio.home(run))) << "flown with the new partner";
    }
}

INSTANTIATE_TEST_SUITE_P(Partners, TwoPlayerGone,
                         testing::Values(GoneCase{"LeaderOnTheGameScreen", 0, false}, GoneCase{"FollowerOnTheMap", 1, true}),
                         [](const testing::TestParamInfo<GoneCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace vyr::e2e
