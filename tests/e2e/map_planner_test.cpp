// Planning Israel's strike on the mission map with "Mission Planner" on: a zoom click and Back, the
// waypoint tool's boxes, the 3D view over the theatre, and Save writing the mission's data file
// into the player's directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "capture.h"
#include "run_vyr.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int CTRL_Q_STATUS = 16;

const std::string PLANNING = "60 click 500 215\n"    // Combat
                             "200 click 500 70\n"    // Single Missions
                             "340 click 500 70\n"    // Israel
                             "700 click 100 101\n"   // the Strike line
                             "1000 click 580 410\n"  // Load Mission
                             "1800 click 398 469\n"  // ">>": the briefing runs to its end
                             "3800 capture map.ppm\n"
                             "3850 click 579 66\n"   // Zoom
                             "3900 click 300 300\n"
                             "4100 capture zoomed.ppm\n"
                             "4150 click 579 110\n"  // Back
                             "4400 capture back.ppm\n"
                             "4450 click 579 86\n"   // Way
                             "4500 click 155 11\n"   // Info
                             "4600 capture way.ppm\n"
                             "4650 click 579 150\n"  // 3D
                             "4700 click 579 170\n"  // Point
                             "5000 capture view3d.ppm\n"
                             "5050 click 579 190\n"  // Save
                             "5200 key 0x1d down\n"
                             "5202 key 0x10 down\n";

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

TEST(MapPlanner, ZoomsBackOpensTheWaypointBoxesTheThreeDViewAndSaves) {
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

    const Capture way = read_capture(dir.path() / "way.ppm");
    EXPECT_GT(differing(back, way, 36, 2, 234, 104), 5000) << "the Waypoint Tool Box";
    EXPECT_GT(differing(back, way, 102, 102, 334, 266), 10000) << "the information box";

    const Capture view = read_capture(dir.path() / "view3d.ppm");
    EXPECT_GT(colours(view, 102, 102, 338, 280), 20) << "the theatre drawn in the 3D window";

    bool saved = false;
    if (fs::exists(dir.path() / "missdata"))
        for (const auto& entry : fs::directory_iterator(dir.path() / "missdata"))
            saved |= entry.path().extension() == ".dta" && fs::file_size(entry.path()) > 0;
    EXPECT_TRUE(saved) << "Save wrote the mission's data file";
}

}  // namespace
}  // namespace vyr::e2e
