/*
 * Runs one flight from take-off to debrief. fly_mission calls start_flight, flight_loop and
 * finish_flight in that order, normally on the thread that start_game_thread makes, and
 * game_thread_running keeps a second such thread from starting. start_flight locks the scheduler,
 * saves the menus' rules in kept_rules, notes in quick_start_flight whether the flow is a quick
 * start, logs the mission and calls init_game to build the screen, world, drones and cockpit.
 * finish_flight calls end_game to release them, returns to the menus' video mode and debriefs by
 * game mode using the saved quick_start_flight. It then unlocks the scheduler and puts kept_rules
 * back.
 */
#include "source/flight.h"

#include "library/3dvisual/features.h"
#include "library/3dvisual/plan_map.h"
#include "library/3dvisual/world.h"
#include "library/3dvisual/world_palette.h"
#include "library/config/prefs.h"
#include "library/debug/fatal.h"
#include "library/graphics/ddraw.h"
#include "library/graphics/mouse.h"
#include "library/graphics/palette.h"
#include "library/graphics/screen.h"
#include "library/sound/banks.h"
#include "library/sound/music.h"
#include "library/sound/samples.h"
#include "library/system/key.h"
#include "library/system/thread.h"
#include "library/ui/repaint.h"
#include "library/ui/screens.h"
#include "source/avionics/avionics.h"
#include "source/avionics/g_effects.h"
#include "source/avionics/hud.h"
#include "source/avionics/messages.h"
#include "source/avionics/night_vision.h"
#include "source/avionics/panel.h"
#include "source/avionics/threat_warning.h"
#include "source/avionics/vcockpit.h"
#include "source/avionics/views.h"
#include "source/base/failures.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/controls.h"
#include "source/drone/drone.h"
#include "source/drone/drone_update.h"
#include "source/drone/selection.h"
#include "source/drone/soldier_moves.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/drone/wingman.h"
#include "source/frame_loop.h"
#include "source/gameplay/defence_sites.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/gameplay/quick_start.h"
#include "source/hotkeys.h"
#include "source/menus/debrief/debrief.h"
#include "source/menus/front_end.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/missions/catalogue.h"
#include "source/menus/top_ten.h"
#include "source/mission/goals.h"
#include "source/mission/mission_data.h"
#include "source/models/flight_model.h"
#include "source/radar/radar.h"
#include "source/sknet/client_server.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/link.h"
#include "source/sknet/net_players.h"
#include "source/sknet/network_screen.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"
#include "source/sound/triggers.h"
#include "source/startup.h"
#include "source/time_of_day.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/designation.h"
#include "source/weapons/round_impact.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapon_select.h"

