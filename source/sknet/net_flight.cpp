/*
 * Sends and receives the in-flight network messages of peer-to-peer and client/server games.
 * Senders build a message from own_net_message and the aircraft's state and broadcast it to all
 * nodes. receive_flight_message routes each decoded message by code, and codes not handled here go
 * to the client/server receiver. The handlers update the sender's slot in net_game(), its drone
 * and flight_running. File-level flags hold shared state between frames: which players' starts and
 * states have arrived, and which have left. The open/close and clear calls reset them, and
 * note_flight_leaver makes each leave be told once.
 */
#include "source/sknet/net_flight.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/debug/fatal.h"
#include "source/avionics/views.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/world_point.h"
#include "source/drone/drone.h"
#include "source/drone/drone_reactions.h"
#include "source/drone/drone_weapons.h"
#include "source/drone/remote_drones.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/models/flight_model.h"
#include "source/sknet/chat.h"
#include "source/sknet/client_server.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kill_reports.h"
#include "source/sknet/lost_link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_lobby.h"
#include "source/sknet/net_players.h"
#include "source/sknet/network_screen.h"
#include "source/sknet/two_player_messages.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/designation.h"
#include "source/weapons/release.h"
#include "source/weapons/rounds.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

// Distinct players whose start position was taken since the last clear.
int32_t start_positions_arrived = 0;
// Distinct players whose state arrived since clear_state_arrivals.
int32_t states_arrived = 0;

namespace {

constexpr const char* SOURCE = "source/sknet/net_flight";
// Display times for posted messages.
constexpr int SHORT_TICKS = 200, LONG_TICKS = 400;

// True between open_start_wait and close_start_wait; leaving_counts also counts the partner during
// it.
bool start_wait_open = false;
// Per player, so a repeated start is counted once.
bool start_arrived[MAX_NET_PLAYERS] = {};
bool state_arrived[MAX_NET_PLAYERS] = {};
// Set by note_flight_leaver so a leave is told once until forgotten or cleared.
bool left_flight[MAX_NET_PLAYERS] = {};

bool from_another(const NetMessage& message) { return message.sender != net_game().own_player_number; }
// Most receivers need both: a message from this machine or outside a flight is ignored.
bool in_flight_from_another(const NetMessage& message) { return flight_running && from_another(message); }

// A player of this flight, its slot filled by its start; a machine on the channel that flies
// nothing here holds none.
bool flies_here(int player) { return net_game().players[player].slot_state == player; }

// Whether the sender's leaving lowers the count of the others, which the waits count against. A
// peer-to-peer frame waits for a state from every player counted: one whose slot its start filled,
// and in the own start wait the partner paired with at this machine's "Start Game", whose start may
// not have come; a machine on the channel that flies nothing here was never counted. A client/server
// count is the server's to keep, and only its join wait counts against it, for those not yet joined.
bool leaving_counts(const NetMessage& message) {
    const int player = message.sender;
    if (!net_game().client_server_game) return flies_here(player) || (start_wait_open && from_partner(message));
    // Client/server: only a server in its join wait counts a leaver, and only one that has not
    // joined yet.
    return start_wait_open && network_role == NET_ROLE_SERVER && flies_here(player) &&
           !(net_game().players[player].status_bits & NET_STATUS_JOINED);
}

bool two_player_mission() { return net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_LINKED_MISSION; }

// The text posted, for a caller that tells it elsewhere too.
std::string post(int priority, int ticks, const char* format, const char* a, const char* b = nullptr) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    post_message(text, priority, ticks);
    return text;
}

// A humorous line on the chat area, drawn from the game's random generator.
void quack(std::initializer_list<const char*> formats, const char* a, const char* b = nullptr) {
    // With the lines off, no random number is drawn, so the game's generator is left untouched.
    if (!net_game().quack_messages) return;
    // The random number picks a format modulo the count: four formats and a draw of 10 give the
    // third.
    const char* format = formats.begin()[next_game_random() % int(formats.size())];
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    add_chat_line(text);
}

// Watching the other player's aircraft: the flight ends and the view is released.
void end_if_watching() {
    if (!views_locked) return;
    views_locked = 0;
    flight_running = 0;
}

void send(const NetMessage& message, bool poll) {
    uint8_t block[NET_MESSAGE_SIZE];
    // The block goes out at the length encode returns.
    send_to_all_nodes(block, encode_net_message(message, block));
    if (poll) poll_network();
}

