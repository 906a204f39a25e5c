// Korea's quick starts, read from the generated data and run in game time: every kind of mover
// the ground-attack one shows moves; in the air-combat one the wingmen go for the fighter the
// player designates when he orders it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "library/3dvisual/features.h"
#include "library/3dvisual/objects.h"
#include "library/3dvisual/world.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "library/system/key.h"
#include "source/base/frame_clock.h"
#include "source/drone/drone.h"
#include "source/drone/drone_update.h"
#include "source/drone/ships.h"
#include "source/drone/user_drone.h"
#include "source/drone/wingman.h"
#include "source/mission/mission_data.h"
#include "source/weapons/designation.h"
#include "tests/source/drone/mission_world.h"
#include "tests/source/drone/quick_start_mission.h"

namespace vyr {
namespace {

class QuickStartMovers : public MissionWorld {
protected:
    // If the base set-up skips the test, nothing else is loaded; otherwise objects, the war zone's
    // features and the quick start are read in that order, with the settings pointer set before
    // the features are loaded.
    void SetUp() override {
        MissionWorld::SetUp();
        if (IsSkipped()) return;
        reload_objects("3DDATA\\");
        std::strcpy(world_settings.war_zone_directory, "KOREA.WZ\\");
        current_world_settings = &world_settings;
        load_features();
        read_korean_quick_start();
    }
    void TearDown() override {
        // Both feature layers are set back to null entries so later tests see no features;
        // carriers are reset after the world is taken down.
        for (auto& column : feature_layer)
            for (const FeatureEntry*& entry : column) entry = nullptr;
        for (auto& column : super_layer)
            for (const FeatureEntry*& entry : column) entry = nullptr;
        game_clock = 0;
        MissionWorld::TearDown();
        reset_carriers();
    }

    static Drone* find(int object_number, int formation = 0) { return find_mission_drone(object_number, formation); }
};

TEST_F(QuickStartMovers, EveryMoverOfTheShowMoves) {
    place_drones_at_start();
    Drone* diamond = find(93, 1);
    Drone* train = find(523, 58);
    Drone* ship = find(130);
    Drone* frigate = find(320);
    ASSERT_TRUE(diamond && train && ship && frigate);
    Drone *landing = nullptr, *parked = nullptr, *truck = nullptr;
    for (Task* t = task_list; t; t = t->next) {
        // The truck is the first drone of a looping task, and every object 307 is sorted by its
        // on-carrier flag into the parked one and the landing one; when several match, the last
        // found is kept.
        if (t->type == TASK_GROUND_VEHICLE_LOOPING) truck = t->first_drone;
        for (Drone* d = t->first_drone; d; d = d->next)
            if (d->object.object_type == 307) (d->mission_flags & DRONE_FLAG_ON_CARRIER ? parked : landing) = d;
    }
    ASSERT_TRUE(landing && parked && truck);
    EXPECT_TRUE(diamond->mission_flags & DRONE_FLAG_COLUMN) << "its first leg ends on the road";
    EXPECT_NE(ship->carrier, NO_CARRIER);
    EXPECT_EQ(parked->carrier, ship->carrier);

    struct Watched {
        Drone* drone;
        Vector3 start;
    };
    Watched movers[] = {{diamond, {}}, {train, {}}, {truck, {}}, {frigate, {}}, {ship, {}}};
    for (Watched& w : movers) w.start = w.drone->pose.position;
    bool landed = false, took_off = false, parked_flew = false;
    // Ninety seconds at 20 steps a second, with the clock advanced 10 each step; took_off counts
    // only climbs above 10 ft after a landing has been seen, and parked_flew needs the parked
    // aircraft both off the carrier and above 100 ft.
    for (int step = 0; step < 90 * 20; ++step) {
        update_drones();
        game_clock += 10;
        landed |= landing->pose.position.z == 0;
        took_off |= landed && landing->pose.position.z > 10 * FOOT;
        parked_flew |= !(parked->mission_flags & DRONE_FLAG_ON_CARRIER) && parked->pose.position.z > 100 * FOOT;
    }
    for (const Watched& w : movers) {
        const Vector3& at = w.drone->pose.position;
        // Moved means more than 100,000 units of x distance plus y distance from the start, with
        // the mover not destroyed.
        EXPECT_GT(std::abs(at.x - w.start.x) + std::abs(at.y - w.start.y), 100000) << w.drone->object.object_type;
        EXPECT_FALSE(w.drone->destroyed) << w.drone->object.object_type;
    }
    EXPECT_TRUE(landed);
    EXPECT_TRUE(took_off);
    EXPECT_TRUE(parked_flew);
}

// How far, in degrees, the drone's heading is off the line to `to`.
double degrees_off(const Drone* drone, const Drone* to) {
    const Vector3& a = drone->pose.position;
    const Vector3& b = to->pose.position;
    // The unsigned difference is read as signed so it goes the short way round: 0xF0000000 reads
    // as -0x10000000, the same size as 0x10000000.
    const int32_t off = int32_t(compute_bearing(b.x - a.x, b.y - a.y) - drone->heading);
    return std::abs(off / double(DEGREE));
}

TEST_F(QuickStartMovers, TheWingmenGoForTheDesignatedFighterOnTheGroupsOrder) {
    read_quick_start("koreaq01.dta");
    place_drones_at_start();
    create_user_drone();
    // The two drones linked after the player's own are taken as the wingmen.
    Drone* one = user_drone->next;
    ASSERT_TRUE(one && one->next);
    Drone* two = one->next;
    Drone* fighter = nullptr;
    // The first drone of the first task on another side whose first drone is an aircraft.
    for (Task* t = task_list; t && !fighter; t = t->next)
        if (t->side != user_drone->task->side && t->first_drone && t->first_drone->drone_class == DRONE_CLASS_AIRCRAFT)
            fighter = t->first_drone;
    ASSERT_NE(fighter, nullptr);
    // Moved five miles abeam of the wingmen, off the way their route takes them.
    fighter->pose.position = one->pose.position;
    fighter->pose.position.x += 5 * NAUTICAL_MILE;

    designated_target = {};
    handle_wingman_key(KEY_SHIFT | SCAN_3);
    // With nothing designated, the order must leave both wingmen without a target.
    EXPECT_EQ(one->attack_target, nullptr) << "nothing designated: the order does nothing";
    EXPECT_EQ(two->attack_target, nullptr);

    designated_target = {};
    designated_target.kind = TARGET_MOBILE;
    designated_target.object = &fighter->object;
    handle_wingman_key(KEY_SHIFT | SCAN_3);
    // Taken after the order but before any step, to compare with the angles after twelve seconds
    // of flight.
    const double before[] = {degrees_off(one, fighter), degrees_off(two, fighter)};
    for (int step = 0; step < 12 * 20; ++step) {
        update_drones();
        game_clock += 10;
    }
    int n = 0;
    for (const Drone* wingman : {one, two}) {
        EXPECT_EQ(wingman->attack_target, &designated_target);
        // The starting angle must exceed 45 degrees for the turn to count, and the end angle must
        // be under a third of it.
        EXPECT_GT(before[n], 45.0);
        EXPECT_LT(degrees_off(wingman, fighter), before[n] / 3) << "turned to it";
        ++n;
    }
    // Cleared so that the global designation does not carry into other tests.
    designated_target = {};
}

}  // namespace
}  // namespace vyr
