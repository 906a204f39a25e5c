// The per-frame records of a two-player game against a scripted other machine on an in-memory
// cable: the other machine's frames wait on the wire before this machine receives, and what this
// machine sent is read back after.
#include "source/sknet/frame_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "library/network/secure.h"
#include "library/network/serial_port.h"
#include "library/system/key.h"
#include "library/system/timer.h"
#include "platform/timer/timer.h"
#include "source/avionics/messages.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/models/flight_model.h"
#include "source/sknet/chat.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/modem_link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/two_player.h"
#include "source/weapons/damage.h"
#include "source/weapons/release.h"
#include "source/weapons/rounds.h"
#include "tests/library/network/serial_pair.h"
#include "tests/source/drone/armed_world.h"
#include "tests/source/drone/edge_poses.h"

namespace vyr {
namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& r, int at, int32_t v) {
    for (int i = 0; i < 4; ++i) r[size_t(at + i)] = uint8_t(uint32_t(v) >> (8 * i));
}
void put_vector(Bytes& r, int at, const Vector3& v) {
    put32(r, at, v.x);
    put32(r, at + 4, v.y);
    put32(r, at + 8, v.z);
}
int32_t get32(const Bytes& r, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(r[size_t(at + i)]) << (8 * i);
    return int32_t(v);
}

// Player 1 (this machine, unless a test swaps) flies the first task's leader 0, player 2 its
// leader 1, over Direct.
class FrameExchange : public ArmedWorld {
protected:
    void SetUp() override {
        ArmedWorld::SetUp();
        if (IsSkipped()) return;
        platform::set_clock_mode(platform::ClockMode::VIRTUAL);
        ASSERT_TRUE(start_timer());
        pair_.emplace(false);
        open_serial_port(0, 5, SERIAL_DIRECT, IRQ_DEFAULT);
        reset_secure();
        net_game().connection_mode = CONNECTION_DIRECT;
        linked_game = 1;
        Task* t = create_task();
        set_task_side(t, SIDE_ALLIED);
        set_task_type(t, TASK_COUNTER_AIR);
        for (int i = 0; i < 2; ++i) {
            Drone* d = create_drone(t);
            set_drone_type(d, FIGHTER);
            d->pose.position = ahead(1000 * i, 3000);
            link_mobile_object(&d->object);
        }
        players = t;
        become(1, GAME_COMBAT);
        flight_running = 1;
        die_flag = 0;
        end_countdown = end_countdown_running = 0;
        init_message_area();
    }
    void TearDown() override {
        close_serial_port();
        pair_.reset();
        stop_timer();
        net_game().connection_mode = CONNECTION_NONE;
        net_game().game_mode = GAME_SINGLE;
        linked_game = 0;
        net_game().control_mode = CONTROL_BOTH;
        net_game().own_player_number = -1;
        two_player_position = 1;
        for (NetPlayer& p : net_game().players) p = NetPlayer{};
        clear_player_scores();
        clear_kill_lists();
        clear_remote_keys();
        chat_pending = 0;
        die_flag = 0;
        flight_running = 0;
        end_countdown = end_countdown_running = 0;
        net_game().comms_phrase_set = COMMS_NO_SET;
        link_end_reason = 0;
        ArmedWorld::TearDown();
    }

    // This machine becomes player `position` of the game, flying the leader of its number, the
    // other player's drone the other leader.
    void become(int position, int mode) {
        net_game().game_mode = mode;
        two_player_position = position;
        net_game().own_player_number = position - 1;
        start_two_player_game();
        user_drone = position == 1 ? players->first_drone : players->first_drone->next;
        ASSERT_TRUE(attach_player_drone(2 - position, 2 - position, FIGHTER, 0));
    }
    Drone* other_drone() { return net_game().players[net_game().own_player_number == 0 ? 1 : 0].drone; }

    SecureLink& other() { return pair_->links[1]; }
    void other_sends(const Bytes& bytes) { other().tx(bytes.data(), int(bytes.size())); }
    Bytes other_receives(int length) {
        Bytes bytes(static_cast<size_t>(length));
        EXPECT_EQ(other().rx(bytes.data(), length, false), SECURE_OK);
        return bytes;
    }
    static Bytes record(int die = 0, uint8_t flags = 0) {
        Bytes r(COMBAT_FRAME_SIZE, 0);
        r[91] = uint8_t(die);
        r[94] = flags;
        return r;
    }
    static std::string message_line(int line) {
        fill_message_lines();
        return message_lines[line];
    }

    std::optional<SerialPair> pair_;
    Task* players = nullptr;
};