bool alive(const Drone* drone) { return drone && !drone->destroyed; }

// Unless it is the own aircraft still flying.
void remove_unless_own_alive(Drone* drone) {
    if (!drone || (drone == user_drone && !drone->destroyed)) return;
    // A drone already destroyed is not removed a second time.
    if (!drone->destroyed) remove_remote_drone(drone);
}

Drone* drone_of_instance(void* object) {
    auto* instance = static_cast<ObjectInstance*>(object);
    // nullptr for no instance, or one not owned by a drone.
    return instance && instance->owner_kind == OWNER_DRONE ? static_cast<Drone*>(instance->owner) : nullptr;
}

// The designated target as the other machines find it; false for a drone target without a drone.
bool write_designated_target(NetMessage& message) {
    // Fixed points and no target carry no data words.
    message.target_kind = designated_target.kind;
    if (designated_target.kind == TARGET_GROUND_OBJECT) {
        const Vector3& p = designated_target.position;
        message.target_data[0] = p.x, message.target_data[1] = p.y, message.target_data[2] = p.z;
    } else if (designated_target.kind == TARGET_MOBILE) {
        Drone* drone = drone_of_instance(designated_target.object);
        if (!drone || !drone->task) return false;
        // Index first, task id second; receivers call find_drone_by_net_id(data[1], data[0]).
        message.target_data[0] = drone->index;
        message.target_data[1] = drone->task->id;
    }
    return true;
}

void own_aircraft_state(NetMessage& message) {
    // Without a player position, the message's pose is left as own_net_message made it.
    if (player_position) message.pose = *player_position;
    message.speed = player_flight_data.airspeed;
}

void clear_start_arrivals() {
    std::memset(start_arrived, 0, sizeof start_arrived);
    start_positions_arrived = 0;
}

void receive_start_position(const NetMessage& message) {
    // Peer-to-peer only; a repeated start is ignored.
    if (net_game().client_server_game || !in_flight_from_another(message) || start_arrived[message.sender]) return;
    // Overtaken by its sender's leaving: counted out already, it would get an aircraft waited for
    // every frame.
    if (left_flight[message.sender]) {
        ++net_drop_counts[NET_DROP_NOT_HERE];
        return;
    }
    start_arrived[message.sender] = true;
    ++start_positions_arrived;
    NetPlayer& slot = net_game().players[message.sender];
    std::memcpy(slot.name, message.name, NET_NAME_LENGTH + 1);
    // The slot's own number here makes flies_here true for the player.
    slot.slot_state = uint8_t(message.sender);
    // The pose is passed through taken_pose rather than copied as it came.
    slot.pose = taken_pose(slot.pose, message.pose);
    // Every machine draws like player 0.
    if (message.sender == 0) {
        // Both seeds come from player 0's start alone.
        set_war_seed(message.war_seed);
        set_game_random_state(message.game_seed);
    }
}

void receive_player_state(const NetMessage& message) {
    // note_state_arrival refuses a second state from a player before the arrivals are cleared.
    if (net_game().client_server_game || !in_flight_from_another(message) || !note_state_arrival(message.sender)) return;
    NetPlayer& slot = net_game().players[message.sender];
    slot.pose = taken_pose(slot.pose, message.pose);
    slot.speed = message.speed;
    // A slot without a drone (the mission lacks that leader) keeps the state and aims at nothing.
    Drone* drone = slot.drone;
    if (!drone) {
        ++net_drop_counts[NET_DROP_NOT_HERE];
        return;
    }
    // The old target is released before the lookup, so a failed lookup leaves the drone aiming at
    // nothing.
    release_target(drone->attack_target);
    drone->attack_target = nullptr;
    const int32_t* data = message.target_data;
    if (message.target_kind == TARGET_GROUND_OBJECT) {
        const Vector3 at = {data[0], data[1], data[2]};
        // The ground object must lie exactly at the sent point.
        if (ground_object* record = find_ground_object_exact(at)) drone->attack_target = new_ground_object_target(record, at);
    } else if (message.target_kind != TARGET_NONE) {
        // Any other kind is looked up as a drone by its task id and index.
        if (Drone* target = find_drone_by_net_id(data[1], data[0])) drone->attack_target = get_drone_target(target);
    }
}

