// Ports of 127.0.0.1 that no one holds at the moment of asking.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vyr {

inline int free_loopback_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Whether a UDP port can be bound now.
inline bool udp_port_free(int port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The first of `count` UDP ports in a row, from `from` on in steps of `count`, that no one holds;
// -1 when there is none.
inline int free_udp_ports(int from, int count) {
    for (int base = from; base + count <= 65536; base += count) {
        int free = 0;
        for (int port = base; port < base + count; ++port) free += udp_port_free(port);
        if (free == count) return base;
    }
    return -1;
}

}  // namespace vyr
