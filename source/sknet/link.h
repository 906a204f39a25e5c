// The linked game as the flight sees it: the synchronised start, the frames sent and received
// each frame, the flag capture, leaving, and the player's crash and restart. The frame exchange,
// the client-server roles, the set-up exchange and the network flight's messages declare the rest
// of what the flight calls, each in its own header.
#pragma once

#include <cstdint>

#include "library/system/key.h"

namespace vyr {

// A network peer's take-off sends its start position at once and every START_RESEND_TICKS until
// the other machines' came, and gives the network game up after the START_SENDS-th.
inline constexpr int32_t START_RESEND_TICKS = 2000, START_SENDS = 7;
inline constexpr int32_t TAKE_OFF_WAIT_TICKS = START_SENDS * START_RESEND_TICKS;

// 1 from the player's crash until his flight ends or a network game restarts him: his aircraft
// stands where it came down.
extern int32_t player_out_of_play;
// A key that flies the aircraft or acts through it: taken and refused while he is out of play.
template <HotKeyHandler key>
int in_play_only(int key_code) {
    return player_out_of_play ? 1 : key(key_code);
}

// Before and after the flight.
void start_linked_flight();
void announce_leaving();

// Per frame.
void send_link_frame();
// The render poll hook: the linked machine's messages of the frame.
void receive_link_frame();
void check_flag_captured();
void idle_modem_hook();

// After the player's crash or ejection: told to the other machines; a network game's aircraft
// restarted.
void report_crash();
void restart_user_aircraft();

}  // namespace vyr
