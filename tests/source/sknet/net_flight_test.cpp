#include "source/sknet/chat.h"
#include "source/sknet/net_flight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/tiles.h"
#include "library/maths/random.h"
#include "library/maths/units.h"
#include "library/system/timer.h"
#include "source/avionics/messages.h"
#include "source/avionics/views.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/sknet/client_server.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/link.h"
#include "source/sknet/net_players.h"
#include "source/sknet/two_player_messages.h"
#include "source/weapons/weapon_info.h"
#include "tests/source/drone/armed_world.h"
#include "tests/source/drone/edge_poses.h"
#include "tests/source/sknet/hub_peer.h"
#include "tests/source/sknet/net_flight_world.h"

namespace vyr {
namespace {

TEST_F(NetFlight, WithNoOtherPlayerBothWaitsReturnAtOnceAndTheFrameEndsOnSeedOne) {
    net_game().other_player_count = 0;
    const int before = read_clock();
    start_linked_flight();
    send_link_frame();
    EXPECT_EQ(random_seed, 1);
    receive_link_frame();
    EXPECT_LT(read_clock() - before, 10);
    EXPECT_EQ(network_role, NET_ROLE_PEER);
    EXPECT_EQ(net_game().network_active, 1);
}

TEST_F(NetFlight, ASilentPeerGetsSevenStartsTwoThousandTicksApartAndTheGameIsGivenUp) {
    const int before = read_clock();
    start_linked_flight();
    EXPECT_EQ(heard(NET_MSG_START_POSITION).size(), 7u);
    EXPECT_GE(read_clock() - before, 7 * 2000);
    EXPECT_LT(read_clock() - before, 8 * 2000 + 100);
    EXPECT_EQ(net_game().network_active, 0);
    EXPECT_EQ(net_game().other_player_count, 0);
}

// BRAVO's frames resent its start while the last flight flew, waiting for a late state: the next
// flight's wait sends this machine's start all the same and waits for BRAVO's new one, here until
// it gives BRAVO up.
TEST_F(NetFlight, AStartResentInTheLastFlightCountsForNoneOfTheNextWait) {
    peer_sends(from_bravo(NET_MSG_START_POSITION));
    start_linked_flight();
    peer_sends(from_bravo(NET_MSG_START_POSITION));
    settle();
    peer_heard();
    start_linked_flight();
    EXPECT_EQ(heard(NET_MSG_START_POSITION).size(), 7u);
    EXPECT_EQ(net_game().network_active, 0);
}

// ZULU, whose address sorts first, met in the lobby: it is player 0, and this machine player 1.
TEST_F(NetFlight, PlayerZerosSeedsAreAdoptedFromItsStart) {
    flight_running = 0;
    set_node_sorting(1);
    const auto zulu = hub->open_at({platform::LOOPBACK_IP, 4650});
    NetMessage start = {NET_MSG_ANNOUNCE, "ZULU", -1, 0, 1, 0};
    uint8_t block[NET_MESSAGE_SIZE];
    zulu->broadcast(block, size_t(encode_net_message(start, block)));
    settle();
    update_own_player_number();
    ASSERT_EQ(net_game().own_player_number, 1);
    flight_running = 1;
    start = {NET_MSG_START_POSITION, "ZULU", 0, 0, 0, 0};
    start.pose.position = {100, 200, 300};
    start.war_seed = 4242;
    start.game_seed = 777;
    zulu->broadcast(block, size_t(encode_net_message(start, block)));
    start_linked_flight();
    EXPECT_EQ(get_war_seed(), 4242);
    EXPECT_EQ(get_game_random_state(), 777);
    EXPECT_EQ(net_game().players[0].pose.position.y, 200);
    EXPECT_EQ(net_game().network_active, 1);
}

// CHARLIE looked into the lobby and left before take-off: its slot still holds its number, its
// node has gone. It gets no aircraft, where one stood at the world's corner before.
TEST_F(NetFlight, APlayerWhoLeftTheLobbyBeforeTakeOffFliesNothing) {
    net_game().players[2].slot_state = 2;
    net_game().players[2].aircraft_object = 606;
    std::strcpy(net_game().players[2].name, "CHARLIE");
    net_game().players[1].drone = nullptr;
    bravo->player = -1;
    peer_sends(from_bravo(NET_MSG_START_POSITION));
    start_linked_flight();
    EXPECT_EQ(net_game().players[2].slot_state, NET_SLOT_EMPTY);
    EXPECT_EQ(net_game().players[2].drone, nullptr);
    EXPECT_NE(net_game().players[1].drone, nullptr) << "BRAVO, still there, flies";
}

// A two-player mission flown by this machine and BRAVO while CHARLIE, still on its two-player
// screen, shares the channel and sorts first or between them. Only the two fliers hold slots, each
// flying the flight's aircraft of its place on the two-player screen whatever its number, CHARLIE's
// slot keeps no aircraft (not even a drone an earlier flight left it), and CHARLIE's leaving ends
// no watch and changes no count; BRAVO's still does.
struct ChannelOrder {
    const char* name;
    int own, partner, third;
    int place;  // this machine's on the two-player screen: 0 player 1, 1 player 2
};

class ThirdMachineOnTheChannel : public NetFlight, public testing::WithParamInterface<ChannelOrder> {};

TEST_P(ThirdMachineOnTheChannel, IsNoPlayerOfATwoPlayerMission) {
    const ChannelOrder& c = GetParam();
    // The channel in the machines' order, the fixture's BRAVO off it: this machine's port is 4661.
    flight_running = 0;
    set_node_sorting(1);
    remove_node(1);
    auto port = [&](int number) { return uint16_t(number < c.own ? 4650 + number : 4663 + number); };
    const auto bravo_socket = hub->open_at({platform::LOOPBACK_IP, port(c.partner)});
    const auto charlie = hub->open_at({platform::LOOPBACK_IP, port(c.third)});
    sends_from(*bravo_socket, {NET_MSG_ANNOUNCE, "BRAVO", -1, 0, 1, 0});
    sends_from(*charlie, {NET_MSG_ANNOUNCE, "CHARLIE", -1, 0, 1, 0});
    settle();
    update_own_player_number();
    ASSERT_EQ(net_game().own_player_number, c.own);
    // Each number's drone of the task, every slot pointing at it as an earlier flight left them.
    Drone* drones[] = {user_drone, bravo, bravo->next};
    for (int p = 0; p < 3; ++p) {
        drones[p]->player = -1;
        net_game().players[p].drone = drones[p];
    }
    user_drone = drones[c.place];
    two_player_position = c.place + 1;

    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    flight_running = 1;
    start_two_player_game();
    NetMessage start = {NET_MSG_START_POSITION, "BRAVO", c.partner, 0, 0, 0};
    start.pose.position = ahead(1000, 3000);
    sends_from(*bravo_socket, start);
    start_linked_flight();
    ASSERT_EQ(net_game().network_active, 1) << "BRAVO's start was taken";

    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const bool flies = p == c.own || p == c.partner;
        EXPECT_EQ(net_game().players[p].slot_state, flies ? p : NET_SLOT_EMPTY) << "slot " << p;
    }
    EXPECT_EQ(net_game().players[c.third].drone, nullptr);
    EXPECT_EQ(drones[2]->player, -1) << "the flight's third aircraft is no player's";
    EXPECT_EQ(network_partner_drone(), drones[1 - c.place]);
    EXPECT_EQ(drones[1 - c.place]->player, c.partner);
    EXPECT_EQ(net_game().other_player_count, 1);

