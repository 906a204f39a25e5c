// The set-up exchange of this machine against a scripted other machine on an in-memory cable:
// the other machine's frames wait on the wire before each step, and its answers are read after.
#include "source/sknet/setup_exchange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/network/secure.h"
#include "library/network/serial_port.h"
#include "library/system/event.h"
#include "library/system/timer.h"
#include "platform/timer/timer.h"
#include "source/base/net_game.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/menu_choice.h"
#include "source/sknet/modem_link.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"
#include "tests/library/network/serial_pair.h"
#include "tests/source/sknet/link_thread.h"

namespace vyr {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<std::string> pressed;

std::string last_message() {
    std::string last;
    for (int i = 0; i < MODEM_MESSAGE_LINES; ++i)
        if (*modem_message_line(i)) last = modem_message_line(i);
    return last;
}

class SetUpExchange : public testing::Test {
protected:
    void SetUp() override {
        platform::set_clock_mode(platform::ClockMode::VIRTUAL);
        ASSERT_TRUE(start_timer());
        pair_.emplace(false);
        pressed.clear();
        presses_ = {[](int zone) { pressed.push_back("zone " + std::to_string(zone)); },
                    [] { pressed.push_back("next"); },
                    [](int line) { pressed.push_back("line " + std::to_string(line)); },
                    [] { pressed.push_back("take-off"); }, [] { pressed.push_back("start"); },
                    [] { pressed.push_back("map exit"); }, [] { pressed.push_back("close"); }};
        set_exchange_presses(presses_);
        clear_modem_messages();
        // Each test is a new run of the game: no choice of an earlier one was sent.
        forget_menu_choices();
        two_player_choices = TwoPlayerChoices{};
        two_player_choices.com_port = 0;
        two_player_connect_type = CONNECT_DIRECT;
        two_player_game_type = 1;
        two_player_position = 1;
        linked_game = 1;
        net_game().connection_mode = CONNECTION_DIRECT;
        net_game().game_mode = GAME_COMBAT;
        start_link_test();
        other().reset();
    }
    void TearDown() override {
        close_serial_port();
        stop_timer();
        flush_events();
        set_exchange_presses({});
        linked_game = 0;
        net_game().connection_mode = CONNECTION_NONE;
        net_game().game_mode = GAME_SINGLE;
        modem_state = MODEM_IDLE;
    }

    // Each case of a table starts again with a fresh cable.
    void restart() {
        TearDown();
        SetUp();
    }
    SecureLink& other() { return pair_->links[1]; }
    void other_sends(Bytes bytes) { other().tx(bytes.data(), static_cast<int>(bytes.size())); }
    Bytes other_receives(int length) {
        Bytes bytes(static_cast<size_t>(length));
        EXPECT_EQ(other().rx(bytes.data(), length, false), SECURE_OK);
        return bytes;
    }
    // One step of this machine with the other's frame already on the wire.
    void step_with(Bytes from_other) {
        other_sends(std::move(from_other));
        exchange_menu_data();
    }
    std::vector<std::string> messages() {
        std::vector<std::string> lines;
        for (int i = 0; i < MODEM_MESSAGE_LINES; ++i)
            if (*modem_message_line(i)) lines.push_back(modem_message_line(i));
        return lines;
    }
    void link_test() {
        step_with({1});
        EXPECT_EQ(other_receives(1), Bytes({1}));
        ASSERT_EQ(exchange_state, EXCHANGE_MENU_DATA);
    }
    // The other machine's menu data: game type, position, weather, start time, difficulty.
    void menu_data(int game, int position, int weather = 0, int start_time = 0, int difficulty = 0) {
        step_with({3, uint8_t(game), uint8_t(position), uint8_t(weather), uint8_t(start_time), uint8_t(difficulty), 0});
        other_receives(MENU_DATA_SIZE);
    }
    void agree_on_single_missions_as_player_2() {
        two_player_game_type = 2;
        two_player_choices.position = 1;
        two_player_position = 2;
        link_test();
        menu_data(2, 0);
        ASSERT_EQ(exchange_state, EXCHANGE_BRANCH);
        exchange_menu_data();
        ASSERT_EQ(exchange_state, EXCHANGE_WAR_ZONE);
    }
    // One choice byte from player 1, acknowledged by this machine.
    void follow(uint8_t choice) {
        step_with({choice});
        EXPECT_EQ(other_receives(1), Bytes({1})) << int(choice);
    }

