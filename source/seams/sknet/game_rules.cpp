// Stand-in for the reports a linked game's flight sends: nothing is told to another machine yet.
#include "source/sknet/game_rules.h"

namespace vyr {

void send_crashed() {}
void send_flag_captured() {}

}  // namespace vyr