    views_locked = 1;  // down, watching BRAVO
    for (int32_t code : {NET_MSG_PLAYER_LEFT, NET_MSG_PLAYER_QUIT}) {
        sends_from(*charlie, {code, "CHARLIE", c.third, 0, 0, 0});
        settle();
    }
    EXPECT_EQ(shown_lines(), (std::vector<std::string>{"CHARLIE LEFT", "1 players"}));
    EXPECT_EQ(net_game().other_player_count, 1);
    EXPECT_EQ(views_locked, 1);
    EXPECT_EQ(flight_running, 1);

    sends_from(*bravo_socket, {NET_MSG_PLAYER_QUIT, "BRAVO", c.partner, 0, 0, 0});
    settle();
    EXPECT_EQ(net_game().other_player_count, 0);
    EXPECT_EQ(views_locked, 0) << "BRAVO's end ends the watch";
}

INSTANTIATE_TEST_SUITE_P(WhereverItSorts, ThirdMachineOnTheChannel,
                         testing::Values(ChannelOrder{"FirstBeforeThisMachineAndBravo", 1, 2, 0, 0},
                                         ChannelOrder{"FirstBeforeBravoAndThisMachine", 2, 1, 0, 1},
                                         ChannelOrder{"BetweenThisMachineAndBravo", 0, 2, 1, 1},
                                         ChannelOrder{"BetweenBravoAndThisMachine", 2, 0, 1, 0}),
                         [](const testing::TestParamInfo<ChannelOrder>& info) { return std::string(info.param.name); });

// This machine took off into a two-player mission and waits for the start of BRAVO, paired with at
// its "Start Game"; BRAVO's blocks, or CHARLIE's (on the channel, flying nothing), came first.
// BRAVO gone is waited for no longer, even where its start came late behind its leaving: the wait
// ends at once and the count told is the true one. As player 2, BRAVO is player 1's leader.
// CHARLIE's leaving waits on for BRAVO's start and leaves the count alone, numbered in the flight
// (BRAVO pressed before this flight began) or not.
TEST_F(NetFlight, APartnerGoneBeforeItsStartEndsTheStartWait) {
    enum Sender { BRAVO, CHARLIE };
    const struct {
        const char* what;
        bool bravo_leads;  // sorts first: this machine is player 1
        bool bravo_pressed;  // its "Start Game" came before the flight, which then numbers CHARLIE too
        std::vector<std::pair<Sender, int32_t>> blocks;
        std::vector<std::string> lines;  // none: nothing told
        int others_left;
    } cases[] = {
        {"BRAVO's game ended", false, false, {{BRAVO, NET_MSG_PLAYER_QUIT}}, {"BRAVO LEFT", "No players!"}, 0},
        {"BRAVO's flight ended, then its game", false, false,
         {{BRAVO, NET_MSG_PLAYER_LEFT}, {BRAVO, NET_MSG_PLAYER_QUIT}}, {"BRAVO left", "No players!"}, 0},
        {"BRAVO's start overtaken by its leaving", false, false,
         {{BRAVO, NET_MSG_PLAYER_QUIT}, {BRAVO, NET_MSG_START_POSITION}}, {"BRAVO LEFT", "No players!"}, 0},
        // BRAVO never pressed: the flight left CHARLIE out of its node table as it began.
        {"CHARLIE's game ended", false, false, {{CHARLIE, NET_MSG_PLAYER_QUIT}, {BRAVO, NET_MSG_START_POSITION}}, {}, 1},
        {"CHARLIE's flight ended", false, false, {{CHARLIE, NET_MSG_PLAYER_LEFT}, {BRAVO, NET_MSG_START_POSITION}}, {}, 1},
        {"CHARLIE, numbered, ended its game", false, true,
         {{CHARLIE, NET_MSG_PLAYER_QUIT}, {BRAVO, NET_MSG_START_POSITION}}, {"CHARLIE LEFT", "1 players"}, 1},
        {"CHARLIE, numbered, ended its flight", false, true,
         {{CHARLIE, NET_MSG_PLAYER_LEFT}, {BRAVO, NET_MSG_START_POSITION}}, {}, 1},
        // Last: the leader's port stays in the hub's node table.
        {"the leader's flight ended", true, false, {{BRAVO, NET_MSG_PLAYER_LEFT}, {BRAVO, NET_MSG_START_POSITION}},
         {"BRAVO left", "No players!"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        flight_running = 0;
        set_node_sorting(1);
        std::unique_ptr<platform::DatagramSocket> leader;
        if (c.bravo_leads) {
            remove_node(1);
            leader = hub->open_at({platform::LOOPBACK_IP, 4650});
            sends_from(*leader, {NET_MSG_ANNOUNCE, "BRAVO", -1, 0, 1, 0});
            settle();
            update_own_player_number();
        }
        pair_with_other_machine();
        if (c.bravo_pressed) {
            net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
            NetMessage settings = from_bravo(NET_MSG_TWO_PLAYER_SETTINGS);
            settings.settings[0] = GAME_TWO_PLAYER_MISSION;
            settings.settings[1] = 1;  // player 2
            peer_sends(settings);
            settle();
        }
        const auto charlie = hub->open_at({platform::LOOPBACK_IP, 4675});
        sends_from(*charlie, {NET_MSG_ANNOUNCE, "CHARLIE", -1, 0, 1, 0});
        settle();
        const int own = c.bravo_leads ? 1 : 0, partner = 1 - own;
        ASSERT_EQ(net_game().own_player_number, own);
        user_drone = own ? bravo : task->first_drone;
        net_game().game_mode = GAME_TWO_PLAYER_MISSION;
        flight_running = 1;
        start_two_player_game();
        ASSERT_EQ(is_other_node(2), c.bravo_pressed) << "CHARLIE numbered in the flight";
        for (const auto& [sender, code] : c.blocks) {
            NetMessage message = from_bravo(code);
            message.sender = partner;
            if (sender == CHARLIE) {
                std::strcpy(message.name, "CHARLIE");
                message.sender = 2;
            }
            sends_from(sender == CHARLIE ? *charlie : leader ? *leader : *peer, message);
        }
        const std::vector<std::string> untold = shown_lines();
        const int before = read_clock();
        start_linked_flight();
        EXPECT_LT(read_clock() - before, START_RESEND_TICKS) << "the wait ran on";
        EXPECT_EQ(shown_lines(), c.lines.empty() ? untold : c.lines);
        EXPECT_EQ(net_game().other_player_count, c.others_left);
        EXPECT_EQ(net_game().players[partner].drone != nullptr, c.others_left == 1) << "BRAVO's aircraft";
        EXPECT_EQ(net_game().network_active, 1);
        if (c.others_left) continue;
        const int frame = read_clock();
        receive_link_frame();
        EXPECT_LT(read_clock() - frame, 10) << "the frame waited for BRAVO";
    }
}

// A combat's server waits for its partner's join as a peer waits for its start: BRAVO, which never
// pressed "Start Game", ended its game instead, and is waited for no longer.
TEST_F(NetFlight, ACombatServerStopsWaitingForAPartnerGoneBeforeItsJoin) {
    net_game().client_server_game = 1;
    peer_sends(from_bravo(NET_MSG_PLAYER_QUIT));
    const int before = read_clock();
    start_linked_flight();
    EXPECT_LT(read_clock() - before, START_RESEND_TICKS) << "the server's wait ran on";
    EXPECT_EQ(shown_lines(), (std::vector<std::string>{"BRAVO LEFT", "No players!"}));
    EXPECT_EQ(net_game().other_player_count, 0);
}

TEST_F(NetFlight, AStateWaitResendsAtTwoHundredThenEveryFourHundredAndGivesThePeerUpAfterTheFifth) {
    const int before = read_clock();
    testing::internal::CaptureStderr();
    receive_link_frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: Network Failed - Re-Syncing - BRAVO LEFT\n");
    const int spent = read_clock() - before;
    EXPECT_EQ(heard(NET_MSG_START_POSITION).size(), 5u);
    EXPECT_GE(spent, 200 + 4 * 400);
    EXPECT_LT(spent, 200 + 5 * 400);
    EXPECT_EQ(first_line(), "Network Failed");
    EXPECT_EQ(std::string(message_lines[1]), "Re-Syncing");
    // The silent peer has gone: out of the sky, and no longer waited for.
    EXPECT_EQ(std::string(message_lines[2]), "BRAVO LEFT");
    EXPECT_EQ(net_game().other_player_count, 0);
    EXPECT_FALSE(is_filed(bravo));
    const int again = read_clock();
    receive_link_frame();
    EXPECT_LT(read_clock() - again, 10);
}

TEST_F(NetFlight, OnlyTheFirstStateOfAFrameCountsAndItAimsTheDrone) {
    NetMessage state = from_bravo(NET_MSG_PLAYER_STATE);
    state.pose.position = {1000, 2000, 3000};
    state.speed = 350;
    state.target_kind = TARGET_MOBILE;
    state.target_data[0] = 2;  // index, then task id
    state.target_data[1] = task->id;
    peer_sends(state);
    NetMessage late = state;
    late.pose.position.x = 9999;
    peer_sends(late);
    receive_link_frame();
    EXPECT_EQ(net_game().players[1].pose.position.x, 1000) << "the second state of the frame is ignored";
    EXPECT_EQ(net_game().players[1].speed, 350);
    EXPECT_EQ(bravo->attack_target, get_drone_target(user_drone->next->next));
    EXPECT_TRUE(heard(NET_MSG_START_POSITION).empty()) << "no wait was needed";
}

TEST_F(NetFlight, DoubtfulStatesAreKeptWithoutHarm) {
    // A fixed point carries nothing to find: no target, where task 0's drone 0 was found.
    NetMessage fixed = from_bravo(NET_MSG_PLAYER_STATE);
    fixed.target_kind = TARGET_FIXED_POINT;
    peer_sends(fixed);
    receive_link_frame();
    EXPECT_EQ(bravo->attack_target, nullptr);
    // A slot without a drone keeps the state and counts it.
    net_game().players[1].drone = nullptr;
    const int32_t not_here = net_drop_counts[NET_DROP_NOT_HERE];
    NetMessage state = from_bravo(NET_MSG_PLAYER_STATE);
    state.pose.position = {5, 6, 7};
    peer_sends(state);
    receive_link_frame();
    EXPECT_EQ(net_game().players[1].pose.position.z, 7);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], not_here + 1);
}

// BRAVO's aircraft sent to the edges of the 32-bit range, its chaff released every frame: each
// state is counted and taken but for the position, which stays where the aircraft last was, and
// the chaff falls from there.
TEST_F(NetFlight, AnAircraftSentPastTheWorldStaysWhereItWasAndItsChaffFallsThere) {
    const Vector3 last = ahead(1000, 3000);
    const auto send_frame = [this](const Pose& pose) {
        NetMessage state = from_bravo(NET_MSG_PLAYER_STATE);
        state.pose = pose;
        state.speed = 350;
        peer_sends(from_bravo(NET_MSG_CHAFF));
        peer_sends(state);
        receive_link_frame();
    };
    send_each_edge_pose(last, send_frame, [&](const EdgePose& c) {
        expect_held_at(last, net_game().players[1], *bravo, c.pose);
        EXPECT_EQ(net_game().players[1].speed, 350);
        EXPECT_EQ(rounds_of(WEAPON_CHAFF).size(), 3u);
        EXPECT_TRUE(heard(NET_MSG_START_POSITION).empty()) << "every state counted as arrived";
    });
}

// BRAVO's start and its restart put its aircraft at the edges of the 32-bit range: the position
// stays where the aircraft last was, and its chaff falls from there.
TEST_F(NetFlight, AStartOrARestartSentPastTheWorldLeavesTheAircraftWhereItWas) {
    const Vector3 last = ahead(1000, 3000);
    for (const int32_t code : {NET_MSG_START_POSITION, NET_MSG_RESTORED}) {
        SCOPED_TRACE(code);
        send_each_edge_pose(last, [&](const Pose& pose) {
            close_start_wait();  // each start the first of its wait
            bravo->destroyed = 1;  // a restart brings back an aircraft that was down
            NetMessage block = from_bravo(code);
            block.pose = pose;
            peer_sends(block);
            peer_sends(from_bravo(NET_MSG_CHAFF));
            poll_network();
            dispatch_received_packets();
            if (code == NET_MSG_START_POSITION) bravo->pose.position = net_game().players[1].pose.position;
        }, [&](const EdgePose&) {
            EXPECT_EQ(xyz(bravo->pose.position), xyz(last));
            for (const WeaponRound* round : rounds_of(WEAPON_CHAFF)) EXPECT_TRUE(in_world(round->pose.position.x, round->pose.position.y));
        });
    }
}

// BRAVO went down at its wreck, which its slot still holds, and restarts: a frame later its aircraft
// stands where the restart put it. A second restart sent past the world leaves it at the first's
// place, not back at the wreck.
TEST_F(NetFlight, ARestartedAircraftStaysWhereItsRestartPutItAFrameLater) {
    const Vector3 wreck = ahead(1000, 3000), restart = ahead(4000, 5000);
    net_game().players[1].pose.position = wreck;
    const struct {
        const char* what;
        Vector3 sent, stands;
    } cases[] = {{"in the world", restart, restart}, {"past the world", {INT32_MIN + 4, restart.y, restart.z}, restart}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer_sends(from_bravo(NET_MSG_CRASHED));
        bravo_restored_at(c.sent, 64);
        update_remote_drones();
        EXPECT_FALSE(bravo->destroyed);
        EXPECT_EQ(xyz(bravo->pose.position), xyz(c.stands));
        EXPECT_EQ(xyz(net_game().players[1].pose.position), xyz(c.stands));
    }
}

TEST_F(NetFlight, EveryGunsLaunchCarriesTheGunLineBothWays) {
    const Matrix3 kept = player_position->matrix;
    player_position->matrix = {{{0x7FFFFFFF, 0, 0}, {0, 0x40000000, -0x40000000}, {0, 0x40000000, 0x40000000}}};
    for (int weapon : {1, 19, int(WEAPON_GUN), 22}) {
        SCOPED_TRACE(weapon);
        WeaponRound round = {};
        round.weapon_id = weapon;
        send_weapon_fire_message(&round);
        const std::vector<NetMessage> sent = heard(NET_MSG_WEAPON_LAUNCH);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::vector<int32_t>(sent[0].target_data, sent[0].target_data + 3),
                  (std::vector<int32_t>{0, 0x40000000, -0x40000000}))
            << "the gun's forward row";

        NetMessage launch = from_bravo(NET_MSG_WEAPON_LAUNCH);
        launch.weapon = weapon;
        launch.target_data[0] = 11, launch.target_data[1] = 22, launch.target_data[2] = 33;
        peer_sends(launch);
        settle();
        EXPECT_EQ(net_game().players[1].weapon, weapon);
        EXPECT_EQ(net_game().players[1].target_data[2], 33);
        std::memset(net_game().players[1].target_data, 0, sizeof net_game().players[1].target_data);
    }
    player_position->matrix = kept;
}