    std::optional<SerialPair> pair_;
    ExchangePresses presses_;
};

TEST_F(SetUpExchange, TheLinkTestAndMenuDataGoBothWays) {
    two_player_choices.weather = 2;
    two_player_choices.difficulty = 1;
    step_with({1});
    EXPECT_EQ(other_receives(1), Bytes({1}));
    other_sends({3, 1, 1, 0, 0, 0, 0});
    exchange_menu_data();
    EXPECT_EQ(other_receives(MENU_DATA_SIZE), Bytes({3, 1, 0, 2, 0, 1, 0}));
    EXPECT_EQ(messages(), std::vector<std::string>({"Testing Link", "Machines Linked", "Menu data sent",
                                                    "Received other machine's menu data"}));
    EXPECT_EQ(exchange_state, EXCHANGE_BRANCH);
    EXPECT_EQ(secure_link.timeout(), SECURE_TIMEOUT_LONG);
    exchange_menu_data();  // combat: the dialogue goes idle, ready for the next link test
    EXPECT_EQ(modem_state, MODEM_IDLE);
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
}

TEST_F(SetUpExchange, MismatchedChoicesAreShownAndNoGameStarts) {
    struct Case {
        int own_game, own_position, other_game, other_position;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {1, 0, 1, 0, {"Error, both players set to Red Leader!"}},
        {2, 1, 2, 1, {"Error, both players set to Wingman!"}},
        {1, 0, 2, 1, {"Error, both players must pick Single Missions or ", "Combat!"}},
        {2, 0, 1, 1, {"Error, both players must pick Combat or ", "Single Missions!"}},
    };
    for (const Case& c : cases) {
        restart();
        two_player_game_type = c.own_game;
        two_player_choices.position = c.own_position;
        link_test();
        menu_data(c.other_game, c.other_position);
        std::vector<std::string> shown = messages();
        shown.erase(shown.begin(), shown.end() - static_cast<long>(c.shown.size()));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(exchange_state, EXCHANGE_IDLE);
        EXPECT_EQ(modem_state, MODEM_EXCHANGE);
    }
}

// A lobby leaves its own game type behind (4 deathmatch, 5 capture the flag, 7), and the serial
// path once carried types up to 255: whatever this machine's own type, the check names the other's
// choice and its own from its tables, as the screen shows them, and agrees only on the same game.
TEST(CheckMenuData, ReadsItsNamesInRangeWhateverThisMachinesOwnType) {
    struct Case {
        int own_game, other_game;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0, 1, {"Error, both players must pick Combat or ", "Single Player!"}},
        {3, 2, {"Error, both players must pick Single Missions or ", "Combat!"}},
        {4, 1, {"Error, both players must pick Combat or ", "Combat!"}},
        {5, 2, {"Error, both players must pick Single Missions or ", "Combat!"}},
        {255, 1, {"Error, both players must pick Combat or ", "Combat!"}},
        {2, 2, {}},
    };
    auto shown_by = [](int own_game, int own_position, int other_game) {
        clear_modem_messages();
        two_player_game_type = own_game;
        two_player_choices.position = own_position;
        const uint8_t other[MENU_DATA_SIZE] = {3, uint8_t(other_game), 0, 0, 0, 0, 0};
        const int agreed = check_menu_data(other);
        std::vector<std::string> lines;
        for (int i = 0; i < MODEM_MESSAGE_LINES; ++i)
            if (*modem_message_line(i)) lines.push_back(modem_message_line(i));
        return std::make_pair(agreed, lines);
    };
    for (const Case& c : cases) EXPECT_EQ(shown_by(c.own_game, 1, c.other_game).second, c.shown) << c.own_game;
    for (int own = 0; own < 256; ++own)
        for (int other : {1, 2})
            for (int position : {0, 1}) {
                const auto [agreed, lines] = shown_by(own, position, other);
                EXPECT_EQ(agreed, own == other && position == 1) << own << " " << other << " " << position;
                EXPECT_EQ(lines.size(), size_t(agreed ? 0 : own == other ? 1 : 2)) << own << " " << other;
            }
    clear_modem_messages();
    two_player_game_type = 1;
    two_player_choices = TwoPlayerChoices{};
}

