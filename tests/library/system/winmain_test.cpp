#include "library/system/winmain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "library/graphics/ddraw.h"
#include "library/sound/dsound.h"
#include "library/system/event.h"
#include "library/system/key.h"
#include "library/system/timer.h"
#include "platform/audio/audio.h"
#include "platform/timer/timer.h"
#include "platform/window/headless.h"
#include "platform/window/script.h"
#include "tests/platform/window/stub_window.h"
#include "tests/support/headless_world.h"

namespace vyr {
namespace {

int repaints = 0;
void record_repaint() { ++repaints; }

// The headless world, the test being the game side; whatever an earlier test left, the program
// is active, no key is held, and the clock is a whole tick past any half tick it showed, so that
// it reads 2 units a tick from here.
class WindowThread : public HeadlessWorld {
protected:
    void SetUp() override {
        HeadlessWorld::SetUp();
        app_active.store(1);
        for (int i = 0; i < KEY_TABLE_SIZE; ++i) key_down[i].store(0), key_held_time[i].store(0);
        platform::advance_virtual_clock(1);
        flush_events();
    }

    // Runs `message` through the window procedure on the window thread and waits for it.
    void deliver(const platform::WindowMessage& message) {
        headless->call_on_window_thread([&] { window_proc(message); });
    }

    std::vector<Event> drain() {
        std::vector<Event> events;
        Event e;
        while (get_event(e)) events.push_back(e);
        return events;
    }

    std::vector<Event> drain_keys() {
        std::vector<Event> keys = drain();
        std::erase_if(keys, [](const Event& e) { return e.type != EV_KEY; });
        return keys;
    }

