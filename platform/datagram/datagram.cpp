/*
 * Chooses the datagram network from the environment and gives every caller the same instance.
 * datagram_network builds it lazily on its first call. install_datagram_network replaces it and
 * marks the choice as made, so a later first call keeps the installed network.
 */
#include "platform/datagram/datagram.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/datagram/udp.h"
#include "platform/os/environment.h"

namespace vyr::platform {

namespace {

std::unique_ptr<DatagramNetwork> network;
// Kept apart from the pointer because null is a valid selection ("off"), so a null pointer alone
// cannot mean "not chosen yet".
bool selected = false;

uint16_t base_port() {
    const char* text = std::getenv("VYR_NET_PORT");
    if (!text || !*text) return DEFAULT_NET_PORT;
    char* end = nullptr;
    long port = std::strtol(text, &end, 10);
    // Trailing text or an out-of-range value, such as "46x" or "70000", falls back to the default
    // with one line on stderr.
    if (*end || port < 1 || port > 65535) {
        std::fprintf(stderr, "VYR_NET_PORT=%s is not a port; using %d\n", text, DEFAULT_NET_PORT);
        return DEFAULT_NET_PORT;
    }
    return uint16_t(port);
}

std::unique_ptr<DatagramNetwork> select_network() {
    switch (net_backend()) {
    case NetBackend::LAN: {
        const char* peers = std::getenv("VYR_NET_PEERS");
        return make_lan_network(base_port(), peers ? peers : "");
    }
    case NetBackend::LOOPBACK: return make_loopback_network(base_port());
    case NetBackend::OFF: break;
    }
    return nullptr;
}

}  // namespace

NetBackend net_backend() {
    // A function-local static, so VYR_NET is read once no matter how often this is called.
    static const NetBackend chosen = NetBackend(
        choice_from_environment("VYR_NET", {"lan", "loopback", "off"}, int(NetBackend::OFF), "the network is off"));
    return chosen;
}

DatagramNetwork* datagram_network() {
    if (!selected) {
        network = select_network();
        selected = true;
    }
    return network.get();
}

void install_datagram_network(std::unique_ptr<DatagramNetwork> installed) {
    network = std::move(installed);
    selected = true;
}

}  // namespace vyr::platform