TEST_F(NetFlight, RestoredCrashedAndCollidedActOnTheSendersDrone) {
    remove_remote_drone(bravo);
    bravo_restored_at(ahead(4000, 5000), 64);
    EXPECT_FALSE(bravo->destroyed);
    EXPECT_EQ(bravo->pose.position.y, ahead(4000, 5000).y);
    EXPECT_EQ(first_line(), "BRAVO restored");

    peer_sends(from_bravo(NET_MSG_CRASHED));
    settle();
    EXPECT_TRUE(bravo->destroyed);
    EXPECT_FALSE(user_drone->destroyed);

    // BRAVO collided with this machine's aircraft: shot down, and restarted later in combat.
    NetMessage collided = from_bravo(NET_MSG_COLLIDED);
    collided.index = 0;
    collided.task_id = task->id;
    peer_sends(collided);
    settle();
    EXPECT_EQ(die_flag, END_SHOT_DOWN);
    EXPECT_FALSE(user_drone->destroyed);
}

// In a two-player mission over the network a player's number need not be its aircraft's index in
// the flight: here this machine (player 0) flies aircraft 1, BRAVO (player 1) aircraft 2 and
// CHARLIE (player 2) aircraft 0. BRAVO's killed block takes BRAVO's aircraft out, and its
// collision with aircraft 0 names CHARLIE, whose aircraft it is.
TEST_F(NetFlight, KilledAndCollidedBlocksActOnTheAircraftOfThePlayerTheyName) {
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    Drone* aircraft[] = {user_drone, bravo, bravo->next};
    const int flown_by[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        aircraft[i]->player = flown_by[i];
        net_game().players[flown_by[i]].drone = aircraft[i];
    }
    user_drone = aircraft[1];
    net_game().players[2].slot_state = 2;
    std::strcpy(net_game().players[2].name, "CHARLIE");

    NetMessage killed = from_bravo(NET_MSG_KILLED);
    killed.task_id = task->id;
    peer_sends(killed);
    settle();
    EXPECT_TRUE(aircraft[2]->destroyed) << "BRAVO's aircraft";
    EXPECT_FALSE(aircraft[1]->destroyed) << "this machine's";

    net_game().quack_messages = 1;
    set_game_random_state(1);
    NetMessage collided = from_bravo(NET_MSG_COLLIDED);
    collided.index = 0;
    collided.task_id = task->id;
    for (int i = 0; i < 3; ++i) peer_sends(collided);
    settle();
    net_game().quack_messages = 0;
    EXPECT_TRUE(aircraft[0]->destroyed) << "CHARLIE's aircraft";
    int naming_charlie = 0;
    for (int line = 21; line < 24; ++line) {
        const std::string quacked = get_chat_line(line);
        EXPECT_EQ(quacked.find("ALPHA"), std::string::npos) << quacked;
        naming_charlie += quacked.find("CHARLIE") != std::string::npos;
    }
    EXPECT_GT(naming_charlie, 0);
}

