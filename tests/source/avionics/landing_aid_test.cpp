/*
 * Tests the landing aid against the airfield test theatre. Airfields come from write_airfields and
 * beacons are placed with beacon(); build_ils_beacon_lists then joins beacons to airfields, and
 * select_current_airfield picks one. The fixture marks the cells round the airfields allied and
 * points player_position at its own pose. fly_from places the aircraft by bearing and distance
 * from a point, and tick() runs the localiser, glide slope and state updates in that order.
 */
#include "source/avionics/landing_aid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library/maths/matrix.h"
#include "library/maths/units.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/models/flight_model.h"
#include "tests/source/gameplay/airfield_theatre.h"
#include "tests/support/world_units.h"

namespace vyr {
namespace {

// The test theatre with every cell round the airfields allied, and the player's aircraft where
// each case puts it.
class LandingAid : public AirfieldTheatre {
protected:
    void SetUp() override {
        AirfieldTheatre::SetUp();
        // The grid is reset before tiles 28..35 in x and y are marked side 1, so nothing from an
        // earlier test survives.
        reset_gameplay_grid();
        for (int tx = 28; tx < 36; ++tx)
            for (int ty = 28; ty < 36; ++ty) set_cell_side(1, tx * TILE, ty * TILE);
        set_identity_matrix(aircraft.matrix);
        player_position = &aircraft;
        player_flight_data = {};
        user_drone = nullptr;
    }
    void TearDown() override {
        // player_position is cleared before the base teardown so it does not outlive the fixture's
        // pose.
        player_position = nullptr;
        AirfieldTheatre::TearDown();
    }
    // The aircraft at a distance and bearing from (x, y), `height` up, flying `heading`.
    void fly_from(int32_t x, int32_t y, double bearing_degrees, int32_t distance, int32_t height, double heading) {
        // Bearings run clockwise from north: x takes the sine and y the cosine. For example,
        // bearing 180 at distance d puts the aircraft d south of (x, y).
        const double b = bearing_degrees * M_PI / 180;
        aircraft.position = {x + int32_t(distance * std::sin(b)), y + int32_t(distance * std::cos(b)), height};
        player_flight_data.heading = int32_t(uint32_t(heading * DEGREE));
    }
    void tick() {
        update_ils_localizer();
        update_ils_glide_slope();
        update_ils_state();
    }

