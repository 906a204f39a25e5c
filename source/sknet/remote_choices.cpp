#include "source/sknet/remote_choices.h"

#include <algorithm>

#include "library/ui/object.h"
#include "library/ui/screens.h"
#include "library/ui/uoaccess.h"
#include "source/flight.h"
#include "source/frame_loop.h"
#include "source/gameplay/game_flow.h"
#include "source/menus/brief/briefing.h"
#include "source/menus/debrief/debrief.h"
#include "source/menus/front_end.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/missions/mission_select.h"
#include "source/menus/notify.h"
#include "source/menus/screens.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/network_screen.h"
#include "source/sknet/setup_exchange.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"

namespace vyr {

namespace {

constexpr int REPLAYED = -1;

Event replay(Event event = {EV_SELECT, 0, 0, 0, 0}) {
    event.y = REPLAYED;
    return event;
}

bool on_show(const UiObject* screen) { return screen && screen_depth > 0 && screen_stack[screen_depth - 1] == screen; }

bool in_stack(const UiObject* screen) {
    return screen && std::find(screen_stack, screen_stack + screen_depth, screen) != screen_stack + screen_depth;
}

// A zone or a line chosen after a Load means the leader left its briefing map by its Exit: this
// machine's map, of a mission no longer chosen, closes as the leader's did, and its list shows.
void leave_briefing_map(Event event) {
    if (on_show(map_widgets().map_screen) && !debrief_on_show()) close_map_screen(map_widgets().map_exit_button, event);
}

void war_zone(int zone, Event event) {
    static const UiNotify buttons[4] = {choose_war_zone_1, choose_war_zone_2, choose_war_zone_3, choose_war_zone_4};
    if (zone < 1 || zone > 4) return;
    leave_briefing_map(event);
    buttons[zone - 1](nullptr, event);
}

void mission_line(Event event) {
    leave_briefing_map(event);
    if (mission_list) select_mission_from_list(mission_list, event);
}

// The follower loads the line its list holds, which the leader's last line choice selected.
void mission_next(Event event) {
    event.value = mission_list ? mission_list->selection : -1;
    load_chosen_mission(nullptr, event);
}

void take_off(Event event) { briefing_takeoff(map_widgets().briefing_takeoff_button, event); }

}  // namespace

void press_war_zone(int zone) { war_zone(zone, replay()); }

void press_mission_line(int line) {
    Event event = replay();
    event.x = line;
    mission_line(event);
}

void press_mission_next() { mission_next(replay()); }
void press_take_off() { take_off(replay()); }

void press_map_exit() {
    Event event = replay();
    close_debrief_map(map_widgets().debrief_exit_button, event);
}

// The other machine's "Start Game" may find this one still reading its debrief: it leaves the
// debrief as its own Exit would, so that no debrief Back hook or exit button outlives it.
void press_start_game() {
    const UiObject* debrief_exit = map_widgets().debrief_exit_button;
    if (on_show(map_widgets().map_screen) && debrief_exit && (debrief_exit->flags & UIF_SHOWN)) press_map_exit();
    start_game_from_other_machine();
}

bool refuse_to_follow() {
    const bool follows = two_player_position == 2 && (two_player_game_type == 2 || two_player_game_type == 3);
    if (!follows || get_log_status(current_pilot_log) == LOG_STATUS_ACTIVE) return false;
    Event event = replay();
    show_log_screen(nullptr, event);
    return true;
}

// A lost link ends the set-up: the screens left behind are the player's own again. A debrief ends
// here as its Exit would end it, but with nothing sent over the lost link and no screen pushed.
void close_linked_screens() {
    if (on_show(map_widgets().map_screen)) {
        if (debrief_on_show()) end_debrief_layout();
        pop_screen();
    }
    if (on_show(missions_select_screen)) pop_screen_now();
    if (on_show(game_screen)) pop_screen_now();
    return_screens_to_local_control();
}

void install_remote_presses() {
    set_exchange_presses({press_war_zone, press_mission_next, press_mission_line, press_take_off, press_start_game,
                          press_map_exit, close_linked_screens, check_network_take_off, refuse_to_follow});
}

bool took_own_start_game() { return get_game_flow() == FLOW_SINGLE_MISSION && in_stack(game_screen); }

bool following_other_machine() { return took_own_start_game() && screens_under_remote_control(); }

// A line acts on the list, or on the map of a leader that left it by Exit, a Load on the list: only
// a zone of the leader's puts the list above the Game Screen a follower's "Start Game" pushed, and
// anywhere else a Load would load the line of another zone's list, or of another visit's.
bool belongs_here(int item) {
    switch (item) {
    case 13: case 14: case 15: case 16: return following_other_machine();
    case 17: return following_other_machine() && on_show(missions_select_screen);
    case 18:
        return following_other_machine() &&
               (on_show(missions_select_screen) || (on_show(map_widgets().map_screen) && in_stack(missions_select_screen)));
    // Only the briefing takes off: anywhere else the flight would have no mission.
    case 19: return on_show(map_widgets().map_screen);
    default: return true;
    }
}

bool replay_menu_item(int item, const Event& received) {
    if (item < 1 || item > 19 || in_flight || flight_running || !belongs_here(item)) return false;
    Event event = replay(received);
    TwoPlayerChoices& choices = two_player_choices;
    switch (item) {
    case 1:
        game_mode_button(nullptr, event);
        set_game_rules();
        break;
    case 2: case 3: case 4: case 5:  // the weather before the one chosen, stepped on by one
        choices.weather = (item - 3) & 3;
        weather_plus(nullptr, event);
        break;
    // The toggles are turned from the value opposite the one chosen, so both machines show it
    // even when each had changed it.
    case 6: case 7:
        choices.start_time = 7 - item;
        start_time_button(nullptr, event);
        break;
    case 8: case 9:
        choices.difficulty = 9 - item;
        difficulty_button(nullptr, event);
        break;
    case 10: case 11:  // the other machine's position, so this one takes the other
        // Once taken off, this machine's position is the one it flies: the other machine's
        // "Start Game" will tell whether they clash.
        if (took_own_start_game()) return false;
        choices.position = item - 10;
        position_button(nullptr, event);
        set_game_rules();
        break;
    case 12: break;
    case 13: case 14: case 15: case 16: war_zone(item - 12, event); break;
    case 17: mission_next(event); break;
    case 18: mission_line(event); break;
    case 19: take_off(event); break;
    }
    return true;
}

}  // namespace vyr
