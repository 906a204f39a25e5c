// A link lost to a real-time time-out or to its carrier, told on standard error as well as on the
// screen: a player at a terminal, and a maintainer reading a run's output, see why the link went.
#pragma once

#include <initializer_list>

namespace vyr {

// The two-player screen's line after a serial link's loss, whatever its cause.
inline constexpr const char* LINK_LOST_LINE = "Data link lost - Resetting modem";

// One line, "vyr: " and the lines the screen shows for the loss, joined by " - " (blank ones left out).
void report_lost_link(std::initializer_list<const char*> lines);

// A serial link lost: the reason's line (a blank one for none) and the lost link's on the screen,
// both on stderr, and the link reset.
void show_lost_link(const char* reason);

}  // namespace vyr