TEST_F(SetUpExchange, InCombatNightThickFogAndCrashingWin) {
    two_player_choices.weather = 1;
    link_test();
    menu_data(1, 1, 3, 1, 1);
    EXPECT_EQ(two_player_choices.weather, 3);
    EXPECT_EQ(two_player_choices.start_time, 1);
    EXPECT_EQ(two_player_choices.difficulty, 1);
    restart();
    two_player_choices = {0, 3, 1, 1, 0, 1, 5};
    link_test();
    menu_data(1, 1, 1, 0, 0);  // the other's Day, Overcast and No Crashing change nothing
    EXPECT_EQ(two_player_choices.weather, 3);
    EXPECT_EQ(two_player_choices.start_time, 1);
    EXPECT_EQ(two_player_choices.difficulty, 1);
}

TEST_F(SetUpExchange, APulledCableInTheLinkTestTimesOutAndResetsTheLink) {
    pair_->ends[1]->pull_cable();
    testing::internal::CaptureStderr();
    exchange_menu_data();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: No response - Timed out - Data link lost - Resetting modem\n");
    EXPECT_EQ(messages(), std::vector<std::string>({"Testing Link", "No response - Timed out",
                                                    "Data link lost - Resetting modem"}));
    EXPECT_EQ(pressed, std::vector<std::string>({"close"}));
    EXPECT_EQ(linked_game, 0);
    EXPECT_EQ(modem_state, MODEM_IDLE);
}

