// A quit the outside world asks while a network take-off waits for its partner: the game ends
// through its exit path within seconds, as it does from any screen, not once the wait runs out, and
// the partner, which has not pressed "Start Game", is told at once. A partner whose game ends so
// inside the other's take-off wait, pressed or not, lets that flight begin within seconds, and so
// does one whose network set-up ends there.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/network_lobby.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace {

struct AloneCase {
    const char* name;
    bool mission;  // Single Missions' Takeoff, which waits for the other's start; else a combat's server
};

// Five seconds on ALPHA's clock after its take-off began: well inside the wait's seventy.
constexpr int INTO_THE_WAIT = 1000;

// ALPHA takes off alone: BRAVO stays on its two-player screen, never presses "Start Game" and
// quits once ALPHA has ended (its script going on from there when `bravo_waits` is false). ALPHA
// marks "waiting" a while into its take-off's wait.
std::array<Script, 2> taking_off_alone(const AloneCase& c, std::vector<Step>& steps, bool bravo_waits = true) {
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    if (c.mission) choose_single_missions(scripts, steps, Link::NETWORK);
    scripts[0].click(START_X, START_Y);
    if (c.mission) {
        scripts[0].look("zone").click(ISRAEL_X, ISRAEL_Y).look("list").click(FIRST_LINE_X, FIRST_LINE_Y).look("line");
        scripts[0].click(LOAD_X, LOAD_Y).look("map").click(TAKEOFF_X, TAKEOFF_Y);
        for (const Step& step : {on_run(0, "zone", anywhere(shows_war_zone)), on_run(0, "list", anywhere(shows_mission_list)),
                                 on_run(0, "line", description_shown), on_run(0, "map", takeoff_shown)})
            steps.push_back(step);
    }
    scripts[0].pause(INTO_THE_WAIT).touch("waiting");
    if (bravo_waits) scripts[1].wait("alpha-ended");
    return scripts;
}

class TakeOffQuit : public testing::TestWithParam<AloneCase> {
protected:
    ScratchDirectory dir_;
};

// ALPHA's take-off waited for BRAVO with no ear for a quit: a SIGTERM 15 s in ended the game only
// when the wait ran out, over a minute later; a second Ctrl+C ended it by the signal, settings lost.
TEST_P(TakeOffQuit, ASigtermWhileTheTakeOffWaitsForThePartnerEndsTheGameInOrderWithinSeconds) {
    const AloneCase& c = GetParam();
    std::vector<Step> steps;
    const std::array<Script, 2> scripts = taking_off_alone(c, steps);
    const int base = free_udp_ports(52000 + 32 * (getpid() % 64), 32);
    ASSERT_GT(base, 0) << "no free block of ports";
    VyrPair pair(dir_, "take-off-quit", channel_runs(scripts, base));
    Marks marks(pair, std::move(steps));
    const fs::path shared = pair.home(0).parent_path();
    ASSERT_TRUE(await_mark(shared / "waiting", std::chrono::seconds(180))) << "ALPHA never waited: " << marks.finish();

    const pid_t alpha = pair.ids()[0];
    kill(alpha, SIGTERM);
    // The exit takes a second or two; the wait it once sat out has over a minute to run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!run_has_ended(alpha) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ended = run_has_ended(alpha);
    if (!ended) kill(-alpha, SIGKILL);
    make_mark(shared / "alpha-ended");
    const auto results = pair.wait(std::chrono::seconds(120));

    ASSERT_TRUE(ended) << "ALPHA still waited 20 s after its SIGTERM\n" << results[0].output;
    EXPECT_EQ(results[0].exit_code, 0) << results[0].output;
    EXPECT_EQ(flights_begun(pair.home(0) / FLIGHT_FILE), 0) << "ended in its take-off, before a frame";
    // The players come with one run counted; the exit's settings count this one.
    EXPECT_NE(read_bytes(pair.home(0) / "prefs.cfg").find("Quick Start Game Runs=2"), std::string::npos) << "its settings written";
    EXPECT_EQ(results[1].exit_code, CTRL_Q_STATUS) << results[1].output;
    EXPECT_EQ(marks.finish(), "") << "never held";
}

