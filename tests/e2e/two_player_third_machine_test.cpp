// Machines on the channel of a network two-player game, sorted before both fliers, between them,
// before player 2 alone or after both, are none of the game's players: each enters the channel
// during the set-up, is told it found more than one other player and stays on its two-player
// screen. Neither flier holds an aircraft for them, each flies the aircraft of its place on the
// two-player screen, a crashed BRAVO watches ALPHA, their leaving ends no watch, and one passing
// through the channel strands no player 2 that has yet to press "Start Game". A player 2 freed past
// its leader's take-off wait tells the channel it left, so that the leader and a machine that stayed
// in the channel play together.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "tests/e2e/network_lobby.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/two_player_steps.h"
#include "tests/support/paths.h"

namespace vyr::e2e::two_player_steps {
namespace third_machine {
namespace {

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

// Where each aircraft of the first task of one of the data set's missions starts: the first
// waypoint of each, in the task's order.
std::vector<WorldPoint> flight_starts(const std::string& mission) {
    std::ifstream in(GENERATED_DATA / "missdata" / (mission + ".dta"));
    std::vector<WorldPoint> starts;
    int tasks = 0;
    bool drone_begun = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ":Task" && ++tasks > 1) break;
        if (line == ":Drone") drone_begun = true;
        if (line != ":Waypoint" || !drone_begun || !std::getline(in, line)) continue;
        drone_begun = false;
        std::istringstream values(line);
        char comma = 0;
        int type = 0;
        WorldPoint start;
        values >> type >> comma >> start.x >> comma >> start.y;
        starts.push_back(start);
    }
    return starts;
}

// The aircraft of `mission`'s flight a flier's first trace line stands on the start of, within a
// tenth of the starts' spacing (850 ft); -1 when none.
int aircraft_flown(const std::filesystem::path& home, const std::string& mission) {
    const std::vector<AircraftSighting> trace = read_aircraft_trace(home);
    const std::vector<WorldPoint> starts = flight_starts(mission);
    if (trace.empty()) return -1;
    for (size_t i = 0; i < starts.size(); ++i)
        if (std::hypot(trace.front().own.x - starts[i].x, trace.front().own.y - starts[i].y) < 85 * 256) return int(i);
    return -1;
}

// Flight clock units from a flier's first trace line to its last: 4 s of flight.
constexpr int TRACES = 20, TRACE_STEP = 20;

// ALPHA and BRAVO set up a network two-player game while each machine from run 2 on enters the
// channel on its two-player screen and looks on.
template <size_t N>
class OnlookersOf : public testing::Test {
protected:
    using Steps = std::vector<StepOf<N>>;

    OnlookersOf() { held_.fill(-1); }
    ~OnlookersOf() override {
        for (int held : held_)
            if (held >= 0) close(held);
    }

    // The marks of a run that looks on: "charlie-enters" and the like.
    static std::string mark(int run, const std::string& what) {
        std::string name = NAMES[run];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return name + "-" + what;
    }

    // How a machine from run 2 on enters: to look on, leaving at its mark "-leaves"; or to play
    // later, Single Missions and "Player 2" chosen once in the channel, its script going on from there.
    enum class Entering { TO_LOOK_ON, TO_PLAY_LATER };

