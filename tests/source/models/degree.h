// A degree in radians, with the flight model's own pi, for the tests that set and read its angles.
#pragma once

#include "source/models/rigid_body.h"

namespace vyr {

constexpr double DEG = MODEL_PI / 180;

}  // namespace vyr
