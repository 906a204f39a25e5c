/*
 * Runs a flight's frames. flight_loop calls start_flight_loop to reset the per-flight counters,
 * then run_flight_frame while flight_running is 1, then end_flight_loop. Each frame measures its
 * time (held at zero through the lead-in), reads keys and controls, sends the link record and runs
 * run_simulation_step once per unit of time acceleration. It then draws, receives the other
 * machine's record and presents. In a two-player link the frame time can come from the partner or
 * through a delay line. end_flight stores the first end reason in die_flag and either stops the
 * loop (by a countdown in linked games) or leaves it running with the player out of play after a
 * crash.
 */
#include "library/3dvisual/world_glide.h"
#include "source/frame_loop.h"

#include "library/3dvisual/view.h"
#include "library/3dvisual/world.h"
#include "library/debug/fatal.h"
#include "library/graphics/palette.h"
#include "library/graphics/poly.h"
#include "library/graphics/poly_accel.h"
#include "library/graphics/rect.h"
#include "library/graphics/screen.h"
#include "library/sound/dsound.h"
#include "library/system/event.h"
#include "library/system/joystick.h"
#include "library/system/key.h"
#include "library/system/timer.h"
#include "platform/accel/framebuffer.h"
#include "source/avionics/avionics.h"
#include "source/avionics/g_effects.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/night_vision.h"
#include "source/avionics/panel.h"
#include "source/avionics/vcockpit.h"
#include "source/avionics/views.h"
#include "source/base/control_inputs.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/controls.h"
#include "source/drone/drone.h"
#include "source/drone/drone_update.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/frame_trace.h"
#include "source/hotkeys.h"
#include "source/mission/goals.h"
#include "source/models/flight_model.h"
#include "source/recorder.h"
#include "source/sknet/chat.h"
#include "source/sknet/client_server.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/game_rules.h"
#include "source/sknet/link.h"
#include "source/sknet/setup_exchange.h"
#include "source/sound/speech_queue.h"
#include "source/sound/triggers.h"
#include "source/time_of_day.h"
#include "source/warmodel/war_model.h"
#include "source/weapons/radio_chatter.h"
#include "source/weapons/rounds.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapon_select.h"

