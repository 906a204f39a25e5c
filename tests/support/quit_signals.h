// The quit signals of a game a test starts: nohup and a shell's background job start the suite
// with some ignored, and a game inherits that, so each child is given their default action.
#pragma once

#include <signal.h>

namespace vyr {

// For a forked child before its exec (async-signal-safe): SIGINT, SIGTERM and SIGHUP at their
// default action and unblocked. A test that wants one ignored says so in its own launcher.
inline void default_quit_signals() {
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigset_t quit;
    sigemptyset(&quit);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &default_action, nullptr);
        sigaddset(&quit, signal);
    }
    sigprocmask(SIG_UNBLOCK, &quit, nullptr);
}

}  // namespace vyr
