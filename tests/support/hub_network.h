// This machine's network on an in-process hub at 127.0.0.1 under the virtual clock, with another
// machine's socket at port 4670 through which a test speaks and listens. It lives as long as the
// test that holds it.
#pragma once

#include <memory>

#include "library/network/transport.h"
#include "platform/datagram/hub.h"
#include "platform/timer/timer.h"

namespace vyr {

class HubNetwork {
public:
    HubNetwork() {
        platform::set_clock_mode(platform::ClockMode::VIRTUAL);
        platform::start_periodic_timer(nullptr);
        auto owned = std::make_unique<platform::DatagramHub>();
        hub = owned.get();
        platform::install_datagram_network(std::move(owned));
        peer = hub->open_at({platform::LOOPBACK_IP, 4670});
        start_network();
    }
    ~HubNetwork() {
        stop_network();
        peer.reset();
        platform::install_datagram_network(nullptr);
        platform::stop_periodic_timer();
    }
    HubNetwork(const HubNetwork&) = delete;
    HubNetwork& operator=(const HubNetwork&) = delete;

    platform::DatagramHub* hub = nullptr;
    std::unique_ptr<platform::DatagramSocket> peer;
};

}  // namespace vyr
