/*
 * Renders the player's aircraft over the generated world three times from one fixed eye: gear up,
 * gear down, and gear down with the air brake open. It then checks that enough pixels differ
 * between each picture and the next. SetUp skips when the generated data is missing and keeps the
 * player's object and pose pointers, which creating the user drone repoints; TearDown restores
 * them and the control globals, then shuts down the accelerator and the world.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/3dvisual/instance.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/terrain.h"
#include "library/3dvisual/view.h"
#include "library/3dvisual/viewport.h"
#include "library/3dvisual/world.h"
#include "library/3dvisual/world_palette.h"
#include "library/gfxinit/glide.h"
#include "library/graphics/screen.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "platform/accel/framebuffer.h"
#include "source/base/frame_clock.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/user_drone.h"
#include "source/models/flight_model.h"
#include "tests/library/3dvisual/accel_frame.h"
#include "tests/source/drone/drone_render.h"
#include "tests/support/glide_start.h"
#include "tests/support/headless_world.h"
#include "tests/support/paths.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

namespace accel = platform::accel;

// The renders send their palettes to the display through the window thread.
const testing::Environment* const window_thread = testing::AddGlobalTestEnvironment(new WindowThreadEnvironment);

// The player's aircraft over Korea of the generated data, seen from behind, beside and below
// with the accelerator started as a flight starts it.
class UserDroneRender : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        if (!std::filesystem::exists(GENERATED_DATA / "vyr.rop")) GTEST_SKIP() << "the sample data set is not built";
        open_drone_render_world();
        // create_user_drone repoints these globals at the new drone, so they are restored in
        // TearDown.
        saved_object = player_object;
        saved_position = player_position;
        // Frames of a twentieth of a second.
        frame_fraction = FIXED_ONE / 20;
    }
    void TearDown() override {
        destroy_all_tasks();
        user_drone = nullptr;
        player_object = saved_object;
        player_position = saved_position;
        // Gear and air brake states are globals that the test changes, so they are reset for later
        // tests.
        gear_state = GEAR_DOWN;
        air_brake_state = AIR_BRAKE_CLOSED;
        air_brake_angle = 0;
        accelerator_flag = 0;
        accel::shut_down();
        shutdown_world();
        std::memset(terrain_posts, 0, sizeof terrain_posts);  // the other tests stand on flat ground
        ScratchDirectories::TearDown();
    }

    // The aircraft rebuilt and drawn as the frame loop would, the picture kept as a PPM.
    std::vector<uint16_t> render(const char* name) {
        // set_user_drone rebuilds the aircraft's parts from the current gear and air brake state,
        // and place_sub_instances positions them before the render.
        set_user_drone(user_drone);
        place_sub_instances(player_object);
        // The eye sits 35 feet to one side, 45 feet back and 14 feet below the aircraft, turned
        // and tilted by the rotation below to look at it.
        Pose eye{{aircraft.x + 35 * FOOT, aircraft.y - 45 * FOOT, aircraft.z - 14 * FOOT}, {}};
        build_rotation_matrix(uint32_t(-38 * DEGREE), uint32_t(12 * DEGREE), 0, eye.matrix);
        render_world(&eye);
        write_frame(std::string(VYR_BUILD_DIR) + "/user_drone_" + name + ".ppm");
        // A copy of the drawn picture, so later renders can be compared with it.
        return {accel::draw_buffer(), accel::draw_buffer() + accel::SCREEN_WIDTH * accel::SCREEN_HEIGHT};
    }

    // At (1 << 27, 1 << 27), 3,000 feet up.
    const Vector3 aircraft = {1 << 27, 1 << 27, 3000 * FOOT};
    ObjectInstance* saved_object = nullptr;
    Pose* saved_position = nullptr;
};

TEST_F(UserDroneRender, TheGearAndTheAirBrakeShowOnThePlayersAircraft) {
    Task* task = create_task();
    set_drone_type(create_drone(task), 225);
    create_user_drone();
    user_drone->pose.position = aircraft;
    build_rotation_matrix(0, 0, 0, user_drone->pose.matrix);
    link_mobile_object(player_object);
    // At this airspeed the air brake may open fully, which the angle check below expects.
    player_flight_data.airspeed = 150;

    gear_state = GEAR_UP;
    const std::vector<uint16_t> clean = render("clean");
    gear_state = GEAR_DOWN;
    const std::vector<uint16_t> gear = render("gear");
    air_brake_state = AIR_BRAKE_OPEN;
    const std::vector<uint16_t> brake = render("gear_and_brake");
    // Rendering with the air brake set open has moved its angle to 0x20000000.
    EXPECT_EQ(air_brake_angle, 0x20000000u);

    // Counts the pixels that differ between two pictures of the same size.
    auto changed = [](const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    EXPECT_GT(changed(clean, gear), 100) << "the gear legs and doors";
    EXPECT_GT(changed(gear, brake), 20) << "the air brake petals";
    // Takes the aircraft out of the world before TearDown destroys its task.
    unlink_mobile_object(player_object);
}

}  // namespace
}  // namespace vyr
