// Stand-in for the network screen's parts still to come.
#include "source/sknet/net_screens.h"

namespace vyr {

void join_network_channel() {}

}  // namespace vyr
