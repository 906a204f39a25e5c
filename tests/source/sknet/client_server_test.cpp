#include "source/sknet/client_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "library/3dvisual/tiles.h"
#include "source/base/world_point.h"
#include "source/drone/drone.h"
#include "library/maths/units.h"
#include "library/system/event.h"
#include "source/base/net_game.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/link.h"
#include "tests/source/drone/edge_poses.h"
#include "tests/source/sknet/net_flight_world.h"

namespace vyr {
namespace {

// The same flight run client/server: ALPHA serves unless a test makes BRAVO the server.
class ClientServer : public NetFlight {
protected:
    void SetUp() override {
        NetFlight::SetUp();
        if (IsSkipped()) return;
        net_game().client_server_game = 1;
        net_game().game_mode = GAME_MULTI_PLAYER;
        reset_server_state();
        std::fill(std::begin(net_game().player_scores), std::end(net_game().player_scores), 0);
    }
    void TearDown() override {
        reset_net_game();
        reset_server_state();
        NetFlight::TearDown();
    }
    void bravo_serves() {
        net_game().server_player = 1;
        update_network_role();
    }
    // The server's frames, BRAVO silent, until BRAVO is dropped (the ticks it took) or `limit` ticks
    // have passed (-1).
    int frames_until_bravo_dropped(int limit) {
        const int start = read_clock();
        while (read_clock() - start < limit) {
            receive_link_frame();
            if (net_game().players[1].slot_state == NET_SLOT_REMOVED) return read_clock() - start;
            peer_heard();
            wait_after_empty_poll();
        }
        return -1;
    }
    // The raw blocks of a code the peer heard.
    std::vector<std::vector<uint8_t>> raw_heard(int32_t code) {
        settle();
        std::vector<std::vector<uint8_t>> blocks;
        uint8_t data[NET_PACKET_DATA_SIZE];
        platform::NetAddress from;
        for (int n; (n = peer->receive(data, sizeof data, from)) >= 4;) {
            int32_t read;
            std::memcpy(&read, data, 4);
            if (read == code) blocks.emplace_back(data, data + n);
        }
        return blocks;
    }
};

TEST_F(ClientServer, TheServersHandshakeEndsAtItsFirstCountWhenAllHaveJoined) {
    const struct {
        const char* what;
        int others;
        bool bravo_joins;
    } cases[] = {{"alone", 0, false}, {"BRAVO joined", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net_game().other_player_count = c.others;
        net_game().players[1].status_bits &= uint8_t(~NET_STATUS_JOINED);
        net_game().players[0].status_bits &= uint8_t(~NET_STATUS_JOINED);
        if (c.bravo_joins) {
            NetMessage join = from_bravo(NET_MSG_CLIENT_JOIN);
            join.aircraft_object = 607;
            peer_sends(join);
            settle();
            EXPECT_FALSE(net_game().players[1].status_bits & NET_STATUS_JOINED) << "the server has not joined yet";
            net_game().players[0].status_bits |= NET_STATUS_JOINED;
            peer_sends(join);
            settle();
            EXPECT_EQ(net_game().players[1].aircraft_object, 607);
        }
        const int before = read_clock();
        start_linked_flight();
        EXPECT_LT(read_clock() - before, 10);
        EXPECT_EQ(network_role, NET_ROLE_SERVER);
        EXPECT_EQ(flight_running, 1);
        const auto heard_codes = peer_heard();
        std::vector<int32_t> codes;
        for (const NetMessage& m : heard_codes) codes.push_back(m.code);
        EXPECT_EQ(codes, (std::vector<int32_t>{NET_MSG_SERVER_WAITING, NET_MSG_ALL_JOINED, NET_MSG_SERVER_SNAPSHOT}));
    }
}

TEST_F(ClientServer, AClientJoinsWhenTheServerSaysAllJoinedAndGivesUpOnASilentOne) {
    bravo_serves();
    net_game().client_join_tries = 2;
    const int before = read_clock();
    start_linked_flight();
    EXPECT_EQ(flight_running, 0) << "three joins and no server";
    EXPECT_EQ(raw_heard(NET_MSG_CLIENT_JOIN).size(), 3u);
    EXPECT_GE(read_clock() - before, 3 * 200);

    flight_running = 1;
    peer_sends(from_bravo(NET_MSG_SERVER_WAITING));
    peer_sends(from_bravo(NET_MSG_ALL_JOINED));
    start_linked_flight();
    EXPECT_EQ(flight_running, 1);
    EXPECT_EQ(all_joined, 1);
    EXPECT_TRUE(net_game().players[0].status_bits & NET_STATUS_JOINED);
    EXPECT_EQ(network_role, NET_ROLE_CLIENT);
    // A join reaching a client is not for it.
    const int32_t not_here = net_drop_counts[NET_DROP_NOT_HERE];
    peer_sends(from_bravo(NET_MSG_CLIENT_JOIN));
    settle();
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], not_here + 1);
}

// A server that took off before this machine did sends its handshake to all: this machine, not yet
// in a flight, keeps none of it and joins once it takes off.
TEST_F(ClientServer, AServersHandshakeHeardBeforeTheOwnTakeOffIsNotTaken) {
    bravo_serves();
    flight_running = 0;
    peer_sends(from_bravo(NET_MSG_SERVER_WAITING));
    peer_sends(from_bravo(NET_MSG_ALL_JOINED));
    settle();
    EXPECT_EQ(all_joined, 0);

    flight_running = 1;
    net_game().client_join_tries = 0;
    start_linked_flight();
    EXPECT_EQ(raw_heard(NET_MSG_CLIENT_JOIN).size(), 1u) << "the join the server counts";
}

// A client that never joins: a deathmatch's server ends its flight after three rounds of 10 s; a
// two-player combat's partner takes off by its own "Start Game", so the server waits seven and
// then flies alone, the network game given up.
TEST_F(ClientServer, TheServerWaitsLongerForACombatPartnerAndThenFliesAlone) {
    const struct {
        int game_mode;
        int rounds;
        int flying;
        int network_active;
    } cases[] = {{GAME_MULTI_PLAYER, 3, 0, 1}, {GAME_COMBAT, 7, 1, 0}};
    constexpr int ROUND_TICKS = 5 * 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game_mode);
        net_game().game_mode = c.game_mode;
        net_game().network_active = 1;
        net_game().client_server_game = 1;
        net_game().other_player_count = 1;
        flight_running = 1;
        const int before = read_clock();
        start_linked_flight();
        const int waited = read_clock() - before;
        EXPECT_GE(waited, (c.rounds - 1) * ROUND_TICKS);
        EXPECT_LT(waited, (c.rounds + 1) * ROUND_TICKS);
        EXPECT_EQ(flight_running, c.flying);
        EXPECT_EQ(net_game().network_active, c.network_active);
        if (c.flying) {
            EXPECT_EQ(net_game().other_player_count, 0);
            receive_link_frame();  // alone: no snapshot to wait for, no peer either
            send_link_frame();
        }
        peer_heard();
    }
}