    Pose aircraft = {};
};

TEST_F(LandingAid, BeaconsJoinTheFirstAirfieldInReachAndTheBestRunwayIsChosen) {
    write_airfields(2, {{"NORTHFIELD BASE", "118.5", FIELD_X, FIELD_Y}, {"ABC", "121.0", FIELD_X + 3 * TILE, FIELD_Y}});
    // These beacons are 8000 ft north and south of the field's centre. The third, 20 tiles east,
    // is near no airfield and joins none.
    beacon(FIELD_X, FIELD_Y + 8000 * FOOT, 180);  // the north end, landing south
    beacon(FIELD_X, FIELD_Y - 8000 * FOOT, 0);
    beacon(FIELD_X + 20 * TILE, FIELD_Y, 90);  // near no airfield
    build_ils_beacon_lists();
    ASSERT_EQ(get_airfield_count(), 2);
    select_current_airfield();
    EXPECT_EQ(current_airfield, 0);
    // The airfield label is cut to eight characters.
    EXPECT_STREQ(get_ils_airfield_label(), "NORTHFIE");
    EXPECT_STREQ(get_ils_frequency_text(), "118.5");
    // Five nm south of the south beacon, heading 2 degrees, the chosen runway is 36. From the
    // north, heading 178, it is 18.
    fly_from(FIELD_X, FIELD_Y - 8000 * FOOT, 180, 5 * NAUTICAL_MILE, 1500 * FOOT, 2);
    ASSERT_NE(get_current_ils_beacon(), nullptr);
    EXPECT_STREQ(get_ils_runway_text(), "36");
    fly_from(FIELD_X, FIELD_Y + 8000 * FOOT, 0, 5 * NAUTICAL_MILE, 1500 * FOOT, 178);
    EXPECT_STREQ(get_ils_runway_text(), "18");
    EXPECT_EQ(airfield_table[1].beacons[0].type, 0) << "the second airfield has none in reach";
    next_airfield_key(0x08);
    EXPECT_EQ(current_airfield, 0) << "the only airfield with a beacon stays current";
    EXPECT_STREQ(airfield_table[1].name, "ABC");
}

TEST_F(LandingAid, AnAirfieldOnEnemyGroundIsNeverCurrent) {
    write_airfields(2, {{"ENEMY", "111.1", FIELD_X, FIELD_Y}, {"HOME", "112.2", FIELD_X + 3 * TILE, FIELD_Y}});
    beacon(FIELD_X, FIELD_Y - 8000 * FOOT, 0);
    beacon(FIELD_X + 3 * TILE, FIELD_Y - 8000 * FOOT, 0);
    // Marking the first field's cell side 2 leaves only the second airfield selectable, even by
    // the next-airfield key.
    set_cell_side(2, FIELD_X, FIELD_Y);
    build_ils_beacon_lists();
    select_current_airfield();
    EXPECT_EQ(current_airfield, 1);
    next_airfield_key(0x08);
    EXPECT_EQ(current_airfield, 1);
    // When current_airfield is forced onto the enemy field, no beacon is found and the texts take
    // their empty forms.
    current_airfield = 0;
    EXPECT_EQ(get_current_ils_beacon(), nullptr);
    EXPECT_STREQ(get_ils_airfield_label(), "NO ILS  ");
    EXPECT_STREQ(get_ils_frequency_text(), "000.0");
    EXPECT_STREQ(get_ils_runway_text(), "00");
}

TEST_F(LandingAid, TheCaptureStateByDeviationAndRange) {
    write_airfields(1, {{"FIELD", "118.5", FIELD_X, FIELD_Y}});
    const int32_t bx = FIELD_X, by = FIELD_Y - 8000 * FOOT;
    beacon(bx, by, 0);
    build_ils_beacon_lists();
    select_current_airfield();
    const struct {
        const char* where;
        double off_degrees;
        int32_t distance;
        int32_t wide, off_course, in_cone;
    } cases[] = {
        {"on the centre line", 0, 4 * NAUTICAL_MILE, 0, 0, 1},
        {"6 degrees off", 6, 4 * NAUTICAL_MILE, 1, 1, 1},
        {"25 degrees off", 25, 4 * NAUTICAL_MILE, 0, 1, 0},
        {"on the line beyond 12 nm", 0, 13 * NAUTICAL_MILE, 0, 1, 0},
    };
    for (const auto& c : cases) {
        // On a 3-degree glide slope, approaching from the south.
        const int32_t height = int32_t(c.distance * std::tan(3 * M_PI / 180));
        fly_from(bx, by, 180 + c.off_degrees, c.distance, height, 0);
        tick();
        EXPECT_EQ(ils_flag_wide, c.wide) << c.where;
        EXPECT_EQ(ils_flag_off_course, c.off_course) << c.where;
        EXPECT_EQ(is_in_ils_cone(), c.in_cone) << c.where;
        EXPECT_LE(std::abs(int64_t(ils_localizer_needle)), 0x7FFFFFFFll) << c.where;
    }
    // Six degrees off the centre line, the expected needle is 35672090 / 35791394 of the full
    // 0x80000000, which is where the needle stops.
    fly_from(bx, by, 186, 4 * NAUTICAL_MILE, 1000, 0);
    tick();
    EXPECT_EQ(ils_localizer_needle, int32_t(35672090ll * 0x80000000ll / 35791394)) << "the needle stops at 2.99 degrees";
    player_flight_data.airspeed = 200;
    // At airspeed 200 the aircraft starts 340 × 200 ft out, and the expected time is 200 × 200.
    fly_from(bx, by, 180, 340 * 200 * FOOT, 2000 * FOOT, 0);
    tick();
    EXPECT_EQ(ils_time_to_beacon(), 200 * 200) << "200 s at 340 ft/s";
}

TEST_F(LandingAid, WithoutAFileThereAreNoAirfields) {
    build_ils_beacon_lists();
    EXPECT_EQ(get_airfield_count(), 0);
    select_current_airfield();
    tick();
    EXPECT_EQ(get_current_ils_beacon(), nullptr);
    // With no beacon the needles hold fixed values; each is the negative of the other.
    EXPECT_EQ(ils_localizer_needle, int32_t(0x806D39E1u));
    EXPECT_EQ(ils_glide_slope_needle, 0x7F92C61F);
    EXPECT_STREQ(get_ils_airfield_label(), "NO ILS  ");
}

}  // namespace
}  // namespace vyr
