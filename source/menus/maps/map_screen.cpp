/*
 * Builds and runs the mission map screen. create_map_screen makes one hidden canvas under the UI
 * root, and build_map_boxes hangs the tool box, key, waypoint tool, 3D view, camera sprite,
 * payload, Met, task, point data, briefing, subtitles and log boxes on it. The widget pointers
 * live in a file-scoped MapWidgets plus a few private arrays, and most later calls skip a part
 * that is null, so a test can install a partial tree through set_map_widgets. create_map_screen
 * also hands show_save_state and refresh_loaded_mission to the mission data as hooks.
 * show_map_screen blocks until the canvas is up, and the two exit handlers pop the screen or route
 * a debrief to logging or the two-player screen.
 */
#include "source/menus/maps/map_screen.h"

#include <cstdio>
#include <iterator>

#include "library/3dvisual/view.h"
#include "library/graphics/ddraw.h"
#include "library/graphics/font.h"
#include "library/graphics/mouse.h"
#include "library/graphics/screen.h"
#include "library/maths/units.h"
#include "library/system/thread.h"
#include "library/ui/repaint.h"
#include "library/ui/screens.h"
#include "library/ui/setattr.h"
#include "library/ui/utext.h"
#include "source/base/language.h"
#include "source/base/net_game.h"
#include "source/drone/waypoint.h"
#include "source/menus/brief/briefing.h"
#include "source/menus/debrief/debrief.h"
#include "source/menus/front_end.h"
#include "source/menus/maps/map_key.h"
#include "source/menus/maps/map_layers.h"
#include "source/menus/maps/map_tools.h"
#include "source/menus/maps/map_view.h"
#include "source/menus/maps/task_box.h"
#include "source/menus/maps/waypoint_tool.h"
#include "source/menus/missions/payload_screen.h"
#include "source/menus/screens.h"
#include "source/menus/speech.h"
#include "source/mission/mission_data.h"
#include "source/preferences.h"
#include "source/sknet/menu_choice.h"
#include "source/sknet/two_player_screen.h"

