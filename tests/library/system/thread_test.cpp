/*
 * Tests for the cooperative thread scheduler, run mostly under the virtual clock. The areas
 * covered are how picks are shared by priority cost, waits on flags, sleeps and idleness, the
 * scheduler lock, the background state, waking under the real clock, repeatable runs, the drawing
 * context kept per thread, escape points, thread ends and fatal texts. Most scenarios run their
 * body as the System thread through run_as_system and compare the string it returns. The threads
 * they create report back through the shared globals below. Tests that must end the process run in
 * an EXPECT_EXIT child and report as digits on stderr before calling _Exit.
 */
#include "library/system/thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "library/debug/fatal.h"
#include "library/graphics/screen.h"
#include "library/system/escape.h"
#include "library/system/event.h"
#include "library/system/timer.h"
#include "library/system/winmain.h"
#include "tests/library/system/system_scenario.h"
#include "platform/timer/timer.h"

namespace vyr {
namespace {

using Threaded = SystemScenarios;
using ThreadedScheduler = Threaded;
using ThreadedWaits = Threaded;
using ThreadedContext = Threaded;
using ThreadedEnd = Threaded;
using ThreadedFatal = Threaded;
using ThreadedWakeUp = Threaded;

std::string number(long value) { return std::to_string(value); }

// A trace the threads of a scenario append to; each process has its own.
std::string trace;
// Atomic because System waits on it with wait_for_flag, which takes its address.
std::atomic<int> done{0};
int runs_a = 0, runs_b = 0;

// Keeps a thread runnable while it gives up every pick it gets, so it takes picks without doing
// anything.
void yield_forever() {
    for (;;) yield_thread();
}

// Blocks for good: the virtual clock only moves while nobody but Idle can run.
void block_forever() {
    // Static so the flag's address stays valid for as long as the thread waits on it.
    static std::atomic<int> never{0};
    wait_for_flag(&never);
}

// Once done is set, the thread stops counting but keeps yielding, so it stays runnable and the
// counts freeze at the total.
void count_runs(int& runs, char name) {
    for (;;) {
        if (!done) {
            ++runs;
            // Only the first nine picks are recorded, which is enough to show the pattern
            // "BAABAABAA".
            if (trace.size() < 9) trace += name;
            // The run stops at 3000 picks in all: with A picked twice per B, that gives A=2000 and
            // B=1000.
            if (runs_a + runs_b == 3000) done = 1;
        }
        yield_thread();
    }
}

TEST_F(ThreadedScheduler, SystemRunsOnAndIdleGetsOnePickInTenThousand) {
    // Priorities 100 and 1,000,000: Idle's cost drains by System's charge on every pick.
    std::string output = run_as_system([] {
        std::string idle_runs;
        int start = read_clock();
        // With costs of 100 and 1,000,000, Idle wins once every 1,000,000 / 100 = 10,000 yields:
        // at 10000, 20000 and 30000.
        for (int i = 1; i <= 30000; ++i) {
            // Cleared before each yield, so a set flag afterwards shows that Idle ran inside that
            // yield.
            idle_flag = 0;
            yield_thread();
            if (idle_flag) idle_runs += number(i) + " ";
        }
        // System never blocks, so the virtual clock never moves and the difference is 0.
        return idle_runs + "clock +" + number(read_clock() - start);
    });
    EXPECT_EQ(output, "10000 20000 30000 clock +0");
}

TEST_F(ThreadedScheduler, PrioritiesShareThePicksByCostAndTiesGoToTheHighestRecord) {
    std::string output = run_as_system([] {
        create_thread("A", [] { count_runs(runs_a, 'A'); });
        uint32_t b = create_thread("B", [] { count_runs(runs_b, 'B'); });
        // B gets a priority twice A's, so it is charged twice as much per pick and gets half as
        // many picks.
        set_thread_priority_by_id(b, 200);
        wait_for_flag(&done);
        return trace + " A=" + number(runs_a) + " B=" + number(runs_b);
    });
    // Both start at cost 100, so B (the higher record) goes first; then A runs twice per B.
    EXPECT_EQ(output, "BAABAABAA A=2000 B=1000");
}

TEST_F(ThreadedScheduler, RecordsKeepPrioritiesAndShortNames) {
    std::string output = run_as_system([] {
        std::string text;
        // The priority drifts back by one a pick, so the first reading of 9999 shows the lowering
        // left it at 10000.
        lower_thread_priority();
        for (int i = 0; i < 3; ++i) {
            yield_thread();
            text += number(thread_table[0].priority) + " ";  // drifts back by one a pick
        }
        set_thread_priority(DEFAULT_THREAD_PRIORITY);
        // The name keeps only its first 15 characters, as "A twenty charac" in the expected text
        // shows.
        uint32_t id = create_thread("A twenty character n", yield_forever);
        // The new thread lands in record 2.
        ThreadRecord& a = thread_table[2];
        text += std::string(a.name) + "|";
        auto priorities = [&] { return number(a.priority) + "/" + number(a.base_priority) + " "; };
        // high and top change only the current priority (10, then 1); by_id sets both the current
        // and the base priority to 300.
        set_thread_priority_high(id);
        text += priorities();
        set_thread_priority_top(id);
        text += priorities();
        set_thread_priority_by_id(id, 300);
        text += priorities();
        // Neither id matches a thread, so both calls change nothing and the record still reads
        // 300/300.
        set_thread_priority_by_id(0, 5);  // a free record's id names no thread
        set_thread_priority_by_id(uint32_t(-1), 5);
        text += priorities();
        // Record 3 is free, and the call with id 0 left its priority at 0.
        text += number(thread_table[3].priority);
        return text;
    });
    EXPECT_EQ(output, "9999 9998 9997 A twenty charac|10/100 1/100 300/300 300/300 0");
}

TEST_F(ThreadedWaits, FlagSleepAndIdleConditions) {
    std::string output = run_as_system([] {
        static std::atomic<int> flag{0};
        create_thread("W", [] {
            wait_for_flag(&flag);
            trace += "W1 ";
            flag = 0;
            yield_thread();  // the condition outlives the pick that met it
            trace += "W2 ";
            wait_for_flag(nullptr);
            trace += "W3 ";
            yield_forever();
        });
        // W is not picked in these 1000 yields, because its flag is still 0.
        for (int i = 0; i < 1000; ++i) yield_thread();
        trace += "S ";
        // Setting the flag makes W runnable, so it runs during the yields that follow, before the
        // next "S ".
        flag = 1;
        for (int i = 0; i < 1000; ++i) yield_thread();
        trace += "S ";
        flag = 1;
        yield_thread();
        yield_thread();  // W ran last time at cost 0; now the tie goes to its higher record
        return trace;
    });
    EXPECT_EQ(output, "S W1 S W2 W3 ");
}

TEST_F(ThreadedWaits, SleepersWakeExactlyWhenDue) {
    std::string output = run_as_system([] {
        // Static so that the capture-free thread lambda can read it.
        static int start = read_clock();
        create_thread("A", [] {
            for (int i = 0; i < 3; ++i) {
                // Only A and System are waiting, so the virtual clock jumps straight to each wake:
                // +50, +100 and +150, then System at +200.
                sleep_thread(50);
                trace += "A+" + number(read_clock() - start) + " ";
            }
        });
        sleep_thread(200);
        return trace + "S+" + number(read_clock() - start);
    });
    EXPECT_EQ(output, "A+50 A+100 A+150 S+200");
}

TEST_F(ThreadedWaits, TenMinutesOfGameTimePassAtOnce) {
    std::string output = run_as_system([] {
        int start = read_clock();
        // The expected 120000 puts CLOCK_RATE at 200 units a second. The clock jumps there without
        // waiting in real time.
        sleep_thread(10 * 60 * CLOCK_RATE);
        return "S+" + number(read_clock() - start);
    });
    EXPECT_EQ(output, "S+120000");
}

TEST_F(ThreadedWaits, WaitUntilIdleReturnsOnceEveryOtherThreadHasBlocked) {
    std::string output = run_as_system([] {
        create_thread("A", [] {
            for (; runs_a < 5; ++runs_a) yield_thread();
            wait_for_flag(&done);  // never set
        });
        idle_flag = 0;
        wait_until_idle();
        // The expected "cleared" shows that System's record no longer holds a wait flag once the
        // wait returns.
        return "A=" + number(runs_a) + (thread_table[0].wait_flag ? " kept" : " cleared");
    });
    EXPECT_EQ(output, "A=5 cleared");
}

TEST_F(ThreadedWaits, LockedSchedulerRunsTheHolderAlone) {
    std::string output = run_as_system([] {
        create_thread("A", [] {
            runs_a = 1;
            done = 1;
            block_forever();
        });
        int start = read_clock();
        lock_scheduler();
        for (int i = 0; i < 100; ++i) yield_thread();
        sleep_thread(50);  // recorded all the same: System is not picked before +50
        // Under the lock this returns without A having run, and the clock has not moved, as the
        // A=0 clock+0 in the expected text shows.
        wait_for_flag(&done);
        std::string text = "A=" + number(runs_a) + " clock+" + number(read_clock() - start);
        unlock_scheduler();
        // Now A is picked, sets done and blocks for good, and System resumes only once its sleep
        // recorded at +50 is due.
        wait_for_flag(&done);
        return text + " then A=" + number(runs_a);
    });
    EXPECT_EQ(output, "A=0 clock+0 then A=1");
}

TEST_F(ThreadedWaits, YieldIfDueHandsOverOnlyAfterTheTimeSlice) {
    std::string output = run_as_system([] {
        yield_thread();  // a fresh slice
        // The slice has just started: 0.
        std::string text = number(yield_if_due());
        platform::advance_virtual_clock(2);  // 4 units: not yet over
        text += number(yield_if_due());
        platform::advance_virtual_clock(1);
        // One more tick brings the slice to 6 units, which is over: the call yields and returns 1.
        // The next call, in a fresh slice, returns 0.
        text += number(yield_if_due());
        return text + number(yield_if_due());
    });
    EXPECT_EQ(output, "0010");
}

// A period listener. It ignores periods while the program is active, and on the 50th background
// period it records A's runs and the ticks, then sends an activation.
void record_inactive_period(uint64_t) {
    static int periods = 0;
    if (app_active.load()) return;
    // The count carries across calls, because periods is static.
    if (++periods < 50) return;
    trace += "A=" + number(runs_a) + " ticks=" + number(tick_count.load()) + " ";
    window_proc({platform::MessageKind::ACTIVATE_APP, 1, 0});
}

TEST_F(ThreadedWakeUp, NoThreadRunsWhileTheProgramIsInTheBackground) {
    std::string output = run_as_system([] {
        create_thread("A", [] {
            for (;;) {
                ++runs_a;
                yield_thread();
            }
        });
        int ticks = tick_count.load();
        trace = "ticks=" + number(ticks) + " ";
        platform::set_period_listener(record_inactive_period);
        // With the program in the background, the yield below returns only after the listener's
        // activation, and neither A nor the ticks advance before then.
        app_active = 0;
        yield_thread();  // fifty periods pass in the background, then the focus returns
        return trace + "A=" + number(runs_a > 0);
    });
    EXPECT_EQ(output, "ticks=0 A=0 ticks=0 A=1");
}

TEST_F(ThreadedWakeUp, RealClockWakesTheIdleThreadOnTicksEventsAndActivation) {
    // Runs in a child process on the real clock, whose timer is the only thing that moves
    // read_clock here.
    EXPECT_EXIT(
        {
            start_as_system(platform::ClockMode::REAL);
            int start = read_clock();
            sleep_thread(6);  // only the timer's ticks can end this
            bool slept = read_clock() - start >= 6;
            stop_timer();
            flush_events();

            std::thread window([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Posted from another thread while the main thread waits on event_count with the
                // timer stopped. Only this event can end that wait.
                post_input_event({EV_KEY, 0x1e, 0, 0, 0});
                while (app_active.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Runs only once the main thread has cleared app_active, so this activation is
                // what ends the background yield.
                window_proc({platform::MessageKind::ACTIVATE_APP, 1, 0});
            });
            wait_for_flag(&event_count);  // no ticks now: only the posted key ends this
            Event key;
            bool got_key = get_event(key) && key.value == 0x1e;
            wait_for_flag(nullptr);
            app_active = 0;
            yield_thread();  // only the activation ends this
            bool active = app_active.load();
            window.join();
            std::fprintf(stderr, "%d %d %d\n", slept, got_key, active);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^1 1 1\n$");
}

// Nobody needs the periods of a quiet stretch on time, so the timer sleeps through them; the clock
// still reads the time passed, each period having run once and in order when it was read.
TEST_F(ThreadedWakeUp, RealClockReadsTheTimePassedAfterAQuietStretch) {
    // The clock reads one unit per 5 ms. After a 300 ms sleep the difference must lie within one
    // unit of the steady-clock span, about 60 units. The listener must also have seen every
    // period, ending at timer_periods().
    EXPECT_EXIT(
        {
            using namespace std::chrono;
            start_as_system(platform::ClockMode::REAL);
            static std::atomic<uint64_t> last_period{0};
            static std::atomic<int> out_of_order{0};
            platform::set_period_listener([](uint64_t period) {
                // A skipped or repeated period counts as out of order. The first call, with
                // last_period still 0, only records.
                if (last_period.load() != 0 && period != last_period.load() + 1) ++out_of_order;
                last_period = period;
            });
            const auto start = steady_clock::now();
            const int first = read_clock();
            std::this_thread::sleep_for(milliseconds(300));  // nothing reads the clock meanwhile
            const auto before = steady_clock::now();
            const int clock = read_clock();
            const int least = int((before - start) / milliseconds(5)) - 1;
            const int most = int((steady_clock::now() - start) / milliseconds(5)) + 1;
            stop_timer();
            const bool in_order = out_of_order.load() == 0 && last_period.load() == platform::timer_periods();
            std::fprintf(stderr, "%d %d\n", clock - first >= least && clock - first <= most, in_order);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^1 1\n$");
}

TEST_F(ThreadedScheduler, ScriptedRunsRepeatToTheTick) {
    auto scenario = [] {
        // Appends the clock reading and the name of the running thread, so the two runs can be
        // compared tick by tick.
        static auto note = [] { trace += number(read_clock()) + " " + thread_table[current_thread].name + "\n"; };
        static std::atomic<int> b_ready{0}, b_done{0};
        static int finished = 0;
        // The third thread to finish sets done and releases System.
        static auto finish = [] {
            if (++finished == 3) done = 1;
        };
        create_thread("Sleeper", [] {
            for (int i = 0; i < 20; ++i) {
                sleep_thread(3 + i % 4);
                note();
            }
            finish();
        });
        create_thread("Waiter", [] {
            for (int i = 0; i < 20; ++i) {
                wait_for_flag(&b_ready);
                b_ready = 0;
                note();
                yield_thread();
            }
            b_done = 1;
            finish();
        });
        create_thread("Yielder", [] {
            for (int i = 0; !b_done; ++i) {
                // Every third turn readies Waiter, so Waiter's 20 passes depend on Yielder's
                // turns.
                if (i % 3 == 0) b_ready = 1;
                yield_thread();
                note();
                // Every fifth turn sleeps one unit, which is one of the ways the clock moves.
                if (i % 5 == 0) sleep_thread(1);
            }
            finish();
        });
        wait_for_flag(&done);
        note();
        return trace;
    };
    std::string first = run_as_system(scenario);
    std::string second = run_as_system(scenario);
    // Equal traces, clock readings included, show that scheduling under the virtual clock repeats
    // exactly.
    EXPECT_EQ(first, second);
    for (const char* name : {" Sleeper\n", " Waiter\n", " Yielder\n", " System\n"})
        EXPECT_NE(first.find(name), std::string::npos) << name;
    std::set<std::string> clocks;
    std::istringstream lines(first);
    // Gathers the distinct clock readings: the text before the first space on each line.
    for (std::string line; std::getline(lines, line);) clocks.insert(line.substr(0, line.find(' ')));
    // Sleeper and Waiter note 20 lines each; Yielder and System add the rest.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 60);
    EXPECT_GT(clocks.size(), 20u) << "the sleeps should have moved the clock";
}

TEST_F(ThreadedContext, EachDrawingThreadFindsItsScreenAndClipAgain) {
    std::string output = run_as_system([] {
        static uint8_t pixels[2][16 * 16];
        static Screen* first = wrap_screen(16, 16, 0, pixels[0]);
        static Screen* second = wrap_screen(8, 8, 0, pixels[1]);
        static auto context = [] {
            // Reports the calling thread's current screen and clip rectangle.
            std::string which = current_screen == first ? "first" : current_screen == second ? "second" : "none";
            return which + " " + number(clip_x0) + "," + number(clip_y0) + "," + number(clip_x1) + "," +
                   number(clip_y1) + "; ";
        };
        select_screen(first);
        set_clip_rect(1, 2, 3, 4);
        create_thread("Drawer", [] {
            trace += "new: " + context();
            select_screen(second);
            set_clip_rect(5, 6, 7, 7);
            yield_thread();
            trace += "Drawer: " + context();
            yield_forever();
        });
        create_thread("Quiet", [] {
            // A background thread's screen and clip changes are not saved or restored when it is
            // switched out.
            set_thread_background();
            select_screen(nullptr);  // a background thread's changes are nobody's context
            yield_forever();
        });
        // Quiet and Drawer run here. System still finds its own screen and clip afterwards,
        // although Drawer selected second and Quiet selected none.
        yield_thread();
        trace += "System: " + context();
        // Lets Drawer resume after its yield and find the screen and clip it set itself.
        yield_thread();
        return trace;
    });
    // Quiet, a background thread, runs first each time (highest record) and is not restored.
    EXPECT_EQ(output, "new: none 0,0,0,0; System: first 1,2,3,4; Drawer: second 5,6,7,7; ");
}

std::string unwound;  // what ran after each call below returned

void third_call(EscapePoint& point) { jump_to_escape_point(point, 1); }

void second_call(EscapePoint& point) {
    third_call(point);
    unwound += "second ";
}

void first_call(EscapePoint& point) {
    second_call(point);
    unwound += "first ";
}

TEST(EscapePoint, JumpReturnsToItsPointWithTheValue) {
    EscapePoint point;
    unwound.clear();
    // The jump from third_call lands here with the value 1. Nothing after the calls runs, so
    // unwound stays empty.
    EXPECT_EQ(set_escape_point(point, [&] {
                  first_call(point);
                  unwound += "body ";
              }),
              1);
    EXPECT_EQ(unwound, "");
    int ran = 0;
    // When the body returns normally, the call returns 0, and the same point can be set again.
    EXPECT_EQ(set_escape_point(point, [&] { ran = 1; }), 0);
    EXPECT_EQ(ran, 1);
}

TEST(EscapePoint, InnerPointsLetJumpsToOuterOnesThrough) {
    EscapePoint outer, inner;
    std::string steps;
    int result = set_escape_point(outer, [&] {
        // A jump to the inner point returns its value, 7, at the inner point.
        int inner_result = set_escape_point(inner, [&] { jump_to_escape_point(inner, 7); });
        steps += "inner " + number(inner_result) + "; ";
        // A jump to the outer point from inside the inner body skips the rest of the outer body
        // and makes the outer call return 2.
        set_escape_point(inner, [&] { jump_to_escape_point(outer, 2); });
        steps += "not here";
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(steps, "inner 7; ");
}

TEST_F(ThreadedEnd, EndingAThreadRunsNothingAfterItAndFreesItsRecord) {
    std::string output = run_as_system([] {
        static EscapePoint point;
        create_thread("Ender", [] {
            // The end passes through an escape point without being taken for a jump.
            set_escape_point(point, [] {
                trace += "ending; ";
                // Neither "after the end" nor "after the escape point" is appended, so nothing
                // runs after the thread ends.
                terminate_current_thread();
                trace += "after the end; ";
            });
            trace += "after the escape point; ";
        });
        // Lets Ender run to its end before System reads its record.
        wait_for_flag(nullptr);
        yield_thread();
        // The freed record shows id 0, and thread_count is back to 2.
        trace += "record " + number(thread_table[2].id) + " count " + number(thread_count) + "; ";
        // Record 2 is the first free one, so Next reuses it.
        create_thread("Next", [] {});
        return trace + "reused " + thread_table[2].name;
    });
    EXPECT_EQ(output, "ending; record 0 count 2; reused Next");
}

TEST_F(ThreadedEnd, TheGameThreadHandsOverForGood) {
    std::string output = run_as_system([] {
        create_thread("Heir", [] {
            // Heir ends the process itself, so System's return value is never reached. The
            // expected text is this line: System's record id is 0 and Heir is in record 2.
            std::fprintf(stderr, "System record %u, Heir at %d", thread_table[0].id, current_thread);
            std::_Exit(0);
        });
        terminate_current_thread();
        return std::string("System came back");
    });
    EXPECT_EQ(output, "System record 0, Heir at 2");
}

TEST_F(ThreadedFatal, TextsAreExact) {
    EXPECT_EXIT(
        {
            start_as_system();
            for (int i = 0; i < MAX_THREADS - 2; ++i) create_thread("Filler", yield_forever);
            create_thread("One too many", yield_forever);
        },
        testing::ExitedWithCode(10), "^FATAL \\*\\*\\* Out of Threads \\(library/system/thread:452\\) @ 0\\.00\n$");
    EXPECT_EXIT(
        {
            start_as_system();
            init_threads();
        },
        testing::ExitedWithCode(10),
        "^FATAL \\*\\*\\* Cannot Create System Thread \\(library/system/thread:333\\) @ 0\\.00\n$");
    EXPECT_EXIT(
        {
            start_as_system();
            kill_thread(thread_table[1].id);
        },
        testing::ExitedWithCode(10),
        "^FATAL \\*\\*\\* What the f\\*\\*k is kill_thread \\(library/system/thread:848\\) @ 0\\.00\n$");
}

}  // namespace
}  // namespace vyr
