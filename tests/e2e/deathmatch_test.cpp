// A deathmatch over UDP on 127.0.0.1 that loses a player. Killed outright, the client is dropped by
// the server after 5 s of silence and the server is replaced by the client after 10 s; either way
// the one left is told "%s LEFT", sees the other's aircraft gone and flies on. A link cut for
// longer than both (the test's own relay between the two games, stopped and started again) leaves
// each serving alone; once it is back one serves again and each sees the other fly.
// A missile that downs the other player is one kill, the shooter's, on both machines; a client
// killed while down is still told as left once the server has waited out any crash and its
// silence, and never comes back into the server's sky; a downed player whose restart the link
// lost, to the other or to a third machine, is back in that machine's sky once it flies again,
// told once; and what its machine sent before it learnt of its downing, coming late, never shows
// it alive.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"
#include "network_lobby.h"
#include "other_aircraft.h"
#include "screen_text.h"
#include "script_lines.h"
#include "udp_relay.h"
#include "vyr_pair.h"

namespace vyr::e2e {
namespace {

// A capture twice as often as a notice lasts (200 clock ticks, 100 of the script's), so that none
// goes unseen.
constexpr int FLYING = 1100, STEP = 25, CAPTURE_STEP = 50;
constexpr const char* NAMES[3] = {"ALPHA", "BRAVO", "CHARLIE"};

// A run's directory beside the others': a, b, c.
std::string run_directory(int run) { return std::string(1, char('a' + run)); }

// A run's environment on the channel whose block of ports starts at `base`, tracing the aircraft
// and the flight's frames.
std::vector<std::string> on_channel(int base) {
    return {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base), OTHER_AIRCRAFT_TRACE, FRAME_TRACE};
}

// The flight and then the program quit from `at` on.
std::string leave(int at) { return quit_flight(at) + quit_at(at + 650); }

// Into the lobby, ALPHA's take-off once the other `games` are there, then, once every game's flight
// has begun (a busy machine may take seconds to load one), from FLYING on a digest (and with it a
// line of the aircraft trace) every STEP and a capture every CAPTURE_STEP until `end`; `leaving`
// (and whatever else the run does in flight) ends the run.
std::string flight_script(int run, int end, const std::string& leaving, int games = 2) {
    std::string script = INTO_LOBBY;
    if (run == 0) {
        for (int other = 1; other < games; ++other) script += "400 wait ../" + run_directory(other) + "/lobby\n";
        script += "700 click 583 410\n710 touch off\n";
    } else {
        script += "400 touch lobby\n710 wait ../a/off\n";
    }
    for (int game = 0; game < games; ++game)
        script += std::to_string(FLYING - 10) + " wait ../" + run_directory(game) + "/" + FLIGHT_FILE + "\n";
    script += std::to_string(FLYING) + " touch flying\n";
    for (int t = FLYING; t <= end; t += STEP) script += std::to_string(t) + " digest digest.txt\n";
    for (int t = FLYING; t <= end; t += CAPTURE_STEP)
        script += std::to_string(t) + " capture c" + std::to_string(t) + ".ppm\n";
    return in_time_order(script + leaving);
}

// Waits (up to a generous limit) until `done` holds; false when it never did.
template <typename Condition>
bool wait_until(Condition done, int seconds = 120) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The clients leave first and ALPHA only once each answered its question: a client's frame waits
// out the server's question, which would hold the client's own back.
std::string leaving_after_clients(int run, int end, int games = 2) {
    if (run > 0) return leave(end + 50) + std::to_string(end + 120) + " touch left\n";
    std::string waits;
    for (int client = 1; client < games; ++client)
        waits += std::to_string(end + 10) + " wait ../" + run_directory(client) + "/left\n";
    return waits + leave(end + 50);
}

// The run's trace so far shows the other player's aircraft out of the world.
bool sees_other_out(const std::filesystem::path& home) {
    for (const AircraftSighting& s : read_aircraft_trace(home))
        if (s.other_seen && s.out) return true;
    return false;
}

// The script's time of a trace line.
int script_time(size_t line) { return FLYING + STEP * int(line); }

// The times (by the run's clock) of the captures up to `to` that show the line.
std::vector<int> times_told(const std::filesystem::path& home, int to, const std::string& line) {
    std::vector<int> times;
    for (int t = FLYING; t <= to; t += CAPTURE_STEP)
        if (cockpit_message_showing(read_capture(home / ("c" + std::to_string(t) + ".ppm")), line)) times.push_back(t);
    return times;
}

// A capture from `from` on (by the run's clock) that shows the line.
bool told(const std::filesystem::path& home, int from, int to, const std::string& line) {
    const std::vector<int> times = times_told(home, to, line);
    return std::any_of(times.begin(), times.end(), [from](int t) { return t >= from; });
}

// The other player's aircraft, in the sightings from `first` on, moves along the other run's own
// track: seen, in the world, within `tolerance` of where it flew, and not standing still. Only
// sightings made while the other run was still tracing are judged: the two scripts' clocks drift
// apart under load, and the other flies on (and leaves) after its last line.
testing::AssertionResult follows_other(const std::vector<AircraftSighting>& sightings, size_t first,
                                       const std::vector<AircraftSighting>& track) {
    constexpr double TOLERANCE = 200 * 256;  // 16-unit steps, a frame or two behind, and extrapolated
    size_t last = first;
    while (last < sightings.size() && !track.empty() && sightings[last].real <= track.back().real) ++last;
    if (last < first + 8) return testing::AssertionFailure() << "too few sightings after " << first;
    for (size_t i = first; i < last; ++i) {
        const AircraftSighting& s = sightings[i];
        if (!s.other_seen || s.out) return testing::AssertionFailure() << "the other is out at clock " << s.clock;
        const double off = distance_to_track(s.other, track);
        if (off > TOLERANCE) return testing::AssertionFailure() << "held " << off << " units off its track at " << s.clock;
    }
    if (distance(sightings[first].other, sightings[last - 1].other) < 100 * 256)
        return testing::AssertionFailure() << "it does not move";
    return testing::AssertionSuccess();
}

// The two start side by side. BRAVO opens the throttle for a while and closes it as far again,
// drawing ahead of ALPHA's nose; ALPHA switches its radar on, which locks on BRAVO, selects the
// AMRAAM (Enter) and fires both from FIRST_MISSILE on, then both AIM-9Ms (K, the dogfight mode).
// Each flies until `end` and `leaving` ends its script. ALPHA's channel starts at bases[0] and
// BRAVO's at bases[1], one channel unless a relay joins two.
constexpr int FIRST_MISSILE = 3400;
std::array<PairedRun, 2> missile_runs(const std::array<int, 2>& bases, int end,
                                      const std::array<std::string, 2>& leaving) {
    const std::string bravo = "1100 key 0x0d down\n1500 key 0x0d up\n1500 key 0x0c down\n1900 key 0x0c up\n" +
                              std::string("1900 touch ahead\n");
    const std::string alpha = key(1150, 0x13) + "3190 wait ../b/ahead\n" + key(3200, 0x1c) + key(FIRST_MISSILE, 0x39) +
                              key(3550, 0x39) + key(3700, 0x25) + key(3850, 0x39) + key(4000, 0x39);
    return alpha_then_bravo(flight_script(0, end, alpha + leaving[0]), flight_script(1, end, bravo + leaving[1]),
                            on_channel(bases[0]), on_channel(bases[1]), bases[0]);
}

// A dive into the ground, the stick held forward for six seconds.
const std::string DIVE = "1200 key 0x48 down\n1800 key 0x48 up\n";

// The two start side by side and fly on but `diver`, which dives into the ground.
std::array<PairedRun, 2> dive_runs(const std::array<int, 2>& bases, int end, const std::array<std::string, 2>& leaving,
                                   int diver) {
    std::array<std::string, 2> flying = leaving;
    flying[size_t(diver)] = DIVE + flying[size_t(diver)];
    return alpha_then_bravo(flight_script(0, end, flying[0]), flight_script(1, end, flying[1]), on_channel(bases[0]),
                            on_channel(bases[1]), bases[0]);
}

struct Loss {
    const char* what;
    int victim;          // the run killed
    int silence_ticks;   // after which the one left lets it go
};

TEST(Deathmatch, APlayerKilledOutrightIsToldAsLeftAndTakenOutWhileTheOtherFliesOn) {
    constexpr Loss losses[] = {{"the client killed", 1, 1000}, {"the server killed", 0, 2000}};
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.what);
        const int base = free_port_block();
        ASSERT_GT(base, 0);
        const int survivor = 1 - loss.victim, end = 5000;
        ScratchDirectory dir;
        VyrPair pair(dir, loss.victim ? "client_killed" : "server_killed",
                     alpha_then_bravo(flight_script(0, end, leave(end + 50)), flight_script(1, end, leave(end + 50)),
                                      on_channel(base), base));
        // Killed once both have flown a while, each with a track the other can be held to.
        const bool flown = wait_until([&] {
            return read_aircraft_trace(pair.home(0)).size() > 20 && read_aircraft_trace(pair.home(1)).size() > 20;
        });
        // Timed by the test's clock, which the runs' clocks, held to real time, never run ahead of.
        double gone_after = -1;
        if (flown) {
            pair.expect_lost_links();
            kill(-pair.ids()[loss.victim], SIGKILL);
            const auto killed = std::chrono::steady_clock::now();
            if (wait_until([&] { return sees_other_out(pair.home(survivor)); }))
                gone_after = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
        }
        const auto results = pair.wait();
        ASSERT_TRUE(flown) << results[0].output << results[1].output;
        const PairedResult& left = results[survivor];
        EXPECT_EQ(left.exit_code, CTRL_Q_STATUS) << left.output;
        for (pid_t id : pair.ids()) EXPECT_FALSE(process_group_alive(id));

