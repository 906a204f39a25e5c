/*
 * Holds the two-player link globals and a fixed screen buffer of twelve message lines. Lines fill
 * from the top and scroll up once all are used. Each change calls an optional redraw callback that
 * the screen registers.
 */
#include "source/sknet/two_player.h"

#include <cstdio>
#include <cstring>

namespace vyr {

int32_t linked_game = 0;
int32_t two_player_game_type = 1;
int32_t two_player_connect_type = CONNECT_DIRECT;
TwoPlayerChoices two_player_choices;

const char* const position_names[3][2] = {
    {"Red Leader", "Blue Leader"}, {"Leader", "Wingman"}, {"Pilot", "Gunner"}};
const char* const weather_names[4] = {"Clear", "Overcast", "Light Fog", "Thick Fog"};
const char* const start_time_names[2] = {"Day", "Night"};
const char* const difficulty_names[2] = {"No Crashing", "Crashing Enabled"};

namespace {
const char* const GAME_TYPE_NAMES[3] = {"Single Player", "Combat", "Single Missions"};
char lines[MODEM_MESSAGE_LINES][MODEM_MESSAGE_SIZE] = {};
int lines_used = 0;
ModemMessagesShown messages_shown = nullptr;

void show_lines() {
    if (messages_shown) messages_shown();
}
}  // namespace

// For example, type 5 or -1 reads as "Combat".
const char* game_type_name(int type) { return GAME_TYPE_NAMES[type >= 0 && type <= 2 ? type : 1]; }

void scroll_modem_messages() {
    std::memmove(lines[0], lines[1], sizeof lines - sizeof lines[0]);
    lines[MODEM_MESSAGE_LINES - 1][0] = '\0';
    if (lines_used > 0) --lines_used;
}

void add_modem_message(const char* text) {
    // Scrolling only when full keeps lines_used at most MODEM_MESSAGE_LINES, so the index below
    // stays in range.
    if (lines_used == MODEM_MESSAGE_LINES) scroll_modem_messages();
    // Text beyond 79 characters is cut.
    std::snprintf(lines[lines_used++], MODEM_MESSAGE_SIZE, "%s", text);
    show_lines();
}

void clear_modem_messages() {
    std::memset(lines, 0, sizeof lines);
    lines_used = 0;
    show_lines();
}

const char* modem_message_line(int line) {
    return line >= 0 && line < MODEM_MESSAGE_LINES ? lines[line] : "";
}

const char* last_modem_message() { return lines_used ? lines[lines_used - 1] : ""; }

void set_modem_messages_shown(ModemMessagesShown shown) { messages_shown = shown; }

}  // namespace vyr
