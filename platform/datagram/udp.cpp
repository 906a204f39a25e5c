#include "platform/datagram/udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/timer/timer.h"

namespace vyr::platform {

namespace {

// NetAddress holds host byte order; sockaddr_in needs network order.
sockaddr_in to_sockaddr(const NetAddress& address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address.ip);
    in.sin_port = htons(address.port);
    return in;
}

NetAddress from_sockaddr(const sockaddr_in& in) { return {ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)}; }

// A non-blocking broadcast-capable socket bound to `address`; -1 when it cannot be bound.
int bind_socket(const NetAddress& address) {
    // Non-blocking, so recvfrom returns at once when nothing waits; close-on-exec keeps the
    // descriptor out of child processes.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // The same size is requested for both directions; the system may grant a different size.
    int buffer = 128'000;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    sockaddr_in in = to_sockaddr(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Calls a hook on a thread of its own after datagrams arrive at a descriptor, until it is
// destroyed. The epoll is edge-triggered: it wakes once for each arrival, or once for those that
// came while the hook ran, and never for datagrams that only wait unread.
class ArrivalWatch {
public:
    ArrivalWatch(int fd, void (*arrived)()) : arrived_(arrived) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        stop_ = eventfd(0, EFD_CLOEXEC);
        // If any setup step fails, no thread is started: watching() is false, and the destructor
        // closes only the descriptors that were opened.
        if (epoll_ < 0 || stop_ < 0 || !add(fd, EPOLLIN | EPOLLET) || !add(stop_, EPOLLIN)) return;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: not watching, as when the epoll fails.
        }
    }
    ~ArrivalWatch() {
        if (thread_.joinable()) {
            const uint64_t one = 1;
            // One write to the eventfd makes epoll_wait report the stop event. The write is
            // retried while a signal interrupts it, so the thread is woken before join.
            while (write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        if (stop_ >= 0) close(stop_);
        if (epoll_ >= 0) close(epoll_);
    }
    ArrivalWatch(const ArrivalWatch&) = delete;
    ArrivalWatch& operator=(const ArrivalWatch&) = delete;

    // Only a running thread counts as watching.
    bool watching() const { return thread_.joinable(); }

private:
    bool add(int fd, uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        return epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0;
    }
    void run() {
        for (;;) {
            // Two slots are enough, because the set holds only the socket and the stop eventfd.
            epoll_event events[2];
            const int count = epoll_wait(epoll_, events, 2, -1);
            // An interrupted wait returns -1 with EINTR; the loop below then runs zero times and
            // the thread waits again. Any other error ends the thread.
            if (count < 0 && errno != EINTR) return;
            bool arrived = false;
            for (int i = 0; i < count; ++i) {
                // Stop takes precedence even when arrivals are reported in the same wake-up, so no
                // hook call follows a stop request.
                if (events[i].data.fd == stop_) return;
                arrived = true;
            }
            // One call stands for every arrival reported in this wake-up.
            if (arrived) arrived_();
        }
    }

    void (*arrived_)();
    int epoll_ = -1;
    int stop_ = -1;
    std::thread thread_;
};

class UdpSocket : public DatagramSocket {
public:
    // `targets` receive every broadcast; `own_ips` are the machine's addresses, whose datagrams
    // from the own port are the own ones coming back.
    UdpSocket(int fd, NetAddress own, std::vector<NetAddress> targets, std::vector<uint32_t> own_ips)
        : fd_(fd), own_(own), targets_(std::move(targets)), own_ips_(std::move(own_ips)) {
        // Paired with hold_to_real_time(false) in the destructor, so the hold spans the socket's
        // lifetime.
        hold_to_real_time(true);
    }
    ~UdpSocket() override {
        // The watch thread waits on fd_ through its epoll, so it is stopped and joined before fd_
        // is closed and the descriptor number can be reused.
        watch_.reset();  // before its descriptor goes
        close(fd_);
        hold_to_real_time(false);
    }

    NetAddress own_address() const override { return own_; }

    void send_to(const NetAddress& to, const uint8_t* data, size_t length) override {
        sockaddr_in in = to_sockaddr(to);
        // The result is ignored: a full buffer or an unreachable host loses the datagram.
        sendto(fd_, data, length, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&in), sizeof in);
    }

    void broadcast(const uint8_t* data, size_t length) override {
        for (const NetAddress& target : targets_) send_to(target, data, length);
    }

    int receive(uint8_t* buffer, size_t capacity, NetAddress& from) override {
        for (;;) {
            sockaddr_in in{};
            socklen_t size = sizeof in;
            // MSG_TRUNC makes recvfrom return the datagram's full length even when it exceeds
            // capacity. A negative result also covers the case where no datagram waits.
            ssize_t got = recvfrom(fd_, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&in), &size);
            if (got < 0) return -1;
            from = from_sockaddr(in);
            // An echo is discarded and the next datagram is read, so one call can consume several
            // datagrams.
            if (is_echo(from)) continue;
            return int(got);
        }
    }

    bool is_real() const override { return true; }

    void wait_for_input(int milliseconds) override {
        // The result is ignored, because the caller calls receive afterwards in either case.
        pollfd waiting{fd_, POLLIN, 0};
        poll(&waiting, 1, milliseconds);
    }

    bool call_on_arrival(void (*arrived)()) override {
        // The old watch is stopped first, so at most one thread calls a hook.
        watch_.reset();
        if (!arrived) return true;
        watch_ = std::make_unique<ArrivalWatch>(fd_, arrived);
        if (!watch_->watching()) watch_.reset();  // its descriptors go with it
        return watch_ != nullptr;
    }

