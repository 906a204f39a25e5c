// A two-player mission in which BRAVO crashes: once its crash camera has run, BRAVO watches
// ALPHA's aircraft for the rest of the flight, its own wreck standing where it came down, flying on
// at its own pace with no one told lost; the watch and the flight end when ALPHA ends its flight,
// crashes or ends its game, or when BRAVO itself leaves with Ctrl+Q or Alt+X; a BRAVO whose
// partner's game ended during its crash camera has no one to watch and leaves.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/units.h"
#include "tools/vyrgen/missions/missions.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/two_player_steps.h"

namespace vyr::e2e::two_player_steps {
namespace crash_watch {
namespace {

// A digest (with its aircraft trace line) every DIGEST_STEP periods for DIGEST_PERIODS: 70 s of
// BRAVO's flight clock, which steps with its periods however busy the machine, through its roll of
// some 40 s off the runway's end, its 4 s crash and the start of its watch. Then it looks for its
// debrief, whose step's limit covers what is left of the series, slowed on the debrief by the load.
constexpr int DIGEST_STEP = 25, DIGEST_PERIODS = 7000;
// ALPHA's flight clock units over which BRAVO's watch is judged for its pace: 10 s of flight.
constexpr int PACE_UNITS = 2000;

std::vector<AircraftSighting> bravo_trace(const VyrPair& pair) { return read_aircraft_trace(pair.home(1)); }

bool bravo_watching(const VyrPair& pair) {
    for (const AircraftSighting& s : bravo_trace(pair))
        if (watching(s)) return true;
    return false;
}

// The line of BRAVO's trace at which its crash began: its aircraft, rolled off the runway's height
// onto the ground, stands still from one line to the next, as only a wreck does. None yet: the
// trace's size.
size_t crash_line(const std::vector<AircraftSighting>& trace) {
    for (size_t i = 1; i < trace.size(); ++i) {
        const WorldPoint &a = trace[i - 1].own, &b = trace[i].own;
        if (b.z == 0 && a.x == b.x && a.y == b.y && a.z == b.z && trace[i].clock > trace[i - 1].clock) return i;
    }
    return trace.size();
}

bool bravo_crashing(const VyrPair& pair) {
    const std::vector<AircraftSighting> trace = bravo_trace(pair);
    return crash_line(trace) < trace.size();
}

// Whether BRAVO's watch keeps pace with ALPHA's flight over one stretch of real time, from the
// first look after BRAVO is seen watching until ALPHA's flight clock has moved PACE_UNITS on: BRAVO's
// must move at least half as far. The frame traces of both, read at the same moment, tell it: load
// on the machine slows the two games in the same stretch alike, while a watch whose every frame
// waits out a give-up of seconds for a state moves BRAVO's by one frame's 200 units in each. Over a
// cable BRAVO's frames take ALPHA's ticks, so the two clocks move as one and the verdict holds by
// itself: there the stretch shows only that the linked flight moves on within the step's limit.
class WatchPace {
public:
    // The verdict once ALPHA has flown the stretch; none before. said() tells how far each moved.
    std::optional<bool> kept(const VyrPair& pair) {
        const Clocks now{clock_of(pair, 0), clock_of(pair, 1), std::chrono::steady_clock::now()};
        if (!from_) from_ = now;
        const int alpha = now.alpha - from_->alpha, bravo = now.bravo - from_->bravo;
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(now.at - from_->at).count();
        said_ = "over " + std::to_string(real) + " ms ALPHA's flight clock moved " + std::to_string(alpha) +
                " units, BRAVO's watch " + std::to_string(bravo);
        if (alpha < PACE_UNITS) return std::nullopt;
        return 2 * bravo >= alpha;
    }
    const std::string& said() const { return said_; }

private:
    struct Clocks {
        int alpha, bravo;
        std::chrono::steady_clock::time_point at;
    };
    // A run's flight clock, its frame trace read on from where the last look left it.
    int clock_of(const VyrPair& pair, int run) {
        std::istringstream frames(new_whole_lines(pair.home(run) / FLIGHT_FILE, read_[run]));
        return clocks_[run] = stepped_flight_clock(clocks_[run], frames);
    }
    std::array<std::streamoff, 2> read_{};
    std::array<int, 2> clocks_{};
    std::optional<Clocks> from_;
    std::string said_;
};

// Fast enough to lift off, had its pilot pulled the nose up; and half the runway's width.
constexpr double LIFT_OFF_KNOTS = 160;
constexpr double RUNWAY_HALF_WIDTH = 75 * FOOT;

// BRAVO's roll, nobody steering, kept to the runway until it was fast enough to lift off. ALPHA
// stands behind it on the runway's centre line, and BRAVO on a line of its own parallel to it,
// SECOND_ROLL_ASIDE_FEET to its left: the runway's direction is the one from which the two starts
// lie so far aside.
testing::AssertionResult kept_to_the_runway(const std::vector<AircraftSighting>& roll) {
    // Over a cable ALPHA's drone stands at the world's origin until ALPHA's first frame places it.
    const auto placed = std::find_if(roll.begin(), roll.end(), [](const AircraftSighting& s) {
        return s.other_seen && (s.other.x != 0 || s.other.y != 0);
    });
    if (roll.empty() || placed == roll.end()) return testing::AssertionFailure() << "no start with ALPHA behind";
    const WorldPoint start = roll.front().own, centre = placed->other;
    const double dx = start.x - centre.x, dy = start.y - centre.y, apart_squared = dx * dx + dy * dy;
    const double aside = vyrgen::SECOND_ROLL_ASIDE_FEET * FOOT, ahead = std::sqrt(apart_squared - aside * aside);
    // (dx, dy) is `ahead` along the runway plus `aside` to its left, a quarter turn anticlockwise.
    const double along_x = (ahead * dx + aside * dy) / apart_squared, along_y = (ahead * dy - aside * dx) / apart_squared;
    for (size_t i = 1; i < roll.size(); ++i) {
        const AircraftSighting &a = roll[i - 1], &b = roll[i];
        const double off_centre = std::abs(along_x * (b.own.y - centre.y) - along_y * (b.own.x - centre.x));
        if (off_centre > RUNWAY_HALF_WIDTH)
            return testing::AssertionFailure() << "off the runway, " << off_centre / FOOT << " ft from its centre line at clock "
                                               << b.clock;
        if (b.clock > a.clock && distance(a.own, b.own) * TICKS_PER_SECOND / (b.clock - a.clock) >= LIFT_OFF_KNOTS * KNOT)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "never as fast as " << LIFT_OFF_KNOTS << " knots";
}

// BRAVO's own aircraft on every line of its watch where its crash began: it came down there and
// stands there, whatever it would have flown on to. It flew on, unseen, at its last speed and
// climbed away, hitting what it passed on its own machine alone.
testing::AssertionResult stood_at_its_wreck(const std::vector<AircraftSighting>& trace) {
    const size_t crash = crash_line(trace);
    if (crash == trace.size()) return testing::AssertionFailure() << "no crash";
    int watched = 0;
    for (size_t i = crash; i < trace.size(); ++i) {
        if (!watching(trace[i])) continue;
        ++watched;
        const double off = distance(trace[i].own, trace[crash].own);
        if (off > 0) return testing::AssertionFailure() << off / FOOT << " ft from its wreck at clock " << trace[i].clock;
    }
    if (!watched) return testing::AssertionFailure() << "no line of a watch";
    return testing::AssertionSuccess();
}

// What ends BRAVO's watch: its partner, or BRAVO's own key while the partner still flies.
enum class Partner { ENDS_ITS_FLIGHT, CRASHES, ENDS_ITS_GAME, ENDS_ITS_GAME_IN_THE_CRASH, STILL_FLYING };

struct WatchCase {
    const char* name;
    Partner partner;
    Link link = Link::NETWORK;
};

class TwoPlayerCrashWatch : public testing::TestWithParam<WatchCase> {};

// Single Missions over the link, ALPHA leading; both stand on the runway, and BRAVO rolls to its
// crash. Before the mend the crash's end found no other aircraft over the network, so BRAVO left in
// the middle of a frame, which then refused every state, waited out its give-up and told "Network
// Failed - ALPHA LEFT" of a partner flying on, whom it never watched. BRAVO's roll keeps to the
// runway until it is fast enough to lift off; its aircraft had faced 7 degrees off the runway's
// line and ran off it to wreck its gear at 70 knots.
TEST_P(TwoPlayerCrashWatch, ACrashedPlayerWatchesItsPartnerUntilThePartnerIsGone) {
    const Partner partner = GetParam().partner;
    const bool in_crash = partner == Partner::ENDS_ITS_GAME_IN_THE_CRASH;
    const bool bravo_leaves = partner == Partner::STILL_FLYING;
    const Link link = GetParam().link;
    const bool alpha_signalled = partner == Partner::ENDS_ITS_GAME || in_crash;
    std::vector<Step> steps;
    std::array<Script, 2> scripts = onto_two_player_screens(link, steps);
    onto_takeoff(scripts, steps, link);
    steps.push_back(both_flying("flying", 1));
    scripts[1].wait("flying");
    roll_to_a_crash(scripts[1]);
    for (int t = 0; t < DIGEST_PERIODS; t += DIGEST_STEP) scripts[1].line(std::string("digest ") + DIGEST_FILE).pause(DIGEST_STEP - 1);
    // Its partner still flying, BRAVO leaves its watch: with Ctrl+Q over the network, Alt+X over a cable.
    if (bravo_leaves) {
        const char* modifier = link == Link::NETWORK ? "0x1d" : "0x38";
        const char* letter = link == Link::NETWORK ? "0x10" : "0x2d";
        scripts[1].wait("paced").line(std::string("key ") + modifier + " down").line(std::string("key ") + letter + " down");
        scripts[1].line(std::string("key ") + letter + " up").line(std::string("key ") + modifier + " up");
    }
    scripts[1].look("debrief");

    std::vector<AircraftSighting> roll;  // BRAVO's trace once its crash began
    WatchPace pace;
    steps.push_back({"crashing",
                     [&roll](const VyrPair& pair) {
                         if (!bravo_crashing(pair)) return false;
                         roll = bravo_trace(pair);
                         return true;
                     },
                     {}, {}, THROUGH_A_CRASH});
    if (in_crash) {
        steps.push_back(signalled("alpha-ended", 0, SIGTERM));
    } else {
        steps.push_back({"watching", bravo_watching});
        steps.push_back({"paced", [&pace](const VyrPair& pair) { return pace.kept(pair) == true; }, {},
                         [&pace](const VyrPair& pair) { return pace.kept(pair) == false; }});
        scripts[0].wait("paced");
    }
    if (partner == Partner::ENDS_ITS_FLIGHT) scripts[0].alt_x();
    if (partner == Partner::CRASHES) roll_to_a_crash(scripts[0]);
    if (partner == Partner::ENDS_ITS_GAME) steps.push_back(signalled("alpha-ended", 0, SIGTERM));
    // Over the network BRAVO's debrief comes while ALPHA, told, flies on; ALPHA then ends its own
    // flight. Over a cable ALPHA's flight ends with BRAVO's.
    const bool alpha_told = bravo_leaves && link == Link::NETWORK;
    if (alpha_told) scripts[0].look("told").alt_x();
    Step debrief = on_run(1, "debrief", debriefed);
    debrief.limit = THROUGH_A_CRASH;  // ALPHA's own roll to a crash may come first, or the rest of BRAVO's series
    // With its partner gone before its crash camera ran out, BRAVO has no aircraft to watch.
    if (in_crash) debrief.failed = bravo_watching;
    steps.push_back(debrief);
    if (alpha_told) steps.push_back(on_run(0, "told", anywhere([](const Capture& c) { return cockpit_message_showing(c, "BRAVO LEFT"); })));
    if (alpha_signalled) {
        scripts[0].wait("never");
    } else {
        scripts[0].wait("debrief").look("alpha-debrief");
        steps.push_back(on_run(0, "alpha-debrief", debriefed));
    }

    const Played played = play(GetParam().name, link, scripts, std::move(steps), {}, false, std::chrono::seconds(480));
    EXPECT_EQ(played.missed, "") << "never held; " << pace.said();
    EXPECT_TRUE(kept_to_the_runway(roll));
    const fs::path bravo = played.directory->path() / GetParam().name / RUNS[1];
    if (!in_crash) {
        EXPECT_TRUE(stood_at_its_wreck(read_aircraft_trace(bravo)));
    }
    // Its gear's collapse and the pilot's fate, as after any crash, not a quit's one line. Over a link
    // the clock keeps to real time, so the look's one period can hold more than one frame (the
    // cursor drawn and gone): the last is what the mark saw.
    const std::vector<Capture> seen = read_recording(bravo / "debrief-seen.ppm");
    EXPECT_GE(seen.empty() ? 0 : debrief_report_lines(seen.back()), 2);
    for (const PairedResult& result : played.results)
        EXPECT_EQ(result.output.find("Network Failed"), std::string::npos) << result.output;
    if (!alpha_told) {
        EXPECT_EQ(played.results[0].output.find("BRAVO LEFT"), std::string::npos) << played.results[0].output;
    }
    if (!alpha_signalled) {
        EXPECT_EQ(played.results[1].output.find("ALPHA LEFT"), std::string::npos) << played.results[1].output;
    }
    EXPECT_EQ(played.results[0].exit_code, alpha_signalled ? 0 : CTRL_Q_STATUS) << played.results[0].output;
    EXPECT_EQ(played.results[1].exit_code, CTRL_Q_STATUS) << played.results[1].output;
}

INSTANTIATE_TEST_SUITE_P(InFlight, TwoPlayerCrashWatch,
                         testing::Values(WatchCase{"UntilThePartnerEndsItsFlight", Partner::ENDS_ITS_FLIGHT},
                                         WatchCase{"UntilThePartnerCrashes", Partner::CRASHES},
                                         WatchCase{"UntilThePartnersGameEnds", Partner::ENDS_ITS_GAME},
                                         WatchCase{"NotAPartnerWhoseGameEndedInTheCrash", Partner::ENDS_ITS_GAME_IN_THE_CRASH},
                                         WatchCase{"UntilItsOwnCtrlQ", Partner::STILL_FLYING},
                                         WatchCase{"OverACableUntilItsOwnAltX", Partner::STILL_FLYING, Link::CABLE}),
                         [](const testing::TestParamInfo<WatchCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace crash_watch
}  // namespace vyr::e2e::two_player_steps
