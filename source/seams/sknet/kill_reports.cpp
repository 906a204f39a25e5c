// Stand-in for the kills reported over the network: the score that would be sent is recorded.
#include "source/sknet/kill_reports.h"

#include "source/sknet/net_messages.h"

namespace vyr {

void report_ground_kill_hook(const Vector3&) {}
void send_score(int32_t player) {
    ++net_send_log.score;
    net_send_log.last_score_player = player;
}

}  // namespace vyr
