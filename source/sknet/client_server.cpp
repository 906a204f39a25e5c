#include "source/sknet/client_server.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "library/3dvisual/mobile.h"
#include "library/3dvisual/tiles.h"
#include "library/debug/fatal.h"
#include "library/maths/units.h"
#include "library/system/event.h"
#include "library/system/timer.h"
#include "library/system/winmain.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/world_point.h"
#include "source/drone/drone.h"
#include "source/drone/remote_drones.h"
#include "source/drone/user_drone.h"
#include "source/frame_loop.h"
#include "source/models/flight_model.h"
#include "source/sknet/chat.h"
#include "source/sknet/lost_link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_flight.h"
#include "source/sknet/net_lobby.h"
#include "source/weapons/object_types.h"

namespace vyr {

int32_t all_joined = 0;
int32_t snapshot_received = 1;
int32_t server_timeout = 0;
int32_t network_role = NET_ROLE_NONE;

namespace {

constexpr const char* SOURCE = "source/sknet/client_server";
constexpr uint8_t NET_STATUS_FRESH = 0x04;
constexpr int32_t JOIN_TICKS = 200, WAITING_TICKS = 400;
constexpr int SERVER_TRIES = 5, SERVER_ROUNDS = 3;
// A two-player combat's partner takes off by its own "Start Game": the server waits for it as long
// as the take-off waits for the other machine (7 sends, 10 s apart), and then flies alone.
constexpr int PARTNER_ROUNDS = 7;
constexpr int NOTICE_TICKS = 200;
// The server drops a client silent this long, as the lobby drops a silent machine.
constexpr int SILENT_CLIENT_TICKS = 1000;
// A client shot down sends nothing through its crash, 4 s by its own clock: silent this long, room
// for a busy machine's stretched crash, it is dropped all the same.
constexpr int DOWNED_CLIENT_TICKS = 4000;
// What a downed player's machine sent before it learnt of its downing may come late, from as far
// as the player flew unheard: no aircraft flies faster than 1,300 knots (Mach 2.2 high up, where
// the engine's tables end), and a link that still holds brings no word more than 5 s late (a
// client silent that long is given up). A sign farther than that from where the player fell here
// was flown after its restart. A restart puts it 10,000 ft over a route point, most often farther;
// a nearer one shows once the player flies out of reach, or by its block.
constexpr double UNHEARD_REACH = 1300.0 * KNOT * SILENT_CLIENT_TICKS / TICKS_PER_SECOND;

int32_t server_waiting_seen = 0;
int32_t start_done = 0;
// Ticks the client last waited for a snapshot; the next state's time stamp leaves them out.
int32_t snapshot_wait = 0;
// Joins sent since the last sign of the server.
int32_t join_sends = 0;
// Raised only by a hand-over: the server's clock that the last-update times count from.
double clock_base = 0;
// Players the client's last snapshot left out: the server dropped them.
bool out_of_snapshot[MAX_NET_PLAYERS] = {};
// The server given up at the end of the last frame, or -1. It is dropped in the next frame: the
// frame after the wait is as long as the wait, and would age its line away unseen.
int silent_server = -1;
// Where this machine held each other player as it went down in this sky; none while it is not
// down. No block says a player flies again but its restart block, sent once: lost, the player
// would stay down for good but for its signs of flight (its states on the server, its entry in a
// client's snapshots).
std::optional<Vector3> fell_at[MAX_NET_PLAYERS];
// A restart known here by its sign alone: SEEN, it is told at the next frame's start, as a silent
// server is dropped; TOLD, the restart block coming late tells nothing.
enum class UnheardRestart : uint8_t { NONE, SEEN, TOLD };
UnheardRestart unheard_restart[MAX_NET_PLAYERS] = {};

bool is_server() { return net_game().client_server_game && net_game().network_active && net_game().own_player_number == net_game().server_player; }
bool valid_player(int player) { return player >= 0 && player < MAX_NET_PLAYERS; }
// Its node is there and its slot is not gone for good.
bool present(int player) { return is_node_active(player) && net_game().players[player].slot_state != NET_SLOT_EMPTY; }
// Flying in this flight: neither gone nor taken out.
bool in_play(int player) { return net_game().players[player].slot_state == player; }

void send_to_others(const NetMessage& message) {
    uint8_t block[NET_MESSAGE_SIZE];
    send_to_all_nodes(block, encode_net_message(message, block));
}

void send_to_server(const NetMessage& message) {
    uint8_t block[NET_MESSAGE_SIZE];
    queue_to_node(net_game().server_player, block, encode_net_message(message, block));
}

void send_server_notice(int32_t code) {
    if (!is_server()) return;
    send_to_others(own_net_message(code));
    poll_network();
    all_joined = 1;
    set_node_sorting(0);
    poll_network();
}

void send_all_joined() {
    if (is_server()) send_to_others(own_net_message(NET_MSG_ALL_JOINED));
}

void snapshot_to_every_other() {
    for (int p = 0; p < MAX_NET_PLAYERS; ++p)
        if (p != net_game().own_player_number && is_node_active(p)) send_server_snapshot(p);
}

int count_joined_others() {
    int joined = 0;
    for (int p = 0; p < MAX_NET_PLAYERS; ++p)
        if (p != net_game().own_player_number && net_game().players[p].status_bits & NET_STATUS_JOINED) ++joined;
    return joined;
}

// Slots whose node went silent during the joins are given up.
void drop_silent_players() {
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        NetPlayer& slot = net_game().players[p];
        if (p == net_game().own_player_number || slot.slot_state == NET_SLOT_EMPTY || slot.slot_state == NET_SLOT_REMOVED) continue;
        if (is_node_active(p)) continue;
        --net_game().other_player_count;
        slot.slot_state = NET_SLOT_EMPTY;
    }
}

// The player's drone out of the world and its slot marked removed.
void take_out(NetPlayer& slot) {
    if (!slot.drone || slot.drone->destroyed || slot.slot_state == NET_SLOT_EMPTY) return;
    unlink_mobile_object(&slot.drone->object);
    slot.slot_state = NET_SLOT_REMOVED;
}

// Told once a flight for each player, whichever leaving code comes first; a link lost to the
// player's silence is told on stderr too.
void post_left(int player, const char* name, const char* format, int priority, bool lost_link = false) {
    if (!note_flight_leaver(player)) return;
    char text[48];
    std::snprintf(text, sizeof text, format, name);
    post_message(text, priority, NOTICE_TICKS);
    if (lost_link) report_lost_link({text});
    if (!net_game().quack_messages) return;
    std::snprintf(text, sizeof text, "%s has left the game.", name);
    add_chat_line(text);
}

// A player gone silent here, or left out by the server: out of this sky until it is heard again.
void drop_player(int player, bool silent) {
    NetPlayer& slot = net_game().players[player];
    if (!in_play(player)) return;
    take_out(slot);
    slot.slot_state = NET_SLOT_REMOVED;
    post_left(player, slot.name, "%s LEFT", 4, silent);
}

// In play here, its aircraft down.
bool downed(int player) {
    const Drone* drone = net_game().players[player].drone;
    return in_play(player) && drone && drone->destroyed;
}

// The first time the player is found down here: where it fell, before any late sign moves it.
void hold_where_fell(int player) {
    if (fell_at[player]) return;
    fell_at[player] = net_game().players[player].pose.position;
    unheard_restart[player] = UnheardRestart::NONE;
}

// At a frame's start: the restarts seen in the last frame are told, and each player found down is
// held where it fell. A restart seen in a client's wait for a snapshot, told at once, would show in
// a frame as long as the wait, which ages its line away unseen.
void follow_downed_players() {
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        if (p == net_game().own_player_number) continue;
        if (unheard_restart[p] == UnheardRestart::SEEN) {
            unheard_restart[p] = UnheardRestart::NONE;
            if (downed(p)) {
                const NetPlayer& slot = net_game().players[p];
                restore_player(p, slot.pose, slot.aircraft_object, slot.name);
                unheard_restart[p] = UnheardRestart::TOLD;
            }
        }
        if (downed(p))
            hold_where_fell(p);
        else
            fell_at[p].reset();
    }
}