namespace vyr {

// The map screen is looked for in these steps of the clock while it is pushed.
constexpr int MAP_UP_WAIT_UNITS = 50;

namespace {

// The one MapWidgets instance: as a namespace-scope object it starts zeroed, so every part reads
// null until create_map_screen fills it or set_map_widgets replaces it whole.
MapWidgets widgets;

// Set by create_tool_box when it builds the entry with id SAVE_BUTTON_ID; show_save_state
// recolours it.
UiObject* save_button = nullptr;

// Multiplying by 0x01010101 repeats one byte value into all four bytes of the word; the save
// button's two fills are built the same way.
constexpr uint32_t BOX_COLOUR = 252u * 0x01010101u;
// The menu choice sent to the other machine when a linked debrief's map is left.
constexpr int MENU_CHOICE_DEBRIEF_EXIT = 21;
constexpr int CAMERA_WIDTH = 18, CAMERA_HEIGHT = 12;
// Must equal the Save entry's id in create_tool_box's table and BUTTON_SAVE in the tool handler's
// switch.
constexpr int SAVE_BUTTON_ID = 19;
constexpr uint32_t UNSAVED_FILL = 247u * 0x01010101u, SAVED_FILL = 249u * 0x01010101u;

// Filled only by create_waypoint_tool_box; set_map_widgets leaves these, save_button and
// met_values untouched, so a hand-built tree sees null entries, which waypoint_button and
// show_waypoint_insert_delete check.
UiObject* waypoint_buttons[MAP_WAYPOINT_BUTTONS] = {};
UiObject* waypoint_insert = nullptr;
UiObject* waypoint_delete = nullptr;
// The Met box's three value labels in line order: wind strength, wind direction, weather;
// update_met_box writes them by index 0 to 2.
UiObject* met_values[3] = {};
// The pixels of the 18 by 12 camera sprite, 216 bytes, which the map's camera marker draws from.
uint8_t camera_pixels[CAMERA_WIDTH * CAMERA_HEIGHT] = {};
Sprite camera_sprite = {CAMERA_WIDTH, CAMERA_HEIGHT, 0, 0, camera_pixels};

// Chooses the Italian words for the Takeoff and Exit buttons.
bool italian() { return product_language == LANG_ITALIAN; }

// Registered as a mission hook: a nonzero modified flag paints Save in UNSAVED_FILL, zero in
// SAVED_FILL.
void show_save_state(int modified) { set_ui_attrs(save_button, ATTR_COLOUR, modified ? UNSAVED_FILL : SAVED_FILL); }

// A mission just loaded: its routes lettered and timed, the task box, the routes and the view.
void refresh_loaded_mission() {
    letter_selected_route();
    recalc_all_waypoint_times();
    // yield_if_due lets other threads run between the heavier rebuilds; the map is redrawn last,
    // after the task box, route draw list and waypoint information are rebuilt.
    yield_if_due();
    rebuild_task_box(0);
    build_route_draw_list();
    refresh_waypoint_info();
    yield_if_due();
    redraw_map();
}

// Map windows start hidden, with a close box and movable; their buttons show them later.
UiObject* create_map_window(UiObject* map, const char* name, int x, int y, int width, int height) {
    return create_ui_object(UI_WINDOW, map, name, ATTR_POS, x, y, ATTR_SIZE, width, height, ATTR_CLOSE_BOX,
                            ATTR_MOVABLE, 1, ATTR_SHOWN, 0);
}

// ATTR_FIT sizes the label to its starting text, and the label takes no input.
UiObject* create_label(UiObject* parent, const char* name, int x, int y, const char* text) {
    return create_ui_object(UI_TEXT, parent, name, ATTR_POS, x, y, ATTR_TEXT, text, ATTR_FONT, &menu_font, ATTR_FIT,
                            ATTR_INPUT, 0);
}

// Each button notifies on EV_SELECT and carries an id, so one handler can serve a whole box and
// tell its buttons apart.
UiObject* create_map_button(UiObject* parent, UiType type, const char* name, int x, int y, int width, int height,
                            const char* text, int id, UiNotify notify) {
    return create_ui_object(type, parent, name, ATTR_POS, x, y, ATTR_SIZE, width, height, ATTR_TEXT, text, ATTR_FONT,
                            &menu_font, ATTR_ID, id, ATTR_NOTIFY, notify, ATTR_NOTIFY_EVENT, EV_SELECT);
}

void create_tool_box(UiObject* map) {
    // Pinned to the display's right edge: 82 wide starting at display_width() - 82, kept on top
    // and shown from the start.
    widgets.map_tool_box = create_ui_object(UI_WINDOW, map, "Map Tool Box", ATTR_POS, display_width() - 82, 40,
                                            ATTR_SIZE, 82, 161, ATTR_ON_TOP, 1, ATTR_COLOUR, BOX_COLOUR, ATTR_SHOWN, 1);
    create_label(widgets.map_tool_box, "Map Tool Box Title", 8, 1, "Map Tool Box");
    // Seven rows of two: the radios with ids 1, 4, 7 and 0 pick a tool, and the other ids are the
    // actions handle_map_tool_button switches on.
    const struct {
        UiType type;
        const char* name;
        const char* text;
        int id;
    } buttons[7][2] = {
        {{UI_RADIO, "Map Zoom", "Zoom", 1}, {UI_RADIO, "Map Rotate", "Rotate", 4}},
        {{UI_RADIO, "Map Waypoint", "Way", 7}, {UI_RADIO, "No Tool", "Disable", 0}},
        {{UI_BUTTON, "Map Zoom Out", "Back", 2}, {UI_BUTTON, "Map Fit", "Fit", 3}},
        {{UI_BUTTON, "Map Key Button", "Key", 6}, {UI_BUTTON, "Map Met Button", "Met", 8}},
        {{UI_BUTTON, "Map 3D", "3D", 17}, {UI_BUTTON, "Map Payload", "Pay", 18}},
        {{UI_BUTTON, "Map Point Data", "Point", 9}, {UI_BUTTON, "Map Task Button", "Task", 21}},
        {{UI_BUTTON, "Save", "Save", 19}, {UI_BUTTON, "Restore", "Restore", 28}},
    };
    // Each row's top edge: rows sit 20 apart, with a 24 gap between the radio rows and the button
    // rows; columns start at x 2 and 42, each button 38 wide.
    const int tops[7] = {17, 37, 61, 81, 101, 121, 141};
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 2; ++column) {
            const auto& b = buttons[row][column];
            UiObject* button = create_map_button(widgets.map_tool_box, b.type, b.name, column ? 42 : 2, tops[row], 38,
                                                 18, b.text, b.id, handle_map_tool_button);
            // The Disable radio starts selected, to agree with map_tool starting at MAP_TOOL_NONE.
            if (b.id == MAP_TOOL_NONE) set_ui_state(button, 1);
            if (b.id == SAVE_BUTTON_ID) save_button = button;
        }
}

void create_waypoint_tool_box(UiObject* map) {
    widgets.waypoint_tool_box = create_map_window(map, "Waypoint Tool Box", 34, 0, 202, 106);
    waypoint_insert = create_map_button(widgets.waypoint_tool_box, UI_BUTTON, "Waypoint Tool Insert", 22, 2, 38, 18,
                                        "Ins", 0, insert_map_waypoint);
    waypoint_delete = create_map_button(widgets.waypoint_tool_box, UI_BUTTON, "Waypoint Tool Delete", 62, 2, 38, 18,
                                        "Del", 0, delete_map_waypoint);
    create_map_button(widgets.waypoint_tool_box, UI_TOGGLE, "Waypoint Tool Information", 102, 2, 38, 18, "Info", 0,
                      toggle_waypoint_info);
    // A 10-wide grid at a 20-pixel pitch, each button's id its index for choose_map_waypoint; for
    // example, i = 27 lands at x 142, y 62 and is lettered 'B', since 27 % 26 is 1.
    for (int i = 0; i < MAP_WAYPOINT_BUTTONS; ++i) {
        const char letter[2] = {char('A' + i % 26), 0};
        waypoint_buttons[i] =
            create_map_button(widgets.waypoint_tool_box, UI_RADIO, "Waypoint Button", 2 + 20 * (i % 10),
                              22 + 20 * (i / 10), 18, 18, letter, i, choose_map_waypoint);
    }
}

void create_3d_view(UiObject* map) {
    const int w = display_width(), h = display_height();
    // Half the display plus 20 pixels below the canvas for the mode radios; handle_map_event hears
    // its EV_SIZE and lays out the radios again.
    widgets.map_3d_view = create_ui_object(UI_WINDOW, map, "Map 3D View", ATTR_POS, 100, 100, ATTR_SIZE, w / 2,
                                           h / 2 + 20, ATTR_CLOSE_BOX, ATTR_RESIZE_BOX, ATTR_MOVABLE, 1, ATTR_SHOWN, 0,
                                           ATTR_NOTIFY, handle_map_event, ATTR_NOTIFY_EVENT, EV_SIZE);
    widgets.map_3d_graphic = create_ui_object(UI_CANVAS, widgets.map_3d_view, "Map 3D Graphic", ATTR_POS, 1, 1,
                                              ATTR_SIZE, w / 2 - 2, h / 2 - 2, ATTR_INPUT, 0);
    // Gives the canvas its own screen, which run_3d_view waits for before rendering into it.
    create_ui_screen(widgets.map_3d_graphic);
    const char* const names[] = {"Map 3D Satalite", "Map 3D Rotation", "Map 3D Random"};
    const char* const texts[] = {"Sat", "Point", "Fly"};
    // Radio ids 1 to 3 are the camera modes handed to choose_3d_mode; the third, Fly, starts
    // selected, to match map_3d starting in MAP_3D_FLY.
    for (int i = 0; i < 3; ++i) {
        UiObject* radio = create_map_button(widgets.map_3d_view, UI_RADIO, names[i], 2 + 45 * i, h / 2 + 1, 41, 15,
                                            texts[i], i + 1, handle_map_tool_button);
        if (i == 2) set_ui_state(radio, 1);
    }
}

void create_met_box(UiObject* map) {
    widgets.met_box = create_map_window(map, "Met Box", 10, 10, 210, 90);
    create_label(widgets.met_box, "Met Box Title", 40, 2, "Meteorological Information");
    const char* const labels[] = {"Wind Strength      :", "Wind Direction      :", "Weather condition  :"};
    for (int i = 0; i < 3; ++i) {
        create_label(widgets.met_box, "Met Box Label", 4, 20 + 20 * i, labels[i]);
        // Values start as "Unknown" at x 130 and are measured again each time set_met_value
        // changes them.
        met_values[i] = create_label(widgets.met_box, "Met Box Value", 130, 20 + 20 * i, "Unknown");
    }
}

void create_briefing_controls(UiObject* map) {
    const char* const names[] = {"Briefing Start", "Briefing Back", "Briefing Forward", "Briefing End"};
    const char* const texts[] = {"<<", "<", ">", ">>"};
    const UiNotify notifies[] = {briefing_start, briefing_back, briefing_forward, briefing_end};
    for (int i = 0; i < 4; ++i) {
        // The playback row sits at y 459, buttons 52 apart, created hidden.
        widgets.briefing_playback[i] =
            create_map_button(map, UI_BUTTON, names[i], 217 + 52 * i, 459, 50, 20, texts[i], 0, notifies[i]);
        show_ui_object(widgets.briefing_playback[i], 0);
    }
    // Briefing at the top right; Takeoff sits just below it, hidden until set_map_screen_local
    // shows it.
    widgets.briefing_button = create_map_button(map, UI_BUTTON, "Briefing", display_width() - 82, 0, 82, 18, "Briefing",
                                                0, toggle_briefing_subtitles);
    widgets.briefing_takeoff_button = create_map_button(map, UI_BUTTON, "Briefing Takeoff", display_width() - 82, 20,
                                                        82, 18, italian() ? "Decollo" : "Takeoff", 0, briefing_takeoff);
    show_ui_object(widgets.briefing_takeoff_button, 0);
}

void create_subtitles_box(UiObject* map) {
    widgets.subtitles_box = create_map_window(map, "Subtitles Box", 70, 400, 500, 50);
    // Unlike the other map windows, the subtitles box is shown as soon as it is made.
    show_ui_object(widgets.subtitles_box, 1);
    widgets.subtitles_title =
        create_ui_object(UI_TEXT, widgets.subtitles_box, "Briefing Subtitles", ATTR_POS, 20, 2, ATTR_SIZE, 500, 20,
                         ATTR_TEXT, "Briefing Subtitles", ATTR_FONT, &menu_font, ATTR_INPUT, 0);
    widgets.subtitles_text =
        create_ui_object(UI_TEXT, widgets.subtitles_box, "Subtitles Text", ATTR_POS, 20, 18, ATTR_SIZE, 470, 30,
                         ATTR_TEXT, "No briefing.", ATTR_FONT, &menu_font, ATTR_WRAP, 1, ATTR_SELECTED_LINE, 0);
    create_map_button(widgets.subtitles_box, UI_BUTTON, "Subtitles Min/Max", 484, 0, 16, 16, "", 50,
                      toggle_subtitles_size);
    // Notified on both scroll and select; link_text_scroller ties the bar to the text's lines.
    widgets.subtitles_scrollbar =
        create_ui_object(UI_SCROLL_V, widgets.subtitles_box, "Subtitles Scrollbar", ATTR_POS, 2, 18, ATTR_SIZE, 12, 30,
                         ATTR_NOTIFY, scroll_subtitles, ATTR_NOTIFY_EVENT, EV_SCROLL, ATTR_NOTIFY_ADD, EV_SELECT);
    link_text_scroller(widgets.subtitles_text, widgets.subtitles_scrollbar);
}

void create_log_box(UiObject* map) {
    // Shown and kept on top from creation, itself taking no input; only its Yes, No and Retry
    // buttons act.
    widgets.log_box = create_ui_object(UI_WINDOW, map, "Debrief Log Do Not Log Box", ATTR_POS, 170, 140, ATTR_SIZE, 240,
                                       100, ATTR_CLOSE_BOX, ATTR_INPUT, 0, ATTR_ON_TOP, 1, ATTR_SHOWN, 1);
    create_ui_object(UI_TEXT, widgets.log_box, "Log Box Title", ATTR_POS, 20, 2, ATTR_SIZE, 500, 20, ATTR_TEXT,
                     "Do you wish to log this mission?", ATTR_FONT, &menu_font, ATTR_INPUT, 0);
    create_map_button(widgets.log_box, UI_BUTTON, "Yeap", 30, 50, 79, 15, "Yes", 0, log_flown_mission);
    create_map_button(widgets.log_box, UI_BUTTON, "No", 120, 50, 79, 15, "No", 0, skip_logging);
    widgets.log_retry_button =
        create_map_button(widgets.log_box, UI_BUTTON, "Retry", 75, 75, 79, 15, "Retry", 0, retry_mission);
}

}  // namespace

