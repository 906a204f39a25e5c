// Planning Israel's strike on the mission map with "Mission Planner" on: the tools, the waypoint
// edits of the player's and a wingman's route, the boxes, Save writing the mission's data file into
// the player's directory, and the key's switches kept for the next run.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "run_vyr.h"
#include "script_lines.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;


const std::string TO_THE_MAP = "60 click 500 215\n"    // Combat
                               "200 click 500 70\n"    // Single Missions
                               "340 click 500 70\n"    // Israel
                               "700 click 100 101\n"   // the Strike line
                               "1000 click 580 410\n"  // Load Mission
                               "1800 click 398 469\n"  // ">>": the briefing runs to its end
                               "3800 capture map.ppm\n";

const std::string QUIT = "key 0x1d down\n";  // with Q after it: Ctrl+Q

const std::string PLANNING = TO_THE_MAP +
                             "3850 click 579 66\n"  // Zoom
                             "3900 click 300 300\n"
                             "4100 capture zoomed.ppm\n"
                             "4150 click 579 110\n"  // Back
                             "4400 capture back.ppm\n"
                             "4450 rclick 450 10\n"  // centred, the target clear of the tool box
                             "4600 capture centred.ppm\n"
                             "4650 click 619 66\n"  // Rotate: east to north of the centre, a quarter
                             "4700 press 420 240\n"
                             "4710 move 380 180\n"
                             "4720 move 320 140\n"
                             "4730 release 320 140\n"
                             "5000 capture turned.ppm\n"
                             "5050 press 320 140\n"  // and back
                             "5060 move 380 180\n"
                             "5070 move 420 240\n"
                             "5080 release 420 240\n"
                             "5300 capture unturned.ppm\n"
                             "5350 click 579 86\n"  // Way
                             "5400 click 155 11\n"  // Info
                             "5450 press 493 120\n"  // the Target waypoint, dragged 50 pixels south
                             "5460 move 493 140\n"
                             "5470 move 493 170\n"
                             "5480 release 493 170\n"
                             "5600 capture dragged.ppm\n"
                             "5650 click 75 11\n"   // Ins: halfway before the Target
                             "5700 click 145 31\n"  // the waypoint after the Target
                             "5750 click 115 11\n"  // Del
                             "5900 capture edited.ppm\n"
                             "5950 click 619 170\n"  // Task
                             "6050 click 100 64\n"   // the first wingman
                             "6100 press 493 123\n"  // his Target, dragged north-west
                             "6110 move 480 100\n"
                             "6120 move 460 80\n"
                             "6130 release 460 80\n"
                             "6300 capture wingman.ppm\n"
                             "6350 click 579 170\n"  // Point
                             "6400 click 579 150\n"  // 3D
                             "6800 capture view3d.ppm\n"
                             "6850 click 579 130\n"  // Key
                             "6900 click 50 27\n"    // Grid Lines off
                             "6950 click 50 167\n"   // Sides off
                             "7200 capture keyoff.ppm\n"
                             "7250 click 579 190\n"  // Save
                             "7400 " + QUIT + "7402 key 0x10 down\n";

int differing(const Capture& a, const Capture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

int colours(const Capture& c, int x0, int y0, int x1, int y1) {
    std::set<std::array<int, 3>> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) seen.insert(c.at(x, y));
    return int(seen.size());
}

// Pixels of the allied side's blue, which the grid lines and the sides' shading are drawn in.
int allied_blue(const Capture& c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += c.at(x, y) == std::array<int, 3>{60, 110, 255};
    return n;
}

struct Point {
    long long type, x, y;
};

// The routes of the saved mission's first task, drone by drone: each waypoint's type, x and y.
std::vector<std::vector<Point>> first_task_routes(const fs::path& file) {
    std::istringstream in(read_bytes(file));
    std::vector<std::vector<Point>> routes;
    int tasks = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == ":Task" && ++tasks > 1) break;
        if (line == ":Drone") routes.emplace_back();
        if (line != ":Waypoint" || routes.empty() || !std::getline(in, line)) continue;
        Point p{};
        char comma;
        std::istringstream fields(line);
        fields >> p.type >> comma >> p.x >> comma >> p.y;
        routes.back().push_back(p);
    }
    return routes;
}

