/*
 * Simulates loopback datagrams inside the process for tests. Each open socket is an inbox, keyed
 * by its port, in one State that the hub and its sockets share through a shared_ptr. A send copies
 * the data into the target inbox with a due timer period, and receive hands out the earliest
 * datagram that is due. Drops, duplicates and delays are drawn from a seeded linear congruential
 * generator, so the same seed and call order give the same draws.
 */
#include "platform/datagram/hub.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/timer/timer.h"

namespace vyr::platform {

namespace {

struct Arrival {
    uint64_t due;  // timer period from which it can be received
    // Send counter that breaks ties between datagrams due in the same period, so they come out in
    // send order.
    uint64_t order;
    NetAddress from;
    std::vector<uint8_t> data;
};

}  // namespace

struct DatagramHub::State {
    uint16_t base_port;
    HubFaults faults;
    uint32_t random;
    uint64_t sent = 0;
    std::map<uint16_t, std::vector<Arrival>> inboxes;  // by port: the sockets open

    // Always advances the generator and uses the bits above the lowest eight; a range of 0 or less
    // yields 0. For example, max_delay_periods 0 leads to draw(1), which is always 0.
    int draw(int range) {
        random = random * 1103515245u + 12345u;
        return range > 0 ? int((random >> 8) % uint32_t(range)) : 0;
    }

    // Example: base 4661 and port 4680 give (19)/16 = channel 1.
    int channel_of(uint16_t port) const { return (port - base_port) / PORTS_PER_LOOPBACK_CHANNEL; }

    void deliver(const NetAddress& from, uint16_t port, const uint8_t* data, size_t length) {
        auto inbox = inboxes.find(port);
        // A datagram to a port with no open socket is lost without a draw; the drop draw happens
        // only when the inbox exists.
        if (inbox == inboxes.end() || draw(100) < faults.drop_percent) return;
        int copies = draw(100) < faults.duplicate_percent ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            // Each copy draws its own delay, so a duplicate may fall due before the first copy;
            // with max_delay_periods 3 the due period is now plus 0 to 3.
            uint64_t due = timer_periods() + uint64_t(draw(faults.max_delay_periods + 1));
            inbox->second.push_back({due, sent++, from, std::vector<uint8_t>(data, data + length)});
        }
    }
};

namespace {

class HubSocket : public DatagramSocket {
public:
    HubSocket(std::shared_ptr<DatagramHub::State> state, NetAddress own) : state_(std::move(state)), own_(own) {
        // Creating the empty inbox marks the port as taken for open() and makes it a broadcast
        // target.
        state_->inboxes[own.port];
    }
    // Datagrams still waiting for this socket are discarded with its inbox.
    ~HubSocket() override { state_->inboxes.erase(own_.port); }

    NetAddress own_address() const override { return own_; }

    void send_to(const NetAddress& to, const uint8_t* data, size_t length) override {
        // Only the loopback address reaches the hub; a send to any other address is silently lost.
        if (to.ip == LOOPBACK_IP) state_->deliver(own_, to.port, data, length);
    }

    void broadcast(const uint8_t* data, size_t length) override {
        // The sender's own port belongs to its channel, so its own broadcast comes back to it.
        std::vector<uint16_t> ports;
        for (const auto& [port, inbox] : state_->inboxes)
            if (state_->channel_of(port) == state_->channel_of(own_.port)) ports.push_back(port);
        for (uint16_t port : ports) state_->deliver(own_, port, data, length);
    }

    int receive(uint8_t* buffer, size_t capacity, NetAddress& from) override {
        std::vector<Arrival>& inbox = state_->inboxes[own_.port];
        uint64_t now = timer_periods();
        auto next = inbox.end();
        // Takes the lowest (due, order) among the datagrams that are due, not the first in the
        // vector, because delays let a later send fall due earlier.
        for (auto it = inbox.begin(); it != inbox.end(); ++it)
            if (it->due <= now && (next == inbox.end() || std::tie(it->due, it->order) < std::tie(next->due, next->order)))
                next = it;
        if (next == inbox.end()) return -1;
        from = next->from;
        int length = int(next->data.size());
        // Copies at most capacity bytes but returns the full length.
        std::copy_n(next->data.begin(), std::min(next->data.size(), capacity), buffer);
        inbox.erase(next);
        return length;
    }

    bool is_real() const override { return false; }
    void wait_for_input(int) override {}
    bool call_on_arrival(void (*)()) override { return false; }

private:
    std::shared_ptr<DatagramHub::State> state_;
    NetAddress own_;
};

}  // namespace

DatagramHub::DatagramHub(uint16_t base_port) : state_(std::make_shared<State>()) {
    state_->base_port = base_port;
    // The generator starts from the seed of the default faults; set_faults restarts it from the
    // new seed.
    state_->random = state_->faults.seed;
}

DatagramHub::~DatagramHub() = default;

std::unique_ptr<DatagramSocket> DatagramHub::open(int channel) {
    // Channel c owns ports base + 16c to base + 16c + 15, and the first port without an inbox is
    // taken. For example, base 4661 and channel 1 try 4677 to 4692. The result is null when all
    // sixteen are taken or the range passes 65535.
    int first = state_->base_port + PORTS_PER_LOOPBACK_CHANNEL * channel;
    for (int port = first; port < first + PORTS_PER_LOOPBACK_CHANNEL && port <= 65535; ++port)
        if (!state_->inboxes.count(uint16_t(port))) return open_at({LOOPBACK_IP, uint16_t(port)});
    return nullptr;
}

std::unique_ptr<DatagramSocket> DatagramHub::open_at(NetAddress address) {
    // Rejects an address that is not loopback, or a port that is already open.
    if (address.ip != LOOPBACK_IP || state_->inboxes.count(address.port)) return nullptr;
    return std::make_unique<HubSocket>(state_, address);
}

void DatagramHub::set_faults(const HubFaults& faults) {
    state_->faults = faults;
    state_->random = faults.seed;
}

}  // namespace vyr::platform