    // `run`'s script: onto its two-player screen; at its mark "-enters" into the channel, where it is
    // told `told` (its mark "-in"); looking on, at its mark "-leaves", Ctrl+Q. The test holds the
    // run's port of the channel while the fliers take theirs, each the first one free, and lets it go
    // as it enters.
    void enters(Steps& steps, int run, const std::string& told, Entering entering = Entering::TO_LOOK_ON) {
        Script& script = onlookers_[size_t(run - 2)];
        script.click(COMBAT_X, COMBAT_Y).pause(140).click(TWO_PLAYER_X, TWO_PLAYER_Y).pause(100).wait(mark(run, "enters"));
        script.click(NETWORK_X, NETWORK_Y).pause(100).line("capture start.ppm");
        if (entering == Entering::TO_PLAY_LATER) script.click(GAME_MODE_X, GAME_MODE_Y).pause(50).click(POSITION_X, POSITION_Y).pause(50);
        script.look(mark(run, "in"));
        if (entering == Entering::TO_LOOK_ON) script.wait(mark(run, "leaves"));
        steps.push_back({mark(run, "enters"), [this, run](const VyrRuns<N>&) {
                             int& held = held_[size_t(run - 2)];
                             close(held);
                             held = -1;
                             return true;
                         }});
        steps.push_back(on_run<N>(run, mark(run, "in"), says(told)));
    }

    // Single Missions over the network, ALPHA leading, as far as its map of Israel's mission on the
    // list's line `line`; every machine from run 2 on enters on the War Zone, one after the other,
    // once BRAVO too is in the game (else it refuses BRAVO's "Start Game"). The fliers' scripts.
    std::array<Script, 2> onto_mission_map(Steps& steps, int line) {
        std::array<Script, 2> fliers = onto_two_player_screens(Link::NETWORK, steps);
        onto_war_zone(fliers, steps, Link::NETWORK);
        fliers[1].look("bravo-zone");
        steps.push_back(on_run<N>(1, "bravo-zone", anywhere(shows_war_zone)));
        for (int run = 2; run < int(N); ++run) enters(steps, run, FOUND_MORE);
        fliers[0].wait(mark(int(N) - 1, "in"));
        lead_onto_map(fliers, steps, "", line);
        return fliers;
    }

    // The fliers and the machines that entered over the network; the port of channel 1 (the
    // two-player screen's) that each machine from run 2 on takes is `ports` (0 the first), held until
    // it enters.
    PlayedOf<N> play(const std::array<Script, 2>& fliers, Steps steps, const std::array<int, N - 2>& ports) {
        const int base = free_udp_ports(52000 + 32 * (getpid() % 64), 32);
        EXPECT_GT(base, 0);
        std::array<Script, N> scripts;
        std::copy(fliers.begin(), fliers.end(), scripts.begin());
        std::copy(onlookers_.begin(), onlookers_.end(), scripts.begin() + 2);
        for (size_t i = 0; i < N - 2; ++i) {
            held_[i] = bind_loopback(base + 16 + ports[i]);
            EXPECT_GE(held_[i], 0);
        }
        std::array<PairedRun, N> runs = channel_runs(scripts, base);
        for (size_t i = 0; i < N; ++i) runs[i].expects_lost_link = loses_link_[i];
        // Room for a roll to a crash and the watch after it under the sanitizers on a busy machine.
        return play_marked(dir_, NAME, runs, std::move(steps), std::chrono::seconds(480));
    }
    std::filesystem::path home(int run) const { return dir_ / NAME / RUNS[run]; }

    // Every run quit with Ctrl+Q, no step missed, no flier lost its link; each flier's aircraft
    // trace holds its partner's drone alone.
    void expect_played_apart(const PlayedOf<N>& played) {
        EXPECT_EQ(played.missed, "") << "never held";
        for (size_t run = 0; run < N; ++run)
            EXPECT_EQ(played.results[run].exit_code, CTRL_Q_STATUS) << NAMES[run] << "\n" << played.results[run].output;
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(played.results[size_t(run)].output.find("Network Failed"), std::string::npos) << played.results[size_t(run)].output;
            EXPECT_FALSE(read_aircraft_trace(home(run)).empty()) << NAMES[run];
            EXPECT_EQ(stranger_held(home(run), home(1 - run)), "") << NAMES[run];
        }
    }