        const std::filesystem::path home = pair.home(survivor);
        const std::vector<AircraftSighting> sightings = read_aircraft_trace(home);
        size_t out = 0;
        while (out < sightings.size() && !sightings[out].out) ++out;
        ASSERT_LT(out, sightings.size()) << "the other's aircraft is never taken out";
        EXPECT_GE(gone_after, loss.silence_ticks / 200.0 - 0.5) << "not before its silence";
        EXPECT_LE(gone_after, loss.silence_ticks / 200.0 + 15) << "but soon after";
        for (size_t i = out; i < sightings.size(); ++i) EXPECT_TRUE(sightings[i].out) << "and stays out";
        EXPECT_GT(distance(sightings[out].own, sightings.back().own), 500 * 256) << "the one left flies on";
        EXPECT_TRUE(shows_flight(read_capture(home / ("c" + std::to_string(end) + ".ppm"))));
        const std::string line = std::string(NAMES[loss.victim]) + " LEFT";
        EXPECT_TRUE(told(home, script_time(out) - CAPTURE_STEP, end, line)) << "no capture shows " << line;
    }
}

TEST(Deathmatch, AfterALongOutageOneServesAgainAndEachSeesTheOtherFly) {
    RelayedChannels<2> channels;
    ASSERT_TRUE(channels.ready()) << "no free ports for the relay";
    const int alpha_base = channels.base(0), bravo_base = channels.base(1);
    UdpRelay& relay = channels.relay(0, 1);
    // BRAVO is the client once one serves again.
    const int end = 6000;
    ScratchDirectory dir;
    VyrPair pair(dir, "outage",
                 alpha_then_bravo(flight_script(0, end, leaving_after_clients(0, end)),
                                  flight_script(1, end, leaving_after_clients(1, end)), on_channel(alpha_base),
                                  on_channel(bravo_base), alpha_base));
    bool flown = wait_until([&] {
        return read_aircraft_trace(pair.home(0)).size() > 20 && read_aircraft_trace(pair.home(1)).size() > 20;
    });
    // Cut for at least 12 s, and until each has let the other go: the server its silent client,
    // the client its silent server, serving itself from then on.
    bool both_alone = false;
    if (flown) {
        pair.expect_lost_links();
        relay.stop();
        const auto cut = std::chrono::steady_clock::now();
        both_alone = wait_until([&] {
            return sees_other_out(pair.home(0)) && sees_other_out(pair.home(1)) &&
                   std::chrono::steady_clock::now() - cut > std::chrono::seconds(12);
        });
        EXPECT_TRUE(relay.start());
    }
    const size_t mended_at[2] = {read_aircraft_trace(pair.home(0)).size(), read_aircraft_trace(pair.home(1)).size()};
    ASSERT_TRUE(both_quit(pair, 300));
    ASSERT_TRUE(flown);
    ASSERT_TRUE(both_alone);

    const std::vector<AircraftSighting> traces[2] = {read_aircraft_trace(pair.home(0)), read_aircraft_trace(pair.home(1))};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(NAMES[run]);
        const std::vector<AircraftSighting>& sightings = traces[run];
        const std::filesystem::path home = pair.home(run);
        EXPECT_TRUE(told(home, FLYING, end, std::string(NAMES[1 - run]) + " LEFT"));
        // Back in the sky within a few seconds of the link's return, and following the other's own
        // flight from then on.
        size_t back = mended_at[run];
        while (back < sightings.size() && sightings[back].out) ++back;
        ASSERT_LT(back, sightings.size()) << "the other never comes back";
        EXPECT_LE(int(back - mended_at[run]) * STEP, 1000);
        EXPECT_TRUE(follows_other(sightings, back + 4, traces[1 - run]));
    }
    // The shared part of the two machines' digests agrees: the same drones in both worlds.
    const auto drones_of = [](const std::filesystem::path& home) {
        std::ifstream in(home / DIGEST_FILE);
        std::string line, last;
        while (std::getline(in, line)) last = line;
        const size_t at = last.find(" drones ");
        return at == std::string::npos ? std::string() : last.substr(at);
    };
    EXPECT_EQ(drones_of(pair.home(0)), drones_of(pair.home(1)));
}

