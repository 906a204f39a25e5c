// The payload of a single mission in Israel set on the map's payload screen: the mission's own
// stores shown, cleared, two GBU-12s on the middle hardpoints with the targeting pods they need,
// the salvo window, and the stores page of the flight that follows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "capture.h"
#include "run_vyr.h"

namespace vyr::e2e {
namespace {


const char* const SCRIPT = "60 click 500 215\n"    // Combat
                           "200 click 500 70\n"    // Single Missions
                           "340 click 500 70\n"    // Israel
                           "700 click 100 85\n"    // the first mission, a patrol
                           "1000 click 580 410\n"  // Load Mission
                           "1500 click 398 469\n"  // ">>": the briefing's end gives the planner his tools
                           "2000 capture before.ppm\n"
                           "2100 click 619 150\n"  // Pay
                           "2300 capture pay.ppm\n"
                           "2400 click 470 460\n"  // Clear
                           "2500 capture cleared.ppm\n"
                           "2600 click 123 231\n"  // hardpoint 2, on its highlight's frame
                           "2700 click 268 47\n"   // the GBU-12
                           "2900 click 268 58\n"   // " 2 " from the count menu
                           "3000 capture loaded.ppm\n"
                           "3100 click 585 460\n"  // Accept
                           "3200 capture salvo.ppm\n"
                           "3300 click 397 235\n"  // "+" on the MID row
                           "3400 capture plus.ppm\n"
                           "3500 click 160 341\n"  // Salvo Accept
                           "3600 capture map.ppm\n"
                           "3700 click 599 29\n"  // Takeoff
                           "4500 capture flight.ppm\n"
                           "4600 quit\n";

struct Area {
    int x0, y0, x1, y1;
};

int pixels_apart(const Capture& a, const Capture& b, Area area) {
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// Where the stores of a hardpoint hang on the payload screen, below its pylon.
Area under_hardpoint(int x, int y) { return {x - 5, y + 8, x + 35, y + 70}; }
constexpr std::array<int, 2> OUTER_LEFT = {39, 241}, MIDDLE_LEFT = {115, 245}, LEFT_POD = {235, 195},
                             MIDDLE_RIGHT = {352, 267}, RIGHT_POD = {277, 202}, OUTER_RIGHT = {416, 279};
constexpr Area WEIGHT_TEXT = {464, 416, 628, 441};

// Lit pixels of a station's column on the left display's stores page.
int stores_page_ink(const Capture& c, int x) {
    int n = 0;
    for (int y = 378; y < 411; ++y)
        for (int dx = -3; dx <= 3; ++dx) n += c.at(x + dx, y)[1] > 140;
    return n;
}

TEST(Payload, TwoGbu12sWithTheirPodsAndASalvoReachTheFlight) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\nSound Music=0\r\nSound Speech=0\r\nMission Planner=1\r\n");
    const auto script = write_bytes(dir / "run.txt", SCRIPT);
    const RunResult result = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
    ASSERT_EQ(result.exit_code, 0) << result.output;
    auto capture = [&](const char* name) { return read_capture(dir.path() / name); };
    const Capture before = capture("before.ppm"), pay = capture("pay.ppm"), cleared = capture("cleared.ppm"),
                  loaded = capture("loaded.ppm"), salvo = capture("salvo.ppm"), plus = capture("plus.ppm"),
                  map = capture("map.ppm"), flight = capture("flight.ppm");

    // The patrol's missiles on the wings, gone after Clear; then the bombs on the middle
    // hardpoints and the pods under the fuselage, the wing tips left empty.
    auto hung = [](const Capture& a, const Capture& b, std::array<int, 2> at) {
        return pixels_apart(a, b, under_hardpoint(at[0], at[1]));
    };
    for (auto at : {OUTER_LEFT, OUTER_RIGHT}) {
        EXPECT_GT(hung(pay, cleared, at), 300) << at[0];
        EXPECT_EQ(hung(cleared, loaded, at), 0) << at[0];
    }
    for (auto at : {MIDDLE_LEFT, MIDDLE_RIGHT, LEFT_POD, RIGHT_POD}) EXPECT_GT(hung(cleared, loaded, at), 300) << at[0];
    // Three payloads, three all-up weights.
    EXPECT_GT(pixels_apart(pay, cleared, WEIGHT_TEXT), 20);
    EXPECT_GT(pixels_apart(cleared, loaded, WEIGHT_TEXT), 20);
    EXPECT_GT(pixels_apart(pay, loaded, WEIGHT_TEXT), 20);

    // Two GBU-12s open the salvo window with one row, MID, whose "+" raises the salvo.
    EXPECT_GT(pixels_apart(loaded, salvo, {20, 200, 420, 370}), 20000);
    EXPECT_NE(salvo.at(40, 242), salvo.at(40, 300)) << "a MID row and no INNER row";
    EXPECT_GT(pixels_apart(salvo, plus, {326, 237, 366, 252}), 5);
    EXPECT_EQ(pixels_apart(salvo, plus, {30, 235, 100, 250}), 0);

    // Salvo Accept leaves the map as it was before Pay.
    EXPECT_EQ(pixels_apart(before, map, {558, 0, 640, 200}), 0);

    // In flight the stores page shows the bombs on the middle stations and nothing outboard.
    EXPECT_GT(stores_page_ink(flight, 112), 20);
    EXPECT_GT(stores_page_ink(flight, 179), 20);
    for (int outer : {81, 96, 192, 207}) EXPECT_EQ(stores_page_ink(flight, outer), 0) << outer;
}

}  // namespace
}  // namespace vyr::e2e
