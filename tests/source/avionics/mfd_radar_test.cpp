/*
 * Tests the radar page drawn into a recording plot. The cases cover the inactive and failed
 * messages, the wait for a scan that matches the mode, the attitude bar offset, the target labels
 * and readouts, and the frame's scales, carets and arrows. RadarPage turns the radar on and clears
 * both scan-ran flags. air() and ground() each set the mode flags together with the matching scan
 * flag, because the page draws nothing until the scan for its current mode has run. text_at and
 * has_line find recorded items only at exact page coordinates.
 */
#include "source/avionics/mfd_radar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "library/maths/units.h"
#include "source/base/failures.h"
#include "source/weapons/target.h"
#include "tests/source/radar/radar_world.h"
#include "tests/support/recording_plot.h"

namespace vyr {
namespace {

// The page's degree: 2^32 / 360 rounded down.

class RadarPage : public RadarWorld {
protected:
    void SetUp() override {
        RadarWorld::SetUp();
        radar_on = 1;
        // Both flags start clear, so each test decides which scan has run.
        air_scan_ran = ground_scan_ran = 0;
        ground_name_display = 0;
        right_mfd_page = MFD_HSI;
    }
    void TearDown() override {
        air_scan_ran = ground_scan_ran = 0;
        radar_on = 0;
        RadarWorld::TearDown();
    }
    void air() {
        radar_air_mode = 1;
        radar_ground_mode = 0;
        air_scan_ran = 1;
    }
    void ground() {
        radar_air_mode = 0;
        radar_ground_mode = 1;
        ground_scan_ran = 1;
    }
    void draw() {
        plot.clear();
        draw_mfd_radar_page(LEFT_MFD_RECT, MFD_RADAR);
    }
    // The text drawn at a page point, or "" when none.
    std::string text_at(int32_t x, int32_t y) const {
        // The first text at the point wins. Returning "" lets EXPECT_EQ print what was missing.
        for (const RecordingPlot::Text& t : plot.texts)
            if (t.world_x == x && t.world_y == y) return t.string;
        return "";
    }
    bool has_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        return std::any_of(plot.lines.begin(), plot.lines.end(), [&](const RecordingPlot::Line& l) {
            return l.x0 == x0 && l.y0 == y0 && l.x1 == x1 && l.y1 == y1;
        });
    }