TEST(Deathmatch, AMissileThatDownsTheOtherPlayerIsOneKillTheShootersOnBothMachines) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const int end = 5000;
    ScratchDirectory dir;
    VyrPair pair(dir, "missile",
                 missile_runs({base, base}, end, {leaving_after_clients(0, end), leaving_after_clients(1, end)}));
    ASSERT_TRUE(both_quit(pair, 300));

    const std::vector<AircraftSighting> traces[2] = {read_aircraft_trace(pair.home(0)), read_aircraft_trace(pair.home(1))};
    ASSERT_FALSE(traces[0].empty());
    ASSERT_FALSE(traces[1].empty());
    EXPECT_TRUE(std::any_of(traces[0].begin(), traces[0].end(), [](const AircraftSighting& s) { return s.out; }))
        << "ALPHA shot BRAVO down";
    std::vector<int> one_kill(16, 0);
    one_kill[0] = 1;
    for (int run = 0; run < 2; ++run) EXPECT_EQ(traces[run].back().scores, one_kill) << NAMES[run] << "'s score table";
}

// BRAVO's program dies while it is down, its crash not yet over, so that it never flies again:
// ALPHA allows a downed BRAVO 20 s of silence, past any crash, then gives it up.
TEST(Deathmatch, AClientKilledWhileShotDownIsToldAsLeftAndStaysOutWhileTheServerFliesOn) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    // BRAVO goes down near 3700 and is given up 20 s (2000 ticks) later: room for both when busy.
    const int end = 8000;
    ScratchDirectory dir;
    VyrPair pair(dir, "downed_killed", missile_runs({base, base}, end, {leave(end + 50), leave(end + 50)}));
    const std::filesystem::path home = pair.home(0);
    wait_until([&] { return sees_other_out(home) || run_has_ended(pair.ids()[0]); }, 300);
    const bool downed = sees_other_out(home);
    if (downed) {
        pair.expect_lost_links();
        // A second into its 4 s crash, which its clock, never ahead of real time, cannot cut short.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kill(-pair.ids()[1], SIGKILL);
    }
    const auto results = pair.wait();
    ASSERT_TRUE(downed) << "ALPHA never saw BRAVO down\n" << results[0].output << results[1].output;
    const PairedResult& alpha = results[0];
    EXPECT_EQ(alpha.exit_code, CTRL_Q_STATUS) << alpha.output;
    for (pid_t id : pair.ids()) EXPECT_FALSE(process_group_alive(id));
    EXPECT_NE(alpha.output.find("vyr: BRAVO LEFT\n"), std::string::npos) << alpha.output;

    const std::vector<AircraftSighting> sightings = read_aircraft_trace(home);
    size_t out = 0;
    while (out < sightings.size() && !sightings[out].out) ++out;
    ASSERT_LT(out, sightings.size());
    EXPECT_TRUE(told(home, script_time(out), end, "BRAVO LEFT")) << "no capture shows BRAVO LEFT";
    EXPECT_GT(distance(sightings[out].own, sightings.back().own), 500 * 256) << "ALPHA flies on";
    EXPECT_TRUE(shows_flight(read_capture(home / ("c" + std::to_string(end) + ".ppm"))));
    for (size_t i = out; i < sightings.size(); ++i)
        ASSERT_TRUE(sightings[i].out) << "BRAVO back in ALPHA's sky at clock " << sightings[i].clock;
}

