// The flight's clock, read on every floor of the game: mission time, the frame's length and the
// time acceleration. The frame loop sets them; everything else reads them.
#pragma once

#include <cstdint>

namespace vyr {

constexpr int32_t MAX_FRAME_TICKS = 200;
constexpr int32_t MAX_TIME_ACCELERATION = 8;

// Mission time in 1/200 s ticks from the start of a flight; 0 through the lead-in frames.
extern int32_t game_clock;
// The last frame's length: 1..200 ticks, 0 in a lead-in frame.
extern int32_t frame_ticks;
// The length of the frame, or of the flight model's share of it, in seconds.
extern double frame_seconds;
extern double frame_rate;  // 5.0 in a lead-in frame
// frame_seconds as a 1.31 fraction.
extern int32_t frame_fraction;
extern double average_frame_rate;
extern int32_t frame_count;
// Simulation steps a frame (1, 2, 4 or 8), taken each frame from the request of the time keys.
extern int32_t time_acceleration;
extern int32_t time_acceleration_request;

}  // namespace vyr
