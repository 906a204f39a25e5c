// The player's own directory: where the game keeps its files whatever directory it starts from,
// and what it does with a directory or files it cannot use.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run_vyr.h"
#include "tests/e2e/script_lines.h"
#include "virtual_display.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

TEST(PlayersDirectory, TheLastRunsSettingsAreFoundFromAnyStartDirectory) {
    ScratchDirectory dir;
    fs::path home = dir.path() / "home";
    auto script = write_bytes(dir / "run.txt", "30 capture shot.ppm\n" + quit_at(60));
    const char* starts[] = {"a", "b"};
    for (int run_number = 1; const char* start : starts) {
        fs::create_directories(dir.path() / start);
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string() + " VYR_HOME=" + home.string(),
                                start);
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << start << "\n" << run.output;
        EXPECT_NE(read_bytes(home / "prefs.cfg").find("Quick Start Game Runs=" + std::to_string(run_number++)),
                  std::string::npos)
            << start;
        EXPECT_TRUE(fs::exists(dir.path() / start / "shot.ppm")) << start << ": captures stay where the run started";
        EXPECT_FALSE(fs::exists(dir.path() / start / "prefs.cfg")) << start;
    }
}

// A relative VYR_HOME is taken from the directory the game starts in, as VYR_DATA is.
TEST(PlayersDirectory, ARelativeOneHoldsTheSettingsAfterARun) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", quit_at(60));
    fs::create_directories(dir.path() / "start");
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string() + " VYR_HOME=rel/home", "start");
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
    EXPECT_EQ(run.output.find("Cannot use"), std::string::npos) << run.output;
    EXPECT_NE(read_bytes(dir.path() / "start/rel/home/prefs.cfg").find("Quick Start Game Runs=1"), std::string::npos);
}

TEST(PlayersDirectory, OneThatCannotBeMadeIsSaidOnceAndTheGamePlaysOn) {
    ScratchDirectory dir;
    write_bytes(dir / "file", "");
    fs::path home = dir.path() / "file" / "vyr";  // under a file: it cannot be made
    auto script = write_bytes(dir / "run.txt", "30 capture shot.ppm\n" + quit_at(60));
    // With sound, so that its banks are built and saved as on a player's machine.
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_SCRIPT=" + script.string() +
                                     " VYR_HOME=" + home.string());
    EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
    EXPECT_EQ(count_of(run.output, "Cannot use the player's directory " + home.string()), 1u) << run.output;
    EXPECT_TRUE(fs::exists(dir.path() / "shot.ppm")) << "the game ran";
    // The saves have nowhere to go, and their folders must not land where the game was started.
    for (const char* folder : {"log", "sound", "missdata"})
        EXPECT_FALSE(fs::exists(dir.path() / folder)) << folder;
}

// A small file system of its own at `path`, taken away at the end; empty when the machine does not
// let the test mount one.
class OwnMount {
public:
    explicit OwnMount(const fs::path& path) : path_(path) {
        fs::create_directories(path);
        mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~OwnMount() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool make_read_only() const {
        return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
    }
    // Fills what is left, so that the next write comes up short.
    void fill() const {
        std::ofstream filler(path_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())).flush()) {
        }
    }

private:
    fs::path path_;
    bool mounted_ = false;
};

TEST(PlayersDirectory, ReadOnlyOrFullTheGamePlaysOnAndKeepsTheOldSettings) {
    ScratchDirectory dir;
    const fs::path home = dir.path() / "home";
    auto script = write_bytes(dir / "run.txt", "30 capture shot.ppm\n" + quit_at(60));
    const std::string old_settings = "Quick Start Game Runs=1\r\n";
    const struct {
        const char* what;
        bool read_only;
        std::string said;
    } cases[] = {
        // Nothing is written after that, so nothing more is said.
        {"read-only", true,
         "vyr: Cannot use the player's directory " + home.string() +
             " (Read-only file system). Settings, pilot logs and missions are not saved; the game goes on.\n"},
        {"full", false,
         "vyr: Write failed on file " + (home / "prefs.cfg").string() +
             ". The settings are kept as they were; the game goes on.\n"},
    };
    for (const auto& c : cases) {
        fs::remove(dir.path() / "shot.ppm");
        OwnMount own(home);
        if (!own.mounted()) GTEST_SKIP() << "cannot mount a file system here; the settings tests inject the failure";
        write_bytes(home / "prefs.cfg", old_settings);
        if (c.read_only) ASSERT_TRUE(own.make_read_only()) << c.what;
        else own.fill();
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string() + " VYR_HOME=" + home.string());
        EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << c.what << "\n" << run.output;
        EXPECT_EQ(count_of(run.output, c.said), 1u) << c.what << "\n" << run.output;
        if (c.read_only) {
            EXPECT_EQ(run.output, c.said);
        }
        EXPECT_TRUE(fs::exists(dir.path() / "shot.ppm")) << c.what << ": the game ran";
        EXPECT_EQ(read_bytes(home / "prefs.cfg"), old_settings) << c.what;
    }
}