namespace vyr {

namespace accel = platform::accel;

// The loop runs while this is 1. init_game sets it, and end_flight, stop_flight and
// count_down_flight_end clear it.
int32_t flight_running = 0;
int32_t flight_paused = 0;
int32_t quit_request = 0;
// The first end reason end_flight accepted. Later calls do nothing until reset_end_of_flight
// zeroes it.
int32_t die_flag = 0;
int32_t die_object = 0;
// Frames left before flight_running is cleared, with 0 meaning no end is scheduled.
// end_countdown_running goes to 1 on the first frame counted.
int32_t end_countdown = 0;
int32_t end_countdown_running = 0;
// 2 for a modem two-player link, otherwise 0. That many records are sent before the first frame
// and received after the last, and the count lengthens both the lead-in and the end countdown.
int32_t link_lead_frames = 0;
// The visual range at loop start, which adjust_detail_level never raises the range above.
int32_t detail_ceiling = 7;
// This machine's own ticks in a two-player link, kept even when the frame runs on the partner's
// ticks.
int32_t measured_frame_ticks = 0;

namespace {

constexpr const char* SOURCE = "source/fxgloop";
constexpr int LEAD_IN_FRAMES = 3;
constexpr int32_t SPEECH_MISSION_START = 49;
constexpr int QUIT_BOX_X = 194;
constexpr int QUIT_BOX_Y = 98;
constexpr int MIN_AUTO_RANGE = 4;
// Frames per second below which detail drops and above which it rises.
constexpr double SLOW_FRAME_RATE = 3.0;
constexpr double FAST_FRAME_RATE = 8.0;
constexpr int SLOW_FRAMES = 2;   // the third slow frame running lowers the range
constexpr int FAST_FRAMES = -6;  // the seventh fast one raises it
// frame_fraction is seconds times 2147483647, so 0.5 s gives about 0x40000000.
constexpr int32_t HALF_SECOND_FRACTION = 0x40000000;
constexpr int MODEM_DELAY_STAGES = 3;

// Saved by start_flight_loop and put back by end_flight_loop, so any range adjust_detail_level
// changed ends with the flight.
ViewSettings kept_view_settings;
int detail_counter = 0;
int start_speech_played = 0;
// The pacing machine's frame times: over a modem the three stages of the delay line, otherwise
// the previous frame's measurement in stage 0.
int32_t frame_delay_line[MODEM_DELAY_STAGES] = {};
int link_received = 0;  // this frame's receive has run
int link_sent = 0;      // this frame's record has gone to the other machine

// Ticks are 1/200 s: 10 ticks give 0.05 s, a rate of 20 and a fraction of 107374182. Zero ticks
// takes the nominal rate of 5 instead of dividing by zero.
void set_frame_values(int32_t ticks) {
    frame_ticks = ticks;
    frame_seconds = ticks * 0.005;
    // A linked game's first paced frames take the lead-in's 0 from the delay line.
    frame_rate = ticks ? 1.0 / frame_seconds : 5.0;
    frame_fraction = int32_t(frame_seconds * 2147483647.0);
}

// Over a modem the value leaving the delay line (three frames old); otherwise the previous one.
int32_t pace_frame_time(int32_t measured) {
    if (net_game().connection_mode != CONNECTION_MODEM) {
        const int32_t previous = frame_delay_line[0];
        frame_delay_line[0] = measured;
        return previous;
    }
    const int32_t leaving = frame_delay_line[MODEM_DELAY_STAGES - 1];
    for (int i = MODEM_DELAY_STAGES - 1; i > 0; --i) frame_delay_line[i] = frame_delay_line[i - 1];
    frame_delay_line[0] = measured;
    return leaving;
}

// Space fires with any controls, and keyboard control has nothing else. Mode 0 tests button bit
// 0x10. Modes 1 and 2 take the four bits above the lowest four and need exactly 1 or 2, so buttons
// 0x25 fire in mode 2 but 0x35 fire in neither mode.
bool fire_control_held() {
    if (is_key_down(SCAN_SPACE)) return true;
    if (control_type == CONTROL_KEYBOARD) return false;
    const int32_t buttons = joystick_state.buttons;
    switch (joystick_button_mode) {
    case 0: return buttons & 0x10;
    case 1: return ((buttons >> 4) & 0xF) == 1;
    case 2: return ((buttons >> 4) & 0xF) == 2;
    default: report_fatal_error("Unknown joystick button mode.", SOURCE, __LINE__); return false;
    }
}

// Keyboard flying still reads the joystick when a joystick throttle, rudder or throttle curve is
// set.
void read_joystick_if_used() {
    if (control_type != CONTROL_KEYBOARD || joystick_throttle || joystick_rudder || joystick_throttle_curve)
        read_joystick();
}

// The flight controls are not read while the chat line is open or after ejection.
bool pilot_in_seat() { return !chat_line_open && !pilot_ejected; }

// Single player and pilot-gunner update only the local drones. The networked modes extrapolate the
// players (unless left shift is held) and update the remote drones, and the two mission modes
// update their local drones as well. An unknown mode is fatal.
void move_drones() {
    switch (net_game().game_mode) {
    case GAME_SINGLE:
    case GAME_PILOT_GUNNER: update_drones(); return;
    case GAME_COMBAT:
    case GAME_MULTI_PLAYER:
    case GAME_TWO_PLAYER_MISSION:
    case GAME_LINKED_MISSION:
    case GAME_CAPTURE_FLAG:
        if (net_game().game_mode == GAME_CAPTURE_FLAG) check_flag_captured();
        if (!is_key_down(SCAN_LEFT_SHIFT)) extrapolate_players();
        update_remote_drones();
        if (net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_LINKED_MISSION) update_drones();
        return;
    default: report_fatal_error("unknown game_mode", SOURCE, __LINE__);
    }
}

// frame_seconds and frame_fraction hold the substep's values while the flight model or autoland
// runs, and get the frame's values back afterwards. Once the player is out of play, no further
// substep runs.
void fly_model_substeps(const ModelSubsteps& substeps) {
    control_demands.throttle_axis = throttle_axis_in_use();
    const double seconds = frame_seconds;
    const int32_t fraction = frame_fraction;
    frame_seconds = substeps.seconds;
    frame_fraction = substeps.fraction;
    for (int i = 0; i < substeps.count && !player_out_of_play; ++i) {
        if (autoland_engaged)
            update_autoland();
        else
            update_flight_model();
    }
    frame_seconds = seconds;
    frame_fraction = fraction;
}

// Each call advances game_clock by the whole frame_ticks, so at acceleration 4 a 10-tick frame
// moves the clock 40 ticks. On the ground the weapon selection is cleared on every step, and the
// war model doesn't run in combat, multi-player or capture the flag.
void run_simulation_step(const ModelSubsteps& substeps) {
    const int32_t ticks = frame_ticks;
    record_delta_time(ticks);
    game_clock += ticks;
    if (pilot_in_seat()) read_flight_controls();
    move_drones();
    fly_model_substeps(substeps);
    repeat_countermeasures();
    if (player_flight_data.on_ground) {
        selected_hardpoint = -1;
        selected_weapon = 0;
        weapon_selected = 0;
    }
    update_head_panning();
    update_weapons_frame();
    if (net_game().game_mode != GAME_COMBAT && net_game().game_mode != GAME_MULTI_PLAYER && net_game().game_mode != GAME_CAPTURE_FLAG)
        update_war_model();
    // accelerator_flag is 0 only while update_avionics runs, as it is around the panel drawing.
    accelerator_flag = 0;
    update_avionics();
    accelerator_flag = 1;
    emit_touchdown_smoke();
    age_messages();
    update_world_effects(frame_fraction);
}

// -1 means no view is pending. It is cleared before set_view_mode, so a request made during that
// call is kept for the next frame.
void take_pending_view() {
    if (pending_view_mode < 0) return;
    const int32_t mode = pending_view_mode;
    pending_view_mode = -1;
    set_view_mode(mode);
}

// Plays once per flight, and only for a user drone whose first waypoint has altitude 0, once
// game_clock has passed the drone's activation time.
void play_mission_start_speech() {
    if (start_speech_played || !user_drone) return;
    const Waypoint* first = user_drone->first_waypoint;
    if (!first || get_waypoint_altitude(first) != 0 || game_clock <= user_drone->activation_time) return;
    play_speech(SPEECH_MISSION_START);
    start_speech_played = 1;
}

// With end_countdown at 3, the flag falls on the third frame counted; the loop presents that frame
// and then stops.
void count_down_flight_end() {
    if (!end_countdown) return;
    end_countdown_running = 1;
    if (--end_countdown == 0) flight_running = 0;
}

// The frame's last row and column stay black in every frame shown.
void black_frame_edges() {
    if (!accel_lock_frame_buffer()) return;
    note_frame_write(0, accel::SCREEN_HEIGHT - 1, accel::SCREEN_WIDTH, 1);
    note_frame_write(accel::SCREEN_WIDTH - 1, 0, 1, accel::SCREEN_HEIGHT);
    auto* bottom = reinterpret_cast<uint32_t*>(frame_buffer + (accel::SCREEN_HEIGHT - 1) * frame_buffer_stride);
    for (int x = 0; x < accel::SCREEN_WIDTH; ++x) bottom[x] = 0;
    for (int y = 0; y < accel::SCREEN_HEIGHT; ++y)
        reinterpret_cast<uint32_t*>(frame_buffer + y * frame_buffer_stride)[accel::SCREEN_WIDTH - 1] = 0;
    accel_unlock_frame_buffer();
}

// Shown at the next retrace.
void present_flight_frame() {
    black_frame_edges();
    accel::swap_buffers(1);
    poly_count = 0;
    play_queued_speech();
}

// The 3D view is drawn first, then the g effects and the panel with accelerator_flag at 0, then
// the overlay on top.
void draw_flight_frame() {
    update_head_panning();
    apply_palette();
    accel_lock_frame_buffer();
    render_view();
    accelerator_flag = 0;
    update_g_effects();
    draw_cockpit_panel();
    accelerator_flag = 1;
    draw_cockpit_overlay();
    accel_unlock_frame_buffer();
}

// No frame time is measured and no simulation step runs, so game_clock and frame_count stand
// still. Keys are still dispatched, the controls are read and a pending view is taken.
void run_paused_frame() {
    read_flight_controls();
    dispatch_key_events();
    read_joystick_if_used();
    apply_palette();
    update_world_effects(frame_fraction);
    render_view();
    accel_lock_frame_buffer();
    accelerator_flag = 0;
    draw_cockpit_panel();
    accel_unlock_frame_buffer();
    accelerator_flag = 1;
    draw_cockpit_overlay();
    take_pending_view();
}

// Waits without yielding (the scheduler is locked) for Y or N.
bool wait_for_yes_or_no() {
    for (;;) {
        Event event;
        if (!get_event(event)) {
            wait_after_empty_poll();
            continue;
        }
        if (event.type != EV_KEY) continue;
        if ((event.value & 0xFF) == SCAN_Y) return true;
        if ((event.value & 0xFF) == SCAN_N) return false;
    }
}

}  // namespace

// Needs a connection and one of the four two-machine modes, so multi-player and capture the flag
// are not a two-player link.
bool is_two_player_link() {
    if (net_game().connection_mode == CONNECTION_NONE) return false;
    return net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_PILOT_GUNNER ||
           net_game().game_mode == GAME_LINKED_MISSION;
}

// Position 1 passes its measurement through pace_frame_time. The other position runs on
// received_frame_ticks, except on a network outside pilot-gunner, where it keeps its own.
// average_frame_rate is frames per second of game clock: 100 frames in 2000 ticks give 10.
void measure_frame_time() {
    int32_t ticks = get_frame_time();
    if (is_two_player_link()) {
        measured_frame_ticks = ticks;
        // Over the network no frame carries ticks but the gunner's: each machine keeps its own.
        const bool takes_received = net_game().connection_mode != CONNECTION_NETWORK || net_game().game_mode == GAME_PILOT_GUNNER;
        if (two_player_position == 1)
            ticks = pace_frame_time(ticks);
        else if (takes_received)
            ticks = received_frame_ticks;
    }
    set_frame_values(ticks);
    average_frame_rate = game_clock ? frame_count * 200.0 / game_clock : 0.0;
    trace_frame_time(frame_count, frame_ticks);
    ++frame_count;
}

// get_frame_time is called and its result dropped, so the first measured frame leaves out the
// lead-in. The clock is held at 0, and position 1 pushes zeros into the delay line.
void zero_frame_time() {
    if (is_two_player_link()) {
        frame_ticks = measured_frame_ticks = 0;
        if (two_player_position == 1) pace_frame_time(0);
    }
    get_frame_time();
    frame_ticks = 0;
    frame_seconds = 0.0;
    frame_rate = 5.0;
    frame_fraction = 0;
    game_clock = 0;
    average_frame_rate = 0.0;
    trace_frame_time(frame_count, 0);
    ++frame_count;
}

// A counter damps the changes. Between the two rates it drifts one step per frame back towards 0.
// The range stays between MIN_AUTO_RANGE and detail_ceiling, and each change resets the counter.
void adjust_detail_level() {
    int32_t& range = view_settings.visual_range;
    if (frame_rate < SLOW_FRAME_RATE) {
        if (detail_counter < SLOW_FRAMES) {
            ++detail_counter;
        } else if (range > MIN_AUTO_RANGE) {
            set_depth_scale(--range);
            detail_counter = 0;
        }
    } else if (frame_rate > FAST_FRAME_RATE) {
        if (detail_counter > FAST_FRAMES) {
            --detail_counter;
        } else if (range < detail_ceiling) {
            set_depth_scale(++range);
            detail_counter = 0;
        }
    } else if (detail_counter) {
        detail_counter += detail_counter > 0 ? -1 : 1;
    }
}

// Halves the step until its fraction is under HALF_SECOND_FRACTION. For example, 0.8 s with
// fraction 1717986917 becomes two steps of 0.4 s with fraction 858993458.
ModelSubsteps split_model_step(double seconds, int32_t fraction) {
    ModelSubsteps substeps = {1, seconds, fraction};
    while (substeps.fraction >= HALF_SECOND_FRACTION) {
        substeps.fraction /= 2;
        substeps.seconds /= 2;
        substeps.count *= 2;
    }
    return substeps;
}

void start_flight_loop() {
    flight_loop_active = 1;
    kept_view_settings = view_settings;
    watch_debug_value("Global Time", 0, &game_clock);
    watch_debug_value("Acceleration", 0, &time_acceleration);
    end_countdown = end_countdown_running = 0;
    game_clock = frame_count = 0;
    quit_request = flight_paused = 0;
    autoland_engaged = 0;
    detail_counter = 0;
    start_speech_played = 0;
    for (int32_t& stage : frame_delay_line) stage = 0;
    time_acceleration_request = time_acceleration = 1;
    // The ceiling is the range the flight starts with.
    detail_ceiling = view_settings.visual_range;
    soldiers_picked_up = soldiers_delivered = waypoints_reached = 0;
    opening_call_made = 0;
    cockpit_overlay_started = 0;
    request_chat_redraw();
    // The modem's lead frames are sent before any frame runs and received in end_flight_loop, so
    // sends and receives balance.
    link_lead_frames = is_two_player_link() && net_game().connection_mode == CONNECTION_MODEM ? 2 : 0;
    for (int i = 0; i < link_lead_frames; ++i) send_two_player_frame();
    restore_engine_sound();
    start_afterburner_sound();
    set_afterburner_level(1);
    clear_speech_queue();
    select_current_airfield();
    // Clearing, swapping and clearing again blanks both buffers.
    accel::clear_buffer(0);
    accel::swap_buffers(0);
    accel::clear_buffer(0);
    accel::show_3d_display();
    accelerator_flag = 1;
    set_view_settings(&view_settings);
    set_fog_density();
}

void run_flight_frame() {
    accel::clear_buffer(0);
    fix_numpad_shift();
    if (flight_paused) {
        run_paused_frame();
        present_flight_frame();
        return;
    }
    set_user_drone(user_drone);
    // The lead-in is 3 frames, or 5 over a modem.
    const int lead_in = link_lead_frames + LEAD_IN_FRAMES;
    if (frame_count < lead_in) {
        zero_frame_time();
        // zero_frame_time has already advanced frame_count, so this holds on the last lead-in
        // frame (frame 4 of a modem game), which then switches to the normal timeout.
        if (frame_count == lead_in && is_two_player_link()) set_normal_secure_timeout();
    } else {
        measure_frame_time();
    }
    update_time_of_day();
    // The palette is marked changed on every frame, after the time of day has moved.
    palette_changed = true;
    apply_palette();
    if (chat_line_open)
        read_chat_keys();
    else if (!pilot_ejected)
        dispatch_key_events();
    // fire_latch clears once the fire control is released.
    if (!fire_control_held()) fire_latch = 0;
    // A request from the keys dispatched just above takes effect in this same frame.
    time_acceleration = time_acceleration_request;
    adjust_detail_level();
    // The step is split once, and the same split is used for every accelerated step.
    const ModelSubsteps substeps = split_model_step(frame_seconds, frame_fraction);
    read_joystick_if_used();
    link_received = 0;
    // link_sent stays 1 from this send until just before presenting, and schedule_flight_end adds
    // a frame for it.
    link_sent = 1;
    send_link_frame();
    for (int step = 0; step < time_acceleration; ++step) run_simulation_step(substeps);

    draw_flight_frame();
    // Does nothing if the render poll hook has already received this frame.
    receive_frame_link();
    take_pending_view();
    count_frame_statistics();
    draw_chat_area();
    // The quit box is drawn over the frame just drawn, and the call blocks until the question is
    // answered.
    if (quit_request == 1) confirm_quit();
    play_mission_start_speech();
    count_down_flight_end();
    link_sent = 0;
    present_flight_frame();
}

// Leaving messages go out according to the network role, and the role is then cleared. The modem
// lead frames are received to balance those sent at the start. In combat, a combat_outcome of 1
// credits a kill to this player and -1 credits one to the other player.
void end_flight_loop() {
    accel::hand_display_to_2d();
    if (autoland_engaged) toggle_autoland(0);
    if (network_role == NET_ROLE_PEER) announce_leaving();
    if (network_role == NET_ROLE_SERVER) send_server_leaving();
    if (network_role == NET_ROLE_CLIENT) send_client_leaving();
    network_role = NET_ROLE_NONE;
    player_out_of_play = 0;
    if (is_two_player_link()) {
        for (int i = 0; i < link_lead_frames; ++i) receive_two_player_frame();
        if (net_game().game_mode == GAME_COMBAT && combat_outcome == 1) add_player_kill(net_game().own_player_number);
        if (net_game().game_mode == GAME_COMBAT && combat_outcome == -1) add_player_kill(1 - net_game().own_player_number);
        set_long_secure_timeout();
        reset_modem_link_states();
    }
    idle_modem_hook();
    stop_afterburner_sound();
    stop_all_sounds();
    view_settings = kept_view_settings;
    accelerator_flag = 0;
    flight_loop_active = 0;
}

// link_received is cleared at the start of each frame, so only the first caller in a frame
// receives.
void receive_frame_link() {
    if (link_received) return;
    link_received = 1;
    receive_link_frame();
}

void flight_loop() {
    start_flight_loop();
    while (flight_running == 1) run_flight_frame();
    end_flight_loop();
}

namespace {

// The loop stops: at once, or after the countdown that keeps a linked machine in step.
void stop_flight() {
    if (is_two_player_link())
        schedule_flight_end();
    else
        flight_running = 0;
}

// A crashed aircraft stays where it came down until the flight ends or a network game restarts it:
// its flight model, its collisions and what this machine tells of it stop there, whatever its
// controls or its autoland would do next.
void take_player_out_of_play() {
    if (autoland_engaged) toggle_autoland(0);
    player_out_of_play = 1;
}

}  // namespace

// Only the first reason counts. END_QUIT, 8 and END_PEER_ENDED stop the loop, by countdown when
// linked, and the three link reasons stop it at once. Crash reasons are ignored when crashing is
// off, and collision, crash and ditching are also ignored under invincibility. The accepted crash
// reasons and END_PEER_DESTROYED take the player out of play and enter the crash view while the
// loop runs on. Unlisted reasons do nothing.
void end_flight(int reason) {
    if (die_flag) return;
    switch (reason) {
    case END_QUIT:
    case 8:
    case END_PEER_ENDED:
        die_flag = reason;
        stop_flight();
        return;
    case END_COLLISION:
    case END_CRASH:
    case END_DITCHED:
        if (net_game().crashing_off || net_game().invincible) return;
        break;
    case END_SHOT_DOWN:
    case 11:
        if (net_game().crashing_off) return;
        break;
    case END_LINK_ERRORS:
    case 6:
    case END_NO_CARRIER:
        die_flag = reason;
        flight_running = 0;
        return;
    case END_PEER_DESTROYED: break;
    default: return;
    }
    die_flag = reason;
    take_player_out_of_play();
    enter_crash_view();
}

void reset_end_of_flight() { die_flag = die_object = 0; }

// For example, a modem link whose record has already gone this frame counts 2 + 2 + 1 = 5 frames,
// while a network link before the send counts 2. A later call leaves a running countdown alone.
void schedule_flight_end() {
    // The other machine learns of the end from the first record that says so: when this frame's
    // has gone already, that is the next one, and this machine runs a frame longer to match.
    if (!end_countdown) end_countdown = link_lead_frames + 2 + link_sent;
}

// Escape, Tab and Tab's Shift and Ctrl forms change time acceleration; Alt+X and Ctrl+Q are the
// escape keys.
void register_time_keys() {
    add_hot_key(KEY_ALT | SCAN_X, escape_key);
    add_hot_key(KEY_CTRL | SCAN_Q, escape_key);
    add_hot_key(SCAN_ESCAPE, change_time_acceleration);
    add_hot_key(SCAN_TAB, change_time_acceleration);
    add_hot_key(KEY_SHIFT | SCAN_TAB, change_time_acceleration);
    add_hot_key(KEY_CTRL | SCAN_TAB, change_time_acceleration);
}

// In the two-machine modes the key also goes to the partner and the flight ends. Elsewhere
// quit_request only raises the confirm box at the end of the frame.
int escape_key(int key_code) {
    if (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_TWO_PLAYER_MISSION || net_game().game_mode == GAME_PILOT_GUNNER ||
        net_game().game_mode == GAME_LINKED_MISSION) {
        queue_remote_key(key_code);
        // A crashed player, watching his partner fly on, leaves at once; the crash stays the
        // flight's end.
        if (die_flag)
            stop_flight();
        else
            end_flight(END_QUIT);
    } else {
        quit_request = 1;
    }
    return 1;
}

// Single player only. Escape resets to 1, Ctrl+Tab halves down to 1, Shift+Tab jumps to
// MAX_TIME_ACCELERATION, and Tab doubles but returns to 1 from the maximum: 4 becomes 8 unless 4
// already reaches the maximum.
int change_time_acceleration(int key_code) {
    if (net_game().game_mode != GAME_SINGLE) return 1;
    int32_t& request = time_acceleration_request;
    if (key_code == SCAN_ESCAPE)
        request = 1;
    else if (key_code == (KEY_CTRL | SCAN_TAB))
        request = request > 1 ? request / 2 : 1;
    else if (key_code == (KEY_SHIFT | SCAN_TAB))
        request = MAX_TIME_ACCELERATION;
    else
        request = request >= MAX_TIME_ACCELERATION ? 1 : request * 2;
    return 1;
}

// Skipped once the flight has an end reason. The box is drawn onto the last frame and shown, and
// sound pauses while waiting. Events are flushed before and after, so only a key pressed while the
// box is up answers. get_frame_time is called last so the wait is not counted in the next frame's
// time.
void confirm_quit() {
    if (die_flag) return;
    reset_clip_rect();
    if (accel_lock_frame_buffer()) {
        if (quit_box_sprite) draw_sprite32(quit_box_sprite, QUIT_BOX_X, QUIT_BOX_Y);
        accel_unlock_frame_buffer();
    }
    black_frame_edges();
    accel::swap_buffers(1);
    apply_palette();
    pause_all_channels();
    flush_events();
    if (wait_for_yes_or_no())
        end_flight(END_QUIT);
    else
        quit_request = 0;
    flush_events();
    get_frame_time();
    resume_all_channels();
}

}  // namespace vyr
