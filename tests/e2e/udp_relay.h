// A network link between two games on 127.0.0.1, run by the test, that it can stop and start
// again, or make slow or lossy one way: each game's channel block holds one of the relay's ports,
// so the game takes the relay for the other machine, and the relay carries every datagram on to
// the other game's own port.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace vyr::e2e {

class UdpRelay {
public:
    // What the game at `a_port` sends to `a_side` reaches the game at `b_port` from `b_side`, and
    // the other way round.
    UdpRelay(int a_side, int a_port, int b_side, int b_port) : a_side_(a_side), a_port_(a_port), b_side_(b_side), b_port_(b_port) {}
    ~UdpRelay() { stop(); }
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // Binds both sides and carries; false when a side's port is someone else's.
    bool start() {
        stop();
        a_ = bound(a_side_);
        b_ = bound(b_side_);
        if (a_ < 0 || b_ < 0) {
            stop();
            return false;
        }
        running_ = true;
        pump_ = std::thread([this] {
            while (running_) {
                if (lets_go(passing_[0])) flush(a_to_b_, b_, b_port_);
                if (lets_go(passing_[1])) flush(b_to_a_, a_, a_port_);
                pollfd sides[2] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}};
                if (poll(sides, 2, 10) <= 0) continue;
                carry(a_, a_port_, b_, b_port_, a_to_b_, 0);
                carry(b_, b_port_, a_, a_port_, b_to_a_, 1);
            }
        });
        return true;
    }
    // How what one game sends passes. A game's announces pass all the same, as over a network only
    // slow or lossy for the rest: a partner not heard for five seconds is given up.
    enum class Way { A_TO_B, B_TO_A };
    enum class Passing {
        CARRIED,
        HELD,    // waits in the relay; carried on in order once carried again or lost
        LOST,    // what comes from now on; what waited is carried on
        COPIED,  // carried now, and again, late, once carried again or lost: a slow path's duplicate
    };
    void pass(Way way, Passing passing) {
        hold_code_[size_t(way)] = NO_CODE;
        passing_[size_t(way)] = passing;
    }
    // Carried until a block of `code` (its first four bytes) comes, which is held with all after it.
    void hold_from(Way way, int32_t code) { hold_code_[size_t(way)] = code; }
    // Blocks of `code` are lost this way from now on; the rest passes as the way passes it.
    void lose_code(Way way, int32_t code) { lost_code_[size_t(way)] = code; }
    // Both ways held, or both carried.
    void hold(bool held) {
        for (Way way : {Way::A_TO_B, Way::B_TO_A}) pass(way, held ? Passing::HELD : Passing::CARRIED);
    }
    // Closes both sides: nothing passes until `start`.
    void stop() {
        running_ = false;
        if (pump_.joinable()) pump_.join();
        for (int* fd : {&a_, &b_}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in.sin_port = htons(uint16_t(port));
        return in;
    }
    static int bound(int port) {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in in = loopback(port);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) return fd;
        if (fd >= 0) close(fd);
        return -1;
    }
    using Held = std::deque<std::vector<unsigned char>>;
    static bool lets_go(Passing passing) { return passing == Passing::CARRIED || passing == Passing::LOST; }
    static constexpr int32_t ANNOUNCE = 2;  // the block's code, its first four bytes
    static constexpr int32_t NO_CODE = -1;

    // What waits on `from` that came from the game at `from_port`, on to the game at `to_port` as
    // the way passes it: into `held` while held or while earlier blocks wait there.
    void carry(int from, int from_port, int to, int to_port, Held& held, size_t way) {
        unsigned char data[2048];
        for (;;) {
            sockaddr_in source{};
            socklen_t size = sizeof source;
            const ssize_t got = recvfrom(from, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&source), &size);
            if (got < 0) return;
            if (ntohs(source.sin_port) != from_port || source.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
            int32_t code = -1;
            if (got >= 4) std::memcpy(&code, data, 4);
            if (got >= 4 && code == hold_code_[way]) pass(Way(way), Passing::HELD);
            const Passing passing = passing_[way];
            if (code == ANNOUNCE) {
                send_to(to, to_port, data, size_t(got));
                continue;
            }
            if (passing == Passing::LOST || (got >= 4 && code == lost_code_[way])) continue;
            const bool carried_now = passing == Passing::CARRIED && held.empty();
            if (!carried_now) held.emplace_back(data, data + got);  // held, copied, or behind what waits
            if (carried_now || passing == Passing::COPIED) send_to(to, to_port, data, size_t(got));
        }
    }
    static void flush(Held& held, int to, int to_port) {
        for (; !held.empty(); held.pop_front()) send_to(to, to_port, held.front().data(), held.front().size());
    }
    static void send_to(int to, int to_port, const unsigned char* data, size_t size) {
        const sockaddr_in target = loopback(to_port);
        sendto(to, data, size, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }

    int a_side_, a_port_, b_side_, b_port_;
    int a_ = -1, b_ = -1;
    std::atomic<bool> running_{false};
    std::atomic<Passing> passing_[2] = {Passing::CARRIED, Passing::CARRIED};
    std::atomic<int32_t> hold_code_[2] = {NO_CODE, NO_CODE};
    std::atomic<int32_t> lost_code_[2] = {NO_CODE, NO_CODE};
    Held a_to_b_, b_to_a_;  // the pump's own
    std::thread pump_;
};

}  // namespace vyr::e2e