// Back on the two-player screen after a flight that lost its link, the screen tells why, and
// stderr too; after a flight that kept it, neither says a word.
TEST_F(SetUpExchange, AFlightsLostLinkIsToldOnTheScreenAndOnStderr) {
    const std::string lost = "Data link lost - Resetting modem";
    const struct {
        int reason;
        std::vector<std::string> lines;
        std::string told;
    } cases[] = {
        {0, {}, ""},
        {5, {" ", lost}, "vyr: " + lost + "\n"},
        {6, {" ", lost}, "vyr: " + lost + "\n"},
        {7, {"NO CARRIER", lost}, "vyr: NO CARRIER - " + lost + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        restart();
        clear_modem_messages();
        link_end_reason = c.reason;
        testing::internal::CaptureStderr();
        show_link_end_reason();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(messages(), c.lines);
        EXPECT_EQ(linked_game, c.reason ? 0 : 1);
        EXPECT_EQ(link_end_reason, 0);
    }
}

// A machine that could not follow a mission (its pilot may not fly) sends no menu data: the other
// machine's wait for it times out before either has gone on, and this one gives the link up.
TEST_F(SetUpExchange, AFollowerThatCannotFollowWithholdsItsMenuDataAndGivesTheLinkUp) {
    presses_.cannot_follow = [] {
        pressed.push_back("cannot follow");
        return true;
    };
    set_exchange_presses(presses_);
    link_test();
    step_with({3, 2, 0, 0, 0, 0, 0});
    EXPECT_EQ(messages(), std::vector<std::string>({"Testing Link", "Machines Linked", "Data link lost - Resetting modem"}));
    EXPECT_EQ(pressed, std::vector<std::string>({"cannot follow"}));
    EXPECT_EQ(linked_game, 0);
    EXPECT_EQ(modem_state, MODEM_IDLE);
    uint8_t record[MENU_DATA_SIZE];
    EXPECT_EQ(other().rx(record, MENU_DATA_SIZE, false), SECURE_TOO_MANY_ERRORS);
}

TEST_F(SetUpExchange, Player2FollowsTheZoneTheMissionLineAndTheTakeOff) {
    agree_on_single_missions_as_player_2();
    follow(0);  // nothing chosen yet: stay
    EXPECT_EQ(exchange_state, EXCHANGE_WAR_ZONE);
    follow(13 + 2);
    EXPECT_EQ(exchange_state, EXCHANGE_MISSION);
    follow(50 + 25);
    follow(49);
    follow(50 + 30);  // the 31st line of a war zone's list
    follow(17);
    EXPECT_EQ(exchange_state, EXCHANGE_TAKE_OFF);
    follow(19);
    EXPECT_EQ(pressed, std::vector<std::string>({"zone 3", "line 25", "line -1", "line 30", "next", "take-off"}));
    EXPECT_EQ(modem_state, MODEM_IDLE);
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
}

// Player 1's Back from the Game Screen (20) reaches player 2 wherever it follows; player 1's
// choice of another zone after a Back from the mission list replaces the list, and a zone or a
// line after its map's Exit takes player 2 back to the mission choice.
TEST_F(SetUpExchange, Player2FollowsABackFromAnyStepAndAnotherZoneOrLineFromTheListOrTheMap) {
    struct Case {
        int state;
        uint8_t byte;
        int state_after;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {EXCHANGE_MISSION, 13, EXCHANGE_MISSION, {"zone 1"}},
        {EXCHANGE_MISSION, 14, EXCHANGE_MISSION, {"zone 2"}},
        {EXCHANGE_MISSION, 15, EXCHANGE_MISSION, {"zone 3"}},
        {EXCHANGE_MISSION, 16, EXCHANGE_MISSION, {"zone 4"}},
        {EXCHANGE_TAKE_OFF, 0, EXCHANGE_TAKE_OFF, {}},
        {EXCHANGE_TAKE_OFF, 14, EXCHANGE_MISSION, {"zone 2"}},
        {EXCHANGE_TAKE_OFF, 50 + 2, EXCHANGE_MISSION, {"line 2"}},
        {EXCHANGE_TAKE_OFF, 50 + 30, EXCHANGE_MISSION, {"line 30"}},
        {EXCHANGE_TAKE_OFF, 49, EXCHANGE_MISSION, {"line -1"}},
        {EXCHANGE_WAR_ZONE, 20, EXCHANGE_IDLE, {"close"}},
        {EXCHANGE_MISSION, 20, EXCHANGE_IDLE, {"close"}},
        {EXCHANGE_TAKE_OFF, 20, EXCHANGE_IDLE, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " takes " + std::to_string(c.byte));
        restart();
        agree_on_single_missions_as_player_2();
        if (c.state >= EXCHANGE_MISSION) follow(13);
        if (c.state >= EXCHANGE_TAKE_OFF) follow(17);
        ASSERT_EQ(exchange_state, c.state);
        pressed.clear();
        const std::vector<std::string> shown = messages();
        follow(c.byte);
        EXPECT_EQ(exchange_state, c.state_after);
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(messages(), shown);
        EXPECT_EQ(linked_game, 1);
        EXPECT_EQ(modem_state, MODEM_EXCHANGE);
    }
    // Back on the two-player screen, either machine's "Start Game" restarts both at the link test.
    step_with({MENU_START_GAME});
    EXPECT_EQ(other_receives(1), Bytes({0}));
    EXPECT_EQ(pressed, std::vector<std::string>({"close", "start"}));
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
}

// Player 1 loads a mission, leaves its briefing map by the map's Exit, chooses another line, loads
// it and takes off: player 2 follows it all, the wire unchanged.
TEST_F(SetUpExchange, Player2FollowsTheLeaderFromItsMapToAnotherMissionAndTakesOff) {
    agree_on_single_missions_as_player_2();
    for (uint8_t choice : {13, 50, 17, 50 + 1, 17, 19}) follow(choice);
    EXPECT_EQ(pressed, std::vector<std::string>({"zone 1", "line 0", "next", "line 1", "next", "take-off"}));
    EXPECT_EQ(modem_state, MODEM_IDLE);
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
    EXPECT_EQ(linked_game, 1);
}

// The screens close only once the link is given up and its loss told: a press that waits on the
// exchange is let go before the closing, which may wait for that press's thread.
TEST_F(SetUpExchange, AFailedLinkIsGivenUpAndToldBeforeTheScreensClose) {
    for (const bool pulled : {true, false}) {
        SCOPED_TRACE(pulled ? "a pulled cable" : "a byte refused");
        restart();
        set_exchange_presses({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, [] {
                                  const bool given_up = !linked_game && modem_state != MODEM_EXCHANGE &&
                                                        last_message() == "Data link lost - Resetting modem";
                                  pressed.push_back(given_up ? "close after the link" : "close with the link");
                              }});
        if (pulled) {
            pair_->ends[1]->pull_cable();
            exchange_menu_data();
        } else {
            step_with({1});
            step_with({3, 1, 0, 0, 0, 0, 0});
            step_with({0});
            step_with({7});
        }
        EXPECT_EQ(pressed, std::vector<std::string>({"close after the link"}));
    }
}

// Player 1 goes back from the Game Screen with or without a zone chosen, game after game: the
// Back is sent once the last choice was acknowledged, and its own acknowledgement brings the
// idle exchange, in which this machine's "Start Game" crosses.
TEST_F(SetUpExchange, Player1sBackIsSentGameAfterGameAndEndsInTheIdleExchange) {
    two_player_game_type = 2;
    link_test();
    menu_data(2, 1);
    exchange_menu_data();
    for (const bool zone_first : {true, false, false}) {
        SCOPED_TRACE(zone_first ? "after a zone" : "before a zone");
        ASSERT_EQ(exchange_state, EXCHANGE_SEND);
        if (zone_first) {
            set_pending_menu_choice(14);
            exchange_menu_data();
            EXPECT_EQ(other_receives(1), Bytes({14}));
            ASSERT_EQ(exchange_state, EXCHANGE_ACK);
        }
        leave_serial_set_up();
        if (zone_first) step_with({1});
        exchange_menu_data();
        EXPECT_EQ(other_receives(1), Bytes({MENU_LEAVE_SET_UP}));
        EXPECT_EQ(exchange_state, EXCHANGE_BACK_ACK);
        step_with({1});
        ASSERT_EQ(exchange_state, EXCHANGE_IDLE);
        EXPECT_TRUE(exchange_idle_after_back());
        set_pending_menu_choice(MENU_START_GAME);
        step_with({0});
        EXPECT_EQ(other_receives(1), Bytes({MENU_START_GAME}));
        ASSERT_EQ(exchange_state, EXCHANGE_LINK_TEST);
        link_test();
        menu_data(2, 1);
        exchange_menu_data();
    }
}

// Player 1's "Start Game" pressed while its Back still crosses, unsent or unacknowledged, waits
// on the link until the Back's acknowledgement brings the idle exchange, in which it can cross.
TEST_F(SetUpExchange, AStartGamePressedWhileTheBackCrossesWaitsForTheIdleExchange) {
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "the Back sent" : "the Back not yet sent");
        restart();
        two_player_game_type = 2;
        link_test();
        menu_data(2, 1);
        exchange_menu_data();
        ASSERT_EQ(exchange_state, EXCHANGE_SEND);
        leave_serial_set_up();
        if (sent) exchange_menu_data();
        other_sends({1});
        const platform::PeriodListener kept = platform::set_period_listener(step_as_link_thread);
        const bool idle = exchange_idle_after_back();
        platform::set_period_listener(kept);
        EXPECT_TRUE(idle);
        EXPECT_EQ(other_receives(1), Bytes({MENU_LEAVE_SET_UP}));
    }
}