// Player 1 shoots player 2 down: player 1 tells it and wins, player 2 loses, both book it.
TEST_F(FrameExchange, CombatShootDownWinsOnOneSideAndLosesOnTheOther) {
    kill_drone_uncredited(&other_drone()->object, 1);
    ASSERT_TRUE(other_drone()->destroyed);
    send_two_player_frame();
    const Bytes sent = other_receives(COMBAT_FRAME_SIZE);
    EXPECT_TRUE(sent[94] & LINK_FLAG_YOU_DESTROYED);
    EXPECT_EQ(die_flag, END_PEER_ENDED);
    send_two_player_frame();
    const Bytes ended = other_receives(COMBAT_FRAME_SIZE);
    EXPECT_EQ(ended[91], END_PEER_ENDED);
    EXPECT_TRUE(ended[94] & LINK_FLAG_ENDED);
    EXPECT_EQ(combat_outcome, OUTCOME_WON);

    // The same record reaches player 2.
    TearDown();
    SetUp();
    become(2, GAME_COMBAT);
    ASSERT_EQ(net_game().own_player_number, 1);
    other_sends(ended);
    receive_two_player_frame();
    EXPECT_EQ(die_flag, END_PEER_DESTROYED);
    EXPECT_TRUE(user_drone->destroyed);
    EXPECT_EQ(combat_outcome, OUTCOME_LOST);
}

// In a mission the other machine's crash shows once and this machine flies on.
TEST_F(FrameExchange, CrashedWingmanIsShownDeadOnceWhileTheLeaderFliesOn) {
    become(1, GAME_TWO_PLAYER_MISSION);
    for (int frame = 0; frame < 3; ++frame) {
        other_sends(record(END_CRASH, LINK_FLAG_ENDED));
        receive_two_player_frame();
    }
    EXPECT_EQ(message_line(0), "PLAYER 2 - DEAD");
    EXPECT_NE(message_line(1), "PLAYER 2 - DEAD");
    EXPECT_TRUE(other_drone()->destroyed);
    EXPECT_EQ(die_flag, 0);
    EXPECT_EQ(flight_running, 1);
}

// The other machine's last frames: this one runs as many, so neither waits for a record the other
// never sends, even when the record's own end reason starts a longer countdown here (four frames
// over a modem) or this machine already counts down longer.
TEST_F(FrameExchange, TheOtherMachinesEndingRunsThisOneOutAsLong) {
    const struct {
        int mode, die, lead, countdown, expected;
    } cases[] = {
        {GAME_COMBAT, 0, 0, 0, 2},          {GAME_COMBAT, 0, 0, 1, 1},
        {GAME_COMBAT, END_QUIT, 2, 0, 2},   {GAME_COMBAT, END_QUIT, 2, 3, 2},
        {GAME_PILOT_GUNNER, 0, 0, 0, 2},    {GAME_PILOT_GUNNER, 0, 0, 1, 1},
        {GAME_PILOT_GUNNER, END_QUIT, 2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " die " << c.die << " countdown " << c.countdown);
        become(2, c.mode);
        net_game().control_mode = c.mode == GAME_PILOT_GUNNER ? CONTROL_GUNNER : CONTROL_BOTH;
        Bytes ending = record(c.die, LINK_FLAG_ENDING);
        if (c.mode == GAME_PILOT_GUNNER) {
            ending.assign(TWO_PLAYER_STATE_SIZE, 0);
            ending[43] = uint8_t(c.die);
            ending[50] = LINK_FLAG_ENDING;
        }
        die_flag = 0;
        link_lead_frames = c.lead;
        end_countdown = c.countdown;
        other_sends(ending);
        receive_two_player_frame();
        EXPECT_EQ(end_countdown, c.expected);
    }
    link_lead_frames = 0;
    unlink_mobile_object(player_object);
}

// A link lost while the flight was already ending (its countdown running, or the crash view that
// waits for the other machine) stops it at once, keeps its first reason, and reads nothing more:
// a modem's carrier at the next poll, a silent cable after its time-outs.
TEST_F(FrameExchange, ALostLinkStopsAFlightAlreadyEnding) {
    for (const int lost : {END_NO_CARRIER, END_LINK_ERRORS}) {
        for (const int ending : {END_QUIT, END_SHOT_DOWN}) {
            SCOPED_TRACE(testing::Message() << "lost " << lost << " ending " << ending);
            TearDown();
            SetUp();
            secure_link.set_timeout(2);
            end_flight(ending);
            ASSERT_EQ(die_flag, ending);
            ASSERT_EQ(flight_running, 1);
            if (lost == END_NO_CARRIER) {
                serial_port.mode = SERIAL_MODEM;
                pair_->ends[0]->set_data_set_ready(false);
            }
            receive_two_player_frame();
            EXPECT_EQ(flight_running, 0);
            EXPECT_EQ(die_flag, ending);
            EXPECT_EQ(link_end_reason, lost);
            other_sends(record());
            receive_two_player_frame();
            EXPECT_EQ(secure_link.receive_sequence(), 0);
        }
    }
    serial_port.mode = SERIAL_DIRECT;
}

