// Whether one machine of a linked pair shows the other's aircraft where it flies. With
// OTHER_AIRCRAFT_TRACE in a run's environment every digest line of its script also appends a
// line to AIRCRAFT_TRACE_FILE in its directory: its own position and, for the other player's
// drone, the position it holds and the screen point it projects to. The other run's own
// positions make the track the drone must lie on; a capture taken with the digest must show
// something other than sky or ground at the projected point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"

namespace vyr::e2e {

inline constexpr const char* AIRCRAFT_TRACE_FILE = "aircraft.txt";
inline const std::string OTHER_AIRCRAFT_TRACE = std::string("VYR_AIRCRAFT_TRACE=") + AIRCRAFT_TRACE_FILE;

struct WorldPoint {
    double x = 0, y = 0, z = 0;
};

struct AircraftSighting {
    int clock = 0;
    long long real = 0;  // milliseconds by the machine's monotonic clock, which both runs share
    WorldPoint own;
    bool other_seen = false;  // this machine has a drone for the other player
    WorldPoint other;
    bool out = false;  // its drone is out of the world
    bool on_screen = false;
    int screen_x = 0, screen_y = 0;
    std::vector<int> scores;  // the deathmatch score of each player number
};

inline double distance(const WorldPoint& a, const WorldPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The lines a run's digests wrote, in order.
inline std::vector<AircraftSighting> read_aircraft_trace(const std::filesystem::path& home) {
    std::vector<AircraftSighting> sightings;
    std::ifstream in(home / AIRCRAFT_TRACE_FILE);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        AircraftSighting s;
        for (std::string word; words >> word;) {
            if (word == "clock") {
                words >> s.clock;
            } else if (word == "real") {
                words >> s.real;
            } else if (word == "own") {
                words >> s.own.x >> s.own.y >> s.own.z;
            } else if (word == "player") {
                int player;
                s.other_seen = bool(words >> player >> s.other.x >> s.other.y >> s.other.z);
            } else if (word == "out") {
                s.out = true;
            } else if (word == "at") {
                s.on_screen = bool(words >> s.screen_x >> s.screen_y);
            } else if (word == "scores") {
                for (int score; words >> score;) s.scores.push_back(score);
            }
        }
        sightings.push_back(s);
    }
    return sightings;
}

// How far the point lies from the nearest own position of the other run.
inline double distance_to_track(const WorldPoint& point, const std::vector<AircraftSighting>& track) {
    double nearest = INFINITY;
    for (const AircraftSighting& s : track) nearest = std::min(nearest, distance(point, s.own));
    return nearest;
}

// Pixels within `half` of the point unlike both the pixels `shift` to its left and to its right
// on the same row: an aircraft stands out from the sky and ground, which run level across.
inline int pixels_standing_out(const Capture& capture, int x, int y, int half = 6, int shift = 24) {
    auto unlike = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48;
    };
    int count = 0;
    for (int py = std::max(0, y - half); py <= std::min(capture.height - 1, y + half); ++py)
        for (int px = std::max(shift, x - half); px <= std::min(capture.width - 1 - shift, x + half); ++px) {
            const std::array<int, 3> here = capture.at(px, py);
            count += unlike(here, capture.at(px - shift, py)) && unlike(here, capture.at(px + shift, py));
        }
    return count;
}

// The sighting's capture shows the other aircraft where this machine holds it, and that is on
// the other machine's own track (within `tolerance` world units).
inline testing::AssertionResult shows_other_aircraft(const AircraftSighting& sighting, const Capture& capture,
                                                     const std::vector<AircraftSighting>& other_track,
                                                     double tolerance) {
    if (!sighting.other_seen) return testing::AssertionFailure() << "no drone for the other player";
    const double off_track = distance_to_track(sighting.other, other_track);
    if (off_track > tolerance)
        return testing::AssertionFailure() << "the other aircraft is held " << off_track << " units from its track";
    if (!sighting.on_screen) return testing::AssertionFailure() << "the other aircraft is off the screen";
    const int standing_out = pixels_standing_out(capture, sighting.screen_x, sighting.screen_y);
    if (standing_out < 4)
        return testing::AssertionFailure() << "nothing at " << sighting.screen_x << "," << sighting.screen_y << " ("
                                           << standing_out << " pixels stand out)";
    return testing::AssertionSuccess();
}

}  // namespace vyr::e2e