// A sign of the player's flight at `shown`, taken before it overwrites the slot's pose: one down
// here that shows it beyond the reach of where it fell has restarted.
void flies_again(int player, const Vector3& shown) {
    if (!downed(player)) return;
    hold_where_fell(player);
    const Vector3& fell = *fell_at[player];
    if (std::hypot(double(shown.x) - fell.x, double(shown.y) - fell.y, double(shown.z) - fell.z) > UNHEARD_REACH)
        unheard_restart[player] = UnheardRestart::SEEN;
}

void bring_back(int player) {
    NetPlayer& slot = net_game().players[player];
    if (slot.slot_state != NET_SLOT_REMOVED) return;
    slot.slot_state = uint8_t(player);
    if (slot.drone) set_player_drone_type(slot.drone, slot.aircraft_object);
    forget_flight_leaver(player);
}

void change_server(int player) {
    net_game().server_player = player;
    update_network_role();
    // The clients spoke only to the old server: their silence counts from here.
    if (is_server())
        for (int p = 0; p < MAX_NET_PLAYERS; ++p) touch_node(p);
}

// The partner never came: the network game is given up, as the take-off's wait gives it up, and
// the flight goes on with no one to serve.
void give_up_partner() {
    net_game().network_active = 0;
    net_game().other_player_count = 0;
    net_game().client_server_game = 0;
    update_network_role();
}