TEST_F(ClientServer, SnapshotsTravelInSixteenUnitStepsAndKeepANegativeSpeed) {
    net_game().players[1].pose.position = {1'000'017, 33, 268'435'455};
    net_game().players[1].speed = -1;
    net_game().players[1].aircraft_object = 606;
    send_server_snapshot(1);
    const auto blocks = raw_heard(NET_MSG_SERVER_SNAPSHOT);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), size_t(NET_SNAPSHOT_SIZE));
    const uint8_t* bravo_entry = blocks[0].data() + 4 + 32;
    EXPECT_EQ(std::vector<uint8_t>(bravo_entry + 9, bravo_entry + 12), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));

    // BRAVO, as a client, reads it back.
    NetPacket packet = {};
    std::memcpy(packet.data, blocks[0].data(), blocks[0].size());
    packet.length = int32_t(blocks[0].size());
    NetMessage snapshot;
    ASSERT_TRUE(decode_net_message(packet, snapshot));
    const SnapshotEntry& entry = snapshot.snapshot[1];
    EXPECT_EQ(entry.position.x, 1'000'016);
    EXPECT_EQ(entry.position.y, 32);
    EXPECT_EQ(entry.position.z, 268'435'440);
    EXPECT_EQ(entry.speed, -1);
    EXPECT_EQ(entry.aircraft_object, 606);
}

