/*
 * Holds the autoland's engaged flags and stage, each zero at start.
 */
#include "source/base/autoland_state.h"

namespace vyr {

int32_t autoland_on = 0;
int32_t autoland_engaged = 0;
int32_t autoland_stage = 0;

}  // namespace vyr