// A client shot down or crashed sends nothing until it flies again, a crash's seconds later by its
// own clock, which a busy machine stretches past the silence allowed one in the sky: one down is
// allowed a silence longer than any crash, so that one gone while down is still given up.
void drop_silent_clients() {
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const Drone* drone = net_game().players[p].drone;
        if (p == net_game().own_player_number || !in_play(p)) continue;
        const int allowed = drone && drone->destroyed ? DOWNED_CLIENT_TICKS : SILENT_CLIENT_TICKS;
        if (node_silence(p) > allowed) drop_player(p, true);
    }
}

void receive_join(const NetMessage& message) {
    if (net_game().own_player_number != net_game().server_player) {
        ++net_drop_counts[NET_DROP_NOT_HERE];  // a join reaching a client
        return;
    }
    NetPlayer& slot = net_game().players[message.sender];
    const bool server_joined = valid_player(net_game().own_player_number) && net_game().players[net_game().own_player_number].status_bits & NET_STATUS_JOINED;
    if (!server_joined || slot.status_bits & NET_STATUS_JOINED) return;
    slot.status_bits |= NET_STATUS_JOINED;
    slot.aircraft_object = message.aircraft_object;
}

// Only the server a client follows may move the players or hand over the serving; anyone else's
// would put a stranger's word in place of the flight's.
bool from_server(const NetMessage& message) {
    if (message.node == net_game().server_player && net_game().server_player != net_game().own_player_number) return true;
    ++net_drop_counts[NET_DROP_NOT_SERVER];
    return false;
}

// Two machines serving after the link between them came back: the one with the higher number
// hands the serving to the other and follows it.
bool hands_serving_back(const NetMessage& message) {
    const int from = message.node;
    if (!is_server() || !valid_player(from) || from >= net_game().own_player_number || !present(from)) return false;
    change_server(from);
    server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
    return true;
}

// The server's own aircraft is evidently there; the others are as it holds them.
void follow_presence(const NetMessage& message) {
    bring_back(message.node);
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        if (p == net_game().own_player_number || p == message.node) continue;
        const bool out = message.snapshot[p].aircraft_object == 0;
        if (out) drop_player(p, false);
        if (!out && out_of_snapshot[p]) bring_back(p);
        out_of_snapshot[p] = out;
    }
}

