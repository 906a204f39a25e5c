// The frame clock's trace, which tests switch on to see that two linked machines step alike: while
// VYR_FRAME_TRACE names a file, every frame of a flight appends "N T" to it, its number in the
// flight and the ticks it stepped.
#pragma once

#include <cstdint>

namespace vyr {

void trace_frame_time(int32_t frame, int32_t ticks);

}  // namespace vyr
