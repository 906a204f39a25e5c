#include "source/sknet/client_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/3dvisual/tiles.h"
#include "source/sknet/link.h"
#include "source/sknet/net_screens.h"
#include "tests/source/sknet/net_flight_world.h"

namespace vyr {
namespace {

// The same flight run client/server: ALPHA serves unless a test makes BRAVO the server.
class ClientServer : public NetFlight {
protected:
    void SetUp() override {
        NetFlight::SetUp();
        if (IsSkipped()) return;
        client_server_game = 1;
        game_mode = GAME_MULTI_PLAYER;
        reset_server_state();
        std::fill(std::begin(player_scores), std::end(player_scores), 0);
    }
    void TearDown() override {
        server_player = 0;
        client_join_tries = 60;
        reset_server_state();
        NetFlight::TearDown();
    }
    void bravo_serves() {
        server_player = 1;
        update_network_role();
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
        other_player_count = c.others;
        net_players[1].status_bits &= uint8_t(~NET_STATUS_JOINED);
        net_players[0].status_bits &= uint8_t(~NET_STATUS_JOINED);
        if (c.bravo_joins) {
            NetMessage join = from_bravo(NET_MSG_CLIENT_JOIN);
            join.aircraft_object = 607;
            peer_sends(join);
            settle();
            EXPECT_FALSE(net_players[1].status_bits & NET_STATUS_JOINED) << "the server has not joined yet";
            net_players[0].status_bits |= NET_STATUS_JOINED;
            peer_sends(join);
            settle();
            EXPECT_EQ(net_players[1].aircraft_object, 607);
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
    client_join_tries = 2;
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
    EXPECT_TRUE(net_players[0].status_bits & NET_STATUS_JOINED);
    EXPECT_EQ(network_role, NET_ROLE_CLIENT);
    // A join reaching a client is not for it.
    const int32_t not_here = net_drop_counts[NET_DROP_NOT_HERE];
    peer_sends(from_bravo(NET_MSG_CLIENT_JOIN));
    settle();
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], not_here + 1);
}

TEST_F(ClientServer, SnapshotsTravelInSixteenUnitStepsAndKeepANegativeSpeed) {
    net_players[1].pose.position = {1'000'017, 33, 268'435'455};
    net_players[1].speed = -1;
    net_players[1].aircraft_object = 606;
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
    EXPECT_EQ(server_player, 0) << "after 1 the candidates wrap to 0, the same on every machine";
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

    // A third machine speaking in BRAVO's name changes nothing.
    const auto stranger = hub->open_at({platform::LOOPBACK_IP, 4671});
    const int32_t drops = net_drop_counts[NET_DROP_NOT_SERVER];
    const int32_t x = net_players[1].pose.position.x;
    stranger->broadcast(snapshot, sizeof snapshot);
    stranger->broadcast(handover, handover_length);
    settle();
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SERVER], drops + 2);
    EXPECT_EQ(snapshot_received, 0);
    EXPECT_EQ(net_players[1].pose.position.x, x);
    EXPECT_EQ(server_player, 1);

    peer->broadcast(snapshot, sizeof snapshot);
    settle();
    EXPECT_EQ(snapshot_received, 1);
    EXPECT_EQ(net_players[1].pose.position.x, 1600);
    peer->broadcast(handover, handover_length);
    settle();
    EXPECT_EQ(server_player, 0);
    EXPECT_EQ(network_role, NET_ROLE_SERVER);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SERVER], drops + 2);
}

TEST_F(ClientServer, ALeavingServerIsTakenOutAndTheNextServes) {
    bravo_serves();
    all_joined = 1;
    peer_sends(from_bravo(NET_MSG_SERVER_LEAVING));
    settle();
    EXPECT_EQ(server_player, 0);
    EXPECT_EQ(network_role, NET_ROLE_SERVER);
    EXPECT_EQ(net_players[1].slot_state, NET_SLOT_REMOVED);
    EXPECT_EQ(all_joined, 0) << "the server state starts again";
    EXPECT_EQ(first_line(), "BRAVO LEFT");
}

TEST_F(ClientServer, TheServerKeepsTheScoresAndEveryClientShowsWhoScored) {
    NetMessage score = from_bravo(NET_MSG_SCORE);
    score.index = 2;
    peer_sends(score);
    settle();
    EXPECT_EQ(player_scores[1], 1);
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
    EXPECT_EQ(player_scores[1], 4);
    EXPECT_EQ(first_line(), "BRAVO Scored");
}

TEST_F(ClientServer, ExtrapolationStaysInsideTheWorld) {
    net_players[1].pose.position = {WORLD_LIMIT - 10, 100, 100};
    net_players[1].pose.matrix = {{{0, 0, 0}, {0x7FFFFFFF, -0x7FFFFFFF, 0}, {0, 0, 0}}};
    net_players[1].speed = 0x7FFFFFFF;
    net_players[1].last_update_time = -1e9;
    extrapolate_players();
    EXPECT_EQ(net_players[1].pose.position.x, WORLD_LIMIT);
    EXPECT_EQ(net_players[1].pose.position.y, 0);
}

}  // namespace
}  // namespace vyr
