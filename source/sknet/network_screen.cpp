// The "DeathMatch Screen": the players present on the network, the own name, and the thread that
// announces this machine every second and drops machines that fell silent.
#include "source/sknet/network_screen.h"

#include <cstdio>
#include <cstring>

#include "library/config/prefs.h"
#include "library/debug/fatal.h"
#include "library/graphics/ddraw.h"
#include "library/graphics/font.h"
#include "library/system/thread.h"
#include "library/system/timer.h"
#include "library/ui/object.h"
#include "library/ui/repaint.h"
#include "library/ui/route.h"
#include "library/ui/screens.h"
#include "library/ui/setattr.h"
#include "library/ui/uoaccess.h"
#include "library/ui/utext.h"
#include "source/base/net_game.h"
#include "source/drone/remote_drones.h"
#include "source/flight.h"
#include "source/gameplay/game_flow.h"
#include "source/menus/debrief/debrief.h"
#include "source/menus/front_end.h"
#include "source/menus/maps/map_tools.h"
#include "source/menus/missions/catalogue.h"
#include "source/menus/notify.h"
#include "source/menus/screens.h"
#include "source/mission/goals.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_lobby.h"
#include "source/sknet/net_players.h"
#include "source/sknet/remote_choices.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_messages.h"
#include "source/weapons/stores.h"