// A run's own trace: the first line after `from` whose flight's clock moved on from the line
// before's while its aircraft did not, held where it fell through its crash; the trace's size when
// there is none.
size_t crash_line(const std::vector<AircraftSighting>& own, size_t from = 0) {
    for (size_t i = from + 1; i < own.size(); ++i)
        if (own[i].clock > own[i - 1].clock && distance(own[i].own, own[i - 1].own) == 0) return i;
    return own.size();
}

// The first line after `from` whose aircraft is far from the line before's, put high above a
// restart point; the trace's size when there is none.
size_t restart_line(const std::vector<AircraftSighting>& own, size_t from) {
    for (size_t i = from + 1; i < own.size(); ++i)
        if (distance(own[i].own, own[i - 1].own) > 1'000'000) return i;
    return own.size();
}

// The first sighting that shows the other player's aircraft out of the world; the trace's size
// when none does.
size_t first_out(const std::vector<AircraftSighting>& sightings) {
    size_t out = 0;
    while (out < sightings.size() && !sightings[out].out) ++out;
    return out;
}

// What a machine (its run's directory `home`, its `sightings` of the downed player) showed of a
// player downed and flying again, `own` the player's own trace and own[restarted] its first line
// after its restart: out of the world from its downing until then, whatever came late; back soon
// after the watcher's line `mended_at`, flying its own track; and told restored once.
void expect_back_once(const std::filesystem::path& home, const std::vector<AircraftSighting>& sightings,
                      const std::vector<AircraftSighting>& own, size_t restarted, size_t mended_at,
                      const std::string& name, int end) {
    const size_t out = first_out(sightings);
    ASSERT_LT(out, sightings.size()) << "never seen down";
    size_t back = out;
    while (back < sightings.size() && (sightings[back].out || sightings[back].real <= own[restarted - 1].real)) {
        EXPECT_TRUE(sightings[back].out) << "shown alive before its restart, at clock " << sightings[back].clock;
        ++back;
    }
    ASSERT_LT(back, sightings.size()) << "never back in the sky";
    EXPECT_LE(int(back) - int(mended_at), 1000 / STEP) << "back soon after";
    EXPECT_TRUE(follows_other(sightings, back + 4, own));
    const std::string line = name + " RESTORED";
    const std::vector<int> times = times_told(home, end, line);
    ASSERT_FALSE(times.empty()) << "no capture shows " << line;
    EXPECT_GE(times.front(), script_time(back) - CAPTURE_STEP);
    EXPECT_LE(times.back() - times.front(), 3 * CAPTURE_STEP) << "told more than once";
}

