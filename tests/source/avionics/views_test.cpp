/*
 * Exercises the view code through its globals. Each fixture puts the player's aircraft over an
 * empty world and sets the frame timing and input state. The tests then call the mode switches,
 * key handlers, autoland and render_view directly, and read back view_mode, the camera pose, the
 * timers and the sound levels. Crash and Autoland build on Views: Crash adds the crash timing and
 * restart points, and Autoland adds an ILS approach to a single airfield. Every setting is a
 * global, so each test or loop case resets what it changed, and TearDown shuts the views, effects,
 * tasks and renderer down before the empty world's own teardown.
 */
#include "source/avionics/views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "library/3dvisual/instance.h"
#include "library/3dvisual/view.h"
#include "library/3dvisual/world.h"
#include "library/graphics/palette.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "library/maths/vector.h"
#include "library/system/key.h"
#include "library/system/winmain.h"
#include "platform/accel/framebuffer.h"
#include "source/avionics/avionics.h"
#include "source/avionics/g_effects.h"
#include "source/avionics/head_look.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/night_vision.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/task.h"
#include "source/drone/user_drone.h"
#include "source/drone/waypoint.h"
#include "source/frame_loop.h"
#include "source/models/flight_model.h"
#include "source/sknet/client_server.h"
#include "source/sknet/link.h"
#include "source/sknet/net_players.h"
#include "source/weapons/designation.h"
#include "source/weapons/launch.h"
#include "source/weapons/rounds.h"
#include "source/weapons/weapon_info.h"
#include "tests/library/3dvisual/header_table.h"
#include "tests/support/empty_flight_world.h"

namespace vyr {
namespace {

namespace accel = platform::accel;

// Straight-line distance between two points, taken from their component differences; the tests
// compare it with EXPECT_NEAR, which allows a few units of slack.
int32_t distance(const Vector3& a, const Vector3& b) { return measure_distance_3d(a.x - b.x, a.y - b.y, a.z - b.z); }

// The player's aircraft flying north at 3,000 ft over an empty world, the views just set up and
// the flight in the cockpit view.
class Views : public EmptyFlightWorld {
protected:
    // Builds the scene before the view code. The drone types come first so set_drone_type can use
    // them. The own drone sits at (1<<27, 1<<27) with an identity matrix. Designation, head look
    // and the four keys the rear views read are cleared before init_views, so the first switch
    // into the cockpit starts from a known state.
    void SetUp() override {
        EmptyFlightWorld::SetUp();
        network_role = NET_ROLE_NONE;
        net_game().control_mode = CONTROL_PILOT;
        init_drone_types();
        Drone* own = create_drone(create_task());
        set_drone_type(own, OBJ_VYR_HOVREN_TALSWEEP);
        own->pose.position = {1 << 27, 1 << 27, 3000 * FOOT};
        set_identity_matrix(own->pose.matrix);
        create_user_drone();
        init_flight_model();
        set_frame(10);
        game_clock = 1000;
        camera_permission = 1;
        zoom_closer = 0;
        autoland_engaged = 0;
        set_other_player_drone(nullptr);
        reset_designation();
        reset_head_look();  // as the cockpit overlay does at every flight's start
        for (int scan : {SCAN_LEFT_SHIFT, SCAN_RIGHT_SHIFT, SCAN_0, SCAN_9}) key_down[scan] = 0;
        init_views();
        init_g_effects();
        init_night_vision();
        flight_running = 1;
        // Every test starts from the cockpit; a fatal assertion in SetUp stops the test before its
        // body runs.
        ASSERT_EQ(set_view_mode(VIEW_COCKPIT), 1);
    }
    // Also undoes the game, connection and network modes the tests change, so the next test does
    // not start in a network or two-player game.
    void TearDown() override {
        shutdown_views();
        free_g_effects();
        flight_running = 0;
        net_game().game_mode = GAME_SINGLE;
        net_game().connection_mode = CONNECTION_NONE;
        network_role = NET_ROLE_NONE;
        destroy_all_tasks();
        user_drone = nullptr;
        accel::shut_down();
        shutdown_world();
        EmptyFlightWorld::TearDown();
    }

    // Ticks are 5 ms. For example, 10 ticks give frame_seconds 0.05 and frame_fraction 0.05 ×
    // 2147483647 ≈ 107374182, the frame length scaled so that one second would be 2147483647.
    static void set_frame(int32_t ticks) {
        frame_ticks = ticks;
        frame_seconds = ticks * 0.005;
        frame_fraction = int32_t(frame_seconds * 2147483647.0);
    }

    // One frame: the buffer is cleared to 0, then render_view places the camera and advances the
    // view's timers, which is how the crash, target and autoland tests move time on.
    static void render() {
        accel::clear_buffer(0);
        render_view();
    }

