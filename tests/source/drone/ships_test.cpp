/*
 * Tests carrier ships: which ships get a carrier record, how their deck slots are filled, swapped,
 * landed on and freed, and how aircraft park on and ride with a moving ship. The Carriers fixture
 * builds an object-header table from the drone type rows and resets the carrier table around each
 * test, running in single-player mode and restoring the saved mode afterwards. ship_type adds a
 * ship object whose sub-objects are the candidate slots, make creates a leader of a type, and
 * route appends waypoints. Tests then call the carrier functions and read carrier_table,
 * carrier_count and each drone's carrier and deck_slot.
 */
#include "source/drone/ships.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "library/3dvisual/features.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/maths/units.h"
#include "source/avionics/autoland.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/air_manoeuvre.h"
#include "source/drone/drone.h"
#include "source/drone/drone_update.h"
#include "source/drone/user_drone.h"
#include "tests/library/3dvisual/header_table.h"
#include "tests/source/drone/common.h"
#include "tests/source/drone/vehicle_world.h"

namespace vyr {
namespace {

constexpr int ASSAULT_SHIP = OBJ_LHA_TARAWA;
// Used both as the slots' z and in the header. The landing and parking tests expect aircraft at
// exactly this height on a ship at sea level.
constexpr int32_t DECK = 56 * FOOT;

class Carriers : public VehicleWorld {
protected:
    // The header table exists before any ship is made in a test. The game mode it replaces is kept
    // for TearDown.
    void SetUp() override {
        VehicleWorld::SetUp();
        headers.emplace(DRONE_TYPE_ROWS);
        reset_carriers();
        saved_mode = net_game().game_mode;
        net_game().game_mode = GAME_SINGLE;
    }
    // Tasks are destroyed before the carrier table is reset, and the header table is dropped only
    // after the base tear-down.
    void TearDown() override {
        destroy_all_tasks();
        reset_carriers();
        net_game().game_mode = saved_mode;
        VehicleWorld::TearDown();
        headers.reset();
    }

    // A ship type whose deck is `DECK` high, with `slots` variable sub-objects in a row along it.
    void ship_type(int number, int slots) {
        // Each ship type gets a new vector in the deque. Adding to a deque's ends leaves its
        // elements in place, so h.sub_objects keeps pointing at the right array.
        std::vector<SubObject>& parts = sub_objects.emplace_back();
        for (int i = 0; i < slots; ++i) {
            SubObject part{};
            // Slot i sits at x -7000 and y (i - 4) * 20000 at deck height. Slot 0 is at -80,000,
            // slot 4 at 0 and slot 8 at 80,000.
            part.offset.position = {-7000, (i - 4) * 20000, DECK};
            set_identity_matrix(part.offset.matrix);
            parts.push_back(part);
        }
        ObjectHeader& h = headers->add(number, 100000, DECK, 0, 30000);
        // Every slot built above counts as a sub-object of the header.
        h.sub_object_count = slots;
        h.sub_objects = parts.data();
    }

    static Drone* make(int object_number, int task_type = TASK_GROUND_VEHICLE) {
        Drone* d = make_leader(task_type, object_number);
        build_rotation_matrix(0, 0, 0, d->pose.matrix);  // at the world's corner, heading north
        return d;
    }

    // Appends one waypoint per point, all at the same speed, then sets the first waypoint's wait.
    // At least one point must be given, since first_waypoint is read after the loop.
    static void route(Drone* d, std::initializer_list<Vector3> points, int32_t speed, int32_t first_wait = 0) {
        for (const Vector3& p : points) {
            Waypoint* w = append_waypoint(d);
            w->x = p.x, w->y = p.y, w->z = p.z, w->speed = speed;
        }
        d->first_waypoint->wait = first_wait;
    }