private:
    // The first own datagram back fixes the own address; one back through another own address
    // is the same machine again, not a new one.
    bool is_echo(const NetAddress& from) {
        // Only datagrams from the own port can be own datagrams; one that matches own_ exactly is
        // an ordinary own datagram coming back and is kept.
        if (from.port != own_.port || from == own_) return false;
        bool own_ip = false;
        for (uint32_t ip : own_ips_) own_ip |= ip == from.ip;
        if (!own_ip) return false;
        if (own_.ip != 0) return true;
        own_.ip = from.ip;
        return false;
    }

    int fd_;
    NetAddress own_;
    std::vector<NetAddress> targets_;
    std::vector<uint32_t> own_ips_;
    std::unique_ptr<ArrivalWatch> watch_;
};

// Returns the IPv4 addresses of all interfaces in host order. The list is empty when the system
// cannot provide it, and then no datagram counts as an echo.
std::vector<uint32_t> local_addresses() {
    std::vector<uint32_t> ips;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return ips;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            ips.push_back(ntohl(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr));
    freeifaddrs(list);
    return ips;
}

// The address this machine uses to reach `peer`; 0 when there is no route.
uint32_t source_address_towards(const NetAddress& peer) {
    // Connecting a UDP socket sends nothing; it only selects a route, and getsockname then reports
    // the local address chosen for that route.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in in = to_sockaddr(peer);
    uint32_t ip = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0) ip = ntohl(local.sin_addr.s_addr);
    }
    close(fd);
    return ip;
}

void report_unbound(int port) {
    std::fprintf(stderr, "network: UDP port %d cannot be bound; playing without the network\n", port);
}

struct Peer {
    uint32_t ip;
    int port;  // -1: the base port
};

class LanNetwork : public DatagramNetwork {
public:
    LanNetwork(uint16_t base_port, std::vector<Peer> peers) : base_port_(base_port), peers_(std::move(peers)) {}

    std::unique_ptr<DatagramSocket> open(int channel) override {
        // Channel c uses base + c; for example, base 4661 with channel 2 binds 4663, and a peer
        // given as host:5000 is sent to at 5002.
        int wanted = base_port_ + channel;
        uint16_t port = uint16_t(wanted);
        int fd = wanted <= 65535 ? bind_socket({0, port}) : -1;
        if (fd < 0) {
            report_unbound(wanted);
            return nullptr;
        }
        // The broadcast address is target 0, so peers start at index 1.
        std::vector<NetAddress> targets{{0xFFFFFFFF, port}};
        for (const Peer& peer : peers_)
            targets.push_back({peer.ip, uint16_t((peer.port < 0 ? base_port_ : peer.port) + channel)});
        NetAddress own{0, port};
        // With peers, the own address is the source address towards the first peer. Without peers
        // it stays 0 until is_echo learns it from the first own datagram back.
        if (targets.size() > 1) own.ip = source_address_towards(targets[1]);
        return std::make_unique<UdpSocket>(fd, own, std::move(targets), local_addresses());
    }

private:
    uint16_t base_port_;
    std::vector<Peer> peers_;
};

class LoopbackNetwork : public DatagramNetwork {
public:
    explicit LoopbackNetwork(uint16_t base_port) : base_port_(base_port) {}

    std::unique_ptr<DatagramSocket> open(int channel) override {
        int wanted = base_port_ + PORTS_PER_LOOPBACK_CHANNEL * channel;
        // The whole block of sixteen ports must fit below 65536, or nothing is opened.
        if (wanted + PORTS_PER_LOOPBACK_CHANNEL - 1 > 65535) {
            report_unbound(wanted);
            return nullptr;
        }
        uint16_t first = uint16_t(wanted);
        std::vector<NetAddress> targets;
        for (int i = 0; i < PORTS_PER_LOOPBACK_CHANNEL; ++i) targets.push_back({LOOPBACK_IP, uint16_t(first + i)});
        // Several processes on one machine each get a different port of the same channel, and they
        // reach each other by sending to all sixteen.
        for (const NetAddress& own : targets) {
            int fd = bind_socket(own);
            if (fd >= 0) return std::make_unique<UdpSocket>(fd, own, targets, std::vector<uint32_t>{LOOPBACK_IP});
        }
        report_unbound(first);
        return nullptr;
    }

private:
    uint16_t base_port_;
};

}  // namespace

std::unique_ptr<DatagramNetwork> make_lan_network(uint16_t base_port, const std::string& peers) {
    std::vector<Peer> list;
    size_t start = 0;
    // Splits on commas and skips empty entries; for example, "a,,b:5000" gives a at the base port
    // and b at 5000.
    while (start < peers.size()) {
        size_t comma = peers.find(',', start);
        std::string entry = peers.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? peers.size() : comma + 1;
        if (entry.empty()) continue;
        std::string host = entry;
        int port = -1;
        // The last colon separates the port.
        if (size_t colon = entry.rfind(':'); colon != std::string::npos) {
            host = entry.substr(0, colon);
            char* end = nullptr;
            long value = std::strtol(entry.c_str() + colon + 1, &end, 10);
            if (*end || value < 1 || value > 65535) {
                std::fprintf(stderr, "VYR_NET_PEERS: %s has no valid port; skipped\n", entry.c_str());
                continue;
            }
            port = int(value);
        }
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            std::fprintf(stderr, "VYR_NET_PEERS: %s cannot be resolved; skipped\n", host.c_str());
            continue;
        }
        // Only the first resolved address is used.
        list.push_back({ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr), port});
        freeaddrinfo(found);
    }
    return std::make_unique<LanNetwork>(base_port, std::move(list));
}

std::unique_ptr<DatagramNetwork> make_loopback_network(uint16_t base_port) {
    return std::make_unique<LoopbackNetwork>(base_port);
}

}  // namespace vyr::platform
