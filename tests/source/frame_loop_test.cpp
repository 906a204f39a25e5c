/*
 * Tests the per-frame flight loop over an empty world with the player's aircraft as its only
 * drone: the game clock and lead-in frames, time acceleration and its record, pausing, the end
 * countdown, link frame-time delays, model substeps, the quit box, end reasons, what a crash
 * freezes, time keys and the automatic detail level. SetUp builds the aircraft and starts the
 * loop; TearDown ends it and resets the shared globals the loop and the net game keep. A test that
 * changes the net game's mode or connection ends the loop first and starts it again, so the new
 * mode is read when the loop starts. Globals a test changes beyond what TearDown resets are put
 * back by the test itself.
 */
#include "source/frame_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/3dvisual/eye.h"
#include "library/3dvisual/view.h"
#include "library/3dvisual/world.h"
#include "library/graphics/screen.h"
#include "library/maths/matrix.h"
#include "library/maths/trig.h"
#include "library/system/event.h"
#include "library/system/key.h"
#include "library/system/timer.h"
#include "library/system/winmain.h"
#include "platform/accel/framebuffer.h"
#include "platform/timer/timer.h"
#include "source/avionics/autoland.h"
#include "source/avionics/avionics.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/views.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/airfields.h"
#include "source/mission/goals.h"
#include "source/models/flight_model.h"
#include "source/recorder.h"
#include "source/sknet/frame_exchange.h"
#include "source/weapons/rounds.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapon_info.h"
#include "source/weapons/weapon_select.h"
#include "tests/source/weapons/common.h"
#include "tests/support/empty_flight_world.h"

namespace vyr {
namespace {

namespace accel = platform::accel;

// A flight's frames over an empty world, the display the software accelerator's.
class FrameLoop : public EmptyFlightWorld {
protected:
    // The end-of-flight state and flight records are reset before the loop starts, so no die_flag,
    // countdown or record from an earlier test carries over; the aircraft is made before the
    // flight model is initialised and the loop started.
    void SetUp() override {
        EmptyFlightWorld::SetUp();
        view_mode = VIEW_COCKPIT;
        view_settings.visual_range = 7;
        reset_end_of_flight();
        reset_flight_records();
        fly_own_aircraft();
        init_flight_model();
        flight_running = 1;
        start_flight_loop();
    }
    // The reverse of SetUp: the loop is ended while flight_running is still set, and the net game
    // is reset so a mode or connection a test chose does not reach the next test.
    void TearDown() override {
        end_flight_loop();
        flight_running = 0;
        reset_net_game();
        reset_end_of_flight();
        reset_flight_records();
        destroy_all_tasks();
        user_drone = nullptr;
        accel::shut_down();
        shutdown_world();
        EmptyFlightWorld::TearDown();
    }

    // The mission's only drone, the player's aircraft, over the middle of the theatre heading north.
    static void fly_own_aircraft() {
        init_drone_types();
        Drone* own = create_drone(create_task());
        set_drone_type(own, OBJ_VYR_HOVREN_TALSWEEP);
        // Both horizontal coordinates are 1 << 27 and the height is 3000 * 256; the identity
        // matrix gives the aircraft its heading, which the comment above gives as north.
        own->pose.position = {1 << 27, 1 << 27, 3000 * 256};
        set_identity_matrix(own->pose.matrix);
        create_user_drone();
    }

    // Only a key-down is built; the headless script delivers it once timer_periods reaches `time`.
    static platform::ScriptEvent key_press(uint64_t time, int scan) {
        platform::ScriptEvent event;
        event.time = time;
        event.kind = platform::ScriptEvent::KEY;
        event.code = scan;
        event.down = true;
        return event;
    }