TEST_F(NetFlight, OwnDeathIsFinalOnlyWhereNoOneRestarts) {
    const struct {
        int mode;
        bool dead;
    } cases[] = {{GAME_COMBAT, false}, {GAME_MULTI_PLAYER, false}, {GAME_CAPTURE_FLAG, false},
                 {GAME_TWO_PLAYER_MISSION, true}, {GAME_PILOT_GUNNER, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        net_game().game_mode = c.mode;
        user_drone->destroyed = 0;
        reset_end_of_flight();
        handle_own_death();
        EXPECT_EQ(die_flag, END_SHOT_DOWN);
        EXPECT_EQ(user_drone->destroyed != 0, c.dead);
    }
    reset_end_of_flight();
    handle_own_death();
    EXPECT_EQ(die_flag, 0) << "already dead";
}

// Only BRAVO's own score shoots this machine down. CHARLIE, whose address sorts first, came on
// the channel during the flight: neither in BRAVO's name nor in its own is it a player of this
// flight, and its coming renumbers no one.
TEST_F(NetFlight, AScoreOnThisMachineShootsItDownOnlyFromThePlayerItNames) {
    const auto charlie = hub->open_at({platform::LOOPBACK_IP, 4650});
    NetMessage score = from_bravo(NET_MSG_SCORE);
    score.index = 0;
    uint8_t block[NET_MESSAGE_SIZE];
    const int32_t forged = net_drop_counts[NET_DROP_NOT_SENDER];
    for (int32_t sender : {1, 2, 0}) {
        score.sender = sender;
        charlie->broadcast(block, size_t(encode_net_message(score, block)));
    }
    settle();
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SENDER], forged + 3);
    EXPECT_EQ(die_flag, 0);
    score.sender = 1;
    peer_sends(score);
    settle();
    EXPECT_EQ(die_flag, END_SHOT_DOWN);
    EXPECT_FALSE(bravo->destroyed);
}

