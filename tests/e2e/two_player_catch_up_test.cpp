// A network mission whose player 2 presses "Start Game" late, while player 1 goes straight on:
// player 2 catches up with player 1's war zone, line, Load and Takeoff and both fly together, the
// mission player 1 loaded last.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/two_player_steps.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

namespace vyr::e2e {
namespace {

const char* const CATCH_UP_NAMES[] = {"ALPHA", "BRAVO"};

PairedRun catch_up_run(int run, int base, const std::string& script) {
    return {script,
            {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base), OTHER_AIRCRAFT_TRACE, FRAME_TRACE},
            {{"prefs.cfg", std::string("Quick Start Game Runs=1\r\nNetwork Name=") + CATCH_UP_NAMES[run] + "\r\n"}}};
}

// Two Player, "Network", channel 1, ALPHA first (so player 0); each then waits for the other there.
std::string catch_up_channel(int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (run == 1) script += "300 wait ../joined-a\n";
    return script + "305 click 160 143\n400 touch ../joined-" + own + "\n400 wait ../joined-" + other + "\n";
}

constexpr int CATCH_UP_TRACES = 20, CATCH_UP_TRACE_STEP = 20;

// Once both fly: a second to be drawn, the traces, both flights ended and Ctrl+Q on the debrief.
std::string fly_together(int t, int run) {
    const std::string own = run ? "b" : "a", other = run ? "a" : "b";
    std::string script = wait_for_both(t, FLIGHT_FILE);
    script += std::to_string(t + 200) + " touch ../meet-" + own + "\n" + std::to_string(t + 200) + " wait ../meet-" + other + "\n";
    for (int i = 1; i <= CATCH_UP_TRACES; ++i) script += std::to_string(t + 200 + CATCH_UP_TRACE_STEP * i) + " digest digest.txt\n";
    const int traced = t + 200 + CATCH_UP_TRACE_STEP * (CATCH_UP_TRACES + 1);
    script += std::to_string(traced) + " touch ../traced-" + own + "\n" + std::to_string(traced) + " wait ../traced-" + other + "\n";
    return script + alt_x(traced + 10) + quit_at(traced + 700);
}

// ALPHA chooses Single Missions, presses "Start Game" and goes straight on without BRAVO: Israel 3 s
// later, its first mission, Load, and (when `exits`) the map's Exit, the second mission and Load
// again; Takeoff when the test says. Each step is marked, the last Load as alpha-last-load, and the
// map that Load brings up is looked at.
std::string leader_script(bool exits) {
    std::string script = catch_up_channel(0) + "500 click 610 75\n600 click 580 410\n600 touch ../alpha-presses\n"
                         "1200 click 500 70\n1200 touch ../alpha-zone\n1600 click 100 85\n1700 click 580 410\n"
                         "1700 touch ../alpha-loaded\n";
    if (exits) script += "3300 click 610 470\n3500 click 100 101\n3600 click 580 410\n";
    const int last_load = exits ? 3600 : 1700;
    script += std::to_string(last_load) + " touch ../alpha-last-load\n" + two_player_steps::look_lines(last_load + 1, "alpha-map");
    return script + "3700 wait ../alpha-takes-off\n3710 click 600 29\n3710 touch ../alpha-took-off\n" + fly_together(3800, 0);
}

// BRAVO, player 2 by ALPHA's settings, presses "Start Game" when the test says, and from ALPHA's
// last Load on is looked at until a map comes up. The look begins before that map can: ALPHA marks
// the Load before its game has taken the click, and BRAVO's map fades in over ten frames, a period
// each, in which its script goes on.
std::string follower_script() {
    return catch_up_channel(1) + "600 wait ../bravo-presses\n605 click 580 410\n606 wait ../alpha-last-load\n" +
           two_player_steps::look_lines(607, "bravo-map") + fly_together(700, 1);
}

// Holds on the briefing map as it comes up, its first frame that shows the subtitles' title after
// one that did not (a map already on show when the look began is not taken), which it keeps in
// `shown`: the map's first lit frame holds the mission's title, as its briefing begins.
two_player_steps::Look map_comes_up(const std::shared_ptr<std::optional<Capture>>& shown) {
    auto untitled = std::make_shared<bool>(false);
    return [shown, untitled](const Capture& c, const std::filesystem::path&) {
        const bool titled = shows_subtitles_title(c);
        if (titled && *untitled) *shown = c;
        *untitled = *untitled || !titled;
        return shown->has_value();
    };
}

// The other player's aircraft as this machine holds it over its traces: in the world throughout,
// where the other machine's own traces put it (a mission starts on the runway, where it may stand).
testing::AssertionResult holds_other_aircraft(const std::filesystem::path& home, const std::filesystem::path& other) {
    const std::vector<AircraftSighting> traces = read_aircraft_trace(home), track = read_aircraft_trace(other);
    if (traces.size() != size_t(CATCH_UP_TRACES)) return testing::AssertionFailure() << traces.size() << " traces";
    constexpr double ON_TRACK = 2000 * 256;  // 2,000 ft: the two traces are taken apart
    for (const AircraftSighting& s : traces) {
        if (!s.other_seen || s.out) return testing::AssertionFailure() << "no aircraft for the other at clock " << s.clock;
        if (distance_to_track(s.other, track) > ON_TRACK)
            return testing::AssertionFailure() << "the other's aircraft held " << distance_to_track(s.other, track) / 256
                                               << " ft from its track at clock " << s.clock;
    }
    return testing::AssertionSuccess();
}

// Whether both runs begin a flight, the second within a minute of the first, neither run ending
// before.
bool both_fly(const VyrPair& pair) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    std::chrono::steady_clock::time_point first = {};
    while (std::chrono::steady_clock::now() < limit) {
        int flying = 0;
        for (int run = 0; run < 2; ++run) {
            if (run_has_ended(pair.ids()[size_t(run)])) return false;
            flying += std::filesystem::exists(pair.home(run) / FLIGHT_FILE);
        }
        if (flying == 2) return true;
        if (flying == 1 && first == std::chrono::steady_clock::time_point{}) first = std::chrono::steady_clock::now();
        if (flying == 1 && std::chrono::steady_clock::now() - first > std::chrono::minutes(1)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A mark the test makes `seconds` after it saw ALPHA's mark `after`.
struct Timed {
    const char* after;
    int seconds;
    const char* mark;
};

struct CatchUpCase {
    const char* name;
    bool exits;
    Timed first, second;
};

class TwoPlayerCatchUp : public testing::TestWithParam<CatchUpCase> {
protected:
    ScratchDirectory dir_;
};

// Before its own "Start Game" player 2 took no zone, line or Load, and took the ones after it on
// whatever screen showed: a Load on its War Zone loaded a line of another visit's list (a mission
// the data lack: FATAL), or player 2 was left on its War Zone and player 1 flew alone; a take-off
// heard before the press was forgotten, and player 1, silent in its take-off wait, given up.
// Flying together says nothing of what each flies: the mission is told by its title, which the
// briefing map's subtitles show as the map comes up. ALPHA's map after its last Load and the first
// map BRAVO brings up from that Load on (the one it flies: only that Load loads another) must show
// one title, so that BRAVO on another line or zone, or on ALPHA's first mission once ALPHA went
// back for its second, fails.
TEST_P(TwoPlayerCatchUp, ALateFollowerCatchesUpWithItsLeaderAndBothFlyTogether) {
    const CatchUpCase& c = GetParam();
    const int base = free_udp_ports(52000 + 32 * (getpid() % 64), 32);
    ASSERT_GT(base, 0) << "no free block of ports";
    const std::array<PairedRun, 2> runs = {catch_up_run(0, base, leader_script(c.exits)),
                                           catch_up_run(1, base, follower_script())};
    VyrPair pair(dir_, "catch-up", runs);
    const std::filesystem::path marks = pair.home(0).parent_path();
    const std::shared_ptr<std::optional<Capture>> maps[2] = {std::make_shared<std::optional<Capture>>(),
                                                             std::make_shared<std::optional<Capture>>()};
    // The looks' limits count from ALPHA's last Load, which may come a minute into the runs.
    const auto loading = [&marks](const VyrPair&) { return std::filesystem::exists(marks / "alpha-last-load"); };
    two_player_steps::Marks looks(pair, {two_player_steps::Step{"alpha-loading", loading},
                                         two_player_steps::on_run(0, "alpha-map", map_comes_up(maps[0])),
                                         two_player_steps::on_run(1, "bravo-map", map_comes_up(maps[1]))});
    for (const Timed& t : {c.first, c.second}) {
        ASSERT_TRUE(await_mark(marks / t.after, std::chrono::seconds(180))) << "ALPHA never came to " << t.after;
        std::this_thread::sleep_for(std::chrono::seconds(t.seconds));
        make_mark(marks / t.mark);
    }
    // Without the catch-up one run ends (FATAL) or flies alone; the lines tell which.
    const bool together = both_fly(pair);
    const auto results = pair.wait(std::chrono::seconds(together ? 240 : 5));
    EXPECT_TRUE(together) << "both never flew";
    EXPECT_EQ(looks.finish(), "") << "never held";
    for (int run = 0; run < 2; ++run) ASSERT_TRUE(maps[run]->has_value()) << CATCH_UP_NAMES[run] << "'s map never came up";
    EXPECT_TRUE(same_subtitles_title(**maps[0], **maps[1])) << "BRAVO's map shows another mission than ALPHA's";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(CATCH_UP_NAMES[run]);
        EXPECT_EQ(results[size_t(run)].exit_code, CTRL_Q_STATUS) << results[size_t(run)].output;
        EXPECT_EQ(flights_begun(pair.home(run) / FLIGHT_FILE), 1);
        EXPECT_TRUE(holds_other_aircraft(pair.home(run), pair.home(1 - run)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lates, TwoPlayerCatchUp,
    testing::Values(
        // Between ALPHA's zone and its line, 4-5 s after its "Start Game".
        CatchUpCase{"AfterTheZone", false, {"alpha-zone", 1, "bravo-presses"}, {"alpha-loaded", 25, "alpha-takes-off"}},
        // Some 18 s after it, ALPHA on its map.
        CatchUpCase{"OnTheMap", false, {"alpha-loaded", 12, "bravo-presses"}, {"alpha-loaded", 10, "alpha-takes-off"}},
        // 25 s into ALPHA's take-off wait.
        CatchUpCase{"IntoTheTakeOff", false, {"alpha-loaded", 5, "alpha-takes-off"}, {"alpha-took-off", 25, "bravo-presses"}},
        // ALPHA on its map, which it then leaves by Exit for its second mission.
        CatchUpCase{"BeforeAnotherMission", true, {"alpha-loaded", 3, "bravo-presses"}, {"alpha-loaded", 20, "alpha-takes-off"}}),
    [](const testing::TestParamInfo<CatchUpCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace vyr::e2e
