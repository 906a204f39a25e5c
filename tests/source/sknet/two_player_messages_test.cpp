// The other machine's two-player set-up over the network: its menu items pressed on this
// machine's rows, its settings taken over when it presses "Start Game", and its leaving.
#include "source/sknet/two_player_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/graphics/ddraw.h"
#include "library/network/serial_port.h"
#include "library/network/transport.h"
#include "library/system/timer.h"
#include "library/ui/object.h"
#include "library/ui/screens.h"
#include "platform/timer/timer.h"
#include "source/base/net_game.h"
#include "source/flight.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/menus/front_end.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/missions/catalogue.h"
#include "source/menus/missions/mission_select.h"
#include "source/menus/screens.h"
#include "source/mission/mission.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/network_screen.h"
#include "source/sknet/modem_link.h"
#include "source/sknet/remote_choices.h"
#include "source/sknet/setup_exchange.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"
#include "tests/library/network/serial_pair.h"
#include "tests/source/menus/menu_objects.h"
#include "tests/source/sknet/link_thread.h"
#include "tests/support/headless_world.h"

namespace vyr {
namespace {

// This machine, node 0, sets up a two-player combat over the network with node 1.
class TwoPlayerMessages : public testing::Test {
protected:
    void SetUp() override {
        two_player_choices = TwoPlayerChoices{};
        two_player_game_type = 1;
        two_player_position = 1;
        net_game().own_player_number = 0;
        net_game().game_mode = GAME_COMBAT;
        net_game().connection_mode = CONNECTION_NETWORK;
        net_game().network_active = 1;
        for (int node = 0; node < 3; ++node) {
            net_nodes[node] = {};
            net_nodes[node].active = node < 2;
            net_nodes[node].self = node == 0;
            net_nodes[node].address[NET_ADDRESS_SIZE - 1] = uint8_t(node);
        }
    }
    void TearDown() override {
        two_player_position = 1;
        reset_net_game();
        in_flight = 0;
        forget_other_machine();
        for (NetNode& node : net_nodes) node = {};
    }
    static void item_from_other(int item, int type = EV_SELECT, int node = 1) {
        NetMessage message = {NET_MSG_MENU_ITEM, "BRAVO", node, node, 0, 0};
        message.item = item;
        message.event = {type, 0, 0, 0, 0};
        receive_menu_item(message);
    }
    static void settings_from_other(const int (&settings)[5], int node = 1) {
        NetMessage message = {};
        message.code = NET_MSG_TWO_PLAYER_SETTINGS;
        message.sender = -1;
        message.node = node;
        std::copy(std::begin(settings), std::end(settings), message.settings);
        receive_two_player_settings(message);
    }
};

TEST_F(TwoPlayerMessages, EachItemSetsItsRowToTheOtherMachinesValueWhateverThisOneShowed) {
    struct Case {
        int item;
        int TwoPlayerChoices::*row;
        int shown;
    };
    const Case cases[] = {
        {2, &TwoPlayerChoices::weather, 0},    {3, &TwoPlayerChoices::weather, 1},
        {4, &TwoPlayerChoices::weather, 2},    {5, &TwoPlayerChoices::weather, 3},
        {6, &TwoPlayerChoices::start_time, 0}, {7, &TwoPlayerChoices::start_time, 1},
        {8, &TwoPlayerChoices::difficulty, 0}, {9, &TwoPlayerChoices::difficulty, 1},
        {10, &TwoPlayerChoices::position, 1},  {11, &TwoPlayerChoices::position, 0},  // the other seat
    };
    for (const Case& c : cases)
        for (int before : {0, 1, 3}) {
            two_player_choices.*c.row = c.row == &TwoPlayerChoices::weather ? before : before & 1;
            item_from_other(c.item);
            EXPECT_EQ(two_player_choices.*c.row, c.shown) << "item " << c.item << " over " << before;
        }
    EXPECT_EQ(two_player_position, 1) << "the last item, 11, left this machine player 1";
}

TEST_F(TwoPlayerMessages, OwnItemsAndItemsInFlightPressNothing) {
    item_from_other(3);
    NetMessage own = {NET_MSG_MENU_ITEM, "ALPHA", 0, 0, 0, 0};
    own.item = 5;
    own.event = {EV_SELECT, 0, 0, 0, 0};
    receive_menu_item(own);
    EXPECT_EQ(two_player_choices.weather, 1);
    in_flight = 1;
    item_from_other(4);
    EXPECT_EQ(two_player_choices.weather, 1);
}

TEST_F(TwoPlayerMessages, StartGameSettingsAreTakenOverWithTheOtherSeat) {
    struct Case {
        int settings[5];
        int position, player;
    };
    const Case cases[] = {{{2, 0, 3, 1, 1}, 1, 2}, {{1, 1, 2, 0, 0}, 0, 1}};
    for (const Case& c : cases) {
        settings_from_other(c.settings);
        EXPECT_EQ(two_player_game_type, c.settings[0]);
        EXPECT_EQ(two_player_choices.position, c.position);
        EXPECT_EQ(two_player_choices.weather, c.settings[2]);
        EXPECT_EQ(two_player_choices.start_time, c.settings[3]);
        EXPECT_EQ(two_player_choices.difficulty, c.settings[4]);
        EXPECT_EQ(two_player_position, c.player);
    }
}

// A choice or the settings move this machine's rows only from the other machine of a two-player
// game being set up over the network: not in a deathmatch lobby, not in flight, not from a third
// machine, and once paired not from any but the partner.
TEST_F(TwoPlayerMessages, SetUpChoicesComeOnlyFromTheOtherMachineOfATwoPlayerSetUp) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t flying;
        bool third_machine, paired;
        int node;
        bool taken;
    };
    const Case cases[] = {
        {"the other machine", GAME_COMBAT, 0, false, false, 1, true},
        {"a deathmatch lobby", GAME_MULTI_PLAYER, 0, false, false, 1, false},
        {"in flight", GAME_TWO_PLAYER_MISSION, 1, false, false, 1, false},
        {"one of two others", GAME_COMBAT, 0, true, false, 1, false},
        {"the partner", GAME_PILOT_GUNNER, 0, true, true, 1, true},
        {"not the partner", GAME_PILOT_GUNNER, 0, true, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net_game().game_mode = c.mode;
        flight_running = c.flying;
        net_nodes[2].active = c.paired ? 0 : c.third_machine;
        if (c.paired) pair_with_other_machine();
        net_nodes[2].active = c.third_machine;
        two_player_choices.weather = 0;
        two_player_choices.difficulty = 0;
        const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
        item_from_other(4, EV_SELECT, c.node);
        EXPECT_EQ(two_player_choices.weather, c.taken ? 2 : 0);
        settings_from_other({1, 0, 3, 0, 1}, c.node);
        flight_running = 0;
        forget_other_machine();
        EXPECT_EQ(two_player_choices.weather, c.taken ? 3 : 0);
        EXPECT_EQ(two_player_choices.difficulty, c.taken ? 1 : 0);
        EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], dropped + (c.taken ? 0 : 2));
    }
}