namespace vyr {

namespace {

// One list line per possible player, so every node can have a line even when all of them are
// active.
constexpr int LIST_LINES = MAX_NET_PLAYERS;
constexpr int FIRST_LINE_Y = 75, LINE_STEP = 18;
// These are the x positions of a line's parts, left to right. Text widths come from the gaps
// between them: the name gets 196 - 78 - 4 = 114 pixels.
constexpr int BAR_X = 44, SERVER_X = 56, NAME_X = 78, STATUS_X = 196, TAKEN_X = 318, RED_FLAG_X = 338,
              BLUE_FLAG_X = 358;
// The bottom buttons are each 112 wide but are placed 105 apart, so neighbours overlap by 7
// pixels.
constexpr int BAR_Y = 445, BAR_WIDTH = 112, BAR_HEIGHT = 32;
constexpr uint32_t FIND_PLAYERS_PRIORITY = 10'000;
// Character codes compared against the key event's x in enter_network_name.
constexpr int KEY_BACKSPACE = 8, KEY_ENTER = 10, KEY_ESCAPE = 27;
constexpr const char* SOURCE = "source/sknet/network_screen";
// Option pair p's box starts at y = 96 + 44*p and holds two 116-wide buttons with a 5-pixel gap,
// so it is 237 pixels wide.
constexpr int OPTION_X = 400, OPTION_Y = 96, OPTION_STEP = 44, OPTION_WIDTH = 116, OPTION_GAP = 5, OPTION_HEIGHT = 32;

// The on-screen parts of one list line; which of them show depends on the player's team, server,
// ready and flag state.
struct ListLine {
    // Both bars sit at the same position, and refresh_network_player_list shows exactly one of
    // them according to the blue bit.
    UiObject* team_bar[2];  // blue, red
    UiObject* server;
    UiObject* name;
    UiObject* status;
    UiObject* taken_off;
    // show_network_flag picks index 1 for blue, matching this order.
    UiObject* flags[2];  // red, blue
};

UiObject* network_screen = nullptr;
UiObject* name_text = nullptr;
ListLine list[LIST_LINES] = {};
// One byte more than the name length for the terminator; enter_network_name never lets the text
// grow past NET_NAME_LENGTH characters.
char entered_name[NET_NAME_LENGTH + 1] = {};
UiObject* take_off_button = nullptr;
// Written only by set_score_values and read only when a combat game's scores are shown.
int32_t own_score = 0, other_score = 0;

// The five option pairs, each two radio buttons sharing one routine.
enum OptionPair { WEAPONS, FUEL, COLLISIONS, GAME_TYPE, TEAM, OPTION_PAIRS };
// Indexed [pair][0 or 1]. Each reference below names the button whose on state means the option's
// value is 1. That is index 1 for weapons and collisions, but index 0 for fuel, game type and
// team.
UiObject* option_buttons[OPTION_PAIRS][2] = {};
UiObject*& unlimited_weapons_button = option_buttons[WEAPONS][1];
UiObject*& infinite_fuel_button = option_buttons[FUEL][0];
UiObject*& collision_button = option_buttons[COLLISIONS][1];
UiObject*& deathmatch_button = option_buttons[GAME_TYPE][0];
UiObject*& blue_team_button = option_buttons[TEAM][0];

// A button that has not been created yet reads as off.
bool is_on(UiObject* button) { return button && get_ui_state(button); }

// One of a pair on, the other off.
void set_pair(OptionPair pair, bool first_on) {
    // Both buttons of a pair are created together, so a null first button means the screen is not
    // built yet, and the whole pair is skipped.
    if (!option_buttons[pair][0]) return;
    set_ui_state(option_buttons[pair][0], first_on);
    set_ui_state(option_buttons[pair][1], !first_on);
}

void show_team_buttons(bool on) {
    for (UiObject* button : option_buttons[TEAM])
        if (button) show_ui_object(button, on);
}

// Does nothing while the own number is unknown, and changes only the blue bit.
void set_own_blue_bit(bool blue) {
    if (net_game().own_player_number < 0 || net_game().own_player_number >= MAX_NET_PLAYERS) return;
    uint8_t& bits = net_game().players[net_game().own_player_number].status_bits;
    bits = uint8_t(blue ? bits | NET_STATUS_BLUE_TEAM : bits & ~NET_STATUS_BLUE_TEAM);
}

// Deathmatch has no teams: the own player is forced to blue and the team pair is hidden. Capture
// the flag shows the team pair.
void set_game_type(bool deathmatch) {
    two_player_game_type = net_game().game_mode = deathmatch ? GAME_MULTI_PLAYER : GAME_CAPTURE_FLAG;
    if (deathmatch) set_own_blue_bit(true);
    show_team_buttons(!deathmatch);
}

// The setting is saved on every change, but the option block is sent only while a network game is
// active.
void store_option(const char* setting, int32_t value) {
    set_pref_int(setting, value);
    if (net_game().network_active) send_network_options();
}

// Each choose_ routine reads the button that means "on", writes the value to both the working flag
// and the option block, then stores and shares it.
void choose_weapons(UiObject*, Event&) {
    unlimited_weapons = net_game().network_options.unlimited_weapons = is_on(unlimited_weapons_button);
    store_option("Network unlimited_weapons", net_game().network_options.unlimited_weapons);
}

void choose_fuel(UiObject*, Event&) {
    net_game().infinite_fuel = net_game().network_options.infinite_fuel = is_on(infinite_fuel_button);
    store_option("Network infinite_fuel", net_game().network_options.infinite_fuel);
}

void choose_collisions(UiObject*, Event&) {
    net_game().network_options.collisions = is_on(collision_button);
    // With collisions off, the players become invincible.
    net_game().invincible = !net_game().network_options.collisions;
    store_option("Network collisions", net_game().network_options.collisions);
}

void choose_game_type(UiObject*, Event&) {
    net_game().network_options.deathmatch = is_on(deathmatch_button);
    set_game_type(net_game().network_options.deathmatch);
    store_option("Network deathmatch", net_game().network_options.deathmatch);
}

// The team travels in the announces.
void choose_team(UiObject*, Event&) { set_own_blue_bit(is_on(blue_team_button)); }

// A missing setting keeps the field's current value, because value starts from it; a stored value
// is reduced to 0 or 1, so 5 becomes 1.
void load_network_options() {
    const struct {
        const char* setting;
        int32_t* value;
    } stored[] = {{"Network infinite_fuel", &net_game().network_options.infinite_fuel},
                  {"Network unlimited_weapons", &net_game().network_options.unlimited_weapons},
                  {"Network collisions", &net_game().network_options.collisions},
                  {"Network deathmatch", &net_game().network_options.deathmatch}};
    for (const auto& option : stored) {
        int value = *option.value;
        if (get_pref_int(option.setting, &value)) *option.value = value ? 1 : 0;
    }
}

// Builds one transparent box per option pair, stacked down the right side, that takes no input
// itself. Each box holds the pair's two radio buttons at box-relative positions, and each button
// calls its pair's routine on select.
void create_option_buttons() {
    const struct {
        const char* area;
        const char* names[2];
        const char* pictures[2];
        UiNotify notify;
    } pairs[OPTION_PAIRS] = {
        {"weapons area", {"limited weapons button", "Unlimited weapons button"},
         {"menuscrn\\nw_weapl.bbm", "menuscrn\\nw_weapi.bbm"}, choose_weapons},
        {"fuel area", {"Infinite fuel button", "limited fuel button"}, {"menuscrn\\nw_fueli.bbm", "menuscrn\\nw_fuell.bbm"},
         choose_fuel},
        {"collision area", {"No Collision button", "Collision button"}, {"menuscrn\\nw_colof.bbm", "menuscrn\\nw_colon.bbm"},
         choose_collisions},
        {"Game type", {"deathmatch button", "capture flag button"}, {"menuscrn\\nw_death.bbm", "menuscrn\\nw_captu.bbm"},
         choose_game_type},
        {"Team", {"blue team button", "red team button"}, {"menuscrn\\nw_bluet.bbm", "menuscrn\\nw_redt.bbm"}, choose_team},
    };
    for (int pair = 0; pair < OPTION_PAIRS; ++pair) {
        const int y = OPTION_Y + OPTION_STEP * pair;
        UiObject* area = create_ui_object(UI_BOX, network_screen, pairs[pair].area, ATTR_RECT, OPTION_X, y,
                                          OPTION_X + 2 * OPTION_WIDTH + OPTION_GAP - 1, y + OPTION_HEIGHT - 1,
                                          ATTR_TRANSPARENT, 1, ATTR_INPUT, 0);
        for (int i = 0; i < 2; ++i) {
            // The second button starts at x = 121 inside its box.
            const int x = i * (OPTION_WIDTH + OPTION_GAP);
            option_buttons[pair][i] = create_ui_object(
                UI_RADIO, area, pairs[pair].names[i], ATTR_RECT, x, 0, x + OPTION_WIDTH - 1, OPTION_HEIGHT - 1,
                ATTR_PICTURE, pairs[pair].pictures[i], ATTR_TRANSPARENT, 1, ATTR_NOTIFY, pairs[pair].notify,
                ATTR_NOTIFY_EVENT, EV_SELECT);
        }
    }
    take_off_button = create_menu_button(network_screen, "Take-off button", 528, 395, 639, 426,
                                         "menuscrn\\nw_commi.bbm", network_take_off);
}

// A player present in the game: its node is active or its slot holds a number.
bool is_present(int player) { return is_node_active(player) || net_game().players[player].slot_state < MAX_NET_PLAYERS; }

// team[1] counts blue and team[0] counts red; capture the flag needs at least one present player
// on each side.
bool teams_are_both_manned() {
    bool team[2] = {};
    for (int player = 0; player < MAX_NET_PLAYERS; ++player)
        if (is_present(player)) team[net_game().players[player].status_bits & NET_STATUS_BLUE_TEAM ? 1 : 0] = true;
    return team[0] && team[1];
}

// A present, active node whose channel name differs from its slot's name in the first
// NET_NAME_LENGTH characters makes this false, and take-off is then refused.
bool every_node_carries_its_name() {
    for (int player = 0; player < MAX_NET_PLAYERS; ++player)
        if (is_present(player) && is_node_active(player) &&
            std::strncmp(get_node_name(player), net_game().players[player].name, NET_NAME_LENGTH) != 0)
            return false;
    return true;
}

// Every machine flies the same theatre: none is carried by a message.
void start_network_flight(int flow) {
    // If the load is refused, the flow and the zone stay set, but network_take_off_started is left
    // as it was.
    set_game_flow(flow);
    set_war_zone(WAR_ZONE_CYPRUS);
    if (!load_network_mission()) return;  // the player's own data file was refused: the screen stays
    // The last flight's thread, still ending, makes no second one: this take-off did not happen.
    if (start_game_thread()) network_take_off_started = 1;
}

// The connection can carry the game: a network needs the players the game is for.
bool connection_ready() {
    // Over a network, the team games accept 1 to MAX_NET_PLAYERS - 1 other players. Every other
    // mode needs exactly one other player and otherwise posts a message saying whether there are
    // too few or too many.
    switch (net_game().connection_mode) {
    case CONNECTION_NONE: return false;
    case CONNECTION_NETWORK: {
        // Counted again here, rather than relying on the count left by the find-players thread.
        net_game().other_player_count = count_other_nodes();
        if (net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG)
            return net_game().other_player_count >= 1 && net_game().other_player_count < MAX_NET_PLAYERS;
        if (net_game().other_player_count == 1) return true;
        add_modem_message(net_game().other_player_count < 1 ? "You must have one other player"
                                                 : "Game already running. Select another channel");
        return false;
    }
    // The set-up exchange has tested the link before it asks.
    case CONNECTION_DIRECT:
    case CONNECTION_MODEM: return true;
    default: report_fatal_error("Unknown connection type", SOURCE, __LINE__); return false;
    }
}

// Pictures start hidden and take no input; refreshes and the flag calls show them later.
UiObject* create_sprite(const char* name, int x, int y, int width, int height, const char* picture) {
    return create_ui_object(UI_PICTURE, network_screen, name, ATTR_RECT, x, y, x + width - 1, y + height - 1,
                            ATTR_PICTURE, picture, ATTR_TRANSPARENT, 1, ATTR_INPUT, 0, ATTR_SHOWN, 0);
}

// A text one list line tall, hidden until a refresh fills it.
UiObject* create_line_text(const char* name, int x, int y, int width) {
    return create_ui_object(UI_TEXT, network_screen, name, ATTR_POS, x, y, ATTR_SIZE, width, LINE_STEP, ATTR_FONT,
                            &menu_font_tall, ATTR_TOP_LINE, 0, ATTR_SHADOW, 1, ATTR_INPUT, 0, ATTR_SHOWN, 0);
}

// The taken-off sprite and the flags are not touched here; the flags have their own hide and show
// calls.
void show_line(const ListLine& line, bool on) {
    for (UiObject* object : {line.team_bar[0], line.team_bar[1], line.server, line.name, line.status})
        show_ui_object(object, on);
}

// The texts are emptied before hiding, so a line that is shown again later starts blank.
void blank_line(const ListLine& line) {
    set_ui_text(line.name, "");
    set_ui_text(line.status, "");
    show_line(line, false);
}

// Editing starts from the current own name and gives the name text the key focus; keys then reach
// enter_network_name.
void start_name_entry(UiObject*, Event&) {
    std::snprintf(entered_name, sizeof entered_name, "%s", net_game().own_network_name);
    set_ui_text(name_text, entered_name);
    ui_key_focus = name_text;
}

void enter_network_name(UiObject*, Event& event) {
    const int c = event.x;
    // Ignores codes with the high bit set, a zero code, and any key while the name text does not
    // have the focus.
    if ((c & 0x80) || c == 0 || ui_key_focus != name_text) return;
    const size_t length = std::strlen(entered_name);
    // Enter ends editing and hands the text to set_network_name, which stores nothing while the
    // own number is unknown.
    if (c == KEY_ENTER) {
        set_text_cursor(-100, 100, 0);
        ui_key_focus = nullptr;
        set_network_name(entered_name);
    } else if (c == KEY_BACKSPACE) {
        if (length) entered_name[length - 1] = 0;
    } else if (c == KEY_ESCAPE) {
        // Escape empties the whole entry rather than restoring the old name.
        entered_name[0] = 0;
    } else if (length < size_t(NET_NAME_LENGTH)) {
        entered_name[length] = char(c);
        entered_name[length + 1] = 0;
    }
    set_ui_text(name_text, entered_name);
}

// No socket (the port is another program's, or there is no network): the list says so, and
// with nothing active the screen sends and lists nothing.
void show_no_network() {
    // With the flag cleared, the find-players thread skips its work, and only the first line shows
    // any text.
    net_game().network_active = 0;
    for (const ListLine& line : list) blank_line(line);
    set_ui_text(list[0].name, "No Network");
    show_ui_object(list[0].name, 1);
}

// Lets the thread check that the screen exists and is currently shown.
bool lobby_on_show() { return network_screen && is_ui_shown(network_screen); }

// Announces every second while a network game is active; on the screen, keeps the joined
// players' nodes alive and drops the silent ones.
void network_find_players() {
    // The loop never ends. Each pass, every CLOCK_RATE, it checks the active flag, so starting or
    // stopping a game needs no change to the thread.
    set_thread_background();
    for (;;) {
        if (net_game().network_active) {
            if (lobby_on_show()) {
                // On the lobby, joined players are touched each pass, so only silent players that
                // have not joined are dropped after NET_DROP_TICKS. Away from the lobby, only the
                // partner is checked.
                for (int player = 0; player < MAX_NET_PLAYERS; ++player)
                    if (net_game().players[player].status_bits & NET_STATUS_JOINED) touch_node(player);
                drop_silent_nodes(NET_DROP_TICKS);
            } else {
                drop_silent_partner();
            }
            // The announce, the recount and the catch-up run on every pass, whether or not the
            // lobby is shown.
            send_announce();
            net_game().other_player_count = count_other_nodes();
            catch_up_with_leader();
        }
        sleep_thread(CLOCK_RATE);
    }
}

}  // namespace

// Builds the screen once: the name button and its text, one list line per player, the bottom
// buttons, and the option pairs. It then loads the saved options and starts the background thread.
void create_network_screen() {
    network_screen = create_menu_screen("DeathMatch Screen", "menuscrn\\net_off.lbm");
    UiObject* enter = create_menu_button(network_screen, "Enter name button", 400, 38, 636, 69, "menuscrn\\dummy.bbm",
                                         start_name_entry);
    // The text receives key events through enter_network_name, which acts only while this text
    // holds the focus.
    name_text = create_ui_object(UI_TEXT, enter, "player name text", ATTR_POS, 12, 6, ATTR_SIZE, 210, 20, ATTR_FONT,
                                 &menu_font_tall, ATTR_TOP_LINE, 0, ATTR_SHADOW, 1, ATTR_AT_BACK, 1, ATTR_SELECTABLE, 1, ATTR_INPUT, 0,
                                 ATTR_TEXT_INSET, 1, ATTR_NOTIFY, enter_network_name, ATTR_NOTIFY_EVENT, EV_KEY);
    for (int i = 0; i < LIST_LINES; ++i) {
        const int y = FIRST_LINE_Y + LINE_STEP * i;
        ListLine& line = list[i];
        line.team_bar[0] = create_sprite("network graphic", BAR_X, y + 1, 8, 16, "menuscrn\\nw_b-bar.bbm");
        line.team_bar[1] = create_sprite("network graphic", BAR_X, y + 1, 8, 16, "menuscrn\\nw_r-bar.bbm");
        line.server = create_sprite("server sprite", SERVER_X, y + 1, 16, 16, "menuscrn\\nw_serve.bbm");
        line.name = create_line_text("Names of logged-in players", NAME_X, y, STATUS_X - NAME_X - 4);
        line.status = create_line_text("network scores", STATUS_X, y, TAKEN_X - STATUS_X - 4);
        line.taken_off = create_sprite("taken off sprite", TAKEN_X, y + 1, 16, 16, "menuscrn\\nw_taken.bbm");
        line.flags[0] = create_sprite("red flag sprite", RED_FLAG_X, y + 1, 16, 16, "menuscrn\\nw_r-flg.bbm");
        line.flags[1] = create_sprite("blue flag sprite", BLUE_FLAG_X, y + 1, 16, 16, "menuscrn\\nw_b-flg.bbm");
    }
    const struct {
        const char* name;
        const char* picture;
        UiNotify notify;
    } small_buttons[] = {
        {"Small Help Button", "menuscrn\\nw_help.bbm", show_help_screen},
        {"Small Prefs Button", "menuscrn\\nw_prefs.bbm", show_preferences_screen},
        {"Small Log Button", "menuscrn\\nw_logs.bbm", show_log_screen},
        {"Small Recog Button", "menuscrn\\nw_recog.bbm", show_recognition_screen},
        {"Small Back Button", "menuscrn\\nw_back.bbm", go_back_screen},
        {"Small Quit Button", "menuscrn\\nw_quit.bbm", show_exit_screen},
    };
    // The six bottom buttons start at x = 0, 105, 210, 315, 420 and 525.
    int x = 0;
    for (const auto& button : small_buttons) {
        create_menu_button(network_screen, button.name, x, BAR_Y, x + BAR_WIDTH - 1, BAR_Y + BAR_HEIGHT - 1,
                           button.picture, button.notify);
        x += 105;
    }
    create_option_buttons();
    // Only the option block is loaded here; the buttons take their states from
    // apply_network_options when a network game starts.
    load_network_options();
    // From here on, the thread runs for the rest of the program and stays idle while no network
    // game is active.
    uint32_t thread = create_thread("Network find players", network_find_players);
    set_thread_priority_by_id(thread, FIND_PLAYERS_PRIORITY);
}

// Entering the lobby makes deathmatch the default and marks the network active. Without a socket,
// channel 0 is opened, and only on transport 1 are the scores and players reset and an announce
// sent. With a socket on another channel, the game is left and reopened on channel 0, and the
// active flag is set again afterwards. With the base socket already open, nothing is reopened.
void start_network_game(UiObject*, Event&) {
    net_game().network_active = 1;
    net_game().game_mode = two_player_game_type = GAME_MULTI_PLAYER;
    net_game().control_mode = CONTROL_BOTH;
    two_player_position = 1;
    set_game_flow(FLOW_DEATHMATCH);
    net_game().other_player_count = 0;
    enable_network_option_buttons(1);
    if (!network_socket_open()) {
        set_network_channel(0);
        start_network();
        if (network_transport == 1) {
            clear_player_scores();
            init_network_players();
            send_announce();
        }
    } else if (current_network_socket() != NETWORK_BASE_SOCKET) {
        leave_network_game();
        set_network_channel(0);
        start_network();
        send_announce();
        net_game().other_player_count = count_other_nodes();
        net_game().network_active = 1;
    }
    // The flags are hidden and the options applied before the screen is pushed; a missing socket
    // shows "No Network" first.
    hide_network_flags();
    // The buttons, the rules and the flow agree from the first look.
    apply_network_options();
    if (!network_socket_open()) show_no_network();
    push_screen(network_screen);
}

void hide_network_flags() {
    for (const ListLine& line : list)
        for (UiObject* flag : line.flags)
            if (flag) show_ui_object(flag, 0);
}

// Lines outside the list are ignored; a nonzero blue picks the blue flag.
void show_network_flag(int line, int blue) {
    if (line < 0 || line >= LIST_LINES) return;
    if (UiObject* flag = list[line].flags[blue ? 1 : 0]) show_ui_object(flag, 1);
}

int32_t network_options_changed = 0;
// Set when a take-off's game thread starts; cleared in show_network_scores.
int32_t network_take_off_started = 0;

void set_score_values(int own, int other) {
    own_score = own;
    other_score = other;
}

// Each pair's first button is on when the value it stands for holds: limited weapons, infinite
// fuel, no collisions, deathmatch, blue team. The working flags and the flow follow the same
// block.
void apply_network_options() {
    const NetworkOptions& o = net_game().network_options;
    set_pair(WEAPONS, !o.unlimited_weapons);
    set_pair(FUEL, o.infinite_fuel);
    set_pair(COLLISIONS, !o.collisions);
    set_pair(GAME_TYPE, o.deathmatch);
    unlimited_weapons = o.unlimited_weapons;
    net_game().infinite_fuel = o.infinite_fuel;
    net_game().invincible = !o.collisions;
    set_game_flow(o.deathmatch ? FLOW_DEATHMATCH : FLOW_CAPTURE_FLAG);
    // set_game_type runs before the team pair is set, so deathmatch's forced blue bit is already
    // in place when own_team_bit is read.
    set_game_type(o.deathmatch);
    set_pair(TEAM, own_team_bit());
}

void share_network_options() {
    if (net_game().network_active) send_network_options();
}

// Locks or unlocks every option radio button and the take-off button together.
void enable_network_option_buttons(int on) {
    for (auto& pair : option_buttons)
        for (UiObject* button : pair)
            if (button) set_ui_attrs(button, ATTR_INPUT, on);
    if (take_off_button) set_ui_attrs(take_off_button, ATTR_INPUT, on);
}

// Marks the UI list dirty, rebuilds it, and invalidates the whole display so the screen redraws
// with input enabled.
void enable_network_screen_input() {
    if (!network_screen) return;
    set_ui_attrs(network_screen, ATTR_INPUT, 1);
    ui_list_dirty = 1;
    rebuild_visible_list();
    invalidate_area(0, 0, display_width() - 1, display_height() - 1, 1);
}

// Only the server starts the flight, once every player is known by name (and in capture the
// flag both teams are manned); the others start when its start block arrives.
void network_take_off(UiObject*, Event&) {
    // The own number must both equal the server's and be known.
    if (net_game().own_player_number != net_game().server_player || net_game().own_player_number < 0) return;
    if (net_game().game_mode == GAME_CAPTURE_FLAG && !teams_are_both_manned()) return;
    if (!every_node_carries_its_name()) return;
    // The options go first, so the others take this machine's options. Then come the start block
    // and the ready mark, and the queue is flushed before this machine runs its own checks.
    send_network_options();
    send_start_flight();
    send_ready();
    flush_network();
    check_network_take_off();
}

// The rules are set first. A machine in the same position is refused, and a connection not ready
// stops here; the game mode then picks the flow.
void check_network_take_off() {
    set_game_rules();
    if (same_position_as_other_machine()) return refuse_same_position();
    if (!connection_ready()) return;
    switch (net_game().game_mode) {
    case GAME_SINGLE: report_fatal_error("why single in a 2 player game !", SOURCE, __LINE__); return;
    case GAME_COMBAT:
    // Combat and multi-player games both fly the deathmatch flow.
    case GAME_MULTI_PLAYER: start_network_flight(FLOW_DEATHMATCH); return;
    case GAME_CAPTURE_FLAG: start_network_flight(FLOW_CAPTURE_FLAG); return;
    case GAME_TWO_PLAYER_MISSION:
    case GAME_PILOT_GUNNER:
        // Player 2 follows player 1 from the war zone to the take-off. Both start on the Game
        // Screen, over the network too: each machine's own zone could list other missions under
        // the lines player 1 chooses, and over a cable player 2's exchange waits for the zone.
        // A follower whose pilot may not fly ends the game on both instead (over a cable it gave
        // the link up before the machines agreed).
        if (net_game().connection_mode == CONNECTION_NETWORK && refuse_to_follow()) return give_up_network_set_up();
        // Pairing happens only over the network, after the follower has been allowed to fly.
        if (net_game().connection_mode == CONNECTION_NETWORK) pair_with_other_machine();
        // Player 2 hands its screens to remote control and resets the map tool; player 1 keeps
        // local control.
        if (two_player_position == 2) {
            hand_screens_to_remote_control();
            reset_map_tool();
        } else {
            return_screens_to_local_control();
        }
        set_game_flow(FLOW_SINGLE_MISSION);
        push_screen(game_screen);
        return;
    default: report_fatal_error("Unknown game mode %d", SOURCE, __LINE__, net_game().game_mode); return;
    }
}

// After a flight, combat posts both scores, the cooperative modes debrief, and the network games
// clear the ready and joined bits and refresh the list. Every path then resets the server to
// player 0 and clears the take-off mark.
void show_network_scores() {
    switch (net_game().game_mode) {
    case GAME_COMBAT: {
        restore_destroyed_ground_objects();
        char line[MODEM_MESSAGE_SIZE];
        std::snprintf(line, sizeof line, "Your score = %d", own_score);
        add_modem_message(line);
        std::snprintf(line, sizeof line, "Their score = %d", other_score);
        add_modem_message(line);
        break;
    }
    // The linked mission debriefs as the other cooperative games do.
    case GAME_TWO_PLAYER_MISSION:
    case GAME_PILOT_GUNNER:
    case GAME_LINKED_MISSION: show_debrief(); break;
    // Mode 7 is debriefed as a network game, so it ends as one rather than ending the program.
    case GAME_MULTI_PLAYER:
    case GAME_CAPTURE_FLAG:
    case GAME_NETWORK_OTHER:
        restore_destroyed_ground_objects();
        for (NetPlayer& player : net_game().players) player.status_bits &= uint8_t(~(NET_STATUS_READY | NET_STATUS_JOINED));
        refresh_network_player_list();
        break;
    case GAME_SINGLE: report_fatal_error("shouldnt be here. SINGLE in multi player!", SOURCE, __LINE__); break;
    default: report_fatal_error("Unknown/Illegal game mode", SOURCE, __LINE__); break;
    }
    net_game().server_player = 0;
    network_take_off_started = 0;
}

void refresh_network_player_list() {
    if (!network_screen) return;
    // The name text is left alone while it is being edited.
    if (ui_key_focus != name_text) set_ui_text(name_text, net_game().own_network_name);
    int line_number = 0;
    for (int node = 0; node < MAX_NET_PLAYERS; ++node) {
        if (!is_node_active(node)) continue;
        NetPlayer& player = net_game().players[node];
        const ListLine& line = list[line_number];
        const bool blue = player.status_bits & NET_STATUS_BLUE_TEAM;
        show_ui_object(line.team_bar[0], blue);
        show_ui_object(line.team_bar[1], !blue);
        player.list_line = int8_t(line_number);
        show_ui_object(line.name, 1);
        // The channel's name is shown when the node has one; otherwise the slot's name.
        set_ui_text(line.name, is_node_named(node) ? get_node_name(node) : player.name);
        show_ui_object(line.status, 1);
        bool server = false;
        if (player.status_bits & NET_STATUS_READY) {
            // The ready bit is cleared once shown, so the next refresh shows the player idle
            // unless the bit is set again.
            player.status_bits &= uint8_t(~NET_STATUS_READY);
            set_ui_text(line.status, "Ready.");
        } else if (player.status_bits & NET_STATUS_JOINED) {
            set_ui_text(line.status, "In Flight");
        } else {
            set_ui_text(line.status, "");
            // The server sprite shows only for the server player, and only while it is neither
            // ready nor in flight.
            server = node == net_game().server_player;
        }
        show_ui_object(line.server, server);
        ++line_number;
    }
    for (; line_number < LIST_LINES; ++line_number) blank_line(list[line_number]);
}

}  // namespace vyr
