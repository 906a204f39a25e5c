#include "source/sknet/net_lobby.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "library/network/transport.h"
#include "library/system/event.h"
#include "library/system/thread.h"
#include "source/base/net_game.h"
#include "source/flight.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/mission/mission_data.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_players.h"
#include "source/sknet/network_screen.h"
#include "source/sknet/setup_exchange.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_messages.h"
#include "source/sknet/two_player_screen.h"
#include "platform/datagram/udp.h"
#include "tests/library/system/system_scenario.h"
#include "tests/source/sknet/hub_peer.h"
#include "tests/support/loopback_port.h"
#include "tests/support/paths.h"

namespace vyr {
namespace {

class NetLobbyTest : public testing::Test, protected HubPeer {
protected:
    void SetUp() override {
        reset_net_game();
        net_game().network_active = 1;
        reset_player_table();
        std::strcpy(net_game().own_network_name, "ALPHA");
        clear_modem_messages();  // the lobby's checks read the first message line
    }
    void TearDown() override {
        flight_running = 0;
        leave_network_game();  // and with it what the lobby told of this channel
        reset_net_game();
        linked_game = 0;
        two_player_choices = TwoPlayerChoices{};
        two_player_position = 1;
        two_player_connect_type = CONNECT_DIRECT;
        two_player_game_type = GAME_COMBAT;
        set_game_flow(FLOW_NONE);
        clear_modem_messages();
        charlie.reset();
        forget_other_machine();
    }
    void peer_sends(int32_t code, int32_t sender, const char* name) {
        NetMessage message = {};
        message.code = code;
        std::strcpy(message.name, name);
        message.sender = sender;
        message.team = 1;
        peer_sends(message);
    }
    void peer_sends(const NetMessage& message, platform::DatagramSocket* from = nullptr) {
        uint8_t block[NET_MESSAGE_SIZE];
        (from ? from : peer.get())->broadcast(block, size_t(encode_net_message(message, block)));
    }
    // This machine is player 0 and BRAVO player 1, both named on either side.
    void meet_bravo() {
        send_announce();
        settle();
        peer_sends(NET_MSG_ANNOUNCE, 1, "BRAVO");
        settle();
        peer_heard();
    }
    // A third machine, so that a two-player game finds one player too many.
    void join_charlie() {
        charlie = hub->open_at({platform::LOOPBACK_IP, 4671});
        NetMessage announce = {};
        announce.code = NET_MSG_ANNOUNCE;
        announce.sender = -1;
        std::strcpy(announce.name, "CHARLIE");
        peer_sends(announce, charlie.get());
        settle();
    }
    void take_off_changes_nothing() {
        Event press = {EV_SELECT, 0, 0, 0, 0};
        network_take_off(nullptr, press);
        settle();
        EXPECT_TRUE(peer_heard().empty());
        EXPECT_EQ(network_take_off_started, 0);
    }
    // This machine is player 2 of a two-player mission agreed with BRAVO, CHARLIE joined after;
    // `block` comes from CHARLIE, from BRAVO in flight, then from BRAVO outside a flight, and only
    // the last ends the game here.
    void only_the_partner_outside_a_flight_ends_the_game(NetMessage block) {
        meet_bravo();
        two_player_connect_type = CONNECT_NETWORK;
        two_player_game_type = GAME_TWO_PLAYER_MISSION;
        two_player_choices.position = 1;
        set_game_rules();
        pair_with_other_machine();
        join_charlie();
        struct Case {
            bool from_charlie;
            int32_t flying;
            bool ends;
        };
        const Case cases[] = {{true, 0, false}, {false, 1, false}, {false, 0, true}};
        for (const Case& c : cases) {
            flight_running = c.flying;
            std::strcpy(block.name, c.from_charlie ? "CHARLIE" : "BRAVO");
            block.sender = c.from_charlie ? 2 : 1;
            peer_sends(block, c.from_charlie ? charlie.get() : nullptr);
            settle();
            flight_running = 0;
            EXPECT_EQ(net_game().network_active, c.ends ? 0 : 1) << block.name << c.flying;
            EXPECT_EQ(net_game().game_mode, c.ends ? GAME_SINGLE : GAME_TWO_PLAYER_MISSION) << block.name << c.flying;
            EXPECT_EQ(two_player_position, c.ends ? 1 : 2) << "player 2 follows no longer";
        }
        EXPECT_EQ(net_game().other_player_count, 0);
    }
    // BRAVO's "Start Game": its settings, BRAVO in `position` (0 player 1, 1 player 2).
    void bravo_takes_off(int32_t game_type, int32_t position) {
        NetMessage settings = {};
        settings.code = NET_MSG_TWO_PLAYER_SETTINGS;
        settings.sender = -1;
        const int32_t bravos[5] = {game_type, position, 0, 0, 0};
        std::copy(std::begin(bravos), std::end(bravos), settings.settings);
        peer_sends(settings);
        settle();
    }
    std::unique_ptr<platform::DatagramSocket> charlie;
};

TEST_F(NetLobbyTest, AnAnnounceNumberedMinusOneFillsItsNodesSlotAndIsAnswered) {
    send_announce();
    settle();
    ASSERT_EQ(net_game().own_player_number, 0) << "the own broadcast came back";
    peer_heard();
    peer_sends(NET_MSG_ANNOUNCE, -1, "BRAVO");
    settle();
    EXPECT_STREQ(net_game().players[1].name, "BRAVO");
    EXPECT_EQ(net_game().players[1].slot_state, 1);
    EXPECT_TRUE(net_game().players[1].status_bits & NET_STATUS_BLUE_TEAM);
    EXPECT_STREQ(get_node_name(1), "BRAVO");
    std::vector<int32_t> codes;
    for (const NetMessage& message : peer_heard()) {
        codes.push_back(message.code);
        EXPECT_STREQ(message.name, "ALPHA");
        EXPECT_EQ(message.sender, 0);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{NET_MSG_ANNOUNCE_REPLY, NET_MSG_PLAYER_NAME}));
}

TEST_F(NetLobbyTest, ANameFromAnotherNamesItsSlotAndOneFromANumberOutsideTheTableIsDropped) {
    send_announce();
    settle();
    peer_sends(NET_MSG_PLAYER_NAME, 1, "CHARLIE");
    settle();
    EXPECT_STREQ(net_game().players[1].name, "CHARLIE");
    EXPECT_EQ(net_game().other_player_count, 1);
    int32_t dropped = net_drop_counts[NET_DROP_BAD_SENDER];
    peer_sends(NET_MSG_PLAYER_NAME, 16, "DELTA");
    settle();
    EXPECT_EQ(net_drop_counts[NET_DROP_BAD_SENDER], dropped + 1);
    EXPECT_STREQ(net_game().players[1].name, "CHARLIE");
}

// The corpus's well-formed blocks that a stranger, CHARLIE, sends to a deathmatch lobby whose server
// this machine is, or to its flight, each dropped under the reason its name begins with.
TEST_F(NetLobbyTest, TheStrangersCorpusIsDroppedUnderItsReasons) {
    net_game().game_mode = GAME_MULTI_PLAYER;
    set_game_flow(FLOW_DEATHMATCH);
    meet_bravo();
    const std::map<std::string, NetDropReason> reasons = {
        {"not-here", NET_DROP_NOT_HERE}, {"not-server", NET_DROP_NOT_SERVER}, {"not-sender", NET_DROP_NOT_SENDER}};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VYR_FIXTURES_DIR) + "/net_malformed")) {
        const std::string name = entry.path().filename().string();
        const auto reason = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return name.rfind(r.first + "-", 0) == 0; });
        if (reason == reasons.end()) continue;
        SCOPED_TRACE(name);
        flight_running = name.find("-flight-") != std::string::npos;
        if (flight_running) fix_flight_players();  // BRAVO's and this machine's
        if (!charlie) charlie = hub->open_at({platform::LOOPBACK_IP, 4671});
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int32_t before[NET_DROP_REASONS];
        std::copy(std::begin(net_drop_counts), std::end(net_drop_counts), before);
        charlie->broadcast(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        settle();
        for (int r = 0; r < NET_DROP_REASONS; ++r) EXPECT_EQ(net_drop_counts[r] - before[r], r == reason->second ? 1 : 0) << r;
        ++files;
    }
    EXPECT_GE(files, 10);
}

