/*
 * Storage for the view state shared by the flight, starting with no view and no round.
 */
#include "source/base/view_state.h"

namespace vyr {

int32_t view_mode = VIEW_NONE;
Pose view_camera_pose = {};
WeaponRound* weapon_view_object = nullptr;

void set_weapon_view_object(WeaponRound* round) { weapon_view_object = round; }

}  // namespace vyr