// Whatever byte answers player 1's choice or Back is only its acknowledgement: a stranger's Back,
// zone or "Start Game" there presses nothing and moves player 1 on as the acknowledgement would.
TEST_F(SetUpExchange, Player1TakesAnyAnswerAsTheAcknowledgementAndPressesNothing) {
    struct Case {
        bool back;
        uint8_t answer;
    };
    const Case cases[] = {{false, 20}, {false, 13}, {false, 12}, {true, 20}, {true, 12}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.back) + " answered " + std::to_string(c.answer));
        restart();
        two_player_game_type = 2;
        link_test();
        menu_data(2, 1);
        exchange_menu_data();
        pressed.clear();
        if (c.back) leave_serial_set_up();
        exchange_menu_data();
        EXPECT_EQ(other_receives(1), Bytes({uint8_t(c.back ? MENU_LEAVE_SET_UP : MENU_NOTHING)}));
        step_with({c.answer});
        EXPECT_EQ(exchange_state, c.back ? EXCHANGE_IDLE : EXCHANGE_SEND);
        EXPECT_TRUE(pressed.empty());
        EXPECT_EQ(linked_game, 1);
    }
}

// A Back is player 1's to send only while it leads the mission choice: anywhere else nothing is
// left in the mailbox for a later step to send.
TEST_F(SetUpExchange, ABackOutsideTheLeadersChoiceSendsNothing) {
    struct Case {
        int modem, exchange;
    };
    const Case cases[] = {
        {MODEM_EXCHANGE, EXCHANGE_LINK_TEST}, {MODEM_EXCHANGE, EXCHANGE_MENU_DATA}, {MODEM_EXCHANGE, EXCHANGE_WAR_ZONE},
        {MODEM_EXCHANGE, EXCHANGE_MISSION},   {MODEM_EXCHANGE, EXCHANGE_LAST_ACK},  {MODEM_EXCHANGE, EXCHANGE_IDLE},
        {MODEM_EXCHANGE, EXCHANGE_BACK_ACK},  {MODEM_IDLE, EXCHANGE_SEND},         {MODEM_IDLE, EXCHANGE_ACK},
    };
    for (const Case& c : cases) {
        modem_state = c.modem;
        exchange_state = c.exchange;
        leave_serial_set_up();
        EXPECT_EQ(pending_menu_choice(), MENU_NOTHING) << c.modem << " " << c.exchange;
    }
}

