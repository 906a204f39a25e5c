/*
 * Tests the cockpit panel's drawing: the dial angle tables, needle placement, the rolling digit
 * drums, the warning lamps and the loading of the generated cockpit art. The Panel fixture sets up
 * a level aircraft in cockpit view over an empty flight world. It clears failures, brakes and
 * flight data, builds the dial tables, and loads the art, overlay and MFDs before each test. Each
 * test sets flight_data, failures or brake keys, calls draw_cockpit_panel, then reads panel_screen
 * pixels back and compares them with the art records or lamp images. Tests are skipped when the
 * generated sample data is absent.
 */
#include "source/avionics/panel.h"
#include "source/base/failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/3dvisual/view.h"
#include "library/graphics/screen.h"
#include "library/maths/units.h"
#include "source/avionics/flight_data.h"
#include "source/avionics/messages.h"
#include "source/avionics/mfd.h"
#include "source/avionics/panel_art.h"
#include "source/avionics/vcockpit.h"
#include "source/avionics/views.h"
#include "source/base/frame_clock.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/models/flight_model.h"
#include "source/startup.h"
#include "tests/support/empty_flight_world.h"

namespace vyr {
namespace {

// The angle functions read tables that must be built first. The cases hit points inside each scale
// and values past the ends. Those clamp: rpm 130 reads the same 320 degrees as rpm 100, FTIT 4000
// the same 310 as 1100, airspeed 900 the same 350 as 850, and FTIT -20 reads 0.
TEST(DialAngles, FollowTheirScalesAndStopAtTheTop) {
    build_rpm_dial_table();
    build_airspeed_dial_table();
    build_ftit_dial_table();
    struct Case {
        const char* dial;
        uint32_t (*angle)(int);
        int value;
        double degrees;
    };
    const Case cases[] = {
        {"rpm", rpm_dial_angle, 0, 0},          {"rpm", rpm_dial_angle, 59, 119},
        {"rpm", rpm_dial_angle, 60, 120},       {"rpm", rpm_dial_angle, 95, 294.125},
        {"rpm", rpm_dial_angle, 100, 320},      {"rpm", rpm_dial_angle, 130, 320},
        {"ftit", ftit_dial_angle, 950, 248.82}, {"ftit", ftit_dial_angle, 1100, 310},
        {"ftit", ftit_dial_angle, 4000, 310},   {"ftit", ftit_dial_angle, -20, 0},
        {"airspeed", airspeed_dial_angle, 100, 45}, {"airspeed", airspeed_dial_angle, 400, 230},
        {"airspeed", airspeed_dial_angle, 850, 350}, {"airspeed", airspeed_dial_angle, 900, 350},
    };
    // The angle comes back as a multiple of DEGREE, so dividing gives degrees. The 0.01 tolerance
    // absorbs the integer rounding of that angle.
    for (const Case& c : cases)
        EXPECT_NEAR(c.angle(c.value) / double(DEGREE), c.degrees, 0.01) << c.dial << " at " << c.value;
}

// The generated cockpit art on the panel picture, in the cockpit view, with the aircraft level.
class Panel : public EmptyFlightWorld {
protected:
    void SetUp() override {
        EmptyFlightWorld::SetUp();
        // Without the generated data set the art loaders below have nothing to read, so the test
        // is skipped rather than failed.
        if (!std::filesystem::exists(GENERATED_DATA / "vyr.rop")) GTEST_SKIP() << "the sample data set is not built";
        use_generated_data();
        view_settings.darkness = 0;
        aircraft = {{1 << 27, 1 << 27, 5000 * FOOT}, {}};
        // The pose's matrix starts zeroed, and the largest int32 on the diagonal gives an
        // unrotated, level attitude in its fixed-point scale.
        aircraft.matrix[0][0] = aircraft.matrix[1][1] = aircraft.matrix[2][2] = 0x7fffffff;
        player_position = &aircraft;
        // No user drone means no steerpoint; the low-altitude test supplies one per case.
        user_drone = nullptr;
        view_mode = VIEW_COCKPIT;
        system_failures = {};
        wheel_brake_state = 0;
        air_brake_state = AIR_BRAKE_CLOSED;
        flight_data = {};
        player_flight_data = {};
        game_clock = 0;
        accelerator_flag = 0;
        // The dial tables are built before any draw, because the needle positions are read from
        // them.
        build_rpm_dial_table();
        build_airspeed_dial_table();
        build_ftit_dial_table();
        init_compass_tape();
        reset_ecm_failure_draw();
        init_message_area();
        load_cockpit_art();
        init_cockpit_overlay();
        // The panel draws the MFDs, whose pages need their pictures as in a flight.
        init_mfds();
    }
    // The cockpit art is freed before the player pose is dropped and the failures are cleared for
    // the next test.
    void TearDown() override {
        free_cockpit();
        player_position = nullptr;
        system_failures = {};
        EmptyFlightWorld::TearDown();
    }

