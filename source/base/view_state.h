// What the current view is, read by the whole flight: its mode, its final camera and the round the
// weapon view follows. The views (avionics/views.h) change them.
#pragma once

#include <cstdint>

#include "library/maths/matrix.h"

namespace vyr {

constexpr int32_t VIEW_COCKPIT = 0;
constexpr int32_t VIEW_ORBIT_SELF = 1;
constexpr int32_t VIEW_DRONE = 2;
constexpr int32_t VIEW_AIRFRAME_CAMERA = 3;
constexpr int32_t VIEW_RUNWAY_CAMERA = 4;
constexpr int32_t VIEW_WEAPON = 5;
constexpr int32_t VIEW_TARGET = 6;
constexpr int32_t VIEW_FROZEN_CAMERA = 7;
constexpr int32_t VIEW_EJECTION = 8;
constexpr int32_t VIEW_FLYBY = 9;
constexpr int32_t VIEW_TO_TARGET = 10;
constexpr int32_t VIEW_CRASH = 11;
constexpr int32_t VIEW_ORBIT_OBJECT = 12;  // nothing selects it: always refused
constexpr int32_t VIEW_REAR_LEFT = 13;
constexpr int32_t VIEW_REAR_RIGHT = 14;
constexpr int32_t VIEW_NONE = 15;  // before the first view is set; never a valid argument

// Changed only through set_view_mode; read directly by the rest of the flight.
extern int32_t view_mode;
// The final camera of the last rendered frame: the sound listener's pose.
extern Pose view_camera_pose;
// The last round the player launched.
struct WeaponRound;
extern WeaponRound* weapon_view_object;

// Every launch of the player's weapons.
void set_weapon_view_object(WeaponRound* round);

}  // namespace vyr