TEST_F(SetUpExchange, Player1SendsEachChoiceAndWaitsForItsAcknowledgement) {
    two_player_game_type = 2;
    link_test();
    menu_data(2, 1);
    exchange_menu_data();
    ASSERT_EQ(exchange_state, EXCHANGE_SEND);
    for (int choice : {14, 50 + 3, 17, 19}) {
        set_pending_menu_choice(choice);
        exchange_menu_data();
        EXPECT_EQ(pending_menu_choice(), 0);
        EXPECT_EQ(other_receives(1), Bytes({uint8_t(choice)}));
        step_with({1});
    }
    EXPECT_EQ(modem_state, MODEM_IDLE);
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
}

TEST_F(SetUpExchange, AStartGamePressCrossingInTheIdleExchangeRestartsBothAtTheLinkTest) {
    link_test();
    menu_data(1, 0);  // both Player 1: mismatch, idle exchange
    ASSERT_EQ(exchange_state, EXCHANGE_IDLE);
    step_with({0});
    EXPECT_EQ(other_receives(1), Bytes({0}));
    EXPECT_EQ(exchange_state, EXCHANGE_IDLE);
    set_pending_menu_choice(MENU_START_GAME);
    step_with({0});
    EXPECT_EQ(other_receives(1), Bytes({MENU_START_GAME}));
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
    two_player_choices.position = 1;  // the other machine restarts too, its frames numbered on
    link_test();
    step_with({21});  // not yet: the map's exit only counts in the idle exchange
    EXPECT_EQ(messages().back(), "Data link lost - Resetting modem");
}

// "Start Game" pressed in the idle exchange: the link is given up while the press waits on it (the
// other machine's answer is a byte no step takes), and the press is refused, so no game is begun
// on a link that is gone and the next press starts a link test afresh.
TEST_F(SetUpExchange, AStartGamePressedOnACableGivenUpWhileItWaitsIsRefused) {
    link_test();
    menu_data(1, 0);
    ASSERT_EQ(exchange_state, EXCHANGE_IDLE);
    other_sends({7});
    Event click = {EV_SELECT, 0, 0, 410, 0};
    const platform::PeriodListener kept = platform::set_period_listener(step_as_link_thread);
    start_game_button(nullptr, click);
    platform::set_period_listener(kept);
    EXPECT_EQ(other_receives(1), Bytes({MENU_START_GAME}));
    EXPECT_EQ(messages().back(), "Data link lost - Resetting modem");
    EXPECT_EQ(linked_game, 0);
    start_game_button(nullptr, click);
    EXPECT_EQ(messages(), std::vector<std::string>({"Testing Link"}));
    EXPECT_EQ(modem_state, MODEM_EXCHANGE);
    EXPECT_EQ(exchange_state, EXCHANGE_LINK_TEST);
}

// The player ended the link here (a single-player choice, the screen's Back) while the exchange
// awaited the other machine's byte: what then comes, that machine's "Start Game" or the time-out,
// is no one's. It neither pulls this player into a game nor tells of a loss and closes the screens
// the player went on to.
SecureLink* other_link = nullptr;
bool start_game_comes = false;