void receive_snapshot(const NetMessage& message) {
    if (!hands_serving_back(message) && !from_server(message)) return;
    const bool followed = flight_running && all_joined;
    if (followed) follow_presence(message);
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const SnapshotEntry& entry = message.snapshot[p];
        NetPlayer& slot = net_game().players[p];
        if (entry.aircraft_object) slot.aircraft_object = entry.aircraft_object;
        if (!flight_running) continue;
        // An entry's 24-bit coordinates read back inside the world box: none is held.
        if (followed && p != net_game().own_player_number) flies_again(p, entry.position);
        slot.pose.position = entry.position;
        slot.speed = entry.speed;
        for (int row = 0; row < 3; ++row) {
            Vector3 axis = {entry.matrix[3 * row] * 65536, entry.matrix[3 * row + 1] * 65536, entry.matrix[3 * row + 2] * 65536};
            normalize_vector(axis);
            slot.pose.matrix[row][0] = axis.x, slot.pose.matrix[row][1] = axis.y, slot.pose.matrix[row][2] = axis.z;
        }
    }
    snapshot_received = 1;
    server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
}

void receive_client_state(const NetMessage& message) {
    if (!flight_running || message.sender == net_game().own_player_number) return;
    bring_back(message.sender);
    NetPlayer& slot = net_game().players[message.sender];
    const Pose pose = taken_pose(slot.pose, message.pose);
    flies_again(message.sender, pose.position);
    slot.pose = pose;
    slot.speed = message.speed;
    slot.last_update_time = message.receive_time - clock_base;
    slot.status_bits |= NET_STATUS_FRESH;
}

void receive_server_leaving(const NetMessage& message) {
    if (flight_running) {
        const int old = message.sender;
        remove_node(old);
        server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
        take_out(net_game().players[old]);
        change_server(next_server_candidate(old));
        post_left(old, message.name, "%s LEFT", 4);
    }
    reset_server_state();
}

void receive_client_leaving(const NetMessage& message) {
    if (!flight_running) return;
    take_out(net_game().players[message.sender]);
    post_left(message.sender, message.name, "%s left", 3);
}

void receive_handover(const NetMessage& message) {
    if (!flight_running || !from_server(message)) return;
    change_server(net_game().own_player_number);
    server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
    snapshot_received = 1;
    // A base ahead of this clock would date every state in the future.
    if (message.stamp > clock_base && message.stamp <= read_clock()) clock_base = message.stamp;
    extrapolate_players();
}

void receive_scores(const NetMessage& message) {
    if (net_game().own_player_number == net_game().server_player) return;
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        if (message.scores[p] == net_game().player_scores[p]) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%s Scored", net_game().players[p].name);
        post_message(text, 4, NOTICE_TICKS);
    }
    std::copy(std::begin(message.scores), std::end(message.scores), net_game().player_scores);
}

}  // namespace

void update_network_role() {
    if (net_game().connection_mode != CONNECTION_NETWORK || !net_game().network_active)
        network_role = NET_ROLE_NONE;
    else if (!net_game().client_server_game)
        network_role = NET_ROLE_PEER;
    else
        network_role = net_game().own_player_number == net_game().server_player ? NET_ROLE_SERVER : NET_ROLE_CLIENT;
}

void pump_network() {
    const int before = read_clock();
    poll_network();
    dispatch_received_packets();
    if (read_clock() == before) wait_after_empty_poll();
}

void pump_start_wait() {
    take_quit_request();
    pump_network();
}

void reset_server_state() {
    start_done = all_joined = server_waiting_seen = 0;
    snapshot_received = 1;
    silent_server = -1;
    std::fill(std::begin(out_of_snapshot), std::end(out_of_snapshot), false);
    std::fill(std::begin(fell_at), std::end(fell_at), std::nullopt);
    std::fill(std::begin(unheard_restart), std::end(unheard_restart), UnheardRestart::NONE);
}

