// A third machine on a loopback channel: the test itself on a UDP port of 127.0.0.1 of its own,
// sending crafted blocks to the games.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_port.h"

namespace vyr::e2e {

// One block as the program writes it: the 488 bytes, little-endian words at their offsets.
struct Block {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(488, 0);
    Block(int32_t code, int32_t sender) {
        word(0, code);
        std::memcpy(bytes.data() + 4, "MALLORY", 7);
        word(16, sender);
    }
    Block& word(int offset, int32_t value) {
        for (int i = 0; i < 4; ++i) bytes[size_t(offset + i)] = uint8_t(uint32_t(value) >> (8 * i));
        return *this;
    }
};

class Stranger {
public:
    // Bound above the channel's 16 ports, so that it sorts after the games and serves no one.
    explicit Stranger(int base) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        for (int port = base + 16; port < 65000 && port_ == 0; ++port) {
            sockaddr_in in = address(port);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) port_ = port;
        }
    }
    ~Stranger() { close(fd_); }
    Stranger(const Stranger&) = delete;
    Stranger& operator=(const Stranger&) = delete;
    bool bound() const { return port_ != 0; }
    // Each block to each game's port in turn, paced, so that no socket's buffer overflows on the way.
    void send(const std::vector<Block>& blocks, const std::vector<int>& games) {
        for (const Block& block : blocks) {
            for (int game : games) {
                sockaddr_in to = address(game);
                sendto(fd_, block.bytes.data(), block.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    static sockaddr_in address(int port) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in.sin_port = htons(uint16_t(port));
        return in;
    }
    int fd_ = -1;
    int port_ = 0;
};

// One line of the drop trace: the count of each reason by its name.
using Drops = std::map<std::string, int>;
inline std::vector<Drops> read_drops(const std::filesystem::path& home) {
    std::vector<Drops> lines;
    std::ifstream in(home / "drops.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Drops drops;
        std::string name;
        for (int count; words >> name >> count;) drops[name] = count;
        lines.push_back(drops);
    }
    return lines;
}

inline Drops added(const Drops& before, const Drops& after) {
    Drops change;
    for (const auto& [name, count] : after)
        if (name != "clock") change[name] = count - before.at(name);
    return change;
}

// The first block of 16 UDP ports of 127.0.0.1 no one holds, and the next 16 too, for the stranger.
inline int free_stranger_ports() { return free_udp_ports(50000 + 32 * (getpid() % 64), 32); }

}  // namespace vyr::e2e