// The other machine's link failed: this loop stops at once and reads nothing more.
TEST_F(FrameExchange, OtherLinkFailureStopsTheLoopAndNothingMoreIsRead) {
    for (int reason : {END_LINK_ERRORS, END_NO_CARRIER}) {
        SCOPED_TRACE(reason);
        TearDown();
        SetUp();
        other_sends(record(reason, LINK_FLAG_ENDED));
        other_sends(record());
        receive_two_player_frame();
        EXPECT_EQ(die_flag, reason);
        EXPECT_EQ(flight_running, 0);
        const int sequence = secure_link.receive_sequence();
        receive_two_player_frame();
        EXPECT_EQ(secure_link.receive_sequence(), sequence);
    }
}

// Player 2 takes each frame's ticks from player 1's record, frame by frame.
TEST_F(FrameExchange, PlayerTwoTakesTheTicksPlayerOneSent) {
    become(2, GAME_COMBAT);
    for (int ticks : {0, 7, 12, 255}) {
        Bytes r = record();
        r[93] = uint8_t(ticks);
        other_sends(r);
        receive_two_player_frame();
        EXPECT_EQ(received_frame_ticks, ticks);
    }
    // Player 1 sends what it measured and takes nothing.
    become(1, GAME_COMBAT);
    measured_frame_ticks = 9;
    received_frame_ticks = 0;
    send_two_player_frame();
    EXPECT_EQ(other_receives(COMBAT_FRAME_SIZE)[93], 9);
    Bytes r = record();
    r[93] = 33;
    other_sends(r);
    receive_two_player_frame();
    EXPECT_EQ(received_frame_ticks, 0);
}

// A frame's kills travel in serial frames of at most 63 kills and 21 ground kills.
TEST_F(FrameExchange, KillListsSplitIntoFramesBothWays) {
    for (int i = 0; i < 64; ++i) record_kill(7, i, 2);
    for (int i = 0; i < 22; ++i) record_ground_kill(i * 256, 5, 1);
    send_two_player_frame();
    const Bytes sent = other_receives(COMBAT_FRAME_SIZE);
    EXPECT_EQ(sent[89], 64);
    EXPECT_EQ(sent[90], 22);
    EXPECT_EQ(other_receives(63 * 4)[62 * 4], 62);
    EXPECT_EQ(other_receives(4)[0], 63);
    EXPECT_EQ(get32(other_receives(21 * 12), 20 * 12), 20 * 256);
    EXPECT_EQ(get32(other_receives(12), 0), 21 * 256);
    EXPECT_EQ(outgoing_kills.kill_count, 0);
    EXPECT_EQ(outgoing_kills.ground_kill_count, 0);

    // The other machine killed this machine's wingman (the other player) and another drone.
    Task* extra = create_task();
    Drone* bystander = create_drone(extra);
    set_drone_type(bystander, FIGHTER);
    link_mobile_object(&bystander->object);
    Bytes r = record();
    r[89] = 1;
    other_sends(r);
    other_sends({uint8_t(bystander->index), 0, uint8_t(extra->id), 2});
    receive_two_player_frame();
    EXPECT_TRUE(bystander->destroyed);
    EXPECT_EQ(die_flag, 0);
}

// A kill list that never comes ends the flight as a lost record does, and nothing is applied.
TEST_F(FrameExchange, FailedKillListFrameEndsTheFlight) {
    secure_link.set_timeout(2);
    Bytes r = record();
    r[89] = 1;
    other_sends(r);
    receive_two_player_frame();
    EXPECT_EQ(die_flag, END_LINK_ERRORS);
    EXPECT_EQ(flight_running, 0);
}