void create_map_screen() {
    // Starts hidden and sends its draw events to handle_map_event, which composes the map.
    widgets.map_screen = create_ui_object(UI_CANVAS, ui_root, "Map Screen", ATTR_NOTIFY, handle_map_event,
                                          ATTR_DRAW_EVENT, 1, ATTR_SHOWN, 0);
    build_map_boxes(widgets.map_screen);
    const char* exit_text = italian() ? "Esci" : "Exit";
    // Both exit buttons take the same 55 by 15 spot at the clip area's bottom right; the debrief
    // one starts hidden.
    const int x = display_clip_x1 - 55, y = display_clip_y1 - 15;
    widgets.map_exit_button = create_map_button(widgets.map_screen, UI_BUTTON, "Map exit button", x, y, 55, 15,
                                                exit_text, 0, close_map_screen);
    widgets.debrief_exit_button = create_map_button(widgets.map_screen, UI_BUTTON, "Debrief exit button", x, y, 55, 15,
                                                    exit_text, 0, close_debrief_map);
    show_ui_object(widgets.debrief_exit_button, 0);
    // From here on the mission data reports its saved state and newly loaded missions to this
    // screen.
    set_mission_map_hooks(show_save_state, refresh_loaded_mission);
}

void build_map_boxes(UiObject* map) {
    set_ui_attrs(map, ATTR_RECT, display_clip_x0, display_clip_y0, display_clip_x1, display_clip_y1);
    // The view starts centred on the world's middle and unrotated, before the layers are made
    // against it.
    set_map_view_rotated(MAP_WORLD_MIDDLE, MAP_WORLD_MIDDLE, 0, 0);
    create_map_layers();
    set_ui_attrs(map, ATTR_SCREEN, composite_b);
    create_tool_box(map);
    // Its width comes from remote_message_width(); it is hidden and raised, and
    // set_map_screen_local shows it only for a remote player.
    widgets.map_remote_message = create_ui_object(UI_TOGGLE, map, "Remote Controlled message", ATTR_RECT, 0, 0,
                                                  remote_message_width(), 20, ATTR_TEXT, REMOTE_CONTROLLED_TEXT,
                                                  ATTR_FONT, &menu_font, ATTR_INPUT, 0, ATTR_SHOWN, 0, ATTR_RAISE);
    create_map_key_box(map);
    create_waypoint_tool_box(map);
    create_waypoint_info_box(map);
    create_3d_view(map);
    // The camera marker, kept behind the other boxes and hidden; render_3d_frame moves it to the
    // 3D camera's point and shows it.
    widgets.map_sprite = create_ui_object(UI_SPRITE, map, "Map Sprite", ATTR_POS, 320, 240, ATTR_SIZE, CAMERA_WIDTH, 11,
                                          ATTR_SPRITE, &camera_sprite, ATTR_INPUT, 0, ATTR_AT_BACK, 1, ATTR_SHOWN, 0);
    create_payload_screen(map);
    create_met_box(map);
    create_task_box(map);
    widgets.point_data_box = create_map_window(map, "Point Data Box", 10, 10, 180, 75);
    widgets.point_data_text = create_label(widgets.point_data_box, "Point Data Text", 4, 20, "Point Data");
    create_briefing_controls(map);
    create_subtitles_box(map);
    create_log_box(map);
}

