// The serial link's own thread, stood in for by the clock's periods while a press waits on the
// link: a step of the set-up exchange a period while the exchange runs. A step runs within a
// period, in which no other can: what it receives must be on the wire already.
#pragma once

#include <cstdint>

#include "source/sknet/modem_link.h"
#include "source/sknet/setup_exchange.h"

namespace vyr {

inline void step_as_link_thread(uint64_t) {
    if (modem_state == MODEM_EXCHANGE) exchange_menu_data();
}

}  // namespace vyr
