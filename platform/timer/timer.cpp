#include "platform/timer/timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/environment.h"

namespace vyr::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto PERIOD = std::chrono::milliseconds(10);
constexpr int64_t PERIOD_NS = 10'000'000;
constexpr uint64_t LONGEST_NAP = 100;  // periods the timer thread sleeps through unasked
constexpr uint64_t STALL_PERIODS = 10;  // periods late past its wake that make a stall
constexpr uint64_t NEVER = UINT64_MAX;

std::atomic<int> mode_read{-1};  // -1 until first read, else a ClockMode
std::atomic<TickFunction> tick_function{nullptr};
std::atomic<PeriodListener> period_listener{nullptr};
std::atomic<uint64_t> periods{0};

std::mutex timer_mutex;
std::condition_variable timer_cv;
bool stop_requested = false;
std::thread timer_thread;
std::atomic<bool> running{false};
// Serialises periods run by advance_virtual_clock from different threads.
std::mutex virtual_mutex;
// Real links holding the virtual clock to real time, and when and at which period the first
// opened; guarded by virtual_mutex.
int real_time_holds = 0;
int64_t hold_start_ns = 0;
uint64_t hold_start_period = 0;

// The real clock: when period 0 fell due, moved on past a stall; the period the timer thread
// sleeps until; the earliest period asked to run on time. Periods run under real_mutex.
std::mutex real_mutex;
std::atomic<int64_t> origin_ns{0};
std::atomic<uint64_t> timer_wake{0};
std::atomic<uint64_t> wanted_period{NEVER};
thread_local bool in_period = false;
thread_local bool in_catch_up = false;

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

void run_one_period() {
    uint64_t period = periods.fetch_add(1, std::memory_order_acq_rel) + 1;
    in_period = true;
    if (TickFunction tick = tick_function.load(std::memory_order_acquire)) tick();
    if (PeriodListener listener = period_listener.load(std::memory_order_acquire)) listener(period);
    in_period = false;
}

uint64_t periods_due(int64_t now) { return uint64_t((now - origin_ns.load()) / PERIOD_NS); }

void run_due_periods_locked() {
    int64_t now = now_ns();
    uint64_t due = periods_due(now);
    // After a stall (debugger, suspended process) the clock goes on from where it stopped rather
    // than firing a burst of catch-up periods.
    uint64_t latest = timer_wake.load() + STALL_PERIODS;
    if (due > latest) {
        origin_ns.fetch_add(int64_t(due - latest) * PERIOD_NS);
        due = latest;
    }
    while (periods.load() < due && running.load()) run_one_period();
}

void timer_thread_main() {
    std::unique_lock lock(timer_mutex);
    while (!stop_requested) {
        lock.unlock();
        {
            // A reader that holds the periods runs them up to now itself.
            std::unique_lock periods_lock(real_mutex, std::try_to_lock);
            if (periods_lock) run_due_periods_locked();
        }
        lock.lock();
        uint64_t ran = periods.load();
        uint64_t wake = std::max(std::min(wanted_period.exchange(NEVER), ran + LONGEST_NAP), ran + 1);
        timer_wake.store(wake);
        timer_cv.wait_until(lock, period_start(wake), [wake] { return stop_requested || wanted_period.load() < wake; });
    }
}

}  // namespace

ClockMode clock_mode() {
    int mode = mode_read.load(std::memory_order_acquire);
    if (mode < 0) {
        mode = choice_from_environment("VYR_CLOCK", {"real", "virtual"}, int(ClockMode::REAL), "the clock is real");
        mode_read.store(mode, std::memory_order_release);
    }
    return ClockMode(mode);
}

void set_clock_mode(ClockMode mode) { mode_read.store(int(mode), std::memory_order_release); }

bool start_periodic_timer(TickFunction tick) {
    std::lock_guard lock(timer_mutex);
    if (running.load()) return false;
    tick_function.store(tick, std::memory_order_release);
    periods.store(0);
    origin_ns.store(now_ns());
    timer_wake.store(LONGEST_NAP);
    wanted_period.store(NEVER);
    running.store(true);
    if (clock_mode() == ClockMode::REAL) {
        stop_requested = false;
        timer_thread = std::thread(timer_thread_main);
    }
    return true;
}