TEST_F(ClientServer, ASilentServerIsReplacedAfterTwoThousandTicksByTheNextPlayer) {
    bravo_serves();
    all_joined = 1;
    snapshot_received = 0;
    server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
    const int before = read_clock();
    receive_link_frame();
    EXPECT_GE(read_clock() - before, SERVER_TIMEOUT_TICKS);
    EXPECT_EQ(net_game().server_player, 0) << "after 1 the candidates wrap to 0, the same on every machine";
    EXPECT_EQ(network_role, NET_ROLE_SERVER);
}

TEST_F(ClientServer, OnlyItsServerMovesAClientsPlayersOrHandsItTheServing) {
    bravo_serves();
    all_joined = 1;
    snapshot_received = 0;
    SnapshotEntry entries[MAX_NET_PLAYERS] = {};
    entries[1].position = {1600, 3200, 4800};
    uint8_t snapshot[NET_SNAPSHOT_SIZE];
    encode_server_snapshot(entries, snapshot);
    uint8_t handover[NET_MESSAGE_SIZE];
    const size_t handover_length = size_t(encode_net_message(from_bravo(NET_MSG_SERVER_HANDOVER), handover));

    // A third machine speaking in BRAVO's name changes nothing: its snapshot is not the
    // server's, and its hand-over names a player it is not.
    const auto stranger = hub->open_at({platform::LOOPBACK_IP, 4671});
    const int32_t drops = net_drop_counts[NET_DROP_NOT_SERVER];
    const int32_t forged = net_drop_counts[NET_DROP_NOT_SENDER];
    const int32_t x = net_game().players[1].pose.position.x;
    stranger->broadcast(snapshot, sizeof snapshot);
    stranger->broadcast(handover, handover_length);
    settle();
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SERVER], drops + 1);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SENDER], forged + 1);
    EXPECT_EQ(snapshot_received, 0);
    EXPECT_EQ(net_game().players[1].pose.position.x, x);
    EXPECT_EQ(net_game().server_player, 1);

    peer->broadcast(snapshot, sizeof snapshot);
    settle();
    EXPECT_EQ(snapshot_received, 1);
    EXPECT_EQ(net_game().players[1].pose.position.x, 1600);
    peer->broadcast(handover, handover_length);
    settle();
    EXPECT_EQ(net_game().server_player, 0);
    EXPECT_EQ(network_role, NET_ROLE_SERVER);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SERVER], drops + 1);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SENDER], forged + 1);
}

