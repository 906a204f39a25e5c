// Ports of 127.0.0.1 for tests: TCP ports held until their listeners bind them, and blocks of UDP
// ports no one holds, claimed among test processes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vyr {

// A TCP port of 127.0.0.1 that no one held when it was probed, kept for its holder: the probe's
// socket stays bound, not listening, while this lives, so that no other probe or program takes
// the port meanwhile; a listener that binds with SO_REUSEADDR (every listener of the game and of
// the tests) binds it all the same. Keep it until the port's listener has bound it.
class LoopbackPort {
public:
    LoopbackPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            number_ = ntohs(address.sin_port);
    }
    ~LoopbackPort() {
        if (fd_ >= 0) close(fd_);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    // 0 when no port could be had.
    int number() const { return number_; }
    std::string text() const { return std::to_string(number_); }

private:
    int fd_;
    int number_ = 0;
};

// Whether no socket holds the UDP port now, read from the kernel's socket tables: a probe that
// bound the port itself would, for that moment, take it from a game binding it, which then takes
// the next port of its block and swaps the pair's roles.
inline bool udp_port_free(int port) {
    std::ifstream tables[] = {std::ifstream("/proc/net/udp"), std::ifstream("/proc/net/udp6")};
    // "  sl  local_address rem_address ...", then a line a socket: "0: 0100007F:BA30 ...".
    for (std::ifstream& table : tables)
        for (std::string line; std::getline(table, line);) {
            std::istringstream words(line);
            std::string slot, local;
            words >> slot >> local;
            const size_t colon = local.rfind(':');
            if (colon != std::string::npos && std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) return false;
        }
    return true;
}

// Claims the 16 ports from `base` for this process until it ends, by a lock on a file named for
// them: test processes side by side each see the ports free until their games bind them, and would
// otherwise choose the same. False when another process holds the claim.
inline bool claim_port_block(int base) {
    const std::filesystem::path lock = std::filesystem::temp_directory_path() / ("vyr-udp-" + std::to_string(base) + ".lock");
    const int fd = open(lock.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // the descriptor stays open with the claim
    close(fd);
    return false;
}

// The first of `count` UDP ports in a row (a multiple of 16), from `from` (a multiple of 16) on in
// steps of `count`, that no one holds and no other test process has claimed; claimed now; -1 when
// there is none.
inline int free_udp_ports(int from, int count) {
    for (int base = from; base + count <= 65536; base += count) {
        int free = 0;
        for (int port = base; port < base + count; ++port) free += udp_port_free(port);
        if (free != count) continue;
        bool claimed = true;
        for (int block = base; block < base + count && claimed; block += 16) claimed = claim_port_block(block);
        if (claimed) return base;
    }
    return -1;
}

}  // namespace vyr