namespace vyr {

// Set to 1 in start_flight before the flight is built, and cleared in finish_flight just before
// the scheduler is unlocked.
std::atomic<int> in_flight{0};
// Raised by the atomic exchange in start_game_thread and lowered by run_game_thread's Ending once
// fly_mission returns.
std::atomic<int> game_thread_running{0};
// Made by init_game at 640 by 480, then destroyed and nulled by end_game, so it is null between
// flights.
Screen* flight_screen = nullptr;

namespace {

constexpr int FLIGHT_THREAD_PRIORITY = 1;
constexpr int MENU_LAYOUT = 0;
constexpr int MENU_VIDEO_MODE = 1;  // 640 x 480 x 8
constexpr int MAP_NORMAL_BACKGROUND = 99;
constexpr int SPEECH_MISSION_ACCOMPLISHED = 159;
constexpr int MISSION_ACCOMPLISHED_TICKS = 2000;  // 10 s

// The menus' rules, which a flight's game rules override until it is over.
struct KeptRules {
    // Copies of unlimited_weapons, net_game().infinite_fuel and net_game().crashing_off.
    // start_flight takes them before init_game's set_game_rules runs, and finish_flight writes
    // them back at its very end, after the debrief.
    int32_t unlimited_weapons, infinite_fuel, crashing_off;
};
KeptRules kept_rules = {};
// The flight under way is a quick start, a deathmatch or a capture the flag: it is not logged,
// and its debrief is the quick start's.
int quick_start_flight = 0;

// The same three reasons that end_flight answers by clearing flight_running at once, with no
// countdown.
bool is_link_failure(int reason) { return reason == END_LINK_ERRORS || reason == 6 || reason == END_NO_CARRIER; }

// Called from start_flight, so the result is logged at take-off, before the mission is flown.
// Quick-start flows log nothing, and a campaign mission is also entered in the campaign log.
void log_flight(int quick_start_flow) {
    if (quick_start_flow) return;
    const int flow = get_game_flow();
    log_mission_result(current_pilot_log, current_mission_number, get_war_zone(), flow == FLOW_CAMPAIGN);
    if (flow == FLOW_CAMPAIGN) log_campaign_mission(current_pilot_log, current_mission_number);
}

// Direct and modem links always take the linked start. A network game takes it only in the modes
// whose values lie from GAME_COMBAT to GAME_LINKED_MISSION, so this test depends on the order of
// those enumerators.
bool linked_start_wanted() {
    if (net_game().connection_mode == CONNECTION_DIRECT || net_game().connection_mode == CONNECTION_MODEM) return true;
    return net_game().connection_mode == CONNECTION_NETWORK && net_game().game_mode >= GAME_COMBAT && net_game().game_mode <= GAME_LINKED_MISSION;
}

// A logged flight gets the full debrief. A quick start instead gets its music back and its
// destroyed ground objects restored, and only game type 1 goes on to the top ten entry and screen.
void debrief_single(int quick_start_flow) {
    if (!quick_start_flow) {
        show_debrief();
        return;
    }
    restart_music();
    restore_destroyed_ground_objects();
    if (get_game_type() == 1) {
        enter_top_ten_score();
        show_top_ten_screen();
    }
}

void debrief_multiplayer() {
    // Own kills first, then the other player's: 1 - own_player_number picks the other of players 0
    // and 1.
    set_score_values(get_player_kills(net_game().own_player_number), get_player_kills(1 - net_game().own_player_number));
    // Network games other than multi-player and capture the flag go back onto the network channel,
    // with the modem messages cleared first.
    if (net_game().connection_mode == CONNECTION_NETWORK && net_game().game_mode != GAME_MULTI_PLAYER && net_game().game_mode != GAME_CAPTURE_FLAG) {
        clear_modem_messages();
        join_network_channel();
    }
    reset_server_state();
    set_node_sorting(1);
    restart_music();
    show_network_scores();
    reset_player_table();
    // A capture the flag's options are marked changed, then shared and applied again.
    if (net_game().game_mode == GAME_CAPTURE_FLAG) {
        network_options_changed = 1;
        share_network_options();
        apply_network_options();
    }
    // A combat returns to the two-player screen it took off from, which stayed on show: no display
    // event tells it it is back.
    if (net_game().game_mode == GAME_COMBAT) two_player_screen_shown();
    if (is_link_failure(die_flag)) {
        // The two-player screen goes over the debrief: the log question's Back hook would swallow its Back.
        if (debrief_on_show()) end_debrief_layout();
        push_two_player_screen();
    }
    enable_network_screen_input();
    invalidate_area(0, 0, display_width() - 1, display_height() - 1, 1);
}

// Clears the selected screen to colour 0 and puts it on the display. init_game uses it after
// changing the video mode, and end_game after blacking out.
void present_cleared_screen() {
    clear_screen(0);
    lock_and_flip_display();
}

}  // namespace

// quick_start_flow matters only for GAME_SINGLE. Every two-player and network mode ends in
// debrief_multiplayer, and the network ones first re-enable their option buttons.
void debrief_flight(int quick_start_flow) {
    switch (net_game().game_mode) {
    case GAME_SINGLE: debrief_single(quick_start_flow); return;
    // The linked mission is a two-player game too; it ends as the other two-player modes do.
    case GAME_COMBAT:
    case GAME_TWO_PLAYER_MISSION:
    case GAME_PILOT_GUNNER:
    case GAME_LINKED_MISSION: debrief_multiplayer(); return;
    case GAME_MULTI_PLAYER:
    case GAME_CAPTURE_FLAG:
    case GAME_NETWORK_OTHER:
        enable_network_option_buttons(1);
        debrief_multiplayer();
        return;
    default: report_fatal_error("Can't debrief an unknown game mode", "source/menus/takeoff", __LINE__);
    }
}

namespace {

// However the thread ends, the flag goes down only as it does.
void run_game_thread() {
    // The destructor runs however fly_mission leaves, by return or by exception, so
    // start_game_thread can make a new thread afterwards.
    struct Ending {
        ~Ending() { game_thread_running = 0; }
    } ending;
    fly_mission();
}

}  // namespace

uint32_t start_game_thread() {
    // exchange sets the flag and returns its old value in one atomic step, so two callers can
    // never both see 0. The flag is therefore up before the thread exists.
    if (game_thread_running.exchange(1)) return 0;
    return create_thread("Game Thread", run_game_thread);
}

void announce_mission_accomplished() {
    // init_game hands this function to set_mission_announcement.
    play_speech(SPEECH_MISSION_ACCOMPLISHED);
    post_message("  Mission", 4, MISSION_ACCOMPLISHED_TICKS);
    post_message("Accomplished", 4, MISSION_ACCOMPLISHED_TICKS);
}

// Battle cells and lased objects are set up even when there is no user task. With a task, the
// leader and its first waypoint are selected, and selected_waypoint then moves on to the second
// waypoint if there is one. For a route of take-off, target and home, the target ends up selected.
void select_player_route() {
    init_battle_cells();
    flag_lased_ground_objects();
    if (!user_task) return;
    Drone* leader = get_task_first_drone(user_task);
    Waypoint* first = leader ? leader->first_waypoint : nullptr;
    select_waypoint(first);
    select_drone(leader);
    if (first && get_next_waypoint(first)) selected_waypoint = get_next_waypoint(first);
}

void fly_mission() {
    start_flight();
    flight_loop();
    finish_flight();
}

void start_flight() {
    // The scheduler is locked first, and kept_rules is taken before init_game overrides the rules.
    lock_scheduler();
    kept_rules = {unlimited_weapons, net_game().infinite_fuel, net_game().crashing_off};
    in_flight = 1;
    reset_weapons();
    load_stores();
    set_thread_priority(FLIGHT_THREAD_PRIORITY);
    stop_music();
    if (minimal_sound_set) load_minimal_sample_bank();
    const int flow = get_game_flow();
    // FLOW_QUICK_START, FLOW_DEATHMATCH and FLOW_CAPTURE_FLAG count as quick starts. This is set
    // before log_flight runs and is kept for finish_flight's debrief.
    quick_start_flight = flow == FLOW_QUICK_START || flow == FLOW_DEATHMATCH || flow == FLOW_CAPTURE_FLAG;
    log_flight(quick_start_flight);
    wait_for_flag(&in_flight);
    hide_pointer();
    push_hot_key_layer();
    reset_debrief_records();

    init_game();
    goal_damage_tally = 0;
    // The landing goal starts unmet only when the user drone's route holds a runway landing. With
    // no user drone, or no such waypoint, it counts as met from take-off.
    landing_goal_met = user_drone && has_runway_landing(user_drone->first_waypoint) ? 0 : 1;
    select_player_route();
    build_world_palette();
    reset_quick_start_score();
    // Runs after init_game, so a linked start finds the drones, the user drone and the flight
    // screen already in place.
    if (linked_start_wanted()) start_linked_flight();
}

void finish_flight() {
    // end_game comes first. It blacks the screen and releases the world before the menu video mode
    // and the debrief screens are set up behind the black.
    end_game();
    pop_hot_key_layer();

    if (!set_screen_mode(MENU_LAYOUT, MENU_VIDEO_MODE))
        report_fatal_error("Graphics mode not available\n", "source/menus/takeoff", __LINE__);
    reset_pointer_limits();
    invalidate_area(0, 0, display_width() - 1, display_height() - 1, 1);
    // Uses quick_start_flight as start_flight left it. The flight's game rules are still in force
    // here, because kept_rules goes back only at the end.
    debrief_flight(quick_start_flight);
    refresh_map_screen();
    build_world_palette();
    show_pointer();

    // in_flight is cleared while the scheduler is still locked.
    in_flight = 0;
    unlock_scheduler();
    // The screens come up behind the black that end_game put up, and the black lifts only once
    // they are drawn: each picture is first seen with its own palette.
    idle_flag = 0;
    wait_until_idle();
    fade_screen_in();
    unlimited_weapons = kept_rules.unlimited_weapons;
    net_game().infinite_fuel = kept_rules.infinite_fuel;
    net_game().crashing_off = kept_rules.crashing_off;
    // forces_type is read back from the preferences rather than kept like the rules.
    get_pref_int("Forces Type", &forces_type);
    set_pointer_shape(pointer_arrow);
}

// Builds in order: the screen, the rules and the systems, then the world and the war model, then
// the drones, the user drone and the flight model. After that come the flight video mode, the
// palette, the cockpit art and the per-frame hooks.
void init_game() {
    flight_screen = create_screen(640, 480);
    select_screen(flight_screen);
    // This is what keeps flight_loop's while running; end_flight and the end countdown clear it.
    flight_running = 1;
    set_game_rules();
    apply_cell_sides();
    apply_destroy_points();
    reset_caution_lamps();
    reset_system_failures();
    init_radar();
    init_message_area();
    init_avionics();
    reset_designation();
    init_flight_controls();
    init_views();
    init_world(&world_settings);
    init_war_model();
    place_drones_at_start();
    link_drone_passengers();
    register_flight_watches();
    reset_end_of_flight();
    // A two-player link starts its game before the user drone is made.
    if (is_two_player_link()) start_two_player_game();

    reset_drone_view_cycle();
    create_user_drone();
    save_stores_state();
    arm_user_wingmen();
    init_flight_model();
    compute_world_extents();
    set_view_mode(initial_view_mode);
    register_flight_keys();

    // The flight video mode is set only after the world and the drones are built, and the flight
    // screen is selected again after the switch.
    if (!set_screen_mode(menu_screen_layout, flight_video_mode))
        report_fatal_error("Graphics mode not available.", "source/initgame", __LINE__);
    select_screen(flight_screen);
    present_cleared_screen();

    init_time_of_day();
    init_hud();
    init_g_effects();
    init_night_vision();
    build_world_palette();
    load_cockpit_art();
    init_cockpit_overlay();
    // receive_frame_link receives at most once per frame, so the frame's record is taken once
    // whether the render poll or run_flight_frame calls it first.
    set_render_poll_hook(receive_frame_link);
    set_animation_hook(pose_human_figure);
    set_mission_announcement(announce_mission_accomplished);
    init_mission_goals();
    reset_human_death_counter();
    init_mine_targets();
    reset_recon();
    reset_drone_bomb_run();
    scan_threat_emitters();
    set_loop_sample(-1);
}

void end_game() {
    // The map goes back to its normal background for the menus.
    map_background_colour = MAP_NORMAL_BACKGROUND;
    // Black until the menus are back: colour 0 of a flight's palette need not be black, the
    // crash's fade goes with the views, and the menu's pictures come before their palette.
    black_out_screen();
    present_cleared_screen();
    // Nulled together with its destruction, so the next init_game always makes a fresh screen.
    destroy_screen(flight_screen);
    flight_screen = nullptr;
    shutdown_world();
    free_cockpit();
    free_g_effects();
    shutdown_night_vision();
    shutdown_views();
    release_war_model();
    return_screens_to_local_control();
}

}  // namespace vyr