    // headers is optional so it can be built in SetUp and dropped last. sub_objects owns the slot
    // arrays the headers point at.
    std::optional<HeaderTable> headers;
    std::deque<std::vector<SubObject>> sub_objects;
    int32_t saved_mode = 0;
};

TEST_F(Carriers, TwelveEmptySlotsGiveNineDeckSlotsAndAFourthCarrierIsNone) {
    ship_type(ASSAULT_SHIP, 12);
    // Four ships of the type are made, but carrier_count stops at 3, so the fourth gets no record.
    Drone* ships[4];
    for (Drone*& s : ships) s = make(ASSAULT_SHIP);
    EXPECT_EQ(carrier_count, 3);
    const CarrierRecord& first = carrier_table[0];
    EXPECT_EQ(first.ship, ships[0]);
    // Twelve slots give nine deck slots, the first nine in order, as slot_index s = s shows.
    EXPECT_EQ(first.slot_count, 9);
    EXPECT_EQ(first.free_slots, 9);
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(first.slot_index[s], s);
        // The slot pose repeats the sub-object's y offset.
        EXPECT_EQ(first.slot_pose[s].position.y, (s - 4) * 20000);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ships[i]->carrier, i);
    EXPECT_EQ(ships[3]->carrier, NO_CARRIER);

