// The first playable loop as a player goes through it: the Main Screen, "Quick Start", a war zone,
// a flight over the theatre, the quit box, the Quick Start Screen again with the last score, and
// "Back" to the Main Screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "other_aircraft.h"
#include "run_vyr.h"
#include "script_lines.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

bool is_plate(const Capture& c, int x, int y) { return is_plate_colour(c.at(x, y)); }

// The Quick Start Screen has war-zone plates where the Main Screen has none between its buttons.
bool is_quick_start_screen(const Capture& c) { return is_plate(c, 410, 120) && is_plate(c, 410, 190); }
bool is_main_screen(const Capture& c) {
    return first_screen(c) == Shown::MAIN_SCREEN && !is_plate(c, 410, 120) && is_plate(c, 410, 190);
}

// Pixels in x0 <= x < x1, y0 <= y < y1 for which `is` holds; the frame's right-most column is
// black and left out.
template <typename Test>
int count_pixels(const Capture& c, int x0, int y0, int x1, int y1, Test is) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < std::min(x1, c.width - 1); ++x) count += is(c.at(x, y)) ? 1 : 0;
    return count;
}
bool is_dark(const std::array<int, 3>& p) { return std::max({p[0], p[1], p[2]}) < 0x60; }
// The fill of a shadow on the lit ground; the ground and the distant hills are never so dark.
bool is_shadow(const std::array<int, 3>& p) { return std::max({p[0], p[1], p[2]}) < 0x0C; }

// The flight quit through the quit box, captured while it is open.
std::string quit_flight_capturing_box(int at) {
    return in_time_order(quit_flight(at) + std::to_string(at + QUIT_BOX_UP) + " capture quit_box.ppm\n");
}

TEST(QuickStart, FromTheMainScreenIntoAFlightOverTheChosenTheatreAndBack) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\n");
    const std::string script = "40 capture main.ppm\n"
                               "60 click 500 70\n"
                               "200 capture quick_start.ppm\n"
                               "210 click 530 385\n"
                               "220 click 500 70\n"
                               "400 key 0x03 down\n402 key 0x03 up\n"
                               "410 key 0x17 down\n412 key 0x17 up\n"
                               "500 capture rolling.ppm\n"
                               "960 capture flight.ppm\n" +
                               quit_flight_capturing_box(1000) +
                               "1400 capture back.ppm\n"
                               "1420 click 480 460\n"
                               "1600 capture main_again.ppm\n"
                               "1700 key 0x1d down\n1702 key 0x10 down\n";
    auto path = write_bytes(dir / "run.txt", script);
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + path.string());
    ASSERT_EQ(run.exit_code, 16) << run.output;

    EXPECT_TRUE(is_main_screen(read_capture(dir.path() / "main.ppm")));
    EXPECT_TRUE(is_quick_start_screen(read_capture(dir.path() / "quick_start.ppm")));
    Capture flight = read_capture(dir.path() / "flight.ppm");
    EXPECT_FALSE(is_quick_start_screen(flight)) << "the theatre, not the menu";
    // Rolling down the runway the player passes the two tanks parked either side of its way, their
    // shadows under them, and closes on the helicopter hovering ahead: a dark shape in the sky that
    // grows. Key 2 has put the look up, 9 degrees above the nose: the sky over the head-up display's
    // frame and through its glass down to the horizon, the tanks through the glass; I has turned the
    // head-up display's symbols from dark to bright green, so they are not taken for it. The late
    // capture waits until the helicopter has risen clear of the frame's top edge.
    Capture rolling = read_capture(dir.path() / "rolling.ppm");
    EXPECT_GE(count_pixels(rolling, 0, 275, 320, 343, is_shadow), 30) << "the tank on the left";
    EXPECT_GE(count_pixels(rolling, 320, 275, 640, 343, is_shadow), 30) << "the tank on the right";
    const auto sky = [](const Capture& c) {
        return count_pixels(c, 210, 0, 430, 184, is_dark) + count_pixels(c, 212, 192, 428, 265, is_dark);
    };
    const int helicopter_early = sky(rolling);
    const int helicopter_late = sky(flight);
    EXPECT_GE(helicopter_early, 1);
    EXPECT_GE(helicopter_late, 20);
    EXPECT_GT(helicopter_late, helicopter_early * 2) << "grown, though the display's frame hides some of it";
    Capture back = read_capture(dir.path() / "back.ppm");
    EXPECT_TRUE(is_quick_start_screen(back));
    EXPECT_GT(back.at(487, 395)[0], back.at(372, 395)[0] + 60) << "the ground radio still lit, the air one not";
    EXPECT_TRUE(is_main_screen(read_capture(dir.path() / "main_again.ppm")));

    const std::string prefs = read_bytes(dir.path() / "prefs.cfg");
    EXPECT_NE(prefs.find("Set Map=1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("Quick Start Game Runs=3"), std::string::npos) << "the start-up and the flight\n" << prefs;
    EXPECT_NE(prefs.find("Quick Start Name (Ground) 1=Blank"), std::string::npos) << "a score of 0 enters nowhere\n"
                                                                                 << prefs;
}

// Share of the pixels two pictures have alike.
double alike(const Capture& a, const Capture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
    size_t same = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) same += a.rgb[i] == b.rgb[i] && a.rgb[i + 1] == b.rgb[i + 1] &&
                                                          a.rgb[i + 2] == b.rgb[i + 2];
    return double(same) * 3 / double(a.rgb.size());
}
bool is_near_white(const std::array<int, 3>& p) { return std::min({p[0], p[1], p[2]}) > 240; }

