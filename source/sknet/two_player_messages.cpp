#include "source/sknet/two_player_messages.h"

#include <cstdio>
#include <cstring>

#include "library/network/transport.h"
#include "library/system/timer.h"
#include "source/base/net_game.h"
#include "source/flight.h"
#include "source/frame_loop.h"
#include "source/menus/front_end.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/kept_choices.h"
#include "source/sknet/link.h"
#include "source/sknet/lost_link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_lobby.h"
#include "source/sknet/net_players.h"
#include "source/sknet/remote_choices.h"
#include "source/sknet/setup_exchange.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"

namespace vyr {

namespace {

// The other machine of an agreed two-player mission, by address: node numbers move as machines
// join the channel.
uint8_t partner_address[NET_ADDRESS_SIZE] = {};
bool partnered = false;
// The other machine's position (0 player 1, 1 player 2) as its last position item or settings
// told it, or as this machine's own last position item made it; -1 while unknown.
int32_t other_position = -1;
// The other machine's settings came, sent by its own "Start Game": it keeps its position now, so
// this machine's position item no longer moves it.
bool other_took_off = false;
// The other machine is known to fly (its combat's settings came, this machine's take-off item went,
// or this machine took off on its take-off item): a machine in a flight announces nothing, and is
// not taken for gone.
bool other_flying = false;
// The other machine's take-off item came and this machine did not take off with it: the other
// waits for this machine's start position, announcing nothing, until its take-off wait is over.
bool other_taking_off = false;
int32_t other_take_off_clock = 0;

bool other_in_take_off_wait() { return other_taking_off && read_clock() - other_take_off_clock < TAKE_OFF_WAIT_TICKS; }

constexpr const char* NETWORK_LOST_LINE = "Data link lost - Select network channel";

void send_to_others(const NetMessage& message) {
    uint8_t block[NET_MESSAGE_SIZE];
    send_to_all_nodes(block, encode_net_message(message, block));
    poll_network();
}

bool from_partner_node(int node) {
    return partnered && is_node_active(node) && std::memcmp(get_node_address(node), partner_address, NET_ADDRESS_SIZE) == 0;
}

bool two_player_game_mode() {
    return net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_PILOT_GUNNER ||
           net_game().game_mode == GAME_LINKED_MISSION;
}

// This machine sets up a two-player game over the network: no lobby of another game, no flight.
bool setting_up_over_network() {
    return net_game().connection_mode == CONNECTION_NETWORK && net_game().network_active && two_player_game_mode() && !in_flight &&
           !flight_running;
}

// The machine this one sets up with: the one other machine in the channel, or once paired only the
// partner, so that no third machine speaks for it.
bool from_other_machine(const NetMessage& message) {
    return partnered ? from_partner(message) : is_other_node(message.node) && count_other_nodes() == 1;
}

// Player 1 whose choices this machine keeps for its own "Start Game", known by its address
// whatever machine enters or leaves the channel meanwhile.
bool from_leader(const NetMessage& message) {
    const uint8_t* leader = choices_kept_from();
    return leader && message.node == find_node(leader);
}

// A set-up choice is taken only from the machine this one sets up with; a menu item also from the
// leader, with a third machine in the channel too: else its Takeoff is lost and, once the third has
// gone, the leader waiting silent in its take-off is given up. Its settings, which made it the
// leader, are not: a press with a third machine there is refused. False counts the drop.
bool set_up_by_other_machine(const NetMessage& message) {
    const bool leaders_item = message.code == NET_MSG_MENU_ITEM && from_leader(message);
    if (setting_up_over_network() && (from_other_machine(message) || leaders_item)) return true;
    ++net_drop_counts[NET_DROP_NOT_HERE];
    return false;
}

// The game agreed with the partner is over on this machine: the screens are this player's again
// and the rules a single player's, so that no later choice is passed on and no take-off waits for
// the other machine. A new game starts from the choice of a channel, on both machines, and each says so.
// This machine announces no more, so it tells the channel it left, after any item 20 its caller
// sent, as a machine leaving the network game does (code 19): every other machine stops counting
// it at once, a third on its two-player screen, which drops no silent machine, as much as one that
// joins the channel afresh and never hears it. Picking Network again, it joins as any newcomer.
void end_network_set_up() {
    if (net_game().network_active) send_to_others(own_net_message(NET_MSG_PLAYER_QUIT));
    forget_other_machine();
    net_game().network_active = 0;
    net_game().other_player_count = 0;
    set_game_rules();
    return_screens_to_local_control();
    show_start_game_button();
    add_modem_message(NETWORK_LOST_LINE);
}

// Menu item 20 outside a flight: player 2 follows back to the two-player screen, its screens its
// own and the network game ended. Before its own "Start Game" this machine has no partner yet,
// though the other machine may already have gone on to its Game Screen and come back: its item 20
// then ends the game here all the same, or this machine's "Start Game" would hand its screens to a
// machine that left the game.
void receive_set_up_back() {
    close_linked_screens();
    end_network_set_up();
}

// The partner of a mission's set-up must be announcing: from this machine's own "Start Game" on,
// or, on player 2's two-player screen, from player 1's; not while it is known to fly.
bool partner_must_announce() {
    const bool mission = two_player_game_type == GAME_TWO_PLAYER_MISSION || two_player_game_type == GAME_PILOT_GUNNER;
    if (net_game().connection_mode != CONNECTION_NETWORK || !net_game().network_active || !mission || other_flying ||
        other_in_take_off_wait() || in_flight)
        return false;
    const bool led_by_other = !partnered && other_took_off && other_position == 0;
    return (partnered && took_own_start_game()) || led_by_other;
}

// The lobby's drop time in passes of the announcing thread, one a second.
constexpr int SILENT_PASSES = NET_DROP_TICKS / CLOCK_RATE;
// When the partner was last heard, as the last pass saw it, and the passes since: a machine too
// busy to run its passes hears its partner late too, so the set-up counts silence in passes.
int32_t partner_heard_at = 0;
int unheard_passes = 0;

// The partner's node, or before this machine's press the leader's whose choices it keeps (the one
// other machine's when none are), not a third machine's that sorts first; -1 once it is gone.
int partner_node() {
    if (partnered) return find_node(partner_address);
    if (const uint8_t* leader = choices_kept_from()) return find_node(leader);
    for (int node = 0; node < MAX_NET_PLAYERS; ++node)
        if (is_other_node(node)) return node;
    return -1;
}

// Unheard in the lobby's drop time of this machine's own passes, or its node gone.
bool partner_silent(int node) {
    if (node < 0) return true;
    if (net_nodes[node].last_heard == partner_heard_at) return ++unheard_passes >= SILENT_PASSES;
    partner_heard_at = net_nodes[node].last_heard;
    unheard_passes = 0;
    return false;
}

// The nodes after a leaver's moved up: each slot takes the name its node carries, this machine's
// own too. A leader silent in its take-off wait sends no name to put its new slot right, and the
// leaver's name left there refused player 2's press as not logged in properly. This machine's own
// comes first: the "Connecting ...." its old slot is given may be another's slot now.
void name_slots_by_nodes() {
    set_network_name(net_game().own_network_name);
    for (int node = 0; node < MAX_NET_PLAYERS; ++node)
        if (is_other_node(node) && is_node_named(node)) {
            NetPlayer& slot = net_game().players[node];
            std::snprintf(slot.name, sizeof slot.name, "%s", get_node_name(node));
            slot.slot_state = uint8_t(node);
        }
}

}  // namespace

void send_menu_item(int item, const Event& event) {
    if (!net_game().network_active) return;
    NetMessage message = own_net_message(NET_MSG_MENU_ITEM);
    message.item = item;
    message.event = event;
    send_to_others(message);
    // The other machine takes the position this one did not, unless it has taken off.
    if (item == MENU_PLAYER_1 || item == MENU_PLAYER_2) {
        if (!other_took_off) other_position = MENU_PLAYER_2 - item;
        forget_kept_choices();
    }
    if (item == MENU_TAKE_OFF) other_flying = true;
}

void send_two_player_settings() {
    if (!net_game().network_active) return;
    NetMessage message = {};
    message.code = NET_MSG_TWO_PLAYER_SETTINGS;
    const TwoPlayerChoices& c = two_player_choices;
    const int32_t settings[5] = {two_player_game_type, c.position, c.weather, c.start_time, c.difficulty};
    for (int i = 0; i < 5; ++i) message.settings[i] = settings[i];
    send_to_others(message);
}

void receive_menu_item(const NetMessage& message) {
    if (message.sender == net_game().own_player_number || !set_up_by_other_machine(message)) return;
    const int item = message.item;
    if (item == MENU_PLAYER_1 || item == MENU_PLAYER_2) other_position = item - MENU_PLAYER_1;
    // The leader's choices kept for a late "Start Game" belong to the set-up these end or change.
    if (item == MENU_PLAYER_1 || item == MENU_PLAYER_2 || item == MENU_GAME_TYPE || item == MENU_LEAVE_SET_UP)
        forget_kept_choices();
    // Another game type is another game: a machine waiting for the mission's lead follows it back.
    if (item == MENU_LEAVE_SET_UP || (item == MENU_GAME_TYPE && took_own_start_game())) return receive_set_up_back();
    const bool kept = keep_leaders_choice(message);
    const bool taken = !kept && replay_menu_item(item, message.event);
    if (!kept && !taken) ++net_drop_counts[NET_DROP_NOT_HERE];
    if (item != MENU_TAKE_OFF) return;
    if (taken) {
        other_flying = true;
    } else {
        other_taking_off = true;
        other_take_off_clock = read_clock();
    }
}

void catch_up_with_leader() {
    if (net_game().network_active && replay_kept_choices()) other_flying = true;
}

// The decoder passed only the values the screen offers. A machine that has taken off keeps its
// choices, and refuses as the other machine does when both took off holding one position.
void receive_two_player_settings(const NetMessage& message) {
    if (!set_up_by_other_machine(message)) return;
    const int32_t* s = message.settings;
    const bool taken_off = took_own_start_game();
    // A new "Start Game": whatever the other machine chose or took off into before is over.
    forget_kept_choices();
    other_taking_off = false;
    if (taken_off && s[1] == two_player_choices.position) return refuse_same_position();
    other_position = s[1];
    other_took_off = true;
    other_flying = s[0] == GAME_COMBAT;
    if (taken_off) return;
    if (s[1] == 0) keep_choices_of(message.node);
    set_game_rules();
    two_player_game_type = s[0];
    TwoPlayerChoices& c = two_player_choices;
    c.position = 1 - s[1];
    c.weather = s[2];
    c.start_time = s[3];
    c.difficulty = s[4];
    two_player_position = c.position + 1;
    // Shown as the other machine chose, not toggled again as a replayed press would.
    show_two_player_choices();
}

// A take-off heard before this machine's press is not forgotten here: the partner may be the
// leader still waiting for it.
void pair_with_other_machine() {
    partnered = false;
    other_flying = false;
    for (int node = 0; node < MAX_NET_PLAYERS && !partnered; ++node)
        if (is_other_node(node)) {
            std::memcpy(partner_address, get_node_address(node), NET_ADDRESS_SIZE);
            partnered = true;
        }
    if (partnered) pair_kept_choices(partner_address);
}

bool from_partner(const NetMessage& message) { return from_partner_node(message.node); }

void forget_other_machine() {
    partnered = false;
    other_position = -1;
    other_took_off = false;
    other_flying = false;
    other_taking_off = false;
    forget_kept_choices();
}

void leave_out_onlookers() {
    if (net_game().game_mode != GAME_TWO_PLAYER_MISSION || !partnered || other_took_off) return;
    for (int node = MAX_NET_PLAYERS - 1; node >= 0; --node)
        if (is_other_node(node) && !from_partner_node(node)) remove_node(node);
}

bool same_position_as_other_machine() {
    return two_player_game_mode() && other_position == two_player_choices.position;
}

// Each machine refuses alike, at its own take-off check or as the other's settings arrive after its
// take-off: neither knows the other's position any more, and the next "Start Game" settles it.
void refuse_same_position() {
    other_position = -1;
    other_took_off = false;
    add_modem_message("Must select different ranks");
    if (took_own_start_game()) {
        return_screens_to_local_control();
        push_two_player_screen();
    }
    show_start_game_button();
}

// As when a cable's carrier is lost: the screens left behind are this player's own again. Player 2
// is paired only by its own "Start Game", but the leader whose choices it keeps, or the one other
// machine whose "Start Game" came, is gone all the same: unsaid, its next press would follow a
// machine that left, and that machine's take-off, still recorded, would hold off the silent
// partner's drop. A machine merely in the channel ends nothing: each leaves the channel and joins
// it again as a flight ends, and the one back first would lose the next game. It is gone from the
// channel all the same: the two-player screen drops no silent machine, so a press would count it
// still and start a game with no one, or be told the channel is full.
void receive_set_up_quit(const NetMessage& message) {
    const bool from_leader = forget_choices_of(message.node);  // by address, before the kept choices go
    if (!setting_up_over_network()) return;
    const bool from_other = from_other_machine(message);
    if (from_leader || ((partnered || other_took_off) && from_other)) {
        char line[MODEM_MESSAGE_SIZE];
        std::snprintf(line, sizeof line, "%s LEFT", message.name);
        add_modem_message(line);
        close_linked_screens();
        return end_network_set_up();
    }
    if (from_other) forget_other_machine();  // a third machine's leaving leaves what the other told
    if (is_other_node(message.node)) remove_node(message.node);
    net_game().other_player_count = count_other_nodes();
    name_slots_by_nodes();
}

// Player 1 goes back from the Game Screen before a war zone is chosen, or either player leaves the
// two-player screen or its game type once the other has gone on to its own Game Screen, whatever
// position each shows: the other, which waits there for the mission, follows back to the
// two-player screen, and both are told alike.
void leave_network_set_up(const Event& event) {
    const bool other_waits = other_took_off && (net_game().game_mode == GAME_TWO_PLAYER_MISSION ||
                                                net_game().game_mode == GAME_PILOT_GUNNER);
    const bool leads = partnered && two_player_position == 1;
    if (net_game().connection_mode != CONNECTION_NETWORK || !net_game().network_active || !(leads || other_waits))
        return;
    send_menu_item(MENU_LEAVE_SET_UP, event);
    end_network_set_up();
}

void give_up_network_set_up() {
    send_menu_item(MENU_LEAVE_SET_UP, Event{EV_SELECT, 0, 0, 0, 0});
    end_network_set_up();
}

// Freed as by the partner's item 20, and the partner told as by this machine's: it may be only slow.
// Unasked, unlike a leave, the loss goes to stderr too.
void drop_silent_partner() {
    if (!partner_must_announce()) {
        unheard_passes = 0;
        return;
    }
    poll_network();  // what came while this machine was busy is no silence
    const int node = partner_node();
    if (!partner_silent(node)) return;
    unheard_passes = 0;
    // Kept by address: telling it polls, and a machine joining the channel moves the nodes.
    uint8_t gone[NET_ADDRESS_SIZE] = {};
    if (node >= 0) std::memcpy(gone, get_node_address(node), NET_ADDRESS_SIZE);
    close_linked_screens();
    give_up_network_set_up();
    report_lost_link({NETWORK_LOST_LINE});
    if (node >= 0) remove_node(find_node(gone));
    drop_silent_nodes(NET_DROP_TICKS);
}

}  // namespace vyr
