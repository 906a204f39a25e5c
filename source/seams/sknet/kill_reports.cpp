// Stand-in for the two-player link's side of the kills: no other player's drone here yet.
#include "source/sknet/kill_reports.h"

namespace vyr {

Drone* get_other_player_drone() { return nullptr; }

}  // namespace vyr