    static void run_frames(int count) {
        for (int i = 0; i < count; ++i) run_flight_frame();
    }
};

// The first three frames are lead-in: the clock stays at 0 while frame_count still counts them and
// frame_rate reads 5.0. The fourth frame is the first to add its ticks to the clock.
TEST_F(FrameLoop, TheLeadInFramesCountNoTime) {
    run_frames(3);
    EXPECT_EQ(game_clock, 0);
    EXPECT_EQ(frame_count, 3);
    EXPECT_EQ(frame_rate, 5.0);
    run_flight_frame();
    EXPECT_GT(frame_ticks, 0);
    EXPECT_EQ(game_clock, frame_ticks);
}

// The loop is restarted so the modem link is seen: its two extra lead-in frames make five frames
// (three plus two) that still leave the clock at 0.
TEST_F(FrameLoop, AModemLinkAddsTwoLeadInFrames) {
    end_flight_loop();
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    net_game().connection_mode = CONNECTION_MODEM;
    start_flight_loop();
    EXPECT_EQ(link_lead_frames, 2);
    run_frames(5);
    EXPECT_EQ(game_clock, 0);
    EXPECT_EQ(frame_count, 5);
}

// One timer period is two ticks here (the pacing test below measures 2 * periods), so 5 periods
// give a frame of 10 ticks, and at 8 times acceleration the clock gains 8 * 10 = 80.
TEST_F(FrameLoop, EachAccelerationStepAdvancesTheClockByTheFrameAndRecordsIt) {
    run_frames(3);
    time_acceleration_request = 8;
    platform::advance_virtual_clock(5);  // a frame of at least 10 ticks
    run_flight_frame();
    EXPECT_EQ(time_acceleration, 8);
    EXPECT_GE(frame_ticks, 10);
    EXPECT_EQ(game_clock, 8 * frame_ticks);
    ASSERT_NE(first_event_block, nullptr);
    EXPECT_EQ(first_event_block->records[0].kind, RECORD_DELTA_TIME);
    EXPECT_EQ(recorded_ticks(first_event_block->records[0]), game_clock) << "eight steps, merged into one record";
}

// A paused frame advances neither the clock, frame_count nor the countdown of 2; once unpaused,
// two frames stop the loop.
TEST_F(FrameLoop, APausedFrameCountsNeitherTimeNorTheCountdown) {
    run_frames(4);
    const int32_t clock = game_clock, frames = frame_count;
    flight_paused = 1;
    schedule_flight_end();
    run_frames(3);
    EXPECT_EQ(game_clock, clock);
    EXPECT_EQ(frame_count, frames);
    EXPECT_EQ(end_countdown, 2);
    EXPECT_EQ(flight_running, 1);
    flight_paused = 0;
    run_frames(2);
    EXPECT_EQ(flight_running, 0);
}

TEST_F(FrameLoop, TheFireLatchIsClearedOnceTheFireControlIsLetGo) {
    fire_latch = 1;
    run_flight_frame();
    EXPECT_EQ(fire_latch, 0);
}

// Over a modem the other machine applies a frame's time two frames late, so the pacing machine
// uses its own measurement three frames late; over other links one frame late.
TEST_F(FrameLoop, ThePacingMachineOfALinkUsesItsFrameTimesLate) {
    // Position 1 is the pacing machine; `delay` is how many frames late it uses its own
    // measurement.
    const struct {
        int32_t connection, position, delay;
    } cases[] = {{CONNECTION_MODEM, 1, 3}, {CONNECTION_DIRECT, 1, 1}};
    for (const auto& c : cases) {
        end_flight_loop();
        net_game().game_mode = GAME_TWO_PLAYER_MISSION;
        net_game().connection_mode = c.connection;
        two_player_position = c.position;
        start_flight_loop();
        // A tick first: a test on the real clock may have left the clock's mark half a tick ahead.
        platform::advance_virtual_clock(1);
        // Sets the clock's mark so the first measurement counts only the periods advanced below.
        get_frame_time();
        std::vector<int32_t> measured;
        for (int k = 0; k < 6; ++k) {
            // Each frame is 5 + k periods long, so it measures 2 * (5 + k) ticks: 10, 12, 14 and
            // so on.
            platform::advance_virtual_clock(5 + k);
            measure_frame_time();
            measured.push_back(measured_frame_ticks);
            EXPECT_EQ(measured.back(), 2 * (5 + k));
            // Over a modem, frame 3 uses frame 0's 10 ticks; the frames before the delay has run
            // use 0.
            const int32_t expected = k >= c.delay ? measured[size_t(k - c.delay)] : 0;
            EXPECT_EQ(frame_ticks, expected) << "connection " << c.connection << " frame " << k;
        }
    }
    // Position 2 is the other machine; it takes received_frame_ticks as its frame time, not its
    // own measurement.
    end_flight_loop();
    two_player_position = 2;
    received_frame_ticks = 17;
    start_flight_loop();
    measure_frame_time();
    EXPECT_EQ(frame_ticks, 17) << "the other machine takes the time it was sent";
    // Puts back the position and received time so later tests pace as a single machine does.
    two_player_position = 1;
    received_frame_ticks = 0;
}

// A tick is 0.005 s here, so 100 ticks are 0.5 s in one substep and 101 ticks are 0.505 s in two
// of 0.2525 s; however many substeps there are, together they cover exactly the frame's seconds.
TEST_F(FrameLoop, LongFramesAreCutIntoModelSubstepsOfAtMostHalfASecond) {
    const struct {
        int32_t ticks;
        int count;
    } cases[] = {{1, 1}, {100, 1}, {101, 2}, {150, 2}, {200, 2}};
    for (const auto& c : cases) {
        const double seconds = c.ticks * 0.005;
        const ModelSubsteps substeps = split_model_step(seconds, int32_t(seconds * 2147483647.0));
        EXPECT_EQ(substeps.count, c.count) << c.ticks;
        EXPECT_DOUBLE_EQ(substeps.seconds * substeps.count, seconds);
    }
}

// The countdown starts at 2 and loses one per frame; a second schedule_flight_end does not restart
// it, and the frame that takes it past 1 stops the loop.
TEST_F(FrameLoop, TheCountdownStopsTheLoopAfterItsFrames) {
    run_frames(3);
    schedule_flight_end();
    EXPECT_EQ(end_countdown, 2);
    run_flight_frame();
    schedule_flight_end();
    EXPECT_EQ(end_countdown, 1) << "a second call changes nothing";
    EXPECT_EQ(flight_running, 1);
    EXPECT_EQ(end_countdown_running, 1);
    run_flight_frame();
    EXPECT_EQ(flight_running, 0);
}

// The other machine learns of the end from the first record that says so. An end after this
// frame's record went (here the quit box, answered after the send) runs a frame longer than one
// before it, so both machines stop after the same frame.
TEST_F(FrameLoop, ALinkedFlightEndedAfterItsRecordWentRunsAFrameLonger) {
    // Pilot-gunner over the network with this machine flying as pilot; with no other player the
    // frame's exchange returns at once.
    end_flight_loop();
    net_game().game_mode = GAME_PILOT_GUNNER;
    net_game().connection_mode = CONNECTION_NETWORK;  // with no other player: the frame's exchange returns at once
    net_game().control_mode = CONTROL_PILOT;
    start_flight_loop();
    run_frames(4);
    const uint64_t now = platform::timer_periods();
    // The answer, scan 0x15, is scripted 10 periods ahead so the quit box opened within the next
    // frame is answered during that frame, after its record went.
    headless->set_script({key_press(now + 10, 0x15)});
    quit_request = 1;
    run_flight_frame();
    EXPECT_EQ(die_flag, END_QUIT);
    // The countdown is still 2 after the frame that ended the flight, so two further frames run
    // before it stops.
    EXPECT_EQ(end_countdown, 2);
    run_frames(1);
    EXPECT_EQ(flight_running, 1);
    run_frames(1);
    EXPECT_EQ(flight_running, 0);
    quit_request = 0;
    net_game().control_mode = CONTROL_BOTH;
}

// The key at +60 is neither answer, so the box keeps waiting until the one at +80. Scan 0x31
// carries on the flight and clears the request; 0x15 ends it with END_QUIT and leaves the request
// set.
TEST_F(FrameLoop, TheQuitBoxWaitsForYOrNAndItsWaitIsNotCounted) {
    run_frames(4);
    struct Answer {
        int scan;
        int32_t die;
    };
    for (const Answer answer : {Answer{0x31, 0}, Answer{0x15, END_QUIT}}) {
        const uint64_t now = platform::timer_periods();
        headless->set_script({key_press(now + 60, 0x1E), key_press(now + 80, answer.scan)});
        quit_request = 1;
        confirm_quit();
        EXPECT_EQ(die_flag, answer.die);
        EXPECT_EQ(flight_running, answer.die ? 0 : 1);
        EXPECT_EQ(quit_request, answer.die ? 1 : 0);
        EXPECT_GE(platform::timer_periods(), now + 80);
        const int32_t clock = game_clock;
        run_flight_frame();
        // The periods spent waiting in the box are not taken into the next frame's time: that
        // frame adds fewer than 60 ticks.
        EXPECT_LT(game_clock - clock, 60) << "the 80 ticks in the box are not a frame";
    }
}

// Each case gives a reason, the crashing-off and invincible settings, and the expected die_flag,
// flight_running and crash view. For example, a collision with neither setting sets die_flag and
// shows the crash view but keeps the loop running; the same collision while invincible is ignored.
// Link errors and a lost carrier stop the loop at once whatever the settings, while 0, 11 and 13
// set nothing.
TEST_F(FrameLoop, EndReasonsFollowTheRulesAndTheFirstWins) {
    const struct {
        int reason;
        int32_t crashing, invincible;
        int32_t die, running, crash_view;
    } cases[] = {
        {END_QUIT, 0, 0, END_QUIT, 0, 0},
        {END_COLLISION, 0, 1, 0, 1, 0},
        {END_CRASH, 1, 0, 0, 1, 0},
        {END_DITCHED, 0, 1, 0, 1, 0},
        {END_COLLISION, 0, 0, END_COLLISION, 1, 1},  // the crash view runs its four seconds first
        {END_SHOT_DOWN, 0, 1, END_SHOT_DOWN, 1, 1},
        {END_SHOT_DOWN, 1, 0, 0, 1, 0},
        {11, 1, 0, 0, 1, 0},
        {END_LINK_ERRORS, 1, 1, END_LINK_ERRORS, 0, 0},
        {END_NO_CARRIER, 0, 0, END_NO_CARRIER, 0, 0},
        {END_PEER_DESTROYED, 1, 1, END_PEER_DESTROYED, 1, 1},
        {0, 0, 0, 0, 1, 0},
        {13, 0, 0, 0, 1, 0},
    };
    // Reset before each case, since a reason already recorded would block the next.
    for (const auto& c : cases) {
        reset_end_of_flight();
        flight_running = 1;
        view_mode = VIEW_COCKPIT;
        net_game().crashing_off = c.crashing;
        net_game().invincible = c.invincible;
        end_flight(c.reason);
        EXPECT_EQ(die_flag, c.die) << c.reason << " crashing off " << c.crashing << " invincible " << c.invincible;
        EXPECT_EQ(flight_running, c.running) << c.reason;
        EXPECT_EQ(view_mode == VIEW_CRASH, bool(c.crash_view)) << c.reason;
    }
    // Ignored while invincible, so a later reason still counts; after that nothing does.
    reset_end_of_flight();
    net_game().crashing_off = 0;
    net_game().invincible = 1;
    end_flight(END_COLLISION);
    end_flight(END_SHOT_DOWN);
    end_flight(END_QUIT);
    EXPECT_EQ(die_flag, END_SHOT_DOWN);
}

// In a two-player game Alt+X ends the flight through the countdown, with no quit box; a single
// player's Ctrl+Q only raises the box's request.
TEST_F(FrameLoop, AQuitInATwoPlayerGameRunsTheCountdown) {
    net_game().game_mode = GAME_COMBAT;
    net_game().connection_mode = CONNECTION_DIRECT;
    escape_key(KEY_ALT | SCAN_X);
    EXPECT_EQ(die_flag, END_QUIT);
    EXPECT_EQ(flight_running, 1);
    EXPECT_EQ(end_countdown, 2);
    EXPECT_EQ(quit_request, 0);
    net_game().game_mode = GAME_SINGLE;
    net_game().connection_mode = CONNECTION_NONE;
    escape_key(KEY_CTRL | SCAN_Q);
    EXPECT_EQ(quit_request, 1) << "a single player is asked first";
}

// A crashed player watching his partner fly on had no way out of the watch: both keys went to
// end_flight, which a crash had already answered.
TEST_F(FrameLoop, AfterACrashTheQuitKeysOfATwoPlayerGameEndTheFlightAndKeepTheCrash) {
    // For each game mode, the key pressed after a crash, and the countdown, flight_running and
    // quit request expected; die_flag stays END_CRASH in every case.
    const struct {
        int mode, connection, key;
        int32_t countdown, running, box;
    } cases[] = {
        {GAME_TWO_PLAYER_MISSION, CONNECTION_NETWORK, KEY_CTRL | SCAN_Q, 2, 1, 0},
        {GAME_TWO_PLAYER_MISSION, CONNECTION_DIRECT, KEY_ALT | SCAN_X, 2, 1, 0},
        {GAME_SINGLE, CONNECTION_NONE, KEY_ALT | SCAN_X, 0, 1, 1},  // the crash view ends the flight itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        reset_end_of_flight();
        // The countdown and quit request are cleared here as well, so each case starts from
        // neither.
        end_countdown = quit_request = 0;
        net_game().game_mode = c.mode;
        net_game().connection_mode = c.connection;
        end_flight(END_CRASH);
        escape_key(c.key);
        EXPECT_EQ(die_flag, END_CRASH);
        EXPECT_EQ(end_countdown, c.countdown);
        EXPECT_EQ(flight_running, c.running);
        EXPECT_EQ(quit_request, c.box);
    }
}

// It flew on through the crash view and the watch, still answering its controls or its autoland,
// and hit what it passed on this machine alone.
TEST_F(FrameLoop, ACrashedAircraftStandsWhereItCameDownAndItsAutolandEnds) {
    // Runs once with autoland off and once with it on and engaged; both must end with the aircraft
    // frozen.
    for (const int32_t autoland : {0, 1}) {
        SCOPED_TRACE(autoland);
        reset_end_of_flight();
        view_mode = VIEW_COCKPIT;
        const Vector3 before = player_position->position;
        run_frames(3);
        // The aircraft moves over three frames before the crash, so an unchanged position
        // afterwards is a freeze and not an aircraft at rest.
        ASSERT_NE(player_position->position.y, before.y) << "flying before the crash";
        autoland_on = autoland_engaged = autoland;
        end_flight(END_CRASH);
        EXPECT_EQ(autoland_engaged, 0);
        const Vector3 wreck = player_position->position;
        view_mode = VIEW_COCKPIT;  // the crash camera has run: the view of the watch that follows
        // 50 periods give the following frames real time in which a moving aircraft would show it.
        platform::advance_virtual_clock(50);
        run_frames(10);
        EXPECT_EQ(player_position->position.x, wreck.x);
        EXPECT_EQ(player_position->position.y, wreck.y);
        EXPECT_EQ(player_position->position.z, wreck.z);
        // The loop is restarted with flight_running set, so the next pass flies again before it
        // crashes.
        end_flight_loop();  // back in play for the next flight
        flight_running = 1;
        start_flight_loop();
        run_frames(5);
    }
}

// The wreck answered the keys that fly it or act through it: Alt+A handed it to autoland, which
// flew it off through the crash camera; T credited a recon, C and F dropped decoys, Ctrl+E added
// an ejection to the crash, and the J keys dropped stores from a wreck off the ground.
TEST_F(FrameLoop, AWreckAnswersNoKeyThatFliesItOrActsThroughIt) {
    // An ILS beacon 4 nm ahead on a runway heading north, a recon point beside the aircraft, a
    // centre tank, bombs and missiles.
    clear_airfields();
    Airfield& field = airfield_table[0];
    field.in_use = OBJ_ILS_BEACON;
    field.beacons[0] = {1 << 27, (1 << 27) + 6'000'000, 0, 0, 0, 0, 0, 36, OBJ_ILS_BEACON};
    current_airfield = 0;
    Waypoint* recon = append_waypoint(user_drone);
    recon->type = WAYPOINT_RECON;
    recon->letter = 'R';
    recon->x = 1 << 27;
    recon->y = 1 << 27;
    init_weapon_info();
    init_pylon_types();
    init_sensor_types();
    // Clears the stores, every hardpoint and every sensor slot, so each case loads the same set
    // from empty.
    const auto unload = [] {
        reset_stores();
        for (int h = 0; h < STORES_HARDPOINTS; ++h) empty_hardpoint(h);
        for (SensorSlot& slot : sensor_slots) slot = {};
    };
    // The keys are registered on their own layer, which is popped at the end so they do not stay
    // for later tests.
    push_hot_key_layer();
    register_view_keys();
    register_avionics_keys();
    register_weapon_keys();
    const struct {
        const char* key_and_what;
        int key;
        int32_t (*measure)();
    } cases[] = {
        {"Alt+A: where the wreck stands", KEY_ALT | SCAN_A, [] { return player_position->position.y; }},
        {"T: the recons credited", SCAN_T, [] { return waypoints_reached; }},
        {"C: the chaff left", SCAN_C, [] { return rounds_per_weapon[WEAPON_CHAFF]; }},
        {"F: the flares left", SCAN_F, [] { return rounds_per_weapon[WEAPON_FLARE]; }},
        {"Ctrl+E: the ejection the debrief reads", KEY_CTRL | SCAN_E, [] { return pilot_ejected; }},
        {"J: the centre tank", SCAN_J, [] { return sensor_slots[0].sensor_type; }},
        {"Ctrl+J: the bombs", KEY_CTRL | SCAN_J, [] { return get_weapon_rounds(WEAPON_MK_82); }},
        {"Alt+J: the missiles", KEY_ALT | SCAN_J, [] { return get_weapon_rounds(WEAPON_AIM_9M); }},
    };
    // Each case loads the tank, three bombs and a missile, flies five frames, crashes, then posts
    // its key and flies ten more; the value its lambda reads must not change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key_and_what);
        unload();
        fit_sensor(0, SENSOR_TYPE_CENTRE_TANK);
        fit_pylon(5, PYLON_TRIPLE);
        load_hardpoint(5, WEAPON_MK_82, 1, 3);
        fit_pylon(7, PYLON_SINGLE);
        load_hardpoint(7, WEAPON_AIM_9M, 1, 1);
        load_stores();
        reset_recon();
        run_frames(5);
        sky_state = SKY_BELOW_CLOUDS;
        end_flight(END_CRASH);
        const int32_t before = c.measure();
        post_event({EV_KEY, c.key, 0, 0, 0});
        platform::advance_virtual_clock(50);
        run_frames(10);
        EXPECT_EQ(c.measure(), before);
        end_flight_loop();
        reset_end_of_flight();
        // Rounds that frames fired are freed and the ejection cleared, so the next case starts
        // from the same state.
        for (WeaponRound& round : round_pool.slots) free_round(&round);
        pilot_ejected = 0;
        flight_running = 1;
        start_flight_loop();
    }
    pop_hot_key_layer();
    unload();
    clear_airfields();
}

// In a single-player game Tab steps the request up and wraps 8 to 1, Ctrl+Tab steps it down and
// stops at 1, Shift+Tab goes from 2 to 8, and Escape puts it back to 1. In multi-player and combat
// games the key is still taken, returning 1, but the request is left as it was.
TEST_F(FrameLoop, TimeKeysActOnlyInASinglePlayerGame) {
    push_hot_key_layer();
    register_time_keys();
    const struct {
        int32_t mode, before, key, after;
    } cases[] = {
        {GAME_SINGLE, 1, SCAN_TAB, 2},
        {GAME_SINGLE, 8, SCAN_TAB, 1},
        {GAME_SINGLE, 4, KEY_CTRL | SCAN_TAB, 2},
        {GAME_SINGLE, 1, KEY_CTRL | SCAN_TAB, 1},
        {GAME_SINGLE, 2, KEY_SHIFT | SCAN_TAB, 8},
        {GAME_SINGLE, 8, SCAN_ESCAPE, 1},
        {GAME_MULTI_PLAYER, 1, SCAN_TAB, 1},
        {GAME_COMBAT, 8, SCAN_ESCAPE, 8},
    };
    for (const auto& c : cases) {
        net_game().game_mode = c.mode;
        time_acceleration_request = c.before;
        EXPECT_EQ(dispatch_hot_key(c.key), 1);
        EXPECT_EQ(time_acceleration_request, c.after) << "mode " << c.mode << " key " << std::hex << c.key;
    }
    pop_hot_key_layer();
}

// At frame rate 2.0 the third slow call lowers the range from 7 to 6, and it stops at 4. A rate of
// 5.0 lies between the thresholds and clears the count; at 9.0 the seventh fast call raises the
// range by one, up to the ceiling of 7.
TEST_F(FrameLoop, TheAutomaticDetailStepsWithHysteresisAndTheFlightPutsTheRangeBack) {
    const ViewSettings before = view_settings;
    detail_ceiling = 7;
    frame_rate = 2.0;
    for (int i = 0; i < 2; ++i) adjust_detail_level();
    EXPECT_EQ(view_settings.visual_range, 7);
    adjust_detail_level();
    EXPECT_EQ(view_settings.visual_range, 6) << "the third slow frame";
    for (int i = 0; i < 9; ++i) adjust_detail_level();
    EXPECT_EQ(view_settings.visual_range, 4) << "never below 4";
    frame_rate = 5.0;  // frames in the band bring the count back to 0
    for (int i = 0; i < 2; ++i) adjust_detail_level();
    frame_rate = 9.0;
    for (int i = 0; i < 6; ++i) adjust_detail_level();
    EXPECT_EQ(view_settings.visual_range, 4);
    adjust_detail_level();
    EXPECT_EQ(view_settings.visual_range, 5) << "the seventh fast frame";
    for (int i = 0; i < 40; ++i) adjust_detail_level();
    EXPECT_EQ(view_settings.visual_range, 7) << "never above the ceiling";
    frame_rate = 5.0;
    // The terrain detail is zeroed so the check below can show that ending the loop puts it back.
    view_settings.terrain_detail = 0;
    end_flight_loop();
    // Ending the loop restores the range and terrain detail held at the test's start: 7, from
    // SetUp.
    EXPECT_EQ(view_settings.visual_range, before.visual_range);
    EXPECT_EQ(view_settings.terrain_detail, before.terrain_detail);
    // Restarted so TearDown's end_flight_loop finds a running loop.
    start_flight_loop();
}

}  // namespace
}  // namespace vyr