    // Each flier, from where its script stands, traces where it holds the other's aircraft, marks it
    // and ends its flight once the other has traced too.
    static void trace_together(std::array<Script, 2>& fliers) { trace_together(fliers[0], 0, fliers[1], 1); }
    // The same for two fliers by run.
    static void trace_together(Script& one, int one_run, Script& other, int other_run) {
        for (const auto& [flier, run, partner] : {std::tuple<Script&, int, int>{one, one_run, other_run}, {other, other_run, one_run}}) {
            for (int i = 0; i < TRACES; ++i) flier.line(std::string("digest ") + DIGEST_FILE).pause(TRACE_STEP - 1);
            flier.touch(std::string("traced-") + RUNS[run]).wait(std::string("traced-") + RUNS[partner]).alt_x().pause(300);
        }
    }

    // The fliers trace together; then the machines that look on leave.
    void trace_then_leave(std::array<Script, 2>& fliers, Steps& steps) {
        trace_together(fliers);
        for (int run = 2; run < int(N); ++run)
            steps.push_back({mark(run, "leaves"), [](const VyrRuns<N>& runs) {
                                 const std::filesystem::path marks = runs.home(0).parent_path();
                                 return std::filesystem::exists(marks / "traced-a") && std::filesystem::exists(marks / "traced-b");
                             }});
    }

    // ALPHA flies the flight's first aircraft and BRAVO its second, whatever their numbers.
    void expect_first_two_aircraft_flown(const std::string& mission) {
        for (int run = 0; run < 2; ++run) EXPECT_EQ(aircraft_flown(home(run), mission), run) << NAMES[run];
    }

    static constexpr const char* NAME = "channel";
    ScratchDirectory dir_;
    std::array<Script, N - 2> onlookers_;
    std::array<int, N - 2> held_;
    // The runs whose scripts lose their link on purpose, telling it on stderr.
    std::array<bool, N> loses_link_{};
};

// Israel's single missions: their line on the mission list and their data file.
struct Mission {
    const char* name;
    int line;
    const char* file;
};
constexpr Mission PATROL = {"Patrol", 0, "israls01"}, STRIKE = {"Strike", 1, "israls02"};

class TwoPlayerThirdMachine : public OnlookersOf<3>, public testing::WithParamInterface<Place> {
protected:
    PlayedOf<3> play(const std::array<Script, 2>& fliers, Steps steps) {
        return OnlookersOf::play(fliers, std::move(steps), {int(GetParam())});
    }
};

// BRAVO's aircraft trace, read while it is written.
std::vector<AircraftSighting> bravo_trace(const VyrTrio& trio) { return read_aircraft_trace(trio.home(1)); }

