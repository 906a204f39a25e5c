// For the end-to-end tests: where this machine sees the aircraft. With VYR_AIRCRAFT_TRACE naming a
// file, every digest also appends a line there: the game clock, the moment by the machine's
// monotonic clock in milliseconds (so that two runs' lines can be set side by side whatever their
// game clocks did), the own aircraft's position, and for each other player's drone its position
// and the screen point its centre falls on in the player's last view rendered, never a sensor
// page's ("off" behind the eye or outside the screen, "out" when the drone is out of the world:
// shot down, or its player dropped); then each fixed-wing aircraft the computer flies, of any task
// (the other player's in a one-player game among them): its task's id and its index, position,
// speed in world units per second and "alive" or "destroyed"; and last the deathmatch score of
// each player number.
#pragma once

namespace vyr {

// Appends "clock 1200 real 5012345 own 1 2 3 player 1 4 5 6 at 320 240 computer 0.2 7 8 9 0 alive scores
// 0 1 0 ..." when the variable is set; true unless the line could not be written.
bool append_aircraft_trace();

}  // namespace vyr
