/*
 * Plays occasional random radio chatter outside quick start, training and the listed network
 * modes. Each call to play_radio_chatter may draw a sample row, refuse it if it is never spoken or
 * held back, and otherwise play it and set next_chatter_time. Before 24000 ticks the only chatter
 * is one opening call, remembered in opening_call_made.
 */
#include "source/weapons/radio_chatter.h"

#include <algorithm>
#include <iterator>

#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/gameplay/game_flow.h"
#include "source/sound/triggers.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

int32_t opening_call_made = 0;
int32_t next_chatter_time = 0;

namespace {

constexpr int FIRST_CHATTER_ROW = 51;
constexpr int CHATTER_ROWS = 80;
constexpr int OPENING_CALL_ROW = 59;
constexpr int32_t OPENING_PERIOD_END = 24000;  // ticks: the first two minutes
constexpr int32_t QUIET_PERIOD_END = 48000;

// Rows the chatter never speaks, and those it keeps back until the fourth minute.
constexpr int NEVER_SPOKEN[] = {59, 61, 62, 65, 69, 74, 91, 99, 100, 107, 108, 117, 119, 121, 123, 125, 126, 130};
constexpr int SPOKEN_LATE[] = {52, 60, 78, 89, 98, 102, 103, 104, 105, 110, 111, 112, 113, 122, 124, 127, 128};

bool listed(const int* first, const int* last, int row) { return std::find(first, last, row) != last; }

bool chatter_allowed() {
    const int flow = get_game_flow();
    if (flow == FLOW_QUICK_START || flow == FLOW_TRAINING) return false;
    if (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG) return false;
    // Only at normal time rate, and not before the time set by the last chatter.
    return time_acceleration_request == 1 && game_clock >= next_chatter_time;
}

}  // namespace

// A refused draw leaves next_chatter_time alone, so the next step draws again.
void play_radio_chatter() {
    if (!chatter_allowed()) return;
    // For a non-negative draw the row is 51..130.
    int row = FIRST_CHATTER_ROW + next_game_random() % CHATTER_ROWS;
    if (listed(std::begin(NEVER_SPOKEN), std::end(NEVER_SPOKEN), row)) return;
    if (game_clock < OPENING_PERIOD_END) {
        // In the opening period, a draw not in NEVER_SPOKEN becomes the single opening call; after
        // it, every draw before 24000 is refused.
        if (opening_call_made) return;
        opening_call_made = 1;
        row = OPENING_CALL_ROW;
    } else if (game_clock < QUIET_PERIOD_END && listed(std::begin(SPOKEN_LATE), std::end(SPOKEN_LATE), row)) {
        return;
    }
    play_radio_sample(row);
    // The next chatter comes 4000 to 7999 ticks later for a non-negative draw.
    next_chatter_time = game_clock + 4000 + next_game_random() % 4000;
}

}  // namespace vyr
