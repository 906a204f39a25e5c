/*
 * Tests the remote-drone layer of network games: binding seated players to drones, moving those
 * drones from received state, firing their pending weapons, scoring kills and sending weapon
 * releases. The RemoteDrones fixture builds two allied tasks of four fighters, plus a dump and a
 * tank, and puts the game into network multi-player mode as player 0. Each test seats players in
 * net_game().players, calls allocate_player_drones or attach_player_drone, and then reads the
 * drones and player records. HubListener plays the other machine and collects the packets this
 * machine broadcasts, keyed by their leading 32-bit code. TearDown resets the net game and the
 * link flags so the next test starts unlinked.
 */
#include "source/drone/remote_drones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <map>
#include <vector>

#include "library/3dvisual/terrain.h"
#include "library/maths/units.h"
#include "source/base/net_game.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/net_flight.h"
#include "tests/source/drone/armed_world.h"
#include "tests/support/hub_network.h"

namespace vyr {
namespace {

// The other machine of a network game: which codes reached it.
class HubListener : public HubNetwork {
public:
    // Registers a receive callback that discards packets, then broadcasts four zero bytes to join
    // the peer. Four rounds of polling and dispatching follow, all before any test traffic is
    // sent.
    HubListener() {
        set_receive_callback([](NetPacket*) {});
        const uint8_t hello[4] = {};  // makes the peer a node of this machine
        peer->broadcast(hello, sizeof hello);
        for (int i = 0; i < 4; ++i) poll_network(), dispatch_received_packets();
    }
    // Code -> its blocks, each as received.
    std::map<int32_t, std::vector<std::vector<uint8_t>>> heard() {
        // Polls once, then drains each datagram the peer holds, keying it by its first four bytes
        // read as a native int32. A receive that returns fewer than 4 bytes ends the loop. Each
        // call empties what has arrived, so a test reads once per check.
        poll_network();
        std::map<int32_t, std::vector<std::vector<uint8_t>>> codes;
        uint8_t data[NET_PACKET_DATA_SIZE];
        platform::NetAddress from;
        for (int n; (n = peer->receive(data, sizeof data, from)) >= 4;) {
            int32_t code;
            std::memcpy(&code, data, 4);
            codes[code].emplace_back(data, data + n);
        }
        return codes;
    }
};

// Copies with memcpy, so the word is read whatever the offset's alignment. The caller must keep
// offset + 4 within the block.
int32_t word_at(const std::vector<uint8_t>& block, int offset) {
    int32_t value;
    std::memcpy(&value, block.data() + offset, 4);
    return value;
}

// A matrix entry equal to UNIT is an identity diagonal, and a direction component of UNIT points
// along one axis.
constexpr int32_t UNIT = 0x7fffffff;  // 1.0 in 1.31

// A network deathmatch: two tasks of four fighters each (indices 0..3), this machine player 0
// flying the first task's drone 0; a supply dump and a tank of this machine besides.
class RemoteDrones : public ArmedWorld {
protected:
    // Returns early when the base set-up skipped the test, so nothing is built on a skipped world.
    // Task t's drone i goes to ahead(2000 * t + 500 * i, 3000), so task 1's drone 2 is at
    // ahead(3000, 3000). Each drone is linked into the mobile lists. Both tasks start allied; the
    // tests check which sides binding gives them.
    void SetUp() override {
        ArmedWorld::SetUp();
        if (IsSkipped()) return;
        net_game().connection_mode = CONNECTION_NETWORK;
        net_game().game_mode = GAME_MULTI_PLAYER;
        net_game().own_player_number = 0;
        for (NetPlayer& p : net_game().players) p = NetPlayer{};
        // These link globals and the dropped-shot count are global, so each test starts counting
        // from zero.
        link_fire_pending = link_flare_flag = link_chaff_flag = 0;
        remote_shots_dropped = 0;
        for (int t = 0; t < 2; ++t) {
            tasks[t] = create_task();
            set_task_side(tasks[t], SIDE_ALLIED);
            set_task_type(tasks[t], TASK_OFFENSIVE_SWEEP);
            for (int i = 0; i < 4; ++i) {
                Drone* d = create_drone(tasks[t]);
                set_drone_type(d, FIGHTER);
                d->pose.position = ahead(2000 * t + 500 * i, 3000);
                link_mobile_object(&d->object);
            }
        }
        user_drone = tasks[0]->first_drone;
        // The dump (object 473) and the tank are both this machine's allied ground units.
        // ADeathmatchBindsEachPlayerAndClearsTheRest shows that the dump is kept and the tank is
        // made inactive.
        dump = unit(SIDE_ALLIED, TASK_GROUND_VEHICLE, 473, ahead(8000));
        tank = unit(SIDE_ALLIED, TASK_GROUND_VEHICLE, TANK, ahead(9000));
    }
    void TearDown() override {
        // Undoes the network state before the base class tears the world down, so the next fixture
        // starts with no active network and no pending link flags.
        reset_net_game();
        net_game().network_active = 0;
        link_fire_pending = link_flare_flag = link_chaff_flag = 0;
        ArmedWorld::TearDown();
    }