void receive_weapon_launch(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    NetPlayer& slot = net_game().players[message.sender];
    slot.target_kind = message.target_kind;
    slot.weapon = message.weapon;
    slot.weapon_random_state = message.round_random;
    // A gun sends its line's forward row and a ground target its position, both three words; a
    // mobile target keeps two: index and task id. Other kinds leave the old words.
    const bool carries_data =
        get_weapon_class(message.weapon) == WEAPON_CLASS_GUN || message.target_kind == TARGET_GROUND_OBJECT;
    if (carries_data)
        std::memcpy(slot.target_data, message.target_data, sizeof slot.target_data);
    else if (message.target_kind == TARGET_MOBILE)
        slot.target_data[0] = message.target_data[0], slot.target_data[1] = message.target_data[1];
}

void receive_score(const NetMessage& message) {
    const int victim = message.index;
    // A victim's own machine tells of its loss too; that block credits no one.
    const bool credited = victim != message.sender;
    // Ahead of the in-flight check, so a server credits a score that reaches it after its own
    // flight ended; it then sends the new scores to everyone.
    if (credited && net_game().client_server_game && net_game().own_player_number == net_game().server_player) {
        post(4, SHORT_TICKS, "%s Scored", message.name);
        add_player_kill(message.sender);
        send_scores();
    }
    if (!in_flight_from_another(message)) return;
    NetPlayer& lost = net_game().players[victim];
    quack({"%s takes %s down.", "%2$s bit %1$s's bullet.", "%2$s receives %1$s's calling card.",
           "%2$s was shot down by %1$s."},
          message.name, lost.name);
    // A victim already dead or absent gets nothing more.
    if (!alive(lost.drone)) return;
    // This machine's own loss goes through handle_own_death; pilot/gunner ends the shared flight
    // too.
    if (victim == net_game().own_player_number) {
        handle_own_death();
        if (net_game().game_mode == GAME_PILOT_GUNNER) flight_running = 0;
        return;
    }
    if (net_game().client_server_game) post(4, SHORT_TICKS, "%s killed", lost.name);
    if (net_game().game_mode == GAME_PILOT_GUNNER) {
        flight_running = 0;
    } else if (two_player_mission()) {
        // When this machine is watching the other aircraft, the flight ends instead of the drone
        // being removed.
        if (views_locked)
            end_if_watching();
        else
            remove_remote_drone(lost.drone);
    }
}

void receive_killed(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    if (two_player_mission()) end_if_watching();
    if (net_game().game_mode == GAME_PILOT_GUNNER) flight_running = 0;
    // The own aircraft is kept while it still flies.
    remove_unless_own_alive(net_game().players[message.sender].drone);
}

void post_player_count() {
    char text[48];
    // other_player_count zero or less posts "No players!".
    if (net_game().other_player_count <= 0) {
        post_message("No players!", 4, LONG_TICKS);
        return;
    }
    std::snprintf(text, sizeof text, "%d players", net_game().other_player_count);
    post_message(text, 4, LONG_TICKS);
    if (!net_game().quack_messages) return;
    std::snprintf(text, sizeof text, "There are %d players left in the game.", net_game().other_player_count);
    add_chat_line(text);
}

// A peer's end of flight, told in `format` with its name: the line posted, empty when it was told
// already.
std::string peer_left(int player, const char* name, const char* format) {
    // Told already: nothing changes and the empty string tells the caller so.
    if (!note_flight_leaver(player)) return {};
    --net_game().other_player_count;
    NetPlayer& slot = net_game().players[player];
    std::string told = post(4, LONG_TICKS, format, name);
    quack({"%s has left the building.", "%s wimped out.", "%s goes crying to momma."}, slot.name);
    post_player_count();
    // Combat ends the flight whenever a peer leaves.
    if (net_game().game_mode == GAME_COMBAT) flight_running = 0;
    if (two_player_mission()) end_if_watching();
    // Pilot/gunner ends the flight and leaves the shared aircraft in place.
    if (net_game().game_mode == GAME_PILOT_GUNNER) {
        flight_running = 0;
        return told;
    }
    // The drone is unlinked from the world and marked destroyed, not passed to
    // remove_remote_drone.
    if (alive(slot.drone)) {
        unlink_mobile_object(&slot.drone->object);
        slot.drone->destroyed = 1;
    }
    return told;
}

