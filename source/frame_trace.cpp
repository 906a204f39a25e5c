#include "source/frame_trace.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace vyr {

namespace {

std::FILE* trace_file = nullptr;
bool trace_looked_up = false;

}  // namespace

void trace_frame_time(int32_t frame, int32_t ticks) {
    if (!trace_looked_up) {
        trace_looked_up = true;
        const char* path = std::getenv("VYR_FRAME_TRACE");
        if (path && *path) trace_file = std::fopen(path, "a");
    }
    if (!trace_file) return;
    std::fprintf(trace_file, "%" PRId32 " %" PRId32 "\n", frame, ticks);
    // The program ends without closing files: each line is out before the next frame.
    std::fflush(trace_file);
}

}  // namespace vyr
