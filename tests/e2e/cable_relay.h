// A serial cable between two runs: a relay in the test carries the bytes between the ends the two
// runs open (pseudo-terminals, or TCP on 127.0.0.1), or cuts the cable when told.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial/serial_line.h"
#include "tests/e2e/capture.h"
#include "tests/support/loopback_port.h"
#include "tests/support/scratch.h"

namespace vyr::e2e {

// Copies what each end sends to the other; a cut cable carries nothing from the first byte on, a
// cable cut from one end nothing that end sends.
class CableRelay {
public:
    // `ends`: what each run's COM2 names, and what the relay opens for it (with a TCP port, held
    // until the relay listens on it).
    struct End {
        std::string com2, relay;
        std::shared_ptr<const LoopbackPort> port = {};
    };
    CableRelay(const std::array<End, 2>& ends, bool cut) : cut_(cut ? BOTH_WAYS : 0) {
        for (int side = 0; side < 2; ++side) ends_[side] = platform::open_serial_target("relay", ends[side].relay, 38400);
        pump_ = std::thread([this] {
            while (!stop_) {
                bool moved = false;
                for (int side = 0; side < 2; ++side)
                    for (int byte; (byte = ends_[side]->read_byte()) >= 0; moved = true)
                        if (!(cut_ & (1 << side))) ends_[1 - side]->write_byte(static_cast<uint8_t>(byte));
                if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~CableRelay() {
        stop_ = true;
        pump_.join();
    }
    bool open() const { return ends_[0] && ends_[1]; }
    // From now on nothing more passes (from `side` 0 or 1 only: what that end sends); mended, what
    // is sent from then on passes again.
    void cut() { cut_ = BOTH_WAYS; }
    void cut_from(int side) { cut_ |= 1 << side; }
    void mend() { cut_ = 0; }

private:
    std::unique_ptr<platform::SerialLine> ends_[2];
    static constexpr int BOTH_WAYS = 3;
    std::atomic<int> cut_;  // bit `side`: nothing from that end passes
    std::atomic<bool> stop_{false};
    std::thread pump_;
};

inline std::array<CableRelay::End, 2> pty_ends(const ScratchDirectory& dir) {
    const std::string alpha = (dir / "alpha_port").string(), bravo = (dir / "bravo_port").string();
    return {CableRelay::End{alpha, "pty:" + alpha}, CableRelay::End{bravo, "pty:" + bravo}};
}

inline std::array<CableRelay::End, 2> tcp_ends() {
    std::array<CableRelay::End, 2> ends;
    for (auto& end : ends) {
        auto held = std::make_shared<const LoopbackPort>();
        const std::string port = "127.0.0.1:" + held->text();
        end = {"tcp:" + port, "tcp-listen:" + port, held};
    }
    return ends;
}

// The two-player screen's message lines that hold text, from the top of the area, where the link
// reports.
inline int modem_message_lines(const Capture& c) {
    int lines = 0;
    for (int line = 0; line < 12; ++line) {
        bool inked = false;
        for (int y = 203 + 11 * line; y < 212 + 11 * line && !inked; ++y)
            for (int x = 12; x < 300 && !inked; ++x) {
                const auto pixel = c.at(x, y);
                inked = pixel[0] + pixel[1] + pixel[2] > 300;
            }
        if (inked) lines = line + 1;
    }
    return lines;
}

}  // namespace vyr::e2e