void close_map_screen(UiObject*, Event&) {
    // The menu music is chosen before the screen is popped.
    choose_menu_music();
    pop_screen();
}

void close_debrief_map(UiObject*, Event& event) {
    // A single player is asked whether to log the mission, and the map stays up for the answer.
    if (net_game().game_mode == GAME_SINGLE) {
        ask_log_mission();
        return;
    }
    // A linked game tells the other machine first, then leaves for the two-player screen.
    send_menu_choice(MENU_CHOICE_DEBRIEF_EXIT, event);
    // The log question is a single player's: its Back hook would swallow the two-player screen's Back.
    end_debrief_layout();
    choose_menu_music();
    push_two_player_screen();
}

namespace {

// A value fitted to its text, which would otherwise be cut at the width of "Unknown".
void set_met_value(int line, const char* text) {
    set_ui_text(met_values[line], text);
    measure_ui_text(met_values[line]);
}

}  // namespace

void update_met_box() {
    char text[32];
    // Wind speed is cut to whole knots.
    std::snprintf(text, sizeof text, "%d Kts", int(wind_speed));
    set_met_value(0, text);
    // Taken unsigned, as the mission is written: a signed angle past the half turn would show
    // one degree too many.
    std::snprintf(text, sizeof text, "%d Degs", int(wind_direction / DEGREE));
    set_met_value(1, text);
    const char* const conditions[] = {"Clear", "Overcast", "Light Fog", "Thick Fog"};
    const int weather = view_settings.weather;
    // A weather value outside 0 to 3 shows "Unknown".
    set_met_value(2, weather >= 0 && weather < int(std::size(conditions)) ? conditions[weather] : "Unknown");
}

