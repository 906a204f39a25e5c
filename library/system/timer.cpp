#include "library/system/timer.h"

#include "library/system/event.h"
#include "library/system/exit.h"
#include "library/system/key.h"
#include "library/system/thread.h"
#include "library/system/winmain.h"
#include "platform/timer/timer.h"

namespace vyr {

std::atomic<int> tick_count{0};

namespace {

std::atomic<int> last_clock{0};  // keeps read_clock monotonic across the half-tick boundary
std::atomic<int> last_frame_clock{0};

}  // namespace

void on_timer_tick() {
    if (shutting_down.load()) {
        platform::stop_periodic_timer();
        return;
    }
    if (!app_active.load()) return;
    int ticks = tick_count.fetch_add(1) + 1;
    bool keys_held = age_held_keys();
    // Merged into a tick still unread, so that a reader held for long (a press waiting on a link)
    // finds every key pressed meanwhile.
    bool buttons_held = post_timer_event({EV_TIMER, 0, 0, 0, ticks});
    if (platform::clock_mode() == platform::ClockMode::VIRTUAL) {
        wake_idle_thread();  // sleepers may be due
        return;
    }
    // A game left on a menu sleeps until its threads' times, the Idle thread waking on its own;
    // only a held button wants each tick at once (a spinner repeats by them) and held keys age by them.
    if (buttons_held || keys_held) platform::keep_next_period();
    if (buttons_held) wake_idle_thread();
}

int start_timer() { return platform::start_periodic_timer(on_timer_tick) ? 1 : 0; }

void stop_timer() { platform::stop_periodic_timer(); }

int read_clock() {
    platform::run_due_periods();
    // The period flips to its first half a moment before the tick lands, and keeps flipping
    // while the program is inactive: never let either show as the clock stepping back.
    int half = (app_active.load() && platform::in_second_half_of_period()) ? 1 : 0;
    int now = 2 * tick_count.load() + half;
    int last = last_clock.load();
    while (now > last && !last_clock.compare_exchange_weak(last, now)) {
    }
    return now > last ? now : last;
}

int read_coarse_clock() {
    platform::run_due_periods();
    return 2 * tick_count.load();
}

std::chrono::steady_clock::time_point clock_time(int units) {
    uint64_t period = platform::timer_periods();  // the period in which the clock read as below
    return platform::period_start(period) + (units - read_coarse_clock()) * std::chrono::milliseconds(1000 / CLOCK_RATE);
}

int get_frame_time() {
    int now = read_clock();
    int elapsed = now - last_frame_clock.exchange(now);
    if (elapsed < 1) return 1;
    if (elapsed > CLOCK_RATE) return CLOCK_RATE;
    return elapsed;
}

void wait_clock(int units) {
    int start = read_clock();
    while (read_clock() - start <= units) platform::wait_periods(1);
}

}  // namespace vyr