// In the lobby a block speaks for the machine it came from, whatever number it carries, and only
// the server, player 0, sets the wind: CHARLIE names itself, not BRAVO, and leaves the wind alone.
TEST_F(NetLobbyTest, InTheLobbyABlockSpeaksForItsNodeAndOnlyTheServerSetsTheWind) {
    net_game().game_mode = GAME_MULTI_PLAYER;
    meet_bravo();
    join_charlie();
    NetMessage name = {NET_MSG_PLAYER_NAME, "MALLORY", 1, 0, 0, 0};
    peer_sends(name, charlie.get());
    NetMessage wind = {NET_MSG_WIND, "MALLORY", 0, 0, 0, 0};
    wind.wind_speed = 99;
    const int32_t dropped = net_drop_counts[NET_DROP_NOT_SERVER];
    wind_speed = 5;
    peer_sends(wind, charlie.get());
    settle();
    EXPECT_STREQ(net_game().players[1].name, "BRAVO");
    EXPECT_STREQ(net_game().players[2].name, "MALLORY");
    EXPECT_EQ(wind_speed, 5);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_SERVER], dropped + 1);
}

// The other machine announces every second and names itself each time: the two-player screen
// tells of it once, not once a second.
TEST_F(NetLobbyTest, AnotherPlayerIsFoundOnceHoweverOftenItsNameArrives) {
    net_game().game_mode = GAME_COMBAT;
    meet_bravo();
    for (int second = 0; second < 3; ++second) {
        peer_sends(NET_MSG_PLAYER_NAME, 1, "BRAVO");
        settle();
    }
    EXPECT_STREQ(modem_message_line(0), "Found one other player");
    EXPECT_STREQ(modem_message_line(1), "");
    add_modem_message("Taking off");
    peer_sends(NET_MSG_PLAYER_NAME, 1, "BRAVO");
    settle();
    EXPECT_STREQ(modem_message_line(2), "Found one other player") << "told again below another line";
}