// BRAVO, in the channel but not pressed, was told nothing of ALPHA ended in its take-off wait: its
// "Found one other player" stood until that wait would have run out, its "Start Game" meanwhile
// opened a War Zone that no leader would drive, and "ALPHA LEFT" never came. Now it is told at
// once, its "Start Game" says why it cannot start and stays, and its Back leaves the screen.
TEST_P(TakeOffQuit, PlayerTwoNotYetPressedIsToldAtOnceOfALeaderEndedInItsWait) {
    const AloneCase& c = GetParam();
    std::vector<Step> steps;
    std::array<Script, 2> scripts = taking_off_alone(c, steps);
    scripts[1].look("freed").click(START_X, START_Y).look("refused").click(BACK_X, BACK_Y).look("back");
    steps.push_back({"alpha-waits", [](const VyrPair& pair) { return fs::exists(pair.home(0).parent_path() / "waiting"); }});
    for (const Step& step : {signalled("alpha-ended", 0, SIGTERM), on_run(1, "freed", told_left(NAMES[0])),
                             on_run(1, "refused", says("Not Connected to Network. Try another channel")),
                             on_run(1, "back", anywhere(shows_war_zone))})  // the Combat Screen, plated as a War Zone
        steps.push_back(step);

    const Played played = play(c.name, Link::NETWORK, scripts, std::move(steps));
    EXPECT_EQ(played.missed, "") << "never held";
    EXPECT_EQ(played.results[0].exit_code, 0) << "ALPHA ended in order\n" << played.results[0].output;
    EXPECT_EQ(played.results[1].exit_code, CTRL_Q_STATUS) << played.results[1].output;
}

// How long after the partner's program ended the other's flight may take to begin: the wait that
// once ran on had over a minute left, and a sanitized game on a busy machine takes a while to load
// its flight.
constexpr auto FLIES_WITHIN = std::chrono::seconds(40);

// What the one left is told as its flight begins.
struct ToldInFlight {
    bool left = false, none = false, one = false;
};

// Once ALPHA waits, the run `gone` is ended by `signal`: the other's flight must begin within
// FLIES_WITHIN of its end, told it left and that no players remain (its look "told"); then the other
// is ended in order too.
void ended_in_the_wait(std::vector<Step>& steps, int gone, int signal, std::chrono::steady_clock::time_point& gone_at,
                       ToldInFlight& told) {
    const int other = 1 - gone;
    const std::string left = std::string(NAMES[gone]) + " LEFT";
    for (const Step& step :
         {Step{"alpha-waits", [](const VyrPair& pair) { return fs::exists(pair.home(0).parent_path() / "waiting"); }},
          signalled("ending", gone, signal),
          Step{"gone",
               [gone, &gone_at](const VyrPair& pair) {
                   gone_at = std::chrono::steady_clock::now();
                   return run_has_ended(pair.ids()[size_t(gone)]);
               }},
          Step{"flying", [other](const VyrPair& pair) { return flights_begun(pair.home(other) / FLIGHT_FILE) > 0; }, {},
               [&gone_at](const VyrPair&) { return std::chrono::steady_clock::now() - gone_at > FLIES_WITHIN; }},
          on_run(other, "told",
                 [left, &told](const Capture& capture, const fs::path&) {
                     told.left = told.left || cockpit_message_showing(capture, left);
                     told.none = told.none || cockpit_message_showing(capture, "NO PLAYERS!");
                     told.one = told.one || cockpit_message_showing(capture, "1 PLAYERS");
                     return told.left && told.none;
                 }),
          signalled("other-ended", other, SIGTERM)})
        steps.push_back(step);
}

void expect_flown_at_once(const Played& played, const ToldInFlight& told) {
    EXPECT_EQ(played.missed, "") << "never held";
    EXPECT_FALSE(told.one) << "told one player remains";
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(played.results[size_t(run)].exit_code, 0) << NAMES[run] << " ended in order\n" << played.results[size_t(run)].output;
}

// BRAVO, in the channel but not pressed, ends its game in order inside ALPHA's take-off wait: ALPHA
// was told "BRAVO LEFT" and "1 PLAYERS", and the wait ran its whole 70 s, a combat's server's too,
// before ALPHA flew alone. Now ALPHA's flight begins within seconds, told BRAVO left and no players.
TEST_P(TakeOffQuit, APartnerEndedInTheWaitLetsTheFlightBeginWithinSeconds) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = taking_off_alone(GetParam(), steps);
    scripts[0].look("told").wait("never");
    std::chrono::steady_clock::time_point gone_at;
    ToldInFlight told;
    ended_in_the_wait(steps, 1, SIGTERM, gone_at, told);
    expect_flown_at_once(play(GetParam().name, Link::NETWORK, scripts, std::move(steps)), told);
}

INSTANTIATE_TEST_SUITE_P(Waits, TakeOffQuit,
                         testing::Values(AloneCase{"CombatServer", false}, AloneCase{"MissionTakeoff", true}),
                         [](const testing::TestParamInfo<AloneCase>& c) { return std::string(c.param.name); });

// BRAVO, in the channel but not pressed, turns its game type inside ALPHA's mission take-off wait,
// which ends the set-up on both (item 20) and frees BRAVO, told "Data link lost - Select network
// channel". ALPHA, in its wait, takes no item: it waited its whole 70 s for a BRAVO that had left its
// game and flew alone told nothing. BRAVO now tells the channel it left (code 19) as its set-up
// ends, as a machine leaving the network game does: ALPHA's flight begins within seconds, told
// BRAVO left and no players.
class TakeOffPartnerFreed : public testing::TestWithParam<AloneCase> {};