// A digest every DIGEST_STEP periods for DIGEST_PERIODS: 85 s of BRAVO's flight clock, through its
// roll of some 40 s, its 4 s crash and its watch past CHARLIE's leaving. ALPHA ends its flight only
// once the series is done, so that BRAVO looks for its debrief as the flight ends: digests left over
// would run on the debrief screen, whose periods the machine's load stretches, a minute and more.
constexpr int DIGEST_STEP = 25, DIGEST_PERIODS = 8500;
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
    std::array<Script, 2> fliers = onto_mission_map(steps, PATROL.line);
    fliers[0].click(TAKEOFF_X, TAKEOFF_Y).wait("flying");
    for (int i = 0; i < 10; ++i) fliers[0].line(std::string("digest ") + DIGEST_FILE).pause(DIGEST_STEP - 1);
    fliers[0].wait("watching").look("alpha-told").wait("traced").alt_x().wait("debrief").look("alpha-debrief");
    fliers[1].wait("flying");
    roll_to_a_crash(fliers[1]);
    for (int t = 0; t < DIGEST_PERIODS; t += DIGEST_STEP) fliers[1].line(std::string("digest ") + DIGEST_FILE).pause(DIGEST_STEP - 1);
    fliers[1].touch("bravo-traced").look("debrief");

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
                     {}, holds_more, THROUGH_A_CRASH});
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
    // BRAVO's series, which the machine's load may stretch well past the watch it traces.
    steps.push_back({"traced",
                     [](const VyrTrio& trio) { return std::filesystem::exists(trio.home(0).parent_path() / "bravo-traced"); },
                     {}, {}, THROUGH_A_CRASH});
    steps.push_back(on_run<3>(1, "debrief", debriefed));
    steps.push_back(on_run<3>(0, "alpha-debrief", debriefed));

    expect_played_apart(play(fliers, std::move(steps)));
    EXPECT_FALSE(told_none) << "ALPHA told it has no players";
    expect_first_two_aircraft_flown(PATROL.file);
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
    enters(steps, 2, "Select network channel number");
    for (Script& flier : fliers) flier.wait("charlie-in").pause(100);
    trace_then_leave(fliers, steps);

    expect_played_apart(play(fliers, std::move(steps)));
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
    enters(steps, 2, FOUND_MORE);
    fliers[0].wait("charlie-in").click(TAKEOFF_X, TAKEOFF_Y).touch("took-off");
    steps.push_back(into_take_off_wait("charlie-leaves", 5));
    steps.push_back({"charlie-gone", [](const VyrTrio& trio) { return run_has_ended(trio.ids()[2]); }});
    steps.push_back(into_take_off_wait("bravo-presses", 15));
    fliers[1].wait("bravo-presses").click(START_X, START_Y);
    StepOf<3> flying = both_flying<3>("flying", 1);
    flying.failed = gave_the_other_up;
    steps.push_back(flying);
    for (Script& flier : fliers) flier.wait("flying").pause(100);
    trace_together(fliers);

    expect_played_apart(play(fliers, std::move(steps)));
}

INSTANTIATE_TEST_SUITE_P(Places, ThirdMachinePassing, testing::Values(Place::FIRST, Place::BETWEEN, Place::LAST), place_name);

// What a player 2 freed from the game does once the leader is back on its two-player screen:
// ends its game in order, or stays on its own and later picks Network again.
enum class Freed { ENDS, STAYS };

struct FreedCase {
    Place place;
    Freed freed;
};

void PrintTo(const FreedCase& c, std::ostream* out) { *out << int(c.place) << (c.freed == Freed::ENDS ? " ends" : " stays"); }

std::string freed_case_name(const testing::TestParamInfo<FreedCase>& p) {
    return place_name({p.param.place, p.index}) + (p.param.freed == Freed::ENDS ? "BravoEnds" : "BravoStays");
}

// The game of a run whose message lines tell it lost the other machine before a flight of the two.
bool lost_before_flying(const VyrTrio& trio, int run) {
    const std::string output = read_bytes(trio.home(run) / "output.txt");
    return output.find("Data link lost") != std::string::npos || output.find("Network Failed") != std::string::npos;
}

// ALPHA and BRAVO set up Single Missions over the network, BRAVO on "Player 2", and CHARLIE enters
// their channel and stays, to play later; BRAVO's network game then ends, and ALPHA, which joins
// the channel afresh, and CHARLIE are left to play together.
class FreedPlayerTwo : public OnlookersOf<3>, public testing::WithParamInterface<FreedCase> {
protected:
    Script& charlie() { return onlookers_[0]; }

