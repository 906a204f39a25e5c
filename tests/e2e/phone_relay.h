// A telephone line between two runs' modems, run by the test: the dialling modem's call comes to
// the relay, which rings the called modem and carries the call's bytes both ways, or drops the
// call when told, as an exchange cutting a line would; then it takes the next call.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial/serial_line.h"

namespace vyr::e2e {

class PhoneRelay {
public:
    // Takes calls on 127.0.0.1:`port`, one after another, and puts each through to the modem
    // taking calls on 127.0.0.1:`called`.
    PhoneRelay(int port, int called) : line_("tcp-listen:127.0.0.1:" + std::to_string(port)) {
        caller_ = platform::open_serial_target("relay", line_, 0);
        open_ = caller_ != nullptr;
        pump_ = std::thread([this, called] {
            while (!stop_) {
                // Either end hanging up ends the call for the other.
                if (called_ && (drop_ || !(caller_->data_set_ready() && called_->data_set_ready()))) {
                    caller_.reset();
                    called_.reset();
                    drop_ = false;
                    ++calls_ended_;
                    caller_ = platform::open_serial_target("relay", line_, 0);
                }
                if (!caller_) return;
                if (!called_) {
                    if (caller_->data_set_ready())
                        called_ = platform::open_serial_target("relay", "tcp:127.0.0.1:" + std::to_string(called), 0);
                    if (!called_) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        continue;
                    }
                    ++calls_put_through_;
                }
                const bool moved = carry(*caller_, *called_) | carry(*called_, *caller_);
                if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PhoneRelay() {
        stop_ = true;
        pump_.join();
    }
    PhoneRelay(const PhoneRelay&) = delete;
    PhoneRelay& operator=(const PhoneRelay&) = delete;

    bool open() const { return open_; }
    // The calls that came and reached the called modem's line.
    int calls_put_through() const { return calls_put_through_; }
    // Both ends of the call under way, or of the next one put through, are closed as soon as the
    // relay's thread gets to it.
    void drop() { drop_ = true; }
    // The calls that ended, dropped or hung up.
    int calls_ended() const { return calls_ended_; }

private:
    // Moves what waits from one end to the other; false when nothing did.
    static bool carry(platform::SerialLine& from, platform::SerialLine& to) {
        bool moved = false;
        for (int byte; (byte = from.read_byte()) >= 0; moved = true) to.write_byte(static_cast<uint8_t>(byte));
        return moved;
    }

    const std::string line_;
    std::unique_ptr<platform::SerialLine> caller_, called_;
    bool open_ = false;
    std::atomic<bool> stop_{false}, drop_{false};
    std::atomic<int> calls_put_through_{0}, calls_ended_{0};
    std::thread pump_;
};

}  // namespace vyr::e2e