// A third machine in the channel: the line is told once, whole over two message lines, however
// often names arrive.
TEST_F(NetLobbyTest, MoreThanOneOtherPlayerIsToldOnceWholeOverTwoLines) {
    net_game().game_mode = GAME_COMBAT;
    meet_bravo();
    join_charlie();
    for (int second = 0; second < 3; ++second) {
        peer_sends(NET_MSG_PLAYER_NAME, 1, "BRAVO");
        peer_sends(NET_MSG_PLAYER_NAME, 2, "CHARLIE");
        settle();
    }
    EXPECT_STREQ(modem_message_line(0), "Found more than one other player.");
    EXPECT_STREQ(modem_message_line(1), "Select another channel");
    EXPECT_STREQ(modem_message_line(2), "");
}

// This machine is node 0 whatever the screen's position; BRAVO sends to the number it knows it by.
TEST_F(NetLobbyTest, ANetworkCombatNumbersThePlayersByNodeNotByPosition) {
    meet_bravo();
    net_game().connection_mode = CONNECTION_NETWORK;
    two_player_position = 2;
    set_two_player_names();
    EXPECT_EQ(net_game().own_player_number, 0);
    EXPECT_EQ(net_game().other_player_count, 1);
    net_game().connection_mode = CONNECTION_DIRECT;
    set_two_player_names();
    EXPECT_EQ(net_game().own_player_number, 1) << "a cable's ends are numbered by position";
    net_game().connection_mode = CONNECTION_NONE;
    two_player_position = 1;
}

TEST_F(NetLobbyTest, InFlightAQuitEmptiesTheSlotAndTheLobbyIgnoresIt) {
    send_announce();
    settle();
    peer_sends(NET_MSG_PLAYER_NAME, 1, "BRAVO");
    settle();
    peer_sends(NET_MSG_PLAYER_QUIT, 1, "BRAVO");
    settle();
    EXPECT_EQ(net_game().players[1].slot_state, 1) << "the lobby waits for silence instead";
    flight_running = 1;
    fix_flight_players();
    peer_sends(NET_MSG_PLAYER_QUIT, 1, "BRAVO");
    settle();
    EXPECT_EQ(net_game().players[1].slot_state, NET_SLOT_EMPTY);
}

TEST_F(NetLobbyTest, LeavingTellsTheOthersAndClosesTheNetwork) {
    send_announce();
    settle();
    peer_sends(NET_MSG_PLAYER_NAME, 1, "BRAVO");
    settle();
    peer_heard();
    leave_network_game();
    EXPECT_EQ(net_game().network_active, 0);
    EXPECT_FALSE(network_socket_open());
    std::vector<NetMessage> heard = peer_heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, NET_MSG_PLAYER_QUIT);
    EXPECT_EQ(heard[0].sender, 0);
}

TEST_F(NetLobbyTest, PlayerZeroGivesANewcomerItsOptionsAndWindAndTheNewcomerAdoptsThem) {
    net_game().game_mode = GAME_MULTI_PLAYER;
    net_game().network_options = {1, 1, 0, 0, 1};
    wind_speed = 15;
    wind_direction = 0x40000000;
    send_announce();
    settle();
    peer_heard();
    peer_sends(NET_MSG_ANNOUNCE, -1, "BRAVO");
    settle();
    std::vector<NetMessage> heard = peer_heard();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[2].code, NET_MSG_NETWORK_OPTIONS);
    EXPECT_EQ(std::vector<int32_t>(heard[2].options, heard[2].options + NET_OPTION_WORDS),
              (std::vector<int32_t>{1, 1, 0, 0, 1}));
    EXPECT_EQ(heard[3].code, NET_MSG_WIND);
    EXPECT_EQ(heard[3].wind_speed, 15);
    EXPECT_EQ(heard[3].wind_direction, 0x40000000u);

    // Now the newcomer's side, ZULU's address sorting first: any non-zero word is a switch turned on.
    const auto zulu = hub->open_at({platform::LOOPBACK_IP, 4650});
    set_game_flow(FLOW_DEATHMATCH);
    NetMessage options = {};
    options.code = NET_MSG_NETWORK_OPTIONS;
    options.sender = 1;
    const int32_t words[NET_OPTION_WORDS] = {0, 5, 0, 5, 0};
    std::copy(words, words + NET_OPTION_WORDS, options.options);
    peer_sends(options, zulu.get());
    NetMessage wind = {};
    wind.code = NET_MSG_WIND;
    wind.sender = 1;
    wind.wind_speed = 22;
    wind.wind_direction = 0x80000000u;
    peer_sends(wind, zulu.get());
    settle();
    EXPECT_EQ(net_game().network_options.unlimited_weapons, 1);
    EXPECT_EQ(net_game().network_options.collisions, 1);
    EXPECT_EQ(net_game().invincible, 0);
    EXPECT_EQ(net_game().infinite_fuel, 0);
    EXPECT_EQ(net_game().game_mode, GAME_CAPTURE_FLAG);
    EXPECT_EQ(get_game_flow(), FLOW_CAPTURE_FLAG);
    EXPECT_EQ(wind_speed, 22);
    EXPECT_EQ(wind_direction, 0x80000000u);

    flight_running = 1;
    fix_flight_players();
    options.options[4] = 1;
    options.sender = 0;
    peer_sends(options, zulu.get());
    settle();
    EXPECT_EQ(net_game().network_options.deathmatch, 0) << "options wait for the lobby";
}

