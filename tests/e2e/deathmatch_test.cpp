// A deathmatch over UDP on 127.0.0.1 that loses a player. Killed outright, the client is dropped by
// the server after 5 s of silence and the server is replaced by the client after 10 s; either way
// the one left is told "%s LEFT", sees the other's aircraft gone and flies on. A link cut for
// longer than both (the test's own relay between the two games, stopped and started again) leaves
// each serving alone; once it is back one serves again and each sees the other fly.
// A missile that downs the other player is one kill, the shooter's, on both machines; a client
// killed while down is still told as left once the server has waited out any crash and its
// silence, and never comes back into the server's sky; a downed player whose restart the link
// lost is back in the other's sky once it flies again, told once.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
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
constexpr const char* NAMES[2] = {"ALPHA", "BRAVO"};

// A run's environment on the channel whose block of ports starts at `base`, tracing the aircraft.
std::vector<std::string> on_channel(int base) {
    return {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base), OTHER_AIRCRAFT_TRACE};
}

// The flight and then the program quit from `at` on.
std::string leave(int at) { return quit_flight(at) + quit_at(at + 650); }

// Into the lobby, ALPHA's take-off once BRAVO is there, then from FLYING on a digest (and with it a
// line of the aircraft trace) every STEP and a capture every CAPTURE_STEP until `end`; `leaving`
// (and whatever else the run does in flight) ends the run.
std::string flight_script(int run, int end, const std::string& leaving) {
    std::string script = INTO_LOBBY + (run == 0 ? "400 wait ../b/lobby\n700 click 583 410\n710 touch off\n"
                                                : "400 touch lobby\n710 wait ../a/off\n");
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

// BRAVO, the client, leaves first and ALPHA only once BRAVO answered its question: a client's frame
// waits out the server's question, and the Y typed meanwhile would go before its own question
// showed, leaving that question unanswered.
std::string leaving_after_bravo(int run, int end) {
    return run == 0 ? std::to_string(end + 10) + " wait ../b/left\n" + leave(end + 50)
                    : leave(end + 50) + std::to_string(end + 120) + " touch left\n";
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
// AMRAAM (Enter) and fires both, then both AIM-9Ms (K, the dogfight mode). Each flies until `end`
// and `leaving` ends its script. ALPHA's channel starts at bases[0] and BRAVO's at bases[1], one
// channel unless a relay joins two.
std::array<PairedRun, 2> missile_runs(const std::array<int, 2>& bases, int end,
                                      const std::array<std::string, 2>& leaving) {
    const std::string bravo = "1100 key 0x0d down\n1500 key 0x0d up\n1500 key 0x0c down\n1900 key 0x0c up\n" +
                              std::string("1900 touch ahead\n");
    const std::string alpha = key(1150, 0x13) + "3190 wait ../b/ahead\n" + key(3200, 0x1c) + key(3400, 0x39) +
                              key(3550, 0x39) + key(3700, 0x25) + key(3850, 0x39) + key(4000, 0x39);
    return alpha_then_bravo(flight_script(0, end, alpha + leaving[0]), flight_script(1, end, bravo + leaving[1]),
                            on_channel(bases[0]), on_channel(bases[1]), bases[0]);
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

// Two free blocks of channel ports with the test's relay between them: ALPHA's block holds the
// relay's first port after ALPHA's own, BRAVO's the relay's before BRAVO's. 0 for a block not found.
struct RelayedChannels {
    int alpha = free_port_block();
    int bravo = alpha > 0 ? free_port_block(alpha + 16) : 0;
    UdpRelay relay{alpha + 1, alpha, bravo, bravo + 1};
};

TEST(Deathmatch, AfterALongOutageOneServesAgainAndEachSeesTheOtherFly) {
    RelayedChannels channels;
    ASSERT_TRUE(channels.alpha > 0 && channels.bravo > 0 && channels.relay.start()) << "no free ports for the relay";
    const int alpha_base = channels.alpha, bravo_base = channels.bravo;
    UdpRelay& relay = channels.relay;
    // BRAVO is the client once one serves again.
    const int end = 6000;
    ScratchDirectory dir;
    VyrPair pair(dir, "outage",
                 alpha_then_bravo(flight_script(0, end, leaving_after_bravo(0, end)),
                                  flight_script(1, end, leaving_after_bravo(1, end)), on_channel(alpha_base),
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
                 missile_runs({base, base}, end, {leaving_after_bravo(0, end), leaving_after_bravo(1, end)}));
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

// A run's own trace: the first line whose flight's clock moved on from the line before's while its
// aircraft did not, held where it fell through its crash; the trace's size when there is none.
size_t crash_line(const std::vector<AircraftSighting>& own) {
    for (size_t i = 1; i < own.size(); ++i)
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

// A player downed, and its restart lost: the link between the two drops everything from a while
// into its crash (by its own clock) until it has flown again for a moment, short of any silence
// either would let the other go for. The client BRAVO is downed by ALPHA's missile; the server
// ALPHA dives into the ground, the stick held forward for six seconds. The other shows the downed
// player out until its restart, back soon after the link's return flying its own track, and told
// restored once.
TEST(Deathmatch, ADownedPlayerWhoseRestartIsLostIsBackInTheOthersSkyToldOnce) {
    const struct {
        const char* what;
        int downed;          // the run
        int cut_into_crash;  // ticks of its clock
    } cases[] = {{"the client's restart lost", 1, 200}, {"the server's restart lost", 0, 500}};
    const std::string dive = "1200 key 0x48 down\n1800 key 0x48 up\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RelayedChannels channels;
        ASSERT_TRUE(channels.alpha > 0 && channels.bravo > 0 && channels.relay.start()) << "no free ports for the relay";
        const int alpha_base = channels.alpha, bravo_base = channels.bravo;
        UdpRelay& relay = channels.relay;
        const int other = 1 - c.downed, end = 6500;
        const std::array<std::string, 2> leaving = {leaving_after_bravo(0, end), leaving_after_bravo(1, end)};
        ScratchDirectory dir;
        const std::array<PairedRun, 2> runs =
            c.downed ? missile_runs({alpha_base, bravo_base}, end, leaving)
                     : alpha_then_bravo(flight_script(0, end, dive + leaving[0]), flight_script(1, end, leaving[1]),
                                        on_channel(alpha_base), on_channel(bravo_base), alpha_base);
        VyrPair pair(dir, c.downed ? "client_restart_lost" : "server_restart_lost", runs);
        const std::filesystem::path downed_home = pair.home(c.downed), other_home = pair.home(other);
        const auto downed_ended = [&] { return run_has_ended(pair.ids()[size_t(c.downed)]); };
        size_t crashed = 0, restarted = 0;
        const bool cut = wait_until([&] {
            const std::vector<AircraftSighting> own = read_aircraft_trace(downed_home);
            crashed = crash_line(own);
            return downed_ended() ||
                   (crashed < own.size() && own.back().clock >= own[crashed].clock + c.cut_into_crash);
        }, 300) && !downed_ended();
        if (cut) relay.stop();
        const bool flew_again = cut && wait_until([&] {
            const std::vector<AircraftSighting> own = read_aircraft_trace(downed_home);
            restarted = restart_line(own, crashed);
            return downed_ended() || restarted + 4 < own.size();
        }) && !downed_ended();
        const size_t mended_at = read_aircraft_trace(other_home).size();
        if (cut) {
            EXPECT_TRUE(relay.start());
        }
        ASSERT_TRUE(both_quit(pair, 300));
        ASSERT_TRUE(cut) << "never crashed";
        ASSERT_TRUE(flew_again) << "never flew again";

        const std::vector<AircraftSighting> sightings = read_aircraft_trace(other_home);
        const std::vector<AircraftSighting> own = read_aircraft_trace(downed_home);
        size_t out = 0;
        while (out < sightings.size() && !sightings[out].out) ++out;
        ASSERT_LT(out, sightings.size()) << "never seen down";
        size_t back = out;
        while (back < sightings.size() && (sightings[back].out || sightings[back].real <= own[restarted - 1].real)) {
            EXPECT_TRUE(sightings[back].out) << "shown alive before its restart, at clock " << sightings[back].clock;
            ++back;
        }
        ASSERT_LT(back, sightings.size()) << "never back in the other's sky";
        EXPECT_LE(int(back) - int(mended_at), 1000 / STEP) << "back soon after the link";
        EXPECT_TRUE(follows_other(sightings, back + 4, own));
        const std::string line = std::string(NAMES[c.downed]) + " RESTORED";
        const std::vector<int> times = times_told(other_home, end, line);
        ASSERT_FALSE(times.empty()) << "no capture shows " << line;
        EXPECT_GE(times.front(), script_time(back) - CAPTURE_STEP);
        EXPECT_LE(times.back() - times.front(), 3 * CAPTURE_STEP) << "told more than once";
    }
}

}  // namespace
}  // namespace vyr::e2e
