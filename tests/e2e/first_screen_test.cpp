// Start-up as the player sees it: the loading screen's phases, the intro, the first menu screen,
// and the quit key that writes the settings back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture.h"
#include "run_vyr.h"
#include "script_lines.h"

namespace vyr::e2e {
namespace {

// Runs the game from a scratch directory under the virtual clock with a script of timed captures,
// clicks and keys, then judges the saved frames and the prefs.cfg it writes back.
// capture_every_tick and read_captures both walk ticks 1 to LAST_CAPTURE, so the files one writes
// are the ones the other reads, in tick order. lit_lamps reduces each loading frame to a lamp
// count. copy_data gives a test a writable data tree to remove or replace files in, which it
// passes to the game with VYR_DATA.
constexpr int LAST_CAPTURE = 40;

// How many of the loading panel's four lamps are lit.
int lit_lamps(const Capture& c) {
    int lit = 0;
    // A lamp counts only on an exact colour match at its point (x 250, 310, 370, 430 on row 395),
    // so a lamp still fading in reads as unlit.
    for (int i = 0; i < 4; ++i) lit += c.at(250 + 60 * i, 395) == std::array<int, 3>{100, 245, 130};
    return lit;
}

std::string capture_every_tick() {
    std::string script;
    for (int tick = 1; tick <= LAST_CAPTURE; ++tick)
        script += std::to_string(tick) + " capture t" + std::to_string(tick) + ".ppm\n";
    return script;
}

std::vector<Capture> read_captures(const ScratchDirectory& dir) {
    std::vector<Capture> captures;
    for (int tick = 1; tick <= LAST_CAPTURE; ++tick)
        captures.push_back(read_capture(dir.path() / ("t" + std::to_string(tick) + ".ppm")));
    return captures;
}

// A copy of the generated data inside the scratch directory, for a test to change; without the
// movies, as the runs of `run_vyr` read it.
std::filesystem::path copy_data(const ScratchDirectory& dir) {
    std::filesystem::path data = dir.path() / "data";
    // overwrite_existing replaces files already present instead of failing on them.
    std::filesystem::copy(data_without_movies(dir), data,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return data;
}

RunResult run_script(const ScratchDirectory& dir, const std::string& script, const std::string& environment = "") {
    auto path = write_bytes(dir / "run.txt", script);
    // The extra environment follows the script path after a space; the default leaves only a
    // trailing space.
    return run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + path.string() + " " + environment);
}

TEST(FirstScreen, FirstRunShowsTheLoadingPhasesThenThePreferencesAndCtrlQSavesTheSettings) {
    ScratchDirectory dir;
    // No prefs.cfg is written first, so this is the first run.
    RunResult run = run_script(dir, capture_every_tick() + quit_at(60));
    ASSERT_EQ(run.exit_code, 16) << "Ctrl+Q ends with its key code's low byte\n" << run.output;
    std::vector<Capture> captures = read_captures(dir);
    // Each phase lights one more lamp, in order, before the first screen comes up.
    std::vector<int> phases;
    for (const Capture& c : captures)
        if (int lit = lit_lamps(c); lit > 0 && (phases.empty() || phases.back() != lit)) phases.push_back(lit);
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(first_screen(captures.back()), Shown::PREFERENCES_SCREEN);
    EXPECT_NE(read_bytes(dir.path() / "prefs.cfg").find("Quick Start Game Runs=1"), std::string::npos);

    // The same directory keeps the prefs.cfg the first run saved, so its counter of 1 makes this
    // run go straight to the main screen and save 2.
    RunResult second = run_script(dir, "55 capture second.ppm\n" + quit_at(60));
    ASSERT_EQ(second.exit_code, 16) << second.output;
    EXPECT_EQ(first_screen(read_capture(dir.path() / "second.ppm")), Shown::MAIN_SCREEN);
    EXPECT_NE(read_bytes(dir.path() / "prefs.cfg").find("Quick Start Game Runs=2"), std::string::npos);
}

TEST(FirstScreen, LeftShiftSkipsThePreferencesOnTheFirstRun) {
    ScratchDirectory dir;
    // Left Shift stays held from tick 1 to 56, past the capture at 55.
    RunResult run = run_script(dir, "1 key 0x2a down\n55 capture first.ppm\n56 key 0x2a up\n" + quit_at(60));
    ASSERT_EQ(run.exit_code, 16) << run.output;
    EXPECT_EQ(first_screen(read_capture(dir.path() / "first.ppm")), Shown::MAIN_SCREEN);
    // Skipping the preferences still saves the counter as 1.
    EXPECT_NE(read_bytes(dir.path() / "prefs.cfg").find("Quick Start Game Runs=1"), std::string::npos);
}

TEST(FirstScreen, TheUsLanguageShowsItsOwnLoadingScreenWithoutPanels) {
    ScratchDirectory dir;
    // Even the first four lamps' points must stay unlit in every one of the forty frames.
    RunResult run = run_script(dir, capture_every_tick() + quit_at(60), "VORNGS='-c0 -la'");
    ASSERT_EQ(run.exit_code, 16) << run.output;
    for (const Capture& c : read_captures(dir)) EXPECT_EQ(lit_lamps(c), 0);
    EXPECT_NE(read_bytes(dir.path() / "prefs.cfg").find("Product Language=2"), std::string::npos);
}

TEST(FirstScreen, WithoutAnimationsTheTitlePicturesShowAndAClickSkipsTheFirst) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Animations=0\r\nQuick Start Game Runs=1\r\n");
    RunResult run = run_script(dir,
                               "100 capture badge.ppm\n110 click 320 240\n300 capture title.ppm\n"
                               "3000 capture main.ppm\n3100 key 0x1d down\n3102 key 0x10 down\n");
    ASSERT_EQ(run.exit_code, 16) << run.output;
    Capture badge = read_capture(dir.path() / "badge.ppm");
    EXPECT_EQ(badge.at(5, 5), (std::array<int, 3>{0, 0, 0})) << "the badge on black";
    // Only the red channel is checked, since the ring is still fading in at tick 100.
    EXPECT_GT(badge.at(320, 81)[0], 150) << "its amber ring, fading in";
    Capture title = read_capture(dir.path() / "title.ppm");
    auto sky = title.at(5, 5), land = title.at(5, 470);
    EXPECT_GT(sky[2], sky[0]) << "a night sky over the title";
    EXPECT_GT(land[1], land[2]) << "dark land below it";
    EXPECT_EQ(first_screen(read_capture(dir.path() / "main.ppm")), Shown::MAIN_SCREEN);
}

TEST(FirstScreen, WithoutTheLoadingPictureTheFirstScreenStillShows) {
    ScratchDirectory dir;
    std::filesystem::path data = copy_data(dir);
    // The loading picture is removed from the copy only; the generated data stays whole.
    std::filesystem::remove(data / "menuscrn" / "newintro.lbm");
    RunResult run = run_script(dir, "40 capture first.ppm\n" + quit_at(60), "VYR_DATA=" + data.string());
    ASSERT_EQ(run.exit_code, 16) << run.output;
    EXPECT_EQ(first_screen(read_capture(dir.path() / "first.ppm")), Shown::PREFERENCES_SCREEN);
}

TEST(FirstScreen, AnOverlayOfAnotherSizeIsDrawnWithItsOwnSize) {
    ScratchDirectory dir;
    std::filesystem::path data = copy_data(dir);
    // Copying the background picture over ni_sys.bbm gives that overlay the background's size
    // instead of a panel's.
    std::filesystem::copy_file(data / "menuscrn" / "newintro.lbm", data / "menuscrn" / "ni_sys.bbm",
                               std::filesystem::copy_options::overwrite_existing);
    RunResult run = run_script(dir, capture_every_tick() + quit_at(60), "VYR_DATA=" + data.string());
    ASSERT_EQ(run.exit_code, 16) << run.output;
    // The first phase's panel is the whole background picture again, its top-left corner at the
    // panel's place: night sky where the field would be.
    std::vector<Capture> captures = read_captures(dir);
    bool seen = false;
    for (const Capture& c : captures) {
        auto corner = c.at(221, 311), field = c.at(100, 311);
        // Blue above green at the panel's corner, where it also differs from the field at the same
        // row, means the sky's colours were drawn there.
        if (corner != field && corner[2] > corner[1]) seen = true;
    }
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace vyr::e2e