TEST_F(NetLobbyTest, ReadyMarksItsSenderAndAClientsTakeOffSendsNothing) {
    meet_bravo();
    peer_sends(NET_MSG_READY, 1, "BRAVO");
    settle();
    EXPECT_TRUE(net_game().players[1].status_bits & NET_STATUS_READY);
    net_game().own_player_number = 1;  // a client
    take_off_changes_nothing();
}

TEST_F(NetLobbyTest, CaptureTheFlagWithEveryPlayerBlueDoesNotStart) {
    meet_bravo();
    net_game().game_mode = two_player_game_type = GAME_CAPTURE_FLAG;
    net_game().network_options.deathmatch = 0;
    ASSERT_TRUE(net_game().players[0].status_bits & NET_STATUS_BLUE_TEAM);
    ASSERT_TRUE(net_game().players[1].status_bits & NET_STATUS_BLUE_TEAM);
    take_off_changes_nothing();
}

// Capture the flag: ZULU (its address sorting first), this machine on red, BRAVO on blue. ZULU
// falls silent and this machine moves from number 1 to 0, where ZULU's blue was: its announces
// still say red, and BRAVO, now number 1, stays blue.
TEST_F(NetLobbyTest, AMachineWhoseNumberMovesTakesItsTeamAlong) {
    net_game().game_mode = two_player_game_type = GAME_CAPTURE_FLAG;
    net_game().network_options.deathmatch = 0;
    const auto zulu = hub->open_at({platform::LOOPBACK_IP, 4650});
    send_announce();
    NetMessage announce = {NET_MSG_ANNOUNCE, "ZULU", -1, 0, 1, 0};
    peer_sends(announce, zulu.get());
    settle();
    peer_sends(NET_MSG_ANNOUNCE, -1, "BRAVO");
    settle();
    update_own_player_number();
    ASSERT_EQ(net_game().own_player_number, 1);
    net_game().players[1].status_bits &= uint8_t(~NET_STATUS_BLUE_TEAM);
    EXPECT_EQ(own_team_bit(), 0);
    peer_heard();

    remove_node(0);  // ZULU's silence let it go
    send_announce();
    settle();
    EXPECT_EQ(net_game().own_player_number, 0);
    EXPECT_EQ(own_team_bit(), 0) << "still red";
    std::vector<NetMessage> heard = peer_heard();
    const auto own_announce = std::find_if(heard.begin(), heard.end(), [](const NetMessage& m) { return m.code == NET_MSG_ANNOUNCE; });
    ASSERT_NE(own_announce, heard.end());
    EXPECT_EQ(own_announce->sender, 0);
    EXPECT_EQ(own_announce->team, 0) << "announced as red";
    peer_sends(NET_MSG_ANNOUNCE, 1, "BRAVO");
    settle();
    EXPECT_FALSE(net_game().players[0].status_bits & NET_STATUS_BLUE_TEAM);
    EXPECT_TRUE(net_game().players[1].status_bits & NET_STATUS_BLUE_TEAM) << "BRAVO still blue";
}

// What the take-off checks make of each connection: none stops, a network game counts its players,
// a cable or modem link (tested by the set-up exchange) passes on to the game mode, here one that
// no menu offers, so that passing shows as its error.
TEST_F(NetLobbyTest, TakeOffChecksByConnection) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    meet_bravo();
    auto choose = [](int linked, int connect, int type) {
        linked_game = linked;
        two_player_connect_type = connect;
        two_player_game_type = type;
        clear_modem_messages();
    };
    net_game().network_active = 0;
    choose(0, CONNECT_DIRECT, GAME_COMBAT);
    check_network_take_off();
    EXPECT_EQ(net_game().connection_mode, CONNECTION_NONE);
    EXPECT_STREQ(modem_message_line(0), "");
    EXPECT_EQ(network_take_off_started, 0);

    net_game().network_active = 1;
    EXPECT_DEATH(
        {
            choose(0, CONNECT_NETWORK, GAME_NETWORK_OTHER);
            check_network_take_off();
        },
        "Unknown game mode 7");
    for (int connect : {CONNECT_DIRECT, CONNECT_MODEM})
        EXPECT_DEATH(
            {
                choose(1, connect, GAME_NETWORK_OTHER);
                check_network_take_off();
            },
            "Unknown game mode 7")
            << connect;
    EXPECT_DEATH(
        {
            choose(1, 4, GAME_COMBAT);
            check_network_take_off();
        },
        "Unknown connection type");

    choose(0, CONNECT_NETWORK, GAME_COMBAT);
    join_charlie();
    check_network_take_off();
    EXPECT_EQ(net_game().other_player_count, 2);
    EXPECT_STREQ(modem_message_line(0), "Game already running. Select another channel");
    EXPECT_EQ(network_take_off_started, 0);
}

