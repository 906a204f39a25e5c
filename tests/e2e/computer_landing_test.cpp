// One-player single missions in which the player stands on the runway, brakes on, while time runs
// eight times over until the computer's aircraft of his flight have come home; then he rolls the
// runway's length. Each must have landed, rolled out and taxied to a parking place of its own off
// every runway, where it stands whole; before that mend they stopped dead at their touchdown on
// the runway's middle, and the player's roll ended in the first of them some 4,000 ft on. Korea's
// patrol brings two home, Cyprus's strike three, and Afghanistan's strike three, whose last wingman
// once circled over the enemy's carrier for good, parked beneath its way to the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/maths/units.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/run_vyr.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"
#include "tools/vyrgen/world/theatre.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

// One aircraft the computer flies, as a line of the aircraft trace holds it.
struct ComputerAircraft {
    std::string id;  // its task's id and its index
    WorldPoint at;
    double speed = 0;
    bool destroyed = false;
};

std::vector<ComputerAircraft> computer_aircraft(const std::string& line) {
    std::vector<ComputerAircraft> found;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word != "computer") continue;
        ComputerAircraft a;
        std::string state;
        words >> a.id >> a.at.x >> a.at.y >> a.at.z >> a.speed >> state;
        a.destroyed = state == "destroyed";
        found.push_back(a);
    }
    return found;
}

// A file the run appends lines to, read as it grows: each look reads only what came since the
// last, as the watch looks every few milliseconds for thousands of steps.
class GrowingLines {
public:
    explicit GrowingLines(fs::path path) : path_(std::move(path)) {}
    // Its whole lines so far, read again.
    const std::vector<std::string>& read() {
        for (std::string& line : lines_of(new_whole_lines(path_, offset_))) lines_.push_back(std::move(line));
        return lines_;
    }
    // Its whole lines as last read.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    fs::path path_;
    std::streamoff offset_ = 0;
    std::vector<std::string> lines_;
};

// A stretch of the run watched through its aircraft trace: `steps` pairs of a digest line and a
// wait for the step's mark, all at one time, so that the test paces them. It makes a step's mark
// once the flight has drawn FRAMES_A_STEP more frames since that step's trace line, and all the
// marks left at once when a line shows what it waits for: the script then goes straight on.
constexpr int FRAMES_A_STEP = 10;

std::string watch_lines(int tick, const std::string& name, int steps) {
    std::string lines;
    for (int k = 0; k < steps; ++k)
        lines += std::to_string(tick) + " digest digest.txt\n" + std::to_string(tick) + " wait " + name + "-" + std::to_string(k) + "\n";
    return lines;
}

// The marks of a watch's steps from `from` on: its script goes straight on.
void let_through(const fs::path& dir, const std::string& name, int from, int steps) {
    for (int k = from; k < steps; ++k) make_mark(dir / (name + "-" + std::to_string(k)));
}

enum class Watched { SEEN, FAILED, RUN_OUT };
struct Verdict {
    Watched watched;
    std::string line;  // the trace line that decided, or the last one read
};

