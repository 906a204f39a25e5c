#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/timer/timer.h"

namespace vyr::platform {
namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

std::atomic<SteadyClock::rep> first_period_at{0};

// A period whose work takes twice its 10 ms of real time, as a starved game's can.
void slow_tick() {
    SteadyClock::rep none = 0;
    first_period_at.compare_exchange_strong(none, SteadyClock::now().time_since_epoch().count());
    std::this_thread::sleep_for(milliseconds(20));
}

// A game that falls behind a held clock and whose periods each outlast real time is caught up
// on the periods due when the catch-up starts: counting those that fall due while they run, each
// period made more due than it ran, and the catch-up never ended.
TEST(HeldClock, ACatchUpWhosePeriodsOutlastRealTimeRunsOnlyThoseDueWhenItStarts) {
    set_clock_mode(ClockMode::VIRTUAL);
    first_period_at = 0;
    start_periodic_timer(slow_tick);
    const auto held = SteadyClock::now();
    hold_to_real_time(true);
    std::this_thread::sleep_for(milliseconds(200));

    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    std::thread catching_up([&] {
        catch_up_held_clock();
        std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    });
    bool in_time;
    {
        std::unique_lock lock(mutex);
        in_time = changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended; });
    }
    const uint64_t ran = timer_periods();
    stop_periodic_timer();  // ends a catch-up that would not end by itself
    catching_up.join();
    hold_to_real_time(false);

    ASSERT_TRUE(in_time) << "the catch-up was still running after " << ran << " periods";
    EXPECT_GE(ran, 20u) << "the periods the 200 ms made due";
    // Its first period starts once the catch-up has read the clock: none ran that was due only later.
    const SteadyClock::time_point first{SteadyClock::duration(first_period_at.load())};
    EXPECT_LE(milliseconds(10) * ran, first - held) << "a period came due only during the catch-up";
}

}  // namespace
}  // namespace vyr::platform
