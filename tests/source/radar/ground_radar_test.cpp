/*
 * Tests the ground radar sweep: which objects each sub-mode and laser weapon lists, the sector and
 * range it accepts, the frozen map, the plot state it leaves, cursor steps between ground
 * contacts, the aborts on unknown kinds, and the trail ring. Each test places tanks or ground
 * objects ahead of the start through the RadarWorld helpers, runs sweep(), and reads
 * ground_contacts or ground_list(). The fixture enters ground mode and turns the radar on before
 * every test, so a test that needs air mode toggles the mode once more.
 */
#include "source/radar/ground_radar.h"

#include <gtest/gtest.h>

#include "library/graphics/plot.h"
#include "library/graphics/screen.h"
#include "source/radar/radar.h"
#include "tests/source/radar/radar_world.h"

namespace vyr {
namespace {

class GroundRadar : public RadarWorld {
protected:
    // The toggle moves from the base fixture's air mode into ground mode. radar_on is set directly
    // instead of pressing the radar key.
    void SetUp() override {
        RadarWorld::SetUp();
        toggle_air_ground_mode();
        radar_on = 1;
    }
    // Searches only the first ground_contact_count records and matches by object pointer. A
    // nullptr result means the object was not listed this sweep.
    const Target* record_of(const void* object) const {
        for (int i = 0; i < ground_contact_count; ++i)
            if (ground_contacts[i].object == object) return &ground_contacts[i];
        return nullptr;
    }
};

// All five cases share the same six objects. Each case sets only the sub-mode and the weapon
// before its sweep.
TEST_F(GroundRadar, TheSubModeAndALaserWeaponChooseWhatIsListed) {
    ground_object* house = ground(HOUSE, ENEMY, ahead(3 * NAUTICAL_MILE));
    ground_object* lased_house = ground(HOUSE, ENEMY, ahead(4 * NAUTICAL_MILE));
    // One lased building and one lased drone show what a laser weapon adds to each sub-mode.
    lased_house->flags |= GROUND_LASED;
    Drone* tank_a = tank(ENEMY, ahead(2 * NAUTICAL_MILE));
    Drone* lased_tank = tank(ENEMY, ahead(5 * NAUTICAL_MILE));
    lased_tank->mission_flags |= DRONE_FLAG_LASER_DESIGNATED;
    // The truck is allied yet expected under GVT, so these lists are not filtered by side.
    const ground_object* truck = ground(TRUCK, ALLIED, ahead(6 * NAUTICAL_MILE));
    const struct {
        const char* name;
        int32_t submode;
        int weapon;
        std::vector<const void*> listed;
    } cases[] = {
        {"GVT: vehicles, no buildings", GROUND_GVT, 0, {&tank_a->object, &lased_tank->object, truck}},
        {"FTT: buildings only", GROUND_FTT, 0, {house, lased_house}},
        {"GVT under GBU-12: the lased house too", GROUND_GVT, WEAPON_GBU_12,
         {&tank_a->object, house == nullptr ? nullptr : lased_house, &lased_tank->object, truck}},
        {"FTT under GBU-12: the lased tank too", GROUND_FTT, WEAPON_GBU_12, {house, lased_house, &lased_tank->object}},
        {"FRZ under GBU-12: the lased ones only", GROUND_FRZ, WEAPON_GBU_12, {lased_house, &lased_tank->object}},
    };
    // Drones are expected by the address of their embedded object, and ground objects by their own
    // pointer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ground_submode = c.submode;
        selected_weapon = c.weapon;
        sweep();
        std::vector<const void*> listed = ground_list();
        std::vector<const void*> expected = c.listed;
        // Sorting both vectors makes the comparison independent of the order in which the sweep
        // fills its records.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    }
}

// At 5 nm, a tank 44 degrees off the nose is kept and one 46 degrees off is dropped, so the
// half-angle lies between them on each side.
TEST_F(GroundRadar, TheSectorIsNinetyDegreesAheadAndTheRangeStrict) {
    const Drone* at_44 = tank(ENEMY, bearing(5 * NAUTICAL_MILE, 44));
    const Drone* at_46 = tank(ENEMY, bearing(5 * NAUTICAL_MILE, -46));
    const Drone* beyond = tank(ENEMY, ahead(10 * NAUTICAL_MILE));  // the 3D range reaches 10 nm before the ground does
    const Drone* inside = tank(ENEMY, ahead(9 * NAUTICAL_MILE));
    sweep();
    EXPECT_NE(record_of(&at_44->object), nullptr);
    EXPECT_EQ(record_of(&at_46->object), nullptr);
    // The ground range starts at 10 nm, so a tank exactly 10 nm ahead being dropped shows that the
    // range check is strict.
    EXPECT_EQ(record_of(&beyond->object), nullptr);
    EXPECT_NE(record_of(&inside->object), nullptr);
    // The count confirms that only the two contacts inside the sector and range were recorded.
    EXPECT_EQ(ground_contact_count, 2);
}

TEST_F(GroundRadar, AGroundObjectSitsOnTheGroundButItsOffsetIsTheAircraftsHeightBelow) {
    // These are post indices of the cell two miles north of the start, found by shifting world
    // coordinates by POST_SHIFT.
    const int i = START.x >> POST_SHIFT, j = (START.y + 2 * NAUTICAL_MILE) >> POST_SHIFT;
    // This raises a 4 by 4 block of posts, from one below to two above each index, so the cell and
    // its neighbours share a height of 500.
    for (int di = -1; di <= 2; ++di)
        for (int dj = -1; dj <= 2; ++dj) terrain_posts[i + di][j + dj].height = 500;
    terrain_max_height = 500 * FOOT;
    // The tank is placed 4 feet into the cell with z of 0, so any height in its record must come
    // from the terrain.
    const Vector3 place = {(i << POST_SHIFT) + 4 * FOOT, (j << POST_SHIFT) + 4 * FOOT, 0};
    ground(TANK, ENEMY, place);
    sweep();
    ASSERT_EQ(ground_contact_count, 1);
    const Target& t = ground_contacts[0];
    EXPECT_EQ(t.kind, TARGET_GROUND_OBJECT);
    EXPECT_EQ(t.position.z, 500 * FOOT);
    EXPECT_EQ(t.offset.z, -ALTITUDE);
    EXPECT_EQ(t.radar_position.z, -ALTITUDE);
    // The forward offset is the distance from the start, allowed 2 units of rounding.
    EXPECT_NEAR(t.radar_position.y, place.y - START.y, 2);
    EXPECT_EQ(t.domain, TARGET_DOMAIN_GROUND);
}

TEST_F(GroundRadar, AFrozenMapDropsTheDestroyedAndAddsNothing) {
    ground_object* house = ground(TANK, ENEMY, ahead(3 * NAUTICAL_MILE));
    Drone* moving = tank(ENEMY, ahead(4 * NAUTICAL_MILE));
    sweep();
    ASSERT_EQ(ground_list().size(), 2u);
    press(0x23);  // H: freeze
    house->flags |= GROUND_DESTROYED;
    // A tank added after the freeze never appears in the frozen list.
    tank(ENEMY, ahead(5 * NAUTICAL_MILE));
    fly({START.x + NAUTICAL_MILE, START.y + NAUTICAL_MILE, ALTITUDE}, 0x40000000);  // flown on and turned east
    sweep();
    EXPECT_EQ(ground_list(), (std::vector<const void*>{&moving->object}));
    EXPECT_EQ(ground_contact_count, 2);  // the records stay as frozen
    // Marking the last listed object inactive empties the list on the next frozen sweep.
    moving->object.flags |= INSTANCE_INACTIVE;
    sweep();
    EXPECT_TRUE(ground_list().empty());
    moving->object.flags &= ~INSTANCE_INACTIVE;
    // Back at the start, the sweep after unfreezing rebuilds the records from the world and again
    // finds two.
    fly(START, 0);
    press(0x23);  // H: unfrozen, a normal sweep again
    sweep();
    EXPECT_EQ(ground_contact_count, 2);
    // Kind 7 is a kind the frozen sweep does not handle, so freezing again and sweeping aborts
    // with that message.
    ground_contacts[0].kind = 7;
    press(0x23);
    EXPECT_DEATH(sweep(), "Unknown type : 7");
}

// Checks that after a sweep, a few plot-window fields and the clip rectangle's far corner equal
// their values from before it.
TEST_F(GroundRadar, TheSweepLeavesThePlotWindowAndClipRectangleToTheDrawing) {
    PlotWindow before;
    save_plot(before);
    const int32_t clip[] = {clip_x0, clip_y0, clip_x1, clip_y1};
    tank(ENEMY, ahead(3 * NAUTICAL_MILE));
    sweep();
    EXPECT_EQ(current_plot.screen_x1, before.screen_x1);
    EXPECT_EQ(current_plot.world_y1, before.world_y1);
    EXPECT_EQ(clip_x1, clip[2]);
    EXPECT_EQ(clip_y1, clip[3]);
}

TEST_F(GroundRadar, ALaserWeaponSweepsTheGroundOutsideGroundModeEvenWithTheRadarOff) {
    toggle_air_ground_mode();
    radar_on = 0;
    Drone* lased = tank(ENEMY, ahead(3 * NAUTICAL_MILE));
    lased->mission_flags |= DRONE_FLAG_LASER_DESIGNATED;
    sweep();
    // Outside ground mode, with the radar off and no laser weapon, the sweep lists nothing.
    EXPECT_TRUE(ground_list().empty());
    selected_weapon = WEAPON_GBU_12;
    sweep();
    // Selecting a GBU-12 alone is enough to list the lased tank.
    EXPECT_EQ(ground_list(), (std::vector<const void*>{&lased->object}));
    // A failed radar still lets the laser sweep run; it stops the radar's own.
    radar_on = 1;
    // Clears every failure so that only the radar's is set.
    system_failures = {};
    set_failure(FAIL_RADAR);
    selected_weapon = 0;
    fighter(ENEMY, ahead(5 * NAUTICAL_MILE, 0, ALTITUDE));
    sweep();
    // The enemy fighter is not picked up and nothing is listed, since no laser weapon is selected.
    EXPECT_EQ(air_contact_head, nullptr);
    EXPECT_TRUE(ground_list().empty());
}

TEST_F(GroundRadar, CursorStepsFollowTheFrameAndKeepToLasedContactsUnderALasedDesignation) {
    Drone* centre = tank(ENEMY, ahead(5 * NAUTICAL_MILE));
    Drone* nearer = tank(ENEMY, ahead(3 * NAUTICAL_MILE, 0));
    Drone* right = tank(ENEMY, ahead(5 * NAUTICAL_MILE, NAUTICAL_MILE));
    Drone* far_right = tank(ENEMY, ahead(6 * NAUTICAL_MILE, 2 * NAUTICAL_MILE));
    sweep();
    designated_target = *record_of(&centre->object);
    draw_ground_radar_contacts();  // finds the designated record; nothing is drawn without a screen
    // The draw call must have matched the designated target to the centre tank's record before the
    // steps are tried.
    ASSERT_EQ(designated_ground_record, record_of(&centre->object));
    // Up from the tank 5 nm ahead reaches the one 3 nm ahead.
    step_ground_contact_up();
    EXPECT_EQ(designated_target.object, &nearer->object);
    designated_target = *record_of(&centre->object);
    // The record pointer is set by hand here instead of by another draw call.
    designated_ground_record = const_cast<Target*>(record_of(&centre->object));
    step_ground_contact_right();
    EXPECT_EQ(designated_target.object, &right->object);
    // A manual step leaves follow_best_target at 0.
    EXPECT_EQ(follow_best_target, 0);

    // With the centre tank lased, steps stay among lased contacts. Right skips the unlased tank 1
    // nm right and lands on far_right, which also becomes the laser spot.
    centre->mission_flags |= DRONE_FLAG_LASER_DESIGNATED;
    far_right->mission_flags |= DRONE_FLAG_LASER_DESIGNATED;
    designated_target = *record_of(&centre->object);
    step_ground_contact_right();
    EXPECT_EQ(designated_target.object, &far_right->object);
    EXPECT_EQ(laser_spot_target.object, &far_right->object);
    designated_target = *record_of(&centre->object);
    step_ground_contact_left();  // no lased contact to the left: it stays
    EXPECT_EQ(designated_target.object, &centre->object);
}

TEST_F(GroundRadar, ATargetOfNoObjectKindIsFatalToTheValidityTest) {
    Target point{};
    point.kind = TARGET_FIXED_POINT;
    // A fixed-point target is not an object kind, so the validity test aborts.
    EXPECT_DEATH(is_valid_ground_target(&point), "unknown object type 3");
    designated_target.kind = 5;
    EXPECT_DEATH(draw_ground_radar_contacts(), " unknown target type 5");
}

TEST_F(GroundRadar, TheTrailRecordsEvery1000FtAndKeepsTheNewest299Points) {
    sweep();  // the frame the trail is kept in: north up
    press(0x23);  // freeze at the start
    // Freezing empties the ring, so the oldest and write cursors coincide.
    EXPECT_EQ(trail_oldest, trail_write);
    const auto fly_north = [&](int32_t feet) { fly({START.x, START.y + feet * FOOT, ALTITUDE}, 0); };
    // 999 feet is short of the 1000-foot step, so no point is written.
    fly_north(999);
    record_radar_trail();
    EXPECT_EQ(trail_write, radar_trail);
    fly_north(1001);
    record_radar_trail();
    record_radar_trail();  // not moved since
    EXPECT_EQ(trail_write, radar_trail + 1);
    // The point is stored in the north-up frame kept at the freeze: 1001 feet forward and none to
    // the right.
    EXPECT_EQ(radar_trail[0].forward, 1001 * FOOT);
    EXPECT_EQ(radar_trail[0].right, 0);
    // This writes 399 more points, point k at 1001 * k feet north.
    for (int k = 2; k <= 400; ++k) {
        fly_north(1001 * k);
        record_radar_trail();
    }
    // 400 points into a ring of 300: the write cursor has come round, the oldest just ahead.
    EXPECT_EQ(trail_write, radar_trail + 400 % RADAR_TRAIL_POINTS);
    EXPECT_EQ(trail_oldest, trail_write->next);
    // Keeping the newest 299 of 400 points leaves points 102 to 400 (400 - 299 + 1 = 102), so the
    // oldest lies 1001 * 102 feet forward.
    EXPECT_EQ(trail_oldest->forward, 1001 * FOOT * 102);
}

}  // namespace
}  // namespace vyr