TEST_F(SetUpExchange, ALinkEndedHereWhileAByteWasAwaitedActsOnNothingThatComes) {
    for (const bool comes : {true, false}) {
        SCOPED_TRACE(comes ? "the other's Start Game comes" : "nothing comes");
        restart();
        link_test();
        menu_data(1, 0);
        ASSERT_EQ(exchange_state, EXCHANGE_IDLE);
        pressed.clear();
        const std::vector<std::string> shown = messages();
        other_link = &other();
        start_game_comes = comes;
        // A period into the exchange's wait.
        const platform::PeriodListener kept = platform::set_period_listener([](uint64_t) {
            if (!linked_game) return;
            end_serial_link();
            const uint8_t start = MENU_START_GAME;
            if (start_game_comes) other_link->tx(&start, 1);
        });
        testing::internal::CaptureStderr();
        exchange_menu_data();
        const std::string told = testing::internal::GetCapturedStderr();
        platform::set_period_listener(kept);
        EXPECT_EQ(told, "");
        EXPECT_EQ(pressed, std::vector<std::string>());
        EXPECT_EQ(messages(), shown);
        EXPECT_EQ(linked_game, 0);
        EXPECT_EQ(modem_state, MODEM_IDLE);
    }
}

TEST_F(SetUpExchange, APressTheOtherMachineMustAskForAgainIsStillThereAfterTheRestart) {
    link_test();
    menu_data(1, 0);
    ASSERT_EQ(exchange_state, EXCHANGE_IDLE);
    pair_->ends[0]->add_fault(platform::WireFault::DROP, 0);  // the press's frame arrives broken
    set_pending_menu_choice(MENU_START_GAME);
    step_with({0});
    ASSERT_EQ(exchange_state, EXCHANGE_LINK_TEST);
    // The other machine asks for the press again, then answers the link test it leads to.
    other().request_resend();
    step_with({1});
    EXPECT_EQ(exchange_state, EXCHANGE_MENU_DATA);
    EXPECT_EQ(messages().back(), "Machines Linked");
    EXPECT_EQ(other_receives(1), Bytes({MENU_START_GAME}));
    EXPECT_EQ(other_receives(1), Bytes({1}));
}

TEST_F(SetUpExchange, AStartGamePressTheExchangeCannotCarryLeavesNothingBehind) {
    struct Case {
        int modem, exchange, position;
    };
    const Case cases[] = {
        {MODEM_IDLE, EXCHANGE_LINK_TEST, 1},      // the link tested, the dialogue idle
        {MODEM_EXCHANGE, EXCHANGE_MENU_DATA, 1},  // the link test under way
        {MODEM_EXCHANGE, EXCHANGE_SEND, 1},       // leading the mission choice
        {MODEM_EXCHANGE, EXCHANGE_WAR_ZONE, 2},   // following it
    };
    Event click = {EV_SELECT, 0, 0, 410, 0};
    for (const Case& c : cases) {
        modem_state = c.modem;
        exchange_state = c.exchange;
        two_player_position = c.position;
        two_player_choices.position = c.position - 1;
        start_game_button(nullptr, click);
        EXPECT_EQ(pending_menu_choice(), MENU_NOTHING) << c.exchange;
        EXPECT_EQ(exchange_state, c.exchange);
        EXPECT_EQ(modem_state, c.modem);
    }
    // A choice made while no exchange runs is not sent by the next one either.
    modem_state = MODEM_IDLE;
    two_player_position = 1;
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    EXPECT_EQ(send_menu_choice(16, click), 1);
    EXPECT_EQ(pending_menu_choice(), MENU_NOTHING);
}

TEST_F(SetUpExchange, AfterALinkedFlightTheIdleExchangeResumesAndAfterANetworkOneNothing) {
    for (const int linked : {1, 0}) {
        linked_game = linked;
        modem_state = MODEM_IDLE;
        exchange_state = EXCHANGE_LINK_TEST;
        reset_modem_link_states();
        EXPECT_EQ(modem_state, linked ? MODEM_EXCHANGE : MODEM_IDLE);
        EXPECT_EQ(exchange_state, linked ? EXCHANGE_IDLE : EXCHANGE_LINK_TEST);
    }
}

