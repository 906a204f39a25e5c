// The cockpit's message pool: 16 messages kept in priority order, posted from every floor of the
// flight; the data display (avionics/messages.h) shows the first three.
#pragma once

namespace vyr {

constexpr int MESSAGE_NODES = 16;

// All 16 nodes free.
void clear_message_pool();
// Shows `text` (at most 31 characters kept) at a priority for a time to live in ticks of 1/200 s;
// dropped without a word when all 16 nodes are active. Equal priorities show in posting order.
void post_message(const char* text, int priority, int time_to_live);
// Shown until removed: `text` is kept, not copied, and must outlive the message. Dropped when the
// pool is full or an equal text is already up.
void add_persistent_message(const char* text, int priority);
// The first persistent message whose text equals `text` (any pointer to equal characters).
void remove_persistent_message(const char* text);
// Once a simulation step: each message on a line loses the frame's ticks (at least 1); a message
// that is not on a line waits unaged.
void age_messages();
// The texts of the first `lines` active messages, which are marked shown and every later one not;
// their number, 0 when none is active.
int show_first_messages(const char* texts[], int lines);

}  // namespace vyr