// A server counts each kill its clients report; a count another machine set to the largest value
// stays there.
TEST_F(NetFlight, AServersCountOfKillsStopsAtTheLargest) {
    net_game().client_server_game = 1;
    net_game().game_mode = GAME_MULTI_PLAYER;
    update_network_role();
    NetMessage score = from_bravo(NET_MSG_SCORE);
    score.index = 2;
    for (int32_t before : {7, INT32_MAX}) {
        net_game().player_scores[1] = before;
        peer_sends(score);
        settle();
        EXPECT_EQ(net_game().player_scores[1], before == 7 ? 8 : INT32_MAX);
    }
    net_game().player_scores[1] = 0;
}

TEST_F(NetFlight, ALeftPlayerEndsACombatAndLeavesTheOthersCount) {
    peer_sends(from_bravo(NET_MSG_PLAYER_LEFT));
    settle();
    EXPECT_EQ(net_game().other_player_count, 0);
    EXPECT_EQ(flight_running, 0);
    EXPECT_TRUE(bravo->destroyed);
    EXPECT_EQ(first_line(), "BRAVO left");
}

// A player's end of flight and its leaving the channel on the way back to its screen both reach
// the others, a peer's end of flight even twice: each player is told once a flight, and the count
// of the others falls once. A peer whose game ended without ending its flight leaves the count
// too: a client/server count is the server's to keep. CAROL, on the channel as the flight began
// but flying nothing in it, is told as leaving and leaves the count and the watch of BRAVO alone.
TEST_F(NetFlight, APlayerLeavingIsToldOnceWhicheverCodesCarryIt) {
    const struct {
        const char* what;
        bool client_server;
        int server;
        int sender;
        std::vector<int32_t> codes;
        std::vector<std::string> lines;
        int others_left;
        uint8_t slot;  // the sender's: taken out of the world while still flying, else simply gone
    } cases[] = {
        {"a client", true, 0, 1, {NET_MSG_CLIENT_LEAVING, NET_MSG_PLAYER_QUIT}, {"BRAVO left"}, 1, NET_SLOT_REMOVED},
        {"a client's game ended", true, 0, 1, {NET_MSG_PLAYER_QUIT, NET_MSG_CLIENT_LEAVING}, {"BRAVO LEFT", "1 players"}, 1,
         NET_SLOT_REMOVED},
        {"a peer", false, 0, 1, {NET_MSG_PLAYER_LEFT, NET_MSG_PLAYER_LEFT, NET_MSG_PLAYER_QUIT},
         {"BRAVO left", "No players!"}, 0, NET_SLOT_EMPTY},
        {"a peer's game ended", false, 0, 1, {NET_MSG_PLAYER_QUIT, NET_MSG_PLAYER_QUIT, NET_MSG_PLAYER_LEFT},
         {"BRAVO LEFT", "No players!"}, 0, NET_SLOT_REMOVED},
        {"the server", true, 1, 1, {NET_MSG_SERVER_LEAVING, NET_MSG_PLAYER_QUIT}, {"BRAVO LEFT"}, 1, NET_SLOT_REMOVED},
        {"a machine flying nothing", false, 0, 2, {NET_MSG_PLAYER_QUIT, NET_MSG_PLAYER_QUIT}, {"CAROL LEFT", "1 players"}, 1,
         NET_SLOT_EMPTY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        net_game().client_server_game = c.client_server;
        net_game().game_mode = c.client_server ? GAME_COMBAT : GAME_TWO_PLAYER_MISSION;
        net_game().server_player = c.server;
        update_network_role();
        const auto carol = hub->open_at({platform::LOOPBACK_IP, 4675});
        if (c.sender == 2) {
            // On the channel as the flight began, after BRAVO in the machines' order; no start
            // filled its slot. This machine, down, watches BRAVO.
            flight_running = 0;
            sends_from(*carol, {NET_MSG_ANNOUNCE, "CAROL", -1, 0, 1, 0});
            settle();
            fix_flight_players();
            net_game().players[2].slot_state = NET_SLOT_EMPTY;
            flight_running = 1;
            views_locked = 1;
        }
        for (int32_t code : c.codes) {
            NetMessage message = from_bravo(code);
            if (c.sender == 2) {
                std::strcpy(message.name, "CAROL");
                message.sender = 2;
            }
            sends_from(c.sender == 2 ? *carol : *peer, message);
            settle();
        }
        EXPECT_EQ(shown_lines(), c.lines);
        EXPECT_EQ(net_game().other_player_count, c.others_left);
        EXPECT_EQ(net_game().players[c.sender].slot_state, c.slot);
        EXPECT_EQ(flight_running, 1);
        EXPECT_EQ(views_locked, c.sender == 2) << "the watch of BRAVO";
    }
    net_game().server_player = 0;
}

// A player who quits the game: its slot goes, its aircraft leaves the world, and with the quack
// lines on the chat says so, with the count the others keep (CHARLIE still flies).
TEST_F(NetFlight, AQuitPlayerLeavesTheWorldAndTheChatQuacks) {
    net_game().quack_messages = 1;
    net_game().other_player_count = 2;
    peer_sends(from_bravo(NET_MSG_PLAYER_QUIT));
    settle();
    net_game().quack_messages = 0;
    EXPECT_EQ(first_line(), "BRAVO LEFT");
    const std::string quacked = get_chat_line(22);
    EXPECT_TRUE(quacked == "BRAVO was sick of being fwacked." || quacked == "BRAVO pops out of existance.") << quacked;
    EXPECT_STREQ(get_chat_line(23), "There are 1 players left in the game.");
    EXPECT_EQ(net_game().players[1].slot_state, NET_SLOT_REMOVED);
    EXPECT_EQ(flight_running, 1) << "a combat flies on";
}

// A two-player mission's partner whose game ended (its leaving block alone, no end of flight): the
// survivor's frames no longer wait for it, and a survivor down and watching it has its flight ended.
TEST_F(NetFlight, APartnersEndedGameIsNoLongerWaitedForAndEndsTheWatchersFlight) {
    const struct {
        int mode;
        bool watching;
    } cases[] = {{GAME_TWO_PLAYER_MISSION, false}, {GAME_TWO_PLAYER_MISSION, true}, {GAME_LINKED_MISSION, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.watching ? ", watching" : ""));
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        net_game().game_mode = c.mode;
        views_locked = c.watching;
        peer_sends(from_bravo(NET_MSG_PLAYER_QUIT));
        settle();
        EXPECT_EQ(flight_running, c.watching ? 0 : 1);
        EXPECT_EQ(views_locked, 0);
        const int before = read_clock();
        receive_link_frame();
        EXPECT_LT(read_clock() - before, 10) << "the frame waited for the gone partner";
        EXPECT_TRUE(heard(NET_MSG_START_POSITION).empty());
    }
}

