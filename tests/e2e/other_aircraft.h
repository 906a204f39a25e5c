// Whether one machine of a linked pair shows the other's aircraft where it flies. With
// OTHER_AIRCRAFT_TRACE in a run's environment every digest line of its script also appends a
// line to AIRCRAFT_TRACE_FILE in its directory: its own position and, for the other player's
// drone, the position it holds and the screen point it projects to. The other run's own
// positions make the track the drone must lie on; a capture taken with the digest must show
// something other than sky, ground, cockpit or symbology at the projected point, as much as
// the aircraft shows at its distance.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
    std::vector<int> players;  // the player number of each drone it holds for another, in order; the last told above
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
                if (s.other_seen) s.players.push_back(player);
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

inline bool unlike(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48;
}

// The head-up display's symbology, and the ground: greener than red and blue, as no aircraft is.
inline bool greenish(const std::array<int, 3>& pixel) { return pixel[1] > pixel[0] + 8 && pixel[1] > pixel[2] + 8; }

inline constexpr int LOOK_SHIFT = 24;

// Pixels within `half` of the point that are not green and unlike both the pixels LOOK_SHIFT to
// their left and right on the same row (an aircraft stands out from the sky and ground, which run
// level across) and, when given, the same pixel of `without`, a view with the same cockpit and no
// aircraft there: the cockpit's frame, as dark as an aircraft, is not taken for it.
inline int aircraft_pixels(const Capture& capture, const Capture* without, int x, int y, int half) {
    int count = 0;
    for (int py = std::max(0, y - half); py <= std::min(capture.height - 1, y + half); ++py)
        for (int px = std::max(LOOK_SHIFT, x - half); px <= std::min(capture.width - 1 - LOOK_SHIFT, x + half); ++px) {
            const std::array<int, 3> here = capture.at(px, py);
            count += !greenish(here) && unlike(here, capture.at(px - LOOK_SHIFT, py)) &&
                     unlike(here, capture.at(px + LOOK_SHIFT, py)) && (!without || unlike(here, without->at(px, py)));
        }
    return count;
}

// The sighting's capture shows the other aircraft where this machine holds it, and that is on
// the other machine's own track (within `tolerance` world units). `without` is a view with the
// same cockpit and no other aircraft in it, the other player's own.
inline testing::AssertionResult shows_other_aircraft(const AircraftSighting& sighting, const Capture& capture,
                                                     const std::vector<AircraftSighting>& other_track, double tolerance,
                                                     const Capture* without = nullptr) {
    if (!sighting.other_seen) return testing::AssertionFailure() << "no drone for the other player";
    const double off_track = distance_to_track(sighting.other, other_track);
    if (off_track > tolerance)
        return testing::AssertionFailure() << "the other aircraft is held " << off_track << " units from its track";
    if (!sighting.on_screen) return testing::AssertionFailure() << "the other aircraft is off the screen";
    // Seen from behind, the aircraft spans about a million units over its distance in pixels: 10
    // at 100,000 (390 ft), 1.5 at a loaded run's 650,000.
    const double span = 1e6 / distance(sighting.own, sighting.other);
    // Half that span around the point, and 6 more for a drone moved since the frame was drawn.
    const int half = 6 + int(span / 2);
    // A quarter of the square the span makes, never fewer than 2 (a view without it shows 0 or 1).
    const int needed = std::max(2, int(span * span / 4));
    const int seen = aircraft_pixels(capture, without, sighting.screen_x, sighting.screen_y, half);
    if (seen < needed)
        return testing::AssertionFailure() << "nothing at " << sighting.screen_x << "," << sighting.screen_y << ": "
                                           << seen << " of " << needed << " pixels within " << half;
    return testing::AssertionSuccess() << seen << " of " << needed << " pixels within " << half;
}

// Beyond this the other aircraft spans under 2 pixels, as few as a view without it can show.
inline constexpr double SIGHT_DISTANCE = 500000;

// A drone held on the other machine's track, but off the screen or beyond SIGHT_DISTANCE: no look
// can tell whether it is drawn. Each machine flies by its own clock, and on a loaded machine the
// two lag real time by amounts of their own, seconds of flight apart.
inline bool out_of_sight(const AircraftSighting& sighting, const std::vector<AircraftSighting>& other_track,
                         double tolerance) {
    return sighting.other_seen && distance_to_track(sighting.other, other_track) <= tolerance &&
           (!sighting.on_screen || distance(sighting.own, sighting.other) > SIGHT_DISTANCE);
}

// ALPHA's looks, s0.ppm on in `home`, each judged against its sighting: how many were in sight and
// how many of those show the other aircraft, and every look's verdict for the message of a test
// that finds too few.
struct JudgedLooks {
    int in_sight = 0;
    int shown = 0;
    std::string verdicts;
};
inline JudgedLooks judge_looks(const std::filesystem::path& home, const std::vector<AircraftSighting>& sightings,
                               const std::vector<AircraftSighting>& other_track, double tolerance,
                               const Capture* without) {
    JudgedLooks judged;
    for (size_t i = 0; i < sightings.size(); ++i) {
        const Capture look = read_capture(home / ("s" + std::to_string(i) + ".ppm"));
        const testing::AssertionResult seen = shows_other_aircraft(sightings[i], look, other_track, tolerance, without);
        const bool in_sight = !out_of_sight(sightings[i], other_track, tolerance);
        judged.in_sight += in_sight;
        judged.shown += in_sight && seen;
        judged.verdicts += "\nlook " + std::to_string(i) + " at clock " + std::to_string(sightings[i].clock) + ": " +
                           seen.message() + (in_sight ? "" : " (out of sight)");
    }
    return judged;
}

}  // namespace vyr::e2e