bool restart_is_news(int player) {
    if (player < 0 || player >= MAX_NET_PLAYERS || unheard_restart[player] != UnheardRestart::TOLD) return true;
    unheard_restart[player] = UnheardRestart::NONE;
    return false;
}

void send_client_join() {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_CLIENT_JOIN);
    message.aircraft_object = user_drone ? get_drone_object_number(user_drone) : 0;
    send_to_server(message);
}

void send_client_state() {
    if (!net_game().network_active || die_flag) return;
    NetMessage message = own_net_message(NET_MSG_CLIENT_STATE);
    if (player_position) message.pose = *player_position;
    message.speed = player_flight_data.airspeed;
    message.stamp = frame_seconds - snapshot_wait / CLOCK_RATE;
    send_to_server(message);
    poll_network();
    snapshot_received = 0;
}

void send_server_snapshot(int player) {
    if (!is_server() || !valid_player(player)) return;
    NetPlayer& own = net_game().players[net_game().own_player_number];
    if (player_position) own.pose = *player_position;
    own.speed = player_flight_data.airspeed;
    if (user_drone) own.aircraft_object = get_drone_object_number(user_drone);
    SnapshotEntry entries[MAX_NET_PLAYERS] = {};
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const NetPlayer& slot = net_game().players[p];
        SnapshotEntry& entry = entries[p];
        entry.position = slot.pose.position;
        entry.speed = slot.speed;
        // A player out of play is sent without an aircraft, and the clients take it out too.
        entry.aircraft_object = int16_t(p == net_game().own_player_number || in_play(p) ? slot.aircraft_object : 0);
        for (int i = 0; i < 9; ++i) entry.matrix[i] = int16_t(slot.pose.matrix.m[i / 3][i % 3] >> 16);
    }
    uint8_t block[NET_SNAPSHOT_SIZE];
    encode_server_snapshot(entries, block);
    queue_to_node(player, block, NET_SNAPSHOT_SIZE);
    poll_network();
    net_game().players[player].status_bits &= uint8_t(~NET_STATUS_FRESH);
}

void send_scores() {
    if (!is_server()) return;
    NetMessage message = own_net_message(NET_MSG_SCORES);
    std::copy(std::begin(net_game().player_scores), std::end(net_game().player_scores), message.scores);
    send_to_others(message);
    poll_network();
}

void send_server_leaving() { send_server_notice(NET_MSG_SERVER_LEAVING); }

void send_client_leaving() {
    if (!net_game().network_active || !net_game().client_server_game || net_game().own_player_number == net_game().server_player) return;
    send_to_others(own_net_message(NET_MSG_CLIENT_LEAVING));
    poll_network();
}

int next_server_candidate(int player) {
    for (int step = 1; step <= MAX_NET_PLAYERS; ++step) {
        const int p = (player + step) % MAX_NET_PLAYERS;
        if (p == player) break;
        if (present(p)) return p;
    }
    return net_game().own_player_number;
}

void extrapolate_players() {
    if (!is_server()) return;
    const double now = read_clock();
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        NetPlayer& slot = net_game().players[p];
        if (p == net_game().own_player_number || !slot.drone) continue;
        const double seconds = (now - slot.last_update_time) * 0.005;
        slot.last_update_time = now;
        // A wreck is not carried on: a downed client's entry stays exactly where it fell, from where
        // every machine judges its restart.
        if (slot.drone->destroyed) continue;
        int32_t* axes[3] = {&slot.pose.position.x, &slot.pose.position.y, &slot.pose.position.z};
        for (int k = 0; k < 3; ++k) {
            // Speeds and times come from other machines: 64 bits, and the point stays in the world.
            const int64_t along = (int64_t(slot.speed) * slot.pose.matrix[1][k] + (int64_t(1) << 30)) >> 31;
            const double step = std::trunc(double(along) * seconds * 0.005);
            const double moved = std::clamp(*axes[k] + step, 0.0, double(WORLD_LIMIT));
            *axes[k] = int32_t(moved);
        }
    }
}

