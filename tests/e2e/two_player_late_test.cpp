// Two machines of a network two-player game when one of them is late: a combat whose second
// "Start Game" comes long after the first is flown together.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

namespace vyr::e2e {
namespace {

const char* const LATE_NAMES[] = {"ALPHA", "BRAVO"};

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

// Each presses "Start Game" when its mark comes (ALPHA's own, BRAVO's from the test, the gap
// after). Once both fly the two meet, trace where each holds the other's aircraft, meet again, end
// their flights and quit on the two-player screen. A script's wait holds only the script: the
// game runs on, ALPHA's wait for BRAVO too.
constexpr int LATE_TRACES = 20, LATE_TRACE_STEP = 20;
std::string late_combat_script(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string script = into_channel(run, "in-channel-" + own, "in-channel-" + other);
    script += run == 0 ? "600 touch ../alpha-presses\n605 click 580 410\n" : "600 wait ../bravo-presses\n605 click 580 410\n";
    script += wait_for_both(700, FLIGHT_FILE);
    // A second later, drawn: the meeting.
    script += "900 touch ../meet-" + own + "\n900 wait ../meet-" + other + "\n";
    for (int i = 1; i <= LATE_TRACES; ++i) script += std::to_string(900 + LATE_TRACE_STEP * i) + " digest digest.txt\n";
    const int traced = 900 + LATE_TRACE_STEP * (LATE_TRACES + 1);
    script += std::to_string(traced) + " touch ../traced-" + own + "\n" + std::to_string(traced) + " wait ../traced-" + other + "\n";
    return script + quit_flight(traced + 10) + quit_at(traced + 700);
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

}  // namespace
}  // namespace vyr::e2e