void stop_periodic_timer() {
    std::thread finished;
    {
        // A period running on another thread finishes first; one running here goes no further.
        std::unique_lock periods_lock(real_mutex, std::defer_lock);
        if (!in_period) periods_lock.lock();
        std::lock_guard lock(timer_mutex);
        if (!running.load()) return;
        running.store(false);
        tick_function.store(nullptr, std::memory_order_release);
        stop_requested = true;
        finished = std::move(timer_thread);
    }
    timer_cv.notify_all();
    // The tick function may itself stop the timer (from the timer thread): never join oneself.
    if (finished.joinable()) {
        if (finished.get_id() == std::this_thread::get_id())
            finished.detach();
        else
            finished.join();
    }
}

bool periodic_timer_running() { return running.load(std::memory_order_acquire); }

uint64_t timer_periods() {
    run_due_periods();
    return periods.load(std::memory_order_acquire);
}

void run_due_periods() {
    if (in_period || !running.load() || clock_mode() != ClockMode::REAL) return;
    if (periods_due(now_ns()) <= periods.load()) return;
    std::lock_guard lock(real_mutex);
    run_due_periods_locked();
}

void keep_next_period() {
    if (clock_mode() != ClockMode::REAL) return;
    uint64_t next = periods.load() + 1;
    uint64_t wanted = wanted_period.load();
    while (next < wanted && !wanted_period.compare_exchange_weak(wanted, next)) {
    }
    if (next < timer_wake.load()) {
        std::lock_guard lock(timer_mutex);
        timer_cv.notify_all();
    }
}

SteadyClock::time_point period_start(uint64_t period) {
    return SteadyClock::time_point(std::chrono::nanoseconds(origin_ns.load() + int64_t(period) * PERIOD_NS));
}

bool in_second_half_of_period() {
    if (clock_mode() == ClockMode::VIRTUAL || !running.load()) return false;
    return (now_ns() - origin_ns.load()) % PERIOD_NS >= PERIOD_NS / 2;
}

namespace {

// Under a hold, when the next virtual period falls due in real time. Called with virtual_mutex held.
int64_t next_held_period_ns() {
    uint64_t period = periods.load(std::memory_order_acquire);
    if (period < hold_start_period) {  // the timer restarted its count under the hold
        hold_start_period = period;
        hold_start_ns = now_ns();
    }
    return hold_start_ns + int64_t(period + 1 - hold_start_period) * PERIOD_NS;
}

}  // namespace

void advance_virtual_clock(int count) {
    if (clock_mode() != ClockMode::VIRTUAL) return;
    std::lock_guard lock(virtual_mutex);
    for (int i = 0; i < count && running.load(std::memory_order_acquire); ++i) {
        if (real_time_holds > 0) {
            int64_t wait_ns = next_held_period_ns() - now_ns();
            if (wait_ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait_ns));
        }
        run_one_period();
    }
}

void catch_up_held_clock() {
    if (clock_mode() != ClockMode::VIRTUAL || in_period) return;
    std::lock_guard lock(virtual_mutex);
    // The periods due now, not those that fall due while they run: a catch-up always ends.
    const int64_t now = now_ns();
    while (real_time_holds > 0 && running.load(std::memory_order_acquire) && next_held_period_ns() <= now) {
        in_catch_up = next_held_period_ns() + PERIOD_NS <= now;  // the game goes on after the last
        run_one_period();
    }
    in_catch_up = false;
}

bool catching_up_held_clock() { return in_catch_up; }

void hold_to_real_time(bool hold) {
    std::lock_guard lock(virtual_mutex);
    if (!hold) {
        if (real_time_holds > 0) --real_time_holds;
        return;
    }
    if (real_time_holds++ > 0) return;
    hold_start_ns = now_ns();
    hold_start_period = periods.load(std::memory_order_acquire);
}

void wait_periods(int count) {
    if (count <= 0) return;
    if (clock_mode() == ClockMode::VIRTUAL)
        advance_virtual_clock(count);
    else
        std::this_thread::sleep_for(count * PERIOD);
}

PeriodListener set_period_listener(PeriodListener listener) {
    return period_listener.exchange(listener, std::memory_order_acq_rel);
}

}  // namespace vyr::platform