    static const Vector3& aircraft() { return player_position->position; }
};

TEST_F(Views, EachModeIsAllowedOnlyInItsSituation) {
    // A bare instance for the drone view. It is chosen only after the table, because a lambda that
    // converts to a plain function pointer cannot capture it.
    ObjectInstance other = {};
    Pose other_pose = {};
    other.pose = &other_pose;
    // Each case names the current mode, the mode asked for and whether is_view_mode_allowed should
    // grant it; arrange changes one setting on top of the baseline.
    const struct {
        const char* situation;
        int32_t current;
        int32_t mode;
        int32_t allowed;
        void (*arrange)();
    } cases[] = {
        {"the cockpit from the cockpit", VIEW_COCKPIT, VIEW_COCKPIT, 0, [] {}},
        {"the cockpit for a gunner", VIEW_ORBIT_SELF, VIEW_COCKPIT, 0, [] { net_game().control_mode = CONTROL_GUNNER; }},
        {"the cockpit under autoland", VIEW_ORBIT_SELF, VIEW_COCKPIT, 0, [] { autoland_engaged = 1; }},
        {"the orbit again", VIEW_ORBIT_SELF, VIEW_ORBIT_SELF, 0, [] {}},
        {"the drone view with nothing chosen", VIEW_COCKPIT, VIEW_DRONE, 0, [] {}},
        {"the airframe camera", VIEW_COCKPIT, VIEW_AIRFRAME_CAMERA, 1, [] {}},
        {"the airframe camera without permission", VIEW_COCKPIT, VIEW_AIRFRAME_CAMERA, 0,
         [] { camera_permission = 0; }},
        {"the runway camera again", VIEW_RUNWAY_CAMERA, VIEW_RUNWAY_CAMERA, 0, [] {}},
        {"the weapon view with no round", VIEW_COCKPIT, VIEW_WEAPON, 0, [] {}},
        {"F8 with nothing designated", VIEW_COCKPIT, VIEW_TARGET, 0, [] {}},
        {"F8 on a fixed point", VIEW_COCKPIT, VIEW_TARGET, 1, [] { designated_target.kind = TARGET_FIXED_POINT; }},
        {"F9 on a fixed point", VIEW_COCKPIT, VIEW_TO_TARGET, 0, [] { designated_target.kind = TARGET_FIXED_POINT; }},
        {"the frozen camera again", VIEW_FROZEN_CAMERA, VIEW_FROZEN_CAMERA, 1, [] {}},
        {"the fly-by", VIEW_COCKPIT, VIEW_FLYBY, 1, [] {}},
        {"the orbit-object view", VIEW_COCKPIT, VIEW_ORBIT_OBJECT, 0, [] {}},
        {"anything from the crash", VIEW_CRASH, VIEW_ORBIT_SELF, 0, [] {}},
        {"anything from the ejection", VIEW_EJECTION, VIEW_FLYBY, 0, [] {}},
    };
    // Each case first restores the baseline: pilot control, autoland off, camera allowed, no
    // designation with its position put on the aircraft, and no drone view object.
    for (const auto& c : cases) {
        view_mode = c.current;
        net_game().control_mode = CONTROL_PILOT;
        autoland_engaged = 0;
        camera_permission = 1;
        reset_designation();
        designated_target.position = aircraft();
        drone_view_object = nullptr;  // every new drone offers itself to the drone view
        c.arrange();
        EXPECT_EQ(is_view_mode_allowed(c.mode), c.allowed) << c.situation;
    }
    view_mode = VIEW_COCKPIT;
    net_game().control_mode = CONTROL_PILOT;
    autoland_engaged = 0;
    set_drone_view_object(&other);
    EXPECT_EQ(is_view_mode_allowed(VIEW_DRONE), 1) << "the drone view with a drone chosen";
    // views_locked is set only around this call and cleared straight after, since while set it
    // refuses every mode switch.
    views_locked = 1;
    EXPECT_EQ(set_view_mode(VIEW_FLYBY), 0) << "locked views refuse everything";
    views_locked = 0;
}

TEST_F(Views, OrbitSelfTintsColour255AndTheCockpitRestoresItExactly) {
    // Colour 255's three bytes start at index 255 × 3 = 765 of base_palette; they are saved so
    // they can be compared after leaving the orbit.
    const uint8_t original[3] = {base_palette[765], base_palette[766], base_palette[767]};
    ASSERT_EQ(view_key(SCAN_F6), 1);
    EXPECT_EQ(view_mode, VIEW_ORBIT_SELF);
    EXPECT_EQ(base_palette[765], 236);
    EXPECT_EQ(base_palette[766], 194);
    EXPECT_EQ(base_palette[767], 28);
    EXPECT_TRUE(view_settings.flags & VIEW_SHOW_OWN_OBJECT) << "the own aircraft is drawn outside";
    view_key(SCAN_F5);
    view_key(SCAN_F5);
    EXPECT_EQ(view_mode, VIEW_COCKPIT);
    EXPECT_EQ(0, std::memcmp(base_palette + 765, original, 3));
    EXPECT_FALSE(view_settings.flags & VIEW_SHOW_OWN_OBJECT);
}

TEST_F(Views, F11AgainReseatsTheFrozenCamera60FeetBehind) {
    ASSERT_EQ(set_view_mode(VIEW_FROZEN_CAMERA), 1);
    render();
    // The first render seats the frozen camera 60 ft behind the aircraft along y; later renders
    // leave it there while the aircraft moves.
    const Vector3 first = view_camera_pose.position;
    EXPECT_EQ(first.y, aircraft().y - 60 * FOOT);
    player_position->position.y += 5000 * FOOT;  // the aircraft flies on; the camera stays
    render();
    EXPECT_EQ(view_camera_pose.position.y, first.y);
    // F11 pressed while already frozen moves the camera to 60 ft behind the aircraft's new
    // position, on the same x.
    view_key(SCAN_F11);
    render();
    EXPECT_EQ(view_camera_pose.position.y, aircraft().y - 60 * FOOT);
    EXPECT_EQ(view_camera_pose.position.x, aircraft().x);
}

TEST_F(Views, RearViewsLastWhileHeldOrLatched) {
    // The 0 key is held while its key event is handled, which gives the left rear view.
    key_down[SCAN_0] = 1;
    view_key(KEY_ANY_MODIFIERS | SCAN_0);
    ASSERT_EQ(view_mode, VIEW_REAR_LEFT);
    render();
    // -1 means nothing is pending: while 0 stays held, each render keeps the rear view.
    EXPECT_EQ(pending_view_mode, -1);
    // Looking straight back from ahead of and above the aircraft.
    EXPECT_EQ(view_camera_pose.position.y, aircraft().y + 3225);
    EXPECT_EQ(view_camera_pose.position.z, aircraft().z + 750);
    // [1][1] is close to the most negative int32, so that axis points back along -y.
    EXPECT_LT(view_camera_pose.matrix[1][1], -0x7F000000);
    // On release, the next render queues the cockpit through pending_view_mode rather than
    // switching at once; the test clears the queue and switches by hand.
    key_down[SCAN_0] = 0;
    render();
    EXPECT_EQ(pending_view_mode, VIEW_COCKPIT) << "let go, the view returns";
    pending_view_mode = -1;
    set_view_mode(VIEW_COCKPIT);

    // Shift is down only while the 9 event is handled. Two renders later nothing is pending, so
    // the right rear view stays latched.
    key_down[SCAN_LEFT_SHIFT] = 1;
    view_key(KEY_ANY_MODIFIERS | SCAN_9);
    key_down[SCAN_LEFT_SHIFT] = 0;
    ASSERT_EQ(view_mode, VIEW_REAR_RIGHT);
    render();
    render();
    EXPECT_EQ(pending_view_mode, -1) << "latched with Shift, it stays";
}

TEST_F(Views, TheAirframePresetWrapsAndTheCameraRidesAtItsOffset) {
    // Presets run 0 to 16: sixteen presses from 0 reach 16, and the seventeenth press wraps back
    // to 0.
    for (int i = 0; i < 16; ++i) view_key(KEY_CTRL | KEY_SHIFT | 0x2F);
    EXPECT_EQ(airframe_preset, 16);
    ASSERT_EQ(set_view_mode(VIEW_AIRFRAME_CAMERA), 1);
    render();
    // Preset 16 rides 11000 units behind and 2500 above the aircraft; preset 0 rides 3000 ahead.
    EXPECT_EQ(view_camera_pose.position.y, aircraft().y - 11000);
    EXPECT_EQ(view_camera_pose.position.z, aircraft().z + 2500);
    view_key(KEY_CTRL | KEY_SHIFT | 0x2F);
    EXPECT_EQ(airframe_preset, 0);
    render();
    EXPECT_EQ(view_camera_pose.position.y, aircraft().y + 3000);
}

TEST_F(Views, TheOrbitCameraStandsOffByTheObjectNumber) {
    // Header entries for object numbers 1038 and 500 get the same two sizes, so only the number
    // differs between those cases.
    HeaderTable headers(1200);
    headers.add(1038, 40 * FOOT, 10 * FOOT, 0);
    headers.add(500, 40 * FOOT, 10 * FOOT, 0);
    // The viewed object sits 1000 ft along x from the aircraft, at its height, with an identity
    // matrix.
    Pose pose = {{(1 << 27) + 1000 * FOOT, 1 << 27, 3000 * FOOT}, {}};
    set_identity_matrix(pose.matrix);
    ObjectInstance object = {};
    object.pose = &pose;
    // Numbers 103, 316, 606 and 640 give fixed stand-offs, and 606 comes nearer with zoom_closer.
    // From the same header sizes, 1038 stands off at 40 ft and 500 at 160 ft, four times as far.
    const struct {
        int number;
        int32_t closer;
        int32_t expected;
    } cases[] = {
        {103, 0, 0x3000}, {316, 0, 0xC800}, {606, 0, 0x3200}, {606, 1, 0xA00},
        {640, 0, 0x1000}, {1038, 0, 40 * FOOT}, {500, 0, 160 * FOOT},
    };
    // Chosen once; each case below changes only the object number and zoom_closer.
    set_drone_view_object(&object);
    for (const auto& c : cases) {
        object.object_type = c.number;
        zoom_closer = c.closer;
        // Each case re-enters the drone view from the cockpit, so no case inherits the previous
        // stand-off.
        set_view_mode(VIEW_COCKPIT);
        ASSERT_EQ(set_view_mode(VIEW_DRONE), 1);
        render();
        EXPECT_NEAR(distance(view_camera_pose.position, pose.position), c.expected, 2) << c.number;
    }
}

TEST_F(Views, TheTargetViewReturns600TicksAfterItsTargetDies) {
    HeaderTable headers(1200);
    headers.add(500, 20 * FOOT, 10 * FOOT, 0);
    Drone* tank = create_drone(create_task());
    set_drone_type(tank, 500);
    tank->pose.position = {(1 << 27) + 3000 * FOOT, (1 << 27) + 3000 * FOOT, 3000 * FOOT};
    // The designation copies the tank's target block and is then pointed at its object as a mobile
    // target.
    designated_target = tank->target;
    designated_target.kind = TARGET_MOBILE;
    designated_target.object = &tank->object;
    ASSERT_EQ(set_view_mode(VIEW_TARGET), 1);
    render();
    // 80 ft on the far side of the target, 30 ft up, looking back at the aircraft.
    EXPECT_NEAR(distance(view_camera_pose.position, tank->pose.position), 85 * FOOT, 4 * FOOT);
    tank->object.flags |= INSTANCE_INACTIVE;
    reset_designation();
    const int32_t died = game_clock;
    // Each step adds 10 ticks before rendering. The first frame to see the dead target therefore
    // runs at died+10, and the view returns at died+610. The 2000-tick bound ends the loop if the
    // view never returns.
    while (view_mode == VIEW_TARGET && game_clock < died + 2000) {
        game_clock += 10;
        render();
    }
    EXPECT_EQ(view_mode, VIEW_COCKPIT);
    EXPECT_EQ(game_clock, died + 10 + 600) << "600 ticks after the first frame that sees it dead";
}

TEST_F(Views, TheWeaponViewFollowsARoundUntilItNearsItsAimPoint) {
    init_weapon_info();
    clear_rounds();
    Pose launch = {};
    launch.position = aircraft();
    set_identity_matrix(launch.matrix);
    Target aim = {};
    aim.kind = TARGET_FIXED_POINT;
    aim.position = {aircraft().x, aircraft().y + 20000 * FOOT, aircraft().z};
    // A guided round launched from the aircraft toward a fixed point 20000 ft ahead along y, with
    // the user drone as launcher.
    WeaponRound* round = activate_round(launch_guided_round(WEAPON_AIM_9M, launch, &user_drone->target, nullptr, &aim, user_drone));
    ASSERT_NE(round, nullptr);
    set_weapon_view_object(round);
    ASSERT_EQ(set_view_mode(VIEW_WEAPON), 1);
    Vector3& at = get_round_object(round)->pose->position;
    // Distances short of the aim point around 0xA410. At one foot or one unit outside it the
    // weapon view holds; one unit inside it the view switches to the frozen camera.
    const struct {
        int32_t short_of_aim;
        int32_t view;
    } steps[] = {{0xA410 + FOOT, VIEW_WEAPON}, {0xA410 + 1, VIEW_WEAPON}, {0xA410 - 1, VIEW_FROZEN_CAMERA}};
    for (const auto& s : steps) {
        // Writes the round's own pose through the reference, so the next render measures the new
        // distance.
        at = {aim.position.x, aim.position.y - s.short_of_aim, aim.position.z};
        render();
        EXPECT_EQ(view_mode, s.view) << s.short_of_aim << " units short of the aim point";
    }
    const Vector3 frozen = view_camera_pose.position;
    // The round moves on 1000 ft, but the frozen camera keeps both its x and y.
    at.y += 1000 * FOOT;
    render();
    EXPECT_EQ(view_camera_pose.position.x, frozen.x) << "the camera stays where it froze";
    EXPECT_EQ(view_camera_pose.position.y, frozen.y);
    // Rounds are cleared again so later tests start without live rounds.
    clear_rounds();
}

TEST_F(Views, TheListenerIsTheCameraAndInsideViewsHearTheLoopCentred) {
    // Afterburner and engine both at 100 percent fix the sound values checked below.
    player_flight_data.afterburner_percent = 100;
    player_flight_data.engine_percent = 100;
    render();
    EXPECT_NEAR(distance(view_camera_pose.position, aircraft()), 3533, 2) << "the pilot's eye, ahead of and above the origin";
    EXPECT_EQ(view_sound.loop_level, 30);
    EXPECT_EQ(view_sound.loop_pan, 0x8000);
    // With both at 100 percent, integer arithmetic gives an afterburner level of 63 × 140 / 200 =
    // 44 and an engine rate of 11025 + 200 × 40 = 19025.
    EXPECT_EQ(view_sound.afterburner_level, 63 * 140 / 200);
    EXPECT_EQ(view_sound.engine_rate, 11025 + 200 * 40);
    set_view_mode(VIEW_FLYBY);
    // The fly-by camera stays at its fixed point while the aircraft moves 1000 ft on, so the
    // camera ends 1000 ft behind it.
    player_position->position.y += 1000 * FOOT;
    render();
    EXPECT_EQ(view_camera_pose.position.y, aircraft().y - 1000 * FOOT) << "the listener stays at the fixed point";
}

// The crash circles for four seconds, darkening over the last two, then goes on by the game.
class Crash : public Views {
protected:
    // A network game restarts the player at one of the first seven points of the own route.
    static void lay_restart_points() {
        // Points are 100000 units apart along x from the aircraft's start, all at y = 1<<27, so a
        // restart point can be told from its x alone.
        for (int i = 0; i < 7; ++i) {
            Waypoint* point = append_waypoint(user_drone);
            point->x = (1 << 27) + i * 100'000;
            point->y = 1 << 27;
        }
    }
    // Frames of 0.05 s until the crash camera is left or 5 s have passed; the frames run.
    int run_crash() {
        // Frames of 0.05 s, so the 100-frame cap is 5 s. The loop stops on the first frame that
        // leaves the crash view, ends the flight or starts the end countdown.
        set_frame(10);
        int frames = 0;
        while (view_mode == VIEW_CRASH && flight_running && frames < 100 && !end_countdown) {
            render();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Crash, ASinglePlayerFlightEndsAfterFourSeconds) {
    enter_crash_view();
    ASSERT_EQ(view_mode, VIEW_CRASH);
    // After 50 frames, 2.5 of the 4 seconds, crash_timer is past 0x40000000, which is half of the
    // 0x7FFFFFFF it holds at the end.
    for (int i = 0; i < 50; ++i) render();  // 2.5 s
    EXPECT_EQ(flight_running, 1);
    EXPECT_GT(crash_timer, 0x40000000);
    EXPECT_EQ(set_view_mode(VIEW_COCKPIT), 0) << "no way out of the crash";
    run_crash();
    EXPECT_EQ(flight_running, 0);
    EXPECT_EQ(crash_timer, 0x7FFFFFFF);
}

TEST_F(Crash, ADeathmatchRestartsInTheCockpit) {
    net_game().game_mode = GAME_MULTI_PLAYER;
    // A peer in a multi-player game restarts rather than ending the flight.
    network_role = NET_ROLE_PEER;
    lay_restart_points();
    enter_crash_view();
    const int frames = run_crash();
    // 80 frames of 0.05 s make the four seconds. Afterwards the timer is back at 0 and the
    // aircraft is in the cockpit, placed 2560000 units up.
    EXPECT_NEAR(frames, 80, 1) << "four seconds of 0.05-second frames";
    EXPECT_EQ(view_mode, VIEW_COCKPIT);
    EXPECT_EQ(crash_timer, 0);
    EXPECT_EQ(flight_running, 1);
    EXPECT_EQ(user_drone->pose.position.z, 2'560'000) << "at 10,000 ft";
}

TEST_F(Crash, ARestartNeverReusesTheLastPoint) {
    net_game().game_mode = GAME_MULTI_PLAYER;
    lay_restart_points();
    int32_t last = -1;
    // restart_user_aircraft is called directly 30 times. Each pick must differ from the one before
    // and lie on the 100000-unit spacing of the laid points.
    for (int i = 0; i < 30; ++i) {
        restart_user_aircraft();
        const int32_t x = user_drone->pose.position.x;
        EXPECT_NE(x, last);
        EXPECT_EQ((x - (1 << 27)) % 100'000, 0) << "one of the route's seven points";
        last = x;
    }
}

TEST_F(Crash, ATwoPlayerMissionWatchesTheOtherAircraftForGood) {
    net_game().game_mode = GAME_TWO_PLAYER_MISSION;
    net_game().connection_mode = CONNECTION_DIRECT;
    Drone* other = create_drone(create_task());
    set_drone_type(other, OBJ_VYR_HOVREN_TALSWEEP);
    // Registering the other player's drone gives the crash view an aircraft to hand over to.
    set_other_player_drone(other);
    enter_crash_view();
    run_crash();
    EXPECT_EQ(view_mode, VIEW_DRONE);
    EXPECT_EQ(drone_view_object, &other->object);
    // The views stay locked on the other aircraft, so even the cockpit is refused while the flight
    // goes on.
    EXPECT_EQ(views_locked, 1);
    EXPECT_EQ(set_view_mode(VIEW_COCKPIT), 0);
    EXPECT_EQ(flight_running, 1);
    // Cleared so the next test starts without another player's drone.
    set_other_player_drone(nullptr);
}

// Over the network the partner is whichever other slot flies here: this machine is player 1, and
// CAROL, whose address sorts first, holds player 0 with no aircraft. A partner down, or taken out
// of the world by its leaving block, leaves nothing to watch: the flight ends.
TEST_F(Crash, ANetworkTwoPlayerMissionWatchesThePartnerWhileItFlies) {
    const struct {
        const char* what;
        int mode;
        uint8_t partner_slot;
        bool partner_down;
        bool watches;
    } cases[] = {
        {"a two-player mission", GAME_TWO_PLAYER_MISSION, 2, false, true},
        {"a linked mission", GAME_LINKED_MISSION, 2, false, true},
        {"the partner down", GAME_TWO_PLAYER_MISSION, 2, true, false},
        {"the partner's game ended", GAME_LINKED_MISSION, NET_SLOT_REMOVED, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case after the first gets a fresh fixture: TearDown and SetUp are called by hand,
        // because a crash leaves the views locked or the flight ended.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // reset_net_game clears the player table before this case fills slots 0 to 2.
        reset_net_game();
        net_game().game_mode = c.mode;
        net_game().connection_mode = CONNECTION_NETWORK;
        network_role = NET_ROLE_PEER;
        net_game().own_player_number = 1;
        // Slot 0 is empty and slot 1 holds this machine with the user drone. Slot 2 holds the
        // partner, whose slot state and destroyed flag come from the case.
        net_game().players[0].slot_state = 0;
        net_game().players[1].slot_state = 1;
        net_game().players[1].drone = user_drone;
        Drone* partner = create_drone(create_task());
        set_drone_type(partner, OBJ_VYR_HOVREN_TALSWEEP);
        partner->destroyed = c.partner_down;
        net_game().players[2].slot_state = c.partner_slot;
        net_game().players[2].drone = partner;
        enter_crash_view();
        run_crash();
        // Watching and flying go together: a partner to watch keeps the flight running with the
        // views locked; otherwise the flight ends.
        EXPECT_EQ(views_locked, c.watches);
        EXPECT_EQ(flight_running, c.watches);
        if (c.watches) {
            EXPECT_EQ(view_mode, VIEW_DRONE);
            EXPECT_EQ(drone_view_object, &partner->object);
        }
        // Unlocked and reset by hand so the next case and TearDown start from a clean state.
        views_locked = 0;
        reset_net_game();
    }
}

TEST_F(Crash, ATwoPlayerGameWithoutTheOtherAircraftSchedulesTheEnd) {
    net_game().game_mode = GAME_COMBAT;
    net_game().connection_mode = CONNECTION_DIRECT;
    enter_crash_view();
    run_crash();
    // With no other aircraft to watch, the crash schedules the end instead; run_crash stops on
    // that frame. The countdown is cleared so it does not reach later tests.
    EXPECT_GT(end_countdown, 0);
    end_countdown = 0;
}

TEST_F(Views, AnEjectionRisesOpensTheParachuteAndFades) {
    // Ctrl+E ejects in a single-player game and switches to the ejection view.
    EXPECT_EQ(eject_key(KEY_CTRL | SCAN_E), 1);
    ASSERT_EQ(view_mode, VIEW_EJECTION);
    EXPECT_EQ(pilot_ejected, 1);
    const int32_t start = aircraft().z;
    int frames = 0;
    // Each frame adds 10 ticks, so 20 frames make one second; the 400-frame bound ends the loop if
    // the flight never stops.
    while (flight_running && frames < 400) {
        game_clock += 10;
        render();
        ++frames;
    }
    EXPECT_EQ(flight_running, 0) << "a single player's ejection ends the flight";
    // The camera ends above the aircraft's starting height, following the rising pilot.
    EXPECT_GT(view_camera_pose.position.z, start);
    // The thrust falls by 0.3 every second to below 0.1 after three, then ten frames of fade.
    EXPECT_NEAR(frames, 3 * 20 + 11, 2);
}

TEST_F(Views, NoEjectionInMultiplayerGames) {
    // In each of these four modes, Ctrl+E must leave both the cockpit view and pilot_ejected
    // unchanged.
    for (int32_t mode : {GAME_COMBAT, GAME_TWO_PLAYER_MISSION, GAME_MULTI_PLAYER, GAME_CAPTURE_FLAG}) {
        net_game().game_mode = mode;
        eject_key(KEY_CTRL | SCAN_E);
        EXPECT_EQ(view_mode, VIEW_COCKPIT) << mode;
        EXPECT_EQ(pilot_ejected, 0) << mode;
    }
}


// The aircraft 4 nm out on the approach to a runway heading north, at 1,200 ft, the airfield's
// beacon at its southern end; the throttle already closed.
class Autoland : public Views {
protected:
    // Places the only airfield 5000 ft north of the beacon, with one ILS beacon entry at the
    // beacon itself. It also clears failures, closes the throttle, and raises the gear and air
    // brake. A refusal in the tests then comes only from the one condition a case changes.
    void SetUp() override {
        Views::SetUp();
        clear_airfields();
        Airfield& field = airfield_table[0];
        field.x = BEACON.x;
        field.y = BEACON.y + 5000 * FOOT;
        field.in_use = OBJ_ILS_BEACON;
        std::snprintf(field.name, sizeof field.name, "HOME");
        field.beacons[0] = {BEACON.x, BEACON.y, 0, 0, 0, 0, 0, 36, OBJ_ILS_BEACON};
        current_airfield = 0;
        system_failures = {};
        player_flight_data.engine_percent = 0;
        player_flight_data.airspeed = 180;
        gear_state = GEAR_UP;
        air_brake_state = AIR_BRAKE_CLOSED;
        wheel_brake_state = 0;
        approach(4 * NAUTICAL_MILE);
    }
    void TearDown() override {
        reset_autoland();
        clear_airfields();
        Views::TearDown();
    }
    // On the centre line `distance` before the beacon, on a 3-degree slope.
    static void approach(int32_t distance) {
        // Height is distance × 0.0524, the tangent of 3 degrees, plus 20 ft. The ILS updates
        // follow so the localizer, glide slope and state match the new position.
        player_position->position = {BEACON.x, BEACON.y - distance, int32_t(distance * 0.0524) + 20 * FOOT};
        player_flight_data.heading = player_flight_data.pitch = player_flight_data.roll = 0;
        update_ils_localizer();
        update_ils_glide_slope();
        update_ils_state();
    }
    // The beacon lies 40000 ft south of the aircraft's start on the same x, at height 0.
    static constexpr Vector3 BEACON = {(1 << 27), (1 << 27) - 40000 * FOOT, 0};
};

TEST_F(Autoland, RefusalsComeInOrderAndADeathmatchIsSilent) {
    const struct {
        const char* reason;
        void (*arrange)();
    } cases[] = {
        {"gear failure", [] {
             // Gear and autopilot failures together still report the gear, so the gear check comes
             // first.
             set_failure(FAIL_GEAR);
             set_failure(FAIL_AUTOPILOT);
         }},
        {"autopilot failure", [] { set_failure(FAIL_AUTOPILOT); }},
        {"no ils beacon", [] { airfield_table[0].beacons[0].type = 0; }},
        {"outside ils cone", [] { player_position->position.x += 3 * NAUTICAL_MILE; update_ils_localizer(); update_ils_state(); }},
        {"too close", [] { approach(int32_t(2.5 * NAUTICAL_MILE)); }},
        {"heading <> runway", [] { player_flight_data.heading = int32_t(0x80000000u); }},
        {"pitch too extreme", [] { player_flight_data.pitch = int32_t(20 * DEGREE); }},
        {"roll too extreme", [] { player_flight_data.roll = -int32_t(20 * DEGREE); }},
    };
    // Each case restores failures, the beacon type and the 4 nm approach before its one change. It
    // then checks the reason and that toggling leaves autoland off.
    for (const auto& c : cases) {
        system_failures = {};
        airfield_table[0].beacons[0].type = OBJ_ILS_BEACON;
        approach(4 * NAUTICAL_MILE);
        c.arrange();
        const char* reason = check_autoland();
        // A null reason is printed as none, so an unexpected pass fails with a readable message.
        EXPECT_STREQ(reason ? reason : "none", c.reason);
        toggle_autoland(KEY_ALT | 0x1E);
        EXPECT_EQ(autoland_on, 0) << c.reason;
    }
    system_failures = {};
    approach(4 * NAUTICAL_MILE);
    EXPECT_EQ(check_autoland(), nullptr);
    // With every check passing, a deathmatch still ignores the toggle and the view stays in the
    // cockpit.
    net_game().game_mode = GAME_MULTI_PLAYER;
    toggle_autoland(KEY_ALT | 0x1E);
    EXPECT_EQ(autoland_on, 0) << "nothing happens in a deathmatch";
    EXPECT_EQ(view_mode, VIEW_COCKPIT);
}

TEST_F(Autoland, TheRouteRunsFromTheBeaconAndComesBackOnDisengage) {
    // Saved so the test can check the own route is put back on disengage.
    Waypoint* own_route = user_drone->first_waypoint;
    toggle_autoland(KEY_ALT | 0x1E);
    ASSERT_EQ(autoland_on, 1);
    EXPECT_EQ(autoland_engaged, 1);
    EXPECT_EQ(view_mode, VIEW_AIRFRAME_CAMERA);
    // u, v and w each lie half as far before the beacon as the one before, with half the height. x
    // sits at the beacon on the ground, y lies 153600 past it with speed 0, and z is at y 0.
    const struct {
        int32_t y, z, speed;
        char letter;
    } expected[] = {{BEACON.y - 4055040, 128000, 86400, 'u'}, {BEACON.y - 2027520, 64000, 73440, 'v'},
                    {BEACON.y - 1013760, 32000, 64800, 'w'},  {BEACON.y, 0, 56160, 'x'},
                    {BEACON.y + 153600, 0, 0, 'y'},           {0, 0, 86400, 'z'}};
    const Waypoint* w = user_drone->first_waypoint;
    for (const auto& e : expected) {
        ASSERT_NE(w, nullptr);
        // y is checked to within 2 units; heights, speeds and letters must match exactly.
        EXPECT_NEAR(w->y, e.y, 2) << e.letter;
        EXPECT_EQ(w->z, e.z) << e.letter;
        EXPECT_EQ(w->speed, e.speed) << e.letter;
        EXPECT_EQ(w->letter, e.letter);
        w = w->next;
    }
    toggle_autoland(KEY_ALT | 0x1E);
    EXPECT_EQ(autoland_on, 0);
    EXPECT_EQ(autoland_engaged, 0);
    EXPECT_EQ(view_mode, VIEW_COCKPIT);
    EXPECT_EQ(user_drone->first_waypoint, own_route);
}

TEST_F(Autoland, StagesByDistanceWithTheirCamerasToTheHandBack) {
    toggle_autoland(KEY_ALT | 0x1E);
    ASSERT_EQ(autoland_on, 1);
    const struct {
        int32_t distance;
        int32_t stage, view;
    } steps[] = {
        {3 * NAUTICAL_MILE, 0, VIEW_AIRFRAME_CAMERA}, {1400000, 1, VIEW_AIRFRAME_CAMERA}, {700000, 2, VIEW_AIRFRAME_CAMERA},
        {600000, 2, VIEW_RUNWAY_CAMERA},        {380000, 3, VIEW_RUNWAY_CAMERA},    {100000, 4, VIEW_RUNWAY_CAMERA},
    };
    // Each step moves the aircraft, advances 10 ticks and updates autoland. The stage rises from 0
    // to 4 as the distance falls. The camera changes from the airframe to the runway camera within
    // stage 2, between 700000 and 600000.
    for (const auto& s : steps) {
        approach(s.distance);
        game_clock += 10;
        update_autoland();
        EXPECT_EQ(autoland_stage, s.stage) << s.distance;
        EXPECT_EQ(view_mode, s.view) << s.distance;
        render();
    }
    EXPECT_EQ(gear_state == GEAR_UP, false) << "the gear was lowered near the airfield";
    EXPECT_NE(air_brake_state, AIR_BRAKE_CLOSED);
    // Past the beacon on the roll-out the cone no longer holds; the drone's touchdown moves on.
    player_position->position = {BEACON.x, BEACON.y + 300 * FOOT, 0};
    update_autoland();
    EXPECT_EQ(autoland_on, 1);
    // Forcing stage 5 makes the next update move to stage 6 and take the current game_clock as
    // touchdown.
    autoland_stage = 5;
    update_autoland();
    EXPECT_EQ(autoland_stage, 6);
    const int32_t touchdown = game_clock;
    // The hand-back comes exactly 200 ticks after touchdown. At 199 ticks autoland is still
    // engaged; at 200 it is off, the stage is 0 and the wheel brakes are set.
    game_clock = touchdown + 199;
    update_autoland();
    EXPECT_EQ(autoland_engaged, 1);
    game_clock = touchdown + 200;
    update_autoland();
    EXPECT_EQ(autoland_on, 0);
    EXPECT_EQ(autoland_engaged, 0);
    EXPECT_EQ(autoland_stage, 0);
    EXPECT_EQ(wheel_brake_state, 1);
    // The player's own camera keys still work.
    set_view_mode(VIEW_COCKPIT);
    view_key(KEY_SHIFT | 0x14);
    EXPECT_EQ(view_mode, VIEW_AIRFRAME_CAMERA);
    view_key(KEY_SHIFT | 0x18);
    EXPECT_EQ(view_mode, VIEW_RUNWAY_CAMERA);
}

TEST_F(Autoland, LeavingTheConeOnTheApproachDisengages) {
    toggle_autoland(KEY_ALT | 0x1E);
    ASSERT_EQ(autoland_on, 1);
    // Moving 3 nm off the centre line and updating the localizer and ILS state puts the aircraft
    // outside the cone, so one update_autoland turns autoland off and returns the cockpit view.
    player_position->position.x += 3 * NAUTICAL_MILE;
    update_ils_localizer();
    update_ils_state();
    update_autoland();
    EXPECT_EQ(autoland_on, 0);
    EXPECT_EQ(view_mode, VIEW_COCKPIT);
}

}  // namespace
}  // namespace vyr