// Steps the watch `name` of the run in `dir` until a trace line makes `seen` true (SEEN), or
// `failed` (FAILED), or the run ended or `limit` passed first (RUN_OUT). The watch's first line is
// the trace's line `line`; on return `line` is where the next watch's first line will lie.
Verdict watch(const fs::path& dir, const std::string& name, int steps, size_t& line,
              const std::function<bool(const std::string&)>& seen, const std::function<bool(const std::string&)>& failed,
              const std::atomic<bool>& ended, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + stretched_for_build(limit);
    auto waited_out = [&](const std::function<bool()>& condition) {
        while (!condition()) {
            if (ended || std::chrono::steady_clock::now() > end) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    GrowingLines trace(dir / AIRCRAFT_TRACE_FILE), frames(dir / FLIGHT_FILE);
    std::string last;
    for (int k = 0; k < steps; ++k) {
        if (waited_out([&] { return trace.read().size() > line; })) break;
        last = trace.lines()[line++];
        if (seen(last) || failed(last)) {
            let_through(dir, name, k, steps);
            line += size_t(steps - k - 1);
            return {seen(last) ? Watched::SEEN : Watched::FAILED, last};
        }
        const size_t drawn = frames.read().size();
        if (waited_out([&] { return frames.read().size() >= drawn + FRAMES_A_STEP; })) break;
        make_mark(dir / (name + "-" + std::to_string(k)));
    }
    return {Watched::RUN_OUT, last};
}

struct Mission {
    const char* name;
    int zone;    // 1 Israel .. 4 Afghanistan
    int line_y;  // its line in the theatre's list of single missions
    int aircraft;  // the computer's aircraft of the player's flight
};

class ComputerLanding : public testing::TestWithParam<Mission> {};

TEST_P(ComputerLanding, TheFlightParksOffTheRunwayAndThePlayerRollsItsLengthClear) {
    const Mission& mission = GetParam();
    // The home runway, and every runway of the theatre.
    const vyrgen::TheatreLayout& layout = vyrgen::theatre_layout(mission.zone - 1);
    const vyrgen::Airfield& home = *std::find_if(layout.airfields.begin(), layout.airfields.end(),
                                                 [](const vyrgen::Airfield& a) { return a.side == 1; });
    const double post = 1 << 20;
    auto along_and_aside = [post](const vyrgen::Airfield& field, const WorldPoint& p) {
        return vyrgen::runway_offset(field, {p.x / post, p.y / post});
    };
    // Off a runway: beyond its 75 ft half-width and its ends by more than an aircraft's length.
    auto on_a_runway = [&](const WorldPoint& p) {
        return std::any_of(layout.airfields.begin(), layout.airfields.end(), [&](const vyrgen::Airfield& field) {
            const auto [along, aside] = along_and_aside(field, p);
            return std::abs(along) < field.runway_length * vyrgen::FEET_PER_POST / 2 + 100 &&
                   std::abs(aside) < field.runway_width * vyrgen::FEET_PER_POST / 2 + 100;
        });
    };
    // The aircraft of the player's flight (his task's id is 0) the computer flies.
    auto flight = [](const std::string& line) {
        std::vector<ComputerAircraft> own;
        for (const ComputerAircraft& a : computer_aircraft(line))
            if (a.id.starts_with("0.")) own.push_back(a);
        return own;
    };
    auto parked = [&](const std::string& line) {
        const std::vector<ComputerAircraft> own = flight(line);
        return int(own.size()) == mission.aircraft && std::all_of(own.begin(), own.end(), [&](const ComputerAircraft& a) {
                   return !a.destroyed && a.speed == 0 && a.at.z == 0 && !on_a_runway(a.at);
               });
    };
    auto lost = [&](const std::string& line) {
        const std::vector<ComputerAircraft> own = flight(line);
        return std::any_of(own.begin(), own.end(), [](const ComputerAircraft& a) { return a.destroyed; });
    };
    // Destroyed, or come home and stopped on a runway for good.
    std::set<std::string> flown;
    auto lost_or_stranded = [&](const std::string& line) {
        for (const ComputerAircraft& a : flight(line)) {
            if (a.at.z > 100 * FOOT) flown.insert(a.id);
            if (a.destroyed || (flown.count(a.id) && a.speed == 0 && on_a_runway(a.at))) return true;
        }
        return false;
    };
    auto own_position = [](const std::string& line) {
        WorldPoint p;
        std::istringstream(line.substr(line.find(" own ") + 5)) >> p.x >> p.y >> p.z;
        return p;
    };
    // Near the runway's far end, where the computer's aircraft roll out and turn off.
    const double far_end = home.runway_length * vyrgen::FEET_PER_POST / 2 - 300;
    auto rolled = [&](const std::string& line) { return along_and_aside(home, own_position(line)).along >= far_end; };
    // A roll that began and stands still: the player's aircraft wrecked.
    std::optional<WorldPoint> last_own;
    bool moving = false;
    auto stopped_short = [&](const std::string& line) {
        const WorldPoint p = own_position(line);
        const bool still = last_own && p.x == last_own->x && p.y == last_own->y;
        const bool stopped = moving && still;
        moving = moving || (last_own && !still);
        last_own = p;
        return stopped;
    };

    constexpr int PARKING_STEPS = 2500, ROLL_STEPS = 1500;
    constexpr int FLYING = 1900, WATCH = 2100;
    const int zone_y = std::array{70, 167, 265, 357}[size_t(mission.zone - 1)];
    std::string script = "60 click 500 215\n"                              // Combat
                         "200 click 500 70\n"                              // Single Missions
                         "340 click 500 " + std::to_string(zone_y) + "\n"  // the theatre
                         "700 click 100 " + std::to_string(mission.line_y) + "\n"
                         "1000 click 580 410\n"  // Load Mission
                         "1800 click 599 29\n" +  // Takeoff
                         std::to_string(FLYING) + " wait " + FLIGHT_FILE + "\n" +
                         key(FLYING + 100, 0x11) +  // W: the wheel brakes on
                         std::to_string(FLYING + 110) + " key 0x2a down\n" + key(FLYING + 112, 0x0f) +  // Shift+Tab: 8 times
                         std::to_string(FLYING + 116) + " key 0x2a up\n" + watch_lines(WATCH, "parked", PARKING_STEPS) +
                         key(WATCH + 1, 0x01) +  // Escape: time at its own pace again
                         key(WATCH + 10, 0x11) +  // the brakes off
                         std::to_string(WATCH + 12) + " key 0x0d down\n" +  // the throttle opened, held
                         watch_lines(WATCH + 20, "rolled", ROLL_STEPS) + std::to_string(WATCH + 30) + " key 0x0d up\n" +
                         quit_flight(WATCH + 40) + quit_at(WATCH + 800);
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\n");
    write_bytes(dir / "run.txt", in_time_order(script));
    std::atomic<bool> ended = false;
    RunResult run;
    std::thread game([&] {
        run = run_vyr(dir, "VYR_CLOCK=virtual " + OTHER_AIRCRAFT_TRACE + " " + FRAME_TRACE + " VYR_SCRIPT=run.txt",
                      ".", std::chrono::seconds(900));
        ended = true;
    });
    size_t line = 0;
    const Verdict home_coming =
        watch(dir.path(), "parked", PARKING_STEPS, line, parked, lost_or_stranded, ended, std::chrono::seconds(600));
    Verdict roll{Watched::RUN_OUT, ""};
    if (home_coming.watched == Watched::SEEN)
        roll = watch(dir.path(), "rolled", ROLL_STEPS, line, rolled, stopped_short, ended, std::chrono::seconds(300));
    else
        let_through(dir.path(), "parked", 0, PARKING_STEPS), let_through(dir.path(), "rolled", 0, ROLL_STEPS);
    game.join();

    ASSERT_EQ(home_coming.watched, Watched::SEEN) << "the flight never all parked off the runway, whole: " << home_coming.line;
    EXPECT_EQ(roll.watched, Watched::SEEN) << "the player's roll ended short of the runway's far end: " << roll.line;
    EXPECT_FALSE(lost(roll.line)) << roll.line;
    EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
}

INSTANTIATE_TEST_SUITE_P(SingleMissions, ComputerLanding,
                         testing::Values(Mission{"KoreaPatrol", 2, 85, 2}, Mission{"CyprusStrike", 3, 101, 3},
                                         Mission{"AfghanistanStrike", 4, 101, 3}),
                         [](const testing::TestParamInfo<Mission>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vyr::e2e
