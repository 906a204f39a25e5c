// The 10 ms periodic timer and the clock source behind it.
//
// In the real mode the periods fall due every 10 ms by the monotonic clock and each is run once,
// in order: by a thread of its own when someone needs it on time, else by whoever reads the clock
// first, so that an idle program sleeps through the periods nobody needs. In the virtual mode
// time never moves by itself: whoever would otherwise wait advances it, period by period, so a
// scripted run is reproducible to the tick and runs as fast as the machine allows.
#pragma once

#include <chrono>
#include <cstdint>

namespace vyr::platform {

enum class ClockMode { REAL, VIRTUAL };

using TickFunction = void (*)();

// The mode is read once from VYR_CLOCK ("real" or "virtual"; real when unset, and when another
// value, which is named on stderr). Tests may set it before the timer starts.
ClockMode clock_mode();
void set_clock_mode(ClockMode mode);

// Starts calling `tick` once per 10 ms period; false when a timer already runs.
bool start_periodic_timer(TickFunction tick);
// Stops the timer; the tick function is not called again once this returns.
void stop_periodic_timer();
bool periodic_timer_running();

// Periods elapsed since the timer started, whether or not the tick function did anything; the
// real clock runs the due ones first.
uint64_t timer_periods();

// Real clock: runs, in order on the calling thread, every period that is due and has not run.
// Whoever reads the clock calls it first. Inside a period, and under the virtual clock, a no-op.
void run_due_periods();
// Real clock: the next period runs when it falls due even if nobody reads the clock, instead of
// when the timer thread next wakes (at least once a second). A tick or a listener that needs
// every period on time asks in each.
void keep_next_period();
// Real clock: when `period` falls due.
std::chrono::steady_clock::time_point period_start(uint64_t period);

// True during the second 5 ms half of the current period (virtual clock, or no timer: never).
bool in_second_half_of_period();

// Virtual clock: runs `periods` periods now, on the calling thread. Real clock: does nothing.
void advance_virtual_clock(int periods);

// While a link to another machine is open (true once per open, false once per close; they nest),
// a virtual period never runs ahead of the real time since the first opened, so that two processes keep time alike and a
// silent peer still times out.
void hold_to_real_time(bool hold);

// Under a held virtual clock, runs now the periods real time has made due, as a read of the real
// clock does; otherwise nothing. A game that falls behind real time while it draws catches up only
// at its waits, so a link calls this before it starts a time-out: else the lag runs the time-out
// down at once and a partner that answers in time is taken for silent.
void catch_up_held_clock();
// True on the thread running a catch-up's periods but its last: they pass with no frame of the
// game between them, so what would act on one waits for the last, after which the game goes on.
bool catching_up_held_clock();

// The one way to wait: `periods` periods pass, slept through under the real clock and run now,
// on the calling thread, under the virtual one.
void wait_periods(int periods);

// Called after every period, after the tick function, on the thread that ran the period. Setting
// one answers the listener it replaces, so that a watcher can pass each period on to it.
using PeriodListener = void (*)(uint64_t period);
PeriodListener set_period_listener(PeriodListener listener);

}  // namespace vyr::platform
