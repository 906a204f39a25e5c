// What the player sees: the first menu screen from the generated data, in its own colours, with
// the pointer over it.
#include <gtest/gtest.h>

#include <array>

#include "capture.h"
#include "run_vyr.h"
#include "tests/e2e/script_lines.h"

namespace vyr::e2e {
namespace {

TEST(Picture, FirstScreenShowsInItsOwnColoursUnderThePointer) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", "100 move 300 200\n120 capture first.ppm\n140 quit\n");
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    Capture c = read_capture(dir.path() / "first.ppm");
    ASSERT_EQ(c.width, 640);
    ASSERT_EQ(c.height, 480);
    EXPECT_EQ(c.at(24, 40), (std::array<int, 3>{255, 210, 110})) << "the amber heading";
    auto board = c.at(10, 420), plate = c.at(45, 125);
    EXPECT_LT(board[0] + board[1] + board[2], 120) << "a dark slate board";
    EXPECT_GT(plate[2], 60) << "a light steel plate";
    EXPECT_EQ(c.at(300, 200), (std::array<int, 3>{0, 0, 0})) << "the arrow's outline at its hot spot";
    EXPECT_EQ(c.at(302, 206), (std::array<int, 3>{255, 255, 255})) << "the arrow's fill";
}

// A data set that lacks a screen's picture: the screen shows without it, and the player is told once
// which file is missing and where.
TEST(Picture, AMissingScreenPictureIsNamedOnceAndTheScreenShowsWithout) {
    namespace fs = std::filesystem;
    ScratchDirectory dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data / "menuscrn");
    for (const auto& entry : fs::directory_iterator(GENERATED_DATA))
        if (entry.path().filename() != "menuscrn" && entry.path().filename() != "anims")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(GENERATED_DATA / "menuscrn"))
        if (entry.path().filename() != "main_off.lbm") fs::create_symlink(entry.path(), data / "menuscrn" / entry.path().filename());
    write_bytes(dir / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
    auto script = write_bytes(dir / "run.txt", "100 move 300 200\n120 capture main.ppm\n140 quit\n");
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_DATA=" + data.string() + " VYR_SCRIPT=" + script.string());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "vyr: the picture " + (data / "menuscrn" / "main_off.lbm").string() +
                              " is missing (data directory " + data.string() + "); the screen shows without it\n");
    Capture c = read_capture(dir.path() / "main.ppm");
    EXPECT_EQ(c.at(302, 206), (std::array<int, 3>{255, 255, 255})) << "the screen is up, the pointer over it";
    EXPECT_EQ(c.at(24, 40), (std::array<int, 3>{0, 0, 0})) << "no heading: it is part of the missing picture";
}

}  // namespace
}  // namespace vyr::e2e
