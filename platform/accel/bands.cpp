#include "platform/accel/bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/accel/framebuffer.h"

namespace vyr::platform::accel {

namespace {

// Small enough that a thread that drew an empty band finds another, large enough that a
// triangle's edges are set up again only every so many rows.
constexpr int BAND_ROWS = 16;
constexpr int BANDS = (SCREEN_HEIGHT + BAND_ROWS - 1) / BAND_ROWS;

using DrawBand = void (*)(int, int);

class Workers {
public:
    ~Workers() { stop(); }

    int threads() const { return int(workers_.size()) + 1; }

    void start(int threads) {
        stop();
        for (int i = 1; i < threads; ++i)
            workers_.emplace_back([this] { work(); });
    }

    // With no workers the calling thread takes every band itself.
    void draw(DrawBand draw_band) {
        uint32_t job;
        {
            std::lock_guard lock(mutex_);
            job = ++job_;
            draw_band_ = draw_band;
            drawn_ = 0;
            next_ = uint64_t(job) << 32;
        }
        wake_.notify_all();
        draw_bands_of(job, draw_band);
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return drawn_.load() == BANDS; });
    }

private:
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_)
            t.join();
        workers_.clear();
        stopping_ = false;
    }

    void work() {
        uint32_t seen = 0;
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
            if (stopping_)
                return;
            seen = job_;
            DrawBand draw_band = draw_band_;
            lock.unlock();
            draw_bands_of(seen, draw_band);
        }
    }

    // Takes the bands of `job` one at a time until none is left. A band is taken together with
    // the job's number, so that a worker that wakes late takes nothing of a later job.
    void draw_bands_of(uint32_t job, DrawBand draw_band) {
        uint64_t next = next_.load();
        for (;;) {
            if (next >> 32 != job || (next & 0xFFFFFFFF) >= uint64_t(BANDS))
                return;
            if (!next_.compare_exchange_weak(next, next + 1))
                continue;
            const int top = int(next & 0xFFFFFFFF) * BAND_ROWS;
            draw_band(top, std::min(top + BAND_ROWS, SCREEN_HEIGHT));
            if (drawn_.fetch_add(1) + 1 == BANDS) {
                std::lock_guard lock(mutex_);
                finished_.notify_one();
            }
            next = next_.load();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    bool stopping_ = false;
    uint32_t job_ = 0;
    DrawBand draw_band_ = nullptr;
    std::atomic<uint64_t> next_{0};  // the job's number above the next band's
    std::atomic<int> drawn_{0};
};

Workers workers;

}  // namespace

void start_band_threads(int threads) {
    threads = std::clamp(threads, 1, MAX_BAND_THREADS);
    if (threads != workers.threads())
        workers.start(threads);
}

int band_thread_count() { return workers.threads(); }

void draw_in_bands(void (*draw_band)(int top, int bottom)) { workers.draw(draw_band); }

}  // namespace vyr::platform::accel