    // The script from `text`, its times in the timer's periods.
    void set_script_lines(const std::string& text) {
        std::vector<platform::ScriptEvent> script;
        std::string error;
        ASSERT_TRUE(platform::parse_script(text, script, error)) << error;
        headless->set_script(script);
    }

};

TEST_F(WindowThread, RequestsWriteTheirResultsBack) {
    RequestBlock block = {0, 0, 0, 0};
    send_request(REQ_CREATE_DIRECTDRAW, block);
    EXPECT_EQ(block[0], 1);
    block[0] = 7;
    send_request(REQ_CREATE_DIRECTSOUND, block);
    EXPECT_EQ(block[0], 0);  // no sound device here: the program runs silent
    EXPECT_TRUE(drain().empty());
}

TEST_F(WindowThread, CodesAbove22DoNothing) {
    for (uint32_t code : {23u, 24u, 1000u}) {
        RequestBlock block = {5, 6, 7, 8};
        EXPECT_EQ(send_request(code, block), 0);
        EXPECT_EQ(block[0], 5);
        EXPECT_EQ(block[3], 8);
    }
    EXPECT_TRUE(drain().empty());
}

TEST_F(WindowThread, RequestFromTheWindowThreadRunsInline) {
    intptr_t result = 0;
    bool inline_call = false;
    headless->call_on_window_thread([&] {
        RequestBlock block = {0, 0, 0, 0};
        send_request(REQ_CREATE_DIRECTDRAW, block);  // would wait for itself if queued
        result = block[0];
        inline_call = headless->on_window_thread();
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(inline_call);
}

// The flags of the activation logic live for the whole process, so the road is one test.
TEST_F(WindowThread, ReactivationReleasesAltAndRepaintsOnlyInFullScreenStyle) {
    set_repaint_function(record_repaint);
    using platform::MessageKind;
    deliver({MessageKind::ACTIVATE_APP, 1, 0});  // the activation after creation only records itself
    deliver({MessageKind::KEY_DOWN, 0x38, 0});
    drain();

    deliver({MessageKind::ACTIVATE_APP, 0, 0});
    EXPECT_EQ(app_active.load(), 0);
    deliver({MessageKind::ACTIVATE_APP, 1, 0});
    EXPECT_EQ(app_active.load(), 1);
    EXPECT_TRUE(drain().empty()) << "before the first video mode nothing is posted";
    EXPECT_EQ(repaints, 0);

    send_request(REQ_SET_VIDEO_MODE, 1);
    deliver({MessageKind::ACTIVATE_APP, 0, 0});
    deliver({MessageKind::ACTIVATE_APP, 1, 0});
    std::vector<Event> events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EV_KEY);
    EXPECT_EQ(events[0].value, 0xB8);
    EXPECT_EQ(key_down[0x38].load(), 0);
    EXPECT_EQ(repaints, 1);
    set_repaint_function(nullptr);
}

TEST_F(WindowThread, ClockStandsStillWhileInactive) {
    deliver({platform::MessageKind::ACTIVATE_APP, 0, 0});
    int ticks = tick_count.load(), clock = read_clock();
    platform::advance_virtual_clock(1000);
    EXPECT_EQ(tick_count.load(), ticks);
    EXPECT_EQ(read_clock(), clock);
    EXPECT_TRUE(drain().empty());

    deliver({platform::MessageKind::ACTIVATE_APP, 1, 0});
    platform::advance_virtual_clock(100);
    EXPECT_EQ(tick_count.load(), ticks + 100);
    EXPECT_EQ(read_clock(), 2 * (ticks + 100));  // no half tick under the virtual clock
    std::vector<Event> events = drain();
    ASSERT_EQ(events.size(), 1u);  // a run of timer events comes out as the latest one
    EXPECT_EQ(events[0].type, EV_TIMER);
    EXPECT_EQ(events[0].time, ticks + 100);
}

TEST_F(WindowThread, HeldKeysAgeByTicks) {
    deliver({platform::MessageKind::KEY_DOWN, 0x1e, 0});
    platform::advance_virtual_clock(50);
    EXPECT_EQ(key_held_time[0x1e].load(), 50);
    deliver({platform::MessageKind::KEY_UP, 0x1e, 0});
    platform::advance_virtual_clock(10);
    EXPECT_EQ(key_held_time[0x1e].load(), 50);
}

// A game thread held for long (a press waiting on a link) reads nothing: its ticks are held as one,
// and a key pressed meanwhile waits for it, behind them as before them.
TEST_F(WindowThread, AKeyPressedWhileNothingIsReadForLongIsKept) {
    platform::advance_virtual_clock(1000);
    deliver({platform::MessageKind::KEY_DOWN, 0x10, 0});
    platform::advance_virtual_clock(1000);
    deliver({platform::MessageKind::KEY_UP, 0x10, 0});
    const std::vector<Event> keys = drain_keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].value, 0x10);
    EXPECT_EQ(keys[1].value, 0x90);
}

// Two programs pace each other's scripts by files: a wait holds every later line, which then
// counts on from when the file came.
TEST_F(WindowThread, AScriptHoldsAtAWaitUntilItsFileComesAndCountsOnFromThere) {
    const std::string ready = "script-wait-ready", touched = "script-touched";
    std::filesystem::remove(ready);
    std::filesystem::remove(touched);
    const uint64_t now = platform::timer_periods();
    ASSERT_NO_FATAL_FAILURE(set_script_lines(std::to_string(now + 10) + " key 0x1e down\n" + std::to_string(now + 20) +
                                             " wait " + ready + "\n" + std::to_string(now + 30) + " touch " + touched +
                                             "\n" + std::to_string(now + 30) + " key 0x1f down\n"));
    platform::advance_virtual_clock(25);
    ASSERT_EQ(drain_keys().size(), 1u);
    platform::advance_virtual_clock(100);
    EXPECT_TRUE(drain_keys().empty());
    EXPECT_FALSE(std::filesystem::exists(touched));

    std::ofstream{ready};
    platform::advance_virtual_clock(1);  // the wait is met here, 106 periods late
    platform::advance_virtual_clock(9);
    EXPECT_TRUE(drain_keys().empty());
    platform::advance_virtual_clock(1);
    const std::vector<Event> events = drain_keys();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, 0x1f);
    EXPECT_TRUE(std::filesystem::exists(touched));
    headless->set_script({});
    deliver({platform::MessageKind::KEY_UP, 0x1e, 0});
    deliver({platform::MessageKind::KEY_UP, 0x1f, 0});
    drain();
}

// A link's catch-up runs every period a lag made due at once, with no frame of the game between
// them but after the last: the script's lines due in them come at the last, a press and its
// release as far apart as written, as though the lag had not been.
TEST_F(WindowThread, AScriptLineDueDuringACatchUpOfTheHeldClockComesAfterIt) {
    const uint64_t now = platform::timer_periods();
    const int ticks = tick_count.load();
    ASSERT_NO_FATAL_FAILURE(
        set_script_lines(std::to_string(now + 5) + " key 0x1f down\n" + std::to_string(now + 7) + " key 0x1f up\n"));
    platform::hold_to_real_time(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a lag of 30 periods and more
    platform::catch_up_held_clock();
    const int caught_up = tick_count.load();
    std::vector<Event> keys = drain_keys();
    while (keys.size() < 2 && tick_count.load() < caught_up + 20) {
        platform::advance_virtual_clock(1);
        std::ranges::copy(drain_keys(), std::back_inserter(keys));
    }
    platform::hold_to_real_time(false);
    headless->set_script({});

    EXPECT_GE(caught_up, ticks + 30);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, caught_up) << "the press comes as the catch-up ends";
    EXPECT_EQ(keys[1].time, caught_up + 2);
}

