// Reading what a headless run captured: binary PPM files of the display.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vyr::e2e {

struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Outside the picture (a capture never written has no pixels) no colour: the test that read
    // it has failed already, and goes on to say what else it saw.
    std::array<int, 3> at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        size_t i = (size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline constexpr std::array<int, 3> WHITE = {255, 255, 255};

// How many pixels of the rectangle from (x0, y0) up to (x1, y1) are exactly `colour`.
inline int pixels_of_colour(const Capture& c, const std::array<int, 3>& colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += c.at(x, y) == colour;
    return count;
}

// The black a change of screens passes through, for a capture or two on a loaded machine: no
// channel lit above a dim 8.
inline bool is_black(const Capture& c) {
    return !c.rgb.empty() && std::all_of(c.rgb.begin(), c.rgb.end(), [](uint8_t v) { return v <= 8; });
}

// Whether two captures hold the same pixels in the rectangle from (x0, y0) up to (x1, y1).
inline bool same_pixels(const Capture& a, const Capture& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// The next PPM picture of `in`; none (width 0) at the end.
inline Capture read_picture(std::istream& in) {
    Capture c;
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> c.width >> c.height >> maximum)) return {};
    in.get();
    c.rgb.resize(size_t(c.width) * c.height * 3);
    in.read(reinterpret_cast<char*>(c.rgb.data()), std::streamsize(c.rgb.size()));
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(size_t(in.gcount()), c.rgb.size());
    return c;
}

inline Capture read_capture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    Capture c = read_picture(in);
    EXPECT_GT(c.width, 0) << path;
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << path << ": one picture";
    return c;
}

// The pictures of a script's "record" line, in the order presented.
inline std::vector<Capture> read_recording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Capture> frames;
    for (Capture c = read_picture(in); c.width > 0; c = read_picture(in)) frames.push_back(std::move(c));
    return frames;
}

// The frames of a recording that another process is still writing, read as they come.
class Frames {
public:
    explicit Frames(std::filesystem::path path) : path_(std::move(path)) {}
    // The next whole frame; none (width 0) while it is still being written, or not begun.
    Capture next() {
        std::ifstream in(path_, std::ios::binary);
        if (!in || !in.seekg(std::streamoff(offset_))) return {};
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        if (!(in >> magic >> width >> height >> maximum) || width <= 0 || height <= 0) return {};
        in.get();
        const auto header = size_t(std::streamoff(in.tellg())) - offset_;
        const size_t size = header + size_t(width) * size_t(height) * 3;
        std::error_code error;
        if (std::filesystem::file_size(path_, error) < offset_ + size || error) return {};
        in.seekg(std::streamoff(offset_));
        std::string bytes(size, '\0');
        in.read(bytes.data(), std::streamsize(size));
        offset_ += size;
        std::istringstream frame(bytes);
        return read_picture(frame);
    }

private:
    std::filesystem::path path_;
    size_t offset_ = 0;
};

enum class Shown { OTHER, MAIN_SCREEN, PREFERENCES_SCREEN };

// Which of the first menu screens a picture shows, by a pixel of a plate each has; `at` gives
// the picture's colour at a place.
template <typename Pixels>
Shown first_screen_of(const Pixels& at) {
    auto is_plate = [&](int x, int y) {
        std::array<int, 3> pixel = at(x, y);
        return pixel[0] > 60 && pixel[1] > 60 && pixel[2] > 60;
    };
    if (is_plate(45, 125)) return Shown::PREFERENCES_SCREEN;
    if (is_plate(405, 42)) return Shown::MAIN_SCREEN;
    return Shown::OTHER;
}

inline Shown first_screen(const Capture& c) {
    return first_screen_of([&](int x, int y) { return c.at(x, y); });
}

// The 3D view fills the top of the screen with sky; the menus have their dark grid there.
inline bool shows_flight(const Capture& c) {
    const auto pixel = c.at(60, 80);
    return pixel[2] > 120 && pixel[2] > pixel[0];
}

// The two-player screen, as `start`, a capture of it, shows it: its game and position rows.
inline bool on_two_player_screen(const Capture& start, const Capture& c) { return same_pixels(start, c, 320, 60, 639, 126); }

// The title line of the briefing map's subtitles box, white on the box's teal: the mission's title
// as the map comes up, then each section's as the briefing plays.
inline constexpr int SUBTITLES_TITLE_X0 = 90, SUBTITLES_TITLE_Y0 = 403, SUBTITLES_TITLE_X1 = 300, SUBTITLES_TITLE_Y1 = 418;
inline bool shows_subtitles_title(const Capture& c) {
    return pixels_of_colour(c, WHITE, SUBTITLES_TITLE_X0, SUBTITLES_TITLE_Y0, SUBTITLES_TITLE_X1, SUBTITLES_TITLE_Y1) > 50;
}
inline bool same_subtitles_title(const Capture& a, const Capture& b) {
    return same_pixels(a, b, SUBTITLES_TITLE_X0, SUBTITLES_TITLE_Y0, SUBTITLES_TITLE_X1, SUBTITLES_TITLE_Y1);
}

// The lines of white text under the title of the debrief's large report box: a flight ended by a
// crash reports how and the pilot's fate, one quit says only that the mission failed.
inline int debrief_report_lines(const Capture& c) {
    int lines = 0;
    bool inked_before = false;
    for (int y = 290; y < 478; ++y) {
        const bool inked = pixels_of_colour(c, WHITE, 90, y, 560, y + 1) > 0;
        lines += inked && !inked_before;
        inked_before = inked;
    }
    return lines;
}

// A war zone's list of missions under its title.
inline bool shows_mission_list(const Capture& c) { return pixels_of_colour(c, WHITE, 18, 78, 292, 110) > 200; }

// The menus' steel plates: light grey, nearly as red as blue, unlike the sky of a flight.
inline bool is_plate_colour(const std::array<int, 3>& pixel) {
    return pixel[0] > 60 && pixel[1] > 60 && pixel[2] > 60 && pixel[2] - pixel[0] < 30;
}

// The War Zone screen, where the mission choice starts: its four zone plates one above another,
// the grid between them.
inline bool shows_war_zone(const Capture& c) {
    for (int y : {50, 150, 245, 340})
        if (!is_plate_colour(c.at(420, y))) return false;
    for (int y : {118, 215, 310})
        if (is_plate_colour(c.at(420, y))) return false;
    return true;
}

}  // namespace vyr::e2e
