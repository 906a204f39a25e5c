// The rules each flight is set up with, the comms phrases, and the key queue of a pilot-and-gunner
// machine.
#include "source/sknet/game_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/config/prefs.h"
#include "library/system/key.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/gameplay/game_flow.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/notify.h"
#include "source/mission/mission_data.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/two_player.h"
#include "source/weapons/stores.h"

namespace vyr {
namespace {

// Each test starts from loaded prefs, a reset net game, empty two-player choices and the
// single-mission flow. TearDown puts back every global the tests change, including forces_type,
// which set_game_rules moves to 9 or 2 in the rows checked below.
class GameRules : public testing::Test {
protected:
    void SetUp() override {
        load_prefs(nullptr);
        linked_game = 0;
        reset_net_game();
        debug_mode = 0;
        quick_start_level = 0;
        two_player_choices = TwoPlayerChoices{};
        set_game_flow(FLOW_SINGLE_MISSION);
        kept_forces = forces_type;
    }
    void TearDown() override {
        linked_game = 0;
        reset_net_game();
        debug_mode = 0;
        quick_start_level = 0;
        unlimited_weapons = 0;
        two_player_position = 1;
        set_game_flow(FLOW_NONE);
        forces_type = kept_forces;
        close_prefs();
    }
    // forces_type as SetUp found it after loading prefs, restored by TearDown.
    int32_t kept_forces = 0;
};

// Rows run in order: a row's rules start from those the row before left.
struct RulesCase {
    const char* what;
    // Sets the globals a row picks; the fields after it are what set_game_rules must leave.
    std::function<void()> choose;
    int32_t mode, connection, control, position, crash_off, weapons, fuel, invincible_flag, phrases;
    // With -1 the wind is not checked; with a combat start time the rules must also calm the wind
    // to 0.
    int32_t start_time;  // -1: the mission's own
};

// Prepares a modem game. As the rows show, type 1 is combat, 2 the two-player mission and 3 pilot
// and gunner, and position 0 or 1 becomes two_player_position 1 or 2.
void linked(int type, int position) {
    linked_game = 1;
    two_player_connect_type = CONNECT_MODEM;
    two_player_game_type = type;
    two_player_choices.position = position;
}

// Prepares a network game with linked_game cleared. The rows show the fuel option reaching
// infinite_fuel, and collisions off turning invincible on.
void network(int deathmatch, int collisions, int fuel) {
    linked_game = 0;
    net_game().network_active = 1;
    two_player_game_type = deathmatch ? GAME_MULTI_PLAYER : GAME_CAPTURE_FLAG;
    net_game().network_options = {fuel, 1, 0, collisions, deathmatch};
}

// Rows keep the state earlier rows left. For example, "then a plain pilot" only lowers debug_mode
// from 3 to 0, and that alone clears crashing_off and unlimited weapons. M and N are the day and
// night starts that combat rows expect.
TEST_F(GameRules, EachGameSetsItsModeSeatsAndFlightRules) {
    const int32_t M = COMBAT_DAY_START, N = COMBAT_NIGHT_START;
    const RulesCase cases[] = {
        {"call sign level 3", [] { debug_mode = 3; }, GAME_SINGLE, CONNECTION_NONE, CONTROL_BOTH, 1, 1, 1, 0, 0,
         COMMS_NO_SET, -1},
        {"then a plain pilot", [] { debug_mode = 0; }, GAME_SINGLE, CONNECTION_NONE, CONTROL_BOTH, 1, 0, 0, 0, 0,
         COMMS_NO_SET, -1},
        {"quick start level 1", [] { set_game_flow(FLOW_QUICK_START), quick_start_level = 1; }, GAME_SINGLE,
         CONNECTION_NONE, CONTROL_BOTH, 1, 0, 1, 1, 0, COMMS_NO_SET, -1},
        {"quick start level 3", [] { set_game_flow(FLOW_QUICK_START), quick_start_level = 3, net_game().invincible = 1; },
         GAME_SINGLE, CONNECTION_NONE, CONTROL_BOTH, 1, 1, 1, 1, 0, COMMS_NO_SET, -1},
        {"combat by day, crashing", [] { linked(1, 0), two_player_choices.difficulty = 1; }, GAME_COMBAT,
         CONNECTION_MODEM, CONTROL_BOTH, 1, 0, 0, 1, 0, COMMS_NO_SET, M},
        {"combat at night, no crashing", [] { linked(1, 1), two_player_choices.start_time = 1, two_player_choices.difficulty = 0; }, GAME_COMBAT,
         CONNECTION_MODEM, CONTROL_BOTH, 2, 0, 0, 1, 1, COMMS_NO_SET, N},
        {"two-player mission", [] { linked(2, 1); }, GAME_TWO_PLAYER_MISSION, CONNECTION_MODEM, CONTROL_BOTH, 2, 0, 0,
         0, 0, 2, -1},
        {"pilot", [] { linked(3, 0); }, GAME_PILOT_GUNNER, CONNECTION_MODEM, CONTROL_PILOT, 1, 0, 0, 0, 0, 0, -1},
        {"gunner", [] { linked(3, 1); }, GAME_PILOT_GUNNER, CONNECTION_MODEM, CONTROL_GUNNER, 2, 0, 0, 0, 0, 1, -1},
        {"deathmatch, collisions, fuel", [] { network(1, 1, 1); }, GAME_MULTI_PLAYER, CONNECTION_NETWORK, CONTROL_BOTH,
         1, 0, 1, 1, 0, COMMS_NO_SET, M},
        {"capture the flag, no collisions", [] { network(0, 0, 0); }, GAME_CAPTURE_FLAG, CONNECTION_NETWORK,
         CONTROL_BOTH, 1, 0, 1, 0, 1, COMMS_NO_SET, M},
    };
    // Every row first resets the start time to -1 and the wind to 12, so a rules-imposed start and
    // its calm are seen fresh each time.
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_mission_start_time(-1);
        wind_speed = 12;
        c.choose();
        // This is queued only where the mode left by the row before is pilot and gunner (see the
        // last test). The check at the loop's end then shows set_game_rules empties the queue.
        queue_remote_key(SCAN_H);
        set_game_rules();
        EXPECT_EQ(net_game().game_mode, c.mode);
        EXPECT_EQ(net_game().connection_mode, c.connection);
        EXPECT_EQ(net_game().control_mode, c.control);
        EXPECT_EQ(two_player_position, c.position);
        EXPECT_EQ(net_game().crashing_off, c.crash_off);
        EXPECT_EQ(unlimited_weapons, c.weapons);
        EXPECT_EQ(net_game().infinite_fuel, c.fuel);
        EXPECT_EQ(net_game().invincible, c.invincible_flag);
        // A single game's phrase set is not checked.
        if (c.mode != GAME_SINGLE) {
            EXPECT_EQ(net_game().comms_phrase_set, c.phrases);
        }
        EXPECT_EQ(get_mission_start_time(), c.start_time);
        if (c.start_time >= 0) {
            EXPECT_EQ(wind_speed, 0) << "the rules' calm";
        }
        if (c.mode >= GAME_COMBAT) {
            // For example, the "pilot" row, a pilot-and-gunner game, expects 2, while the
            // deathmatch row expects 9.
            EXPECT_EQ(forces_type, c.mode == GAME_COMBAT || c.mode >= GAME_MULTI_PLAYER ? 9 : 2);
        }
        EXPECT_EQ(net_game().remote_key_queue.count, 0);
    }
    // Still set after the last row, a capture-the-flag network game.
    EXPECT_EQ(net_game().client_server_game, 1) << "a network game";
}

// Both seats are named by number. Position 2 makes this machine index 1 and leaves the third slot
// empty.
TEST_F(GameRules, TwoPlayersAreNamedAndNumberedByPosition) {
    two_player_position = 2;
    set_two_player_names();
    EXPECT_STREQ(net_game().players[0].name, "Player 1");
    EXPECT_STREQ(net_game().players[1].name, "Player 2");
    EXPECT_EQ(net_game().players[1].slot_state, 1);
    EXPECT_EQ(net_game().players[2].slot_state, NET_SLOT_EMPTY);
    EXPECT_EQ(net_game().own_player_number, 1);
    EXPECT_EQ(net_game().other_player_count, 1);
    net_game().own_player_number = -1;
    net_game().other_player_count = 0;
}

// Pref keys count from 0 and phrase numbers from 1, so "Pilot to Gunner 4" becomes phrase 5 of set
// 1. A stored phrase is cut to 17 characters, the trailing space included. Phrase 11 is past the
// ten and reads empty. Loading also writes the defaults into the prefs, as the "Gunner to Pilot 0"
// read shows.
TEST_F(GameRules, StoredPhrasesReplaceTheDefaultsCutTo17AndTheDefaultsAreStored) {
    set_pref_string("Pilot to Gunner 4", "CHECK SIX");
    set_pref_string("Leader Wingman 0", "A PHRASE FAR TOO LONG TO SEND");
    load_comms_phrases();
    EXPECT_STREQ(comms_phrase(1, 5), "CHECK SIX");
    EXPECT_STREQ(comms_phrase(2, 1), "A PHRASE FAR TOO ");
    EXPECT_STREQ(comms_phrase(0, 10), "LET'S GO HOME");
    EXPECT_STREQ(comms_phrase(1, 6), "TAKE GND TARGETS");
    EXPECT_STREQ(comms_phrase(2, 11), "");
    char stored[COMMS_PHRASE_SIZE] = {};
    ASSERT_TRUE(get_pref_string("Gunner to Pilot 0", stored, sizeof stored));
    EXPECT_STREQ(stored, "BREAK LEFT");
}

// Ctrl+F3 picks nothing in combat. In the two-player mission the function key's number is the
// phrase, so F3 gives 3 and F10 gives 10.
TEST_F(GameRules, CtrlFKeysChoosePhrasesExceptInCombat) {
    linked(1, 0);
    set_game_rules();
    choose_comms_phrase(KEY_CTRL | SCAN_F3);
    EXPECT_EQ(net_game().pending_comms_phrase, 0);
    linked(2, 0);
    set_game_rules();
    choose_comms_phrase(KEY_CTRL | SCAN_F3);
    EXPECT_EQ(net_game().pending_comms_phrase, 3);
    choose_comms_phrase(KEY_CTRL | SCAN_F10);
    EXPECT_EQ(net_game().pending_comms_phrase, 10);
    net_game().pending_comms_phrase = 0;
}

// A return of 0 means queued or ignored, and 1 means refused. Combat ignores keys and leaves the
// queue empty. In pilot-and-gunner mode a second H in the same frame is refused. After that, nine
// more keys fill the queue to REMOTE_KEY_LIMIT, and an eleventh is refused without disturbing the
// first entry.
TEST_F(GameRules, OnlyAPilotAndGunnerQueueKeysOnceAFrameAndTenAtMost) {
    net_game().game_mode = GAME_COMBAT;
    EXPECT_EQ(queue_remote_key(SCAN_H), 0);
    EXPECT_EQ(net_game().remote_key_queue.count, 0);
    net_game().game_mode = GAME_PILOT_GUNNER;
    EXPECT_EQ(queue_remote_key(SCAN_H), 0);
    EXPECT_EQ(queue_remote_key(SCAN_H), 1) << "once a frame";
    for (int key = SCAN_F1; key < SCAN_F1 + 9; ++key) EXPECT_EQ(queue_remote_key(key), 0);
    EXPECT_EQ(net_game().remote_key_queue.count, REMOTE_KEY_LIMIT);
    EXPECT_EQ(queue_remote_key(SCAN_C), 1) << "the eleventh";
    EXPECT_EQ(net_game().remote_key_queue.keys[0], SCAN_H);
    clear_remote_keys();
    EXPECT_EQ(net_game().remote_key_queue.count, 0);
}

}  // namespace
}  // namespace vyr