TEST_F(FrameExchange, ChatLineFollowsItsRecord) {
    std::memset(chat_input, ' ', 78);
    std::memcpy(chat_input, "ON YOUR SIX", 11);
    chat_input[78] = '\0';
    chat_pending = 1;
    send_two_player_frame();
    EXPECT_EQ(other_receives(COMBAT_FRAME_SIZE)[88], LINK_CHAT_SIZE);
    const Bytes line = other_receives(LINK_CHAT_SIZE);
    EXPECT_EQ(std::string(line.begin(), line.begin() + 11), "ON YOUR SIX");
    EXPECT_EQ(chat_pending, 0);

    Bytes r = record();
    r[88] = LINK_CHAT_SIZE;
    other_sends(r);
    Bytes typed(LINK_CHAT_SIZE, 0);
    std::memcpy(typed.data(), "BREAK LEFT NOW", 14);
    other_sends(typed);
    receive_two_player_frame();
    EXPECT_STREQ(get_chat_line(CHAT_MAX_LINES - 1), "BREAK LEFT NOW");
}

// Values another machine may send that this one must not act on.
TEST_F(FrameExchange, MalformedRecordsAreHandledSafely) {
    become(1, GAME_TWO_PLAYER_MISSION);
    net_game().comms_phrase_set = 2;
    struct Case {
        const char* what;
        int die, phrase;
    } cases[] = {{"end reason past the last", 200, 0}, {"phrase past the tenth", 0, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        init_message_area();
        const std::string idle = message_line(0);
        Bytes r = record(c.die);
        r[92] = uint8_t(c.phrase);
        other_sends(r);
        receive_two_player_frame();
        EXPECT_EQ(die_flag, 0);
        EXPECT_EQ(flight_running, 1);
        EXPECT_EQ(message_line(0), idle);
        EXPECT_FALSE(other_drone()->destroyed);
    }
    // A phrase with no set of this machine's shows nothing; one with a set shows its text.
    net_game().comms_phrase_set = COMMS_NO_SET;
    Bytes r = record();
    r[92] = 3;
    other_sends(r);
    receive_two_player_frame();
    net_game().comms_phrase_set = 2;
    other_sends(r);
    receive_two_player_frame();
    EXPECT_EQ(message_line(0), comms_phrase(2, 3));
    EXPECT_NE(message_line(1), comms_phrase(2, 3));

    // A launch at a fixed point, which carries no data, flies without a target.
    Bytes launch = record(0, LINK_FLAG_LAUNCH);
    put32(launch, 52, 3);
    put32(launch, 72, 3);
    put32(launch, 56, 1234);
    other_sends(launch);
    receive_two_player_frame();
    EXPECT_EQ(net_game().players[1].weapon, 3);
    EXPECT_EQ(net_game().players[1].target_kind, 0);
    EXPECT_EQ(net_game().players[1].target_data[0], 0);
}

// The gun's direction is the launch point's forward axis, carried for every gun weapon.
TEST_F(FrameExchange, GunLaunchCarriesTheForwardAxis) {
    for (int weapon : {1, 19, 21, 22}) {
        SCOPED_TRACE(weapon);
        WeaponRound round = {};
        round.weapon_id = weapon;
        round.random_state = 77;
        queue_link_weapon_fire(&round);
        send_two_player_frame();
        const Bytes sent = other_receives(COMBAT_FRAME_SIZE);
        EXPECT_TRUE(sent[94] & LINK_FLAG_LAUNCH);
        EXPECT_EQ(get32(sent, 68), 77);
        const Matrix3& axes = get_launch_viewpoint(21).matrix;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(get32(sent, 76 + 4 * i), axes[1][i]);
        other_sends(sent);
        receive_two_player_frame();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(net_game().players[1].target_data[i], axes[1][i]);
        net_game().players[1].weapon = 0;
    }
}

// The other machine's aircraft sent to the edges of the 32-bit range, its chaff released every
// frame: the record is taken but for the position, which stays where the aircraft last was, and
// the chaff falls from there. The gunner's machine keeps the pilot's aircraft where it was alike.
TEST_F(FrameExchange, AnAircraftSentPastTheWorldStaysWhereItWasAndItsChaffFallsThere) {
    const Vector3 last = ahead(1000, 3000);
    const auto send_frame = [this](const Pose& pose) {
        Bytes r = record(0, LINK_FLAG_CHAFF);
        put_vector(r, 0, pose.position);
        for (int i = 0; i < 9; ++i) put32(r, 12 + 4 * i, pose.matrix[i / 3][i % 3]);
        other_sends(r);
        receive_two_player_frame();
    };
    send_each_edge_pose(last, send_frame, [&](const EdgePose& c) {
        expect_held_at(last, net_game().players[1], *other_drone(), c.pose);
        EXPECT_EQ(rounds_of(WEAPON_CHAFF).size(), 3u);
    });

    become(2, GAME_PILOT_GUNNER);
    net_game().control_mode = CONTROL_GUNNER;
    for (const EdgePose& c : edge_poses(last)) {
        player_position->position = last;
        Bytes r(TWO_PLAYER_STATE_SIZE, 0);
        put_vector(r, 52, c.pose.position);
        other_sends(r);
        receive_two_player_frame();
        EXPECT_EQ(xyz(player_position->position), xyz(last)) << c.what;
    }
    unlink_mobile_object(player_object);
}

// Each malformed record, named for the side that receives it, leaves the flight running: combat-
// the leader of a combat, gunner- the gunner's machine, pilot- the pilot's.
TEST_F(FrameExchange, TheMalformedCorpusLeavesTheFlightRunning) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VYR_FIXTURES_DIR) + "/link_malformed")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        std::ifstream file(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (name.starts_with("combat-")) {
            ASSERT_EQ(bytes.size(), size_t(COMBAT_FRAME_SIZE));
        } else {
            ASSERT_EQ(bytes.size(), size_t(TWO_PLAYER_STATE_SIZE));
            const bool gunner = name.starts_with("gunner-");
            become(gunner ? 2 : 1, GAME_PILOT_GUNNER);
            net_game().control_mode = gunner ? CONTROL_GUNNER : CONTROL_PILOT;
        }
        net_game().comms_phrase_set = 2;
        other_sends(bytes);
        receive_two_player_frame();
        EXPECT_EQ(die_flag, 0);
        EXPECT_EQ(flight_running, 1);
        EXPECT_FALSE(other_drone()->destroyed);
        EXPECT_TRUE(designated_target.kind == TARGET_NONE || designated_target.object);
        unlink_mobile_object(player_object);
        ++files;
    }
    EXPECT_GE(files, 10);
}

