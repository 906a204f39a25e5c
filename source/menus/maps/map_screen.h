// The mission map screen: one canvas over the whole display with the boxes and buttons of
// planning, briefing and debrief, built once with the menus and kept for the run.
#pragma once

#include "library/system/event.h"

namespace vyr {

struct UiObject;

// The screen's parts, all null before create_map_screen.
struct MapWidgets {
    UiObject* map_screen;
    UiObject* map_exit_button;
    UiObject* debrief_exit_button;
    UiObject* map_tool_box;
    UiObject* map_remote_message;
    UiObject* waypoint_tool_box;
    UiObject* map_3d_view;
    UiObject* map_3d_graphic;
    UiObject* map_sprite;
    UiObject* met_box;
    UiObject* point_data_box;
    UiObject* point_data_text;
    UiObject* briefing_playback[4];  // "<<", "<", ">", ">>"
    UiObject* briefing_button;
    UiObject* briefing_takeoff_button;
    UiObject* subtitles_box;
    UiObject* subtitles_title;
    UiObject* subtitles_text;
    UiObject* subtitles_scrollbar;
    UiObject* log_box;
    UiObject* log_retry_button;
};
const MapWidgets& map_widgets();
// Parts made by hand in place of the screen's own, as a test builds just what it needs; {} to
// forget them once their tree is destroyed.
void set_map_widgets(const MapWidgets& parts);

// The canvas under the front end's root, its boxes and the two exit buttons.
void create_map_screen();
// The map's view, layers and boxes, in their stacking order.
void build_map_boxes(UiObject* map);

void close_map_screen(UiObject* object, Event& event);
void close_debrief_map(UiObject* object, Event& event);

// The subtitles' title and text, the text scrolled to its top with its scroll bar following.
void set_map_subtitles(const char* title, const char* text);
// Fades out and pushes the map screen; returns once it is up with display updates resumed and
// faded in.
void show_map_screen();

// The Met Box's wind and weather from the mission.
void update_met_box();

// Hides the boxes the planner opens over the map (the key, the waypoint tool and information
// boxes, the 3D view, the task box, the Met Box and the point data box), those that exist.
void hide_planning_boxes();

// The Waypoint Tool Box's forty waypoint buttons, "Ins" and "Del".
constexpr int MAP_WAYPOINT_BUTTONS = 40;
void show_waypoint_button(int i, int on);
void set_waypoint_button_state(int i, int state);
void set_waypoint_button_label(int i, char letter);
void show_waypoint_insert_delete(int insert, int remove);

// Local: the tool box (with the planner on), "Takeoff" and "Exit" shown, the remote message
// hidden. Not local (the second player of a linked mission): the three hidden, the message shown.
void set_map_screen_local(bool local);

}  // namespace vyr
