/*
 * Holds the control hand-down values, starting with the keyboard as the device, and copies the
 * panning and slew inputs out to callers. The getters return the stored values as they are, with
 * no scaling.
 */
#include "source/base/control_inputs.h"

namespace vyr {

int32_t control_type = CONTROL_KEYBOARD;
int32_t key_pan_x = 0, key_pan_y = 0;
int32_t view_pan_inputs[4];  // F1, F4, F2, F3
int32_t slew_y = 0, slew_x = 0;
int32_t external_throttle = 0, external_heading = 0, external_pitch = 0, external_roll = 0;

// The array holds the keys in the order F1, F4, F2, F3, and the outputs follow that same order.
void get_view_pan_inputs(int32_t& f1, int32_t& f4, int32_t& f2, int32_t& f3) {
    f1 = view_pan_inputs[0];
    f4 = view_pan_inputs[1];
    f2 = view_pan_inputs[2];
    f3 = view_pan_inputs[3];
}

void get_slew_inputs(int32_t& y, int32_t& x) {
    y = slew_y;
    x = slew_x;
}

}  // namespace vyr