// However a Korea ground flight ends, by itself (with no input the aircraft leaves the runway and
// is wrecked) or through the quit box, every frame on the way back is the flight, then black, then
// the Quick Start Screen in its own colours: never a white screen (colour 0 of the flight's
// palette), never the menu's picture in the flight's colours.
TEST(QuickStart, TheWayBackFromAFlightIsBlackUntilTheMenuComesInItsOwnColours) {
    const struct {
        const char* end;
        std::string script;
        int recorded_from;
    } cases[] = {{"crash", "", 2850}, {"quit box", quit_flight_capturing_box(1000), 1000 + QUIT_BOX_UP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        ScratchDirectory dir;
        write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\n");
        const int to = c.recorded_from + 200;
        const std::string script = in_time_order(
            "60 click 500 70\n210 click 530 385\n220 click 500 140\n" + c.script + std::to_string(c.recorded_from) +
            " record 200 back.ppm\n" + std::to_string(to) + " key 0x1d down\n" + std::to_string(to + 2) +
            " key 0x10 down\n");
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + write_bytes(dir / "run.txt", script).string());
        ASSERT_EQ(run.exit_code, 16) << run.output;

        const std::vector<Capture> frames = read_recording(dir.path() / "back.ppm");
        ASSERT_FALSE(frames.empty());
        const Capture& menu = frames.back();
        ASSERT_TRUE(is_quick_start_screen(menu)) << "back by the end of the recording";
        const auto first_black = std::find_if(frames.begin(), frames.end(), is_black);
        ASSERT_NE(first_black, frames.end()) << "the flight goes to black";
        for (auto frame = frames.begin(); frame != frames.end(); ++frame) {
            const int at = int(frame - frames.begin());
            EXPECT_LT(count_pixels(*frame, 0, 0, 640, 480, is_near_white), 640 * 480 / 4)
                << "frame " << at << " of " << frames.size() << " flashes white";
            if (frame >= first_black) {
                EXPECT_TRUE(is_black(*frame) || alike(*frame, menu) > 0.95)
                    << "frame " << at << " of " << frames.size() << " after the black is neither black nor the menu";
            }
        }
    }
}

