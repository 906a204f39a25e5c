#include "platform/window/quit_signals.h"

#include <signal.h>

#include <atomic>

namespace vyr::platform {

namespace {

// A closed terminal (SIGHUP) is asked as SIGTERM asks.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> quit_signals{0};  // taken so far
static_assert(std::atomic<int>::is_always_lock_free, "counted in a signal handler");
std::atomic<bool> passed_on{false};

void on_quit_signal(int signal) {
    // A closed terminal hangs up twice (the shell passes it on, then the kernel), and the exit must
    // go on to save.
    if (quit_signals.fetch_add(1) == 0 || signal != SIGINT) return;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGINT, &fallback, nullptr);
    raise(SIGINT);
}

}  // namespace

void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : QUIT_SIGNALS) {
        struct sigaction was = {};
        sigaction(signal, nullptr, &was);
        if (was.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

bool quit_signal_taken() { return quit_signals.load() != 0; }

bool quit_signal_to_pass_on() { return quit_signal_taken() && !passed_on.exchange(true); }

}  // namespace vyr::platform
