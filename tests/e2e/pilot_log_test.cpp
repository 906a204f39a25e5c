// The pilot logs of a fresh player's directory: the default log made at start-up, kept at exit and
// found again by the next run; a damaged one set aside without keeping the game from starting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_vyr.h"
#include "script_lines.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;


// Two runs in one directory, each ended by the script's quit_at(60), must leave the same single
// default log: the second run finds the first's log instead of making another beside it.
TEST(PilotLogs, AFreshDirectoryGetsItsDefaultLogOnceAndKeepsIt) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", quit_at(60));
    const fs::path log = dir.path() / "log";
    for (int run_number = 1; run_number <= 2; ++run_number) {
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run_number << "\n" << run.output;
        ASSERT_TRUE(fs::is_directory(log)) << run.output;
        const std::string bytes = read_bytes(log / "log0.1");
        // Checked after each run, so the second run must leave the log at the 141 bytes the first
        // made.
        ASSERT_EQ(bytes.size(), 141u) << run_number;
        // std::string("de Fault", 9) takes the terminating NUL as well, so the log must begin with
        // that name and then a zero byte.
        EXPECT_EQ(bytes.substr(0, 9), std::string("de Fault", 9)) << run_number;
        EXPECT_FALSE(fs::exists(log / "log0.2")) << run_number << ": a restart adds no default log";
        // With a count of 2 the string is "0" and its NUL, so current.log must hold both bytes.
        EXPECT_EQ(read_bytes(log / "current.log"), std::string("0", 2)) << run_number;
        EXPECT_EQ(read_bytes(log / "user.0"), std::string("1 ", 3)) << run_number;
    }
}

TEST(PilotLogs, ADamagedLogIsSetAsideOnceAndTheGameStarts) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", quit_at(60));
    const fs::path log = dir.path() / "log";
    // The length of 12 keeps the embedded zero bytes; the char* constructor alone would stop after
    // "de Fault".
    const std::string damaged = std::string("de Fault\0\x13\0\0", 12);  // cut short in its header
    write_bytes(log / "log0.1", damaged);
    RunResult first = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
    ASSERT_EQ(first.exit_code, CTRL_Q_STATUS) << first.output;
    EXPECT_NE(first.output.find("vyr: Log Corrupt: log\\log0.1 a short header. It is kept as log\\log0.1.damaged; "
                                "the game starts without it.\n"),
              std::string::npos)
        << first.output;
    EXPECT_EQ(read_bytes(log / "log0.1.damaged"), damaged);
    EXPECT_EQ(read_bytes(log / "log0.1").size(), 141u) << "a fresh default log in its place";
    // The fresh default log left by the first run must read cleanly, so no corruption is reported
    // and the set-aside copy stays as it was.
    RunResult second = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
    ASSERT_EQ(second.exit_code, CTRL_Q_STATUS) << second.output;
    EXPECT_EQ(second.output.find("Log Corrupt"), std::string::npos) << second.output;
    EXPECT_EQ(read_bytes(log / "log0.1.damaged"), damaged);
}

}  // namespace
}  // namespace vyr::e2e