// A link that loops (on a modem's echo) catches the held clock up at each receive, so that every
// period passes in a catch-up: the script still runs on, its press and release still apart.
TEST_F(WindowThread, AScriptRunsOnWhileEveryPeriodPassesInACatchUp) {
    const uint64_t now = platform::timer_periods();
    ASSERT_NO_FATAL_FAILURE(
        set_script_lines(std::to_string(now + 20) + " key 0x1f down\n" + std::to_string(now + 22) + " key 0x1f up\n"));
    platform::hold_to_real_time(true);
    std::vector<Event> keys;
    for (int turn = 0; turn < 200 && keys.size() < 2; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        platform::catch_up_held_clock();
        std::ranges::copy(drain_keys(), std::back_inserter(keys));
    }
    platform::hold_to_real_time(false);
    headless->set_script({});

    ASSERT_EQ(keys.size(), 2u) << "the script held back at period " << platform::timer_periods() << ", its line due at "
                               << now + 20;
    EXPECT_GE(keys[1].time - keys[0].time, 2);
}

TEST_F(WindowThread, FrameTimeIsBetweenOneAndTwoHundredUnits) {
    get_frame_time();
    EXPECT_EQ(get_frame_time(), 1);
    platform::advance_virtual_clock(5);
    EXPECT_EQ(get_frame_time(), 10);
    platform::advance_virtual_clock(300);
    EXPECT_EQ(get_frame_time(), 200);
}

// Under the virtual clock every wait runs exactly its periods, so a scripted run repeats.
TEST_F(WindowThread, WaitsRunTheirPeriodsUnderTheVirtualClock) {
    int ticks = tick_count.load();
    platform::wait_periods(7);
    EXPECT_EQ(tick_count.load(), ticks + 7);
    platform::wait_periods(0);
    platform::wait_periods(-3);
    EXPECT_EQ(tick_count.load(), ticks + 7);
    wait_after_empty_poll();
    EXPECT_EQ(tick_count.load(), ticks + 8);
    wait_clock(5);  // more than 5 units: three ticks
    EXPECT_EQ(tick_count.load(), ticks + 11);
}

TEST(WinMain, RunsTheGameThreadWithItsArguments) {
    const HeadlessWindowThread world;  // its loop run by win_main
    static platform::HeadlessWindow* headless;
    headless = world.window();
    static std::vector<std::string> seen;
    static std::atomic<bool> game_done{false};
    seen.clear();
    int result = win_main(
        [](int argc, char** argv) {
            seen.assign(argv, argv + argc);
            headless->post_destroy();
            game_done = true;
            return 0;
        },
        "-c1 -L e");
    EXPECT_EQ(result, 0);
    // The game thread is still inside post_destroy when the loop ends: wait before the window goes.
    while (!game_done) std::this_thread::yield();
    EXPECT_EQ(seen, (std::vector<std::string>{"application", "-c1", "-L", "e"}));
}

TEST(WinMain, AWindowThatCannotBeMadeIsAFailedStart) {
    struct NoWindow : platform::StubWindow {
        bool create(platform::WindowProcedure, const char*, int, int, int, int) override { return false; }
    };
    platform::install_window(std::make_unique<NoWindow>());
    EXPECT_EQ(win_main([](int, char**) { return 0; }, ""), 1);
    platform::install_window(nullptr);
}

TEST(CommandLine, SplitsAtEverySpace) {
    const std::string long_word(100, 'x');
    std::string many;
    for (int i = 0; i < 40; ++i) many += (i ? " w" : "w") + std::to_string(i);
    const struct {
        std::string line;
        std::vector<std::string> words;  // after "application"
    } cases[] = {
        {"", {}},
        {"a b", {"a", "b"}},
        {"a  b", {"a", "", "b"}},
        {"a b ", {"a", "b"}},
        {" a", {"", "a"}},
        {long_word, {std::string(63, 'x')}},
    };
    for (const auto& c : cases) {
        GameArguments arguments;
        split_command_line(c.line.c_str(), arguments);
        std::vector<std::string> expected = {"application"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(std::vector<std::string>(arguments.argv, arguments.argv + arguments.argc), expected)
            << '"' << c.line << '"';
        EXPECT_EQ(arguments.argv[arguments.argc], nullptr);
    }
    GameArguments arguments;
    split_command_line(many.c_str(), arguments);
    EXPECT_EQ(arguments.argc, MAX_GAME_ARGS);
    EXPECT_STREQ(arguments.argv[MAX_GAME_ARGS - 1], "w30");
}

}  // namespace
}  // namespace vyr