// Over the network the gunner takes the pilot's state only from the other player while it flies.
TEST_F(FrameExchange, ANetworkStateIsAppliedOnlyFromTheOtherPlayerInFlight) {
    become(2, GAME_PILOT_GUNNER);
    net_game().control_mode = CONTROL_GUNNER;
    NetMessage message = {};
    message.code = NET_MSG_TWO_PLAYER_STATE;
    message.two_player_state[48] = 6;
    const struct {
        int sender, running, die, ticks;
    } cases[] = {{1, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, END_QUIT, 0}, {0, 1, 0, 6}};
    for (const auto& c : cases) {
        received_frame_ticks = 0;
        message.sender = c.sender;
        flight_running = c.running;
        die_flag = c.die;
        receive_two_player_state(message);
        EXPECT_EQ(received_frame_ticks, c.ticks) << c.sender << c.running << c.die;
    }
    unlink_mobile_object(player_object);
}

int replayed = 0;
int count_replay(int) { return ++replayed; }

// Pilot and gunner: the pilot's state and keys reach the gunner's machine; a code no handler of
// the flight passes on (B, a key of the gunner's own) is not pressed for the other machine.
TEST_F(FrameExchange, PilotStateReachesTheGunner) {
    become(1, GAME_PILOT_GUNNER);
    net_game().control_mode = CONTROL_PILOT;
    player_flight_data.airspeed = 300;
    player_position->position = ahead(0, 3000);
    queue_remote_key(0x2E);
    queue_remote_key(0x2E);
    measured_frame_ticks = 11;
    send_two_player_frame();
    const Bytes sent = other_receives(TWO_PLAYER_STATE_SIZE);
    EXPECT_EQ(sent[46], 44);
    EXPECT_EQ(sent[44], 1);
    EXPECT_EQ(sent[48], 11);
    EXPECT_EQ(net_game().remote_key_queue.count, 0);

    become(2, GAME_PILOT_GUNNER);
    net_game().control_mode = CONTROL_GUNNER;
    push_hot_key_layer();
    add_hot_key(0x2E, count_replay);
    add_hot_key(0x30, count_replay);
    replayed = 0;
    Bytes more = sent;
    more[44] = 50;  // the record holds ten
    for (int i = 1; i < 10; ++i) more[size_t(84 + 2 * i)] = 0x30;
    other_sends(sent);
    receive_two_player_frame();
    EXPECT_EQ(replayed, 1);
    EXPECT_EQ(player_flight_data.airspeed, 44);
    EXPECT_EQ(received_frame_ticks, 11);
    EXPECT_EQ(net_game().control_mode, CONTROL_GUNNER);
    other_sends(more);
    receive_two_player_frame();
    EXPECT_EQ(replayed, 2);
    pop_hot_key_layer();
    unlink_mobile_object(player_object);
    player_flight_data = {};
}

}  // namespace
}  // namespace vyr
