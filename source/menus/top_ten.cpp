/*
 * Keeps two top-ten score tables, one for ground and one for air quick starts, in the preferences,
 * and shows the chosen one on the quick-start screen. enter_top_ten_score slots a finished score
 * into its table and opens name entry on that row; key events on that row's text then edit the
 * name through enter_top_ten_name until Enter closes the entry. Every refresh rewrites the texts
 * from the table and saves both tables; until create_top_ten_objects has run, a refresh shows no
 * rows.
 */
#include "source/menus/top_ten.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/config/prefs.h"
#include "library/graphics/font.h"
#include "library/ui/route.h"
#include "library/ui/setattr.h"
#include "library/ui/utext.h"
#include "source/gameplay/quick_start.h"
#include "source/menus/front_end.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/screens.h"

namespace vyr {

TopTenEntry ground_top_ten[TOP_TEN_ROWS];
TopTenEntry air_top_ten[TOP_TEN_ROWS];
// Row whose name is being typed, or -1 when none; it also picks the row shown highlighted.
int32_t editing_row = -1;

namespace {

constexpr int FIRST_ROW_Y = 90;
constexpr int ROW_STEP = 20;
constexpr int NAME_X = 65;
constexpr int SCORE_X = 285;
constexpr int KEY_BACKSPACE = 8, KEY_ENTER = 10, KEY_ESCAPE = 27;

UiObject* name_texts[TOP_TEN_ROWS] = {};
UiObject* score_texts[TOP_TEN_ROWS] = {};
UiObject* last_score_text = nullptr;
// The table a name entry was opened in; null while no entry is open.
TopTenEntry* entry_table = nullptr;

// Quick-start kind 2 selects the ground table; every other kind selects the air table.
TopTenEntry* selected_table() { return quick_start_kind == 2 ? ground_top_ten : air_top_ten; }

// Keys are numbered from 1, so row 0 of the air table is "Quick Start Score (Air) 1". A missing
// score stays 0 and a missing name becomes "Blank".
void load_table(TopTenEntry* table, const char* kind) {
    for (int i = 0; i < TOP_TEN_ROWS; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "Quick Start Score (%s) %d", kind, i + 1);
        int score = 0;
        get_pref_int(key, &score);
        table[i].score = score;
        std::snprintf(key, sizeof key, "Quick Start Name (%s) %d", kind, i + 1);
        if (!get_pref_string(key, table[i].name, TOP_TEN_NAME_SIZE)) std::snprintf(table[i].name, TOP_TEN_NAME_SIZE, "Blank");
    }
}

void save_table(const TopTenEntry* table, const char* kind) {
    for (int i = 0; i < TOP_TEN_ROWS; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "Quick Start Score (%s) %d", kind, i + 1);
        set_pref_int(key, table[i].score);
        std::snprintf(key, sizeof key, "Quick Start Name (%s) %d", kind, i + 1);
        set_pref_string(key, table[i].name);
    }
}

// The entry's name after one key.
void edit_name(char* name, int c) {
    // Appending writes name[length + 1], so TOP_TEN_NAME_SIZE must be at least TOP_TEN_NAME_LIMIT
    // + 2. Backspace on an empty name does nothing, Escape empties the name, and keys past the
    // limit are dropped.
    const size_t length = std::strlen(name);
    if (c == KEY_BACKSPACE) {
        if (length) name[length - 1] = 0;
    } else if (c == KEY_ESCAPE) {
        name[0] = 0;
    } else if (length < size_t(TOP_TEN_NAME_LIMIT)) {
        name[length] = char(c);
        name[length + 1] = 0;
    }
}

}  // namespace

void load_top_ten() {
    load_table(ground_top_ten, "Ground");
    load_table(air_top_ten, "Air");
    // Loading also clears the pending quick-start score.
    quick_start_score = 0;
}

void save_top_ten() {
    save_table(ground_top_ten, "Ground");
    save_table(air_top_ten, "Air");
}

void enter_top_ten_score() { enter_top_ten_score(quick_start_score); }