// After an outage both machines serve. A snapshot is taken from the server a client follows; a
// serving machine that hears one from a present player of a lower number hands the serving back
// and follows it; from anyone else it is dropped.
TEST_F(ClientServer, ASnapshotIsTakenFromTheServerAndHandsTheServingToALowerNumber) {
    const struct {
        const char* what;
        int own, server;
        uint8_t sender_slot;
        bool taken;
        int server_after;
    } cases[] = {
        {"its server", 0, 1, 1, true, 1},
        {"a client's, not from its server", 0, 2, 1, false, 2},
        {"serving, from a higher number", 0, 0, 1, false, 0},
        {"serving, from a lower number", 2, 2, 1, true, 1},
        {"serving, from a lower number gone", 2, 2, NET_SLOT_EMPTY, false, 2},
    };
    SnapshotEntry entries[MAX_NET_PLAYERS] = {};
    entries[1].position = {1600, 3200, 4800};
    entries[1].aircraft_object = 606;
    uint8_t snapshot[NET_SNAPSHOT_SIZE];
    encode_server_snapshot(entries, snapshot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net_game().own_player_number = c.own;
        net_game().server_player = c.server;
        update_network_role();
        all_joined = 1;
        snapshot_received = 0;
        net_game().players[1].slot_state = c.sender_slot;
        net_game().players[1].pose.position = {};
        const int32_t drops = net_drop_counts[NET_DROP_NOT_SERVER];
        peer->broadcast(snapshot, sizeof snapshot);
        settle();
        EXPECT_EQ(snapshot_received, c.taken);
        EXPECT_EQ(net_game().players[1].pose.position.x, c.taken ? 1600 : 0);
        EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SERVER], drops + !c.taken);
        EXPECT_EQ(net_game().server_player, c.server_after);
        EXPECT_EQ(network_role, c.server_after == c.own ? NET_ROLE_SERVER : NET_ROLE_CLIENT);
    }
    net_game().own_player_number = 0;
}

// The server lets a client silent for 5 s go as a leaving one, and sends it to the others without
// an aircraft; heard again, it is back in the sky and in the snapshots.
TEST_F(ClientServer, TheServerDropsAClientSilentForFiveSecondsUntilItIsHeardAgain) {
    all_joined = 1;
    net_game().players[1].aircraft_object = 606;
    const auto bravo_aircraft_sent = [this] {
        const auto blocks = raw_heard(NET_MSG_SERVER_SNAPSHOT);
        if (blocks.empty()) return -1;
        const uint8_t* entry = blocks.back().data() + 4 + 32;
        return entry[12] | entry[13] << 8;
    };
    touch_node(1);  // BRAVO last heard now
    testing::internal::CaptureStderr();
    const int dropped_after = frames_until_bravo_dropped(1500);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_GE(dropped_after, 0) << "never dropped";
    EXPECT_GE(dropped_after, 1000);
    EXPECT_EQ(first_line(), "BRAVO LEFT");
    EXPECT_EQ(told, "vyr: BRAVO LEFT\n") << "the lost link on stderr too";
    EXPECT_FALSE(is_filed(bravo));
    receive_link_frame();
    EXPECT_EQ(bravo_aircraft_sent(), 0);

    NetMessage state = from_bravo(NET_MSG_CLIENT_STATE);
    state.pose.position = ahead(1000, 3000);
    peer_sends(state);
    settle();
    EXPECT_EQ(net_game().players[1].slot_state, 1);
    EXPECT_TRUE(is_filed(bravo));
    EXPECT_FALSE(bravo->destroyed);
    receive_link_frame();
    EXPECT_EQ(bravo_aircraft_sent(), 606);
}

// A client shot down sends nothing until it flies again, a crash's seconds later by its own clock:
// the server allows a downed client 20 s of silence, well past that, and 5 s again once it is back,
// so that one whose program died while down is still told as gone.
TEST_F(ClientServer, AShotDownClientIsWaitedForUntilItFliesAgain) {
    for (const bool flies_again : {true, false}) {
        SCOPED_TRACE(flies_again ? "flies again" : "never heard again");
        if (!flies_again) {
            TearDown();
            SetUp();
        }
        all_joined = 1;
        peer_sends(from_bravo(NET_MSG_CRASHED));
        settle();
        ASSERT_TRUE(bravo->destroyed);
        const int downed = read_clock();
        testing::internal::CaptureStderr();
        EXPECT_EQ(frames_until_bravo_dropped(3000), -1) << "dropped while down";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        if (flies_again) {
            bravo_restored_at(ahead(1000, 3000), 606);
            ASSERT_FALSE(bravo->destroyed);
        }
        const int judged = read_clock();
        testing::internal::CaptureStderr();
        const int dropped_after = frames_until_bravo_dropped(3000);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: BRAVO LEFT\n");
        ASSERT_GE(dropped_after, 0) << "never dropped";
        if (flies_again)
            EXPECT_GE(dropped_after, 1000);
        else
            EXPECT_GT(judged + dropped_after - downed, 4000);
    }
}