void hide_planning_boxes() {
    // Boxes that were never made are skipped.
    for (UiObject* box : {map_key_box, widgets.waypoint_tool_box, waypoint_info_box, widgets.map_3d_view, task_box,
                          widgets.met_box, widgets.point_data_box})
        if (box) show_ui_object(box, 0);
}

// A map whose Waypoint Tool Box was made without its buttons (a test's) has none to set.
UiObject* waypoint_button(int i) { return i >= 0 && i < MAP_WAYPOINT_BUTTONS ? waypoint_buttons[i] : nullptr; }

void show_waypoint_button(int i, int on) {
    if (UiObject* button = waypoint_button(i)) show_ui_object(button, on);
}
void set_waypoint_button_state(int i, int state) {
    if (UiObject* button = waypoint_button(i)) set_ui_state(button, state);
}
void set_waypoint_button_label(int i, char letter) {
    const char text[2] = {letter, 0};
    if (UiObject* button = waypoint_button(i)) set_ui_text(button, text);
}
void show_waypoint_insert_delete(int insert, int remove) {
    // Only the insert button is checked, as create_waypoint_tool_box makes it and the delete
    // button together.
    if (!waypoint_insert) return;
    show_ui_object(waypoint_insert, insert);
    show_ui_object(waypoint_delete, remove);
}

