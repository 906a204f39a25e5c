/*
 * Holds the flight clock. Time acceleration and its request start at one step a frame, and every
 * other value starts at zero.
 */
#include "source/base/frame_clock.h"

namespace vyr {

int32_t game_clock = 0;
int32_t frame_ticks = 0;
double frame_seconds = 0.0;
double frame_rate = 0.0;
int32_t frame_fraction = 0;
double average_frame_rate = 0.0;
int32_t frame_count = 0;
int32_t time_acceleration = 1;
int32_t time_acceleration_request = 1;

}  // namespace vyr