    // From ALPHA's mark `alpha_back`, once its two-player screen is up again, and BRAVO's
    // `bravo_freed`: BRAVO ends its game or stays; ALPHA finds CHARLIE alone and presses "Start Game",
    // and CHARLIE, on "Player 2", once ALPHA's War Zone is up; ALPHA leads onto Israel's first mission
    // and takes off; both fly, each tracing the other's aircraft, and end their flights. A BRAVO that
    // stayed then picks Network again, once both are back on their two-player screens, where each
    // finds it.
    void fly_alpha_and_charlie(std::array<Script, 2>& fliers, Steps& steps, const std::string& alpha_back, const std::string& bravo_freed) {
        Script& alpha = fliers[0];
        Script& bravo = fliers[1];
        bravo.wait(bravo_freed).wait(alpha_back);
        if (GetParam().freed == Freed::ENDS) {
            steps.push_back({"bravo-done", [](const VyrTrio& trio) { return run_has_ended(trio.ids()[1]); }});
        } else {
            steps.push_back({"bravo-done", [](const VyrTrio&) { return true; }});
        }
        alpha.wait("bravo-done").look("alpha-found").click(START_X, START_Y).look("pressed-again");
        steps.push_back(on_run<3>(0, "alpha-found", says(FOUND_ONE)));
        steps.push_back(on_run<3>(0, "pressed-again", anywhere(shows_war_zone)));
        charlie().wait("pressed-again").click(START_X, START_Y);
        alpha.look("zone2").click(ISRAEL_X, ISRAEL_Y).look("list2").click(FIRST_LINE_X, FIRST_LINE_Y).look("line2");
        alpha.click(LOAD_X, LOAD_Y).look("map2").click(TAKEOFF_X, TAKEOFF_Y);
        charlie().look("zone2").look("list2").look("line2");
        for (const StepOf<3>& step : {alpha_and_charlie("zone2", anywhere(shows_war_zone)),
                                      alpha_and_charlie("list2", anywhere(shows_mission_list)),
                                      alpha_and_charlie("line2", description_shown), on_run<3>(0, "map2", takeoff_shown)})
            steps.push_back(step);
        steps.push_back({"flying",
                         [](const VyrTrio& trio) {
                             return flights_begun(trio.home(0) / FLIGHT_FILE) >= flights_before_ + 1 &&
                                    flights_begun(trio.home(2) / FLIGHT_FILE) >= 1;
                         },
                         {}, [](const VyrTrio& trio) { return lost_before_flying(trio, 0) || lost_before_flying(trio, 2); }});
        for (Script* flier : {&alpha, &charlie()}) flier->wait("flying").pause(100);
        trace_together(alpha, 0, charlie(), 2);
        if (GetParam().freed == Freed::ENDS) return;
        for (Script* flier : {&alpha, &charlie()}) flier->look("debrief2").click(MAP_EXIT_X, MAP_EXIT_Y).look("back2").look("bravo-seen");
        steps.push_back({"debrief2", {}, {{0, debriefed}, {2, debriefed}}});
        steps.push_back(alpha_and_charlie("back2", says(FOUND_ONE)));
        bravo.wait("back2").click(NETWORK_X, NETWORK_Y).look("bravo-seen");
        steps.push_back({"bravo-seen", {}, {{0, says(FOUND_MORE)}, {1, says(FOUND_MORE)}, {2, says(FOUND_MORE)}}});
    }

    // Every run quit with Ctrl+Q, no step missed; ALPHA and CHARLIE lost no link in their flight and
    // each traced the other's aircraft alone.
    void expect_flown_together(const PlayedOf<3>& played) {
        EXPECT_EQ(played.missed, "") << "never held";
        for (size_t run = 0; run < 3; ++run)
            EXPECT_EQ(played.results[run].exit_code, CTRL_Q_STATUS) << NAMES[run] << "\n" << played.results[run].output;
        for (const int run : {0, 2}) {
            EXPECT_EQ(played.results[size_t(run)].output.find("Network Failed"), std::string::npos) << played.results[size_t(run)].output;
            EXPECT_FALSE(read_aircraft_trace(home(run)).empty()) << NAMES[run];
            EXPECT_EQ(stranger_held(home(run), home(2 - run)), "") << NAMES[run];
        }
    }

    static StepOf<3> alpha_and_charlie(const std::string& mark, const Look& look) { return {mark, {}, {{0, look}, {2, look}}}; }

    // ALPHA's flights before the one with CHARLIE.
    static inline int flights_before_ = 0;
};

