// What the player sees: the first menu screen from the generated data, in its own colours, with
// the pointer over it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// A screen shot file: 640x480 pixels of red, green and blue, no header.
Capture read_shot(const std::filesystem::path& path) {
    const std::string bytes = read_bytes(path);
    EXPECT_EQ(bytes.size(), 640u * 480 * 3) << path;
    return {640, 480, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// Alt+S in the menus and Alt+Backspace in flight each write what is on the screen: the menu in its
// own colours, as a capture shows it, and the flight; never a blank file.
TEST(Picture, AScreenShotIsWhatIsOnTheScreenInTheMenusAndInFlight) {
    ScratchDirectory dir;
    write_bytes(dir / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
    const std::string script = "100 move 300 200\n"
                               "110 key 0x38 down\n112 key 0x1f down\n114 key 0x1f up\n116 key 0x38 up\n"
                               "130 capture main.ppm\n"
                               "140 click 500 70\n"   // Quick Start
                               "300 click 500 70\n"  // Israel, in the air
                               "700 key 0x38 down\n702 key 0x0e down\n704 key 0x0e up\n706 key 0x38 up\n"
                               "720 capture flight.ppm\n" +
                               quit_flight(800) + quit_at(1300);
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + write_bytes(dir / "run.txt", script).string());
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    const Capture menu = read_shot(dir.path() / "shot0000.raw");
    EXPECT_EQ(first_screen(menu), Shown::MAIN_SCREEN);
    EXPECT_EQ(menu.rgb, read_capture(dir.path() / "main.ppm").rgb) << "the menu as the player sees it, pointer and all";

    const Capture flight = read_shot(dir.path() / "shot0001.raw"), seen = read_capture(dir.path() / "flight.ppm");
    ASSERT_TRUE(shows_flight(seen));
    EXPECT_TRUE(shows_flight(flight));
    int alike = 0;  // the frame buffer's 16-bit colours widened, within the display's gamma
    for (size_t i = 0; i < flight.rgb.size(); i += 3)
        alike += std::abs(flight.rgb[i] - seen.rgb[i]) < 24 && std::abs(flight.rgb[i + 1] - seen.rgb[i + 1]) < 24 &&
                 std::abs(flight.rgb[i + 2] - seen.rgb[i + 2]) < 24;
    EXPECT_GT(alike, 640 * 480 * 9 / 10);
}

}  // namespace
}  // namespace vyr::e2e