    // slot_state takes the player's own number, aircraft_object the chosen object, and status_bits
    // the team bits. These are the fields the allocate and attach calls in these tests read.
    static NetPlayer& seat(int player, int aircraft_object, uint8_t status = 0) {
        NetPlayer& p = net_game().players[player];
        p.slot_state = uint8_t(player);
        p.aircraft_object = aircraft_object;
        p.status_bits = status;
        return p;
    }
    // Walks the task's list to the first drone whose index matches, whether or not it leads
    // anything. Returns null when no drone has that index.
    static Drone* leader(Task* task, int index) {
        Drone* d = task->first_drone;
        while (d && d->index != index) d = d->next;
        return d;
    }
    // Extracts the two side bits of the instance flags, giving 0..3 to compare with SIDE_ALLIED or
    // SIDE_ENEMY.
    static int side_of(const Drone* d) { return (d->object.flags >> INSTANCE_SIDE_SHIFT) & 3; }
    // The remote player 1 flies the second task's drone 1, at a point with weapon w pending.
    Drone* remote_shooter(int w, int target_kind = 0, Vector3 data = {}) {
        // Copies the bound drone's position into the received pose, so a first update moves
        // nothing. The seed 777 is what the tests later find in every round fired.
        seat(1, 606);
        attach_player_drone(1, 1, 606, 1);
        Drone* d = leader(tasks[1], 1);
        NetPlayer& p = net_game().players[1];
        p.pose.position = d->pose.position;
        set_identity_matrix(p.pose.matrix);
        p.speed = 400;
        p.weapon = w;
        p.weapon_random_state = 777;
        p.target_kind = target_kind;
        p.target_data[0] = data.x;
        p.target_data[1] = data.y;
        p.target_data[2] = data.z;
        return d;
    }