    // Panel rows are PANEL_WIDTH plus row_pad bytes long, so the pad must be counted when stepping
    // down a row. poke writes with the same layout; it is used to blank a lamp and see whether a
    // later draw repaints it.
    static uint8_t panel_at(int x, int y) { return panel_screen->pixels[size_t(y) * (PANEL_WIDTH + panel_screen->row_pad) + x]; }
    static void poke(int x, int y, int width, int height, uint8_t colour) {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                panel_screen->pixels[size_t(row) * (PANEL_WIDTH + panel_screen->row_pad) + column] = colour;
    }
    // Whether the panel shows the image at the lamp's place.
    static bool shows(const PanelLamp& lamp, const uint8_t* image) {
        // Compares the lamp's width by height block pixel by pixel with the image and stops at the
        // first difference.
        for (int y = 0; y < lamp.height; ++y)
            for (int x = 0; x < lamp.width; ++x)
                if (panel_at(lamp.x + x, lamp.y + y) != image[y * lamp.width + x]) return false;
        return true;
    }
    // A lamp carries both images, so lit and unlit just compare the screen against one or the
    // other.
    static bool lit(const PanelLamp& lamp) { return shows(lamp, lamp.on); }
    static bool unlit(const PanelLamp& lamp) { return shows(lamp, lamp.off); }
    // Whether the panel shows `rows` rows of a strip from `row` at (x, y), leaving out the first
    // and last, which the window's shade darkens.
    static bool shows_strip(CockpitArt strip, int row, int rows, int x, int y) {
        // Window row r is compared with strip row row + r, so `row` is the strip offset at the
        // window's top. For a 7-row cell, row 3 means the drum has rolled three rows past that
        // digit.
        const PanelPicture& p = cockpit_art[strip];
        for (int r = 1; r < rows - 1; ++r)
            for (int c = 0; c < p.width; ++c)
                if (panel_at(x + c, y + r) != p.pixels[size_t(row + r) * p.width + c]) return false;
        return true;
    }
    // A needle pixel within a pixel of the point `fraction` of the way out along `degrees`.
    static bool needle_towards(CockpitArt dial, double degrees, double fraction = 0.55) {
        const PanelPicture& p = cockpit_art[dial];
        // The centre comes from the art's placement and size, and r is `fraction` of the
        // half-width. Angles run clockwise from straight up: sin moves right, and cos is
        // subtracted because screen rows grow downward. At 90 degrees the point is r pixels right
        // of the centre on the centre row.
        const double cx = p.x + p.width / 2.0, cy = p.y + p.height / 2.0, r = fraction * p.width / 2;
        const int x = int(std::lround(cx + r * std::sin(degrees * M_PI / 180)));
        const int y = int(std::lround(cy - r * std::cos(degrees * M_PI / 180)));
        // The 3 by 3 search allows for the one-pixel rounding of lround and of the needle's own
        // drawing.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (panel_at(x + dx, y + dy) == NEEDLE_COLOUR) return true;
        return false;
    }