// Only the server's start block takes a deathmatch lobby off (the lobby tests of two processes fly
// on it): not another machine's, not in a two-player game, not in flight and not while the last
// flight's game thread is still there.
TEST_F(NetLobbyTest, AStartBlockIsTakenOnlyByADeathmatchLobbyOnlyFromItsServer) {
    const auto zulu = hub->open_at({platform::LOOPBACK_IP, 4650});  // player 0, the server
    NetMessage announce = {NET_MSG_ANNOUNCE, "ZULU", -1, 0, 1, 0};
    peer_sends(announce, zulu.get());
    meet_bravo();
    join_charlie();  // three others, so that a network combat stops at its player count
    NetMessage start = {};
    start.code = NET_MSG_START_FLIGHT;
    struct Case {
        const char* name;
        int32_t type;
        platform::DatagramSocket* from;
        int32_t flying, thread;
        NetDropReason dropped;  // NET_DROP_REASONS for none
    };
    const Case cases[] = {
        {"a deathmatch client's", GAME_MULTI_PLAYER, peer.get(), 0, 0, NET_DROP_NOT_SERVER},
        {"in a two-player game", GAME_COMBAT, zulu.get(), 0, 0, NET_DROP_NOT_HERE},
        {"in flight", GAME_MULTI_PLAYER, zulu.get(), 1, 0, NET_DROP_REASONS},
        {"with a game thread", GAME_MULTI_PLAYER, zulu.get(), 0, 1, NET_DROP_REASONS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net_game().game_mode = two_player_game_type = c.type;
        flight_running = c.flying;
        game_thread_running = c.thread;
        net_game().other_player_count = 0;
        int32_t drops[NET_DROP_REASONS + 1];
        std::copy(std::begin(net_drop_counts), std::end(net_drop_counts), drops);
        peer_sends(start, c.from);
        settle();
        flight_running = game_thread_running = 0;
        for (int reason = 0; reason < NET_DROP_REASONS; ++reason)
            EXPECT_EQ(net_drop_counts[reason], drops[reason] + (reason == c.dropped)) << reason;
        EXPECT_EQ(net_game().other_player_count, 0) << "the take-off checks, which count the players, did not run";
    }
}

// BRAVO, player 1 of an agreed two-player mission, leaves: a third machine's leaving and a leaving in
// flight change nothing here; BRAVO's outside a flight ends the network game on this machine, player
// 2, whose later choices are then a single player's and wait for no one.
TEST_F(NetLobbyTest, ThePartnersLeavingOutsideAFlightEndsTheNetworkGameHere) {
    NetMessage quit = {};
    quit.code = NET_MSG_PLAYER_QUIT;
    only_the_partner_outside_a_flight_ends_the_game(quit);
    EXPECT_EQ(net_game().connection_mode, CONNECTION_NONE);
    EXPECT_STREQ(modem_message_line(0), "BRAVO LEFT");
    EXPECT_STREQ(modem_message_line(1), "Data link lost - Select network channel");
    EXPECT_STREQ(modem_message_line(2), "");
}

// BRAVO pressed "Start Game" and went back before this machine, player 2, pressed it: the game
// ends here too, so that this machine's "Start Game" does not follow a machine that left it.
TEST_F(NetLobbyTest, ABackBeforeThisMachinesStartGameEndsTheNetworkGameHere) {
    meet_bravo();
    two_player_connect_type = CONNECT_NETWORK;
    two_player_game_type = GAME_TWO_PLAYER_MISSION;
    two_player_choices.position = 1;
    set_game_rules();
    NetMessage back = {NET_MSG_MENU_ITEM, "BRAVO", 1, 1, 0, 0};
    back.item = 20;
    back.event = {EV_SELECT, 0, 0, 0, 0};
    peer_sends(back);
    settle();
    EXPECT_EQ(net_game().network_active, 0);
    EXPECT_EQ(net_game().game_mode, GAME_SINGLE);
    EXPECT_STREQ(modem_message_line(0), "Data link lost - Select network channel");
}

// This machine goes back, from an agreed two-player mission's Game Screen or from the two-player
// screen once BRAVO took off into a mission and waits for its lead: as player 1 over the network
// it tells BRAVO with menu item 20, the game ends here too and it reads what BRAVO reads, also when
// it turned to "Player 2" after BRAVO took off, then tells the channel it left (code 19); as player 2, over a cable, with no partner and none waiting, or from a combat BRAVO flies, it tells no one
// and keeps its game.
TEST_F(NetLobbyTest, PlayerOnesBackTellsAPartnerThatWaitsForItsLeadAndEndsTheGameHere) {
    meet_bravo();
    struct Case {
        int32_t connect_type;
        int position;  // 0 player 1, 1 player 2
        int32_t game_type;
        bool paired;  // both took off
        bool bravo_took_off;  // BRAVO's "Start Game" came, as player 2
        bool leaves;
        bool switched = false;  // then this machine turned its position to "Player 2"
    };
    const Case cases[] = {{CONNECT_NETWORK, 1, GAME_TWO_PLAYER_MISSION, true, false, false},
                          {CONNECT_DIRECT, 0, GAME_TWO_PLAYER_MISSION, true, false, false},
                          {CONNECT_NETWORK, 0, GAME_TWO_PLAYER_MISSION, false, false, false},
                          {CONNECT_NETWORK, 0, GAME_TWO_PLAYER_MISSION, true, false, true},
                          {CONNECT_NETWORK, 0, GAME_TWO_PLAYER_MISSION, false, true, true},
                          {CONNECT_NETWORK, 0, GAME_COMBAT, false, true, false},
                          {CONNECT_NETWORK, 0, GAME_TWO_PLAYER_MISSION, false, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connect_type << c.position << c.game_type << c.paired << c.bravo_took_off);
        net_game().network_active = 1;
        linked_game = c.connect_type != CONNECT_NETWORK;
        two_player_connect_type = c.connect_type;
        two_player_game_type = c.game_type;
        two_player_choices.position = c.position;
        set_game_rules();
        if (c.paired) pair_with_other_machine();
        if (c.bravo_took_off) {
            bravo_takes_off(c.game_type, 1);
            ASSERT_EQ(two_player_choices.position, 0);
        }
        if (c.switched) {
            two_player_choices.position = 1;
            two_player_position = 2;
        }
        clear_modem_messages();
        leave_network_set_up(Event{EV_SELECT, 0, 0, 0, 0});
        settle();
        const std::vector<NetMessage> heard = peer_heard();
        ASSERT_EQ(heard.size(), c.leaves ? 2u : 0u);
        if (c.leaves) {
            EXPECT_EQ(heard[0].code, NET_MSG_MENU_ITEM);
            EXPECT_EQ(heard[0].item, 20);
            EXPECT_STREQ(heard[0].name, "ALPHA");
            EXPECT_EQ(heard[1].code, NET_MSG_PLAYER_QUIT) << "the channel told this machine left it";
        }
        EXPECT_EQ(net_game().network_active, c.leaves ? 0 : 1);
        EXPECT_EQ(net_game().game_mode, c.leaves ? GAME_SINGLE : c.game_type);
        EXPECT_STREQ(modem_message_line(0), c.leaves ? "Data link lost - Select network channel" : "");
        forget_other_machine();
    }
}

// This machine, player 2, turns the game type on its two-player screen. Once BRAVO, player 1, took
// off into the mission and waits on its Game Screen, the change ends the game on both: BRAVO is
// told by item 20, then that this machine left the channel (code 19), and this machine reads the
// line BRAVO reads. Before, it is a choice
// passed on, and the game goes on.
TEST_F(NetLobbyTest, Player2sChangeOfGameTypeAfterPlayer1TookOffEndsTheGameOnBoth) {
    meet_bravo();
    for (const bool bravo_took_off : {false, true}) {
        SCOPED_TRACE(bravo_took_off ? "BRAVO took off" : "BRAVO on its two-player screen");
        net_game().network_active = 1;
        two_player_connect_type = CONNECT_NETWORK;
        two_player_game_type = GAME_TWO_PLAYER_MISSION;
        two_player_choices.position = 1;
        two_player_position = 2;
        set_game_rules();
        if (bravo_took_off) bravo_takes_off(GAME_TWO_PLAYER_MISSION, 0);
        clear_modem_messages();
        Event press = {EV_SELECT, 0, 0, 0, 0};
        game_mode_button(nullptr, press);
        settle();
        const std::vector<NetMessage> heard = peer_heard();
        ASSERT_EQ(heard.size(), bravo_took_off ? 2u : 1u);
        EXPECT_EQ(heard[0].code, NET_MSG_MENU_ITEM);
        EXPECT_EQ(heard[0].item, bravo_took_off ? 20 : 1);
        if (bravo_took_off) {
            EXPECT_EQ(heard[1].code, NET_MSG_PLAYER_QUIT) << "the channel told this machine left it";
        }
        EXPECT_EQ(net_game().network_active, bravo_took_off ? 0 : 1);
        EXPECT_STREQ(modem_message_line(0), bravo_took_off ? "Data link lost - Select network channel" : "");
        EXPECT_EQ(two_player_game_type, GAME_COMBAT) << "the press turns this machine's game type";
        forget_other_machine();
    }
}

// BRAVO, player 1, goes back from the Game Screen, as it leaves above: its item 20 ends the network
// game here, player 2, which is told to choose a channel again.
TEST_F(NetLobbyTest, ThePartnersBackOutsideAFlightEndsTheNetworkGameHere) {
    NetMessage back = {};
    back.code = NET_MSG_MENU_ITEM;
    back.item = 20;
    back.event = {EV_SELECT, 0, 0, 0, 0};
    only_the_partner_outside_a_flight_ends_the_game(back);
    EXPECT_STREQ(modem_message_line(0), "Data link lost - Select network channel");
    EXPECT_STREQ(modem_message_line(1), "");
}

// Whether every machine in the channel is named in its player slot as its node is, this one
// under its own number: what "Start Game" asks before a network game starts. The first that is
// not, told; empty when all are.
std::string slots_out_of_step() {
    for (int node = 0; node < MAX_NET_PLAYERS; ++node) {
        if (!is_node_active(node)) continue;
        if (!is_other_node(node) && net_game().own_player_number != node) return "own number " + std::to_string(net_game().own_player_number);
        if (get_node_name(node) != std::string(net_game().players[node].name))
            return "node " + std::to_string(node) + " '" + get_node_name(node) + "', slot '" + net_game().players[node].name + "'";
    }
    return "";
}

// On the two-player screen this machine, CHARLIE, shares the channel with ALPHA, whose port sorts
// before its own, and BRAVO, after it; ALPHA leaves and comes back, as a leader does that goes back
// from its Game Screen and picks Network again. Each time a node moves, every slot keeps its
// machine's name: a newcomer sorted onto this machine's old number was taken for this machine's
// own announce or name and never named, and the "Connecting ...." this machine's old slot gets fell
// on a name just given, so that CHARLIE's press was refused as not logged in properly.
TEST_F(NetLobbyTest, OnTheTwoPlayerScreenEveryMachineKeepsItsNameWhereverItsNodeMoves) {
    two_player_connect_type = CONNECT_NETWORK;
    net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
    set_game_rules();
    std::strcpy(net_game().own_network_name, "CHARLIE");
    send_announce();
    settle();
    const auto alpha = hub->open_at({platform::LOOPBACK_IP, 4650});
    const NetMessage alpha_enters = {NET_MSG_ANNOUNCE, "ALPHA", -1, 0, 1, 0};
    struct Step {
        const char* what;
        NetMessage block;
        bool from_alpha;
        int others;
    };
    const Step steps[] = {
        {"ALPHA enters", alpha_enters, true, 1},
        {"BRAVO enters", {NET_MSG_ANNOUNCE, "BRAVO", -1, 0, 1, 0}, false, 2},
        {"ALPHA leaves", {NET_MSG_PLAYER_QUIT, "ALPHA", 0, 0, 0, 0}, true, 1},
        {"BRAVO leaves", {NET_MSG_PLAYER_QUIT, "BRAVO", 1, 0, 0, 0}, false, 0},
        {"ALPHA enters again", alpha_enters, true, 1},
        {"ALPHA leaves again", {NET_MSG_PLAYER_QUIT, "ALPHA", 0, 0, 0, 0}, true, 0},
        {"ALPHA's name before its announce", {NET_MSG_PLAYER_NAME, "ALPHA", 0, 0, 0, 0}, true, 1},
        {"ALPHA's announce after its name", alpha_enters, true, 1},
    };
    for (const Step& step : steps) {
        peer_sends(step.block, step.from_alpha ? alpha.get() : nullptr);
        settle();
        EXPECT_EQ(count_other_nodes(), step.others) << step.what;
        EXPECT_EQ(slots_out_of_step(), "") << step.what;
    }
}

// This machine, paired with BRAVO for a two-player mission, CHARLIE in the channel since, ends its
// set-up by each path into that end: its own Back as player 1, a follower's giving up (as its pilot
// may not fly, or its partner fell silent), BRAVO's item 20 or BRAVO's leaving. It announces no
// more, and a machine on its two-player screen drops no silent one, so it tells every machine on the
// channel it left (code 19), after the item 20 it sends: CHARLIE counted it for good, and a leader
// that joined the channel afresh did not. A third machine's leaving ends nothing and tells no one.
class NetLobbySetUpEnd;

struct SetUpEnd {
    const char* name;
    int position;  // 0 player 1, 1 player 2
    void (*ends)(NetLobbySetUpEnd&);
    std::vector<int32_t> told;  // the codes BRAVO and CHARLIE hear: a menu item's is its item, 20
    bool ended = true;
};

class NetLobbySetUpEnd : public NetLobbyTest, public testing::WithParamInterface<SetUpEnd> {
public:
    using NetLobbyTest::peer_sends;
    std::unique_ptr<platform::DatagramSocket>& charlie_socket() { return charlie; }
};

void PrintTo(const SetUpEnd& c, std::ostream* out) { *out << c.name; }

// The set-up's blocks and leavings a machine heard from this one, ALPHA (announces, names and the
// other machines' own blocks left out).
std::vector<int32_t> set_up_codes(const std::vector<NetMessage>& heard) {
    std::vector<int32_t> codes;
    for (const NetMessage& message : heard)
        if (std::strcmp(message.name, "ALPHA") == 0 && (message.code == NET_MSG_MENU_ITEM || message.code == NET_MSG_PLAYER_QUIT))
            codes.push_back(message.code == NET_MSG_MENU_ITEM ? message.item : message.code);
    return codes;
}

TEST_P(NetLobbySetUpEnd, TellsTheChannelThisMachineLeftAfterAnyItem20) {
    const SetUpEnd& c = GetParam();
    meet_bravo();
    two_player_connect_type = CONNECT_NETWORK;
    two_player_game_type = GAME_TWO_PLAYER_MISSION;
    two_player_choices.position = c.position;
    two_player_position = c.position + 1;
    set_game_rules();
    pair_with_other_machine();
    join_charlie();
    peer_heard();
    heard_by(*charlie);
    c.ends(*this);
    settle();
    EXPECT_EQ(net_game().network_active, c.ended ? 0 : 1);
    EXPECT_THAT(set_up_codes(peer_heard()), testing::ElementsAreArray(c.told)) << "BRAVO";
    EXPECT_THAT(set_up_codes(heard_by(*charlie)), testing::ElementsAreArray(c.told)) << "CHARLIE";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NetLobbySetUpEnd,
    testing::Values(SetUpEnd{"ItsBack", 0, [](NetLobbySetUpEnd&) { leave_network_set_up(Event{EV_SELECT, 0, 0, 0, 0}); },
                             {MENU_LEAVE_SET_UP, NET_MSG_PLAYER_QUIT}},
                    SetUpEnd{"GivenUp", 1, [](NetLobbySetUpEnd&) { give_up_network_set_up(); }, {MENU_LEAVE_SET_UP, NET_MSG_PLAYER_QUIT}},
                    SetUpEnd{"BravosItem20", 1,
                             [](NetLobbySetUpEnd& t) {
                                 NetMessage back = {NET_MSG_MENU_ITEM, "BRAVO", 1, 1, 0, 0};
                                 back.item = MENU_LEAVE_SET_UP;
                                 back.event = {EV_SELECT, 0, 0, 0, 0};
                                 t.peer_sends(back);
                             },
                             {NET_MSG_PLAYER_QUIT}},
                    SetUpEnd{"BravoLeaving", 1,
                             [](NetLobbySetUpEnd& t) { t.peer_sends(NET_MSG_PLAYER_QUIT, 1, "BRAVO"); },
                             {NET_MSG_PLAYER_QUIT}},
                    SetUpEnd{"CharlieLeaving", 1,
                             [](NetLobbySetUpEnd& t) {
                                 NetMessage quit = {NET_MSG_PLAYER_QUIT, "CHARLIE", 2, 2, 0, 0};
                                 t.peer_sends(quit, t.charlie_socket().get());
                             },
                             {},
                             false}),
    [](const testing::TestParamInfo<SetUpEnd>& p) { return std::string(p.param.name); });

// "Check Network" on a real socket under the real clock, alone on its channel but for a peer the
// scenario speaks through. Every poll of the socket is counted: each ends with a receive that
// finds nothing.
class ThreadedNetworkCheck : public SystemScenarios {};

std::atomic<int> socket_polls{0};

class CountedSocket : public platform::DatagramSocket {
public:
    explicit CountedSocket(std::unique_ptr<platform::DatagramSocket> socket) : socket_(std::move(socket)) {}
    platform::NetAddress own_address() const override { return socket_->own_address(); }
    void send_to(const platform::NetAddress& to, const uint8_t* data, size_t length) override { socket_->send_to(to, data, length); }
    void broadcast(const uint8_t* data, size_t length) override { socket_->broadcast(data, length); }
    int receive(uint8_t* buffer, size_t capacity, platform::NetAddress& from) override {
        const int length = socket_->receive(buffer, capacity, from);
        if (length < 0) ++socket_polls;
        return length;
    }
    bool is_real() const override { return socket_->is_real(); }
    void wait_for_input(int milliseconds) override { socket_->wait_for_input(milliseconds); }
    bool call_on_arrival(void (*arrived)()) override { return socket_->call_on_arrival(arrived); }

private:
    std::unique_ptr<platform::DatagramSocket> socket_;
};

class CountedNetwork : public platform::DatagramNetwork {
public:
    explicit CountedNetwork(uint16_t base) : network_(platform::make_loopback_network(base)) {}
    std::unique_ptr<platform::DatagramSocket> open(int channel) override {
        auto socket = network_->open(channel);
        return socket ? std::make_unique<CountedSocket>(std::move(socket)) : nullptr;
    }

private:
    std::unique_ptr<platform::DatagramNetwork> network_;
};

// Sleeps until `heard` holds, for at most a minute of the clock; whether it held.
bool sleep_until(bool (*heard)()) {
    for (const int start = read_clock(); !heard();) {
        if (read_clock() - start > 60 * CLOCK_RATE) return false;
        sleep_thread(2);
    }
    return true;
}

// A pass that finds nothing waits for a datagram or a queued block, not for its next turn: while
// every other thread is blocked it makes no pass, where a check that only yields makes about a
// hundred for each turn of the Idle thread.
TEST_F(ThreadedNetworkCheck, AnEmptyPassWaitsForADatagramOrAQueuedBlock) {
    const std::string output = run_as_system(
        [] {
            const uint16_t base = uint16_t(free_udp_ports(47300, 32));
            platform::install_datagram_network(std::make_unique<CountedNetwork>(base));
            auto peer = platform::make_loopback_network(base)->open(1);  // the next channel: hears no broadcast
            set_network_channel(0);
            start_network();
            if (!network_socket_open() || !peer) return std::string("no sockets");
            reset_net_game();
            net_game().network_active = 1;
            start_network_check();

            uint8_t block[NET_MESSAGE_SIZE] = {};
            peer->send_to({platform::LOOPBACK_IP, base}, block, sizeof block);
            std::string text = sleep_until([] { return count_other_nodes() == 1; }) ? "heard" : "deaf";

            static std::unique_ptr<platform::DatagramSocket> listener;
            listener = std::move(peer);
            queue_to_node(0, block, sizeof block);  // the peer's node, never polled for here
            text += sleep_until([] {
                uint8_t got[NET_MESSAGE_SIZE];
                platform::NetAddress from;
                return listener->receive(got, sizeof got, from) >= 0;
            }) ? " sent" : " kept";

            // Once every other thread has blocked, no pass is left to run but one for an arrival
            // whose watch came late.
            idle_flag = 0;
            wait_until_idle();
            const int before = socket_polls.load();
            for (int turn = 0; turn < 10; ++turn) {
                idle_flag = 0;
                wait_until_idle();
            }
            const int passes = socket_polls.load() - before;
            return text + (passes <= 1 ? " quiet" : " spun " + std::to_string(passes));
        },
        [] { start_as_system(platform::ClockMode::REAL); });
    EXPECT_EQ(output, "heard sent quiet");
}

}  // namespace
}  // namespace vyr