// Single Missions over the network, BRAVO on "Player 2": ALPHA presses "Start Game" alone and picks
// Israel; CHARLIE enters the channel and stays, told it found more than one other player; ALPHA
// picks the first line, Load and Takeoff, and waits. BRAVO presses 10 s into that wait and is
// refused for the third machine; as the wait runs out ALPHA flies alone and BRAVO is freed ("Data
// link lost - Select network channel", on stderr too). After ALPHA's debrief BRAVO ends its game or
// stays, and ALPHA and CHARLIE set up a game. BRAVO's freeing had cleared its network game without
// a word: CHARLIE, which drops no silent machine on its two-player screen, counted it for good, was
// refused ("Game already running. Select another channel") and ALPHA took off and waited for a
// partner that could not come. Now BRAVO tells the channel it left as it is freed: ALPHA and
// CHARLIE fly together, each holding the other's aircraft alone; a BRAVO that stayed and picks
// Network again is found by both.
TEST_P(FreedPlayerTwo, TellsTheChannelItLeftAndTheLeaderAndTheThirdMachineFlyTogether) {
    loses_link_[1] = true;  // BRAVO's freeing is told on its stderr
    flights_before_ = 1;
    Steps steps;
    std::array<Script, 2> fliers = onto_two_player_screens(Link::NETWORK, steps);
    Script& alpha = fliers[0];
    Script& bravo = fliers[1];
    choose_single_missions(fliers, steps, Link::NETWORK);
    alpha.click(START_X, START_Y).look("zone").click(ISRAEL_X, ISRAEL_Y).look("list");
    steps.push_back(on_run<3>(0, "zone", anywhere(shows_war_zone)));
    steps.push_back(on_run<3>(0, "list", anywhere(shows_mission_list)));
    enters(steps, 2, FOUND_MORE, Entering::TO_PLAY_LATER);
    alpha.wait("charlie-in").click(FIRST_LINE_X, FIRST_LINE_Y).look("line").click(LOAD_X, LOAD_Y).look("map");
    alpha.click(TAKEOFF_X, TAKEOFF_Y).touch("took-off");
    steps.push_back(on_run<3>(0, "line", description_shown));
    steps.push_back(on_run<3>(0, "map", takeoff_shown));

    // BRAVO refused for the third machine; ALPHA flies alone once its wait runs out, BRAVO freed.
    steps.push_back(into_take_off_wait("bravo-presses", 10));
    bravo.wait("bravo-presses").click(START_X, START_Y).look("bravo-refused").look("bravo-freed");
    steps.push_back(on_run<3>(1, "bravo-refused", says("Game already running. Select another channel")));
    steps.push_back({"alpha-alone", [](const VyrTrio& trio) { return flights_begun(trio.home(0) / FLIGHT_FILE) >= 1; }});
    steps.push_back(on_run<3>(1, "bravo-freed", says("Data link lost - Select network channel")));
    alpha.wait("bravo-freed").alt_x().look("alpha-debrief").click(MAP_EXIT_X, MAP_EXIT_Y).look("alpha-back");
    steps.push_back(on_run<3>(0, "alpha-debrief", debriefed));
    steps.push_back(on_run<3>(0, "alpha-back", says(FOUND_ONE)));
    fly_alpha_and_charlie(fliers, steps, "alpha-back", "bravo-freed");

    expect_flown_together(play(fliers, std::move(steps), {int(GetParam().place)}));
}

INSTANTIATE_TEST_SUITE_P(Places, FreedPlayerTwo,
                         testing::Values(FreedCase{Place::FIRST, Freed::ENDS}, FreedCase{Place::FIRST, Freed::STAYS},
                                         FreedCase{Place::BETWEEN, Freed::ENDS}, FreedCase{Place::BETWEEN, Freed::STAYS},
                                         FreedCase{Place::LAST, Freed::ENDS}, FreedCase{Place::LAST, Freed::STAYS}),
                         freed_case_name);

