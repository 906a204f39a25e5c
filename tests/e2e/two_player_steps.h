// Two machines linked on their two-player screens, over a serial cable, modems or the network,
// led step by step: each step of a run waits for what the steps before it did, a flight's first
// frame or the screen it looks for in what the run records, found there by the test, which then
// makes the mark the run waits for.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/cable_relay.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/other_aircraft.h"
#include "tests/e2e/phone_relay.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

namespace vyr::e2e::two_player_steps {

namespace fs = std::filesystem;

// The pair's runs, and those of the machines that look on beside them.
inline constexpr const char* RUNS[4] = {"a", "b", "c", "d"};
inline constexpr const char* NAMES[4] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA"};
// How long a look records what the run shows, at most: far longer than any step takes.
inline constexpr int LOOK_PERIODS = 60000;

// Script lines from `tick` that record what the run shows in `name`.ppm (each frame that differs
// from the one before) until the test, which reads it, has seen what it looks for and made the mark
// `name`; then stop.
inline std::string look_lines(int tick, const std::string& name) {
    return std::to_string(tick) + " record " + std::to_string(LOOK_PERIODS) + " " + name + ".ppm\n" + std::to_string(tick + 1) +
           " wait ../" + name + "\n" + std::to_string(tick + 2) + " record 1 " + name + "-seen.ppm\n";
}

// A run's script, each line a period after the last: the lines after a wait act once it held.
class Script {
public:
    Script& line(const std::string& text) {
        text_ += std::to_string(t_++) + " " + text + "\n";
        return *this;
    }
    Script& click(int x, int y) { return line("click " + std::to_string(x) + " " + std::to_string(y)); }
    Script& touch(const std::string& mark) { return line("touch ../" + mark); }
    Script& wait(const std::string& mark) { return line("wait ../" + mark); }
    // The look_lines of `name`.
    Script& look(const std::string& name) {
        text_ += look_lines(t_, name);
        t_ += 3;
        return *this;
    }
    // Periods for a screen of this machine's own to come up, before it is linked to any other.
    Script& pause(int periods) {
        t_ += periods;
        return *this;
    }
    // Alt+X, which ends a two-player game's flight at once (alt_x); what follows waits out the
    // flight's last frames.
    Script& alt_x() {
        text_ += vyr::e2e::alt_x(t_);
        t_ += 70;
        return *this;
    }
    std::string text() const { return text_ + quit_at(t_ + 10); }

private:
    int t_ = 60;
    std::string text_;
};

// Whether a frame of a run (its directory given) shows what is looked for.
using Look = std::function<bool(const Capture&, const fs::path&)>;
inline Look anywhere(const Shows& shows) {
    return [shows](const Capture& c, const fs::path&) { return shows(c); };
}

// A mark the scripts wait for, made by the test once what it stands for holds: a condition of the
// runs' files, or a frame that each run's recording of the look shows. Steps of N runs: the pair's,
// or a pair's with a third machine beside it.
template <size_t N>
struct StepOf {
    std::string mark;
    std::function<bool(const VyrRuns<N>&)> holds = {};
    std::vector<std::pair<int, Look>> looks = {};
    // The step can no longer hold: every run is ended at once, not at its limit.
    std::function<bool(const VyrRuns<N>&)> failed = {};
    // How long after the step before it this one may take; none: 150 s for a condition, 90 s for a look.
    std::chrono::seconds limit{0};
};
using Step = StepOf<2>;

// Makes the marks in order; a step that does not hold within its limit ends every run at once,
// and is named.
template <size_t N>
class MarksOf {
public:
    MarksOf(const VyrRuns<N>& pair, std::vector<StepOf<N>> steps) : pair_(pair), steps_(std::move(steps)) {
        thread_ = std::thread([this] { run(); });
    }
    ~MarksOf() { finish(); }
    // Once the runs are over: the step that never held, or empty.
    std::string finish() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return missed_;
    }

private:
    bool holds(const StepOf<N>& step) {
        const auto limit = std::chrono::steady_clock::now() +
                           (step.limit.count() ? step.limit : std::chrono::seconds(step.holds ? 150 : 90));
        std::vector<Frames> frames;
        std::vector<bool> shown(step.looks.size(), false);
        for (const auto& [run, look] : step.looks) frames.emplace_back(pair_.home(run) / (step.mark + ".ppm"));
        while (!done_ && std::chrono::steady_clock::now() < limit) {
            if (step.holds && step.holds(pair_)) return true;
            if (step.failed && step.failed(pair_)) return false;
            for (size_t i = 0; i < step.looks.size(); ++i)
                for (Capture c = frames[i].next(); !shown[i] && c.width > 0; c = frames[i].next())
                    shown[i] = step.looks[i].second(c, pair_.home(step.looks[i].first));
            if (!step.looks.empty() && std::find(shown.begin(), shown.end(), false) == shown.end()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void run() {
        for (const StepOf<N>& step : steps_) {
            if (holds(step)) {
                make_mark(pair_.home(0).parent_path() / step.mark);
                // Whole screens, a flight's end among them: read, they would only fill the directory.
                for (const auto& look : step.looks) fs::remove(pair_.home(look.first) / (step.mark + ".ppm"));
                continue;
            }
            if (done_) return;
            missed_ = step.mark;
            for (pid_t id : pair_.ids())
                if (id > 0) kill(-id, SIGKILL);
            return;
        }
    }

    const VyrRuns<N>& pair_;
    std::vector<StepOf<N>> steps_;
    std::string missed_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
using Marks = MarksOf<2>;

// Both runs' frame traces show `flights` flights begun.
template <size_t N = 2>
StepOf<N> both_flying(const std::string& mark, int flights) {
    return {mark, [flights](const VyrRuns<N>& pair) {
                return flights_begun(pair.home(0) / FLIGHT_FILE) >= flights &&
                       flights_begun(pair.home(1) / FLIGHT_FILE) >= flights;
            }};
}

// The signal sent to a run's process group: SIGTERM ends its program in order, SIGKILL without a word.
template <size_t N = 2>
StepOf<N> signalled(const std::string& mark, int run, int signal) {
    return {mark, [run, signal](const VyrRuns<N>& pair) { return kill(-pair.ids()[size_t(run)], signal) == 0; }};
}

template <size_t N = 2>
StepOf<N> on_both(const std::string& mark, const Look& look) {
    return {mark, {}, {{0, look}, {1, look}}};
}
template <size_t N = 2>
StepOf<N> on_run(int run, const std::string& mark, const Look& look) {
    return {mark, {}, {{run, look}}};
}

inline Capture start_of(const fs::path& home) { return read_capture(home / "start.ppm"); }
// The two-player screen as start.ppm showed it, its connect type chosen. (Its picture has "Start
// Game" drawn in: whether the button is there only a press tells.)
inline bool on_two_player_screen(const Capture& c, const fs::path& home) { return same_pixels(start_of(home), c, 0, 0, 320, 160); }
// Gone from the two-player screen, fading out into the next screen or the flight's black.
inline bool left_two_player_screen(const Capture& c, const fs::path& home) { return !on_two_player_screen(c, home); }
// The two-player screen with the game-mode row as start.ppm did not show it.
inline bool other_game_shown(const Capture& c, const fs::path& home) {
    return on_two_player_screen(c, home) && !same_pixels(start_of(home), c, 453, 67, 603, 83);
}
inline bool description_shown(const Capture& c, const fs::path&) { return pixels_of_colour(c, WHITE, 330, 70, 626, 370) > 200; }
// The briefing's "Takeoff", the leader's alone.
inline bool takeoff_shown(const Capture& c, const fs::path&) { return pixels_of_colour(c, WHITE, 560, 20, 640, 38) > 20; }
// The debrief's report box under its map, filled with its teal: the map above it may show the sky's
// blue at any point, as its grid lines are drawn where the flight ended.
inline constexpr std::array<int, 3> REPORT_TEAL = {102, 151, 154};
inline bool debriefed(const Capture& c, const fs::path&) { return pixels_of_colour(c, REPORT_TEAL, 100, 320, 540, 460) > 20000; }

inline Look says(const std::string& text) {
    return [text](const Capture& c, const fs::path& home) {
        return on_two_player_screen(c, home) && message_line_showing(c, text) >= 0;
    };
}

// "X LEFT" on the two-player screen, the lost link's line under it.
inline Look told_left(const std::string& name) {
    return [name](const Capture& c, const fs::path& home) {
        const int left = message_line_showing(c, name + " LEFT");
        return on_two_player_screen(c, home) && left >= 0 &&
               message_line_shows(c, glyph_pixels("Data link lost - Select network channel"), left + 1);
    };
}

inline constexpr int COMBAT_X = 500, COMBAT_Y = 215, TWO_PLAYER_X = 500, TWO_PLAYER_Y = 360;
inline constexpr int POSITION_X = 590, POSITION_Y = 107, GAME_MODE_X = 610, GAME_MODE_Y = 75;
inline constexpr int NETWORK_X = 160, NETWORK_Y = 143, START_X = 580, START_Y = 410, BACK_X = 480, BACK_Y = 460;
inline constexpr int ISRAEL_X = 500, ISRAEL_Y = 70, FIRST_LINE_X = 100, FIRST_LINE_Y = 85, LINE_STEP = 16, LOAD_X = 580,
                     LOAD_Y = 410;
inline constexpr int TAKEOFF_X = 600, TAKEOFF_Y = 29, MAP_EXIT_X = 610, MAP_EXIT_Y = 470;
inline constexpr int MODEM_X = 160, MODEM_Y = 108, ANSWER_X = 615, ANSWER_Y = 310, NUMBER_X = 500, NUMBER_Y = 241,
                     DIAL_X = 470, DIAL_Y = 343;

enum class Link { CABLE, NETWORK, MODEM };

// Both on the two-player screen by the link, BRAVO on "Player 2"; each captures start.ppm there and
// goes on once the other has, over the network once each has found the other in the channel, which
// ALPHA joins first so that it is player 0.
inline Script onto_two_player_screen(int run, Link link) {
    Script script;
    script.click(COMBAT_X, COMBAT_Y).pause(140).click(TWO_PLAYER_X, TWO_PLAYER_Y).pause(100);
    if (link == Link::NETWORK) {
        if (run == 1) script.wait("in-channel-a");
        script.click(NETWORK_X, NETWORK_Y).pause(100).touch(std::string("in-channel-") + RUNS[run]);
    }
    if (link == Link::MODEM) script.click(MODEM_X, MODEM_Y).pause(100);
    if (run == 1) script.click(POSITION_X, POSITION_Y).pause(100);
    script.line("capture start.ppm").touch(std::string("start-") + RUNS[run]).wait(std::string("start-") + RUNS[1 - run]);
    if (link == Link::NETWORK) script.look("found");
    return script;
}

inline constexpr const char* FOUND_ONE = "Found one other player";

template <size_t N>
std::array<Script, 2> onto_two_player_screens(Link link, std::vector<StepOf<N>>& steps) {
    if (link == Link::NETWORK) steps.push_back(on_both<N>("found", says(FOUND_ONE)));
    return {onto_two_player_screen(0, link), onto_two_player_screen(1, link)};
}

// Single Missions on both: over a serial line each chooses it, over the network ALPHA does and BRAVO takes it.
template <size_t N>
void choose_single_missions(std::array<Script, 2>& scripts, std::vector<StepOf<N>>& steps, Link link) {
    for (int run = 0; run < 2; ++run) {
        if (run == 0 || link != Link::NETWORK) scripts[size_t(run)].click(GAME_MODE_X, GAME_MODE_Y);
        scripts[size_t(run)].look("single");
    }
    steps.push_back(on_both<N>("single", other_game_shown));
}

// "Start Game" over a cable: the first game's opens each machine's port, so both press; on a link
// up since an earlier game one press starts both.
inline void press_start_game(std::array<Script, 2>& scripts, int run, bool first) {
    scripts[size_t(run)].click(START_X, START_Y);
    if (first) scripts[size_t(1 - run)].click(START_X, START_Y);
}

// From the War Zone on, marked `n`, ALPHA chooses Israel's mission on the list's line `line` (the
// first is 0) and loads it: its screens each looked at before its next press, BRAVO's looked at
// alike (its exchange takes ALPHA's presses in order) to the line; ALPHA's map is up, with its
// "Takeoff".
template <size_t N>
void lead_onto_map(std::array<Script, 2>& scripts, std::vector<StepOf<N>>& steps, const std::string& n, int line = 0) {
    scripts[0].look("zone" + n).click(ISRAEL_X, ISRAEL_Y).look("list" + n);
    scripts[0].click(FIRST_LINE_X, FIRST_LINE_Y + LINE_STEP * line).look("line" + n).click(LOAD_X, LOAD_Y).look("map" + n);
    scripts[1].look("zone" + n).look("list" + n).look("line" + n);
    for (const StepOf<N>& step : {on_both<N>("zone" + n, anywhere(shows_war_zone)), on_both<N>("list" + n, anywhere(shows_mission_list)),
                                  on_both<N>("line" + n, description_shown), on_run<N>(0, "map" + n, takeoff_shown)})
        steps.push_back(step);
}

// BRAVO's number, as ALPHA's modem dials it.
inline constexpr const char* BRAVO_NUMBER = "555-0123";

// Both modems initialised, BRAVO answers calls and ALPHA types BRAVO's number and dials: the call
// links them, which takes both onto the War Zone after Single Missions.
template <size_t N>
void call_over_modems(std::array<Script, 2>& scripts, std::vector<StepOf<N>>& steps) {
    for (Script& script : scripts) script.look("modems-ready");
    steps.push_back(on_both<N>("modems-ready", says("ATS0=0")));
    scripts[1].pause(100).click(ANSWER_X, ANSWER_Y).pause(50).touch("answering");
    scripts[0].wait("answering").click(NUMBER_X, NUMBER_Y).pause(20);
    for (const int key : {0x06, 0x06, 0x06, 0x0c, 0x0b, 0x02, 0x03, 0x04, 0x1c}) {  // 555-0123, Enter
        std::ostringstream code;
        code << "0x" << std::hex << key;
        scripts[0].line("key " + code.str() + " down").pause(1).line("key " + code.str() + " up").pause(8);
    }
    scripts[0].click(DIAL_X, DIAL_Y);
}

// Single Missions over the link, both started onto the War Zone. Over the network BRAVO presses
// "Start Game" once ALPHA's War Zone shows ALPHA's press was taken, so that BRAVO follows; over
// modems the call starts the game.
template <size_t N>
void onto_war_zone(std::array<Script, 2>& scripts, std::vector<StepOf<N>>& steps, Link link) {
    choose_single_missions(scripts, steps, link);
    if (link == Link::MODEM) {
        call_over_modems(scripts, steps);
    } else if (link == Link::NETWORK) {
        scripts[0].click(START_X, START_Y).look("pressed");
        scripts[1].wait("pressed").click(START_X, START_Y);
        steps.push_back(on_run<N>(0, "pressed", anywhere(shows_war_zone)));
    } else {
        press_start_game(scripts, 0, true);
    }
}

// Single Missions over the link, led by ALPHA as far as its "Takeoff" on the map of Israel's first
// mission.
template <size_t N>
void onto_takeoff(std::array<Script, 2>& scripts, std::vector<StepOf<N>>& steps, Link link) {
    onto_war_zone(scripts, steps, link);
    lead_onto_map(scripts, steps, "");
    scripts[0].click(TAKEOFF_X, TAKEOFF_Y);
}

// Throttle open, the wheel brakes left off: nobody steering, the aircraft rolls along its line until
// it runs off the runway's end (a mission's, some 40 s in at 240 knots) or its gear gives way at
// about 260 knots, and is wrecked on the ground.
inline void roll_to_a_crash(Script& script) { script.line("key 0x0d down"); }
// How long a step may wait for a roll to a crash or what follows it, some 45 s of flight, which the
// sanitizers on a busy machine stretch several times over.
inline constexpr std::chrono::seconds THROUGH_A_CRASH{300};

// A crashed player's drone view puts the watched aircraft at the middle of the screen.
inline bool watching(const AircraftSighting& s) {
    return s.other_seen && !s.out && s.on_screen && std::abs(s.screen_x - 320) <= 2 && std::abs(s.screen_y - 239) <= 2;
}

// A mission over a cable led by ALPHA from "Start Game", marked `n`, to the `flights`th flight: onto
// the map, then "Takeoff"; ALPHA's Alt+X ends both flights, and both are debriefed.
inline void fly_cable_mission(std::array<Script, 2>& scripts, std::vector<Step>& steps, const std::string& n, int flights) {
    press_start_game(scripts, 0, flights == 1);
    lead_onto_map(scripts, steps, n);
    scripts[0].click(TAKEOFF_X, TAKEOFF_Y).wait("flying" + n).alt_x();
    scripts[1].wait("flying" + n);
    for (Script& script : scripts) script.look("debrief" + n);
    for (const Step& step : {both_flying("flying" + n, flights), on_both("debrief" + n, debriefed)}) steps.push_back(step);
}

// The runs over the network, each under its name, on the channels whose first ports are `bases`
// (one a run), with its frame trace and, on its digests, its aircraft trace.
template <size_t N>
std::array<PairedRun, N> channel_runs(const std::array<Script, N>& scripts, const std::array<int, N>& bases) {
    std::array<PairedRun, N> runs;
    for (size_t i = 0; i < N; ++i)
        runs[i] = PairedRun{scripts[i].text(),
                            {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(bases[i]), FRAME_TRACE, OTHER_AIRCRAFT_TRACE},
                            {{"prefs.cfg", std::string("Quick Start Game Runs=1\r\nNetwork Name=") + NAMES[i] + "\r\n"}}};
    return runs;
}

// All on the one channel whose first port is `base`.
template <size_t N>
std::array<PairedRun, N> channel_runs(const std::array<Script, N>& scripts, int base) {
    std::array<int, N> bases;
    bases.fill(base);
    return channel_runs(scripts, bases);
}

// The runs of a pair over the link, each a returning player with its frame trace (and, but over
// modems, its aircraft trace on its digests), BRAVO with
// `bravo_files` besides; `steps` are marked as the scripts reach them. ALPHA's link is lost on
// purpose when `alpha_loses_link`; the pair is ended at `limit`.
template <size_t N>
struct PlayedOf {
    std::array<PairedResult, N> results;
    std::string missed;
    // The runs' directory, when the play made it: it goes with the last copy of the result, after
    // the test has judged it, so that a failure found then still keeps the runs' homes.
    std::shared_ptr<const ScratchDirectory> directory;
};
using Played = PlayedOf<2>;

// The runs started in `dir`/`name`, their steps marked as their scripts reach them, until all have
// ended or `limit` has passed.
template <size_t N>
PlayedOf<N> play_marked(const ScratchDirectory& dir, const char* name, const std::array<PairedRun, N>& runs,
                        std::vector<StepOf<N>> steps, std::chrono::seconds limit) {
    VyrRuns<N> all(dir, name, runs);
    MarksOf<N> marks(all, std::move(steps));
    PlayedOf<N> played;
    played.results = all.wait(limit);
    played.missed = marks.finish();
    return played;
}

inline Played play(const char* name, Link link, const std::array<Script, 2>& scripts, std::vector<Step> steps,
                   const std::vector<std::pair<std::string, std::string>>& bravo_files = {},
                   bool alpha_loses_link = false, std::chrono::seconds limit = PAIR_LIMIT) {
    const auto directory = std::make_shared<const ScratchDirectory>();
    const ScratchDirectory& dir = *directory;
    std::array<PairedRun, 2> runs;
    std::optional<CableRelay> relay;
    const LoopbackPort modems[3];  // ALPHA's modem, BRAVO's and the telephone line's, held until they listen
    std::optional<PhoneRelay> line;
    if (link == Link::MODEM) {
        line.emplace(modems[2].number(), modems[1].number());
        EXPECT_TRUE(line->open());
        for (size_t i = 0; i < 2; ++i)
            runs[i] = PairedRun{scripts[i].text(), {"VYR_COM2=modem:127.0.0.1:" + modems[i].text(), FRAME_TRACE},
                                {RETURNING_PLAYER}};
        runs[0].environment.push_back(std::string("VYR_MODEM_NUMBERS=") + BRAVO_NUMBER + "=127.0.0.1:" + modems[2].text());
    } else if (link == Link::CABLE) {
        const auto ends = pty_ends(dir);
        relay.emplace(ends, false);
        EXPECT_TRUE(relay->open());
        for (size_t i = 0; i < 2; ++i)
            runs[i] = PairedRun{scripts[i].text(), {"VYR_COM2=" + ends[i].com2, FRAME_TRACE, OTHER_AIRCRAFT_TRACE}, {RETURNING_PLAYER}};
    } else {
        const int base = free_udp_ports(52000 + 32 * (getpid() % 64), 32);
        EXPECT_GT(base, 0);
        runs = channel_runs(scripts, base);
    }
    runs[1].files.insert(runs[1].files.end(), bravo_files.begin(), bravo_files.end());
    runs[0].expects_lost_link = alpha_loses_link;
    Played played = play_marked(dir, name, runs, std::move(steps), limit);
    played.directory = directory;
    return played;
}

inline void expect_both_quit(const Played& played) {
    EXPECT_EQ(played.missed, "") << "never held";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(played.results[size_t(i)].exit_code, CTRL_Q_STATUS) << NAMES[i] << "\n" << played.results[size_t(i)].output;
}

}  // namespace vyr::e2e::two_player_steps
