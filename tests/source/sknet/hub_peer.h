// This machine on an in-process hub at 127.0.0.1:4661 with another machine's socket at 4670,
// through which a test speaks and listens. A fixture derives from it; it lives as long as the test.
#pragma once

#include <vector>

#include "source/base/net_game.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_lobby.h"
#include "tests/support/hub_network.h"

namespace vyr {

class HubPeer : public HubNetwork {
public:
    HubPeer() { set_receive_callback(receive_net_message); }
    ~HubPeer() { net_game().network_active = 0; }

    // Whatever was sent on either side has arrived and been dispatched.
    static void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            poll_network();
            dispatch_received_packets();
        }
    }
    // What the other machine received, decoded.
    std::vector<NetMessage> peer_heard() { return heard_by(*peer); }
    // What a machine speaking through `socket` received, decoded.
    static std::vector<NetMessage> heard_by(platform::DatagramSocket& socket) {
        std::vector<NetMessage> heard;
        NetPacket packet = {};
        platform::NetAddress from;
        while ((packet.length = socket.receive(packet.data, sizeof packet.data, from)) >= 0) {
            NetMessage message;
            if (from != socket.own_address() && decode_net_message(packet, message)) heard.push_back(message);
        }
        return heard;
    }
};

}  // namespace vyr