void run_client_start() {
    if (net_game().own_player_number == net_game().server_player) report_fatal_error("server in client function ", SOURCE, __LINE__);
    join_sends = 0;
    int32_t next_send = read_clock();
    while (!all_joined) {
        if (read_clock() >= next_send) {
            if (join_sends >= net_game().client_join_tries + 1) {
                flight_running = 0;
                break;
            }
            send_client_join();
            ++join_sends;
            next_send = read_clock() + JOIN_TICKS;
        }
        pump_start_wait();
    }
    if (valid_player(net_game().own_player_number)) net_game().players[net_game().own_player_number].status_bits |= NET_STATUS_JOINED;
}

void run_server_start() {
    if (net_game().own_player_number != net_game().server_player) report_fatal_error("client in server function", SOURCE, __LINE__);
    start_done = 0;
    net_game().players[net_game().own_player_number].status_bits |= NET_STATUS_JOINED;
    const bool partner_game = net_game().game_mode == GAME_COMBAT;
    int rounds = partner_game ? PARTNER_ROUNDS : SERVER_ROUNDS, tries = SERVER_TRIES;
    int32_t next_try = read_clock();
    while (!start_done) {
        if (read_clock() < next_try) {
            pump_start_wait();
            continue;
        }
        next_try = read_clock() + WAITING_TICKS;
        send_server_notice(NET_MSG_SERVER_WAITING);
        if (count_joined_others() >= net_game().other_player_count) {
            send_all_joined();
            snapshot_to_every_other();
            start_done = 1;
            break;
        }
        if (--tries > 0) continue;
        tries = SERVER_TRIES;
        drop_silent_players();
        send_all_joined();
        snapshot_to_every_other();
        if (--rounds > 0) continue;
        if (partner_game) {
            give_up_partner();
        } else {
            flight_running = 0;
        }
        break;
    }
}

void drop_silent_server() {
    if (silent_server >= 0) drop_player(silent_server, true);
    silent_server = -1;
}

void serve_frame() {
    follow_downed_players();
    drop_silent_server();
    drop_silent_clients();
    snapshot_to_every_other();
    poll_network();
}

void wait_for_snapshot() {
    follow_downed_players();
    drop_silent_server();
    const int32_t start = read_clock();
    while (!snapshot_received && flight_running) {
        pump_network();
        if (read_clock() > server_timeout) {
            const int old = net_game().server_player;
            server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
            change_server(next_server_candidate(old));
            // The silent server goes out of this sky, as a leaving one does.
            if (net_game().server_player != old) silent_server = old;
            break;
        }
    }
    snapshot_wait = read_clock() - start;
}

void receive_client_server_message(const NetMessage& message) {
    // The handshake of a flight this machine is not in: a server's "all joined" taken before this
    // machine's own take-off let it skip its join and fly where the server never counted it.
    const bool handshake = message.code == NET_MSG_SERVER_WAITING || message.code == NET_MSG_ALL_JOINED;
    if (handshake && !flight_running) {
        ++net_drop_counts[NET_DROP_NOT_HERE];
        return;
    }
    switch (message.code) {
    case NET_MSG_CLIENT_JOIN: receive_join(message); break;
    case NET_MSG_SERVER_WAITING:
        server_waiting_seen = 1;
        join_sends = 0;
        set_node_sorting(0);
        break;
    case NET_MSG_ALL_JOINED:
        all_joined = 1;
        server_timeout = read_clock() + SERVER_TIMEOUT_TICKS;
        set_node_sorting(0);
        break;
    case NET_MSG_SERVER_SNAPSHOT: receive_snapshot(message); break;
    case NET_MSG_CLIENT_STATE: receive_client_state(message); break;
    case NET_MSG_SERVER_LEAVING: receive_server_leaving(message); break;
    case NET_MSG_CLIENT_LEAVING: receive_client_leaving(message); break;
    case NET_MSG_SERVER_HANDOVER: receive_handover(message); break;
    case NET_MSG_SCORES: receive_scores(message); break;
    default: break;
    }
}

}  // namespace vyr