// This machine chose "Player 2"; the other, having taken "Player 1" from it, chose "Player 2" too,
// which put this one back on "Player 1"; this machine's next press, the same item as its last, is
// not passed on: both hold "Player 2", and the take-off is refused until the positions differ.
TEST_F(TwoPlayerMessages, TakingOffOnTheOtherMachinesPositionIsRefused) {
    Event press = {EV_SELECT, 0, 0, 0, 0};
    clear_modem_messages();
    position_button(nullptr, press);
    position_button(nullptr, press);  // whatever was passed before, item 10 has been now
    ASSERT_EQ(two_player_choices.position, 0);
    EXPECT_FALSE(same_position_as_other_machine());
    position_button(nullptr, press);  // item 11
    item_from_other(11);              // this machine steps back to "Player 1"
    ASSERT_EQ(two_player_choices.position, 0);
    EXPECT_FALSE(same_position_as_other_machine());
    position_button(nullptr, press);  // item 11 again, which is not passed on
    ASSERT_EQ(two_player_choices.position, 1);
    ASSERT_TRUE(same_position_as_other_machine());
    check_network_take_off();
    EXPECT_STREQ(modem_message_line(0), "Must select different ranks");
    EXPECT_STREQ(modem_message_line(1), "");
    position_button(nullptr, press);  // item 10: the other machine will take "Player 2"
    EXPECT_FALSE(same_position_as_other_machine());
    clear_modem_messages();
}

// The other machine's zone, mission line or next step reach a machine that has not taken its own
// "Start Game" as the follower: one still on the two-player screen with no flow (which the zone's
// press once ended), or the leader. Nothing is pressed, each is counted, the flow stays.
TEST_F(TwoPlayerMessages, TheMissionChoiceIsTakenOnlyByAFollowerThatHasTakenOff) {
    net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
    UiObject leaders_game_screen = {};
    for (const bool on_game_screen : {false, true}) {
        SCOPED_TRACE(on_game_screen ? "the leader on its Game Screen" : "on the two-player screen");
        set_game_flow(on_game_screen ? FLOW_SINGLE_MISSION : FLOW_NONE);
        UiObject* const kept_game_screen = game_screen;
        if (on_game_screen) {
            game_screen = &leaders_game_screen;
            screen_stack[screen_depth++] = game_screen;
        }
        ASSERT_EQ(took_own_start_game(), on_game_screen);
        const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
        for (int item = 13; item <= 18; ++item) item_from_other(item);
        EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], dropped + 6);
        EXPECT_EQ(get_game_flow(), on_game_screen ? FLOW_SINGLE_MISSION : FLOW_NONE);
        if (on_game_screen) --screen_depth;
        game_screen = kept_game_screen;
    }
    set_game_flow(FLOW_NONE);
}

// Once this machine has taken off, the other's position item and its settings move nothing here:
// the settings of a different position are taken as the other's, and this machine's own position
// item no longer moves a machine whose "Start Game" came.
TEST_F(TwoPlayerMessages, AMachineThatHasTakenOffKeepsItsPosition) {
    net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
    UiObject own_game_screen = {};
    UiObject* const kept_game_screen = game_screen;
    game_screen = &own_game_screen;
    screen_stack[screen_depth++] = game_screen;
    set_game_flow(FLOW_SINGLE_MISSION);
    clear_modem_messages();
    const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
    item_from_other(MENU_PLAYER_1);
    EXPECT_EQ(net_drop_counts[NET_DROP_NOT_HERE], dropped + 1);
    EXPECT_EQ(two_player_choices.position, 0) << "still player 1, which it took off as";
    settings_from_other({1, 1, 3, 1, 1});
    EXPECT_EQ(two_player_game_type, GAME_TWO_PLAYER_MISSION);
    EXPECT_EQ(two_player_choices.position, 0);
    EXPECT_EQ(two_player_choices.weather, 0);
    EXPECT_FALSE(same_position_as_other_machine());
    EXPECT_STREQ(modem_message_line(0), "");
    --screen_depth;
    game_screen = kept_game_screen;
    set_game_flow(FLOW_NONE);
}