    RecordingPlot plot;
};

TEST_F(RadarPage, AnOffOrFailedRadarSaysSoInEitherMode) {
    // Both modes give the same inactive and failed messages.
    for (const bool in_air : {true, false}) {
        in_air ? air() : ground();
        radar_on = 0;
        draw();
        EXPECT_EQ(plot.all_text(), "RADAR INACTIVE");
        EXPECT_EQ(plot.texts[0].world_x, 0);
        radar_on = 1;
        set_failure(FAIL_RADAR);
        draw();
        EXPECT_EQ(plot.all_text(), "FAILED");
        // A failed radar draws only its message, with no frame lines.
        EXPECT_TRUE(plot.lines.empty());
        // The failure is cleared before the next mode runs.
        system_failures = {};
    }
}

TEST_F(RadarPage, NothingIsDrawnUntilTheMatchingScanHasRun) {
    radar_air_mode = 0;
    radar_ground_mode = 1;
    // Ground mode with only the air scan run is a mismatch, so the page stays blank.
    air_scan_ran = 1;  // the last tick swept the air: the mode was just switched
    draw();
    EXPECT_TRUE(plot.texts.empty());
    EXPECT_TRUE(plot.lines.empty());
    // Once a ground scan runs in ground mode, the page draws.
    radar_scan_timer = 1.0f;  // a scan is due
    sweep();
    draw();
    EXPECT_EQ(text_at(-68, 68), "GVT");
    EXPECT_EQ(text_at(-69, 37), "10");
    // In ground mode the focus mark sits at (-49, 68). In air mode it moves under the submode
    // label at (-68, 60).
    EXPECT_EQ(text_at(-49, 68), "CUR") << "MFD 1 has the focus";
}

TEST_F(RadarPage, TheAttitudeBarMovesWithPitch) {
    constexpr int32_t E = 1000000;
    // E is the offset at level pitch. A pitch of -35 degrees adds half of E (the tolerance of 1
    // allows for rounding), and the positive pitch 0x31c71c72 brings it to zero.
    EXPECT_NEAR(radar_attitude_offset(uint32_t(-35 * DEGREE), E), 3 * E / 2, 1);
    EXPECT_EQ(radar_attitude_offset(0x31c71c72, E), 0);
    EXPECT_EQ(radar_attitude_offset(0, E), E);
}

TEST_F(RadarPage, GroundTargetsAreLabelledByTheNamingSwitchAndSide) {
    ground();
    struct Case {
        int side;
        int32_t named;
        std::string prefix;
    } const cases[] = {{ENEMY, 0, "TGT: "}, {ENEMY, 1, "ETGT: "}, {ALLIED, 1, "FTGT: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Drone* target = tank(c.side, ahead(2 * NAUTICAL_MILE));
        designated_target = target->target;
        ground_name_display = c.named;
        draw();
        // The name comes from the same function the page calls, so the test does not depend on how
        // targets are named.
        const std::string name = get_target_name(&designated_target, 0);
        // Only the ETGT label appends the target type's number in brackets.
        const std::string expected = c.prefix == "ETGT: " ? c.prefix + name + "(" + std::to_string(TANK) + ")"
                                                          : c.prefix + name;
        EXPECT_EQ(text_at(-30, 68), expected);
        char miles[16];
        // The range reads in miles with two decimals. It uses the same 3D estimate for a target 2
        // miles ahead and ALTITUDE below.
        std::snprintf(miles, sizeof miles, "%.2f", estimate_distance_3d(0, 2 * NAUTICAL_MILE, -ALTITUDE) / double(NAUTICAL_MILE));
        EXPECT_EQ(text_at(50, -37), miles);
    }
}

TEST_F(RadarPage, AnAirTargetShowsItsAltitudeBearingClosingAndOwnSpeed) {
    air();
    Drone* target = fighter(ENEMY, ahead(0, -5 * NAUTICAL_MILE, 12000 * FOOT), 0x40000000);
    target->speed = 250 * KNOT;
    designated_target = target->target;
    // The offset and vector are written directly, so the readouts come from designated_target and
    // not from the drone.
    designated_target.offset = {-5 * NAUTICAL_MILE, 0, 2000 * FOOT};
    designated_target.vector = {-300 * KNOT, 0, 0};
    draw();
    // 12000 ft reads as 120, in hundreds of feet.
    EXPECT_EQ(text_at(-46, 68), "120") << "hundreds of feet";
    EXPECT_EQ(text_at(-30, 68), std::string("TGT: ") + get_target_name(&designated_target, 0));
    // An offset of 5 miles along -x from a northbound aircraft reads as bearing 270.
    EXPECT_EQ(text_at(50, 68), "270") << "due west of a northbound aircraft";
    // A relative vector of -300 knots along the offset's axis reads as about 300 knots closing.
    EXPECT_NEAR(std::stoi(text_at(50, -37)), 300, 2) << "closing knots";
    // The 250-knot speed set on the target drone above reads here.
    EXPECT_EQ(text_at(50, -45), "250");
    EXPECT_EQ(text_at(-68, 68), "TWS");
    EXPECT_EQ(text_at(-68, 60), "CUR");
}

TEST_F(RadarPage, TheFrameCarriesScalesCaretsAndArrows) {
    air();
    scan_azimuth_limit = 30 * DEGREE;
    scan_azimuth = 10 * DEGREE;
    scan_elevation_limit = 0;
    scan_elevation = -5 * DEGREE;
    draw();
    // The caret sits at 10 / 30 of 60 units, which is x = 20: a 4-unit bar at y -61 with a stem
    // down to -64.
    EXPECT_TRUE(has_line(18, -61, 22, -61)) << "10 of 30 degrees on a 60-unit scale";
    EXPECT_TRUE(has_line(20, -61, 20, -64));
    // With a zero elevation limit, the caret for -5 degrees spans y -7 to -3, five units per
    // degree.
    EXPECT_TRUE(has_line(-54, -7, -54, -3)) << "a zero limit plots whole degrees";
    EXPECT_TRUE(has_line(-62, 0, -57, 0));
    EXPECT_TRUE(has_line(0, -69, 0, -64));
    EXPECT_TRUE(has_line(-60, 40, -57, 40));
    // At 30 the scale writes "3" instead of drawing a tick, while 40 gets a tick.
    EXPECT_FALSE(has_line(-60, 30, -57, 30)) << "30 is written, not ticked";
    EXPECT_EQ(text_at(-60, 30), "3");
    EXPECT_EQ(text_at(-30, -64), "3");
    EXPECT_TRUE(has_line(-69, 39, -66, 42)) << "the range-up arrow";
    EXPECT_TRUE(has_line(60, -35, 68, -35));
    // These texts follow the scan globals as they stand, so the test does not fix their values.
    EXPECT_EQ(text_at(-67, 7), std::to_string(2 * scan_half_width_deg));
    EXPECT_EQ(text_at(-67, -2), std::to_string(scan_figure));

    air_submode = RADAR_RCR;
    draw();
    EXPECT_TRUE(has_line(-2, -61, 2, -61)) << "RCR centres both carets";
    EXPECT_TRUE(has_line(-54, -2, -54, 2));
    EXPECT_EQ(text_at(-68, 68), "RCR");
    // air_submode is not reset in TearDown, so it is put back to TWS here.
    air_submode = RADAR_TWS;
}

}  // namespace
}  // namespace vyr