TEST_F(SetUpExchange, AnUnexpectedByteShowsItsTextResetsTheLinkAndTheProgramRunsOn) {
    struct Case {
        Bytes menu_data;  // empty: agree as player 2 of single missions
        int state;
        uint8_t byte;
        const char* shown;
    };
    const Case cases[] = {
        {{}, EXCHANGE_WAR_ZONE, 17, "Incorrect map selection received = 17"},
        {{}, EXCHANGE_MISSION, 50 + 31, "Incorrect mission selection received = 81"},
        {{}, EXCHANGE_MISSION, 12, "Incorrect mission selection received = 12"},
        {{}, EXCHANGE_TAKE_OFF, 17, "Incorrect takeoff selection received = 17"},
        {{}, EXCHANGE_TAKE_OFF, 50 + 31, "Incorrect takeoff selection received = 81"},
        {{}, EXCHANGE_TAKE_OFF, 21, "Incorrect takeoff selection received = 21"},
        {{}, EXCHANGE_WAR_ZONE, 21, "Incorrect map selection received = 21"},
        {{3, 1, 0, 0, 0, 0, 0}, EXCHANGE_IDLE, 7, "invalid byte received = 7"},
        {{3, 1, 0, 0, 0, 0, 0}, EXCHANGE_IDLE, 20, "invalid byte received = 20"},  // no Back to follow here
        {{3, 1, 0, 0, 0, 0, 0}, EXCHANGE_IDLE, 13, "invalid byte received = 13"},
        {{3, 7, 0, 0, 0, 0, 0}, -1, 0, "Incorrect menu data received = 3"},
        {{3, 1, 1, 4, 0, 0, 0}, -1, 0, "Incorrect menu data received = 3"},
        {{2, 1, 1, 0, 0, 0, 0}, -1, 0, "Incorrect menu data received = 2"},
    };
    for (const Case& c : cases) {
        restart();
        if (c.menu_data.empty()) {
            agree_on_single_missions_as_player_2();
            if (c.state >= EXCHANGE_MISSION) follow(13);
            if (c.state >= EXCHANGE_TAKE_OFF) follow(17);
            ASSERT_EQ(exchange_state, c.state);
            step_with({c.byte});
        } else {
            link_test();
            step_with(c.menu_data);
            if (c.state == EXCHANGE_IDLE) step_with({c.byte});
        }
        const std::vector<std::string> shown = messages();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2], c.shown);
        EXPECT_EQ(shown.back(), "Data link lost - Resetting modem");
        EXPECT_EQ(linked_game, 0) << c.shown;
        EXPECT_EQ(modem_state, MODEM_IDLE) << c.shown;
    }
}

// Player 1 chose Israel, went back, and player 2 pressed "Start Game": Israel chosen again in the
// new game is sent, not dropped as a repeat of the last game's choice. (A choice that goes to the
// cable meets the failed carrier test; one dropped as a repeat never reaches it.)
TEST_F(SetUpExchange, AChoiceOfTheLastGameIsSentAgainAfterTheOtherMachinesStartGame) {
    serial_port.mode = SERIAL_MODEM;
    two_player_connect_type = CONNECT_MODEM;
    net_game().connection_mode = CONNECTION_MODEM;
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    modem_state = MODEM_IDLE;
    Event select = {EV_SELECT, 0, 0, 0, 0};
    pair_->ends[0]->set_data_set_ready(false);
    EXPECT_EQ(send_menu_choice(13, select), 0);
    EXPECT_EQ(send_menu_choice(13, select), 1) << "a second press of the same zone is not sent";
    start_game_from_other_machine();
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    modem_state = MODEM_IDLE;
    EXPECT_EQ(send_menu_choice(13, select), 0);
}

TEST_F(SetUpExchange, AChoiceIsRefusedOnlyWhenItsOwnCarrierTestFails) {
    serial_port.mode = SERIAL_MODEM;
    two_player_connect_type = CONNECT_MODEM;
    net_game().connection_mode = CONNECTION_MODEM;
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    two_player_position = 2;
    Event select = {EV_SELECT, 0, 0, 0, 0};
    pair_->ends[0]->set_data_set_ready(false);
    EXPECT_EQ(send_menu_choice(13, select), 0);
    EXPECT_EQ(messages().back(), "Data link lost - Resetting modem");
    EXPECT_EQ(pressed, std::vector<std::string>({"close"}));
    // The lost link leaves no answer behind: a war-zone choice without one goes on.
    net_game().connection_mode = CONNECTION_NONE;
    net_game().game_mode = GAME_SINGLE;
    EXPECT_EQ(send_menu_choice(14, select), 1);
    net_game().connection_mode = CONNECTION_MODEM;
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    pair_->ends[0]->set_data_set_ready(true);
    EXPECT_EQ(send_menu_choice(15, select), 1);
}

}  // namespace
}  // namespace vyr
