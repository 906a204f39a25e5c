/*
 * Draws the mouse pointer in software, keeping its shapes cut from a picture sheet, a show count,
 * the last reported position and an optional confinement rectangle. The window thread reports
 * moves and clicks through on_mouse_move and on_mouse_button, which record positions under
 * pointer_mutex and post input events. Game code calls update_pointer to redraw at the latest
 * position, and show, hide and shape changes remove and redraw the pointer, but draw nothing while
 * a display update is running (update_depth non-zero). A background thread paints a clock face
 * into the wait shape every WAIT_STEP units. init_mouse builds the shapes, starts that thread and
 * registers the exit handler that frees the shapes.
 */
#include "library/graphics/mouse.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "library/debug/fatal.h"
#include "library/graphics/circle.h"
#include "library/graphics/line.h"
#include "library/graphics/loadgfx.h"
#include "library/graphics/palette.h"
#include "library/graphics/screen.h"
#include "library/maths/trig.h"
#include "library/os/file.h"
#include "library/system/event.h"
#include "library/system/exit.h"
#include "library/system/memory.h"
#include "library/system/thread.h"
#include "library/system/winmain.h"
#include "platform/display/display.h"

namespace vyr {

// Null until init_mouse creates them.
PointerShape* pointer_arrow = nullptr;
PointerShape* pointer_move = nullptr;
PointerShape* pointer_close = nullptr;
PointerShape* pointer_resize = nullptr;
PointerShape* pointer_zoom = nullptr;
PointerShape* pointer_waypoint = nullptr;
PointerShape* pointer_rotate = nullptr;
PointerShape* pointer_text = nullptr;
PointerShape* pointer_3d = nullptr;
PointerShape* pointer_wait = nullptr;

// The same start as init_mouse's set_pointer_position(160, 120).
std::atomic<int> pointer_x{160};
std::atomic<int> pointer_y{120};
// Set to 1 by the window thread and cleared by update_pointer once it has taken the position.
std::atomic<int> pointer_moved{0};
int pointer_show_count = 0;
// Non-zero while a pointer is on screen over a saved background.
int pointer_drawn = 0;
// While non-zero, install_pointer_colours does nothing; init_mouse holds it at 1 until its last
// step.
int pointer_colours_locked = 0;

namespace {

constexpr const char* SOURCE = "library/graphics/mouse";
constexpr const char* POINTER_PICTURE = "uidata\\mouse.lbm";
constexpr int SHEET_WIDTH = 640, SHEET_HEIGHT = 480;
// Shape pixels use the two palette entries 253 and 254.
constexpr int POINTER_COLOUR_FIRST = 253;
constexpr int WAIT_STEP = 12;  // clock units between the hand's steps

// The window thread moves the confined position and its offset while game threads set them.
std::mutex pointer_mutex;
// The limits are kept as 16-bit values.
int limit_x0, limit_y0, limit_x1, limit_y1;
bool pointer_confined = false;
// The game sees the raw position minus this offset while confined.
int pointer_offset_x = 0, pointer_offset_y = 0;
// The raw position last reported by the window thread, before any confinement.
int cursor_x = 160, cursor_y = 120;

// Wraps pointer_wait's pixels, so drawing calls on it change the wait shape itself.
Screen* wait_pointer_screen = nullptr;

struct CutShape {
    PointerShape** shape;
    int width, height, hot_x, hot_y, sheet_x;
};
// Eight 32 × 32 shapes sit side by side 32 pixels apart on row 0 of the sheet, with the arrow's
// hot spot at its corner; the 18 × 12 shape follows at x = 256.
const CutShape CUT_SHAPES[] = {
    {&pointer_arrow, 32, 32, 0, 0, 0},       {&pointer_move, 32, 32, 15, 15, 32},
    {&pointer_close, 32, 32, 15, 15, 64},    {&pointer_resize, 32, 32, 15, 15, 96},
    {&pointer_zoom, 32, 32, 15, 15, 128},    {&pointer_waypoint, 32, 32, 15, 15, 160},
    {&pointer_rotate, 32, 32, 15, 15, 192},  {&pointer_text, 32, 32, 15, 15, 224},
    {&pointer_3d, 18, 12, 7, 4, 256},
};

bool display_updating() { return update_depth != 0; }

// Puts back the background saved when the pointer was drawn, then shows the change.
void remove_drawn_pointer() {
    if (!pointer_drawn) return;
    restore_pointer_background(1);
    pointer_drawn = 0;
    platform::refresh_display();
}

// The background is saved before drawing so that removal can restore it.
void draw_pointer_now() {
    save_pointer_background(1);
    draw_pointer(1);
    pointer_drawn = 1;
    platform::refresh_display();
}

void install_pointer_colours(const PointerShape* shape) {
    // Writes two palette entries starting at 253, for a shape that has colours while the colours
    // are not locked.
    if (shape && shape->colours && !pointer_colours_locked) set_base_palette(shape->colours, POINTER_COLOUR_FIRST, 2, 1);
}

void redraw_pointer() {
    remove_drawn_pointer();
    if (pointer_show_count >= 1) draw_pointer_now();
}

// Frees the colours, the pixels and then the record, and nulls the pointer so that a second call
// does nothing.
void free_shape(PointerShape*& shape) {
    if (!shape) return;
    free_memory(shape->colours, SOURCE, 521);
    free_memory(shape->pixels, SOURCE, 523);
    free_memory(shape, SOURCE, 530);
    shape = nullptr;
}

// The clock face is drawn only while the wait shape is current; the angle advances 0x08000000 per
// step.
void run_wait_pointer() {
    select_screen(wait_pointer_screen);
    uint32_t angle = 0;
    for (;;) {
        if (current_pointer_shape == pointer_wait) {
            clear_screen(0);
            // The fill repeats byte 254 in all four bytes, and the rim and hand use 253, the
            // pointer's two palette slots.
            fill_circle(15, 15, 8, 254u * 0x01010101u);
            draw_circle(15, 15, 8, 253);
            angle += 0x08000000;
            // The hand's end is 6 × the lookup value, rounded at bit 30 and shifted down 31 bits,
            // added to the centre.
            int hand_x = 15 + int((6LL * lookup_cos(angle) + (1LL << 30)) >> 31);
            int hand_y = 15 + int((6LL * lookup_sin(angle) + (1LL << 30)) >> 31);
            draw_line(253, 15, 15, hand_x, hand_y);
            // Inside a display update the new frame waits for a later redraw.
            if (!display_updating()) redraw_pointer();
        }
        sleep_thread(WAIT_STEP);
    }
}

// Turns a position the system reported into the one the game sees, keeping it inside the
// limits while confined: the offset moves with the clamp, so the pointer leaves the edge as soon
// as the mouse turns back.
void confine(int& x, int& y) {
    // With limits 0 to 100 and offset 0, a raw x of 130 gives 100 and offset 30; a raw x of 120
    // then gives 90, already off the edge.
    if (!pointer_confined) return;
    x -= pointer_offset_x;
    y -= pointer_offset_y;
    if (x < limit_x0) pointer_offset_x -= limit_x0 - x, x = limit_x0;
    if (x > limit_x1) pointer_offset_x += x - limit_x1, x = limit_x1;
    if (y < limit_y0) pointer_offset_y -= limit_y0 - y, y = limit_y0;
    if (y > limit_y1) pointer_offset_y += y - limit_y1, y = limit_y1;
}

}  // namespace

// Pixels start at 0 and colours start as null; neither allocation result is checked before it is
// used.
PointerShape* create_pointer_shape(int width, int height, int hot_x, int hot_y) {
    auto* shape = static_cast<PointerShape*>(allocate_memory(sizeof(PointerShape), SOURCE, 767));
    auto* pixels = static_cast<uint8_t*>(allocate_memory(size_t(width) * height, SOURCE, 775));
    std::memset(pixels, 0, size_t(width) * height);
    *shape = {width, height, hot_x, hot_y, nullptr, pixels};
    return shape;
}

void cut_pointer_shape(PointerShape* shape, const uint8_t* picture, int x, int y, int stride, const uint8_t* palette) {
    // Six bytes hold two RGB triples.
    if (!shape->colours) shape->colours = static_cast<uint8_t*>(allocate_memory(6, SOURCE, 256));
    // Holds the first two palette indexes above 1 met in row-major order.
    int slots[2] = {-1, -1};
    for (int row = 0; row < shape->height; ++row)
        for (int column = 0; column < shape->width; ++column) {
            int p = picture[size_t(y + row) * stride + x + column];
            uint8_t& pixel = shape->pixels[row * shape->width + column];
            pixel = 0;
            // Indexes 0 and 1 leave the pixel at 0.
            if (p <= 1) continue;
            // A third distinct index matches neither slot and stays 0.
            for (int k = 0; k < 2; ++k) {
                if (slots[k] == -1) {
                    slots[k] = p;
                    std::memcpy(shape->colours + 3 * k, palette + 3 * p, 3);
                }
                if (slots[k] == p) {
                    pixel = uint8_t(POINTER_COLOUR_FIRST + k);
                    break;
                }
            }
        }
}

void init_mouse() {
    // Keeps the shape changes below from installing colours until enable_pointer_colours at the
    // end.
    pointer_colours_locked = 1;
    watch_debug_value("Mouse Pointer", 0, &current_pointer_shape);
    watch_debug_value("Mouse On Count", 0, &pointer_show_count);
    watch_debug_value("Mouse X", 0, &pointer_x);
    watch_debug_value("Mouse Y", 0, &pointer_y);
    for (const CutShape& cut : CUT_SHAPES) *cut.shape = create_pointer_shape(cut.width, cut.height, cut.hot_x, cut.hot_y);
    set_pointer_shape(pointer_arrow);
    pointer_wait = create_pointer_shape(32, 32, 15, 15);
    // The wait shape is current while the thread that paints it starts.
    set_pointer_shape(pointer_wait);
    // The wait screen must exist before the thread starts, because the thread selects it first.
    wait_pointer_screen = wrap_screen(32, 32, 0, pointer_wait->pixels);
    create_thread("Wait Pointer", run_wait_pointer);
    // Without the sheet, the cut shapes stay all zero.
    if (check_file_exists(POINTER_PICTURE)) {
        auto* sheet = static_cast<uint8_t*>(allocate_memory(SHEET_WIDTH * SHEET_HEIGHT, SOURCE, 356));
        std::memset(sheet, 0, SHEET_WIDTH * SHEET_HEIGHT);
        uint8_t palette[PICTURE_PALETTE_SIZE] = {};
        // The sheet is loaded into a fixed 640 × 480 block, with anything larger cut off.
        load_picture_palette(POINTER_PICTURE, sheet, SHEET_WIDTH, SHEET_HEIGHT, palette);
        for (const CutShape& cut : CUT_SHAPES) cut_pointer_shape(*cut.shape, sheet, cut.sheet_x, 0, SHEET_WIDTH, palette);
        free_memory(sheet, SOURCE, 372);
    }
    set_pointer_shape(pointer_arrow);
    // Clears any confinement first, so the position below is sent to the window.
    reset_pointer_limits();
    set_pointer_position(160, 120);
    add_exit_handler(free_pointer_shapes);
    send_request(REQ_HIDE_CURSOR);
    enable_pointer_colours();
}

// Setting the current shape again does nothing; otherwise the old pointer is removed before the
// switch so that its saved background is restored.
void set_pointer_shape(PointerShape* shape) {
    if (shape == current_pointer_shape) return;
    if (!display_updating()) remove_drawn_pointer();
    current_pointer_shape = shape;
    install_pointer_colours(shape);
    if (!display_updating() && pointer_show_count >= 1) draw_pointer_now();
}

PointerShape* get_pointer_shape() { return current_pointer_shape; }

// Stores the caller's pointer in the current shape and installs those colours at once.
void set_pointer_colours(uint8_t* colours) {
    if (!current_pointer_shape) return;
    current_pointer_shape->colours = colours;
    install_pointer_colours(current_pointer_shape);
}

void enable_pointer_colours() { pointer_colours_locked = 0; }

// The pointer is drawn only once the count reaches 1 or more, and not during a display update.
void show_pointer() {
    ++pointer_show_count;
    if (display_updating()) return;
    remove_drawn_pointer();
    if (pointer_show_count < 1) return;
    install_pointer_colours(current_pointer_shape);
    draw_pointer_now();
}

// Redraws or, once the count falls below 1, only removes the pointer.
void hide_pointer() {
    --pointer_show_count;
    if (!display_updating()) redraw_pointer();
}

// Copies the latest position to pointer_draw_x/y under the lock and clears the flag before
// redrawing.
void update_pointer() {
    if (!pointer_moved.load() || display_updating()) return;
    {
        std::lock_guard lock(pointer_mutex);
        pointer_draw_x = pointer_x.load();
        pointer_draw_y = pointer_y.load();
        pointer_moved.store(0);
    }
    redraw_pointer();
}

void set_pointer_limits(int x0, int y0, int x1, int y1) {
    std::lock_guard lock(pointer_mutex);
    // A value outside the 16-bit range wraps.
    limit_x0 = int16_t(x0);
    limit_y0 = int16_t(y0);
    limit_x1 = int16_t(x1);
    limit_y1 = int16_t(y1);
    // Confinement is on unless the limits are exactly the clip rectangle, compared before
    // truncation.
    pointer_confined = !(x0 == clip_x0 && y0 == clip_y0 && x1 == clip_x1 && y1 == clip_y1);
    if (pointer_confined) {
        // Starting the offset at the raw cursor measures later game positions from where the
        // cursor stood.
        pointer_offset_x = cursor_x;
        pointer_offset_y = cursor_y;
    }
}

void reset_pointer_limits() { set_pointer_limits(clip_x0, clip_y0, clip_x1, clip_y1); }

// While confined, no request is sent and only the offset is lowered by x and y; otherwise the
// window is asked to move the system cursor.
void set_pointer_position(int x, int y) {
    {
        std::lock_guard lock(pointer_mutex);
        if (pointer_confined) {
            pointer_offset_x -= x;
            pointer_offset_y -= y;
            return;
        }
    }
    RequestBlock block = {x, y, 0, 0};
    send_request(REQ_SET_CURSOR_POS, block);
}

// Gives the raw position, unconfined.
void get_cursor_position(int& x, int& y) {
    std::lock_guard lock(pointer_mutex);
    x = cursor_x;
    y = cursor_y;
}

// Frees all ten shapes, including the wait shape.
void free_pointer_shapes() {
    for (const CutShape& cut : CUT_SHAPES) free_shape(*cut.shape);
    free_shape(pointer_wait);
}

void run_mouse_hook() {}

// pointer_x/y, which update_pointer draws from, get the raw position, while the posted event
// carries the confined one.
void on_mouse_move(int buttons, int x, int y) {
    {
        std::lock_guard lock(pointer_mutex);
        cursor_x = x;
        cursor_y = y;
        pointer_x.store(x);
        pointer_y.store(y);
        pointer_moved.store(1);
        confine(x, y);
    }
    post_input_event({EV_MOUSE_MOVE, buttons, x, y, 0});
}

// A click updates the raw position but does not set pointer_moved.
void on_mouse_button(int buttons, int x, int y) {
    {
        std::lock_guard lock(pointer_mutex);
        cursor_x = x;
        cursor_y = y;
        confine(x, y);
    }
    post_input_event({EV_MOUSE_CLICK, buttons, x, y, 0});
}

}  // namespace vyr
