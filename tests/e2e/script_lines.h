// Lines of the headless scripts the tests give the program, and what the program does with some.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture_series.h"
#include "quit_box_watcher.h"
#include "vyr_pair.h"

namespace vyr::e2e {

// Ctrl+Q ends the program with the key code's low byte as its status.
constexpr int CTRL_Q_STATUS = 16;

// A key pressed at `tick` and let go two ticks later.
inline std::string key(int tick, int code) {
    char lines[64];
    std::snprintf(lines, sizeof lines, "%d key 0x%02x down\n%d key 0x%02x up\n", tick, code, tick + 2, code);
    return lines;
}

// Ctrl+Q pressed at `tick`.
inline std::string quit_at(int tick) {
    return std::to_string(tick) + " key 0x1d down\n" + std::to_string(tick + 2) + " key 0x10 down\n";
}

// Alt+X pressed at `t`. A two-player game's flight (a combat, or a mission from the two-player
// screen) ends at once on it, on both machines: no box asks.
inline std::string alt_x(int t) {
    return std::to_string(t) + " key 0x38 down\n" + std::to_string(t + 2) + " key 0x2d down\n" + std::to_string(t + 4) +
           " key 0x2d up\n" + std::to_string(t + 6) + " key 0x38 up\n";
}

// How long after its Alt+X a run may take to show the quit box, by its clock: a minute, far longer
// than a frame takes on the busiest machine.
inline constexpr int QUIT_BOX_PERIODS = 6000;
// Where quit_flight's box stands on the script's clock: up from QUIT_BOX_UP ticks after its Alt+X,
// answered at QUIT_BOX_ANSWERED.
inline constexpr int QUIT_BOX_UP = 9, QUIT_BOX_ANSWERED = 20;

// Alt+X opens the quit box over any other flight; Y answers it once it shows. From the Alt+X on the
// run records what it shows (which ends a recording of the script's own), and its script waits for
// the mark its runner's QuitBoxWatcher makes once a frame of the recording shows the box; a
// recording of one period then ends that one. The lines after the wait, the Y and the script's
// own, come as late as the box did. A Y at a fixed tick could come while a long frame still ran,
// to be flushed away by the box; and one sent again would be the radar's key in flight.
inline std::string quit_flight(int t) {
    static std::atomic<int> quits{0};
    const std::string mark = quit_box_mark(++quits);
    return alt_x(t) + std::to_string(t + 7) + " record " + std::to_string(QUIT_BOX_PERIODS) + " " + mark + ".ppm\n" +
           std::to_string(t + 8) + " wait " + mark + "\n" + std::to_string(t + QUIT_BOX_UP) + " record 1 " + mark + ".ppm\n" +
           key(t + QUIT_BOX_ANSWERED, 0x15);
}

// A script's lines in time order, whatever order they were written in; those of one time keep
// their order.
inline std::string in_time_order(const std::string& script) {
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) lines.emplace_back(std::atoi(line.c_str()), line);
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string sorted;
    for (const auto& line : lines) sorted += line.second + "\n";
    return sorted;
}

// The script's lines `by` ticks later.
inline std::string later(const std::string& script, int by) {
    std::istringstream in(script);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        shifted += std::to_string(std::atoi(line.c_str()) + by) + line.substr(space) + "\n";
    }
    return shifted;
}

// Each run of a pair with FRAME_TRACE in its environment writes FLIGHT_FILE in its directory at
// the first frame of a flight.
inline const std::string FLIGHT_FILE = "frames.txt";
inline const std::string FRAME_TRACE = "VYR_FRAME_TRACE=" + FLIGHT_FILE;

// How many flights a frame trace shows begun: each begins with a frame numbered 0 that stepped no
// ticks.
inline int flights_begun(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    int flights = 0;
    for (std::string line; std::getline(in, line);) flights += line == "0 0";
    return flights;
}

// The flight clock after a frame trace's lines, from `clock` before them: a flight's first frame
// starts it again.
inline int stepped_flight_clock(int clock, std::istream& frames) {
    for (int frame = 0, ticks = 0; frames >> frame >> ticks;) clock = frame == 0 ? 0 : clock + ticks;
    return clock;
}

// The flight clock of the last flight a frame trace shows begun: the clock units its frames stepped.
inline int flight_clock(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    return stepped_flight_clock(0, in);
}

// Holds a run of a pair (directories a and b) at `tick` until both have written `file` in their
// directories: with FLIGHT_FILE, the script's next lines act only once both flights have begun, as
// a fixed tick alone does not. A file both wrote long before the wait lines the runs up no closer:
// their later ticks may still lie seconds apart on busy cores, so what one run must not do before
// the other acted waits for a mark of the other's (capture_on_both). A flight's first frames are its
// lead-in, not yet drawn: a capture of it comes a second after the wait.
inline std::string wait_for_both(int tick, const std::string& file) {
    return std::to_string(tick) + " wait ../a/" + file + "\n" + std::to_string(tick) + " wait ../b/" + file + "\n";
}

// A mark a script's "wait" line waits for, made by the test.
inline void make_mark(const std::filesystem::path& mark) { std::ofstream(mark).put('\n'); }

// Whether a run's "touch" line made `mark` within `limit`; no longer once `over` is set, or once a
// pair ended its runs on a link lost unasked.
inline bool await_mark(const std::filesystem::path& mark, std::chrono::seconds limit,
                       const std::atomic<bool>* over = nullptr) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(mark)) {
        if ((over && *over) || runs_ended_on_lost_link() || std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The mark each run of a pair leaves in its directory once its capture_on_both series ended.
inline std::string done_mark(const std::string& stem) { return stem + ".done"; }

// A series of captures of a flight (capture_series, stem-N.ppm) on both runs of a pair before
// either goes on: the flight may be drawn seconds after both began it on busy cores. Each marks its
// series done in its directory and waits for the other's, so that neither ends the flight under
// the other's series, however far it ran ahead of the other. The lines end before tick +
// SERIES_TICKS + 10.
inline std::string capture_on_both(int tick, const std::string& stem) {
    const std::string done = done_mark(stem);
    return capture_series(tick, stem) + std::to_string(tick + SERIES_TICKS) + " touch " + done + "\n" +
           wait_for_both(tick + SERIES_TICKS + 5, done);
}

// The preferences file of a player who has been through a quick start before.
inline const std::pair<std::string, std::string> RETURNING_PLAYER{"prefs.cfg", "Quick Start Game Runs=1\r\n"};

}  // namespace vyr::e2e
