/*
 * Fills and draws the three lines of the cockpit data display. fill_message_lines chooses what the
 * lines hold each frame: noise when the data display has failed, else the messages the pool hands
 * over, else a status text. draw_message_area upper-cases the lines and draws them over the
 * display background, in a colour that can flicker with the electrics. Both functions keep their
 * random seeds in file statics.
 */
#include "source/avionics/messages.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "library/debug/fatal.h"
#include "library/graphics/font.h"
#include "library/graphics/rect.h"
#include "library/graphics/screen.h"
#include "library/maths/random.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/panel_art.h"
#include "source/avionics/views.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/drone/drone.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/quick_start.h"
#include "source/weapons/stores.h"
#include "source/weapons/system_damage.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

char message_lines[MESSAGE_LINES][256];

namespace {

constexpr const char* SOURCE = "source/avionics/commspan";
int32_t message_seed = 0;
int32_t flicker_seed = 0;

constexpr int DISPLAY_X = 737, DISPLAY_Y = 233, DISPLAY_RIGHT = 838, DISPLAY_BOTTOM = 263, LINE_STEP = 10;
constexpr uint8_t TEXT_COLOUR = 222;
constexpr int32_t FLICKER_FIRST_TICKS = 2000, FLICKER_AGAIN_TICKS = 120000;

void blank_lines() {
    // Each line becomes 17 spaces and a terminator.
    for (char* line : message_lines) {
        std::memset(line, ' ', MESSAGE_LINE_LENGTH);
        line[MESSAGE_LINE_LENGTH] = '\0';
    }
}

// `label` then `value` right-aligned in the line's 17 characters, or run together when too long.
void write_padded(char* line, const char* label, const char* value) {
    // "SCORE:" and "120" give pad 17 - 6 - 3 = 8, filling the line exactly; a negative pad prints
    // the two parts together.
    const int pad = MESSAGE_LINE_LENGTH - int(std::strlen(label)) - int(std::strlen(value));
    std::snprintf(line, 256, "%s%*s%s", label, pad > 0 ? pad : 0, "", value);
}

void fill_status_lines() {
    if (get_game_flow() == FLOW_QUICK_START) {
        std::snprintf(message_lines[0], 256, " --QUICKSTART--");
        char score[16];
        std::snprintf(score, sizeof score, "%d", quick_start_score);
        write_padded(message_lines[1], "SCORE:", score);
        const bool named = selected_weapon >= 0 && selected_weapon < WEAPON_NAME_COUNT;
        write_padded(message_lines[2], "WPN:", named ? weapon_names[selected_weapon] : "");
        return;
    }
    const Waypoint* steerpoint = user_drone ? get_drone_current_waypoint(user_drone) : nullptr;
    // The steerpoint letter, its speed over 432 and its altitude over 256, in the fixed widths the
    // line fits.
    if (steerpoint)
        std::snprintf(message_lines[0], 256, " %c:%4dKt:%5dFt", steerpoint->letter, steerpoint->speed / 432,
                      steerpoint->z / 256);
    else
        std::snprintf(message_lines[0], 256, "%*s", MESSAGE_LINE_LENGTH, "");
    std::snprintf(message_lines[1], 256, "%s %s %s", get_ils_airfield_label(), get_ils_frequency_text(),
                  get_ils_runway_text());
}

uint8_t message_colour() {
    if (!electrics_flickering()) return TEXT_COLOUR;
    const int r = next_random(flicker_seed) % 5;
    // Residues 0 to 2 of five keep the normal colour; 3 and 4 give colours 216 and 210 for the
    // whole frame.
    return r <= 2 ? TEXT_COLOUR : r == 3 ? 216 : 210;
}

}  // namespace

int electrics_flickering() {
    if (!has_failure(FAIL_ELECTRICS)) return 0;
    // Measured from the two failure times the failure records keep.
    return game_clock - electrics_first_failure_time < FLICKER_FIRST_TICKS ||
           game_clock - electrics_second_failure_time > FLICKER_AGAIN_TICKS;
}

void init_message_area() {
    clear_message_pool();
    blank_lines();
}

void fill_message_lines() {
    if (has_failure(FAIL_DATA_DISPLAY)) {
        for (char* line : message_lines) {
            // Each character is 32 plus a residue of 59, new every frame.
            for (int i = 0; i < MESSAGE_LINE_LENGTH; ++i) line[i] = char(32 + next_random(message_seed) % 59);
            line[MESSAGE_LINE_LENGTH] = '\0';
        }
        return;
    }
    const char* texts[MESSAGE_LINES];
    const int shown = show_first_messages(texts, MESSAGE_LINES);
    if (shown == 0) {
        fill_status_lines();
        return;
    }
    // Blanked first, so lines past the last message show spaces.
    blank_lines();
    // Copied up to 255 characters; the clip rectangle hides whatever runs past the display.
    for (int i = 0; i < shown; ++i) std::snprintf(message_lines[i], 256, "%s", texts[i]);
}

void draw_message_area() {
    fill_message_lines();
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char* line : message_lines)
        for (char* c = line; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    if (view_mode != VIEW_COCKPIT) report_fatal_error("Unknown view mode.", SOURCE, __LINE__);
    // The panel keeps what was drawn on it: the lines go over a fresh background each frame.
    const PanelPicture& background = cockpit_art[ART_DATA_DISPLAY];
    if (background.pixels) blit_opaque(background.x, background.y, background.width, background.height, background.pixels, 0);
    // Clipped to the display, so long lines stop at its edge.
    set_clip_rect(DISPLAY_X, DISPLAY_Y, DISPLAY_RIGHT, DISPLAY_BOTTOM);
    select_font(&font_large);
    text_colour = message_colour();
    for (int i = 0; i < MESSAGE_LINES; ++i) {
        text_x = DISPLAY_X;
        // Lines sit LINE_STEP pixels apart, starting at DISPLAY_Y.
        text_y = DISPLAY_Y + i * LINE_STEP;
        draw_text(message_lines[i]);
    }
    // Colour and clip are restored for later text drawing.
    text_colour = TEXT_COLOUR;
    reset_clip_rect();
}

}  // namespace vyr