void enter_top_ten_score(int score) {
    // The last score is shown even when it does not reach the table.
    if (last_score_text) {
        set_ui_text(last_score_text, std::to_string(score).c_str());
        show_ui_object(last_score_text, 1);
    }
    TopTenEntry* table = selected_table();
    entry_table = nullptr;
    // Zero never enters; a score equal to the bottom row's still enters and pushes that row out.
    if (score == 0 || score < table[TOP_TEN_ROWS - 1].score) {
        editing_row = -1;
        return;
    }
    // Inserts from the bottom: each row scoring lower moves down one, and the bottom entry is
    // overwritten. Example: last three rows 500, 400, 300 and score 450: 400 moves to the bottom,
    // 450 takes its place and 300 is lost. A tie stays below the equal score. Rows that move lose
    // their highlight.
    int row = TOP_TEN_ROWS - 1;
    while (row > 0 && table[row - 1].score < score) {
        if (name_texts[row]) set_ui_attrs(name_texts[row], ATTR_SELECTED_LINE, -1);
        table[row] = table[row - 1];
        --row;
    }
    table[row].score = score;
    // The new row is named after the current pilot, or left empty when the log has no name.
    const char* pilot = get_log_name(current_pilot_log);
    std::snprintf(table[row].name, TOP_TEN_NAME_SIZE, "%s", pilot ? pilot : "");
    editing_row = row;
    entry_table = table;
    // Keys now go to this row's name text, whose notify is enter_top_ten_name.
    ui_key_focus = name_texts[row];
}

void show_top_ten_screen() { refresh_top_ten_lists(); }

void create_top_ten_objects() {
    for (int i = 0; i < TOP_TEN_ROWS; ++i) {
        // Rows sit 20 pixels apart from y 90, so row 3 is at y 150.
        const int y = FIRST_ROW_Y + ROW_STEP * i;
        name_texts[i] = create_ui_object(UI_TEXT, quick_start_screen, "List of Top Ten names", ATTR_POS, NAME_X, y,
                                         ATTR_SIZE, 285, 20, ATTR_FONT, &menu_font_tall, ATTR_TOP_LINE, 0, ATTR_SHADOW,
                                         1, ATTR_AT_BACK, 1, ATTR_SELECTABLE, 1, ATTR_TEXT_INSET, 1, ATTR_NOTIFY,
                                         enter_top_ten_name, ATTR_NOTIFY_EVENT, EV_KEY);
        score_texts[i] = create_ui_object(UI_TEXT, quick_start_screen, "List of Top Ten scores", ATTR_POS, SCORE_X, y,
                                          ATTR_SIZE, 60, 20, ATTR_FONT, &menu_font_tall, ATTR_TOP_LINE, 0, ATTR_SHADOW,
                                          1, ATTR_ON_TOP, 1, ATTR_INPUT, 0);
    }
    last_score_text = create_ui_object(UI_TEXT, quick_start_screen, "Last score", ATTR_POS, 191, 362, ATTR_SIZE, 60, 20,
                                       ATTR_FONT, &menu_font_tall, ATTR_TOP_LINE, 0, ATTR_SHADOW, 1, ATTR_TEXT_INSET, 1,
                                       ATTR_ON_TOP, 1, ATTR_INPUT, 0);
}

void refresh_top_ten_lists() {
    const TopTenEntry* table = selected_table();
    select_font(&menu_font_tall);
    const int w = get_char_width('0');
    for (int i = 0; i < TOP_TEN_ROWS && name_texts[i]; ++i) {
        const int y = FIRST_ROW_Y + ROW_STEP * i;
        const std::string score = std::to_string(table[i].score);
        const int n = int(score.size());
        // Right-aligns the score so its right edge sits ten digit widths after SCORE_X. Example:
        // digit width 8 and "1234" give x 285 + 80 - 32 = 333 and width 35.
        move_ui_object(score_texts[i], SCORE_X + 10 * w - n * w, y);
        resize_ui_object(score_texts[i], n * w + 3, 18);
        set_ui_text(score_texts[i], score.c_str());
        set_ui_text(name_texts[i], table[i].name);
        set_ui_attrs(name_texts[i], ATTR_SELECTED_LINE, i == editing_row ? 0 : -1);
    }
    // The text cursor shows only while an entry is open; null hides it.
    place_text_cursor(editing_row >= 0 && entry_table ? ui_key_focus : nullptr);
    // Saving on each refresh stores every typed key, not only a new entry.
    save_top_ten();
}

void enter_top_ten_name(UiObject*, Event& event) {
    const int c = event.x;
    // Keys with the high bit set, zero, and any key arriving while no entry is open are ignored.
    if ((c & 0x80) || c == 0 || !entry_table || editing_row < 0) return;
    if (c == KEY_ENTER) {
        // Enter closes the entry: the cursor moves off screen and, with entry_table null, later
        // keys are ignored; editing_row is kept, so the row stays highlighted.
        set_text_cursor(-100, 100, 0);
        ui_key_focus = nullptr;
        entry_table = nullptr;
    } else {
        edit_name(entry_table[editing_row].name, c);
    }
    refresh_top_ten_lists();
}

}  // namespace vyr
