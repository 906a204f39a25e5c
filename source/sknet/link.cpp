// The link as the flight sees it, by connection: the synchronised start, each frame's sends and
// receives, the own crash, leaving, the restart of a lost aircraft and the flag capture test.
#include "source/sknet/link.h"

#include <cstdint>

#include "library/3dvisual/ground_objects.h"
#include "library/debug/fatal.h"
#include "library/maths/random.h"
#include "library/system/timer.h"
#include "source/avionics/messages.h"
#include "source/base/failures.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/controls.h"
#include "source/drone/drone.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/frame_loop.h"
#include "source/gameplay/defence_sites.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/models/flight_model.h"
#include "source/models/landing.h"
#include "source/sknet/client_server.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/net_flight.h"
#include "source/sknet/net_lobby.h"
#include "source/sknet/net_players.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

int32_t player_out_of_play = 0;

namespace {

constexpr const char* SOURCE = "source/sknet/net_link";
// Example: the first resend comes 200 ticks after the wait begins, then every 400; sends at 200,
// 600, 1000, 1400 and 1800 ticks, and after the fifth the silent peers are dropped.
constexpr int32_t FIRST_STATE_TICKS = 200, STATE_RESEND_TICKS = 400, STATE_TRIES = 4;
constexpr int32_t RESTART_HEIGHT = 2'560'000;  // 10,000 ft
constexpr int FLAG_TARGETS = 16;
constexpr int ENEMY_SIDE = 2;

// Starting at -1 lets the first restart draw any point; after that a point is never chosen twice
// in a row.
int32_t last_restart_point = -1;

void unknown_connection() { report_fatal_error("connection mode unknown", SOURCE, __LINE__); }

// Both flags must be set for the client-server path; otherwise the connection mode decides.
bool client_server_running() { return net_game().client_server_game && net_game().network_active; }

void wait_for_peer_start() {
    assert_peer_to_peer(21);
    if (!net_game().network_active) return;
    int sends = 0;
    // Starting at the current tick makes the first send happen at once.
    int32_t resend = read_clock();
    while (start_positions_arrived < net_game().other_player_count) {
        if (read_clock() >= resend) {
            // Example: sends at 0, 2000 and on to 12000 are the seven; at 14000, which is
            // TAKE_OFF_WAIT_TICKS, the network game is given up.
            if (sends == START_SENDS) {
                // With no active network and no other players, the flight goes on as if alone.
                net_game().network_active = 0;
                net_game().other_player_count = 0;
                break;
            }
            send_start_position();
            ++sends;
            resend = read_clock() + START_RESEND_TICKS;
        }
        pump_start_wait();
    }
}

void wait_for_peer_states() {
    assert_peer_to_peer(19);
    // Serviced every frame, with no one left to wait for too, or the frames' sends pile up unsent.
    poll_network();
    dispatch_received_packets();
    int tries = 0;
    int32_t deadline = read_clock() + FIRST_STATE_TICKS;
    // A flight ended, here or by a block taken during the wait, takes no more states: none counts.
    while (flight_running && states_arrived < net_game().other_player_count) {
        pump_network();
        // Until the deadline passes the loop only pumps the network.
        if (read_clock() <= deadline) continue;
        deadline = read_clock() + STATE_RESEND_TICKS;
        ++tries;
        send_start_position();
        if (tries > STATE_TRIES) {
            // Peers still silent after the last try are dropped, so the flight goes on without
            // them.
            drop_silent_peers();
            break;
        }
    }
    // Cleared on every way out, so the next frame's count starts from zero.
    clear_state_arrivals();
}

void send_network_frame() {
    switch (net_game().game_mode) {
    case GAME_TWO_PLAYER_MISSION:
    case GAME_LINKED_MISSION:
        send_kill_list();
        send_ground_kill_list();
        send_player_state();
        break;
    case GAME_PILOT_GUNNER:
        // The pilot-and-gunner state goes ahead of the kill lists, unlike the mission modes.
        send_two_player_state();
        send_kill_list();
        send_ground_kill_list();
        break;
    default: send_player_state(); break;
    }
}

// The route whose waypoints are the restart points: the third task's first drone's in capture
// the flag, else the player's own.
Drone* restart_route_owner(int& points) {
    // Indices run from 0 to points - 1 along the route's waypoints.
    points = 7;
    if (get_game_flow() != FLOW_CAPTURE_FLAG) return user_drone;
    points = 16;
    Task* task = task_list;
    // Two steps from the head reach the third task; a shorter list gives null, which the restart
    // reports as fatal.
    for (int n = 0; task && n < 2; ++n) task = task->next;
    return task ? task->first_drone : nullptr;
}

void reset_user_aircraft() {
    init_message_area();
    load_stores();
    init_flight_controls();
    reset_end_of_flight();
    if (player_object) reset_flight_model();
    reset_system_failures();
    // Both damage fields are zeroed so the restarted aircraft starts undamaged.
    if (user_drone) user_drone->damage = user_drone->previous_damage = 0;
}

}  // namespace

