// The joystick the game reads, from SDL's virtual devices: a flight stick by its raw axes, a game
// pad that SDL knows by its sticks.
#include "platform/joystick/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace vyr::platform {
namespace {

struct Move {
    const char* what;
    int axis;   // the virtual device's own
    int value;
    uint32_t JoystickReading::*read;  // where the game reads it
    uint32_t raw;
};

// Each move is made alone, the other axes centred: the reading moves in that one axis only.
void expect_moves(VirtualDevice kind, const std::vector<Move>& moves, int axes) {
    std::string error;
    ASSERT_TRUE(attach_virtual_joystick(error, kind)) << error;
    const uint32_t JoystickReading::*all[] = {&JoystickReading::x, &JoystickReading::y, &JoystickReading::z,
                                              &JoystickReading::r};
    for (const Move& move : moves) {
        for (int axis = 0; axis < axes; ++axis) set_virtual_axis(axis, 0);
        set_virtual_axis(move.axis, move.value);
        JoystickReading reading{};
        ASSERT_TRUE(joystick()->read(reading)) << move.what;
        for (const uint32_t JoystickReading::*field : all)
            EXPECT_EQ(reading.*field, field == move.read ? move.raw : 32768u) << move.what;
    }
}

TEST(Joystick, AFlightStickKeepsItsRawAxes) {
    expect_moves(VirtualDevice::FLIGHT_STICK,
                 {{"stick left", 0, -32768, &JoystickReading::x, 1},
                  {"stick back", 1, 32767, &JoystickReading::y, 65535},
                  {"throttle", 2, -32768, &JoystickReading::z, 1},
                  {"rudder", 3, 16384, &JoystickReading::r, 49152}},
                 4);
}

// The left stick flies, the right stick's X is the rudder and its Y the throttle, each over the
// whole raw range; a trigger moves nothing the game reads.
TEST(Joystick, AGamePadFliesByItsSticks) {
    expect_moves(VirtualDevice::GAME_PAD,
                 {{"left stick left", SDL_CONTROLLER_AXIS_LEFTX, -32768, &JoystickReading::x, 1},
                  {"left stick back", SDL_CONTROLLER_AXIS_LEFTY, 32767, &JoystickReading::y, 65535},
                  {"right stick right", SDL_CONTROLLER_AXIS_RIGHTX, 32767, &JoystickReading::r, 65535},
                  {"right stick forward", SDL_CONTROLLER_AXIS_RIGHTY, -32768, &JoystickReading::z, 1},
                  {"left trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, nullptr, 0},
                  {"right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, nullptr, 0}},
                 SDL_CONTROLLER_AXIS_MAX);
    set_virtual_button(SDL_CONTROLLER_BUTTON_B, true);
    set_virtual_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    JoystickReading reading{};
    ASSERT_TRUE(joystick()->read(reading));
    EXPECT_EQ(reading.buttons, 2u) << "the face buttons are the stick's four";
    EXPECT_EQ(reading.hat, Hat::LEFT) << "the direction pad is its hat";
}

}  // namespace
}  // namespace vyr::platform
