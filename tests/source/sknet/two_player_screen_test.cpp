// The two-player screen's rows and message lines, as their choices and the settings they store.
#include "source/sknet/two_player_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "library/config/prefs.h"
#include "library/network/transport.h"
#include "source/base/net_game.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/two_player.h"

namespace vyr {
namespace {

// Each test starts from the default row choices, preferences loaded from no file and an empty
// message list, so every expected value below counts from those defaults.
class TwoPlayerRows : public testing::Test {
protected:
    void SetUp() override {
        load_prefs(nullptr);
        two_player_choices = TwoPlayerChoices{};
        clear_modem_messages();
    }
    void TearDown() override { close_prefs(); }
    // The select event handed to every row handler; only its type is set.
    Event select_ = {EV_SELECT, 0, 0, 0, 0};
};

// value starts at -1, so a name that get_pref_int writes nothing for reads as -1.
int stored(const char* name) {
    int value = -1;
    get_pref_int(name, &value);
    return value;
}

// Each port step also picks that port's interrupt line and stores both, so the IRQ follows the
// port rather than the IRQ row.
TEST_F(TwoPlayerRows, ChoosingAComPortChoosesAndStoresItsOwnInterruptLine) {
    com_port_plus(nullptr, select_);  // COM3
    EXPECT_EQ(two_player_choices.com_port, 2);
    EXPECT_EQ(two_player_choices.irq, 2);  // IRQ 4
    EXPECT_EQ(stored("COM_PORT"), 2);
    EXPECT_EQ(stored("IRQ_NUMBER"), 2);
    // This IRQ step is undone by the port change that follows, which sets IRQ 3 for COM2.
    irq_plus(nullptr, select_);
    com_port_minus(nullptr, select_);  // COM2
    EXPECT_EQ(two_player_choices.irq, 1);  // IRQ 3
    EXPECT_EQ(stored("IRQ_NUMBER"), 1);
    // From port 1, five steps down would reach -4; the expected 0 shows the port stops at its
    // first entry.
    for (int i = 0; i < 5; ++i) com_port_minus(nullptr, select_);
    EXPECT_EQ(two_player_choices.com_port, 0);  // no wrap
    for (int i = 0; i < 9; ++i) baud_rate_plus(nullptr, select_);
    EXPECT_EQ(two_player_choices.baud_rate, 7);
    EXPECT_EQ(stored("BAUD_RATE"), 7);
}

TEST_F(TwoPlayerRows, WeatherWrapsBothWays) {
    weather_minus(nullptr, select_);
    EXPECT_STREQ(weather_names[two_player_choices.weather], "Thick Fog");
    weather_plus(nullptr, select_);
    EXPECT_STREQ(weather_names[two_player_choices.weather], "Clear");
}

// Successive presses move the link position from 2 to 1.
TEST_F(TwoPlayerRows, PositionSetsTheLinkPosition) {
    position_button(nullptr, select_);
    EXPECT_EQ(two_player_position, 2);
    position_button(nullptr, select_);
    EXPECT_EQ(two_player_position, 1);
}

TEST_F(TwoPlayerRows, AThirteenthMessageMovesTheFirstOutOfView) {
    for (int i = 1; i <= 13; ++i) add_modem_message(("line " + std::to_string(i)).c_str());
    EXPECT_STREQ(modem_message_line(0), "line 2");
    EXPECT_STREQ(modem_message_line(MODEM_MESSAGE_LINES - 1), "line 13");
    clear_modem_messages();
    EXPECT_STREQ(modem_message_line(0), "");
}

TEST_F(TwoPlayerRows, ThePhoneNumberTakesFortyNineDialCharactersAndNoLetter) {
    // Sends one character as an EV_KEY event, with the character code in the event's third field.
    auto type = [&](int c) {
        Event key = {EV_KEY, 0, c, 0, 0};
        type_phone_number(nullptr, key);
    };
    type(27);  // Escape empties it
    // Of these ten keys, the letters and the space are refused, while the digit and the
    // punctuation are kept in order.
    for (int c : {'5', 'a', '%', 'Z', '*', '+', ',', '-', '\\', ' '}) type(c);
    // No field drawn here, so only the length bounds it.
    EXPECT_STREQ(two_player_phone_number(), "5%*+,-\\");
    // After the seven kept characters, sixty more would make 67; only 49 in all are kept.
    for (int i = 0; i < 60; ++i) type('9');
    EXPECT_EQ(std::string(two_player_phone_number()).size(), 49u);
    // Code 8 removes the last character, taking 49 down to 48.
    type(8);
    EXPECT_EQ(std::string(two_player_phone_number()).size(), 48u);
}

// Each case breaks one condition in turn: own player number -1, network not active, an empty name
// for node 1, a name that differs from its slot's; the last case meets them all.
TEST_F(TwoPlayerRows, OverTheNetworkStartGameNeedsBothPlayersInTheChannelUnderTheirNames) {
    struct Case {
        int32_t active;  // 0: the game ended here, as when the other machine left it
        int own_number;
        const char* node_name;  // node 1's, against its slot's "BRAVO"
        const char* shown;
    };
    const Case cases[] = {
        {1, -1, "BRAVO", "Not Connected to Network. Try another channel"},
        {0, 0, "BRAVO", "Not Connected to Network. Try another channel"},
        {1, 0, "", "You must have another player"},
        {1, 0, "ZULU", "Not logged in properly. Try another channel"},
        {1, 0, "BRAVO", "Taking off"},
    };
    two_player_connect_type = CONNECT_NETWORK;
    two_player_game_type = GAME_COMBAT;
    for (const Case& c : cases) {
        net_game().network_active = c.active;
        net_game().own_player_number = c.own_number;
        const char* const names[2] = {"ALPHA", c.node_name};
        // Neither node is this machine's own: the combat's take-off checks after "Taking off" find
        // one player too many and start nothing.
        for (int node = 0; node < 2; ++node) {
            net_nodes[node] = {};
            net_nodes[node].active = 1;
            net_nodes[node].name = names[node];
            std::snprintf(net_game().players[node].name, sizeof net_game().players[node].name, "%s", node ? "BRAVO" : "ALPHA");
        }
        // The outcome is read from the first message line, which is cleared after each case so the
        // next starts empty.
        start_game_button(nullptr, select_);
        EXPECT_STREQ(modem_message_line(0), c.shown);
        clear_modem_messages();
    }
    // Puts back the shared network state so later tests start from a direct connection with no
    // nodes and no own player number.
    for (int node = 0; node < 2; ++node) net_nodes[node] = {};
    net_game().network_active = 0;
    set_game_rules();  // a single player's again, as the checks found them
    net_game().own_player_number = -1;
    two_player_connect_type = CONNECT_DIRECT;
}

}  // namespace
}  // namespace vyr