void start_linked_flight() {
    update_network_role();
    switch (net_game().connection_mode) {
    case CONNECTION_NONE: return;
    case CONNECTION_DIRECT:
    case CONNECTION_MODEM:
        allocate_player_drones();
        if (net_game().game_mode == GAME_COMBAT) restart_user_aircraft();
        return;
    case CONNECTION_NETWORK:
        fix_flight_players();
        clear_kill_lists();
        clear_flight_leavers();
        // A player who left the lobby before take-off gets no aircraft.
        for (int p = 0; p < MAX_NET_PLAYERS; ++p)
            if (!is_node_active(p)) net_game().players[p].slot_state = NET_SLOT_EMPTY;
        // The own slot gets the user's drone only when the own number is a valid slot.
        if (net_game().own_player_number >= 0 && net_game().own_player_number < MAX_NET_PLAYERS) net_game().players[net_game().own_player_number].drone = user_drone;
        // The start wait is opened and closed around all three kinds of start.
        open_start_wait();
        if (!net_game().client_server_game)
            wait_for_peer_start();
        else if (net_game().own_player_number == net_game().server_player)
            run_server_start();
        else
            run_client_start();
        close_start_wait();
        allocate_player_drones();
        return;
    default: unknown_connection();
    }
}

void send_link_frame() {
    if (client_server_running()) {
        if (net_game().game_mode == GAME_CAPTURE_FLAG) send_ground_kill_list();
        // A client sends its state only after everyone has joined and a snapshot has come; the
        // server instead services its packets here.
        if (net_game().own_player_number != net_game().server_player) {
            if (all_joined && snapshot_received) send_client_state();
        } else {
            poll_network();
            dispatch_received_packets();
        }
        return;
    }
    switch (net_game().connection_mode) {
    case CONNECTION_NONE: return;
    case CONNECTION_DIRECT:
    case CONNECTION_MODEM: send_two_player_frame(); break;
    case CONNECTION_NETWORK: send_network_frame(); break;
    default: unknown_connection();
    }
    // Every linked machine goes on with the frame from the same random state.
    random_seed = 1;
}

void receive_link_frame() {
    if (client_server_running()) {
        poll_network();
        dispatch_received_packets();
        if (net_game().own_player_number == net_game().server_player) {
            serve_frame();
        } else if (all_joined) {
            wait_for_snapshot();
        }
        return;
    }
    switch (net_game().connection_mode) {
    case CONNECTION_NONE: return;
    case CONNECTION_DIRECT:
    case CONNECTION_MODEM: receive_two_player_frame(); return;
    case CONNECTION_NETWORK: wait_for_peer_states(); return;
    default: unknown_connection();
    }
}

void announce_leaving() {
    // Connection modes are taken as ordered from none to network, so any value outside that range
    // is fatal.
    if (net_game().connection_mode < CONNECTION_NONE || net_game().connection_mode > CONNECTION_NETWORK) unknown_connection();
    if (net_game().connection_mode == CONNECTION_NETWORK) send_player_left();
}

void report_crash() {
    if (net_game().connection_mode < CONNECTION_NONE || net_game().connection_mode > CONNECTION_NETWORK) unknown_connection();
    if (net_game().connection_mode != CONNECTION_NETWORK) return;
    switch (die_flag) {
    case END_COLLISION:
        // Only another player's aircraft is a partner the others can name.
        for (const NetPlayer& player : net_game().players)
            if (player.drone && player.drone != user_drone && player.drone == collision_owner && player.drone->task)
                send_collided(player.drone->index, player.drone->task->id);
        break;
    case END_CRASH:
    case 11:
    // These end kinds are sent as a plain crash; any other end sends nothing.
    case END_DITCHED: send_crashed(); break;
    default: break;
    }
}

void restart_user_aircraft() {
    int points = 0;
    Drone* owner = restart_route_owner(points);
    int index = last_restart_point;
    while (index == last_restart_point) index = next_game_random() % points;
    last_restart_point = index;
    Waypoint* point = owner ? owner->first_waypoint : nullptr;
    for (int i = 0; point && i < index; ++i) point = point->next;
    // A missing owner or a route shorter than the index is fatal.
    if (!point) report_fatal_error("Sorry, can't restart the user.", SOURCE, __LINE__);
    if (user_drone) {
        user_drone->pose.position = {point->x, point->y, RESTART_HEIGHT};
        set_user_drone(user_drone);
    }
    reposition_flight_model(point->x, point->y, RESTART_HEIGHT);
    // The other machines are told of the restore before the aircraft's systems are reset.
    send_restored();
    reset_user_aircraft();
}

void check_flag_captured() {
    int destroyed = 0;
    for (GameplayCell& cell : gameplay_grid) {
        // Only the low three bits of side name the cell's side.
        if ((cell.side & 7) != ENEMY_SIDE) continue;
        for (GameplayObject* slot : cell.target) {
            if (!slot) continue;
            const ground_object* object = find_nearest_ground_object(slot->x, slot->y);
            // Each enemy target slot counts when the ground object nearest it is destroyed.
            if (object && object->flags & GROUND_DESTROYED) ++destroyed;
        }
    }
    // Only a count of exactly FLAG_TARGETS ends the game.
    if (destroyed != FLAG_TARGETS) return;
    send_flag_captured();
    // The capture is sent before this machine's own flight stops.
    flight_running = 0;
}

// A modem flight has nothing to do between frames on any connection.
void idle_modem_hook() {}

}  // namespace vyr
