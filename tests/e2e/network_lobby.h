// Machines of one network game over UDP on 127.0.0.1, each in its own run: the channel's block of
// ports (or a block each, joined by the test's relays), the way into the lobby, and the pair started
// in order (ALPHA first, so that it takes the block's first port and serves).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/loopback_port.h"
#include "udp_relay.h"
#include "vyr_pair.h"

namespace vyr::e2e {

// Binds 127.0.0.1:port; -1 when it is taken. Runs started meanwhile do not inherit it: the port is
// free once the test closes it.
inline int bind_loopback(int port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) return fd;
    close(fd);
    return -1;
}

// The first block of 16 ports from `from` (a multiple of 16) on that no one holds nor another test
// process has claimed; claimed now.
inline int free_port_block(int from = 0) { return free_udp_ports(std::max(from, 47600 + 16 * (getpid() % 64)), 16); }

// Free blocks of channel ports, one a game, with one of the test's relays between each two: game k
// takes port k of its block, and port j of it is the relay to game j, so that each game finds the
// others in the same order, ALPHA first, and the test may slow or cut any one pair alone. Empty
// when the blocks are not found or a relay's port is taken.
template <size_t N>
class RelayedChannels {
public:
    RelayedChannels() {
        int from = 0;
        for (int& base : bases_) {
            if ((base = free_port_block(from)) <= 0) return;
            from = base + 16;
        }
        for (size_t j = 0; j < N; ++j)
            for (size_t k = j + 1; k < N; ++k) {
                relays_[j][k] = std::make_unique<UdpRelay>(bases_[j] + int(k), bases_[j] + int(j), bases_[k] + int(j),
                                                           bases_[k] + int(k));
                if (!relays_[j][k]->start()) return;
            }
        ready_ = true;
    }
    bool ready() const { return ready_; }
    int base(size_t game) const { return bases_[game]; }
    // The relay between games j and k (j before k), its a side game j's.
    UdpRelay& relay(size_t j, size_t k) { return *relays_[j][k]; }

private:
    std::array<int, N> bases_{};
    std::array<std::array<std::unique_ptr<UdpRelay>, N>, N> relays_;
    bool ready_ = false;
};

inline const std::string INTO_LOBBY = "60 click 500 215\n200 click 500 265\n";  // Combat, then Network

inline std::string settings(const char* name) {
    return std::string("Quick Start Game Runs=1\r\nNetwork Name=") + name + "\r\n";
}

// ALPHA and BRAVO by name, each with its environment; BRAVO starts once ALPHA holds `alpha_port`.
inline std::array<PairedRun, 2> alpha_then_bravo(const std::string& alpha, const std::string& bravo,
                                                 const std::vector<std::string>& alpha_environment,
                                                 const std::vector<std::string>& bravo_environment, int alpha_port) {
    return {PairedRun{alpha, alpha_environment, {{"prefs.cfg", settings("ALPHA")}}},
            PairedRun{bravo, bravo_environment, {{"prefs.cfg", settings("BRAVO")}},
                      {"ALPHA holds its channel's first port", [alpha_port] { return !udp_port_free(alpha_port); }}}};
}

inline std::array<PairedRun, 2> alpha_then_bravo(const std::string& alpha, const std::string& bravo,
                                                 const std::vector<std::string>& environment, int base) {
    return alpha_then_bravo(alpha, bravo, environment, environment, base);
}

// Waits for both (or all three): each must have quit through the program's own exit and left no
// process.
template <size_t N>
testing::AssertionResult both_quit(VyrRuns<N>& pair, int seconds) {
    const std::array<PairedResult, N> runs = pair.wait(std::chrono::seconds(seconds));
    for (pid_t id : pair.ids())
        if (id > 0 && process_group_alive(id)) return testing::AssertionFailure() << "process group " << id << " is left";
    for (size_t run = 0; run < N; ++run)
        if (runs[run].exit_code != 16)
            return testing::AssertionFailure() << "run " << run << " ended with " << runs[run].exit_code << "\n"
                                               << runs[run].output;
    return testing::AssertionSuccess();
}

}  // namespace vyr::e2e
