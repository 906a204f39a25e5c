// A third machine on the channel of a network two-player game, sorted before both fliers, between
// them or after them, is none of the game's players: it enters the channel during the set-up, is
// told it found more than one other player and stays on its two-player screen. Neither flier holds
// an aircraft for it, a crashed BRAVO watches ALPHA, its leaving ends no watch, and its passing
// through the channel strands no player 2 that has yet to press "Start Game".
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/e2e/network_lobby.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace third_machine {
namespace {

using Steps = std::vector<StepOf<3>>;

// Where CHARLIE's port lies among the fliers': network player numbers follow the ports, so that
// CHARLIE is player 0 (ALPHA 1, BRAVO 2), 1 (ALPHA 0, BRAVO 2) or 2 (ALPHA 0, BRAVO 1) while the
// fliers' set-up sorts it in. Each is the port the test holds, counted from the channel's first.
enum class Place { FIRST, BETWEEN, LAST };

std::string place_name(const testing::TestParamInfo<Place>& p) {
    const char* const names[] = {"SortedFirst", "SortedBetween", "SortedLast"};
    return names[int(p.param)];
}

constexpr const char* FOUND_MORE = "Found more than one other player.";

// How far a drone may lie from its player's own track: lag between two busy machines, and far less
// than the miles between the runway and the world's origin, where an aircraft with no start stands.
constexpr double ON_TRACK = 2000 * 256;

// A flier's trace line holds one drone, its partner's: on the partner's own track.
bool holds_partner_alone(const AircraftSighting& s, const std::vector<AircraftSighting>& partner_track) {
    return s.others.size() == 1 && distance_to_track(s.other, partner_track) <= ON_TRACK;
}

// The first line of a flier's trace that holds any drone but its partner's, told; empty when none does.
std::string stranger_held(const std::filesystem::path& home, const std::filesystem::path& partner) {
    const std::vector<AircraftSighting> track = read_aircraft_trace(partner);
    for (const AircraftSighting& s : read_aircraft_trace(home)) {
        if (holds_partner_alone(s, track)) continue;
        std::string held;
        for (const OtherSighting& other : s.others) held += " " + std::to_string(other.player);
        return "at clock " + std::to_string(s.clock) + " drones for players" + held + ", the last " +
               std::to_string(int(distance_to_track(s.other, track) / 256)) + " ft from the partner's track";
    }
    return "";
}

class TwoPlayerThirdMachine : public testing::TestWithParam<Place> {
protected:
    ~TwoPlayerThirdMachine() override {
        if (held_ >= 0) close(held_);
    }

    // CHARLIE onto its two-player screen; at the mark charlie-enters into the channel, where it is
    // told `told` (the mark charlie-in); at the mark charlie-leaves, Ctrl+Q. The test holds CHARLIE's
    // port of the channel while the fliers take theirs, each the first one free, and lets it go as
    // CHARLIE enters.
    Script charlie_enters(Steps& steps, const std::string& told) {
        Script script;
        script.click(COMBAT_X, COMBAT_Y).pause(140).click(TWO_PLAYER_X, TWO_PLAYER_Y).pause(100).wait("charlie-enters");
        script.click(NETWORK_X, NETWORK_Y).pause(100).line("capture start.ppm").look("charlie-in").wait("charlie-leaves");
        steps.push_back({"charlie-enters", [this](const VyrTrio&) {
                             close(held_);
                             held_ = -1;
                             return true;
                         }});
        steps.push_back(on_run<3>(2, "charlie-in", says(told)));
        return script;
    }

    // The three over the network, the fliers' channel ports taken around CHARLIE's.
    PlayedOf<3> play(const std::array<Script, 3>& scripts, Steps steps) {
        const int base = free_udp_ports(52000 + 32 * (getpid() % 64), 32);
        EXPECT_GT(base, 0);
        held_ = bind_loopback(base + 16 + int(GetParam()));  // channel 1: the two-player screen's
        EXPECT_GE(held_, 0);
        return play_marked(dir_, NAME, channel_runs(scripts, base), std::move(steps), std::chrono::seconds(360));
    }
    std::filesystem::path home(int run) const { return dir_ / NAME / RUNS[run]; }

    // Every run quit with Ctrl+Q, no step missed, no flier lost its link; each flier's aircraft
    // trace holds its partner's drone alone.
    void expect_played_apart(const PlayedOf<3>& played) {
        EXPECT_EQ(played.missed, "") << "never held";
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(played.results[size_t(run)].exit_code, CTRL_Q_STATUS) << NAMES[run] << "\n" << played.results[size_t(run)].output;
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(played.results[size_t(run)].output.find("Network Failed"), std::string::npos) << played.results[size_t(run)].output;
            EXPECT_FALSE(read_aircraft_trace(home(run)).empty()) << NAMES[run];
            EXPECT_EQ(stranger_held(home(run), home(1 - run)), "") << NAMES[run];
        }
    }

    static constexpr const char* NAME = "trio";
    ScratchDirectory dir_;
    int held_ = -1;
};

// BRAVO's aircraft trace, read while it is written.
std::vector<AircraftSighting> bravo_trace(const VyrTrio& trio) { return read_aircraft_trace(trio.home(1)); }

// A digest every DIGEST_STEP periods for DIGEST_PERIODS: 60 s of BRAVO's flight clock, through its
// roll of some 20 s, its 4 s crash and its watch until ALPHA ends its flight.
constexpr int DIGEST_STEP = 25, DIGEST_PERIODS = 6000;
// Flight clock units of BRAVO's watch after CHARLIE's program ended: 3 s of flight. BRAVO's flight
// ended within a second of CHARLIE's leaving when CHARLIE counted as a player.
constexpr int WATCHED_ON = 600;

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Single Missions over the network, ALPHA leading; CHARLIE enters on the War Zone. Both stand on the
// runway and BRAVO rolls to its crash. CHARLIE, player 0 or 1, stood at the world's origin in both
// fliers' worlds, and BRAVO watched it; its Ctrl+Q during the watch then ended BRAVO's flight and
// left ALPHA with no players. Now BRAVO watches ALPHA until ALPHA ends its flight, ALPHA is told
// CHARLIE left and still counts one player, and both are debriefed.
TEST_P(TwoPlayerThirdMachine, ACrashedFlierWatchesItsPartnerWhomTheThirdMachinesLeavingLeavesInPlay) {
    Steps steps;
    std::array<Script, 2> fliers = onto_two_player_screens(Link::NETWORK, steps);
    onto_war_zone(fliers, steps, Link::NETWORK);
    // BRAVO too is in the game before CHARLIE enters: else CHARLIE refuses BRAVO's "Start Game".
    fliers[1].look("bravo-zone");
    steps.push_back(on_run<3>(1, "bravo-zone", anywhere(shows_war_zone)));
    const Script charlie = charlie_enters(steps, FOUND_MORE);
    fliers[0].wait("charlie-in");
    lead_onto_map(fliers, steps, "");
    fliers[0].click(TAKEOFF_X, TAKEOFF_Y).wait("flying");
    for (int i = 0; i < 10; ++i) fliers[0].line(std::string("digest ") + DIGEST_FILE).pause(DIGEST_STEP - 1);
    fliers[0].wait("watching").look("alpha-told").wait("watched-on").quit_flight().wait("debrief").look("alpha-debrief");
    fliers[1].wait("flying");
    roll_to_a_crash(fliers[1]);
    for (int t = 0; t < DIGEST_PERIODS; t += DIGEST_STEP) fliers[1].line(std::string("digest ") + DIGEST_FILE).pause(DIGEST_STEP - 1);
    fliers[1].look("debrief");

    // BRAVO's watch of ALPHA, standing on the runway where its trace puts it.
    const auto watches_alpha = [](const AircraftSighting& s, const std::vector<AircraftSighting>& alpha) {
        return holds_partner_alone(s, alpha) && watching(s);
    };
    const auto holds_more = [](const VyrTrio& trio) {
        const std::vector<AircraftSighting> trace = bravo_trace(trio);
        return std::any_of(trace.begin(), trace.end(), [](const AircraftSighting& s) { return s.others.size() > 1; });
    };
    long long left_at = 0;  // when CHARLIE's program had ended, by the clock the traces share
    // Whether BRAVO's trace since CHARLIE left watched ALPHA for WATCHED_ON units; false from the
    // first line that does not; none until either shows.
    const auto watched_on = [watches_alpha, &left_at](const VyrTrio& trio) -> std::optional<bool> {
        const std::vector<AircraftSighting> alpha = read_aircraft_trace(trio.home(0));
        const AircraftSighting* first = nullptr;
        for (const AircraftSighting& s : bravo_trace(trio)) {
            if (s.real <= left_at) continue;
            if (!watches_alpha(s, alpha)) return false;
            if (!first) first = &s;
            if (s.clock - first->clock >= WATCHED_ON) return true;
        }
        return std::nullopt;
    };
    steps.push_back(both_flying<3>("flying", 1));
    steps.push_back({"watching",
                     [watches_alpha](const VyrTrio& trio) {
                         const std::vector<AircraftSighting> trace = bravo_trace(trio), alpha = read_aircraft_trace(trio.home(0));
                         return std::any_of(trace.begin(), trace.end(), [&](const AircraftSighting& s) { return watches_alpha(s, alpha); });
                     },
                     {}, holds_more});
    // CHARLIE leaves once ALPHA records what it is told.
    steps.push_back({"charlie-leaves", [](const VyrTrio& trio) { return std::filesystem::exists(trio.home(0) / "alpha-told.ppm"); }});
    steps.push_back({"charlie-gone", [&left_at](const VyrTrio& trio) {
                         if (!run_has_ended(trio.ids()[2])) return false;
                         left_at = now_ms();
                         return true;
                     }});
    // ALPHA is told CHARLIE left, as of any machine on the channel, and its count of players stays.
    bool told_left = false, told_count = false, told_none = false;
    steps.push_back(on_run<3>(0, "alpha-told", [&](const Capture& c, const std::filesystem::path&) {
        told_left = told_left || cockpit_message_showing(c, "CHARLIE LEFT");
        told_count = told_count || cockpit_message_showing(c, "1 PLAYERS");
        told_none = told_none || cockpit_message_showing(c, "NO PLAYERS!");
        return told_left && told_count;
    }));
    steps.push_back({"watched-on", [watched_on](const VyrTrio& trio) { return watched_on(trio) == true; }, {},
                     [watched_on](const VyrTrio& trio) { return watched_on(trio) == false; }});
    steps.push_back(on_run<3>(1, "debrief", debriefed));
    steps.push_back(on_run<3>(0, "alpha-debrief", debriefed));

    expect_played_apart(play({fliers[0], fliers[1], charlie}, std::move(steps)));
    EXPECT_FALSE(told_none) << "ALPHA told it has no players";
}

// Flight clock units from a flier's first trace line to its last: 4 s of flight.
constexpr int TRACES = 20, TRACE_STEP = 20;

// Once the mark is made, both flying, each flier traces where it holds the other's aircraft, and
// once both have, ends its flight.
void trace_together(std::array<Script, 2>& fliers, const std::string& mark) {
    for (int run = 0; run < 2; ++run) {
        fliers[size_t(run)].wait(mark).pause(100);
        for (int i = 0; i < TRACES; ++i) fliers[size_t(run)].line(std::string("digest ") + DIGEST_FILE).pause(TRACE_STEP - 1);
        fliers[size_t(run)].touch(std::string("traced-") + RUNS[run]).wait(std::string("traced-") + RUNS[1 - run]).quit_flight().pause(300);
    }
}

// A flier's trace holds its partner's aircraft in the world throughout, moved by the partner's
// states: a fighter flies over 1,000 ft in the traces' time.
testing::AssertionResult holds_partner_flying(const std::filesystem::path& home) {
    const std::vector<AircraftSighting> traces = read_aircraft_trace(home);
    if (traces.size() != size_t(TRACES)) return testing::AssertionFailure() << traces.size() << " traces";
    for (const AircraftSighting& s : traces)
        if (!s.other_seen || s.out) return testing::AssertionFailure() << "no aircraft for the partner at clock " << s.clock;
    const double moved = distance(traces.front().other, traces.back().other);
    if (moved < 100 * 256) return testing::AssertionFailure() << "the partner's aircraft moved only " << moved / 256 << " ft";
    return testing::AssertionSuccess();
}

// Network Combat. "Start Game" with a third machine in the channel is refused on both ("Game already
// running"), so CHARLIE enters once both fly (ALPHA pressed and BRAVO just after), told nothing by
// the fliers, whose player numbers were fixed at take-off wherever CHARLIE's port sorts. Each then
// traces where it holds the other's aircraft, both end their flights and CHARLIE leaves.
TEST_P(TwoPlayerThirdMachine, ACombatIsFlownByItsTwoFliersAlone) {
    Steps steps;
    std::array<Script, 2> fliers = onto_two_player_screens(Link::NETWORK, steps);
    fliers[0].click(START_X, START_Y);
    fliers[1].pause(15).click(START_X, START_Y);
    steps.push_back(both_flying<3>("flying", 1));
    const Script charlie = charlie_enters(steps, "Select network channel number");
    trace_together(fliers, "charlie-in");
    steps.push_back({"charlie-leaves", [](const VyrTrio& trio) {
                         const std::filesystem::path marks = trio.home(0).parent_path();
                         return std::filesystem::exists(marks / "traced-a") && std::filesystem::exists(marks / "traced-b");
                     }});

    expect_played_apart(play({fliers[0], fliers[1], charlie}, std::move(steps)));
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(holds_partner_flying(home(run))) << NAMES[run];
}

INSTANTIATE_TEST_SUITE_P(Places, TwoPlayerThirdMachine, testing::Values(Place::FIRST, Place::BETWEEN), place_name);

// Made `seconds` into ALPHA's take-off wait, as dated by the mark its script touches with its Takeoff.
StepOf<3> into_take_off_wait(const std::string& mark, int seconds) {
    return {mark, [seconds](const VyrTrio& trio) {
                std::error_code error;
                const auto at = std::filesystem::last_write_time(trio.home(0).parent_path() / "took-off", error);
                return !error && std::filesystem::file_time_type::clock::now() - at >= std::chrono::seconds(seconds);
            }};
}

// A flier told it lost the other, before the flight or in it: the two will not fly together.
bool gave_the_other_up(const VyrTrio& trio) {
    for (int run = 0; run < 2; ++run) {
        const std::string output = read_bytes(trio.home(run) / "output.txt");
        if (output.find("Data link lost") != std::string::npos || output.find("Network Failed") != std::string::npos) return true;
    }
    return false;
}

class ThirdMachinePassing : public TwoPlayerThirdMachine {};

// Single Missions over the network: ALPHA presses "Start Game" alone and goes on to Israel's first
// mission, whose map CHARLIE's entering finds; CHARLIE is told it found more than one other player.
// ALPHA takes off and waits for BRAVO, CHARLIE's game ends 5 s into that wait and BRAVO presses
// "Start Game" 15 s into it. BRAVO had dropped ALPHA's Takeoff as a third machine's and, once it
// heard ALPHA no more, gave it up ("Data link lost"): its press found no network and ALPHA flew
// alone. Where CHARLIE sorted first, the press then found CHARLIE's name in ALPHA's slot; and where
// it sorted before BRAVO, ALPHA's flight numbered it too, BRAVO's not, so neither took the other's
// blocks. Now BRAVO catches up and both fly, each holding the other's aircraft alone.
TEST_P(ThirdMachinePassing, APlayer2PressingAfterItLeftCatchesUpWithItsLeader) {
    Steps steps;
    std::array<Script, 2> fliers = onto_two_player_screens(Link::NETWORK, steps);
    choose_single_missions(fliers, steps, Link::NETWORK);
    fliers[0].click(START_X, START_Y).look("zone").click(ISRAEL_X, ISRAEL_Y).look("list");
    fliers[0].click(FIRST_LINE_X, FIRST_LINE_Y).look("line").click(LOAD_X, LOAD_Y).look("map");
    for (const StepOf<3>& step : {on_run<3>(0, "zone", anywhere(shows_war_zone)), on_run<3>(0, "list", anywhere(shows_mission_list)),
                                  on_run<3>(0, "line", description_shown), on_run<3>(0, "map", takeoff_shown)})
        steps.push_back(step);
    const Script charlie = charlie_enters(steps, FOUND_MORE);
    fliers[0].wait("charlie-in").click(TAKEOFF_X, TAKEOFF_Y).touch("took-off");
    steps.push_back(into_take_off_wait("charlie-leaves", 5));
    steps.push_back({"charlie-gone", [](const VyrTrio& trio) { return run_has_ended(trio.ids()[2]); }});
    steps.push_back(into_take_off_wait("bravo-presses", 15));
    fliers[1].wait("bravo-presses").click(START_X, START_Y);
    StepOf<3> flying = both_flying<3>("flying", 1);
    flying.failed = gave_the_other_up;
    steps.push_back(flying);
    trace_together(fliers, "flying");

    expect_played_apart(play({fliers[0], fliers[1], charlie}, std::move(steps)));
}

INSTANTIATE_TEST_SUITE_P(Places, ThirdMachinePassing, testing::Values(Place::FIRST, Place::BETWEEN, Place::LAST), place_name);

}  // namespace
}  // namespace third_machine
}  // namespace vyr::e2e::two_player_steps