void receive_player_left(const NetMessage& message) {
    if (net_game().client_server_game || !in_flight_from_another(message)) return;
    // A leaver none of the waits counted is dropped, leaving the count alone.
    if (!leaving_counts(message)) {
        ++net_drop_counts[NET_DROP_NOT_HERE];
        return;
    }
    peer_left(message.sender, message.name, "%s left");
}

// The sender left the network game: its slot is gone for good, its aircraft taken out of the
// world once. A player already told as leaving this flight is not told again. One counted leaves
// the count here, or each frame or the start would wait out its give-up for it.
void receive_player_quit(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    NetPlayer& slot = net_game().players[message.sender];
    // Read before note_flight_leaver, whose result only says whether to tell it.
    const bool counted = leaving_counts(message);
    if (note_flight_leaver(message.sender)) {
        if (counted) {
            --net_game().other_player_count;
            if (two_player_mission()) end_if_watching();
        }
        post(4, LONG_TICKS, "%s LEFT", message.name);
        quack({"%s was sick of being fwacked.", "%s pops out of existance."}, message.name);
        post_player_count();
    }
    // A slot emptied before is not unlinked again.
    const bool was_gone = slot.slot_state == NET_SLOT_EMPTY;
    slot.slot_state = NET_SLOT_EMPTY;
    if (net_game().game_mode == GAME_PILOT_GUNNER) flight_running = 0;
    if (slot.drone && !slot.drone->destroyed && !was_gone) {
        unlink_mobile_object(&slot.drone->object);
        // The slot is marked as removed rather than empty once its aircraft is taken out.
        slot.slot_state = NET_SLOT_REMOVED;
    }
}

void receive_restored(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    if (net_game().game_mode == GAME_PILOT_GUNNER) flight_running = 0;
    // restart_is_news turns away a restore already applied.
    if (restart_is_news(message.sender)) restore_player(message.sender, message.pose, message.aircraft_object, message.name);
}

void receive_crashed(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    // Only these modes announce a crash.
    if (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG) {
        post(3, SHORT_TICKS, "%s crashed", message.name);
        quack({"%s was bored with life.", "%s chewed dust.", "%s ate carpet.",
               "%s successfully hit the ground with his plane. BRAVO!", "%s burrows to the centre of the earth."},
              message.name);
    }
    if (two_player_mission()) end_if_watching();
    // Pilot/gunner: the shared flight ends as a crash.
    if (net_game().game_mode == GAME_PILOT_GUNNER) end_flight(END_CRASH);
    remove_unless_own_alive(net_game().players[message.sender].drone);
}

void receive_collided(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    // The other aircraft is found by task id and index, as sent by send_collided.
    Drone* other = find_drone_by_net_id(message.task_id, message.index);
    // If the other was this machine's aircraft, it dies here too.
    if (other && other == user_drone) {
        handle_own_death();
        return;
    }
    const char* player = other ? get_drone_player_name(other) : nullptr;
    // An aircraft with no player name shows as an empty name.
    const char* other_name = player ? player : "";
    post(3, SHORT_TICKS, "%s collided", message.name);
    quack({"%s died due to their dire flying skills.", "%s does the last tango with %s.",
           "%s escorts %s to the promised land."},
          message.name, other_name);
    remove_unless_own_alive(other);
}

void receive_countermeasure(const NetMessage& message) {
    if (!in_flight_from_another(message)) return;
    // In pilot/gunner the countermeasure leaves this machine's own aircraft, not the sender's
    // slot.
    const int player = net_game().game_mode == GAME_PILOT_GUNNER ? net_game().own_player_number : message.sender;
    Drone* drone = player >= 0 && player < MAX_NET_PLAYERS ? net_game().players[player].drone : nullptr;
    if (!drone) return;
    if (message.code == NET_MSG_CHAFF) {
        launch_drone_chaff(drone);
        quack({"%s plays with tinsel."}, message.name);
    } else {
        launch_drone_flare(drone);
        quack({"%s starts a light show."}, message.name);
    }
}

// Also after the flight has ended: the capture still shows on the list.
void receive_flag_captured(const NetMessage& message) {
    // Outside capture the flag, the block is dropped.
    if (net_game().game_mode != GAME_CAPTURE_FLAG) {
        ++net_drop_counts[NET_DROP_NOT_HERE];
        return;
    }
    flight_running = 0;
    // Index -1 marks the blue flag, as send_flag_captured writes it.
    show_network_flag(net_game().players[message.sender].list_line, message.index == -1);
}

}  // namespace