// A frame whose flight has ended, by this machine or by a block taken during its wait for the
// states, waits for no further state: the gone flight takes none, and a partner still flying is
// not given up as lost.
TEST_F(NetFlight, AFrameWhoseFlightEndedWaitsForNoStateAndTellsNoOneLost) {
    const struct {
        const char* what;
        int32_t code;  // BRAVO's block taken during the wait; 0 for none
    } cases[] = {{"ended here", 0}, {"BRAVO shot down", NET_MSG_SCORE}, {"BRAVO killed", NET_MSG_KILLED},
                 {"BRAVO crashed", NET_MSG_CRASHED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        net_game().game_mode = GAME_TWO_PLAYER_MISSION;
        if (c.code) {
            views_locked = 1;  // down, watching BRAVO
            NetMessage message = from_bravo(c.code);
            message.index = 1;
            message.task_id = task->id;
            peer_sends(message);
        } else {
            flight_running = 0;
        }
        const int before = read_clock();
        receive_link_frame();
        EXPECT_EQ(flight_running, 0);
        EXPECT_LT(read_clock() - before, 10) << "the frame waited for BRAVO";
        EXPECT_TRUE(heard(NET_MSG_START_POSITION).empty());
        EXPECT_EQ(net_game().other_player_count, 1);
        for (const std::string& line : shown_lines())
            EXPECT_TRUE(line.find("LEFT") == std::string::npos && line.find("Failed") == std::string::npos) << line;
    }
}

// A flight left with no other player still sends each frame's state as the frame goes, rather
// than keeping them all for one burst at its end.
TEST_F(NetFlight, AFlightWithNoOneLeftStillSendsEachFramesState) {
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    net_game().other_player_count = 0;
    update_network_role();
    for (int frame = 1; frame <= 3; ++frame) {
        send_link_frame();
        receive_link_frame();
        int states = 0;
        for (const NetMessage& m : peer_heard()) states += m.code == NET_MSG_PLAYER_STATE;
        EXPECT_EQ(states, 1) << "frame " << frame;
    }
}

// A captured flag names the capturing team to every machine, blue as -1 and red as 0, and ends
// a capture-the-flag flight wherever it arrives; any other game has no flag to capture.
TEST_F(NetFlight, ACapturedFlagNamesTheTeamAndEndsTheFlightOnArrival) {
    for (const bool blue : {true, false}) {
        SCOPED_TRACE(blue ? "blue" : "red");
        if (blue)
            net_game().players[net_game().own_player_number].status_bits |= NET_STATUS_BLUE_TEAM;
        else
            net_game().players[net_game().own_player_number].status_bits &= ~NET_STATUS_BLUE_TEAM;
        send_flag_captured();
        const std::vector<NetMessage> sent = heard(NET_MSG_FLAG_CAPTURED);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].index, blue ? -1 : 0);
    }
    ASSERT_EQ(flight_running, 1);
    const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
    peer_sends(from_bravo(NET_MSG_FLAG_CAPTURED));
    settle();
    EXPECT_EQ(flight_running, 1) << "a combat flight";
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], dropped + 1);
    net_game().game_mode = GAME_CAPTURE_FLAG;
    peer_sends(from_bravo(NET_MSG_FLAG_CAPTURED));
    settle();
    EXPECT_EQ(flight_running, 0);
}

