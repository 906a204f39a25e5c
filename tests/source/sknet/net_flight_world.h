// A network flight on a hub: this machine ALPHA (player 0, flying its task's drone 0) and BRAVO
// (player 1, the task's drone 1) behind the hub's peer socket, whose blocks a test writes and
// whose hearing it reads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/3dvisual/mobile.h"
#include "library/3dvisual/tiles.h"
#include "library/system/timer.h"
#include "source/avionics/messages.h"
#include "source/avionics/views.h"
#include "source/base/net_game.h"
#include "source/drone/task.h"
#include "source/frame_loop.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/net_flight.h"
#include "source/sknet/net_players.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_messages.h"
#include "tests/source/drone/armed_world.h"
#include "tests/source/sknet/hub_peer.h"

namespace vyr {

// Three allied fighters fly in one task: the first is this machine's, the second BRAVO's, and the
// third belongs to neither player. SetUp fixes both player numbers before the flight starts, then
// clears whatever a previous test left in the flight's lists.
class NetFlight : public ArmedWorld, protected HubPeer {
protected:
    void SetUp() override {
        ArmedWorld::SetUp();
        if (IsSkipped()) return;
        // The waits count time in clock ticks, which a period advances here.
        platform::stop_periodic_timer();
        // The waits below count `tick_count`, so this period is what moves their clock. The old
        // timer is stopped first, before this counter is installed.
        platform::start_periodic_timer([] { ++tick_count; });
        reset_net_game();
        net_game().network_active = 1;
        net_game().connection_mode = CONNECTION_NETWORK;
        net_game().game_mode = GAME_COMBAT;
        reset_player_table();
        std::strcpy(net_game().own_network_name, "ALPHA");
        // This machine's own announce comes back to it over the hub and makes it node 0. BRAVO's
        // announce, numbered 1, then fills slot 1.
        send_announce();
        settle();
        NetMessage hello = {NET_MSG_ANNOUNCE, "BRAVO", 1, 0, 1, 0};
        peer_sends(hello);
        settle();
        // Drains what this machine sent while meeting BRAVO, so a test's `heard` sees only the
        // blocks its own steps cause.
        peer_heard();
        ASSERT_EQ(net_game().own_player_number, 0);
        net_game().other_player_count = 1;
        flight_running = 1;
        fix_flight_players();
        task = create_task();
        set_task_side(task, SIDE_ALLIED);
        // The drones sit 0, 500 and 1000 units along `ahead`, all at 3000.
        for (int i = 0; i < 3; ++i) {
            Drone* d = create_drone(task);
            set_drone_type(d, FIGHTER);
            d->pose.position = ahead(500 * i, 3000);
            link_mobile_object(&d->object);
        }
        user_drone = task->first_drone;
        bravo = user_drone->next;
        net_game().players[0].drone = user_drone;
        net_game().players[1].drone = bravo;
        bravo->player = 1;
        // The task's id sits in the high 16 bits and the drone's index in the low ones: a task id
        // of 3 gives 0x30001.
        net_game().players[1].aircraft_id = task->id << 16 | 1;
        // Arrivals, leavers, kills and the end-of-flight state are shared, so each test starts
        // them empty.
        clear_state_arrivals();
        clear_flight_leavers();
        clear_kill_lists();
        reset_end_of_flight();
        init_message_area();
    }
    void TearDown() override {
        flight_running = 0;
        // Puts back the two-player globals that tests may turn, before the armed world is torn
        // down.
        two_player_position = 1;
        two_player_game_type = GAME_COMBAT;
        forget_other_machine();
        reset_net_game();
        views_locked = 0;
        reset_end_of_flight();
        ArmedWorld::TearDown();
    }
    static void sends_from(platform::DatagramSocket& socket, const NetMessage& message) {
        uint8_t block[NET_MESSAGE_SIZE];
        // Only the encoded length is broadcast, not the whole block.
        socket.broadcast(block, size_t(encode_net_message(message, block)));
    }
    void peer_sends(const NetMessage& message) { sends_from(*peer, message); }
    static NetMessage from_bravo(int32_t code) {
        // Zeroing first leaves every field a test does not set at zero.
        NetMessage message = {};
        message.code = code;
        std::strcpy(message.name, "BRAVO");
        message.sender = 1;
        return message;
    }
    // BRAVO's restart: its aircraft, of `aircraft_object`, back in the sky at `at`.
    void bravo_restored_at(const Vector3& at, int aircraft_object) {
        NetMessage restored = from_bravo(NET_MSG_RESTORED);
        restored.pose.position = at;
        restored.aircraft_object = aircraft_object;
        peer_sends(restored);
        settle();
    }
    std::vector<NetMessage> heard(int32_t code) {
        // Settles first so blocks just sent are delivered. `peer_heard` drains everything, so
        // blocks of other codes are gone for later calls.
        settle();
        std::vector<NetMessage> all = peer_heard(), of_code;
        for (const NetMessage& m : all)
            if (m.code == code) of_code.push_back(m);
        return of_code;
    }
    static std::string first_line() {
        fill_message_lines();
        return message_lines[0];
    }
    // The data display's lines that say something.
    static std::vector<std::string> shown_lines() {
        fill_message_lines();
        std::vector<std::string> lines;
        for (const char* line : message_lines)
            if (std::string(line).find_first_not_of(' ') != std::string::npos) lines.push_back(line);
        return lines;
    }

    // In this machine's sky: filed in the movers' list of its tile.
    static bool is_filed(const Drone* drone) {
        const Vector3& at = drone->pose.position;
        // The tile comes from the position shifted by `TILE_SHIFT`. A drone moved without being
        // relinked may not be found in the tile its new position gives.
        for (const ObjectInstance* o = mobile_object_tiles[at.x >> TILE_SHIFT][at.y >> TILE_SHIFT]; o; o = o->next)
            if (o == &drone->object) return true;
        return false;
    }

    Task* task = nullptr;
    Drone* bravo = nullptr;
};

}  // namespace vyr
