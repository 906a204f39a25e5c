// The other machine's two-player set-up over the network: its menu items pressed on this
// machine's rows, its settings taken over when it presses "Start Game", and its leaving.
#include "source/sknet/two_player_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/graphics/ddraw.h"
#include "library/network/transport.h"
#include "library/ui/object.h"
#include "source/flight.h"
#include "source/menus/front_end.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/missions/mission_select.h"
#include "source/menus/screens.h"
#include "source/sknet/link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_players.h"
#include "source/sknet/two_player.h"
#include "tests/source/menus/menu_objects.h"

namespace vyr {
namespace {

class TwoPlayerMessages : public testing::Test {
protected:
    void SetUp() override {
        two_player_choices = TwoPlayerChoices{};
        two_player_game_type = 1;
        two_player_position = 1;
        own_player_number = 0;
    }
    void TearDown() override {
        two_player_position = 1;
        own_player_number = -1;
        in_flight = 0;
    }
    static void item_from_other(int item, int type = EV_SELECT) {
        NetMessage message = {NET_MSG_MENU_ITEM, "BRAVO", 1, 1, 0, 0};
        message.item = item;
        message.event = {type, 0, 0, 0, 0};
        receive_menu_item(message);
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
        NetMessage message = {};
        message.code = NET_MSG_TWO_PLAYER_SETTINGS;
        message.sender = -1;
        std::copy(std::begin(c.settings), std::end(c.settings), message.settings);
        receive_two_player_settings(message);
        EXPECT_EQ(two_player_game_type, c.settings[0]);
        EXPECT_EQ(two_player_choices.position, c.position);
        EXPECT_EQ(two_player_choices.weather, c.settings[2]);
        EXPECT_EQ(two_player_choices.start_time, c.settings[3]);
        EXPECT_EQ(two_player_choices.difficulty, c.settings[4]);
        EXPECT_EQ(two_player_position, c.player);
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
        for (int node = 0; node < 3; ++node) {
            net_nodes[node] = {};
            net_nodes[node].active = node < 2;  // the third machine joins after the two agreed
            net_nodes[node].self = node == 0;
            net_nodes[node].address[NET_ADDRESS_SIZE - 1] = uint8_t(node);
        }
        pair_with_other_machine();
        net_nodes[2].active = 1;
        network_active = 1;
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

}  // namespace
}  // namespace vyr
