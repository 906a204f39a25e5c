// The network game screen and the scores after a multiplayer flight: the player list and its
// flags, the options the server shares, and the take-off.
#pragma once

#include <cstdint>

namespace vyr {

struct UiObject;
struct Event;

// Set when the network options were changed, so that they are shared again.
extern int32_t network_options_changed;
// 1 from the take-off that started a network flight's thread until its scores are shown.
extern int32_t network_take_off_started;

// The two score values of the scores screen.
void set_score_values(int own, int other);
void show_network_scores();
void share_network_options();
void apply_network_options();
void enable_network_option_buttons(int on);
// The network screen's player list from the node table, in node order.
void refresh_network_player_list();
// After two machines agreed on a game: the rules set and the flight or the mission choice begun.
void check_network_take_off();
// The server's take-off button.
void network_take_off(UiObject* object, Event& event);
// The list's 32 flags hidden.
void hide_network_flags();
// The team's flag (blue 1, red 0) shown on a line of the list; a line outside it shows nothing.
void show_network_flag(int line, int blue);

// The screen, built with the menus, and the Combat Screen's button that opens it.
void create_network_screen();
void start_network_game(UiObject* object, Event& event);
// The network screen takes input again and is redrawn.
void enable_network_screen_input();

}  // namespace vyr
