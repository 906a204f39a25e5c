/*
 * Tests datagram transport in two forms. One is an in-process DatagramHub whose channels hand
 * loopback addresses from fixed port blocks and whose seeded faults drop, duplicate and hold back
 * datagrams until later virtual clock periods. The other is a loopback network of real UDP
 * sockets. Further tests cover arrival watches, which call back from their own thread.
 * hold_to_real_time keeps virtual periods from outpacing wall time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/datagram/hub.h"
#include "platform/datagram/udp.h"
#include "platform/timer/timer.h"
#include "tests/support/loopback_port.h"

namespace vyr::platform {
namespace {

using Bytes = std::vector<uint8_t>;

// The datagrams waiting at `socket`, each as its first byte.
std::vector<int> drain(DatagramSocket& socket) {
    // receive returns a negative value once nothing waits, which ends the loop. Only each
    // datagram's first byte is kept.
    std::vector<int> firsts;
    uint8_t buffer[64];
    NetAddress from;
    while (socket.receive(buffer, sizeof buffer, from) >= 0) firsts.push_back(buffer[0]);
    return firsts;
}

class HubTest : public testing::Test {
protected:
    void SetUp() override {
        // Hub delays fall due by virtual periods, so each test runs on the virtual clock.
        set_clock_mode(ClockMode::VIRTUAL);
        start_periodic_timer(nullptr);
    }
    void TearDown() override { stop_periodic_timer(); }
    DatagramHub hub;
};

TEST_F(HubTest, BroadcastReachesTheChannelIncludingTheSenderButNoOtherChannel) {
    auto a = hub.open(0), b = hub.open(0), other = hub.open(1);
    ASSERT_TRUE(a && b && other);
    // Channel 0 begins at 4661 and channel 1 at 4677, a block of 16 ports each. Sockets in a
    // channel take consecutive ports.
    EXPECT_EQ(a->own_address(), (NetAddress{LOOPBACK_IP, 4661}));
    EXPECT_EQ(b->own_address(), (NetAddress{LOOPBACK_IP, 4662}));
    EXPECT_EQ(other->own_address(), (NetAddress{LOOPBACK_IP, 4677}));
    uint8_t block[3] = {7, 8, 9};
    a->broadcast(block, sizeof block);
    uint8_t buffer[2];
    NetAddress from;
    // The result is the datagram's full length even when the buffer truncates it.
    EXPECT_EQ(b->receive(buffer, sizeof buffer, from), 3) << "the full length, though only 2 bytes fit";
    EXPECT_EQ(from, a->own_address());
    EXPECT_EQ(a->receive(buffer, sizeof buffer, from), 3);
    // −1 means nothing is waiting.
    EXPECT_EQ(other->receive(buffer, sizeof buffer, from), -1);
}

TEST_F(HubTest, ChannelHoldsSixteenSocketsAndAClosedPortIsFreeAgain) {
    std::vector<std::unique_ptr<DatagramSocket>> sockets;
    for (int i = 0; i < PORTS_PER_LOOPBACK_CHANNEL; ++i) sockets.push_back(hub.open(0));
    EXPECT_TRUE(sockets.back());
    EXPECT_FALSE(hub.open(0));
    sockets[3].reset();
    auto again = hub.open(0);
    ASSERT_TRUE(again);
    // sockets[3] held port 4661 + 3, the lowest free port once it closes.
    EXPECT_EQ(again->own_address().port, 4664);
}

TEST_F(HubTest, FaultsRepeatForOneSeedAndDelaysFollowTheClock) {
    auto run = [&](uint32_t seed) {
        // A fresh hub per run, so each seed starts from the same state.
        DatagramHub faulty;
        faulty.set_faults({20, 20, 5, seed});
        auto sender = faulty.open(0), receiver = faulty.open(0);
        // Each datagram carries its index, 0..39, as its only byte.
        for (uint8_t i = 0; i < 40; ++i) sender->send_to(receiver->own_address(), &i, 1);
        std::vector<int> arrivals = drain(*receiver);
        EXPECT_LT(arrivals.size(), 40u) << "nothing was held back at period 0";
        // Five periods let the held datagrams fall due.
        advance_virtual_clock(5);
        for (int first : drain(*receiver)) arrivals.push_back(first);
        return arrivals;
    };
    std::vector<int> once = run(7);
    EXPECT_EQ(once, run(7));
    EXPECT_NE(once, run(8));
    std::vector<int> sorted = once;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(once, sorted) << "held datagrams arrive reordered";
    // Fewer than 40 distinct indices arrived.
    EXPECT_LT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 40) << "some were dropped";
    EXPECT_GT(once.size(), size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin()))
        << "some were duplicated";
}

// Real sockets on 127.0.0.1 only, at a port block well above the default.
class LoopbackTest : public testing::Test {
protected:
    static constexpr uint16_t BASE = 47100;
    std::unique_ptr<DatagramNetwork> network = make_loopback_network(BASE);
};

TEST_F(LoopbackTest, InstancesTakeTheFirstFreePortsAndHearEachOthersBroadcasts) {
    auto a = network->open(2), b = network->open(2);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->is_real());
    EXPECT_GT(b->own_address().port, a->own_address().port);
    // Channel 2's block is BASE + 32 to BASE + 47, sixteen ports per channel.
    EXPECT_GE(a->own_address().port, BASE + 32) << "channel 2's block";
    EXPECT_LT(b->own_address().port, BASE + 48);
    uint8_t block[1] = {42};
    a->broadcast(block, 1);
    for (DatagramSocket* socket : {b.get(), a.get()}) {
        uint8_t buffer[8];
        NetAddress from;
        int length = -1;
        // Real sockets deliver asynchronously, so this polls for up to 500 waits of 20 ms.
        for (int tries = 0; tries < 500 && length < 0; ++tries) {
            socket->wait_for_input(20);
            length = socket->receive(buffer, sizeof buffer, from);
        }
        EXPECT_EQ(length, 1);
        EXPECT_EQ(from, a->own_address()) << "the own broadcast returns from the own address";
    }
}

TEST_F(LoopbackTest, APortBlockBeyondTheLastPortCannotBeOpened) {
    testing::internal::CaptureStderr();
    // A block starting at 65530 cannot fit under port 65535. The failure must be reported on
    // stderr naming the base.
    EXPECT_FALSE(make_loopback_network(65530)->open(0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("65530"), std::string::npos);
}

// The watch calls from a thread of its own, while the test sends and reads on this one.
std::mutex arrival_mutex;
std::condition_variable arrival_condition;
int arrival_calls = 0;

void count_arrival() {
    {
        // The count changes under the lock, and waiters are notified after it is released.
        std::lock_guard lock(arrival_mutex);
        ++arrival_calls;
    }
    arrival_condition.notify_all();
}

int arrivals() {
    std::lock_guard lock(arrival_mutex);
    return arrival_calls;
}

// True once the watch has called more than `calls` times.
bool called_after(int calls) {
    std::unique_lock lock(arrival_mutex);
    // Waits up to 60 s, and false means the watch never called.
    return arrival_condition.wait_for(lock, std::chrono::seconds(60), [calls] { return arrival_calls > calls; });
}

TEST(ThreadedArrivalWatch, EveryArrivalIsFollowedByACallThatDatagramsWaitingBeforeTheWatchGetToo) {
    // The base port comes from free_udp_ports.
    auto network = make_loopback_network(uint16_t(free_udp_ports(47200, 16)));
    auto watched = network->open(0), sender = network->open(0);
    ASSERT_TRUE(watched && sender);
    uint8_t block[1] = {1};
    // Sent before the watch starts, so it is already waiting when the watch begins.
    sender->send_to(watched->own_address(), block, 1);
    ASSERT_TRUE(watched->call_on_arrival(count_arrival));
    ASSERT_TRUE(called_after(0)) << "the datagram that waited before the watch began";
    for (uint8_t next = 2; next <= 4; ++next) {
        std::vector<int> read = drain(*watched);
        // A snapshot taken after draining, so only a call for the next datagram satisfies the
        // wait.
        const int calls = arrivals();
        block[0] = next;
        sender->send_to(watched->own_address(), block, 1);
        EXPECT_TRUE(called_after(calls)) << int(next);
        for (int first : drain(*watched)) read.push_back(first);
        EXPECT_EQ(read.back(), next);
    }
    // A null callback ends the watch and reports success.
    EXPECT_TRUE(watched->call_on_arrival(nullptr));
    watched.reset();  // stops a watch: the socket's close stops it too
    // Hub sockets refuse a watch, since their datagrams fall due by the virtual clock rather than
    // by real arrival.
    EXPECT_FALSE(DatagramHub().open(0)->call_on_arrival(count_arrival)) << "the hub's datagrams fall due by the virtual clock";
}

TEST(ClockHold, VirtualPeriodsNeverRunAheadOfRealTimeWhileARealLinkIsOpen) {
    set_clock_mode(ClockMode::VIRTUAL);
    start_periodic_timer(nullptr);
    hold_to_real_time(true);
    auto start = std::chrono::steady_clock::now();
    advance_virtual_clock(20);
    auto elapsed = std::chrono::steady_clock::now() - start;
    hold_to_real_time(false);
    stop_periodic_timer();
    // 20 held periods taking at least 200 ms means no period ran in under 10 ms of real time.
    EXPECT_GE(elapsed, std::chrono::milliseconds(200));
}

TEST(ClockHold, ACatchUpRunsThePeriodsRealTimeMadeDueUnderAHoldAndNoneWithout) {
    using std::chrono::milliseconds;
    set_clock_mode(ClockMode::VIRTUAL);
    start_periodic_timer(nullptr);
    std::this_thread::sleep_for(milliseconds(50));
    // Unheld, the 50 ms sleep made nothing due.
    catch_up_held_clock();
    EXPECT_EQ(timer_periods(), 0u) << "an unheld virtual clock moves only when asked";

    hold_to_real_time(true);
    auto held = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(milliseconds(300));
    catch_up_held_clock();
    auto caught_up = std::chrono::steady_clock::now();
    uint64_t ran = timer_periods();
    advance_virtual_clock(10);
    auto after_ten = std::chrono::steady_clock::now();
    hold_to_real_time(false);
    stop_periodic_timer();

    // A 300 ms hold at 10 ms per period makes at least 30 periods due.
    EXPECT_GE(ran, 30u);
    EXPECT_LE(milliseconds(10) * ran, caught_up - held) << "a period ran ahead of real time";
    // After the catch-up, the next 10 periods have to wait for real time, so they take at least 80
    // ms, which allows some slack.
    EXPECT_GE(after_ten - caught_up, milliseconds(80)) << "the lag was still there to run the next periods at once";
}

}  // namespace
}  // namespace vyr::platform