// Each ground quick start flown as the README tells a newcomer: the engine at full power from the
// first frame, the Down arrow held for 2 s from 8 s in (at about 130 knots), G once climbing. It
// leaves the runway at about 10 s and climbs away. The first frame is at the game clock's 0, a
// tick after the war zone's click; the clock counts 200 a second.
TEST(QuickStart, EachGroundStartFlownAsTheReadmeSaysLeavesTheRunway) {
    const int pull = 232 + 800, second = 200;
    const struct {
        const char* name;
        int y;  // of its plate
    } zones[] = {{"Israel", 70}, {"Korea", 140}, {"Cyprus", 210}, {"Afghanistan", 280}};
    for (const auto& [zone, y] : zones) {
        SCOPED_TRACE(zone);
        ScratchDirectory dir;
        write_bytes(dir / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
        std::string script = "60 click 500 70\n210 click 530 385\n220 click 500 " + std::to_string(y) + "\n" +
                             std::to_string(pull) + " key 0xe050 down\n" + std::to_string(pull + 200) +
                             " key 0xe050 up\n" + key(pull + 400, 0x22) + quit_flight(2000) + quit_at(2400);
        for (int tick = 230; tick < 2000; tick += 10) script += std::to_string(tick) + " digest digest.txt\n";
        RunResult run = run_vyr(dir, OTHER_AIRCRAFT_TRACE + " VYR_CLOCK=virtual VYR_SCRIPT=" +
                                         write_bytes(dir / "run.txt", in_time_order(script)).string());
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

        const std::vector<AircraftSighting> trace = read_aircraft_trace(dir.path());
        ASSERT_GT(trace.size(), 100u);
        // Knots over the ground between two sightings; the clock counts 200 a second.
        auto knots = [&](size_t i) {
            return distance(trace[i].own, trace[i - 1].own) / 256 * second / (trace[i].clock - trace[i - 1].clock) * 0.5925;
        };
        const double runway = trace.front().own.z;
        size_t at_pull = 1, lift_off = 0;
        while (at_pull < trace.size() && trace[at_pull].clock < 8 * second) ++at_pull;
        while (lift_off < trace.size() && trace[lift_off].own.z < runway + 10 * 256) ++lift_off;
        ASSERT_LT(lift_off, trace.size()) << "never left the runway";
        EXPECT_NEAR(trace[(pull - 230) / 10].clock, 8 * second, second / 4) << "the pull, from the digest before it";
        EXPECT_NEAR(knots(at_pull), 130, 10) << "the speed at 8 s";
        EXPECT_NEAR(trace[lift_off].clock, 10.5 * second, second) << "lift-off";
        EXPECT_NEAR(knots(lift_off), 165, 15) << "the speed at lift-off";
        EXPECT_GT(trace.back().own.z, runway + 200 * 256) << "climbing away, 17 s in";
    }
}

// With the intro's movies on, nothing draws from the general generator before the flight, so its
// first draws are those of every run. The Israel air quick start opens with the AMRAAM selected and
// the fighter ahead designated; Space fires it. Fired at several moments, it kills in one at least:
// the score enters the air top ten. When the first draw from the generator's start decided the
// chaff's 1-in-10 roll, the missile was drawn off every time.
TEST(QuickStart, IsraelsAmraamFiredAtSeveralMomentsKillsInOneAtLeast) {
    int kills = 0;
    for (int fire : {1000, 1150, 1310, 1500, 1700}) {
        ScratchDirectory dir;
        write_bytes(dir / "prefs.cfg", "Animations=1\r\nQuick Start Game Runs=1\r\nSound Music=0\r\n");
        const std::string script = "100 key 0x39 down\n102 key 0x39 up\n"  // Space skips each movie
                                   "200 key 0x39 down\n202 key 0x39 up\n"
                                   "300 key 0x39 down\n302 key 0x39 up\n"
                                   "500 click 500 70\n"  // Quick Start, air by default
                                   "660 click 500 70\n" +  // Israel
                                   std::to_string(fire) + " key 0x39 down\n" + std::to_string(fire + 2) +
                                   " key 0x39 up\n" + quit_flight(2600) + quit_at(3100);
        auto path = write_bytes(dir / "run.txt", in_time_order(script));
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_DATA=" + GENERATED_DATA.string() + " VYR_SCRIPT=" +
                                         path.string());
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
        const std::string prefs = read_bytes(dir.path() / "prefs.cfg"), best = "Quick Start Score (Air) 1=";
        const size_t at = prefs.find(best);
        ASSERT_NE(at, std::string::npos) << prefs;
        kills += std::atoi(prefs.c_str() + at + best.size()) > 0;
    }
    EXPECT_GE(kills, 1);
}