// The slot takes the pose too: each frame places the aircraft from its slot, which still holds the
// wreck until the next state comes.
void restore_player(int player, const Pose& pose, int32_t aircraft_object, const char* name) {
    NetPlayer& slot = net_game().players[player];
    slot.pose = taken_pose(slot.pose, pose);
    Drone* drone = slot.drone;
    if (!drone) return;
    // A live drone is removed first, then given the new pose and aircraft type.
    if (!drone->destroyed) remove_remote_drone(drone);
    drone->pose = slot.pose;
    set_player_drone_type(drone, aircraft_object);
    post(3, SHORT_TICKS, "%s restored", name);
    quack({"%s is ALIVE once more.", "%s is unleashed upon the world.", "%s is looks for blood."}, name);
}

// Run when the states of a frame did not all arrive. Each player flying here whose state is
// missing is told as left.
void drop_silent_peers() {
    constexpr const char* FAILED = "Network Failed";
    constexpr const char* RESYNCING = "Re-Syncing";
    post_message(FAILED, 4, 100);
    post_message(RESYNCING, 4, 100);
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        if (p == net_game().own_player_number || !flies_here(p) || state_arrived[p]) continue;
        const std::string left = peer_left(p, net_game().players[p].name, "%s LEFT");
        // The lost-link report is made only for a leave told for the first time.
        if (!left.empty()) report_lost_link({FAILED, RESYNCING, left.c_str()});
    }
}

void open_start_wait() {
    // Arrivals from before are forgotten so the start wait counts fresh.
    clear_start_arrivals();
    start_wait_open = true;
}

void close_start_wait() {
    clear_start_arrivals();
    start_wait_open = false;
}

void clear_state_arrivals() {
    std::memset(state_arrived, 0, sizeof state_arrived);
    states_arrived = 0;
}

// True only the first time a player in range is noted.
bool note_flight_leaver(int player) {
    if (player < 0 || player >= MAX_NET_PLAYERS || left_flight[player]) return false;
    left_flight[player] = true;
    return true;
}

void forget_flight_leaver(int player) {
    if (player >= 0 && player < MAX_NET_PLAYERS) left_flight[player] = false;
}

void clear_flight_leavers() { std::memset(left_flight, 0, sizeof left_flight); }

// True only the first time per player since the last clear; an out-of-range player is refused.
bool note_state_arrival(int player) {
    if (player < 0 || player >= MAX_NET_PLAYERS || state_arrived[player]) return false;
    state_arrived[player] = true;
    ++states_arrived;
    return true;
}

void send_start_position() {
    if (!net_game().network_active) return;
    assert_peer_to_peer(20);
    // Without a player number, no start can be sent: the error is fatal.
    if (net_game().own_player_number == -1)
        report_fatal_error("Network not setup correctly. Please check network connection and installation", SOURCE,
                           __LINE__);
    NetMessage message = own_net_message(NET_MSG_START_POSITION);
    // Only the position is taken from the aircraft.
    if (player_position) message.pose.position = player_position->position;
    // Receivers use the seeds only from player 0.
    message.war_seed = get_war_seed();
    message.game_seed = get_game_random_state();
    send(message, true);
}

void send_player_state() {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_PLAYER_STATE);
    own_aircraft_state(message);
    write_designated_target(message);
    send(message, false);
}

void send_weapon_fire_message(WeaponRound* round) {
    if (!net_game().network_active || !round) return;
    NetMessage message = own_net_message(NET_MSG_WEAPON_LAUNCH);
    message.weapon = round->weapon_id;
    message.round_random = round->random_state;
    // A mobile target whose drone cannot be found sends nothing.
    if (!write_designated_target(message)) return;
    // Every gun's rounds follow the gun's line, so each of them carries it.
    if (get_weapon_class(round->weapon_id) == WEAPON_CLASS_GUN) {
        const Matrix3& m = get_launch_viewpoint(WEAPON_GUN).matrix;
        // Row 1 of the gun's launch matrix replaces the target words.
        message.target_data[0] = m[1][0], message.target_data[1] = m[1][1], message.target_data[2] = m[1][2];
    }
    send(message, false);
}