    Pose aircraft{};
};

TEST_F(Panel, TheGeneratedArtLoadsIntoItsRecords) {
    // Every art record must have pixels and sit at the position its COCKPIT_ART entry gives.
    for (int art = 0; art < COCKPIT_ART_COUNT; ++art) {
        const PanelPicture& p = cockpit_art[art];
        ASSERT_NE(p.pixels, nullptr) << COCKPIT_ART[art].name;
        EXPECT_EQ(p.x, COCKPIT_ART[art].x) << COCKPIT_ART[art].name;
        EXPECT_EQ(p.y, COCKPIT_ART[art].y) << COCKPIT_ART[art].name;
    }
    EXPECT_EQ(cockpit_art[ART_FUEL_FLOW_DIGITS].cell_height, 11);
    EXPECT_EQ(cockpit_art[ART_ALTIMETER_DIGITS].cell_height, 7);
    EXPECT_EQ(cockpit_art[ART_DATA_DISPLAY].width, 102);
    EXPECT_EQ(cockpit_art[ART_DATA_DISPLAY].height, 31);
    const PanelLamp& third = threat_lamps[2];
    // The third lamp's x is 413 plus two lamp widths, which fits lamps laid side by side from 413.
    EXPECT_EQ(third.x, 413 + 2 * third.width);
    EXPECT_EQ(threat_lamps[5].y, 254);
    // on and off point into one buffer, with the lit image starting right after the unlit one.
    EXPECT_EQ(third.on, third.off + third.width * third.height) << "the lit half lies under the unlit one";
}

TEST_F(Panel, NeedlesPointAlongTheirDials) {
    struct Case {
        const char* what;
        void (*set)();
        CockpitArt dial;
        double degrees;
    };
    const Case cases[] = {
        {"RPM 95 %", [] { flight_data.engine_rpm = 95; }, ART_RPM_DIAL, 294.1},
        {"FTIT 950", [] { flight_data.ftit = 950; }, ART_FTIT_DIAL, 248.8},
        {"900 kt as 850", [] { flight_data.indicated_airspeed = 900; }, ART_AIRSPEED_DIAL, 350},
        {"throttle below 0 as 0", [] { flight_data.throttle = -10; }, ART_NOZZLE_DIAL, 30},
        {"throttle 100 %", [] { flight_data.throttle = 100; }, ART_NOZZLE_DIAL, 325},
        {"altimeter 250 ft", [] { flight_data.altitude = 250 * FOOT; }, ART_ALTIMETER_DIAL, 90},
        {"full internal fuel", [] { flight_data.internal_fuel = 9000; }, ART_FUEL_DIAL, 127},
        {"empty internal fuel", [] { flight_data.internal_fuel = 0; }, ART_FUEL_DIAL, -127},
    };
    for (const Case& c : cases) {
        // flight_data is cleared per case so only that case's field moves a needle. The throttle
        // cases show a negative throttle drawn at 30 degrees, like 0. Empty fuel sits at -127, 127
        // degrees left of up.
        flight_data = {};
        c.set();
        draw_cockpit_panel();
        EXPECT_TRUE(needle_towards(c.dial, c.degrees)) << c.what;
    }
}

TEST_F(Panel, DrumsRollOnlyWhereTheyShould) {
    // 1,950 ft: the hundreds drum half way from 9 to 0, and the thousands drum with it.
    flight_data.altitude = 1950 * FOOT;
    flight_data.mach = 0.85;
    flight_data.fuel_flow = 12345;
    draw_cockpit_panel();
    const PanelPicture& alt = cockpit_art[ART_ALTIMETER_DIGITS];
    // 1,950 ft leaves 950 below the thousands, 9.5 hundreds. Half of a 7-row cell gives row 9*7+3.
    // The thousands drum, behind a 9, shows 1 rolled by the same 3 rows, at 4 pixels per digit to
    // the left.
    EXPECT_TRUE(shows_strip(ART_ALTIMETER_DIGITS, 9 * 7 + 3, 7, alt.x, alt.y)) << "hundreds: 9 rolling";
    EXPECT_TRUE(shows_strip(ART_ALTIMETER_DIGITS, 1 * 7 + 3, 7, alt.x - 4, alt.y)) << "thousands roll behind a 9";
    EXPECT_TRUE(shows_strip(ART_ALTIMETER_DIGITS, 0, 7, alt.x - 8, alt.y)) << "ten thousands stay";
    // The tens-of-feet drum sits at a fixed x of 680 and always shows cell 0.
    EXPECT_TRUE(shows_strip(ART_ALTIMETER_DIGITS, 0, 7, 680, alt.y)) << "tens of feet always 0";
    const PanelPicture& mach = cockpit_art[ART_MACH_DIGITS];
    // Mach 0.85 is 8.5 tenths, so the tenths window starts 3 rows into cell 8. The units digit
    // sits 6 pixels left.
    EXPECT_TRUE(shows_strip(ART_MACH_DIGITS, 8 * 7 + 3, 7, mach.x, mach.y)) << "tenths 8 rolling by half a cell";
    EXPECT_TRUE(shows_strip(ART_MACH_DIGITS, 0, 7, mach.x - 6, mach.y)) << "units 0";
    const PanelPicture& flow = cockpit_art[ART_FUEL_FLOW_DIGITS];
    // On this 11-row strip digit d is cell d+1, as the units check shows (5 in cell 6). The 22-row
    // window starts 6 rows above cell 4, so it takes in the 3 with parts of the 2 and 4 beside it.
    EXPECT_TRUE(shows_strip(ART_FUEL_FLOW_DIGITS, 4 * 11 - 6, 22, flow.x - 22, flow.y - 6)) << "hundreds: 3 between 2 and 4";
    EXPECT_TRUE(shows_strip(ART_FUEL_FLOW_DIGITS, 6 * 11, 11, flow.x, flow.y)) << "units 5 as cell 6";
}

TEST_F(Panel, LampsDrawOnlyWhenTheirStateChanges) {
    set_failure(FAIL_FIRE);
    draw_cockpit_panel();
    EXPECT_TRUE(lit(fire_lamp));
    // Blanking the lit lamp and redrawing with the fire still set shows that the panel repaints
    // only lamps whose state changed.
    poke(fire_lamp.x, fire_lamp.y, fire_lamp.width, fire_lamp.height, 0);
    draw_cockpit_panel();
    EXPECT_EQ(panel_at(fire_lamp.x, fire_lamp.y), 0) << "an unchanged lamp is not drawn again";
    // reset_system_failures clears the fire, so the next draw must show the unlit image.
    reset_system_failures();
    draw_cockpit_panel();
    EXPECT_TRUE(unlit(fire_lamp)) << "the restart's failure reset puts the fire out";

    set_failure(FAIL_HYDRAULICS);
    draw_cockpit_panel();
    // Hydraulics are latched: clearing the failure leaves the lamp lit.
    clear_failure(FAIL_HYDRAULICS);
    draw_cockpit_panel();
    EXPECT_TRUE(lit(hydraulics_lamp)) << "lost hydraulics stay lost for the flight";
}

TEST_F(Panel, BrakeLampsFollowTheBrakeKeys) {
    draw_cockpit_panel();
    // Before any key the brake lamp must not be lit. Either its off image on screen or a clear
    // LAMP_LIT flag is accepted.
    EXPECT_TRUE(unlit(brake_lamp) || !(brake_lamp.flags & LAMP_LIT));
    // Each toggle flips its brake. The disc lamp follows the air brake, and a second wheel-brake
    // toggle releases the wheel brake.
    toggle_wheel_brakes(0);
    toggle_air_brake(0);
    draw_cockpit_panel();
    EXPECT_TRUE(lit(brake_lamp));
    EXPECT_TRUE(lit(disc_lamp));
    toggle_wheel_brakes(0);
    draw_cockpit_panel();
    EXPECT_TRUE(unlit(brake_lamp));
}

TEST_F(Panel, TheAoaIndexerLightsItsBandWithTheGearDown) {
    struct Case {
        double degrees;
        int lamp;
        const char* message;
    };
    // Lamp -1 with a null message means no indexer lamp and no AOA message. 20 and 8.5 degrees
    // fall outside the three bands hit at 10, 13 and 16.
    const Case cases[] = {{10, 0, "AOA TOO LOW"}, {13, 1, "AOA OK"}, {16, 2, "AOA TOO HIGH"}, {20, -1, nullptr},
                          {8.5, -1, nullptr}};
    // All three gear lamps set stands for gear down, which the indexer needs before lighting.
    flight_data.gear_lamps[0] = flight_data.gear_lamps[1] = flight_data.gear_lamps[2] = 1;
    for (const Case& c : cases) {
        flight_data.angle_of_attack = int32_t(c.degrees * DEGREE);
        draw_cockpit_panel();
        fill_message_lines();
        // The three message lines are joined so one search covers all of them.
        const std::string shown = std::string(message_lines[0]) + message_lines[1] + message_lines[2];
        for (int k = 0; k < 3; ++k) EXPECT_EQ(lit(aoa_lamps[k]), k == c.lamp) << c.degrees << " degrees, lamp " << k;
        // Only the case's own message may appear; the other two must be absent.
        for (const char* text : {"AOA TOO LOW", "AOA OK", "AOA TOO HIGH"})
            EXPECT_EQ(shown.find(text) != std::string::npos, c.message && std::strcmp(text, c.message) == 0)
                << c.degrees << " degrees: " << shown;
    }
    // Gear up with an in-band 13 degrees must leave the middle lamp dark.
    flight_data.gear_lamps[0] = flight_data.gear_lamps[1] = flight_data.gear_lamps[2] = 0;
    flight_data.angle_of_attack = int32_t(13 * DEGREE);
    draw_cockpit_panel();
    EXPECT_FALSE(lit(aoa_lamps[1])) << "off with the gear up";
}

TEST_F(Panel, TheLowAltitudeLampFollowsTheSteerpointAltitude) {
    Drone drone{};
    Waypoint steerpoint{};
    drone.current_waypoint = &steerpoint;
    struct Case {
        int32_t steerpoint_feet;
        int32_t height;
        bool lit;
    };
    // Each case descends from well above, then to its height.
    const Case cases[] = {{1000, 201, false}, {1000, 200, true}, {150, 150, false}, {150, 100, true}, {0, 100, true}};
    // Every case descends, so a negative vertical speed is set once for all of them.
    flight_data.vertical_speed = -1000 * 256;
    for (const Case& c : cases) {
        steerpoint.z = c.steerpoint_feet * FOOT;
        // A zero steerpoint runs with no user drone at all. The lamp must still light at 100 ft
        // then, as it does under a 150 ft steerpoint.
        user_drone = c.steerpoint_feet ? &drone : nullptr;
        // A draw from 3,000 ft first puts the lamp out before each case's descent.
        flight_data.height_above_ground = 3000 * FOOT;
        draw_cockpit_panel();
        flight_data.height_above_ground = c.height * FOOT;
        draw_cockpit_panel();
        EXPECT_EQ(lit(low_altitude_lamp), c.lit) << c.height << " ft under a steerpoint at " << c.steerpoint_feet;
        // The lamp on screen and the LAMP_LOW_ALTITUDE bit in the lamp word must agree.
        EXPECT_EQ(bool(system_failures.lamp_word & LAMP_LOW_ALTITUDE), c.lit);
    }
    user_drone = nullptr;
}

// Gives the loader a scratch data directory whose cockpit files each test chooses.
class PanelArt : public ScratchDirectories {};

TEST_F(PanelArt, AMissingPictureIsNamedAndOneTooSmallIsRefused) {
    if (!std::filesystem::exists(GENERATED_DATA / "cockpits")) GTEST_SKIP() << "the sample data set is not built";
    // EXPECT_EXIT runs load_cockpit_art in a child process. The threadsafe style re-executes the
    // test binary for it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(data / "cockpits");
    // Copies every cockpit picture except caution.bbm, so the first load meets exactly one missing
    // file.
    for (const auto& entry : std::filesystem::directory_iterator(GENERATED_DATA / "cockpits"))
        if (entry.path().filename() != "caution.bbm")
            std::filesystem::copy_file(entry.path(), data / "cockpits" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    // The loader exits with code 10, naming the missing file in upper case.
    EXPECT_EXIT(load_cockpit_art(), testing::ExitedWithCode(10), "CAUTION.BBM is missing.");
    // The HSI bezel in place of the fuel needle's cap reaches off the panel.
    std::filesystem::copy_file(GENERATED_DATA / "cockpits" / "caution.bbm", data / "cockpits" / "caution.bbm",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(GENERATED_DATA / "cockpits" / "hsibezel.bbm", data / "cockpits" / "fuelcntr.bbm",
                               std::filesystem::copy_options::overwrite_existing);
    // With caution.bbm back, the only fault left is the oversized picture under the fuel-cap name,
    // so the exit must blame that file.
    EXPECT_EXIT(load_cockpit_art(), testing::ExitedWithCode(10), "FUELCNTR.BBM does not fit the panel");
}

}  // namespace
}  // namespace vyr
