// The cockpit message lines: the three most important messages of the pool (message_pool.h) shown
// on the data display's three lines, a status line when none is active.
#pragma once

namespace vyr {

constexpr int MESSAGE_LINE_LENGTH = 17;
constexpr int MESSAGE_LINES = 3;

// The three lines as last filled; longer than MESSAGE_LINE_LENGTH only for a long message, which
// the display clips.
extern char message_lines[MESSAGE_LINES][256];

// The message pool emptied and the lines blank; also empties the area mid-flight.
void init_message_area();
// The lines for this frame: random characters with the data display failed, else the first three
// messages (marked shown), else the status line.
void fill_message_lines();
// Every cockpit frame, into the panel picture: the lines in upper case on the data display, their
// colour flickering in the first 10 s and after 10 min of an electrics failure. Fatal outside
// the cockpit view.
void draw_message_area();
// 1 in the first 10 s and after 10 min of an electrics failure, while the cockpit's lights and
// the message lines flicker.
int electrics_flickering();

}  // namespace vyr