// The downed player's own trace so far, with the lines of its crash and of its restart (the trace's
// size for one not come yet).
struct OwnFlight {
    std::vector<AircraftSighting> own;
    size_t crashed = 0, restarted = 0;
    explicit OwnFlight(const std::filesystem::path& home)
        : own(read_aircraft_trace(home)), crashed(crash_line(own)), restarted(restart_line(own, crashed)) {}
    // How long ago by its clock its crash began; 0 before it has.
    int ticks_into_crash() const { return crashed < own.size() ? own.back().clock - own[crashed].clock : 0; }
    // Its crash began at least `ticks` of its clock ago.
    bool into_crash(int ticks) const { return crashed < own.size() && ticks_into_crash() >= ticks; }
    // It has restarted and flown `lines` more.
    bool flown_again(size_t lines) const { return restarted + lines < own.size(); }
};

// The downed player's restart lost on its way to `watcher`: `link`, the relay between the two,
// stops from `cut_into_crash` ticks into the crash (by the downed player's clock) until the player
// has flown again for a moment, short of any silence either would let the other go for.
template <size_t N>
void expect_back_after_lost_restart(const std::string& name, const std::array<PairedRun, N>& runs, UdpRelay& link,
                                    int downed, int watcher, int cut_into_crash, int end) {
    ScratchDirectory dir;
    VyrRuns<N> games(dir, name, runs);
    const std::filesystem::path downed_home = games.home(downed), watcher_home = games.home(watcher);
    const auto downed_ended = [&] { return run_has_ended(games.ids()[size_t(downed)]); };
    std::optional<OwnFlight> flight;
    const bool cut = wait_until([&] {
        flight.emplace(downed_home);
        return downed_ended() || flight->into_crash(cut_into_crash);
    }, 300) && !downed_ended();
    if (cut) link.stop();
    const bool flew_again = cut && wait_until([&] {
        flight.emplace(downed_home);
        return downed_ended() || flight->flown_again(4);
    }) && !downed_ended();
    const size_t mended_at = read_aircraft_trace(watcher_home).size();
    if (cut) {
        EXPECT_TRUE(link.start());
    }
    ASSERT_TRUE(both_quit(games, 300));
    ASSERT_TRUE(cut) << "never crashed";
    ASSERT_TRUE(flew_again) << "never flew again";
    expect_back_once(watcher_home, sightings_of(read_aircraft_trace(watcher_home), downed), read_aircraft_trace(downed_home),
                     flight->restarted, mended_at, NAMES[downed], end);
}