// The other machine took off as player 1 and made this one player 2; this machine's player then
// chose "Player 1": its item moves nothing there, so its own "Start Game" is refused, and, the
// clash told, the next press is judged afresh.
TEST_F(TwoPlayerMessages, APositionChosenAfterTheOtherTookOffIsRefusedAtTheTakeOff) {
    net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
    clear_modem_messages();
    settings_from_other({2, 0, 0, 0, 0});
    ASSERT_EQ(two_player_choices.position, 1);
    Event press = {EV_SELECT, 0, 0, 0, 0};
    position_button(nullptr, press);
    ASSERT_EQ(two_player_choices.position, 0);
    EXPECT_TRUE(same_position_as_other_machine());
    check_network_take_off();
    EXPECT_STREQ(modem_message_line(0), "Must select different ranks");
    EXPECT_FALSE(same_position_as_other_machine());
    clear_modem_messages();
}

// Before its own "Start Game" this machine hears a leaving block: from the leader whose choices it
// keeps (heard taking off, a third machine in the channel since), or from the one other machine in
// the channel once that machine's "Start Game" came, the game ends here as for a partner, told at
// once. From the one other machine before its "Start Game" (each leaves the channel and joins it
// again as a flight ends), or from a third machine, nothing is told and the game goes on, but the
// leaver is gone from the channel and from the count of the others.
TEST_F(TwoPlayerMessages, AMachineThisOneWouldFollowEndsTheGameByLeavingBeforeThisOnesStartGame) {
    enum Pressed { NOT_PRESSED = -1, AS_PLAYER_1, AS_PLAYER_2 };
    struct Case {
        const char* name;
        Pressed alpha;  // ALPHA's, node 1's, "Start Game"; as player 1 it leads and takes off
        bool third_machine;
        int leaver;
        bool ends;
    };
    const Case cases[] = {
        {"the leader, a third machine in the channel", AS_PLAYER_1, true, 1, true},
        {"the one other machine, pressed as player 2", AS_PLAYER_2, false, 1, true},
        {"the one other machine, not pressed", NOT_PRESSED, false, 1, false},
        {"a third machine, the leader's choices kept", AS_PLAYER_1, true, 2, false},
        {"a third machine, the other pressed as player 2", AS_PLAYER_2, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
        clear_modem_messages();
        if (c.alpha != NOT_PRESSED) settings_from_other({GAME_TWO_PLAYER_MISSION, c.alpha, 0, 0, 0});
        if (c.alpha == AS_PLAYER_1) item_from_other(MENU_TAKE_OFF);
        net_nodes[2].active = c.third_machine;
        net_game().other_player_count = count_other_nodes();
        uint8_t leaver[NET_ADDRESS_SIZE];
        std::memcpy(leaver, get_node_address(c.leaver), NET_ADDRESS_SIZE);
        NetMessage quit = {NET_MSG_PLAYER_QUIT, "", c.leaver, c.leaver, 0, 0};
        std::strcpy(quit.name, c.leaver == 1 ? "ALPHA" : "CHARLIE");
        receive_set_up_quit(quit);
        EXPECT_EQ(net_game().network_active, c.ends ? 0 : 1);
        EXPECT_STREQ(modem_message_line(0), c.ends ? "ALPHA LEFT" : "");
        EXPECT_STREQ(modem_message_line(1), c.ends ? "Data link lost - Select network channel" : "");
        if (!c.ends) {
            EXPECT_LT(find_node(leaver), 0) << "the leaver still in the channel";
            EXPECT_EQ(net_game().other_player_count, c.third_machine ? 1 : 0);
        }
        TearDown();
        SetUp();
    }
    clear_modem_messages();
}

// The one other machine told its seat and left before either pressed "Start Game": this player's
// press, now on that seat, finds no one to play with, not a clash with a machine that is gone, and
// not a channel whose names are out of step where the leaver sorted before this machine.
TEST_F(TwoPlayerMessages, AStartGameAfterTheOnlyOtherMachineLeftUnpressedFindsNoOneThere) {
    for (const int other : {1, 0}) {
        SCOPED_TRACE(other ? "the other after this machine" : "the other before this machine");
        const int own = 1 - other;
        for (int node = 0; node < 2; ++node) {
            net_nodes[node].self = node == own;
            net_nodes[node].name = node == own ? "ALPHA" : "BRAVO";
            std::snprintf(net_game().players[node].name, sizeof net_game().players[node].name, "%s", net_nodes[node].name.c_str());
        }
        std::snprintf(net_game().own_network_name, sizeof net_game().own_network_name, "ALPHA");
        net_game().own_player_number = own;
        net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
        two_player_connect_type = CONNECT_NETWORK;
        clear_modem_messages();
        item_from_other(MENU_PLAYER_1, EV_SELECT, other);
        NetMessage quit = {NET_MSG_PLAYER_QUIT, "BRAVO", other, other, 0, 0};
        receive_set_up_quit(quit);
        two_player_choices.position = 0;  // the player's own choice since, "Player 1"
        Event press = {EV_SELECT, 0, 0, 0, 0};
        start_game_button(nullptr, press);
        EXPECT_STREQ(modem_message_line(0), "Taking off");
        EXPECT_STREQ(modem_message_line(1), "You must have one other player");
        EXPECT_EQ(net_game().network_active, 1) << "still in the channel for the next machine";
        two_player_connect_type = CONNECT_DIRECT;
        clear_modem_messages();
        TearDown();
        SetUp();
    }
}

void settings_from_player_one();

// Player 1, this machine between a third machine and player 2 in the channel, starts a mission's
// flight. Ahead of player 2's "Start Game" it numbered the third machine too, while player 2, whose
// press the third machine refuses, took off only once it had gone and numbered the two alone: each
// read the other's blocks as sent in another's name, or flew the other's aircraft, and player 1
// flew alone. Now it numbers the two alone, as player 2 will, and takes the slot of its number;
// with player 2 pressed, both take off now and number the channel alike.
TEST_F(TwoPlayerMessages, AFlightNumbersItsPlayersAsThePartnerWill) {
    for (const bool partner_pressed : {false, true}) {
        SCOPED_TRACE(partner_pressed ? "player 2 pressed" : "player 2 yet to press");
        net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
        for (int node = 0; node < 3; ++node) {
            net_nodes[node].active = node > 0;  // the third machine, node 0, enters after the pairing
            net_nodes[node].self = node == 1;
        }
        net_game().own_player_number = 1;
        pair_with_other_machine();
        if (partner_pressed) settings_from_other({GAME_TWO_PLAYER_MISSION, 1, 0, 0, 0}, 2);
        net_nodes[0].active = 1;
        start_two_player_game();
        const int own = partner_pressed ? 1 : 0;
        EXPECT_EQ(net_game().own_player_number, own);
        EXPECT_EQ(find_own_node(), own);
        for (int player = 0; player < 3; ++player)
            EXPECT_EQ(net_game().players[player].slot_state == player, player == own) << "slot " << player << " taken";
        EXPECT_EQ(count_other_nodes(), partner_pressed ? 2 : 1);
        TearDown();
        SetUp();
    }
}

// The front end built whole over the generated data. Building it starts the menus' threads, which
// outlive a test, so each build runs in a child process of its own that prints what it found.
class PartnerLeavesTheMenus : public MenuObjects {
protected:
    void SetUp() override {
        MenuObjects::SetUp();
        set_display_size(640, 480);
        set_display_clip(0, 0, 639, 479);
    }
    // This machine, node 0, as player 2 of a mission set up over the network with node 1.
    static void player_two_of_a_network_mission() {
        for (int node = 0; node < 2; ++node) {
            net_nodes[node] = {};
            net_nodes[node].active = 1;
            net_nodes[node].self = node == 0;
            net_nodes[node].address[NET_ADDRESS_SIZE - 1] = uint8_t(node);
        }
        net_game().own_player_number = 0;
        net_game().connection_mode = CONNECTION_NETWORK;
        net_game().network_active = 1;
        net_game().game_mode = two_player_game_type = GAME_TWO_PLAYER_MISSION;
        two_player_choices.position = 1;
        two_player_position = 2;
    }
    // CHARLIE, a third machine, enters the channel as this node.
    static void third_machine_enters(int node) {
        net_nodes[node] = {};
        net_nodes[node].active = 1;
        net_nodes[node].address[NET_ADDRESS_SIZE - 1] = uint8_t(node);
    }
    // Player 2, node 2, takes the settings of player 1, node 1; then a third machine enters, sorted
    // before both as node 0. Each node and slot holds its machine's name, as their announces put it.
    static void led_as_a_third_machine_enters_first() {
        player_two_of_a_network_mission();
        forget_other_machine();
        net_nodes[0] = {};
        third_machine_enters(2);
        net_nodes[2].self = 1;
        net_game().own_player_number = 2;
        settings_from_player_one();
        third_machine_enters(0);
        const char* const names[] = {"CHARLIE", "ALPHA", "BRAVO"};
        for (int node = 0; node < 3; ++node) {
            net_nodes[node].name = names[node];
            std::snprintf(net_game().players[node].name, sizeof net_game().players[node].name, "%s", names[node]);
        }
        std::snprintf(net_game().own_network_name, sizeof net_game().own_network_name, "BRAVO");
    }
    // Player 2's own "Start Game" of the mission: its Game Screen up, paired with the one other
    // machine, its screens handed to player 1.
    static void own_start_game() {
        set_game_flow(FLOW_SINGLE_MISSION);
        screen_stack[screen_depth++] = game_screen;
        pair_with_other_machine();
        hand_screens_to_remote_control();
    }
    // What player 2 can use: the Game Screen's Back, its "Remote Controlled", "Load Mission" and
    // the briefing's "Takeoff", each 1 when shown.
    static void print_screens() {
        for (UiObject* object : {find(game_screen, "Small Back Button"), find(game_screen, "Remote Controlled message"),
                                 find(missions_select_screen, "Load Mission"), map_widgets().briefing_takeoff_button})
            std::fprintf(stderr, "%d", object && (object->flags & UIF_SHOWN) ? 1 : 0);
        std::fprintf(stderr, "\n");
    }
};

// Player 2's screens, handed to player 1, come back when player 1 leaves; not when another
// machine in the channel does.
TEST_F(PartnerLeavesTheMenus, TheScreensComeBackWhenThePartnerLeaves) {
    auto player_two = [] {
        create_menu_screens();
        player_two_of_a_network_mission();
        for (int node = 0; node < 3; ++node) {
            net_nodes[node] = {};
            net_nodes[node].active = node < 2;  // the third machine joins after the two agreed
            net_nodes[node].self = node == 0;
            net_nodes[node].address[NET_ADDRESS_SIZE - 1] = uint8_t(node);
        }
        pair_with_other_machine();
        net_nodes[2].active = 1;
        net_game().network_active = 1;
        hand_screens_to_remote_control();
        print_screens();
        for (const char* leaver : {"CHARLIE", "ALPHA"}) {
            NetMessage quit = {NET_MSG_PLAYER_QUIT, "", 0, 0, 0, 0};
            std::strcpy(quit.name, leaver);
            quit.sender = quit.node = leaver[0] == 'C' ? 2 : 1;
            receive_set_up_quit(quit);
            print_screens();
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(player_two(), testing::ExitedWithCode(0), "^0100\n0100\n1011\n$");
}

// "Start Game", each time the two-player screen is shown (or a combat comes back to it), where a
// press acts, and only there: with no link it starts the link test; in the idle exchange, or once
// a Back still being acknowledged has ended in it, it crosses to the other machine and both test
// the link again; on the network it is answered. While a link test or the agreement runs, a press
// would do nothing. Built whole as above, in a child process; the other machine's bytes wait on an
// in-memory cable, and the clock's periods stand in for the link's thread.
class TwoPlayerScreenShown : public PartnerLeavesTheMenus {};

TEST_F(TwoPlayerScreenShown, StartGameIsShownWhereAPressActsAndHiddenWhereItWouldDoNothing) {
    auto pressed = [] {
        create_menu_screens();
        platform::set_clock_mode(platform::ClockMode::VIRTUAL);
        start_timer();
        platform::set_period_listener(step_as_link_thread);
        UiObject* button = find(two_player_screen, "Start Game");
        struct Case {
            int connect, linked, modem, exchange;
            std::vector<uint8_t> other_sends;
        };
        const Case cases[] = {
            {CONNECT_DIRECT, 0, MODEM_IDLE, EXCHANGE_IDLE, {}},
            {CONNECT_DIRECT, 1, MODEM_EXCHANGE, EXCHANGE_LINK_TEST, {}},
            {CONNECT_DIRECT, 1, MODEM_EXCHANGE, EXCHANGE_MENU_DATA, {}},
            {CONNECT_MODEM, 1, MODEM_EXCHANGE, EXCHANGE_LINK_TEST, {}},
            {CONNECT_DIRECT, 1, MODEM_EXCHANGE, EXCHANGE_IDLE, {MENU_NOTHING}},
            {CONNECT_DIRECT, 1, MODEM_EXCHANGE, EXCHANGE_BACK_ACK, {1, MENU_NOTHING}},
            {CONNECT_NETWORK, 0, MODEM_IDLE, EXCHANGE_LINK_TEST, {}},
        };
        Event click = {EV_SELECT, 0, 0, 410, 0};
        for (const Case& c : cases) {
            SerialPair cable(false);
            two_player_connect_type = c.connect;
            two_player_choices.com_port = 0;
            linked_game = 0;
            modem_state = MODEM_IDLE;
            if (c.linked) {
                start_link_test();
                linked_game = 1;
                set_game_rules();
            }
            modem_state = c.modem;
            exchange_state = c.exchange;
            for (uint8_t byte : c.other_sends) cable.links[1].tx(&byte, 1);
            two_player_screen_shown();
            const bool shown = button && (button->flags & UIF_SHOWN);
            clear_modem_messages();
            start_game_button(nullptr, click);
            std::fprintf(stderr, "%d %s\n", shown ? 1 : 0, *modem_message_line(0) ? modem_message_line(0) : "-");
            close_serial_port();
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(pressed(), testing::ExitedWithCode(0),
                "^1 Testing Link\n0 -\n0 -\n0 -\n1 Testing Link\n1 Testing Link\n"
                "1 Not Connected to Network. Try another channel\n$");
}

// Player 2 took off into a mission and waits on its Game Screen under player 1's control: player
// 1's change of game type is another game, so player 2 follows back, its screens its own, told and
// its network game ended, rather than turning its own game type under the leader's screens.
TEST_F(PartnerLeavesTheMenus, AFollowerThatTookOffFollowsAChangeOfGameTypeBack) {
    auto player_two = [] {
        create_menu_screens();
        player_two_of_a_network_mission();
        set_game_flow(FLOW_SINGLE_MISSION);
        screen_stack[screen_depth++] = game_screen;
        hand_screens_to_remote_control();
        print_screens();
        NetMessage item = {NET_MSG_MENU_ITEM, "ALPHA", 1, 1, 0, 0};
        item.item = MENU_GAME_TYPE;
        item.event = {EV_SELECT, 0, 0, 0, 0};
        receive_menu_item(item);
        print_screens();
        std::fprintf(stderr, "%d %d %s\n", net_game().network_active, two_player_game_type == GAME_TWO_PLAYER_MISSION,
                     modem_message_line(0));
        std::_Exit(0);
    };
    EXPECT_EXIT(player_two(), testing::ExitedWithCode(0),
                "^0100\n1011\n0 1 Data link lost - Select network channel\n$");
}

// A partner that fell silent in a mission's set-up is given up where it must be announcing: from
// this machine's own "Start Game" on, or on player 2's screen from player 1's; never while it is
// known to fly (a combat's settings, before or after this machine took off into a mission, or a
// take-off item), nor before either "Start Game". Given up, this machine's screens are its own
// again and its network game ended with the line, on stderr too. Built whole, in a child process,
// which prints a line a case after six passes of the announcing thread, a second apart: the
// partner heard last before the first.
TEST_F(PartnerLeavesTheMenus, APartnerSilentInAMissionsSetUpIsGivenUpUnlessItFlies) {
    auto cases = [] {
        create_menu_screens();
        struct Case {
            bool own_start_game;
            int settings_type;  // the other's "Start Game" as player 1, of this game type; 0 none
            int item;           // then this item from it
            bool silent;
        };
        const Case cases[] = {
            {true, 0, 0, true},                               // dropped
            {true, 0, 0, false},                              // heard
            {true, 0, MENU_TAKE_OFF, true},                   // known to fly
            {true, GAME_COMBAT, 0, true},                     // known to fly
            {false, GAME_TWO_PLAYER_MISSION, 0, true},        // dropped
            {false, GAME_COMBAT, 0, true},                    // known to fly
            {false, 0, 0, true},                              // no "Start Game" yet
        };
        for (const Case& c : cases) {
            player_two_of_a_network_mission();
            forget_other_machine();
            clear_modem_messages();
            if (c.own_start_game) own_start_game();
            if (c.settings_type) {
                NetMessage settings = {};
                settings.code = NET_MSG_TWO_PLAYER_SETTINGS;
                settings.node = 1;
                settings.settings[0] = c.settings_type;
                receive_two_player_settings(settings);
            }
            if (c.item) {
                NetMessage item = {NET_MSG_MENU_ITEM, "ALPHA", 1, 1, 0, 0};
                item.item = c.item;
                item.event = {EV_SELECT, 0, 0, 0, 0};
                receive_menu_item(item);
            }
            touch_node(1);
            for (int pass = 0; pass < 6; ++pass) {
                if (!c.silent) touch_node(1);
                drop_silent_partner();
                tick_count += CLOCK_RATE / 2;
            }
            std::fprintf(stderr, "%d %d %d %s\n", net_game().network_active, screens_under_remote_control(),
                         is_node_active(1), modem_message_line(0));
            if (c.own_start_game) screen_depth = 0;
            return_screens_to_local_control();
            set_game_flow(FLOW_NONE);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(cases(), testing::ExitedWithCode(0),
                "^vyr: Data link lost - Select network channel\n0 0 0 Data link lost - Select network channel\n1 1 1 \n"
                "1 1 1 \n1 1 1 \nvyr: Data link lost - Select network channel\n0 0 0 Data link lost - Select network "
                "channel\n1 0 1 \n1 0 1 \n$");
}

// ALPHA, node 1, as player 1 of a mission: its "Start Game" settings, and a menu item of its own.
void settings_from_player_one() {
    NetMessage settings = {};
    settings.code = NET_MSG_TWO_PLAYER_SETTINGS;
    settings.node = 1;
    settings.settings[0] = GAME_TWO_PLAYER_MISSION;
    receive_two_player_settings(settings);
}
// A line rides in the event's x, as player 1's list sends it.
void item_from_player_one(int item, int line = 0) {
    NetMessage message = {NET_MSG_MENU_ITEM, "ALPHA", 1, 1, 0, 0};
    message.item = item;
    message.event = {EV_SELECT, 0, line, 0, 0};
    receive_menu_item(message);
}

// A follower that took off waits on its Game Screen: the leader's line and Load belong on the list
// its zone puts up, and taken here they loaded a line of another visit's list. Each is dropped and
// counted, and nothing is chosen.
TEST_F(PartnerLeavesTheMenus, ALineOrALoadBeforeTheLeadersZoneIsDropped) {
    auto follower = [] {
        create_menu_screens();
        player_two_of_a_network_mission();
        own_start_game();
        const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
        for (int item : {MENU_MISSION_LINE, MENU_MISSION_NEXT}) item_from_player_one(item);
        std::fprintf(stderr, "%d %d %d\n", net_drop_counts[NET_DROP_NOT_HERE] - dropped, current_mission != nullptr,
                     screen_stack[screen_depth - 1] == game_screen);
        std::_Exit(0);
    };
    EXPECT_EXIT(follower(), testing::ExitedWithCode(0), "^2 0 1\n$");
}

// Player 1 was heard taking off, before player 2's own "Start Game" or after it where no map showed,
// or with player 2 unpressed while a third machine passed through the channel (in after player 1's
// "Start Game", out after its Takeoff): it waits for player 2, announcing nothing, and is not given
// up through its take-off wait (seven start positions 10 s apart); after it, player 2 is freed as
// from any silent partner. Built whole, in a child process on the virtual clock, which prints a
// line a case: within the wait, then after.
TEST_F(PartnerLeavesTheMenus, ALeaderHeardTakingOffIsWaitedForThroughItsTakeOffWait) {
    enum Press { AFTER_TAKE_OFF, BEFORE_TAKE_OFF, UNPRESSED };
    struct Case {
        Press press;
        bool third_machine;
    };
    auto cases = [] {
        create_menu_screens();
        platform::set_clock_mode(platform::ClockMode::VIRTUAL);
        start_timer();
        for (const Case c : {Case{AFTER_TAKE_OFF, false}, Case{BEFORE_TAKE_OFF, false}, Case{UNPRESSED, true}}) {
            player_two_of_a_network_mission();
            forget_other_machine();
            clear_modem_messages();
            settings_from_player_one();
            if (c.press == BEFORE_TAKE_OFF) own_start_game();
            if (c.third_machine) third_machine_enters(2);
            item_from_player_one(MENU_TAKE_OFF);
            if (c.third_machine) receive_set_up_quit(NetMessage{NET_MSG_PLAYER_QUIT, "CHARLIE", 2, 2, 0, 0});
            if (c.press == AFTER_TAKE_OFF) own_start_game();
            for (const int periods : {TAKE_OFF_WAIT_TICKS / 2 - 100, 200}) {  // a period is two clock units
                platform::advance_virtual_clock(periods);
                net_nodes[1].last_heard = read_coarse_clock() - NET_DROP_TICKS - 1;
                for (int pass = 0; pass < 6; ++pass) drop_silent_partner();
                std::fprintf(stderr, "%d %s\n", net_game().network_active, modem_message_line(0));
            }
            screen_depth = 0;
            return_screens_to_local_control();
            set_game_flow(FLOW_NONE);
        }
        std::_Exit(0);
    };
    std::string waited;
    for (int c = 0; c < 3; ++c) waited += "1 \nvyr: Data link lost - Select network channel\n0 Data link lost - Select network channel\n";
    EXPECT_EXIT(cases(), testing::ExitedWithCode(0), "^" + waited + "$");
}

// Player 2, unpressed, keeps player 1's choices and watches for player 1's announces, not for those
// of a third machine in the channel sorted before it: that machine fallen silent frees no one, and
// player 1 fallen silent is given up however well the third is heard. Built whole, in a child
// process, which prints, a case a line (after the lost link's when one is told), whether the
// network game goes on after six passes.
TEST_F(PartnerLeavesTheMenus, Player2WatchesItsLeaderNotAThirdMachineSortedBeforeIt) {
    auto cases = [] {
        create_menu_screens();
        for (const bool leader_silent : {false, true}) {
            led_as_a_third_machine_enters_first();
            touch_node(0);
            touch_node(1);
            for (int pass = 0; pass < 6; ++pass) {
                touch_node(leader_silent ? 0 : 1);
                drop_silent_partner();
                tick_count += CLOCK_RATE / 2;
            }
            std::fprintf(stderr, "%d\n", net_game().network_active);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(cases(), testing::ExitedWithCode(0), "^1\nvyr: Data link lost - Select network channel\n0\n$");
}

// A third machine sorted before both left while player 1 waited silent in its take-off, sending no
// name: the nodes moved up, and player 2's press found the third machine's name in player 1's new
// slot and was refused ("Not logged in properly. Try another channel"). Built whole, in a child
// process, the display's requests served, which prints the message lines the press leaves.
TEST_F(PartnerLeavesTheMenus, APressAfterAThirdMachineSortedFirstLeftIsTaken) {
    auto pressed = [] {
        start_headless_system();
        create_menu_screens();
        current_pilot_log = create_pilot_log();
        set_log_status(current_pilot_log, LOG_STATUS_ACTIVE);
        led_as_a_third_machine_enters_first();
        item_from_player_one(MENU_TAKE_OFF);
        receive_set_up_quit(NetMessage{NET_MSG_PLAYER_QUIT, "CHARLIE", 0, 0, 0, 0});
        two_player_connect_type = CONNECT_NETWORK;
        clear_modem_messages();
        Event press = {EV_SELECT, 0, 0, 0, 0};
        start_game_button(nullptr, press);
        std::fprintf(stderr, "%s|%s\n", modem_message_line(0), modem_message_line(1));
        std::_Exit(0);
    };
    EXPECT_EXIT(pressed(), testing::ExitedWithCode(0), "^Taking off\\|\n$");
}

// Player 1's line, heard on player 2's two-player screen, waits for player 2's own "Start Game" and
// is pressed on its list then, when the machine paired at the press is player 1; not when a third
// machine in the channel is paired instead. Built whole, in a child process: a line past the list
// clears the chosen mission, which prints 1 when pressed.
TEST_F(PartnerLeavesTheMenus, TheLeadersKeptLineIsPressedOnlyForTheLeaderPairedAtThePress) {
    auto cases = [] {
        create_menu_screens();
        for (const bool third_machine : {false, true}) {
            player_two_of_a_network_mission();
            forget_other_machine();
            settings_from_player_one();
            const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
            item_from_player_one(MENU_MISSION_LINE, MENU_MISSION_LINES - 1);
            if (third_machine) {
                net_nodes[1].active = 0;
                third_machine_enters(2);
            }
            own_start_game();
            screen_stack[screen_depth++] = missions_select_screen;
            Mission chosen = {};
            current_mission = &chosen;
            catch_up_with_leader();
            std::fprintf(stderr, "%d %d\n", net_drop_counts[NET_DROP_NOT_HERE] - dropped, current_mission != &chosen);
            current_mission = nullptr;
            screen_depth = 0;
            return_screens_to_local_control();
            set_game_flow(FLOW_NONE);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(cases(), testing::ExitedWithCode(0), "^0 1\n0 0\n$");
}

// What player 2 catches up with: of player 1's choices heard before its own "Start Game" (Israel,
// the first line, Load and Takeoff, then a case's own), only those still standing. A step taken
// again drops the steps taken after it, and player 1's leaving or its new "Start Game" after player
// 2's drops them all; a third machine's leaving drops none. The catch-up comes after player 1's
// take-off wait, so that a Takeoff still kept is dropped and counted rather than flown. Each case is
// built whole over the generated missions in a child process of its own, the display's requests
// served (the screens fade), and prints the screen player 2 shows, the number of the mission it
// chose (0 none) and the choices it dropped, which only a Takeoff past the wait is.
class LateFollower : public PartnerLeavesTheMenus {};

TEST_F(LateFollower, CatchesUpOnlyWithTheLeadersChoicesStillStanding) {
    enum Then { KOREA, SECOND_LINE, LOAD, LEADER_LEAVES, THIRD_MACHINE_LEAVES, OWN_START_GAME, LEADERS_START_GAME };
    struct Case {
        const char* name;
        std::vector<Then> then;
        const char* screen;
        int mission, dropped;
    };
    const Case cases[] = {
        {"another zone", {KOREA}, "Missions Select Screen", 0, 0},
        {"another line", {SECOND_LINE}, "Missions Select Screen", 2, 0},
        {"Load again", {LOAD}, "Map Screen", 1, 0},
        {"player 1 leaves", {LEADER_LEAVES}, "Game Screen", 0, 0},
        {"a third machine leaves", {THIRD_MACHINE_LEAVES}, "Map Screen", 1, 1},
        {"player 1's Start Game after player 2's", {OWN_START_GAME, LEADERS_START_GAME}, "Game Screen", 0, 0},
    };
    auto follower = [](const Case& c) {
        start_headless_system();
        create_menu_screens();
        load_mission_catalogue();
        current_pilot_log = create_pilot_log();
        set_log_status(current_pilot_log, LOG_STATUS_ACTIVE);
        player_two_of_a_network_mission();
        net_nodes[2].address[NET_ADDRESS_SIZE - 1] = 2;  // CHARLIE's, once in the channel
        settings_from_player_one();
        for (int item : {MENU_WAR_ZONE_1, MENU_MISSION_LINE, MENU_MISSION_NEXT, MENU_TAKE_OFF}) item_from_player_one(item);
        bool started = false;
        for (const Then then : c.then) {
            switch (then) {
            case KOREA: item_from_player_one(MENU_WAR_ZONE_1 + 1); break;
            case SECOND_LINE: item_from_player_one(MENU_MISSION_LINE, 1); break;
            case LOAD: item_from_player_one(MENU_MISSION_NEXT); break;
            case LEADER_LEAVES: receive_set_up_quit(NetMessage{NET_MSG_PLAYER_QUIT, "ALPHA", 1, 1, 0, 0}); break;
            case THIRD_MACHINE_LEAVES: receive_set_up_quit(NetMessage{NET_MSG_PLAYER_QUIT, "CHARLIE", 2, 2, 0, 0}); break;
            case OWN_START_GAME:
                own_start_game();
                started = true;
                break;
            case LEADERS_START_GAME: settings_from_player_one(); break;
            }
        }
        if (!started) own_start_game();
        platform::advance_virtual_clock(TAKE_OFF_WAIT_TICKS / 2);  // a period is two clock units
        const int32_t dropped = net_drop_counts[NET_DROP_NOT_HERE];
        catch_up_with_leader();
        std::fprintf(stderr, "%s %d %d\n", screen_stack[screen_depth - 1]->name, current_mission ? current_mission->number : 0,
                     net_drop_counts[NET_DROP_NOT_HERE] - dropped);
        std::_Exit(0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = std::string(c.screen) + " " + std::to_string(c.mission) + " " + std::to_string(c.dropped);
        EXPECT_EXIT(follower(c), testing::ExitedWithCode(0), "^" + shown + "\n$");
    }
}

// A machine too busy to run its announcing thread's passes hears its partner late too: the
// partner's silence is counted in those passes, so a partner heard between passes however far
// apart stays, and one last heard before the first pass goes at the sixth, on a busy machine as on
// an idle one. Prints the pass at which each case's partner was given up, 0 for none in ten.
TEST_F(PartnerLeavesTheMenus, APartnersSilenceIsCountedInThisMachinesOwnPasses) {
    auto cases = [] {
        create_menu_screens();
        struct Case {
            int apart;  // ticks between passes
            bool heard;  // between each two passes, more than the lobby's drop time before the next
        };
        for (const Case& c : {Case{CLOCK_RATE, false}, Case{3 * NET_DROP_TICKS, false}, Case{3 * NET_DROP_TICKS, true}}) {
            player_two_of_a_network_mission();
            forget_other_machine();
            own_start_game();
            tick_count += c.apart / 2;
            touch_node(1);
            int given_up = 0;
            for (int pass = 1; pass <= 10 && !given_up; ++pass) {
                tick_count += c.apart / 2;
                if (c.heard) net_nodes[1].last_heard = read_coarse_clock() - NET_DROP_TICKS - 1;
                drop_silent_partner();
                if (!net_game().network_active) given_up = pass;
            }
            std::fprintf(stderr, "%d\n", given_up);
            screen_depth = 0;
            return_screens_to_local_control();
            set_game_flow(FLOW_NONE);
        }
        std::_Exit(0);
    };
    const std::string lost = "vyr: Data link lost - Select network channel\n";
    EXPECT_EXIT(cases(), testing::ExitedWithCode(0), "^" + lost + "6\n" + lost + "6\n0\n$");
}

}  // namespace
}  // namespace vyr