    // Filled by SetUp. The two fighter tasks, then the dump and tank used to see which of this
    // machine's drones a deathmatch keeps.
    Task* tasks[2] = {};
    Drone* dump = nullptr;
    Drone* tank = nullptr;
};

TEST_F(RemoteDrones, ADeathmatchBindsEachPlayerAndClearsTheRest) {
    seat(1, 606);                             // team bit clear: the second task
    seat(2, 222);                             // a helicopter flown as 990, second task
    seat(3, 5000, NET_STATUS_BLUE_TEAM);      // no aircraft of the table: 606, first task
    net_game().player_scores[2] = 7;
    // The score of 7 set just before this call must come back as 0, so allocation resets the
    // players' scores.
    allocate_player_drones();

    const struct {
        int player, task, object_number;
    } bound[] = {{1, 1, 606}, {2, 1, 990}, {3, 0, 606}};
    for (const auto& b : bound) {
        SCOPED_TRACE(b.player);
        Drone* d = leader(tasks[b.task], b.player);
        const NetPlayer& p = net_game().players[b.player];
        EXPECT_EQ(d->player, b.player);
        EXPECT_EQ(get_drone_object_number(d), b.object_number);
        EXPECT_EQ(side_of(d), SIDE_ENEMY);
        EXPECT_EQ(p.drone, d);
        // Packs the task id into the high 16 bits and the drone index into the low 16. For
        // example, task id 5 and player 2 give 0x50002.
        EXPECT_EQ(p.aircraft_id, (tasks[b.task]->id << 16) | b.player);
        EXPECT_EQ(p.slot_state, b.player);
        // The received matrix is set to identity.
        EXPECT_EQ(p.pose.matrix[0][0], UNIT);
        EXPECT_FALSE(d->object.flags & INSTANCE_INACTIVE);
        // The lookup inverts that packing and gives back the player number.
        EXPECT_EQ(find_player_by_aircraft_id(tasks[b.task]->id, b.player), b.player);
    }
    EXPECT_EQ(net_game().player_scores[2], 0);
    // The dump stays for both to fight over; every other drone of this machine but the
    // player's own leaves.
    EXPECT_EQ(side_of(dump), SIDE_ENEMY);
    EXPECT_FALSE(dump->object.flags & INSTANCE_INACTIVE);
    EXPECT_TRUE(tank->object.flags & INSTANCE_INACTIVE);
    EXPECT_TRUE(leader(tasks[0], 1)->object.flags & INSTANCE_INACTIVE);
    EXPECT_FALSE(user_drone->object.flags & INSTANCE_INACTIVE);
}

// A partner in a two-player mission over the network flies the aircraft of its place on the
// two-player screen, the one this machine does not, whatever numbers the order of the machines on
// the channel gave the two; a cable's partner and a combat's fly their numbers'.
TEST_F(RemoteDrones, EachPartnerFliesTheAircraftItsGameGivesIt) {
    // own is this machine's number, place its two-player place, and partner the other player's
    // number. In the first case this machine is number 3 in place 1, so partner 1 gets drone 0. In
    // the second this machine holds place 0, so partner 2 gets drone 1. In the cable and combat
    // cases the drone index equals the partner's number.
    const struct {
        const char* what;
        int mode, connection, own, place, partner;
        int index;  // of the partner's drone in the first task
    } cases[] = {
        {"a network mission, this machine player 2 numbered 3", GAME_TWO_PLAYER_MISSION, CONNECTION_NETWORK, 3, 1, 1, 0},
        {"a network mission, the partner player 2 numbered 2", GAME_TWO_PLAYER_MISSION, CONNECTION_NETWORK, 0, 0, 2, 1},
        {"a cable's mission", GAME_TWO_PLAYER_MISSION, CONNECTION_DIRECT, 1, 1, 0, 0},
        {"a network combat", GAME_COMBAT, CONNECTION_NETWORK, 0, 0, 2, 2},
    };
    user_drone = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from empty player records and unbound drones, so no binding from the
        // previous case carries over.
        for (NetPlayer& p : net_game().players) p = NetPlayer{};
        for (Drone* d = tasks[0]->first_drone; d; d = d->next) d->player = -1;
        net_game().game_mode = c.mode;
        net_game().connection_mode = c.connection;
        // Combat is the only mode here run client-server.
        net_game().client_server_game = c.mode == GAME_COMBAT;
        net_game().own_player_number = c.own;
        net_game().own_two_player_place = c.place;
        seat(c.own, 606, NET_STATUS_BLUE_TEAM);
        seat(c.partner, 606, NET_STATUS_BLUE_TEAM);  // the first task's fighter
        allocate_player_drones();
        Drone* d = leader(tasks[0], c.index);
        EXPECT_EQ(net_game().players[c.partner].drone, d);
        EXPECT_EQ(d->player, c.partner);
        EXPECT_EQ(find_player_by_aircraft_id(tasks[0]->id, c.index), c.partner);
    }
}

TEST_F(RemoteDrones, SidesByGameModeAndNothingWithoutALink) {
    const struct {
        int mode;
        int task;
        int side;
    } cases[] = {{GAME_COMBAT, 1, SIDE_ENEMY},           {GAME_LINKED_MISSION, 0, SIDE_ENEMY},
                 {GAME_TWO_PLAYER_MISSION, 1, SIDE_ALLIED}, {GAME_PILOT_GUNNER, 0, SIDE_ALLIED},
                 {GAME_CAPTURE_FLAG, 1, SIDE_ENEMY},     {GAME_CAPTURE_FLAG, 0, SIDE_ALLIED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        net_game().game_mode = c.mode;
        // Attaching the drone of index 2 returns 1. The same drone is reattached in each case, and
        // its side comes from the mode and the task chosen.
        ASSERT_EQ(attach_player_drone(2, 2, FIGHTER, c.task), 1);
        EXPECT_EQ(side_of(leader(tasks[c.task], 2)), c.side);
    }
    // No drone of either task has index 9, so nothing is bound.
    EXPECT_EQ(attach_player_drone(9, 9, FIGHTER, 0), 0) << "no leader of that index";
    net_game().game_mode = GAME_SINGLE;
    // In single-player mode over a connection the call aborts with this message. The death test
    // runs in a child process, so this process's state is unchanged.
    EXPECT_DEATH(attach_player_drone(2, 2, FIGHTER, 0), "GAME SINGLE PLAYER IN ALLOCATE DRONES");
    net_game().connection_mode = CONNECTION_NONE;
    // With no connection the call returns 0, even though the mode is still single player, so that
    // check comes first.
    EXPECT_EQ(attach_player_drone(2, 2, FIGHTER, 0), 0);
    // Task 1's index 1 was never bound in this test, so the lookup finds no player.
    EXPECT_EQ(find_player_by_aircraft_id(tasks[1]->id, 1), -1);
}

TEST_F(RemoteDrones, ARemoteStateMovesTheDroneAndAtTheOriginFiresNothing) {
    Drone* d = remote_shooter(WEAPON_AIM_9M);
    NetPlayer& p = net_game().players[1];
    p.pose.position = ahead(3000, 4000);
    p.speed = 1 << 30;  // far beyond any aircraft: bounded
    p.weapon = 0;
    update_remote_drones();
    const Vector3 there = ahead(3000, 4000);
    EXPECT_EQ(d->pose.position.x, there.x);
    EXPECT_EQ(d->pose.position.y, there.y);
    EXPECT_EQ(d->pose.position.z, there.z);
    // 1 << 30 is clamped to 4000 knots. The stored speed is in KNOT units, so the received 300
    // below becomes 300 * KNOT.
    EXPECT_EQ(d->speed, 4000 * KNOT);

    // A received position at exactly the origin still moves the drone there. The pending weapon is
    // left unfired, so it waits for a later update.
    p.pose.position = {0, 0, 0};
    p.speed = 300;
    p.weapon = WEAPON_AIM_9M;
    update_remote_drones();
    EXPECT_EQ(d->pose.position.x | d->pose.position.y | d->pose.position.z, 0);
    EXPECT_EQ(d->speed, 300 * KNOT);
    EXPECT_EQ(p.weapon, WEAPON_AIM_9M) << "still pending";
    EXPECT_EQ(live_rounds(WEAPON_AIM_9M), 0);
}

TEST_F(RemoteDrones, GunRoundsAreSteppedAlongTheSentDirection) {
    Drone* d = remote_shooter(WEAPON_GUN, 0, {0, UNIT, 0});
    const Vector3 from = d->pose.position;
    fire_remote_weapon(d);
    const std::vector<WeaponRound*> rounds = rounds_of(WEAPON_GUN);
    ASSERT_EQ(rounds.size(), 4u);
    const WeaponInfo& gun = weapon_info[WEAPON_GUN];
    // step is the distance one round covers in a fire interval. Round i is placed i + 1 steps from
    // the muzzle along +y, so the fourth round is 4 * step out.
    const int32_t step = mul31(gun.launch_speed / gun.fire_interval, UNIT);
    for (size_t i = 0; i < rounds.size(); ++i) {
        EXPECT_TRUE(rounds[i]->flags & ROUND_LIVE);
        EXPECT_EQ(rounds[i]->random_state, 777);
        EXPECT_EQ(rounds[i]->pose.position.y, from.y + int32_t(i + 1) * step);
        EXPECT_EQ(rounds[i]->pose.position.x, from.x);
    }
    EXPECT_EQ(net_game().players[1].weapon, 0);
    clear_rounds();
    // Straight down from just above the ground: every step into it is taken back.
    d->pose.position = {from.x, from.y, get_ground_height(from.x, from.y) + step / 2};
    net_game().players[1].weapon = WEAPON_GUN;
    // The direction is now straight down, so every step would go underground. Each round must end
    // no more than 1 below the ground height.
    net_game().players[1].target_data[1] = 0;
    net_game().players[1].target_data[2] = -UNIT;
    fire_remote_weapon(d);
    for (WeaponRound* r : rounds_of(WEAPON_GUN)) EXPECT_GE(r->pose.position.z, get_ground_height(from.x, from.y) - 1);
}

// Another machine's position may lie anywhere in 32 bits: stepping from its edge fires nothing
// beyond the world (and, under the sanitizer, oversteps nothing), where a point still inside fires.
TEST_F(RemoteDrones, AGunAtTheEdgeOfTheRangeFiresNoRoundOutsideTheWorld) {
    const WeaponInfo& gun = weapon_info[WEAPON_GUN];
    const int32_t step = mul31(gun.launch_speed / gun.fire_interval, UNIT);
    // 0x0FFFFFFF is the largest coordinate the loop below accepts. Starting 2.5 steps short of it
    // and stepping east, rounds land 1.5 and 0.5 steps inside, and the third would be 0.5 step
    // outside, so the case expects 2.
    const int32_t east_edge = 0x0FFFFFFF - 2 * step - step / 2;  // two steps in, then out
    const struct {
        const char* what;
        Vector3 at, direction;
        int rounds;
    } cases[] = {
        {"east from the top of the range", {INT32_MAX - step / 2, HERE.y, 3000 * FOOT}, {UNIT, 0, 0}, 0},
        {"south from the bottom of the range", {HERE.x, INT32_MIN + step / 2, 3000 * FOOT}, {0, -UNIT, 0}, 0},
        {"up from the top of the range", {HERE.x, HERE.y, INT32_MAX - step / 2}, {0, 0, UNIT}, 0},
        {"east across the world's edge", {east_edge, HERE.y, 3000 * FOOT}, {UNIT, 0, 0}, 2},
        {"north inside the world", {HERE.x, HERE.y, 3000 * FOOT}, {0, UNIT, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_rounds();
        Drone* d = remote_shooter(WEAPON_GUN, 0, c.direction);
        // The first three cases start half a step from INT32_MAX or INT32_MIN, where a single step
        // would leave 32 bits. They expect no round at all.
        d->pose.position = c.at;
        fire_remote_weapon(d);
        const std::vector<WeaponRound*> rounds = rounds_of(WEAPON_GUN);
        EXPECT_EQ(int(rounds.size()), c.rounds);
        for (const WeaponRound* r : rounds) {
            EXPECT_TRUE(r->pose.position.x >= 0 && r->pose.position.x <= 0x0FFFFFFF) << r->pose.position.x;
            EXPECT_TRUE(r->pose.position.y >= 0 && r->pose.position.y <= 0x0FFFFFFF) << r->pose.position.y;
            // Every direction here is level or up, so no round may end below its start.
            EXPECT_GE(r->pose.position.z, c.at.z);
        }
        EXPECT_EQ(net_game().players[1].weapon, 0) << "the shot is spent";
    }
}

TEST_F(RemoteDrones, TheFireTableByWeaponAndTarget) {
    Drone* victim = leader(tasks[0], 2);
    const Vector3 victim_id = {2, tasks[0]->id, 0};  // index, task id
    // live and made count rounds of the case's weapon. designated asks whether the last round's
    // designator is the shooter's own target, and at_victim whether it is guided at task 0's drone
    // 2. dropped is the expected remote_shots_dropped.
    const struct {
        const char* what;
        int weapon, target_kind;
        Vector3 data;
        int live;        // live rounds of the weapon afterwards
        int made;        // rounds of the weapon made
        bool designated;  // the first round lit by the shooter's own target
        bool at_victim;
        int dropped;
    } cases[] = {
        {"a Maverick with the shooter as designator", WEAPON_AGM_65E, 2, victim_id, 1, 1, true, true, 0},
        {"a Sidewinder at the drone of the network id", WEAPON_AIM_9M, 2, victim_id, 1, 1, false, true, 0},
        {"a network id naming no drone: no target", WEAPON_AIM_9M, 2, {999, tasks[0]->id, 0}, 1, 1, false, false, 0},
        {"weapon 11 thirty-five times, the last one live", 11, 0, {}, 1, 35, false, false, 0},
        {"weapons 84 to 108 fire nothing", 100, 0, {}, 0, 0, false, false, 0},
        {"weapon 50 is no weapon of a remote drone: dropped", 50, 0, {}, 0, 0, false, false, 1},
        {"an unknown target kind: dropped", WEAPON_AIM_9M, 9, {}, 0, 0, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_rounds();
        remote_shots_dropped = 0;
        Drone* d = remote_shooter(c.weapon, c.target_kind, c.data);
        fire_remote_weapon(d);
        EXPECT_EQ(live_rounds(c.weapon), c.live);
        const std::vector<WeaponRound*> made = rounds_of(c.weapon);
        EXPECT_EQ(int(made.size()), c.made);
        EXPECT_EQ(remote_shots_dropped, c.dropped);
        EXPECT_EQ(net_game().players[1].weapon, 0);
        // Only guided rounds carry a designator and a target, so unguided weapons, and cases that
        // made nothing, stop after the counts.
        if (made.empty() || weapon_info[c.weapon].round_class != ROUND_CLASS_GUIDED) continue;
        const WeaponRound* r = made.back();
        EXPECT_EQ(r->random_state, 777);
        EXPECT_EQ(r->guided.designator, c.designated ? &d->target : nullptr);
        EXPECT_EQ(targets_equal(&r->guided.target, &victim->target) != 0, c.at_victim);
    }
}

TEST_F(RemoteDrones, AKilledRemoteDroneScoresOnceAndAPlayerIsNamedByItsSlot) {
    Drone* d = remote_shooter(0);
    std::memcpy(net_game().players[1].name, "MAVERICKX", 9);  // nine characters: no end of its own
    // Nine bytes were written but eight characters come back.
    EXPECT_EQ(std::string(get_drone_player_name(d)), "MAVERICK");
    // A drone no player flies has no name.
    EXPECT_EQ(get_drone_player_name(tank), nullptr);
    HubListener other;
    net_game().network_active = 1;
    kill_networked_drone(d);
    EXPECT_TRUE(d->destroyed);
    kill_networked_drone(d);
    // Blocks heard with code 16. Two kills of d must yield only one, and word_at reads the
    // victim's player number at byte offset 476.
    const auto scores = other.heard()[16];
    ASSERT_EQ(scores.size(), 1u) << "once: the second time it was already destroyed";
    EXPECT_EQ(word_at(scores[0], 476), 1) << "the victim's player number";
    // The tank is bound to no player, so killing it this way leaves it whole.
    kill_networked_drone(tank);
    EXPECT_FALSE(tank->destroyed) << "no player's drone";
    // The player rejoins: the drone is whole and in the world again.
    set_player_drone_type(d, 222);
    EXPECT_EQ(get_drone_object_number(d), 990);
    EXPECT_FALSE(d->destroyed);
    EXPECT_FALSE(d->object.flags & INSTANCE_INACTIVE);
}

TEST_F(RemoteDrones, ReleasesGoToTheTransportOrTheLink) {
    WeaponRound round{};
    round.weapon_id = WEAPON_AIM_9M;
    // messages is the count of blocks expected for each of codes 13, 24 and 23 after one fire,
    // flare and chaff. link is the value all three link globals must take. A network connection
    // uses only the transport, direct and modem connections only set the flags, and no connection
    // does neither.
    const struct {
        int connection;
        int messages;  // of each kind
        int link;      // pending fire and both flags
    } cases[] = {{CONNECTION_NETWORK, 1, 0}, {CONNECTION_DIRECT, 0, 1}, {CONNECTION_MODEM, 0, 1},
                 {CONNECTION_NONE, 0, 0}};
    HubListener other;
    net_game().network_active = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        net_game().connection_mode = c.connection;
        // Cleared in each case so a 1 shows that this case's calls set it.
        link_fire_pending = link_flare_flag = link_chaff_flag = 0;
        send_weapon_fire(&round);
        send_flare_launch();
        send_chaff_launch();
        auto heard = other.heard();
        EXPECT_EQ(heard[13].size(), size_t(c.messages));
        EXPECT_EQ(heard[24].size(), size_t(c.messages));
        EXPECT_EQ(heard[23].size(), size_t(c.messages));
        if (c.messages) {
            // The fire block carries the round's weapon id at byte offset 96.
            EXPECT_EQ(word_at(heard[13][0], 96), WEAPON_AIM_9M);
        }
        EXPECT_EQ(link_fire_pending, c.link);
        EXPECT_EQ(link_flare_flag, c.link);
        EXPECT_EQ(link_chaff_flag, c.link);
    }
}

TEST_F(RemoteDrones, NetworkIdsFindLeadersAndMembers) {
    Drone* l = leader(tasks[1], 3);
    // Formation 1 gives the leader members, and each member is found by the leader's task id and
    // its own index.
    set_drone_formation(l, 1);
    Drone* member = l->first_member;
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(find_drone_by_net_id(tasks[1]->id, 3), l);
    EXPECT_EQ(find_drone_by_net_id(tasks[1]->id, member->index), member);
    // An index no drone holds, or a task id no task has, finds nothing.
    EXPECT_EQ(find_drone_by_net_id(tasks[1]->id, 77), nullptr);
    EXPECT_EQ(find_drone_by_net_id(4242, 0), nullptr);
}

}  // namespace
}  // namespace vyr