// No block but the restart block, sent once, tells that a downed player flies again. Lost, the
// player is back in this sky, told once, when a sign of its flight (its state on the server, its
// entry in the server's snapshot on a client) lies beyond the reach of where it fell here; a state
// or snapshot sent before its machine knew of the downing, however late, lies within it and never
// shows it alive, whatever the crash's length on this clock. A restart within reach is taken once
// the player flies out of it, or by its block. A restart block that arrives brings it back as it
// always did, and one that comes after a bring-back tells nothing. ALPHA is this machine, BRAVO the
// peer; CHARLIE, another client of the server BRAVO, is seen only in BRAVO's snapshots.
TEST_F(ClientServer, ADownedPlayerFlyingAgainIsBackOnceThoughItsRestartBlockIsLost) {
    enum Downing { CRASHED, THIS_MACHINES_MISSILE };
    enum Restart { FAR, WITHIN_REACH };
    enum Block { LOST, FIRST, AFTER_THE_FIRST_SIGN };
    constexpr int LONG = 900, SHORT = 50;  // ticks from the downing to the first sign of the restart
    const Vector3 flying = ahead(1000, 3000), fell = ahead(1200, 2000), flown_on = ahead(9000, 3000);
    const Vector3 far = ahead(-5000, 40000), near = ahead(-3000, 10000), out_of_reach = ahead(-12000, 10000);
    const struct {
        const char* what;
        int downed;  // BRAVO (1) or CHARLIE (2)
        bool bravo_serves;
        Downing downing;
        int quiet;
        bool late_signs;  // what it sent before it knew, right after the downing and after the quiet
        Restart restart;
        Block block;
    } cases[] = {
        {"the client's restart block lost", 1, false, CRASHED, LONG, false, FAR, LOST},
        {"the server's restart block lost", 1, true, THIS_MACHINES_MISSILE, LONG, false, FAR, LOST},
        {"another client's restart block lost", 2, true, THIS_MACHINES_MISSILE, LONG, false, FAR, LOST},
        {"the server's missile, the client's last states late", 1, false, THIS_MACHINES_MISSILE, LONG, true, FAR, LOST},
        {"the client's missile, the server's last snapshots late", 1, true, THIS_MACHINES_MISSILE, LONG, true, FAR, LOST},
        {"the client's restart after a short quiet here", 1, false, CRASHED, SHORT, false, FAR, LOST},
        {"the server's restart after a short quiet here", 1, true, CRASHED, SHORT, false, FAR, LOST},
        {"the client's restart within reach, flown out of", 1, false, CRASHED, LONG, false, WITHIN_REACH, LOST},
        {"the server's restart within reach, by its block", 1, true, THIS_MACHINES_MISSILE, LONG, false, WITHIN_REACH, AFTER_THE_FIRST_SIGN},
        {"another client's restart within reach, flown out of", 2, true, THIS_MACHINES_MISSILE, LONG, true, WITHIN_REACH, LOST},
        {"the client's restart block arrives", 1, false, CRASHED, LONG, false, FAR, FIRST},
        {"the server's restart block arrives", 1, true, CRASHED, LONG, false, FAR, FIRST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.bravo_serves) bravo_serves();
        all_joined = 1;
        net_game().players[1].aircraft_object = 606;
        NetPlayer& slot = net_game().players[c.downed];
        Drone* const downed = c.downed == 1 ? bravo : bravo->next;
        if (c.downed == 2) {
            slot.drone = downed;
            slot.slot_state = 2;
            slot.aircraft_id = task->id << 16 | 2;
            std::strcpy(slot.name, "CHARLIE");
        }
        // The downed player flying at `at`: its state to the server ALPHA, or its entry in BRAVO's
        // snapshot to the client ALPHA (the server BRAVO itself flying on when it is not the one).
        const auto seen_at = [&](const Vector3& at) {
            if (c.bravo_serves) {
                SnapshotEntry entries[MAX_NET_PLAYERS] = {};
                entries[1].position = flying;
                entries[c.downed].position = at;
                entries[1].aircraft_object = entries[c.downed].aircraft_object = 606;
                uint8_t snapshot[NET_SNAPSHOT_SIZE];
                encode_server_snapshot(entries, snapshot);
                peer->broadcast(snapshot, sizeof snapshot);
            } else {
                NetMessage state = from_bravo(NET_MSG_CLIENT_STATE);
                state.pose.position = at;
                peer_sends(state);
            }
            settle();
            receive_link_frame();
        };
        const std::string restored_line = std::string(slot.name) + " restored";
        const auto restored_lines = [&] { return std::ranges::count(shown_lines(), restored_line); };

        seen_at(flying);
        if (c.downing == CRASHED)
            peer_sends(from_bravo(NET_MSG_CRASHED));
        else
            kill_networked_drone(downed);
        settle();
        ASSERT_TRUE(downed->destroyed);
        receive_link_frame();
        if (c.late_signs) seen_at(fell);
        // ALPHA's frames through the crash: a server's hear nothing of BRAVO, a client's see the
        // downed player's entry held where it fell.
        for (const int start = read_clock(); read_clock() - start < c.quiet;) {
            if (c.bravo_serves)
                seen_at(fell);
            else
                receive_link_frame();
            peer_heard();
            ASSERT_TRUE(downed->destroyed) << "alive " << read_clock() - start << " ticks into the crash";
            wait_after_empty_poll();
        }
        if (c.late_signs) seen_at(flown_on);
        EXPECT_TRUE(downed->destroyed) << "shown alive by what it sent before it knew";
        init_message_area();
        const Vector3 restart = c.restart == FAR ? far : near;
        if (c.block == FIRST) bravo_restored_at(restart, 606);
        seen_at(restart);
        if (c.restart == WITHIN_REACH) {
            EXPECT_TRUE(downed->destroyed) << "a restart within reach taken at once";
            if (c.block == AFTER_THE_FIRST_SIGN)
                bravo_restored_at(restart, 606);
            else
                seen_at(out_of_reach);
        }
        EXPECT_FALSE(downed->destroyed);
        EXPECT_TRUE(is_filed(downed)) << "back in the sky";
        EXPECT_EQ(restored_lines(), 1);
        if (c.block == LOST && c.downed == 1) {
            bravo_restored_at(ahead(-6000, 40000), 606);
            EXPECT_FALSE(bravo->destroyed);
            EXPECT_EQ(restored_lines(), 1) << "the late restart block told again";
        }
        seen_at(ahead(-5500, 40000));
        EXPECT_EQ(restored_lines(), 1);
    }
}

