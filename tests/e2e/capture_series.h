// A series of captures that shows a change within a generous window: a capture at one tick after
// a press shows only how busy the machine was, as a screen may take seconds to change under load.
// The script takes the series; the test reads the first capture that shows what it checks. Use a
// series for what the test only checks afterwards; where the script's next step must wait for a
// screen, the test watches a recording live and makes the mark the script waits for (a look, as
// in two_player_return_test), judging each frame by a `Shows` as here.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture.h"

namespace vyr::e2e {

// Twenty seconds of the held clock: a screen change took up to five on a machine loaded fourfold.
inline constexpr int SERIES_CAPTURES = 40, SERIES_STEP = 50, SERIES_TICKS = SERIES_CAPTURES * SERIES_STEP;

inline std::string series_capture_name(const std::string& stem, int i) { return stem + "-" + std::to_string(i) + ".ppm"; }

// Script lines: `count` captures, stem-0.ppm on, `step` ticks apart from `tick`.
inline std::string capture_series(int tick, const std::string& stem, int count = SERIES_CAPTURES, int step = SERIES_STEP) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += std::to_string(tick + step * i) + " capture " + series_capture_name(stem, i) + "\n";
    return lines;
}

// The captures of the series in `home`, as far as they were taken.
inline std::vector<Capture> read_series(const std::filesystem::path& home, const std::string& stem,
                                        int count = SERIES_CAPTURES) {
    std::vector<Capture> series;
    for (int i = 0; i < count && std::filesystem::exists(home / series_capture_name(stem, i)); ++i)
        series.push_back(read_capture(home / series_capture_name(stem, i)));
    return series;
}

// The first capture of the series in `home` that `shows` holds for; none when no capture does.
// With `settled` set, only one that the next capture repeats within that rectangle (x0, y0, x1,
// y1), so that a screen still fading in is not taken for the one it becomes. Never a black one:
// it shows no screen, yet passes for one that differs from another, and lasting two captures on a
// loaded machine it passes for settled.
struct Rectangle {
    int x0, y0, x1, y1;
};
using Shows = std::function<bool(const Capture&)>;
inline std::optional<Capture> first_showing(const std::filesystem::path& home, const std::string& stem, const Shows& shows,
                                            std::optional<Rectangle> settled = std::nullopt,
                                            int count = SERIES_CAPTURES) {
    const auto drawn = [&](const Capture& c) { return !is_black(c) && shows(c); };
    std::optional<Capture> last;
    for (Capture& c : read_series(home, stem, count)) {
        if (!settled) {
            if (drawn(c)) return c;
            continue;
        }
        if (last && drawn(*last) && same_pixels(*last, c, settled->x0, settled->y0, settled->x1, settled->y1))
            return last;
        last = std::move(c);
    }
    return std::nullopt;
}

}  // namespace vyr::e2e
