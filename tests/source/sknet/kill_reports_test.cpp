/*
 * Checks the kill reports between two machines over the fixture's hub: how a frame's recorded air
 * and ground kills are split into messages and sent once, and how kills received from the other
 * machine are applied. The NetFlight fixture supplies the peer, the drones and helpers such as
 * heard, from_bravo and peer_sends. Each test records or builds kills, settles so both sides have
 * dispatched, then checks the messages or the world.
 */
#include "source/sknet/kill_reports.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/tiles.h"
#include "library/maths/units.h"
#include "source/drone/task.h"
#include "tests/source/sknet/net_flight_world.h"

namespace vyr {
namespace {

using KillReports = NetFlight;

TEST_F(KillReports, AFramesKillsGoOutInBlocksOfSixtyThreeAndAnEmptyListSendsNothing) {
    send_kill_list();
    send_ground_kill_list();
    // Nothing is recorded yet, so neither list call sends a message.
    EXPECT_TRUE(heard(NET_MSG_KILL_LIST).empty());
    for (int i = 0; i < 64; ++i) record_kill(task->id, i, 1);
    for (int i = 0; i < 29; ++i) record_ground_kill(i * 256, 512, 2);
    send_kill_list();
    send_ground_kill_list();
    settle();
    const std::vector<NetMessage> all = peer_heard();
    std::vector<int32_t> counts;
    for (const NetMessage& m : all) counts.push_back(m.kill_count);
    ASSERT_EQ(all.size(), 4u);
    // The 64 air kills split as 63 and 1, and the 29 ground kills as 28 and 1, with the air
    // messages heard before the ground ones.
    EXPECT_EQ(counts, (std::vector<int32_t>{63, 1, 28, 1}));
    EXPECT_EQ(all[1].kills[0].index, 63) << "the 64th kill";
    EXPECT_EQ(all[3].ground_kills[0].x, 28 * 256);
    send_kill_list();
    EXPECT_TRUE(heard(NET_MSG_KILL_LIST).empty()) << "sent once, then emptied";

    const int32_t dropped = outgoing_kills.dropped;
    // The two entries past the limit are dropped and counted; the 255 kept entries need five
    // blocks, since four blocks of 63 hold only 252.
    for (int i = 0; i < KILL_LIST_LIMIT + 2; ++i) record_kill(task->id, 1, 1);
    EXPECT_EQ(outgoing_kills.dropped, dropped + 2);
    send_kill_list();
    EXPECT_EQ(heard(NET_MSG_KILL_LIST).size(), 5u) << "255 entries in five blocks";
}

TEST_F(KillReports, ReceivedKillsDieWithoutCreditAndTheOwnAircraftIsShotDown) {
    Drone* third = bravo->next;
    NetMessage kills = from_bravo(NET_MSG_KILL_LIST);
    kills.kill_count = 2;
    // Only the first kill_count entries are read; an index naming no drone is passed over.
    kills.kills[0] = {2, uint8_t(task->id), 1};
    kills.kills[1] = {7, uint8_t(task->id), 1};  // no such drone
    kills.kills[2] = {1, uint8_t(task->id), 1};  // past the count
    peer_sends(kills);
    settle();
    EXPECT_TRUE(third->destroyed);
    EXPECT_FALSE(bravo->destroyed);
    EXPECT_EQ(die_flag, 0);

    kills.kill_count = 1;
    // Index 0 is taken as this machine's own aircraft, which ends the flight as shot down.
    kills.kills[0] = {0, uint8_t(task->id), 1};
    peer_sends(kills);
    settle();
    EXPECT_EQ(die_flag, END_SHOT_DOWN);
    EXPECT_FALSE(user_drone->destroyed) << "the end of the flight does the rest";
    EXPECT_FALSE(bravo->destroyed) << "nothing else dies";
}

TEST_F(KillReports, AGroundKillDestroysOnlyTheObjectStandingExactlyWhereItWasSent) {
    constexpr int TILE_X = 32, TILE_Y = 32, BRIDGE = 215;
    const int tile = TILE_X * 64 + TILE_Y;
    // A count word followed by two records, the layout ground_object_records reads past.
    std::vector<int16_t> list(1 + 2 * sizeof(ground_object) / 2);
    list[0] = 2;
    ground_object* records = ground_object_records(list.data());
    records[0] = {BRIDGE, 1000, 2000, 0, 0, 0};
    records[1] = {BRIDGE, 1001, 2000, 0, 0, 0};  // a foot east
    dynamic[tile] = list.data();

    NetMessage kills = from_bravo(NET_MSG_GROUND_KILL_LIST);
    kills.kill_count = 1;
    // The position is the tile's base plus the record's offset in feet, so only the first record
    // matches exactly.
    kills.ground_kills[0] = {(TILE_X << TILE_SHIFT) + 1000 * FOOT, (TILE_Y << TILE_SHIFT) + 2000 * FOOT, 1, {}};
    peer_sends(kills);
    settle();
    EXPECT_TRUE(records[0].flags & GROUND_DESTROYED);
    EXPECT_FALSE(records[1].flags & GROUND_DESTROYED);
    // Otherwise the tile would keep pointing into this vector after it is freed.
    dynamic[tile] = nullptr;
}

}  // namespace
}  // namespace vyr