class FollowerLeftBehind : public FreedPlayerTwo {};

// Single Missions over the network, BRAVO on "Player 2": both press "Start Game", and CHARLIE
// enters the channel and stays, told it found more than one other player. ALPHA goes back from its
// Game Screen, which ends the game on both (item 20): each reads "Data link lost - Select network
// channel". BRAVO ends its game or stays; ALPHA picks Network again and finds CHARLIE alone. The
// two machines that ended their game had gone silent untold: CHARLIE counted BRAVO for good and
// refused its press ("Game already running. Select another channel"). Now each tells the channel it
// left as its set-up ends: ALPHA and CHARLIE fly together, each holding the other's aircraft alone,
// and a BRAVO that stayed and picks Network again is found by both.
TEST_P(FollowerLeftBehind, AfterTheLeadersBackTheLeaderAndTheThirdMachineFlyTogether) {
    flights_before_ = 0;
    Steps steps;
    std::array<Script, 2> fliers = onto_two_player_screens(Link::NETWORK, steps);
    onto_war_zone(fliers, steps, Link::NETWORK);
    fliers[1].look("bravo-zone");
    steps.push_back(on_run<3>(1, "bravo-zone", anywhere(shows_war_zone)));
    enters(steps, 2, FOUND_MORE, Entering::TO_PLAY_LATER);
    const std::string lost = "Data link lost - Select network channel";
    fliers[0].wait("charlie-in").click(BACK_X, BACK_Y).look("lost").click(NETWORK_X, NETWORK_Y).pause(100);
    fliers[1].look("lost");
    steps.push_back({"lost", {}, {{0, says(lost)}, {1, says(lost)}}});
    fly_alpha_and_charlie(fliers, steps, "lost", "lost");

    expect_flown_together(play(fliers, std::move(steps), {int(GetParam().place)}));
}

INSTANTIATE_TEST_SUITE_P(Places, FollowerLeftBehind,
                         testing::Values(FreedCase{Place::FIRST, Freed::STAYS}, FreedCase{Place::BETWEEN, Freed::ENDS},
                                         FreedCase{Place::LAST, Freed::STAYS}),
                         freed_case_name);

class TwoPlayerOnlookers : public OnlookersOf<4>, public testing::WithParamInterface<Mission> {};

// Single Missions over the network, ALPHA leading; CHARLIE and DELTA enter on the War Zone, each told
// it found more than one other player, and stay, both sorted before BRAVO: CHARLIE 0, ALPHA 1, DELTA
// 2, BRAVO 3. A patrol's flight has no aircraft 3, so BRAVO's game ended at ALPHA's take-off with
// "no user drone set!!" and ALPHA flew alone a minute later. Now both fly the flight's first two
// aircraft, each holding the other's on its track, and end their flights; then the two leave.
TEST_P(TwoPlayerOnlookers, SortedBeforePlayerTwoTheyLeaveBothFliersTheFlightsFirstAircraft) {
    Steps steps;
    std::array<Script, 2> fliers = onto_mission_map(steps, GetParam().line);
    fliers[0].click(TAKEOFF_X, TAKEOFF_Y);
    // A flier's game that ended fails the step at once.
    steps.push_back({"flying", both_flying<4>("flying", 1).holds, {},
                     [](const VyrRuns<4>& runs) { return run_has_ended(runs.ids()[0]) || run_has_ended(runs.ids()[1]); }});
    for (Script& flier : fliers) flier.wait("flying");
    trace_then_leave(fliers, steps);

    expect_played_apart(play(fliers, std::move(steps), {0, 2}));
    expect_first_two_aircraft_flown(GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Missions, TwoPlayerOnlookers, testing::Values(PATROL, STRIKE),
                         [](const testing::TestParamInfo<Mission>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace third_machine
}  // namespace vyr::e2e::two_player_steps
