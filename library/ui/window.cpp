/*
 * Handles and draws plain boxes, frames, canvases, windows and two-state toggles. A left press on
 * a window with the movable flag starts a drag: the pointer is captured and held inside the
 * parent. Moves then either move the window at once or show a rubber rectangle, and the release
 * moves it to the final place and restores the pointer. A right click on an object with the menu
 * flag opens a popup whose choice returns through a notify handler. Toggles capture on press and
 * flip only if the release is still over them. Drag state is global, one drag at a time.
 */
#include "library/ui/window.h"

#include "library/graphics/mouse.h"
#include "library/system/thread.h"
#include "library/ui/button.h"
#include "library/ui/clip.h"
#include "library/ui/repaint.h"
#include "library/ui/route.h"
#include "library/ui/setattr.h"
#include "library/ui/umenu.h"

namespace vyr {

// Nonzero during a drag; while it is set, any window's handler passes events on to the captured
// window.
int window_dragging = 0;

namespace {

constexpr uint8_t FRAME_COLOUR = 0;

// The pointer's position relative to the dragged window's corner at the press.
int grab_x = 0, grab_y = 0;
PointerShape* kept_pointer = nullptr;
// The toggle's state from before the press: a release off the toggle puts it back, and a release
// on it flips from it.
int toggle_press_state = 0;

bool has(const UiObject* object, uint32_t flag) { return (object->flags & flag) != 0; }

void draw_bevel(const UiObject* object) {
    if (object->state)
        draw_sunken_box(object->x0, object->y0, object->x1, object->y1);
    else
        draw_raised_box(object->x0, object->y0, object->x1, object->y1);
}

// Where the dragged window's corner goes for a pointer at (x, y), relative to its parent.
void move_dragged_window(UiObject* window, int x, int y) {
    // move_ui_object takes a position relative to the parent, so the parent's corner is taken off;
    // a window without a parent uses the screen's corner, 0. The pointer at 200 with grab_x 10 and
    // parent x0 50 places the window at 140.
    int origin_x = window->parent ? window->parent->x0 : 0, origin_y = window->parent ? window->parent->y0 : 0;
    move_ui_object(window, x - grab_x - origin_x, y - grab_y - origin_y);
}

void start_drag(UiObject* window, Event& event) {
    window->flags |= UIF_DRAGGING;
    window_dragging = 1;
    grab_x = event.x - window->x0;
    grab_y = event.y - window->y0;
    ui_captured = window;
    // For the whole drag the pointer is held inside the parent's box.
    if (const UiObject* parent = window->parent)
        set_pointer_limits(parent->x0, parent->y0, parent->x1, parent->y1);
    else
        reset_pointer_limits();
    kept_pointer = get_pointer_shape();
    set_pointer_shape(pointer_move);
    // The event's type is cleared once the press has started the drag.
    event.type = 0;
    // Repainted so the drag look, keyed on UIF_DRAGGING, shows at once.
    invalidate_ui_object(window, 0);
}

void follow_drag(UiObject* window, const Event& event) {
    if (event.type == EV_MOUSE_MOVE) {
        if (continuous_move) {
            hide_rubber_rect();
            move_dragged_window(window, event.x, event.y);
        } else {
            int x = event.x - grab_x, y = event.y - grab_y;
            // The rubber outline sits where the window would go and keeps its width and height.
            show_rubber_rect(x, y, window->x1 + x - window->x0, window->y1 + y - window->y0);
        }
    } else if (event.type == EV_MOUSE_CLICK && event.value == 0) {
        // The button-up places the window even in rubber mode, then undoes everything start_drag
        // set.
        move_dragged_window(window, event.x, event.y);
        window_dragging = 0;
        window->flags &= ~UIF_DRAGGING;
        ui_captured = nullptr;
        hide_rubber_rect();
        reset_pointer_limits();
        set_pointer_shape(kept_pointer);
        invalidate_ui_object(window, 0);
    }
}

void window_menu_chosen(UiObject* menu, Event& event) {
    UiObject* window = menu->owner;
    if (!window || event.type != EV_SELECT) return;
    // Values 1, 2 and 3 are the To Top, To Back and Close items of open_window_menu; Close hides
    // the window.
    if (event.value == 1) raise_ui_object(window);
    if (event.value == 2) lower_ui_object(window);
    if (event.value == 3) show_ui_object(window, 0);
}

void toggle_menu_chosen(UiObject* menu, Event& event) {
    UiObject* toggle = menu->owner;
    if (!toggle || event.type != EV_SELECT) return;
    // Sets the chosen state (On 1, Off 0), then reports it as a select event, as a click would.
    set_ui_attrs(toggle, ATTR_STATE, event.value, 0);
    yield_thread();
    Event select{EV_SELECT, event.value, event.x, event.y, event.time};
    send_ui_event(toggle, select);
}

void open_window_menu(UiObject* window, Event& event) {
    UiObject* menu = popup_menu(window, event.x, event.y, ATTR_MENU_ITEM, 1, "To Top", ATTR_MENU_ITEM, 2, "To Back",
                                ATTR_NOTIFY, window_menu_chosen, 0);
    if (has(window, UIF_CLOSE_BOX)) {
        // Close is added after a separator only for windows with a close box, and the menu is
        // placed again at the click.
        set_ui_attrs(menu, ATTR_MENU_LINE, ATTR_MENU_ITEM, 3, "Close", 0);
        place_menu(menu, event.x, event.y);
    }
    event.type = 0;
}

}  // namespace

void draw_box(UiObject* object) {
    // Transparent boxes draw nothing.
    if (!has(object, UIF_TRANSPARENT)) fill_box(object->x0, object->y0, object->x1, object->y1, object->fill_colour);
}

void draw_frame(UiObject* object) {
    // Only the top and left lines, the top one a row down, in colour 0.
    draw_hline_clipped(object->x0, object->x1, object->y0 + 1, FRAME_COLOUR);
    draw_vline_clipped(object->x0, object->y0 + 1, object->y1 - 1, FRAME_COLOUR);
}

void draw_canvas(UiObject* object) {
    const Screen* screen = object->screen;
    if (!screen) {
        fill_box(object->x0, object->y0, object->x1, object->y1, 0);
        return;
    }
    // A screen given by the caller may be smaller than the canvas.
    copy_screen_to_box(object->x0, object->y0, object->x1, object->y1, screen);
}

void handle_window(UiObject* object, Event& event) {
    if (window_dragging) {
        follow_drag(ui_captured ? ui_captured : object, event);
        return;
    }
    if (event.type != EV_MOUSE_CLICK) return;
    if (event.value == 1 && has(object, UIF_MOVABLE))
        start_drag(object, event);
    else if (event.value == 2 && has(object, UIF_MENU))
        open_window_menu(object, event);
}

void draw_window(UiObject* object) {
    if (!has(object, UIF_TRANSPARENT)) {
        // During its own drag, a glass-drag window draws with glass_box in place of its fill
        // colour.
        if (has(object, UIF_GLASS_DRAG) && has(object, UIF_DRAGGING))
            glass_box(object->x0, object->y0, object->x1, object->y1);
        else
            fill_box(object->x0, object->y0, object->x1, object->y1, object->fill_colour);
    }
    draw_bevel(object);
}

void handle_toggle(UiObject* object, Event& event) {
    // Only the button-up counts while captured. The toggle flips only if the release lands on it,
    // and two yields follow the select event.
    if (ui_captured == object) {
        if (event.type != EV_MOUSE_CLICK || event.value != 0) return;
        ui_captured = nullptr;
        if (find_ui_object_at(event.x, event.y) == object) {
            // Flips from the pre-press state, since the press itself set state 1 to show the
            // toggle pressed.
            int state = toggle_press_state ? 0 : 1;
            set_ui_state(object, state);
            Event select{EV_SELECT, state, event.x, event.y, event.time};
            send_ui_event(object, select);
            yield_thread();
            yield_thread();
        } else {
            // Released elsewhere: the state from before the press comes back.
            set_ui_attrs(object, ATTR_STATE, toggle_press_state, 0);
            yield_thread();
        }
        return;
    }
    follow_picture_display(object, event);
    if (event.type == EV_MOUSE_CLICK && event.value == 1) {
        ui_captured = object;
        toggle_press_state = object->state;
        set_ui_state(object, 1);
        yield_thread();
    } else if (event.type == EV_MOUSE_CLICK && event.value == 2 && has(object, UIF_MENU)) {
        popup_menu(object, event.x, event.y, ATTR_MENU_ITEM, 1, "On", ATTR_MENU_ITEM, 0, "Off", ATTR_NOTIFY,
                   toggle_menu_chosen, 0);
    }
}

void draw_toggle(UiObject* object) {
    // A pressed picture, when drawn, takes the place of fill and bevel; the label is drawn either
    // way and told which.
    bool picture = draw_pressed_picture(object);
    if (!picture) {
        if (!has(object, UIF_TRANSPARENT))
            fill_box(object->x0, object->y0, object->x1, object->y1, (object->fill_colour & 0xFF) * 0x01010101u);
        if (!has(object, UIF_FLAT)) draw_bevel(object);
    }
    draw_ui_label(object, picture);
}

}  // namespace vyr
