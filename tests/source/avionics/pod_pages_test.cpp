/*
 * Tests the targeting pod and Maverick MFD pages over the threat world. A RecordingPlot captures
 * the text and lines drawn, and a sensor-image hook records each eye pose instead of rendering.
 * SetUp puts the pod in sensor slot 0, toggles into ground mode, shows the pod page on the left
 * MFD and selects an AGM-65G. TearDown removes the hook and releases the up key. Each test
 * designates a tank, draws a page, then checks zoom, pod angles, the recorded eye and the page's
 * text.
 */
#include "source/avionics/pod_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "library/maths/units.h"
#include "source/avionics/mfd.h"
#include "source/radar/radar.h"
#include "tests/source/avionics/threat_world.h"
#include "tests/support/recording_plot.h"

namespace vyr {
namespace {

constexpr MfdRect RECT = {20, 300, 140, 140};

// The hook is a plain function pointer and cannot capture, so the poses go into a file-level
// vector that SetUp clears.
std::vector<Pose> eyes;
void record_eye(const MfdRect&, const Pose& eye) { eyes.push_back(eye); }

class PodPages : public ThreatWorld {
protected:
    void SetUp() override {
        ThreatWorld::SetUp();
        eyes.clear();
        set_sensor_image_renderer(record_eye);
        sensor_slots[0].sensor_type = SENSOR_TYPE_TARGETING_POD;
        toggle_air_ground_mode();
        left_mfd_page = MFD_POD;
        selected_weapon = WEAPON_AGM_65G;
    }
    void TearDown() override {
        set_sensor_image_renderer(nullptr);
        key_down[SCAN_UP] = 0;
        ThreatWorld::TearDown();
    }
    // Replaces any designation with a mobile target pointing at the drone's object.
    void designate(Drone* d) {
        designated_target = {};
        designated_target.kind = TARGET_MOBILE;
        designated_target.object = &d->object;
    }
    static double eye_to(const Vector3& p) {
        const Vector3& e = eyes.back().position;
        return std::sqrt(std::pow(double(p.x - e.x), 2) + std::pow(double(p.y - e.y), 2) + std::pow(double(p.z - e.z), 2));
    }
    // World pitch of the eye's line of sight, in degrees.
    static double eye_pitch() {
        // Row 1 of the eye's matrix is taken as its line of sight. The pitch is the angle of its z
        // part over its horizontal length.
        const int32_t* d = eyes.back().matrix[1];
        return std::atan2(double(d[2]), std::hypot(double(d[0]), double(d[1]))) * 180 / M_PI;
    }
    RecordingPlot plot;
};

TEST_F(PodPages, ANewTargetZoomsTo64AndTheEyeStandsOffByTheMagnification) {
    Drone* t = tank(ENEMY, ahead(5 * NAUTICAL_MILE));
    designate(t);
    pod_track_mode = 1;
    const int32_t size = player_aircraft_size();
    draw_mfd_pod_page(RECT);
    ASSERT_EQ(eyes.size(), 1u);
    // At 1:1 the eye stays three aircraft sizes ahead of the aircraft.
    EXPECT_NEAR(std::hypot(double(eyes[0].position.x - START.x), double(eyes[0].position.y - START.y),
                           double(eyes[0].position.z - ALTITUDE)),
                3.0 * size, 4);
    // A freshly designated target jumps to POD_ZOOM_MAX. The first eye is still placed at 1:1, and
    // the zoom takes effect on the next draw.
    EXPECT_EQ(pod_zoom, POD_ZOOM_MAX);  // the new target
    EXPECT_NE(plot.find_text("LOCKED"), nullptr);
    draw_mfd_pod_page(RECT);
    // At 64:1 it ends about a 64th of the way short of the target.
    const double distance = std::hypot(double(5 * NAUTICAL_MILE), double(ALTITUDE)) - 3.0 * size;
    EXPECT_NEAR(eye_to(t->pose.position), distance / 64, distance / 640);
    EXPECT_NE(plot.find_text("64:1"), nullptr);
    EXPECT_NE(plot.find_text("LTG AUTO CUR"), nullptr);
}

TEST_F(PodPages, AHiddenTargetZoomsTo1AndReadsObscured) {
    // A ridge of 12,000 ft between the aircraft and the tank.
    const int row = (START.y >> 20) + 3;
    // A ridge across every column of one terrain row blocks the line of sight from the start to
    // the tank.
    for (int i = 0; i < TERRAIN_POSTS; ++i) terrain_posts[i][row].height = 12000;
    terrain_max_height = 12000 * FOOT;
    Drone* t = tank(ENEMY, ahead(5 * NAUTICAL_MILE));
    designate(t);
    left_mfd_page = MFD_RADAR;  // the pod page without the focus keeps the designation
    right_mfd_page = MFD_POD;
    pod_zoom = 20;
    draw_mfd_pod_page(RECT);
    EXPECT_EQ(pod_zoom, 1);
    const RecordingPlot::Text* text = plot.find_text("Target Obscured");
    ASSERT_NE(text, nullptr);
    // The text is drawn half a unit below the page's centre.
    EXPECT_EQ(text->world_y, -MFD_UNIT / 2);
    for (int i = 0; i < TERRAIN_POSTS; ++i) terrain_posts[i][row].height = 0;
    terrain_max_height = 0;
}

TEST_F(PodPages, AFullRateSlewMovesThirtyDegreesOverTheZoomStep) {
    selected_weapon = WEAPON_GBU_12;
    pod_track_mode = 0;
    key_down[SCAN_ALT] = 1;
    key_down[SCAN_UP] = 1;
    slew_y = -FIXED_ONE;  // up
    for (const int zoom : {1, 64}) {
        pod_zoom = zoom;
        pod_elevation = -45 * DEGREE;
        // Slew step 30 expects a move of 30 degrees divided by zoom/5 + 1. Zoom 1 gives 30/1 = 30
        // degrees; zoom 64 gives 64/5 = 12, so 30/13 degrees.
        pod_slew[POD_SLEW_UP] = 30;
        draw_mfd_pod_page(RECT);
        EXPECT_EQ(pod_elevation, -45 * DEGREE + 30 * DEGREE / (zoom / 5 + 1)) << zoom;
    }
    key_down[SCAN_ALT] = 0;
    slew_y = 0;
}

TEST_F(PodPages, TheViewIsHeldWithinThirtyDegreesTimesTheCosineOfTheAzimuth) {
    // Nose 70 degrees down, the point 30 degrees below the horizon straight ahead: 40 degrees above
    // the nose, seen at 30.
    Drone* t = tank(ENEMY, ahead(int32_t(ALTITUDE / std::tan(30 * M_PI / 180))));
    designate(t);
    pod_track_mode = 1;
    build_rotation_matrix(0, uint32_t(-70 * int32_t(DEGREE)), 0, aircraft_pose.matrix);
    draw_mfd_pod_page(RECT);
    // The point lies 40 degrees above the nose, but the view is held to 30, so the eye pitches to
    // -40.
    EXPECT_NEAR(eye_pitch(), -70 + 30, 0.5);

    // Level, a point 10 degrees up and 90 degrees off the nose (on a 1,000 ft ridge to the
    // east): the limit there is 30 x cos 90 = 0.
    const int column = (START.x >> 20) + 1;
    for (int j = 0; j < TERRAIN_POSTS; ++j) terrain_posts[column][j].height = 1000;
    terrain_max_height = 1000 * FOOT;
    const int32_t east = 4096 * FOOT;
    designate(tank(ENEMY, {START.x + east, START.y, 1000 * FOOT}));
    // Flying level at 1,000 ft less east × tan 10° puts the tank 10 degrees up and due east. With
    // the limit at cos 90 = 0 the eye stays level.
    fly({START.x, START.y, 1000 * FOOT - int32_t(east * std::tan(10 * M_PI / 180))}, 0);
    draw_mfd_pod_page(RECT);
    EXPECT_NEAR(eye_pitch(), 0, 0.5);
    for (int j = 0; j < TERRAIN_POSTS; ++j) terrain_posts[column][j].height = 0;
    terrain_max_height = 0;
}

TEST_F(PodPages, TheRangeReadsWholeMilesAndTenths) {
    // The horizontal offset is chosen so the slant range is 3.25 nm, which must read "3.2", cut to
    // tenths.
    const double horizontal = std::sqrt(std::pow(3.25 * NAUTICAL_MILE, 2) - std::pow(double(ALTITUDE), 2));
    designate(tank(ENEMY, ahead(int32_t(horizontal))));
    pod_track_mode = 1;
    draw_mfd_pod_page(RECT);
    const RecordingPlot::Text* range = plot.find_text("3.2");
    ASSERT_NE(range, nullptr) << plot.all_text();
    EXPECT_EQ(range->world_y, MFD_UNIT * 7 / 8);
}

TEST_F(PodPages, WithTheFlirFailedOnlyTheFailureAndTheModeShow) {
    set_failure(FAIL_TARGETING);
    pod_track_mode = 1;
    draw_mfd_pod_page(RECT);
    // Only the failure and the mode are written, joined by '|'; no lines are drawn and no image is
    // rendered.
    EXPECT_EQ(plot.all_text(), "LANTIRN FAILED|LTG AUTO CUR");
    EXPECT_TRUE(plot.lines.empty());
    EXPECT_TRUE(eyes.empty());
}

TEST_F(PodPages, AirModeShowsTheBoresightWithInvalidWeapon) {
    toggle_air_ground_mode();
    designate(tank(ENEMY, ahead(3 * NAUTICAL_MILE)));
    pod_azimuth = 10 * int32_t(DEGREE);
    draw_mfd_pod_page(RECT);
    EXPECT_EQ(plot.find_text("LOCKED"), nullptr);
    EXPECT_NE(plot.find_text("Invalid Weapon"), nullptr);
    // In air mode the azimuth snaps back to 0 and the eye looks straight ahead.
    EXPECT_EQ(pod_azimuth, 0);
    ASSERT_EQ(eyes.size(), 1u);
    EXPECT_NEAR(eyes[0].position.x, START.x, 2);  // straight ahead
}

TEST_F(PodPages, TheMaverickLocksWithinItsFieldAndNamesAWrongWeapon) {
    const struct {
        const char* name;
        int weapon;
        double degrees;
        const char* text;
        bool designated_after;
    } cases[] = {
        {"AGM-65G, 29 degrees off", WEAPON_AGM_65G, 29, "LOCKED", true},
        {"AGM-65G, 31 degrees off: the pod looks again and finds nothing", WEAPON_AGM_65G, 31, "No Target", false},
        {"AGM-88A", WEAPON_AGM_88A, 0, "Invalid Weapon", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plot.clear();
        selected_weapon = c.weapon;
        radar_on = 0;
        designate(tank(ENEMY, bearing(3 * NAUTICAL_MILE, c.degrees)));
        draw_mfd_maverick_page(RECT);
        EXPECT_NE(plot.find_text(c.text), nullptr) << plot.all_text();
        EXPECT_NE(plot.find_text("MAV"), nullptr);
        EXPECT_NE(plot.find_text("4:1"), nullptr);
        // Whether the designation survives the draw is checked for each case.
        EXPECT_EQ(designated_target.kind != TARGET_NONE, c.designated_after);
    }
}

}  // namespace
}  // namespace vyr
