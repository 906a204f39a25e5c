// The band threads: worker threads that draw the screen in horizontal bands beside the calling
// thread, each band's rows by one thread alone.
#pragma once

namespace vyr::platform::accel {

// How many threads draw, the calling one included; values below 1 are taken as 1 and values
// beyond MAX_BAND_THREADS as that. With 1 there are no workers.
constexpr int MAX_BAND_THREADS = 16;
void start_band_threads(int threads);
int band_thread_count();

// Calls draw_band(top, bottom) for bands of rows top..bottom - 1 that together cover the screen
// once, on the workers and on the calling thread at the same time, and returns when every band is
// drawn. Only one thread may call it at a time.
void draw_in_bands(void (*draw_band)(int top, int bottom));

}  // namespace vyr::platform::accel
