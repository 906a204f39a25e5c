// The quit signals: Ctrl+C (SIGINT), kill (SIGTERM) and a closed terminal (SIGHUP) ask the program
// to end through its own exit path, whichever window it has. The message loop hears them and
// passes the first on to the window procedure as a quit.
#pragma once

#include <chrono>

namespace vyr::platform {

// Takes the quit signals from now on, for the rest of the process. A signal ignored when the
// program started (nohup, a background job) stays ignored, as its starter asked. Only the
// player's second Ctrl+C ends the process at once; any other second signal lets the exit save.
void catch_quit_signals();

// Whether a quit signal has been taken.
bool quit_signal_taken();
// True once, after the first quit signal: the message loop then passes the quit on.
bool quit_signal_to_pass_on();

// How long a message loop may wait for its own events before it looks for a quit signal.
constexpr std::chrono::milliseconds QUIT_SIGNAL_HEARD_WITHIN{100};

}  // namespace vyr::platform