// A mission opened without the menus built (a test's) has no map to show it on.
void set_map_subtitles(const char* title, const char* text) {
    if (!widgets.map_screen) return;
    set_ui_text(widgets.subtitles_title, title);
    yield_thread();
    set_ui_text(widgets.subtitles_text, text);
    // The text goes back to its first line, and the bar is linked again so its range fits the new
    // text.
    set_ui_top_line(widgets.subtitles_text, 0);
    link_text_scroller(widgets.subtitles_text, widgets.subtitles_scrollbar);
}

void show_map_screen() {
    if (!widgets.map_screen) return;
    fade_screen_out();
    push_screen_now(widgets.map_screen);
    while (!(widgets.map_screen->flags & UIF_SHOWN)) sleep_thread(MAP_UP_WAIT_UNITS);
    resume_ui_updates();
    yield_thread();
    fade_screen_in();
    set_pointer_shape(pointer_arrow);
}

void set_map_screen_local(bool local) {
    // The tool box also needs mission_planner to be nonzero.
    show_ui_object(widgets.map_tool_box, local && mission_planner != 0);
    show_ui_object(widgets.briefing_takeoff_button, local);
    show_ui_object(widgets.map_exit_button, local);
    show_ui_object(widgets.map_remote_message, !local);
}

const MapWidgets& map_widgets() { return widgets; }

// Copies every pointer, but does not touch the waypoint buttons, save button or Met values held
// outside MapWidgets.
void set_map_widgets(const MapWidgets& parts) { widgets = parts; }

}  // namespace vyr