// A client's silent server is out of its sky once the client serves in its place; a client
// follows its server's snapshots in taking out and bringing back the others.
TEST_F(ClientServer, AClientTakesOutItsSilentServerAndFollowsTheSnapshotsPresence) {
    bravo_serves();
    all_joined = 1;
    snapshot_received = 0;
    server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
    testing::internal::CaptureStderr();
    receive_link_frame();
    EXPECT_EQ(net_game().server_player, 0);
    EXPECT_EQ(net_game().players[1].slot_state, 1) << "told in the next frame, not the frozen one";
    receive_link_frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: BRAVO LEFT\n") << "the lost link on stderr too";
    EXPECT_EQ(net_game().players[1].slot_state, NET_SLOT_REMOVED);
    EXPECT_FALSE(is_filed(bravo));
    EXPECT_EQ(first_line(), "BRAVO LEFT");

    // BRAVO serves again, and holds player 2 out, then in.
    Drone* charlie = bravo->next;
    net_game().players[2].drone = charlie;
    net_game().players[2].slot_state = 2;
    std::strcpy(net_game().players[2].name, "CHARLIE");
    SnapshotEntry entries[MAX_NET_PLAYERS] = {};
    entries[1].aircraft_object = 606;
    uint8_t snapshot[NET_SNAPSHOT_SIZE];
    for (int charlie_aircraft : {0, 606}) {
        SCOPED_TRACE(charlie_aircraft);
        net_game().own_player_number = 3;  // so that BRAVO's number is the lower
        net_game().server_player = 3;
        update_network_role();
        entries[2].aircraft_object = int16_t(charlie_aircraft);
        encode_server_snapshot(entries, snapshot);
        peer->broadcast(snapshot, sizeof snapshot);
        testing::internal::CaptureStderr();
        settle();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the server's word, not a lost link here";
        EXPECT_EQ(net_game().server_player, 1);
        EXPECT_TRUE(is_filed(bravo)) << "the server is back";
        EXPECT_EQ(is_filed(charlie), charlie_aircraft != 0);
        EXPECT_EQ(net_game().players[2].slot_state, charlie_aircraft ? 2 : NET_SLOT_REMOVED);
    }
    net_game().own_player_number = 0;
}