TEST_P(TakeOffPartnerFreed, APartnerWhoseSetUpEndsInTheWaitLetsTheFlightBeginWithinSeconds) {
    std::vector<Step> steps;
    std::array<Script, 2> scripts = taking_off_alone(GetParam(), steps, false);
    scripts[0].look("told").alt_x();
    scripts[1].wait("alpha-waits").click(GAME_MODE_X, GAME_MODE_Y).touch("bravo-turned").look("freed").wait("told");
    std::chrono::steady_clock::time_point turned_at;
    ToldInFlight told;
    for (const Step& step :
         {Step{"alpha-waits", [](const VyrPair& pair) { return fs::exists(pair.home(0).parent_path() / "waiting"); }},
          Step{"turned",
               [&turned_at](const VyrPair& pair) {
                   turned_at = std::chrono::steady_clock::now();
                   return fs::exists(pair.home(0).parent_path() / "bravo-turned");
               }},
          on_run(1, "freed", says("Data link lost - Select network channel")),
          Step{"flying", [](const VyrPair& pair) { return flights_begun(pair.home(0) / FLIGHT_FILE) > 0; }, {},
               [&turned_at](const VyrPair&) { return std::chrono::steady_clock::now() - turned_at > FLIES_WITHIN; }},
          on_run(0, "told", [&told](const Capture& capture, const fs::path&) {
              told.left = told.left || cockpit_message_showing(capture, "BRAVO LEFT");
              told.none = told.none || cockpit_message_showing(capture, "NO PLAYERS!");
              told.one = told.one || cockpit_message_showing(capture, "1 PLAYERS");
              return told.left && told.none;
          })})
        steps.push_back(step);

    const Played played = play(GetParam().name, Link::NETWORK, scripts, std::move(steps));
    EXPECT_FALSE(told.one) << "told one player remains";
    expect_both_quit(played);
}

INSTANTIATE_TEST_SUITE_P(Waits, TakeOffPartnerFreed, testing::Values(AloneCase{"MissionTakeoff", true}),
                         [](const testing::TestParamInfo<AloneCase>& c) { return std::string(c.param.name); });

struct PressedCase {
    const char* name;
    int gone;  // the run ended in its own start wait: 0 ALPHA, the leader; 1 BRAVO
    int signal;
};

class TakeOffStartsLost : public testing::TestWithParam<PressedCase> {};

// The black a flight's set-up puts up, which a start wait keeps.
bool all_black(const Capture& c, const fs::path&) { return is_black(c); }

constexpr int32_t START_POSITION = 10;  // the block's code
constexpr int PORTS_PER_CHANNEL = 16;

// Both pressed "Start Game" and took off into Israel's first mission, each waiting for the other's
// start, which the link loses; one program is then ended in order, inside both waits. The other's
// wait ran on for its 70 s, the partner counted until its start came, and it flew alone told "1
// PLAYERS". Now its flight begins within seconds, told who left and no players: player 2's wait on
// its leader as much as the leader's on player 2.
TEST_P(TakeOffStartsLost, APartnerEndedInItsOwnStartWaitLetsTheOthersFlightBeginWithinSeconds) {
    const PressedCase& c = GetParam();
    RelayedChannels<2> channels;
    ASSERT_TRUE(channels.ready()) << "no free ports for the relay";
    for (UdpRelay::Way way : {UdpRelay::Way::A_TO_B, UdpRelay::Way::B_TO_A}) channels.relay(0, 1).lose_code(way, START_POSITION);
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(Link::NETWORK, steps);
    onto_takeoff(scripts, steps, Link::NETWORK);
    scripts[0].pause(INTO_THE_WAIT).touch("waiting");
    scripts[1].look("bravo-off");
    steps.push_back(on_run(1, "bravo-off", all_black));
    scripts[size_t(1 - c.gone)].look("told");
    for (Script& script : scripts) script.wait("never");
    std::chrono::steady_clock::time_point gone_at;
    ToldInFlight told;
    ended_in_the_wait(steps, c.gone, c.signal, gone_at, told);

    // The two-player screen joins channel 1, the block after the first port's.
    const std::array<int, 2> bases = {channels.base(0) - PORTS_PER_CHANNEL, channels.base(1) - PORTS_PER_CHANNEL};
    ScratchDirectory dir;
    expect_flown_at_once(play_marked(dir, c.name, channel_runs(scripts, bases), std::move(steps), PAIR_LIMIT), told);
}

INSTANTIATE_TEST_SUITE_P(Ended, TakeOffStartsLost,
                         testing::Values(PressedCase{"FollowerBySigterm", 1, SIGTERM}, PressedCase{"LeaderBySighup", 0, SIGHUP}),
                         [](const testing::TestParamInfo<PressedCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace vyr::e2e::two_player_steps
