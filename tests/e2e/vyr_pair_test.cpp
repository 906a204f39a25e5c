// Two runs side by side: both end and leave no process behind, whether they quit, the test fails
// while they run, or they never end (and a run's output says how it ended when it did not exit);
// a run whose start condition never holds fails the test by its name and is never started; a run
// that loses its link unasked ends the pair at once and fails the test with its lines; and two
// quick starts from one script stay in one state until one player's hand differs.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "cable_relay.h"
#include "capture_series.h"
#include "screen_text.h"
#include "script_lines.h"
#include "vyr_pair.h"

namespace vyr::e2e {
namespace {

// The Main Screen's "Quick Start", Korea's plate and into the flight, for a player who has been
// there before.
const std::string INTO_QUICK_START = "60 click 500 70\n210 click 530 385\n220 click 500 70\n";

// Ctrl+Q ends the program with status 16.

std::string digests(int from, int to, int step) {
    std::string lines;
    for (int t = from; t <= to; t += step) lines += std::to_string(t) + " digest " + DIGEST_FILE + "\n";
    return lines;
}

// A digest line without its clock.
std::string state_of(const std::string& line) { return line.substr(line.find(" state ")); }

void expect_gone(const VyrPair& pair) {
    for (pid_t id : pair.ids()) EXPECT_FALSE(process_group_alive(id)) << "process group " << id;
}

TEST(VyrPair, TwoQuickStartsFromOneScriptAgreeUntilOnePlayerBrakes) {
    ScratchDirectory dir;
    // Digests every 20 ticks, 8 before tick 650 and 13 from 660; the second player of the second
    // pair puts the wheel brakes on (W) at 650 as the aircraft rolls down the runway.
    auto run = [](const std::string& keys) {
        return PairedRun{INTO_QUICK_START + digests(500, 640, 20) + keys + digests(660, 900, 20) +
                             "950 capture flight.ppm\n" + quit_flight(1000) + quit_at(1300),
                         {},
                         {RETURNING_PLAYER}};
    };
    const std::string brake = "650 key 0x11 down\n652 key 0x11 up\n";
    std::array<PairedResult, 2> same;
    {
        VyrPair pair(dir, "same", {run(""), run("")});
        same = pair.wait();
        expect_gone(pair);
    }
    for (const PairedResult& run : same) {
        ASSERT_EQ(run.exit_code, 16) << run.output;
        ASSERT_EQ(run.digest_lines.size(), 21u) << run.output;
        EXPECT_EQ(run.captures, std::vector<std::filesystem::path>{"flight.ppm"});
    }
    EXPECT_EQ(same[0].digest_lines, same[1].digest_lines);
    EXPECT_NE(state_of(same[0].digest_lines.front()), state_of(same[0].digest_lines.back())) << "the flight moves on";

    VyrPair pair(dir, "braked", {run(""), run(brake)});
    std::array<PairedResult, 2> braked = pair.wait();
    EXPECT_EQ(braked[0].digest_lines, same[0].digest_lines) << "the first run does as the first pair did";
    ASSERT_EQ(braked[1].digest_lines.size(), 21u) << braked[1].output;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(braked[1].digest_lines[i], same[0].digest_lines[i]) << "before the key";
    for (size_t i = 8; i < 21; ++i) EXPECT_NE(braked[1].digest_lines[i], same[0].digest_lines[i]) << "from the key on";
}

// A test that fails while its runs go on; the ids are kept for the check after.
const ScratchDirectory* failing_dir;
std::array<pid_t, 2> failed_ids;

void fail_while_running() {
    VyrPair pair(*failing_dir, "failing", {PairedRun{""}, PairedRun{""}});
    failed_ids = pair.ids();
    ASSERT_TRUE(process_group_alive(failed_ids[0]) && process_group_alive(failed_ids[1]));
    FAIL() << "on purpose";
}

TEST(VyrPair, BothEndWhenTheyQuitWhenTheTestFailsAndWhenTheyHang) {
    ScratchDirectory dir;
    {
        VyrPair pair(dir, "quitting", {PairedRun{quit_at(100)}, PairedRun{quit_at(150)}});
        for (const PairedResult& run : pair.wait()) {
            EXPECT_EQ(run.exit_code, 16) << run.output;
            EXPECT_FALSE(run.ended_at_limit);
        }
        expect_gone(pair);
    }

    failing_dir = &dir;
    EXPECT_FATAL_FAILURE(fail_while_running(), "on purpose");
    for (pid_t id : failed_ids) EXPECT_FALSE(process_group_alive(id)) << "process group " << id;

    // Without a quit line the program runs on until the limit ends it, and the test fails naming
    // the run and where it stood; one killed meanwhile says so.
    VyrPair pair(dir, "hanging",
                 {PairedRun{"100 capture early.ppm\n100 touch here\n110 wait ../b/never\n120 capture late.ppm\n"},
                  PairedRun{""}});
    kill(pair.ids()[1], SIGKILL);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(pair.home(0) / "here") && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::array<PairedResult, 2> results;
    EXPECT_NONFATAL_FAILURE(results = pair.wait(std::chrono::seconds(1)), "run a did not end within");
    EXPECT_TRUE(results[0].ended_at_limit);
    EXPECT_THAT(results[0].output,
                testing::EndsWith("[still running at the limit: ended; last capture early.ppm, last mark written here, "
                                  "never came: the mark ../b/never]\n"));
    EXPECT_FALSE(results[1].ended_at_limit);
    EXPECT_THAT(results[1].output, testing::EndsWith("[ended by signal 9 (Killed)]\n"));
    for (const PairedResult& run : results) EXPECT_EQ(run.exit_code, -1);
    expect_gone(pair);
}

// A run whose start condition never holds is not started, and the test fails naming the condition:
// started anyway, a second machine took the first one's part and failed somewhere else.
TEST(VyrPair, ARunWhoseConditionNeverHoldsIsNotStartedAndTheFailureNamesIt) {
    ScratchDirectory dir;
    std::array<PairedRun, 2> runs = {PairedRun{"100 move 10 10\n"}, PairedRun{quit_at(100)}};
    runs[1].start_when = {"the other holds its port", [] { return false; }, std::chrono::seconds(1)};
    std::optional<VyrPair> pair;
    EXPECT_NONFATAL_FAILURE(pair.emplace(dir, "unstarted", runs), "\"the other holds its port\" did not hold within 1 s");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->ids()[1], -1);
    EXPECT_FALSE(process_group_alive(pair->ids()[0])) << "the first run is ended at once";
    const auto results = pair->wait(std::chrono::seconds(3));
    EXPECT_EQ(results[1].exit_code, -1);
    EXPECT_EQ(results[1].output, "[not started: \"the other holds its port\" never held]\n");
    EXPECT_FALSE(results[0].ended_at_limit);
    EXPECT_THAT(results[0].output, testing::EndsWith("[ended by signal 9 (Killed)]\n"));
}

// Both runs on the two-player screen over a cable, both on "Player 1", press "Start Game": the
// link test, then the mismatch and the idle exchange. BRAVO is then held up (stopped) longer than
// the link's patience, as on a starved machine, and ALPHA gives the link up: its screen and its
// stderr say so. Unasked, the pair ends both runs there: the test's wait for ALPHA's later mark
// and the pair's for the runs end at once, and the one failure names ALPHA's run with its line and
// says the link was lost as on a busy machine or by a fault in the game. A test that holds BRAVO
// up on purpose and says so, for the runs from their start or to the pair as it holds BRAVO, sees
// ALPHA tell of it and go on to its end, and nothing fails.
TEST(VyrPair, ALinkLostUnaskedEndsThePairAtOnceAndFailsWithItsLinesAndOneAskedForDoesNot) {
    const std::string told = "vyr: No response - Timed out - Data link lost - Resetting modem\n";
    enum Asked { UNASKED, BY_THE_RUNS, BY_THE_PAIR };
    for (const Asked asked : {UNASKED, BY_THE_RUNS, BY_THE_PAIR}) {
        SCOPED_TRACE(asked == UNASKED ? "unasked" : asked == BY_THE_RUNS ? "asked by the runs" : "asked by the pair");
        ScratchDirectory dir;
        const auto ends = pty_ends(dir);
        CableRelay relay(ends, false);
        ASSERT_TRUE(relay.open());
        const auto linking = [](const std::string& own, const std::string& other) {
            return "60 click 500 215\n200 click 500 360\n300 touch ../ready-" + own + "\n300 wait ../ready-" + other +
                   "\n350 click 580 410\n360 touch ../pressed-" + own + "\n";
        };
        // Forty captures a hundred ticks apart outlast the link's ten periods of silence.
        const int done = 400 + 40 * 100;
        const std::string alpha = linking("a", "b") + "370 wait ../b-stopped\n" + capture_series(400, "told", 40, 100) +
                                  std::to_string(done) + " touch ../a-done\n" + quit_at(done + 10);
        const std::array<std::string, 2> scripts = {alpha, linking("b", "a") + "370 wait ../a-done\n" + quit_at(380)};
        std::array<PairedRun, 2> runs;
        for (size_t i = 0; i < 2; ++i) {
            runs[i] = PairedRun{scripts[i], {"VYR_COM2=" + ends[i].com2}, {RETURNING_PLAYER}};
            runs[i].expects_lost_link = asked == BY_THE_RUNS;
        }
        const std::filesystem::path beside = dir / "held";
        const auto marked = [&](const std::string& name) { return await_mark(beside / name, std::chrono::minutes(3)); };

        testing::TestPartResultArray failures;
        std::array<PairedResult, 2> results;
        bool alpha_done = false;
        std::chrono::steady_clock::duration awaited{};
        {
            // The pair's failures are what this test checks: held here, they fail it only as checked below.
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            VyrPair pair(dir, "held", runs);
            if (marked("pressed-a") && marked("pressed-b")) {
                if (asked == BY_THE_PAIR) pair.expect_lost_links();
                kill(-pair.ids()[1], SIGSTOP);
                write_bytes(beside / "b-stopped", "");
                const auto from = std::chrono::steady_clock::now();
                alpha_done = marked("a-done");
                awaited = std::chrono::steady_clock::now() - from;
                kill(-pair.ids()[1], SIGCONT);
            }
            results = pair.wait(std::chrono::minutes(3));
        }
        std::string all;
        for (int i = 0; i < failures.size(); ++i) all += failures.GetTestPartResult(i).message() + std::string("\n");
        EXPECT_THAT(results[0].output, testing::HasSubstr(told));
        if (asked != UNASKED) {
            EXPECT_EQ(failures.size(), 0) << all;
            EXPECT_TRUE(alpha_done);
            for (const PairedResult& run : results) EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
            const auto timed_out = [](const Capture& c) { return message_line_showing(c, "No response - Timed out") >= 0; };
            EXPECT_TRUE(first_showing(beside / "a", "told", timed_out, std::nullopt, 40))
                << "ALPHA's screen never told of the time-out";
            continue;
        }
        EXPECT_FALSE(alpha_done);
        // ALPHA's patience and the pair's five seconds to judge the loss, some ten seconds, twice over.
        EXPECT_LT(awaited, std::chrono::seconds(20)) << "the wait for ALPHA's mark learnt late of the loss";
        for (const PairedResult& run : results) {
            EXPECT_FALSE(run.ended_at_limit);
            EXPECT_THAT(run.output, testing::EndsWith("[ended by signal 9 (Killed)]\n"));
        }
        ASSERT_EQ(failures.size(), 1) << all;
        const std::string lost = failures.GetTestPartResult(0).message();
        EXPECT_THAT(lost, testing::HasSubstr("a link was lost that the test did not lose: the machine too busy for a run "
                                             "to answer in time, or a fault in the game"));
        EXPECT_THAT(lost, testing::HasSubstr("every run was ended as soon as it told"));
        EXPECT_THAT(lost, testing::HasSubstr("run a: " + told));
        EXPECT_THAT(lost, testing::Not(testing::HasSubstr("run b")));
    }
}

}  // namespace
}  // namespace vyr::e2e