int pixels_apart(const Capture& a, const Capture& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// An edited plan saved twice on the map, the map left and Back pressed twice on the mission list.
// The plan that could not be written stays unsaved: the first Back is swallowed, the second leaves.
TEST(PlayersDirectory, ReadOnlyOrFullTheMapsSaveIsSaidOnceAndThePlanStaysUnsaved) {
    ScratchDirectory dir;
    const fs::path home = dir.path() / "home";
    auto script = write_bytes(dir / "run.txt", "60 click 500 215\n"    // Combat
                                               "200 click 500 70\n"    // Single Missions
                                               "340 click 500 70\n"    // Israel
                                               "700 click 100 101\n"   // the Strike line
                                               "1000 click 580 410\n"  // Load Mission
                                               "1800 click 398 469\n"  // ">>": the briefing runs to its end
                                               "3850 click 579 86\n"   // Way
                                               "3900 click 65 31\n"    // waypoint B
                                               "3950 click 75 11\n"    // Ins: the plan is edited
                                               "4000 click 579 190\n"  // Save
                                               "4100 click 579 190\n"  // and again
                                               "4200 click 610 470\n"  // Exit
                                               "4500 capture list.ppm\n"
                                               "4550 click 480 460\n"  // Back
                                               "4850 capture asked.ppm\n"
                                               "4900 click 480 460\n"  // Back
                                               "5200 capture left.ppm\n" +
                                                   quit_at(5300));
    const std::string not_saved = "vyr: Cannot write mission data file " +
                                  (home / "missdata" / "ISRALS02.dta").string() +
                                  ". The mission stays on the map unsaved; the game goes on.\n";
    const struct {
        const char* what;
        bool read_only;
        std::string start;  // said once before the map, for the settings and the logs
    } cases[] = {
        {"read-only", true,
         "vyr: Cannot use the player's directory " + home.string() +
             " (Read-only file system). Settings, pilot logs and missions are not saved; the game goes on.\n"},
        {"full", false, "The pilot logs are not saved; the game goes on.\n"},
    };
    for (const auto& c : cases) {
        OwnMount own(home);
        if (!own.mounted()) GTEST_SKIP() << "cannot mount a file system here; the mission tests inject the failure";
        write_bytes(home / "prefs.cfg", "Quick Start Game Runs=1\r\nSound Music=0\r\nMission Planner=1\r\n");
        if (c.read_only) ASSERT_TRUE(own.make_read_only()) << c.what;
        else own.fill();
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string() + " VYR_HOME=" + home.string());
        EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << c.what << "\n" << run.output;
        EXPECT_EQ(count_of(run.output, not_saved), 1u) << c.what << "\n" << run.output;
        EXPECT_EQ(count_of(run.output, c.start), 1u) << c.what << "\n" << run.output;
        EXPECT_FALSE(fs::exists(home / "missdata" / "ISRALS02.dta")) << c.what;

        const Capture list = read_capture(dir.path() / "list.ppm"), asked = read_capture(dir.path() / "asked.ppm"),
                      left = read_capture(dir.path() / "left.ppm");
        EXPECT_LT(pixels_apart(list, asked), 2000) << c.what << ": the first Back is swallowed";
        EXPECT_GT(pixels_apart(list, left), 20000) << c.what << ": the second leaves the list";
    }
}

class PlayersDirectoryWindow : public SdlWindowTest {
protected:
    // The game started says `said` once, in a box of its own; the box closed, it goes on to its
    // menu, and the window closed, it ends in order.
    void says_once_in_a_box_and_goes_on(const std::string& said) {
        auto vyr = start_vyr(display->name());
        Window box = 0;
        ASSERT_TRUE(wait_for([&] { return (box = display->find_window("Vyr")) != 0; })) << output();
        display->press_close_button(box);
        const Window window = wait_for_menu();
        ASSERT_NE(window, 0u) << output();
        EXPECT_EQ(display->find_window("Vyr"), 0u) << "no second box";
        display->press_close_button(window);
        EXPECT_EQ(vyr->wait_for_exit(), 0) << output();
        EXPECT_EQ(count_of(output(), said), 1u) << output();
    }
};