void send_flare_message() {
    if (net_game().network_active) send(own_net_message(NET_MSG_FLARES), false);
}

void send_chaff_message() {
    if (net_game().network_active) send(own_net_message(NET_MSG_CHAFF), false);
}

void send_score(int32_t victim) {
    if (!net_game().network_active) return;
    const int own = net_game().own_player_number;
    // A kill of someone else: a server credits itself and sends the scores, and the own score is
    // shown.
    if (victim != own) {
        if (net_game().client_server_game && own == net_game().server_player && own >= 0) {
            add_player_kill(own);
            send_scores();
        }
        char text[32];
        std::snprintf(text, sizeof text, "Score : %d", own >= 0 && own < MAX_NET_PLAYERS ? net_game().player_scores[own] : 0);
        post_message(text, 4, SHORT_TICKS);
    }
    NetMessage message = own_net_message(NET_MSG_SCORE);
    message.index = victim;
    // The task id is 0 without an aircraft or task.
    message.task_id = user_drone && user_drone->task ? user_drone->task->id : 0;
    send(message, true);
}

void send_player_left() {
    if (net_game().network_active) send(own_net_message(NET_MSG_PLAYER_LEFT), true);
}

void send_restored() {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_RESTORED);
    if (player_position) message.pose = *player_position;
    message.aircraft_object = net_game().own_player_number >= 0 ? net_game().players[net_game().own_player_number].aircraft_object : 0;
    send(message, false);
}

void send_crashed() {
    if (!net_game().network_active || net_game().own_player_number < 0) return;
    NetMessage message = own_net_message(NET_MSG_CRASHED);
    const int32_t id = net_game().players[net_game().own_player_number].aircraft_id;
    // The aircraft id splits into a signed low 16-bit index and a task id: 0x00030005 gives index
    // 5, task 3.
    message.index = int16_t(id & 0xFFFF);
    message.task_id = id >> 16;
    send(message, true);
}

void send_collided(int32_t index, int32_t task_id) {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_COLLIDED);
    message.index = index;
    message.task_id = task_id;
    send(message, false);
}

void send_flag_captured() {
    if (!net_game().network_active || net_game().own_player_number < 0) return;
    const int blue = own_team_bit();
    show_network_flag(net_game().players[net_game().own_player_number].list_line, blue);
    NetMessage message = own_net_message(NET_MSG_FLAG_CAPTURED);
    // Blue is sent as -1, red as 0.
    message.index = blue ? -1 : 0;
    send(message, false);
}

void handle_own_death() {
    // Nothing happens for an aircraft already gone, so death is handled once.
    if (!user_drone || user_drone->destroyed) return;
    end_flight(END_SHOT_DOWN);
    // Outside combat, multi-player and capture the flag the aircraft stays destroyed; in those
    // modes it is left to come back.
    if (net_game().game_mode != GAME_COMBAT && net_game().game_mode != GAME_MULTI_PLAYER && net_game().game_mode != GAME_CAPTURE_FLAG)
        user_drone->destroyed = 1;
}

void receive_flight_message(const NetMessage& message) {
    switch (message.code) {
    case NET_MSG_START_POSITION: receive_start_position(message); break;
    case NET_MSG_PLAYER_STATE: receive_player_state(message); break;
    case NET_MSG_WEAPON_LAUNCH: receive_weapon_launch(message); break;
    case NET_MSG_SCORE: receive_score(message); break;
    case NET_MSG_KILLED: receive_killed(message); break;
    case NET_MSG_PLAYER_LEFT: receive_player_left(message); break;
    case NET_MSG_PLAYER_QUIT: receive_player_quit(message); break;
    case NET_MSG_RESTORED: receive_restored(message); break;
    case NET_MSG_CRASHED: receive_crashed(message); break;
    case NET_MSG_COLLIDED: receive_collided(message); break;
    case NET_MSG_CHAFF:
    case NET_MSG_FLARES: receive_countermeasure(message); break;
    case NET_MSG_KILL_LIST:
    case NET_MSG_GROUND_KILL_LIST: receive_kill_list(message); break;
    case NET_MSG_FLAG_CAPTURED: receive_flag_captured(message); break;
    // Every other code is passed to the client/server receiver.
    default: receive_client_server_message(message); break;
    }
}

}  // namespace vyr