TEST(MapPlanner, PlansTheStrikeSavesItAndKeepsTheKeysSwitchesForTheNextRun) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\nSound Music=0\r\nSound Speech=0\r\nMission Planner=1\r\n");
    const fs::path script = write_bytes(dir / "run.txt", PLANNING);
    const RunResult result = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_SCRIPT=" + script.string());
    ASSERT_EQ(result.exit_code, CTRL_Q_STATUS) << result.output;

    const Capture map = read_capture(dir.path() / "map.ppm");
    const Capture zoomed = read_capture(dir.path() / "zoomed.ppm");
    const Capture back = read_capture(dir.path() / "back.ppm");
    // The tool box stays over the map when the briefing has ended: the zoom leaves its buttons (but
    // the radios) as they were.
    EXPECT_EQ(differing(map, zoomed, 560, 102, 636, 198), 0) << "the Map Tool Box after the briefing";
    // The map's middle, clear of its boxes.
    const int zoom_change = differing(map, zoomed, 150, 120, 540, 380);
    EXPECT_GT(zoom_change, 50000) << "zoomed in";
    // The ground layer may still be filling in, but the view is the first one again.
    EXPECT_LT(differing(map, back, 150, 120, 540, 380), zoom_change / 2) << "Back shows the map as it was";

    const Capture centred = read_capture(dir.path() / "centred.ppm");
    const Capture turned = read_capture(dir.path() / "turned.ppm");
    const Capture unturned = read_capture(dir.path() / "unturned.ppm");
    const int turn_change = differing(centred, turned, 150, 120, 540, 380);
    EXPECT_GT(turn_change, 50000) << "turned";
    EXPECT_GT(colours(turned, 150, 120, 540, 380), colours(centred, 150, 120, 540, 380) / 2)
        << "the turned map keeps its ground colours";
    EXPECT_LT(differing(centred, unturned, 150, 120, 540, 380), turn_change / 10) << "and turns back";

    const Capture dragged = read_capture(dir.path() / "dragged.ppm");
    EXPECT_GT(differing(unturned, dragged, 36, 2, 234, 104), 5000) << "the Waypoint Tool Box";
    EXPECT_GT(differing(unturned, dragged, 102, 102, 334, 266), 10000) << "the information box";
    const Capture edited = read_capture(dir.path() / "edited.ppm");
    EXPECT_GT(differing(dragged, edited, 102, 102, 334, 266), 200) << "the information box follows the selection";
    const Capture wingman = read_capture(dir.path() / "wingman.ppm");
    EXPECT_GT(differing(edited, wingman, 12, 12, 308, 100), 5000) << "the task box";

    const Capture view = read_capture(dir.path() / "view3d.ppm");
    EXPECT_GT(colours(view, 380, 220, 614, 396), 20) << "the theatre drawn in the 3D window";
    const Capture keyoff = read_capture(dir.path() / "keyoff.ppm");
    EXPECT_GT(allied_blue(edited, 0, 280, 370, 395), 5000);
    EXPECT_LT(allied_blue(keyoff, 102, 280, 370, 395), 50) << "no grid lines or sides";

    // The routes as saved: the player's Target moved, a waypoint inserted halfway before it and the
    // one after it deleted; the first wingman's Target moved too.
    const fs::path saved = dir.path() / "missdata" / "ISRALS02.dta";
    ASSERT_TRUE(fs::exists(saved)) << "Save wrote the mission's data file";
    const std::vector<std::vector<Point>> routes = first_task_routes(saved);
    ASSERT_GE(routes.size(), 2u);
    const std::vector<Point>& own = routes[0];
    ASSERT_EQ(own.size(), 7u);
    EXPECT_EQ(own[4].type, 4) << "the Target";
    EXPECT_LT(own[4].y, 209689600 - 5000000) << "dragged south";
    EXPECT_EQ(own[3].type, 2);
    EXPECT_EQ(own[3].x, (own[2].x + own[4].x) / 2) << "inserted halfway";
    EXPECT_EQ(own[5].type, 8) << "the Turning waypoint after the Target is gone";
    const std::vector<Point>& wing = routes[1];
    ASSERT_EQ(wing.size(), 13u) << "out as the player flies, home by its own road to a parking place";
    EXPECT_EQ(wing[3].type, 4);
    EXPECT_GT(wing[3].y, 209060352 + 5000000) << "the wingman's Target dragged north";

    // The next run loads the saved mission with the key's two switches still off.
    const std::string prefs = read_bytes(dir.path() / "prefs.cfg");
    EXPECT_NE(prefs.find("Key Grid Lines=0"), std::string::npos);
    EXPECT_NE(prefs.find("Key Sides=0"), std::string::npos);
    fs::remove(dir.path() / "map.ppm");
    write_bytes(dir / "run.txt", TO_THE_MAP + "3850 " + QUIT + "3852 key 0x10 down\n");
    const RunResult next = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_SCRIPT=" + script.string());
    ASSERT_EQ(next.exit_code, CTRL_Q_STATUS) << next.output;
    const Capture again = read_capture(dir.path() / "map.ppm");
    EXPECT_GT(allied_blue(map, 0, 200, 540, 395), 5000);
    EXPECT_LT(allied_blue(again, 0, 200, 540, 395), 50) << "the next run's map starts without them";
    EXPECT_GT(differing(map, again, 300, 100, 540, 200), 500) << "the edited routes";
}

}  // namespace
}  // namespace vyr::e2e