TEST_F(PlayersDirectoryWindow, AReadOnlyOneIsSaidOnceInABoxAndTheGameGoesOn) {
    const fs::path home = dir.path() / "home";
    OwnMount own(home);
    if (!own.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    write_bytes(home / "prefs.cfg", "Quick Start Game Runs=1\r\n");
    ASSERT_TRUE(own.make_read_only());
    says_once_in_a_box_and_goes_on("Cannot use the player's directory " + home.string());
}

// A data set an older install put there is read ahead of the game's; a game started from the
// desktop has no terminal to say it on.
TEST_F(PlayersDirectoryWindow, AnOldDataSetInItIsSaidOnceInABoxAndTheGameGoesOn) {
    write_bytes(dir / "home/vyr.rop", "");
    says_once_in_a_box_and_goes_on("holds an old data set (vyr.rop)");
}

TEST(PlayersDirectory, BadDataDirectoryOrBankEndsOrIsMadeAgain) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", quit_at(60));
    const fs::path bank = dir.path() / "sound" / "maximal.blk";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string environment;
        int status;
        std::string said;
        std::function<bool()> after;
    } cases[] = {
        {"a VYR_DATA without the sentinel, a data set beside the program notwithstanding",
         [&] { fs::create_directories(dir.path() / "nodata"); }, "VYR_DATA=" + (dir.path() / "nodata").string(), 10,
         "VYR_DATA names " + (dir.path() / "nodata").string() + ", which has no vyr.rop", [] { return true; }},
        {"a sound bank whose record runs past its end",
         [&] {
             fs::create_directories(bank.parent_path());
             std::ofstream(bank, std::ios::binary) << std::string("\x10\0\0\0\x05\0\0\0\x40\0\0\0ab", 14);
         },
         "VYR_AUDIO=null", CTRL_Q_STATUS, "maximal.blk: a record runs past the end of the file",
         [&] { return fs::file_size(bank) > 1000 && read_bytes(bank).substr(fs::file_size(bank) - 4) == "\xff\xff\xff\xff"; }},
    };
    for (const auto& c : cases) {
        c.prepare();
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string() + " " + c.environment);
        EXPECT_EQ(run.exit_code, c.status) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_TRUE(c.after()) << c.what;
    }
}

// One directory, one copy: a second is sent away with status 1 and told how to run two, and a copy
// that was killed leaves nothing that keeps the next one out.
TEST(PlayersDirectory, ASecondCopyIsSentAwayAndAKilledOneNeverBlocks) {
    ScratchDirectory dir;
    const fs::path home = dir.path() / "home";
    // The child starts where the test runs: its capture goes by the full name.
    auto stay = write_bytes(dir / "stay.txt", "30 capture " + (dir.path() / "first.ppm").string() + "\n");
    auto quit = write_bytes(dir / "quit.txt", "30 capture third.ppm\n" + quit_at(60));
    // The first copy stays on its menu, on the real clock, until it is killed.
    auto first = std::make_unique<Child>(
        std::vector<std::string>{std::string(VYR_BUILD_DIR) + "/vyr"},
        std::vector<std::string>{"VYR_VIDEO=headless", "VYR_AUDIO=off", "VYR_CLOCK=real",
                                 "VYR_DATA=" + data_without_movies(dir).string(), "VYR_HOME=" + home.string(),
                                 "VYR_SCRIPT=" + stay.string()},
        dir.path() / "first.txt");
    ASSERT_TRUE(wait_for([&] { return fs::exists(dir.path() / "first.ppm"); })) << read_bytes(dir / "first.txt");

    RunResult second = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + quit.string() + " VYR_HOME=" + home.string());
    EXPECT_EQ(second.exit_code, 1) << second.output;
    EXPECT_NE(second.output.find("vyr: The player's directory " + home.string() +
                                 " is in use by another copy of the game. To run two at once, give each its own "
                                 "directory with VYR_HOME.\n"),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(dir.path() / "third.ppm")) << "the second copy never reached its menu";
    EXPECT_FALSE(fs::exists(home / "prefs.cfg")) << "nor wrote the settings";

    kill(first->pid(), SIGKILL);
    EXPECT_EQ(first->wait_for_exit(), 128 + SIGKILL);
    RunResult third = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + quit.string() + " VYR_HOME=" + home.string());
    EXPECT_EQ(third.exit_code, CTRL_Q_STATUS) << third.output;
    EXPECT_TRUE(fs::exists(dir.path() / "third.ppm"));
}

}  // namespace
}  // namespace vyr::e2e