TEST_F(ClientServer, ALeavingServerIsTakenOutAndTheNextServes) {
    bravo_serves();
    all_joined = 1;
    peer_sends(from_bravo(NET_MSG_SERVER_LEAVING));
    settle();
    EXPECT_EQ(net_game().server_player, 0);
    EXPECT_EQ(network_role, NET_ROLE_SERVER);
    EXPECT_EQ(net_game().players[1].slot_state, NET_SLOT_REMOVED);
    EXPECT_EQ(all_joined, 0) << "the server state starts again";
    EXPECT_EQ(first_line(), "BRAVO LEFT");
}

TEST_F(ClientServer, TheServerKeepsTheScoresAndEveryClientShowsWhoScored) {
    NetMessage score = from_bravo(NET_MSG_SCORE);
    score.index = 2;
    peer_sends(score);
    settle();
    EXPECT_EQ(net_game().player_scores[1], 1);
    EXPECT_EQ(first_line(), "BRAVO Scored");
    const std::vector<NetMessage> sent = heard(NET_MSG_SCORES);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].scores[1], 1);

    bravo_serves();
    init_message_area();
    NetMessage scores = from_bravo(NET_MSG_SCORES);
    scores.scores[1] = 4;
    peer_sends(scores);
    settle();
    EXPECT_EQ(net_game().player_scores[1], 4);
    EXPECT_EQ(first_line(), "BRAVO Scored");
}

// Both the shooter's machine and the victim's tell of a kill; only the shooter's block scores.
TEST_F(ClientServer, AKillIsCreditedOnceToTheShooterOnly) {
    const auto scoring_lines = [] {
        int n = 0;
        for (const std::string& line : shown_lines()) n += line.find("Score") != std::string::npos;
        return n;
    };
    NetMessage own_loss = from_bravo(NET_MSG_SCORE);
    own_loss.index = 1;
    peer_sends(own_loss);
    settle();
    EXPECT_EQ(net_game().player_scores[1], 0) << "BRAVO lost its own aircraft";
    EXPECT_TRUE(heard(NET_MSG_SCORES).empty());
    EXPECT_EQ(scoring_lines(), 0);

    // The server hit by its own missile tells the others, and scores nothing.
    send_score(0);
    EXPECT_EQ(net_game().player_scores[0], 0);
    settle();
    const std::vector<NetMessage> told = peer_heard();
    ASSERT_EQ(told.size(), 1u) << "no scores";
    EXPECT_EQ(told[0].code, NET_MSG_SCORE);
    EXPECT_EQ(told[0].index, 0);
    EXPECT_EQ(scoring_lines(), 0);

    send_score(1);
    EXPECT_EQ(net_game().player_scores[0], 1) << "the server's own kill";
    EXPECT_EQ(heard(NET_MSG_SCORES).size(), 1u);
    EXPECT_EQ(scoring_lines(), 1);
}