// A quick start of the player's own that cannot be loaded is refused: said once, naming the file
// and line, with the Quick Start Screen still shown and nothing written.
TEST(QuickStart, APlayersDamagedMissionIsRefusedAndTheScreenStays) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\n");
    const std::string damaged = ":Task\n:Time\n9\n";
    std::filesystem::create_directories(dir / "missdata");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GENERATED_DATA / "missdata")) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 12 && name.substr(5, 2) == "q0" && name.ends_with(".dta")) {  // as isralq01.dta
            write_bytes(dir / "missdata" / name, damaged);
            names.push_back(name);
        }
    }
    ASSERT_FALSE(names.empty());
    const std::string script = "60 click 500 70\n"
                               "210 click 530 385\n"
                               "220 click 500 70\n"
                               "400 key 0x03 down\n402 key 0x03 up\n"
                               "600 capture refused.ppm\n"
                               "700 key 0x1d down\n702 key 0x10 down\n";
    auto path = write_bytes(dir / "run.txt", script);
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + path.string());
    ASSERT_EQ(run.exit_code, 16) << run.output;
    const std::string said = "vyr: This mission cannot be loaded: 1 values where 2 are needed in \"9\" in missdata\\";
    const size_t at = run.output.find(said);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << "said once\n" << run.output;
    EXPECT_NE(run.output.find(".dta line 3\n", at), std::string::npos) << run.output;
    EXPECT_TRUE(is_quick_start_screen(read_capture(dir.path() / "refused.ppm")));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "missdata")) {
        ++files;
        EXPECT_EQ(read_bytes(entry.path()), damaged) << entry.path();
    }
    EXPECT_EQ(files, names.size()) << "nothing written";
    const std::string prefs = read_bytes(dir / "prefs.cfg");
    EXPECT_NE(prefs.find("Quick Start Game Runs=2\r"), std::string::npos) << "the start-up, and no flight\n" << prefs;
}

// The help pages stay on the screen stack in order: "Exit" on any page goes back to where the help
// was opened, "Back" on the first page wraps to the last.
TEST(HelpPages, ExitFromTheThirdPageOrFromTheWrappedFourthReturnsToTheMainScreen) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\n");
    const std::string script = "60 click 40 460\n"
                               "200 click 360 460\n"
                               "350 click 360 460\n"
                               "500 capture page3.ppm\n"
                               "520 click 580 460\n"
                               "700 capture main_from_3.ppm\n"
                               "720 click 40 460\n"
                               "860 click 480 460\n"
                               "1000 capture page4.ppm\n"
                               "1020 click 580 460\n"
                               "1200 capture main_from_4.ppm\n"
                               "1300 key 0x1d down\n1302 key 0x10 down\n";
    auto path = write_bytes(dir / "run.txt", script);
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + path.string());
    ASSERT_EQ(run.exit_code, 16) << run.output;
    for (const char* page : {"page3.ppm", "page4.ppm"}) {
        Capture c = read_capture(dir.path() / page);
        EXPECT_FALSE(is_main_screen(c)) << page;
        EXPECT_TRUE(is_plate(c, 330, 450)) << page << ": the help pages' buttons";
    }
    EXPECT_TRUE(is_main_screen(read_capture(dir.path() / "main_from_3.ppm")));
    EXPECT_TRUE(is_main_screen(read_capture(dir.path() / "main_from_4.ppm")));
}

}  // namespace
}  // namespace vyr::e2e
