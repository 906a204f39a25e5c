// Every label of the front end that the screens give a fixed place, drawn in the menu font, stays
// inside its box: nothing cut at a button's edge, under the next label or past a window's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "library/3dvisual/view.h"
#include "library/graphics/display.h"
#include "library/graphics/font.h"
#include "library/graphics/screen.h"
#include "library/ui/object.h"
#include "library/ui/uoaccess.h"
#include "library/ui/utext.h"
#include "source/base/language.h"
#include "source/controls.h"
#include "source/menus/control_devices.h"
#include "source/menus/logs/log_screen.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/missions/payload.h"
#include "source/menus/missions/payload_screen.h"
#include "source/menus/screens.h"
#include "source/mission/mission_data.h"
#include "source/models/flight_model.h"
#include "tests/source/menus/menu_objects.h"
#include "tests/source/mission/payload_fixture.h"

namespace vyr {
namespace {

constexpr int CLUSTER_BOMB = 18;  // a store of the generated payload that hangs in salvoes
constexpr int TEXT_INSET = 3;     // of a text drawn with ATTR_TEXT_INSET
constexpr int SAME_ROW = 8;       // objects whose tops are nearer stand on one row
// Where the payload board lets stores hang: its lettering, the "PAYLOAD" title, stands clear of it.
constexpr struct {
    int x0, y0, x1, y1;
} HUNG_STORES = {0, 190, 491, 440};

bool in_menu_font(const UiObject* object) {
    return object->font == &menu_font || object->font == &menu_font_tall || object->font == &menu_font_compact;
}

// The last column a label may ink. A button centres its label within its bevel; a text runs from
// its left edge (past its inset) up to its own right edge, the next object to its right on its
// rows, and its parents' frames.
int right_limit(const UiObject* object) {
    if (object->type != UI_TEXT) return object->x1 - 1;
    int limit = object->x1;
    for (const UiObject* up = object->parent; up; up = up->parent) limit = std::min(limit, up->x1 - 1);
    for (const UiObject* other = object->parent->first_child; other; other = other->next_sibling)
        if (other != object && other->x0 > object->x0 && std::abs(other->y0 - object->y0) < SAME_ROW)
            limit = std::min(limit, other->x0 - 1);
    return limit;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

// The first and last rows of a line that the font's glyphs ink, from the line's top.
std::pair<int, int> inked_rows(const Font* font) {
    constexpr int ABOVE = 16;  // room for a routine that draws above the line's top
    Screen* screen = create_screen(16, 3 * ABOVE);
    select_screen(screen);
    int top = 3 * ABOVE, bottom = -1;
    for (int c = ' '; c <= '~'; ++c) {
        clear_screen(0);
        font->glyph(c, 0, ABOVE, 1);
        for (int y = 0; y < 3 * ABOVE; ++y)
            for (int x = 0; x < 16; ++x)
                if (screen->pixels[y * (screen->width + screen->row_pad) + x]) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    }
    destroy_screen(screen);
    return {top - ABOVE, bottom - ABOVE};
}

std::set<std::string> overflows;

// A list the player picks lines from shows each line it draws whole: the last one drawn is not
// cut by the list's foot, nor the first by its head.
void find_cut_lines(UiObject* list) {
    layout_ui_text(list);
    select_font(list->font);
    const int line_height = get_line_height();
    const auto [top, bottom] = inked_rows(list->font);
    for (int line = 0; line < list->line_count - list->param2; ++line) {
        const int y = list->y0 + line * line_height;
        if (y > list->y1) break;
        if (y + top < list->y0 || y + bottom > list->y1)
            overflows.insert("line " + std::to_string(line) + " of " + list->name + " is cut at its " +
                             (y + top < list->y0 ? "head" : "foot"));
    }
}

// Each label of the tree under `from` that is wider than its box, and each list's line that its
// box cuts, said once.
void find_overflows(UiObject* from) {
    for (UiObject* object = from->first_child; object; object = object->next_sibling) {
        find_overflows(object);
        if (object->type == UI_TEXT && (object->flags & UIF_SELECTABLE) && object->text && in_menu_font(object))
            find_cut_lines(object);
        const bool label = object->type == UI_BUTTON || object->type == UI_RADIO || object->type == UI_TOGGLE ||
                           (object->type == UI_TEXT && !(object->flags & UIF_WRAP));
        if (!label || !object->text || !*object->text || !in_menu_font(object)) continue;
        // A text that does not wrap breaks only at its line feeds: its widest line counts.
        select_font(object->font);
        int width = 0;
        std::string widest;
        for (const std::string& line : lines_of(object->text))
            if (get_text_width(line.c_str()) > width) width = get_text_width(line.c_str()), widest = line;
        const int room = object->type == UI_TEXT ? right_limit(object) - object->x0 -
                                                        (object->flags & UIF_TEXT_INSET ? TEXT_INSET : 0) + 1
                                                 : right_limit(object) - object->x0;
        if (width > room)
            overflows.insert("\"" + widest + "\" of " + object->name + " is " + std::to_string(width) + " wide in " +
                             std::to_string(room));
    }
}

class MenuLabels : public MenuObjects {
protected:
    void SetUp() override {
        MenuObjects::SetUp();
        if (IsSkipped()) return;
        set_display_size(640, 480);
        set_display_clip(0, 0, 639, 479);
    }
};

// Covers every screen's buttons, radios, toggles and texts that do not wrap, and the lines of its
// lists, as built (the map's tool box, waypoint tool box and information box, 3D view, Met Box,
// log box, briefing buttons; the preference, log, network and two-player screens), the Met Box
// with each value it shows, the control-device names of every choice in both languages, the pilot
// log's list and detail page at their fullest, the salvo window with both of its rows, and every
// store the payload screen can hang. The front end's threads outlive a test, so it is built in a
// child process that prints what does not fit.
TEST_F(MenuLabels, EveryFixedLabelOfTheFrontEndFitsItsBox) {
    auto check = [this] {
        create_menu_screens();
        find_overflows(ui_root);
        wind_speed = 99;
        wind_direction = uint32_t(359.5 / 360 * 4294967296.0);  // 359 degrees
        for (int weather = 0; weather <= 4; ++weather) {
            view_settings.weather = weather;
            update_met_box();
            find_overflows(map_widgets().met_box);
        }
        for (int language : {LANG_US, LANG_ITALIAN}) {
            product_language = language;
            for (int choice = 0; choice <= 4; ++choice) {
                cyclic_control = collective_control = tailrotor_control = choice;
                refresh_control_devices();
                find_overflows(ui_root);
            }
        }
        product_language = LANG_US;
        // The pilot log's page at its fullest: a long call sign, a campaign under way, all won.
        init_pilot_logs();
        set_log_name(current_pilot_log, "Wolfhound Twelve of the North");
        set_log_current_campaign(current_pilot_log, 1);
        set_campaign_level(current_pilot_log, 10);
        for (int zone = 1; zone <= LOG_CAMPAIGN_ZONES; ++zone) set_campaign_won(current_pilot_log, zone);
        fill_log_details();
        find_overflows(log_screen);
        enter(1);
        load_generated_payload(data);
        refresh_payload_screen();
        for (int pylon : {2, 3}) {  // the salvo window's "MID" and "INNER" rows
            payload_pylons[pylon].weapon = CLUSTER_BOMB;
            load_pylon(pylon, 2);
        }
        UiObject* accept = find(payload_window, "Accept Button");
        Event select{EV_SELECT, 0, (accept->x0 + accept->x1) / 2, (accept->y0 + accept->y1) / 2, 0};
        accept->notify(accept, select);
        bool inner_row = false;
        for (int nth = 0; UiObject* text = find(payload_window, "salvo box text", nth); ++nth)
            inner_row |= std::strcmp(get_ui_text(text), "INNER") == 0;
        if (!inner_row) overflows.insert("no salvo row of the inner hardpoint");
        find_overflows(payload_window);
        // Every store, in every count, on every hardpoint that takes it hangs within the reach the
        // payload board keeps free of its lettering, left of its title.
        for (int pylon = 0; pylon < PAYLOAD_HARDPOINTS; ++pylon)
            for (int store = 0; store < PAYLOAD_STORES; ++store)
                for (int count = 1; count <= payload_pylons[pylon].allowed[store]; ++count) {
                    payload_pylons[pylon].weapon = store;
                    load_pylon(pylon, count);
                    for (const PayloadPylon& hung : payload_pylons)
                        for (const UiObject* picture : hung.pictures)
                            if (picture->x0 < HUNG_STORES.x0 || picture->x1 > HUNG_STORES.x1 ||
                                picture->y0 < HUNG_STORES.y0 || picture->y1 > HUNG_STORES.y1)
                                overflows.insert("store " + std::to_string(store) + " on hardpoint " +
                                                 std::to_string(pylon) + " hangs out of its reach");
                    for (int emptied = 0; emptied < PAYLOAD_HARDPOINTS; ++emptied) unload_pylon(emptied);
                }
        for (const std::string& overflow : overflows) std::fprintf(stderr, "%s\n", overflow.c_str());
        std::fprintf(stderr, "checked\n");
        std::_Exit(0);
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0), "^checked\n$");
}

}  // namespace
}  // namespace vyr