// Five enemy tiles of four mission targets each, every target on a ground object of its own.
class CaptureTheFlag : public NetFlight {
protected:
    static constexpr int TILES = 5, PER_TILE = 4, ENEMY = 2, BRIDGE = 215;
    void SetUp() override {
        NetFlight::SetUp();
        if (IsSkipped()) return;
        net_game().game_mode = GAME_CAPTURE_FLAG;
        reset_gameplay_grid();
        for (int t = 0; t < TILES; ++t) {
            const int tile_x = 20 + t, tile_y = 30;
            const int tile = tile_x * 64 + tile_y;
            saved[t] = ground_object_tiles[tile];
            lists[t].assign(1 + PER_TILE * sizeof(ground_object) / 2, 0);
            lists[t][0] = PER_TILE;
            ground_object* records = ground_object_records(lists[t].data());
            for (int i = 0; i < PER_TILE; ++i) {
                records[i] = {BRIDGE, uint16_t(1000 + 2000 * i), 1000, 0, 0, 0};
                add_gameplay_object(GAMEPLAY_TARGET, (tile_x << TILE_SHIFT) + records[i].x * FOOT,
                                    (tile_y << TILE_SHIFT) + records[i].y * FOOT);
                targets.push_back(&records[i]);
            }
            ground_object_tiles[tile] = lists[t].data();
            set_cell_side(ENEMY, tile_x << TILE_SHIFT, tile_y << TILE_SHIFT);
        }
    }
    void TearDown() override {
        for (int t = 0; t < TILES; ++t) ground_object_tiles[(20 + t) * 64 + 30] = saved[t];
        reset_gameplay_grid();
        NetFlight::TearDown();
    }
    std::vector<int16_t> lists[TILES];
    int16_t* saved[TILES] = {};
    std::vector<ground_object*> targets;
};

TEST_F(CaptureTheFlag, IsWonWithExactlySixteenEnemyTargetsDown) {
    ASSERT_EQ(targets.size(), size_t(TILES * PER_TILE));
    for (const int down : {15, 16, 17}) {
        SCOPED_TRACE(down);
        for (int i = 0; i < TILES * PER_TILE; ++i) targets[i]->flags = i < down ? GROUND_DESTROYED : 0;
        flight_running = 1;
        check_flag_captured();
        EXPECT_EQ(flight_running, down == 16 ? 0 : 1);
        EXPECT_EQ(heard(NET_MSG_FLAG_CAPTURED).size(), down == 16 ? 1u : 0u);
    }
}

TEST_F(NetFlight, NetworkPlayerTwoMeasuresItsOwnFrameTime) {
    two_player_position = 2;
    received_frame_ticks = 0;
    for (int mode : {int(GAME_COMBAT), int(GAME_TWO_PLAYER_MISSION)}) {
        net_game().game_mode = mode;
        get_frame_time();
        wait_clock(6);
        measure_frame_time();
        EXPECT_GT(frame_ticks, 0) << "no block of the network carries the ticks";
    }
    two_player_position = 1;
}

}  // namespace
}  // namespace vyr