// A player downed, and its restart lost: the link between the two drops everything from a while
// into its crash until it has flown again for a moment. The client BRAVO is downed by ALPHA's
// missile; the server ALPHA dives into the ground. The other shows the downed player out until its
// restart, back soon after the link's return flying its own track, and told restored once.
TEST(Deathmatch, ADownedPlayerWhoseRestartIsLostIsBackInTheOthersSkyToldOnce) {
    const struct {
        const char* what;
        int downed;          // the run
        int cut_into_crash;  // ticks of its clock
    } cases[] = {{"the client's restart lost", 1, 200}, {"the server's restart lost", 0, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RelayedChannels<2> channels;
        ASSERT_TRUE(channels.ready()) << "no free ports for the relay";
        const std::array<int, 2> bases = {channels.base(0), channels.base(1)};
        const int end = 6500;
        const std::array<std::string, 2> leaving = {leaving_after_clients(0, end), leaving_after_clients(1, end)};
        const std::array<PairedRun, 2> runs = c.downed ? missile_runs(bases, end, leaving) : dive_runs(bases, end, leaving, 0);
        expect_back_after_lost_restart(c.downed ? "client_restart_lost" : "server_restart_lost", runs, channels.relay(0, 1),
                                       c.downed, 1 - c.downed, c.cut_into_crash, end);
    }
}

// ALPHA, BRAVO and CHARLIE, each on its own relayed channel, each started once the one before holds
// its port.
std::array<PairedRun, 3> trio_runs(const std::array<std::string, 3>& scripts, const RelayedChannels<3>& channels) {
    const std::array<PairedRun, 2> first = alpha_then_bravo(scripts[0], scripts[1], on_channel(channels.base(0)),
                                                            on_channel(channels.base(1)), channels.base(0));
    const int bravo_port = channels.base(1) + 1;
    return {first[0], first[1],
            PairedRun{scripts[2], on_channel(channels.base(2)), {{"prefs.cfg", settings("CHARLIE")}},
                      {"BRAVO holds its channel's port", [bravo_port] { return !udp_port_free(bravo_port); }}}};
}

// Among three, the link between the downed player and the third machine, CHARLIE, alone drops
// across the restart: CHARLIE hears a client's flight only from the server's snapshots, and the
// server's from the server. The downed player dives into the ground. CHARLIE shows it out until its
// restart, back soon after flying its own track, and told restored once.
TEST(Deathmatch, ADownedPlayerWhoseRestartTheThirdMachineLostIsBackInItsSkyToldOnce) {
    const struct {
        const char* what;
        int downed;
        int cut_into_crash;
    } cases[] = {{"the client's restart lost on the third", 1, 200}, {"the server's restart lost on the third", 0, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RelayedChannels<3> channels;
        ASSERT_TRUE(channels.ready()) << "no free ports for the relays";
        const int end = 6500;
        std::array<std::string, 3> scripts;
        for (int run = 0; run < 3; ++run)
            scripts[size_t(run)] =
                flight_script(run, end, (run == c.downed ? DIVE : "") + leaving_after_clients(run, end, 3), 3);
        expect_back_after_lost_restart(c.downed ? "client_restart_lost_on_third" : "server_restart_lost_on_third",
                                       trio_runs(scripts, channels), channels.relay(size_t(c.downed), 2), c.downed, 2,
                                       c.cut_into_crash, end);
    }
}

// Milliseconds by the monotonic clock the runs' traces share.
long long now_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// What a try tells of its staging: the relay's timing against the games', for the log, and when the
// staging missed, why.
struct Staging {
    std::string how;
    std::string missed;
};

// Runs a try of a test whose relay must act inside a window of the games' own timing, which a busy
// machine can make them miss: each try, in games of its own in the directory it is given, judges
// the behaviour once its staging held, or says in `missed` why it did not and judges nothing. A
// missed try is tried again, three in all; a judged one, failing or not, is the test's result.
// Every try's directory lives until the verdict, so that a test that fails keeps them all.
template <typename Try>
void until_staged(Try try_once) {
    constexpr int TRIES = 3;
    std::deque<ScratchDirectory> directories;
    std::string misses;
    for (int attempt = 1; attempt <= TRIES; ++attempt) {
        const ScratchDirectory& dir = directories.emplace_back();
        const std::string which =
            "try " + std::to_string(attempt) + " of " + std::to_string(TRIES) + " in " + dir.path().string();
        Staging staging;
        {
            SCOPED_TRACE(which);
            try_once(dir, staging);
        }
        std::cerr << which << ": " << (staging.missed.empty() ? "staged" : "missed, " + staging.missed) << "; "
                  << staging.how << "\n";
        if (staging.missed.empty()) return;
        misses += "\n  " + which + ": " + staging.missed + "; " + staging.how;
    }
    FAIL() << "the staging never held in " << TRIES << " tries:" << misses;
}

// A client's crash heard late, and its restart lost: the relay holds what BRAVO sends ALPHA from
// the block that tells its crash on, until HEARD_INTO_CRASH ticks into its 4 s crash (by its
// clock), lets that through, and loses what follows until BRAVO has restarted. ALPHA learns of the
// downing under a second before the restart, its quiet far shorter than the crash, as when a
// loaded link or machine is slow with the news; and only BRAVO's flight then tells it of the
// restart. A try that came to let it through only once BRAVO's trace had restarted, or so near the
// restart that ALPHA's trace, a line every STEP, had no room to show BRAVO down, is staged again.
// ALPHA shows BRAVO out until its restart, back soon after flying its own track, and told restored
// once.
TEST(Deathmatch, ADownedPlayerWhoseCrashIsHeardLateAndWhoseRestartIsLostIsStillSeenToRestart) {
    // The restart comes 700-750 ticks into the crash by BRAVO's trace: this leaves ALPHA 90-190.
    constexpr int HEARD_INTO_CRASH = 560;
    constexpr int32_t CRASHED = 21;  // the block's code
    until_staged([&](const ScratchDirectory& dir, Staging& staging) {
        RelayedChannels<2> channels;
        ASSERT_TRUE(channels.ready()) << "no free ports for the relay";
        UdpRelay& relay = channels.relay(0, 1);
        relay.hold_from(UdpRelay::Way::B_TO_A, CRASHED);
        const int end = 6500;
        VyrPair pair(dir, "crash_heard_late",
                     dive_runs({channels.base(0), channels.base(1)}, end,
                               {leaving_after_clients(0, end), leaving_after_clients(1, end)}, 1));
        const std::filesystem::path alpha_home = pair.home(0), bravo_home = pair.home(1);
        const auto ended = [&] { return run_has_ended(pair.ids()[0]) || run_has_ended(pair.ids()[1]); };
        std::optional<OwnFlight> flight;
        const bool heard = wait_until([&] {
            flight.emplace(bravo_home);
            return ended() || flight->into_crash(HEARD_INTO_CRASH);
        }, 300) && !ended();
        if (heard && flight->flown_again(0)) {
            staging.missed = "BRAVO restarted before its crash was let through";
            return;
        }
        relay.pass(UdpRelay::Way::B_TO_A, UdpRelay::Passing::LOST);
        const long long let_through = now_ms();
        const int into_crash = heard ? flight->ticks_into_crash() : 0;
        const bool restarted = heard && wait_until([&] {
            flight.emplace(bravo_home);
            return ended() || flight->flown_again(0);
        }) && !ended();
        relay.pass(UdpRelay::Way::B_TO_A, UdpRelay::Passing::CARRIED);
        const long long carried = now_ms();
        const size_t mended_at = read_aircraft_trace(alpha_home).size();
        ASSERT_TRUE(both_quit(pair, 300));
        ASSERT_TRUE(heard) << "never crashed";
        ASSERT_TRUE(restarted) << "never flew again";
        const std::vector<AircraftSighting> sightings = read_aircraft_trace(alpha_home);
        const std::vector<AircraftSighting> own = read_aircraft_trace(bravo_home);
        staging.how = "the crash let through at " + std::to_string(let_through) + " ms, " + std::to_string(into_crash) +
                      " ticks into it by BRAVO's trace, which restarted at " +
                      std::to_string(own[flight->restarted].real) + " ms; carried again at " + std::to_string(carried) +
                      " ms";
        if (let_through >= own[flight->restarted].real) {
            staging.missed = "the restart held, not lost";
            return;
        }
        // ALPHA hears nothing of the restart before the relay carries again, and the first of its
        // lines after the release may come before it has read the crash.
        const auto traced = std::count_if(sightings.begin(), sightings.end(), [&](const AircraftSighting& s) {
            return s.real > let_through && s.real <= carried;
        });
        const size_t out = first_out(sightings);
        if (out == sightings.size() && traced < 2) {
            staging.missed = "ALPHA traced " + std::to_string(traced) + " line(s) in between, none showing BRAVO down";
            return;
        }
        ASSERT_LT(out, sightings.size()) << "never seen down in " << traced << " lines before the restart carried";
        if (sightings[out].real <= own[flight->crashed].real + 2000) {
            staging.missed = "the crash heard on time";
            return;
        }
        expect_back_once(alpha_home, sightings, own, flight->restarted, mended_at, NAMES[1], end);
    });
}

// What a downed player's machine sent before it learnt of its downing, coming late: the relay
// copies what the victim sends the other from a little before its downing until the other has had
// it down for LATE_TICKS of its clock, past any sign's quiet, and then lets the copies through in
// order while the victim is still inside its 4 s crash; the originals pass on time, so that the
// flights and the downing go as they would (held, the client's states would stand its aircraft
// still on the server, and the server's snapshots the client's flight). The client BRAVO is shot
// down by ALPHA's missile, its states late to the server; the server ALPHA dives into the ground,
// its snapshots late to the client. The other shows the victim out until its restart, back soon
// after, and told restored once.
// A busy machine slows the server, which serves and draws between its waits, while a client's
// clock keeps to real time in its waits for the server's snapshots: a downed client would restart
// before the server had had it down long enough. It sends nothing and waits for nothing until its
// restart, so it is held up (its process stopped) from HOLD_INTO_CRASH ticks into its crash until
// the copies have gone. A downed server cannot be held so, its client's frames waiting on its
// snapshots, nor need it: its crash by a clock never ahead of real time outlasts the client's wait.
// A try whose copies went only after the victim's last line in its crash (its restart, between two
// lines, may have been copied too and come late again after a late word of its downing), or whose
// victim was downed again after its restart (a missile still flying may find it), is staged again.
TEST(Deathmatch, AStateSentBeforeItsDowningThatComesLateNeverShowsThePlayerAlive) {
    constexpr int LATE_TICKS = 500, HOLD_INTO_CRASH = 500;
    constexpr double NEAR_GROUND = 200'000;  // 780 ft: a second of the dive before it hits
    const struct {
        const char* what;
        int victim;
        UdpRelay::Way late;  // the victim's to the other
    } cases[] = {{"the client's states late to the server", 1, UdpRelay::Way::B_TO_A},
                 {"the server's snapshots late to the client", 0, UdpRelay::Way::A_TO_B}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        until_staged([&](const ScratchDirectory& dir, Staging& staging) {
            RelayedChannels<2> channels;
            ASSERT_TRUE(channels.ready()) << "no free ports for the relay";
            UdpRelay& relay = channels.relay(0, 1);
            const int other = 1 - c.victim, end = 6500;
            const std::array<int, 2> bases = {channels.base(0), channels.base(1)};
            const std::array<std::string, 2> leaving = {leaving_after_clients(0, end), leaving_after_clients(1, end)};
            VyrPair pair(dir, c.victim ? "client_late" : "server_late",
                         c.victim ? missile_runs(bases, end, leaving) : dive_runs(bases, end, leaving, 0));
            const std::filesystem::path other_home = pair.home(other), victim_home = pair.home(c.victim);
            const pid_t victim_games = -pair.ids()[size_t(c.victim)];
            const auto ended = [&] { return run_has_ended(pair.ids()[0]) || run_has_ended(pair.ids()[1]); };
            const bool near_downing = wait_until([&] {
                if (c.victim) return ended() || script_time(read_aircraft_trace(other_home).size()) >= FIRST_MISSILE - 50;
                const std::vector<AircraftSighting> own = read_aircraft_trace(victim_home);
                return ended() || (!own.empty() && own.back().own.z < NEAR_GROUND);
            }, 300) && !ended();
            const long long copied_from = now_ms();
            if (near_downing) relay.pass(c.late, UdpRelay::Passing::COPIED);
            staging.how = "copied from " + std::to_string(copied_from) + " ms";
            int down_ticks = 0;
            bool held_up = false;
            const bool downed = near_downing && wait_until([&] {
                const std::vector<AircraftSighting> sightings = read_aircraft_trace(other_home);
                const size_t out = first_out(sightings);
                down_ticks = out < sightings.size() ? sightings.back().clock - sightings[out].clock : 0;
                if (down_ticks >= LATE_TICKS) return true;
                const OwnFlight victim(victim_home);
                if (c.victim && !held_up && victim.into_crash(HOLD_INTO_CRASH) && !victim.flown_again(0)) {
                    held_up = kill(victim_games, SIGSTOP) == 0;
                    staging.how += ", the victim held up at " + std::to_string(now_ms()) + " ms";
                }
                return ended();
            }) && !ended();
            const OwnFlight at_release(victim_home);
            if (downed && at_release.flown_again(0)) {
                staging.missed = "the victim restarted, at " + std::to_string(at_release.own[at_release.restarted].real) +
                                 " ms, before the other had had it down long enough";
                return;
            }
            relay.pass(c.late, UdpRelay::Passing::CARRIED);
            const long long let_through = now_ms();
            if (held_up) kill(victim_games, SIGCONT);
            staging.how += ", let through at " + std::to_string(let_through) + " ms, " + std::to_string(down_ticks) +
                           " ticks into the other's downing and " + std::to_string(at_release.ticks_into_crash()) +
                           " into the victim's crash by their traces";
            std::optional<OwnFlight> flight;
            const bool flew_again = downed && wait_until([&] {
                flight.emplace(victim_home);
                return ended() || flight->flown_again(4);
            }) && !ended();
            const size_t mended_at = read_aircraft_trace(other_home).size();
            ASSERT_TRUE(both_quit(pair, 300));
            ASSERT_TRUE(near_downing) << "never near its downing";
            ASSERT_TRUE(downed) << "never downed";
            ASSERT_TRUE(flew_again) << "never flew again";
            const std::vector<AircraftSighting> sightings = read_aircraft_trace(other_home);
            const std::vector<AircraftSighting> own = read_aircraft_trace(victim_home);
            staging.how += "; the victim's last line in its crash at " + std::to_string(own[flight->restarted - 1].real) +
                           " ms, its first after its restart at " + std::to_string(own[flight->restarted].real) + " ms";
            if (sightings[first_out(sightings)].real <= copied_from) {
                staging.missed = "copied only from after the downing";
                return;
            }
            if (let_through >= own[flight->restarted - 1].real) {
                staging.missed = "let through only after the victim's last line in its crash";
                return;
            }
            if (crash_line(own, flight->restarted) < own.size()) {
                staging.missed = "the victim downed again after its restart";
                return;
            }
            expect_back_once(other_home, sightings, own, flight->restarted, mended_at, NAMES[c.victim], end);
        });
    }
}

}  // namespace
}  // namespace vyr::e2e
