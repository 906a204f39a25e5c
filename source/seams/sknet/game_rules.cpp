// Stand-in for the two-player link's events: nothing is queued for another machine yet.
#include "source/sknet/game_rules.h"

namespace vyr {

void queue_two_player_event(int) {}

}  // namespace vyr