    // A ship whose object has no empty slot is no carrier, and takes no record.
    reset_carriers();
    Drone* frigate = make(FRIGATE);
    EXPECT_EQ(frigate->carrier, NO_CARRIER);
    EXPECT_EQ(carrier_count, 0);
}

TEST_F(Carriers, ATypedAgainShipKeepsItsOneRecord) {
    ship_type(ASSAULT_SHIP, 4);
    Drone* ship = make(ASSAULT_SHIP);
    // Typing a ship that already has a record reuses that record. The count stays 1 and the slot
    // count 4.
    set_drone_type(ship, ASSAULT_SHIP);
    EXPECT_EQ(carrier_count, 1);
    EXPECT_EQ(ship->carrier, 0);
    EXPECT_EQ(carrier_table[0].slot_count, 4);
}

TEST_F(Carriers, AircraftParkedAtTheStartFillTheSlotsFromTheLast) {
    ship_type(ASSAULT_SHIP, 4);
    Drone* ship = make(ASSAULT_SHIP);
    Drone* a = make(AH64, TASK_ESCORT_COVER);
    Drone* b = make(AH64, TASK_ESCORT_COVER);
    // Returns 1 when a slot is found. Of four slots the first aircraft takes slot 3, the last, and
    // the second takes slot 2.
    EXPECT_EQ(add_carrier_aircraft(a), 1);
    EXPECT_EQ(add_carrier_aircraft(b), 1);
    const CarrierRecord& r = carrier_table[0];
    EXPECT_EQ(a->deck_slot, 3);
    EXPECT_EQ(b->deck_slot, 2);
    EXPECT_EQ(r.free_slots, 2);
    EXPECT_EQ(r.occupant[3], a);
    // The aircraft's object becomes the ship's sub-instance at that slot's sub-object index, with
    // its offset pointing at the record's slot pose.
    EXPECT_EQ(ship->object.sub_instances[r.slot_index[3]], &a->object);
    EXPECT_EQ(a->object.offset, &r.slot_pose[3]);
    EXPECT_TRUE(a->mission_flags & DRONE_FLAG_ON_CARRIER);

    Drone* c = make(AH64, TASK_ESCORT_COVER);
    Drone* d = make(AH64, TASK_ESCORT_COVER);
    Drone* e = make(AH64, TASK_ESCORT_COVER);
    add_carrier_aircraft(c);
    add_carrier_aircraft(d);
    EXPECT_EQ(add_carrier_aircraft(e), 0);  // no slot left
    EXPECT_EQ(e->carrier, NO_CARRIER);
}

TEST_F(Carriers, ThePlayerStartingInSlotTwoOfTheAssaultShipMovesToSlotSeven) {
    ship_type(ASSAULT_SHIP, 9);
    make(ASSAULT_SHIP);
    std::vector<Drone*> parked;
    // With nine slots, seven aircraft fill slots 8 down to 2. The seventh, the user, holds slot 2,
    // and parked[1] holds slot 7.
    for (int i = 0; i < 7; ++i) {
        parked.push_back(make(AH64, TASK_ESCORT_COVER));
        add_carrier_aircraft(parked.back());
    }
    Drone* user = parked.back();
    Drone* holder = parked[1];
    ASSERT_EQ(user->deck_slot, 2);
    ASSERT_EQ(holder->deck_slot, 7);
    user_drone = user;
    ObjectInstance* const saved_object = player_object;
    Pose* const saved_position = player_position;
    // place_user_on_carrier works on the global player object and position, so they point at the
    // user for the call and are put back after it.
    player_object = &user->object;
    player_position = &user->pose;
    game_clock = 1;  // not the flight's first frame: the flight model is left alone
    place_user_on_carrier();
    player_object = saved_object;
    player_position = saved_position;

    const CarrierRecord& r = carrier_table[0];
    EXPECT_EQ(user->deck_slot, 7);
    EXPECT_EQ(holder->deck_slot, 2);
    EXPECT_EQ(r.occupant[7], user);
    EXPECT_EQ(r.occupant[2], holder);
    EXPECT_TRUE(user->mission_flags & DRONE_FLAG_ON_CARRIER);
    // The user's offset is player_deck_pose rather than the record's slot pose, and it carries
    // slot 7's y.
    EXPECT_EQ(user->object.offset, &player_deck_pose);
    EXPECT_EQ(player_deck_pose.position.y, r.slot_pose[7].position.y);
    EXPECT_EQ(user->pose.position.z, DECK);  // put on the deck of the ship at sea level
}

TEST_F(Carriers, TheDeckIsHitFromAboveAndTheHullFromBelow) {
    ship_type(ASSAULT_SHIP, 4);
    Drone* ship = make(ASSAULT_SHIP);
    Drone* tank = make(93);
    Drone* aircraft = make(AH64, TASK_ESCORT_COVER);
    struct Case {
        int32_t from, to;
        int deck;
    };
    // From DECK + 1000 down to DECK - 500 crosses the deck and counts as 1. From DECK - 100 to
    // DECK - 500 starts under it and gives 0. From DECK + 900 to DECK + 100 stays above it and
    // still counts as 1.
    for (const Case& c : {Case{DECK + 1000, DECK - 500, 1}, Case{DECK - 100, DECK - 500, 0}, Case{DECK + 900, DECK + 100, 1}}) {
        aircraft->pose.position.z = c.to;
        EXPECT_EQ(is_landing_on_carrier_deck(aircraft, &ship->object, {0, 0, c.from}), c.deck) << c.from << " " << c.to;
    }
    // The drone of object 93 has no carrier record, so its object gives no deck.
    EXPECT_EQ(is_landing_on_carrier_deck(aircraft, &tank->object, {0, 0, DECK + 1000}), 0);
}

TEST_F(Carriers, AFullCarrierHasNoLandingSlotYetTheLandingPlayerIsGivenTheCarrier) {
    ship_type(ASSAULT_SHIP, 4);
    Drone* ship = make(ASSAULT_SHIP);
    // Four aircraft fill all four slots.
    for (int i = 0; i < 4; ++i) add_carrier_aircraft(make(AH64, TASK_ESCORT_COVER));
    Drone* user = make(AH64, TASK_ESCORT_COVER);
    user->pose.position = {0, 0, DECK};
    user_drone = user;
    EXPECT_EQ(find_carrier_landing_slot(user, &ship->object), NO_DECK_SLOT);
    // With no free slot the user still lands and is given the ship's carrier, with deck_slot left
    // as NO_DECK_SLOT.
    EXPECT_EQ(land_user_on_carrier(&ship->object), 1);
    EXPECT_EQ(user->carrier, ship->carrier);
    EXPECT_EQ(user->deck_slot, NO_DECK_SLOT);
    EXPECT_EQ(land_user_on_carrier(&make(93)->object), 0);  // no carrier
}

TEST_F(Carriers, ThePlayerLandsOnTheNearestFreeSlot) {
    ship_type(ASSAULT_SHIP, 4);
    Drone* ship = make(ASSAULT_SHIP);
    Drone* user = make(AH64, TASK_ESCORT_COVER);
    user->pose.position = {-7000, -50000, DECK};  // nearest slot 1, at y -60,000
    user_drone = user;
    EXPECT_EQ(land_user_on_carrier(&ship->object), 1);
    EXPECT_EQ(user->deck_slot, 1);
    EXPECT_EQ(user->object.offset, &player_deck_pose);
    EXPECT_EQ(player_deck_pose.position.z, DECK);
    // The deck pose keeps the user's own y of -50,000, not slot 1's -60,000, at deck height.
    EXPECT_EQ(player_deck_pose.position.y, -50000);
}

TEST_F(Carriers, TheNextMissionAndTheDestroyedKeepNoPointerToACarrier) {
    ship_type(ASSAULT_SHIP, 4);
    Drone* ship = make(ASSAULT_SHIP);
    Drone* parked = make(AH64, TASK_ESCORT_COVER);
    Drone* gone = make(AH64, TASK_ESCORT_COVER);
    add_carrier_aircraft(parked);
    add_carrier_aircraft(gone);
    // Read while gone still holds its slot, slot 2 as the second aircraft of four.
    const uint8_t slot = carrier_table[0].slot_index[gone->deck_slot];
    destroy_drone(gone);
    EXPECT_EQ(carrier_table[0].occupant[2], nullptr);
    EXPECT_EQ(ship->object.sub_instances[slot], nullptr);

    destroy_drone(ship);  // its tree is freed without the aircraft parked on it
    EXPECT_EQ(carrier_table[0].ship, nullptr);
    EXPECT_EQ(parked->carrier, NO_CARRIER);
    EXPECT_FALSE(parked->mission_flags & DRONE_FLAG_ON_CARRIER);

    // A ship made just before the reset is cleared with the rest: count 0, no ship, no slots and
    // no occupants.
    make(ASSAULT_SHIP);
    reset_carriers();
    EXPECT_EQ(carrier_count, 0);
    for (const CarrierRecord& r : carrier_table) {
        EXPECT_EQ(r.ship, nullptr);
        EXPECT_EQ(r.slot_count, 0);
        for (const Drone* o : r.occupant) EXPECT_EQ(o, nullptr);
    }
}

// The player's aircraft brought back by autoland and holding a deck slot ends its route at the
// deck's height, parked in its slot.
TEST_F(Carriers, ThePlayerUnderAutolandEndsItsRouteParkedInItsDeckSlot) {
    cover_tile(2, 2, FEATURE_OCEAN);
    ship_type(ASSAULT_SHIP, 9);
    Drone* ship = make(ASSAULT_SHIP);
    // The ship sails north from 9,000,000 at speed 4320. The jet flies out and returns to the
    // ship's start.
    route(ship, {{9000000, 9000000, 0}, {9000000, 12000000, 0}}, 4320);
    Drone* jet = make(225, TASK_ESCORT_COVER);
    route(jet, {{9000000, 9000000, 0}, {9300000, 9200000, 2000 * FOOT}, {9000000, 9000000, 0}}, 300 * KNOT);
    ASSERT_EQ(add_carrier_aircraft(jet), 1);
    place_drones_at_start();
    const uint8_t slot = jet->deck_slot;
    // place_drones_at_start parked the jet in its slot, and leave_carrier_deck empties that
    // sub-instance again.
    leave_carrier_deck(jet);
    ASSERT_EQ(ship->object.sub_instances[carrier_table[0].slot_index[slot]], nullptr);
    user_drone = jet;
    autoland_engaged = 1;
    // The jet is put on its last leg, with the return point as the current waypoint.
    Waypoint* last = jet->first_waypoint->next->next;
    jet->previous_waypoint = last->prev;
    jet->current_waypoint = last;
    Vector3 at;
    ASSERT_TRUE(get_deck_slot_position(jet, at));
    // The jet is placed 20 feet above its slot's world position and slowed to 120 knots, so that a
    // single waypoint step under autoland leaves it parked.
    move_mobile_object(&jet->object, at.x - jet->pose.position.x, at.y - jet->pose.position.y,
                       at.z + 20 * FOOT - jet->pose.position.z);
    jet->speed = 120 * KNOT;
    advance_air_waypoint(jet);
    autoland_engaged = 0;
    EXPECT_EQ(jet->pose.position.z, DECK);
    EXPECT_EQ(jet->speed, 0);
    EXPECT_TRUE(jet->mission_flags & DRONE_FLAG_ON_CARRIER);
    EXPECT_EQ(jet->deck_slot, slot);
    EXPECT_EQ(ship->object.sub_instances[carrier_table[0].slot_index[slot]], &jet->object);
}

TEST_F(Carriers, AParkedHelicopterFliesItsRouteAndLandsBackOnItsSlotOfTheMovingShip) {
    cover_tile(2, 2, FEATURE_OCEAN);
    ship_type(ASSAULT_SHIP, 9);
    Drone* ship = make(ASSAULT_SHIP);
    route(ship, {{9000000, 9000000, 0}, {9000000, 12000000, 0}}, 4320);
    Drone* helicopter = make(AH64, TASK_ESCORT_COVER);
    // The helicopter waits 200 at its first point, climbs to 200 feet on the way to the second,
    // and ends further north, while the ship sails north beneath it.
    route(helicopter, {{9000000, 9000000, 0}, {9300000, 9200000, 200 * FOOT}, {9000000, 9400000, 0}}, 30 * KNOT, 200);
    place_drones_at_start();
    ASSERT_TRUE(helicopter->mission_flags & DRONE_FLAG_ON_CARRIER);
    const uint8_t slot = helicopter->deck_slot;
    const CarrierRecord& r = carrier_table[0];
    ASSERT_EQ(ship->object.sub_instances[r.slot_index[slot]], &helicopter->object);

    // Each step updates every drone and advances the clock by 10 ticks.
    auto step = [] {
        update_drones();
        game_clock += 10;
    };
    while (helicopter->mission_flags & DRONE_FLAG_ON_CARRIER && game_clock < 1000) step();
    EXPECT_EQ(ship->object.sub_instances[r.slot_index[slot]], nullptr);  // off the deck
    bool flew = false;
    // Then steps until it is parked again, up to 200,000 ticks, noting whether it climbed above
    // 150 feet.
    while (!(helicopter->mission_flags & DRONE_FLAG_ON_CARRIER) && game_clock < 200000) {
        step();
        flew |= helicopter->pose.position.z > 150 * FOOT;
    }
    ASSERT_TRUE(helicopter->mission_flags & DRONE_FLAG_ON_CARRIER);
    EXPECT_TRUE(flew);
    EXPECT_EQ(helicopter->deck_slot, slot);
    EXPECT_EQ(helicopter->speed, 0);
    EXPECT_EQ(helicopter->pose.position.z, DECK);
    EXPECT_EQ(ship->object.sub_instances[r.slot_index[slot]], &helicopter->object);
    Vector3 at;
    ASSERT_TRUE(get_deck_slot_position(helicopter, at));
    // Parked within 300 units of its slot's world position.
    EXPECT_NEAR(helicopter->pose.position.x, at.x, 300);
    EXPECT_NEAR(helicopter->pose.position.y, at.y, 300);

    // It stays parked and rides on with the ship.
    const int32_t ship_y = ship->pose.position.y;
    for (int i = 0; i < 100; ++i) step();
    EXPECT_TRUE(helicopter->mission_flags & DRONE_FLAG_ON_CARRIER);
    EXPECT_GT(ship->pose.position.y, ship_y);
    // The sub-instances are placed again from the ship's pose before the helicopter's position is
    // read, so it reflects the ship's latest move.
    place_sub_instances(&ship->object);
    EXPECT_EQ(helicopter->pose.position.z, DECK);
    EXPECT_GT(helicopter->pose.position.y, ship_y);
}

}  // namespace
}  // namespace vyr