// BRAVO's aircraft sent to the edges of the 32-bit range, its chaff released every frame. The
// server takes each client state but for the position, which stays where the aircraft last was,
// the chaff falling from there; a snapshot's 24-bit coordinates read back inside the world, where
// a client places BRAVO.
TEST_F(ClientServer, AnAircraftSentPastTheWorldStaysInsideItAndItsChaffFallsThere) {
    const Vector3 last = ahead(1000, 3000);
    const auto client_state = [this](const Pose& pose) {
        peer_sends(from_bravo(NET_MSG_CHAFF));
        NetMessage state = from_bravo(NET_MSG_CLIENT_STATE);
        state.pose = pose;
        peer_sends(state);
        settle();
    };
    const auto snapshot = [this](const Pose& pose) {
        peer_sends(from_bravo(NET_MSG_CHAFF));
        SnapshotEntry entries[MAX_NET_PLAYERS] = {};
        entries[1].position = pose.position;
        entries[1].aircraft_object = 606;
        for (int i = 0; i < 9; ++i) entries[1].matrix[i] = int16_t(pose.matrix[i / 3][i % 3] >> 16);
        uint8_t block[NET_SNAPSHOT_SIZE];
        encode_server_snapshot(entries, block);
        peer->broadcast(block, sizeof block);
        settle();
    };
    send_each_edge_pose(last, client_state, [&](const EdgePose& c) {
        expect_held_at(last, net_game().players[1], *bravo, c.pose);
        EXPECT_EQ(rounds_of(WEAPON_CHAFF).size(), 3u);
    });
    bravo_serves();
    all_joined = 1;
    send_each_edge_pose(last, snapshot, [&](const EdgePose&) {
        const Vector3& at = net_game().players[1].pose.position;
        EXPECT_TRUE(is_in_world_box(at));
        EXPECT_EQ(xyz(bravo->pose.position), xyz(at));
    });
}

TEST_F(ClientServer, ExtrapolationStaysInsideTheWorld) {
    net_game().players[1].pose.position = {WORLD_LIMIT - 10, 100, 100};
    net_game().players[1].pose.matrix = {{{0, 0, 0}, {0x7FFFFFFF, -0x7FFFFFFF, 0}, {0, 0, 0}}};
    net_game().players[1].speed = 0x7FFFFFFF;
    net_game().players[1].last_update_time = -1e9;
    extrapolate_players();
    EXPECT_EQ(net_game().players[1].pose.position.x, WORLD_LIMIT);
    EXPECT_EQ(net_game().players[1].pose.position.y, 0);
}

// However long the frame, the server carries a client in the sky on from its last state and holds
// a downed one exactly where it fell, from where its restart is judged.
TEST_F(ClientServer, TheServerCarriesOnAClientInTheSkyAndHoldsADownedOneStill) {
    NetPlayer& slot = net_game().players[1];
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "down" : "in the sky");
        if (down) kill_networked_drone(bravo);
        ASSERT_EQ(bravo->destroyed, down);
        const Vector3 at = ahead(1000, 3000);
        slot.pose.position = at;
        slot.pose.matrix = {{{0, 0, 0}, {0, 0x7FFFFFFF, 0}, {0, 0, 0}}};
        slot.speed = 600;
        const int32_t now = read_clock();
        slot.last_update_time = now - 10 * TICKS_PER_SECOND;
        extrapolate_players();
        EXPECT_EQ(slot.pose.position.y > at.y, !down);
        EXPECT_EQ(slot.pose.position.x, at.x);
        EXPECT_EQ(slot.pose.position.z, at.z);
        EXPECT_GE(slot.last_update_time, now) << "a restart carried on from the downing";
    }
}

}  // namespace
}  // namespace vyr
