/*
 * Runs the two cockpit multifunction displays: the page each one shows and which has focus. It
 * also handles the keys that step, toggle and refocus them, the electrics flicker, and the drawing
 * of each page through a table indexed by page id. The key handlers, init_mfds, show_radar_page
 * and show_credits_on_mfds all set left_mfd_page and right_mfd_page, and after a step or toggle
 * update_mfd_focus settles active_mfd. draw_mfds runs each frame: first the flicker, then any
 * failed display forced to noise, then each page's drawer. mfd_step_forward holds the direction of
 * the last step key, and every later step uses it.
 */
#include "source/avionics/mfd.h"

#include <cstdio>
#include <iterator>

#include "library/3dvisual/plan_map.h"
#include "library/debug/fatal.h"
#include "library/graphics/font.h"
#include "library/graphics/plot.h"
#include "library/graphics/plot_draw.h"
#include "library/graphics/screen.h"
#include "library/maths/random.h"
#include "library/system/key.h"
#include "source/avionics/mfd_hsi.h"
#include "source/avionics/mfd_radar.h"
#include "source/avionics/mfd_status.h"
#include "source/avionics/mfd_stores.h"
#include "source/avionics/targeting_pod.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/quick_start.h"
#include "source/radar/radar.h"
#include "source/sound/triggers.h"
#include "source/weapons/designation.h"
#include "source/weapons/stores.h"
#include "source/weapons/system_damage.h"

namespace vyr {

int32_t left_mfd_page = MFD_STORES;
int32_t right_mfd_page = MFD_HSI;
// 1 for the left display, 2 for the right.
int32_t active_mfd = 1;
// 1 steps forward and 0 backward, set by the last step key; turning a display on also steps in
// this direction.
int32_t mfd_step_forward = 0;
// A credits page stays in the cycle while enabled; once drawn and left, forget_shown_credits
// disables it.
int32_t credits_1_enabled = 0, credits_1_shown = 0, credits_2_enabled = 0, credits_2_shown = 0;
int32_t mfd_noise_seed = 0;
int32_t mfd_flicker_seed = 0;

namespace {

constexpr const char* SOURCE = "source/avionics/mfd";

// The stepping order; MFD_PAGE_END only ends the list.
constexpr int PAGE_CYCLE[] = {MFD_HSI,         MFD_RADAR,       MFD_STORES,     MFD_POD,
                              MFD_MAVERICK,    MFD_FAILURES,    MFD_CREDITS_1,  MFD_CREDITS_2,
                              MFD_FRAG_PLAN,   MFD_FLIGHT_DATA, MFD_PAGE_END};
// Ten pages, the terminator excluded.
constexpr int CYCLE_PAGES = int(std::size(PAGE_CYCLE)) - 1;
// The page that stands earlier gives way to the radar page.
constexpr int RADAR_RANKING[] = {MFD_RADAR,    MFD_FLIGHT_DATA, MFD_STORES,    MFD_FAILURES, MFD_HSI,
                                 MFD_POD,      MFD_MAVERICK,    MFD_FRAG_PLAN, MFD_PAGE_END};

constexpr int COLOUR_BACKGROUND = 208;
constexpr int COLOUR_NOISE = 215;
constexpr int COLOUR_TEXT = 222;
constexpr int32_t TITLE_CORNER = 943718;  // 0.9
constexpr int32_t PLAN_MAP_FLIGHT_BACKGROUND = 212;

constexpr int32_t FLICKER_START_TICKS = 2000;
constexpr int32_t FLICKER_RESUME_TICKS = 120000;

constexpr int32_t KEY_SHIFT_BIT = 0x4000;

// One display's share of the electrics flicker.
struct Flicker {
    // The page a burst of noise replaced, put back between bursts.
    int32_t page_before_burst;
    int32_t next_burst_time;
    // The page when the flicker began, restored once it ends.
    int32_t page_at_start;  // 0: none saved
};
Flicker left_flicker{}, right_flicker{};

void draw_pod_page(const MfdRect& rect, int) { draw_mfd_pod_page(rect); }
void draw_maverick_page(const MfdRect& rect, int) { draw_mfd_maverick_page(rect); }

// Indexed by page id. The title and credits drawers serve several ids and tell them apart by the
// page argument.
constexpr MfdPageDrawer PAGE_TABLE[MFD_PAGE_END] = {
    draw_mfd_title_page,    draw_mfd_noise_page,     draw_mfd_hsi_page,     draw_mfd_radar_page,
    draw_mfd_title_page,    draw_pod_page,           draw_maverick_page,    draw_mfd_title_page,
    draw_mfd_stores_page,   draw_mfd_title_page,     draw_mfd_failures_page, draw_mfd_credits_page,
    draw_mfd_credits_page,  draw_mfd_frag_plan_page, draw_mfd_flight_data_page,
};

int cycle_index(int page) {
    for (int i = 0; i < CYCLE_PAGES; ++i)
        if (PAGE_CYCLE[i] == page) return i;
    // A page outside the cycle counts as index 0, so stepping from it starts next to HSI.
    return 0;
}

// Pages without a rank give way after every ranked one.
int radar_rank(int page) {
    int i = 0;
    while (RADAR_RANKING[i] != MFD_PAGE_END && RADAR_RANKING[i] != page) ++i;
    return i;
}

bool carries_agm_65g() {
    for (const Hardpoint& h : hardpoints)
        if (h.weapon_id == WEAPON_AGM_65G) return true;
    return false;
}

bool is_page_available(int page) {
    switch (page) {
    case MFD_POD: return has_targeting_pod();
    // Offered only when there is no targeting pod.
    case MFD_MAVERICK: return carries_agm_65g() && !has_targeting_pod();
    case MFD_CREDITS_1: return credits_1_enabled;
    case MFD_CREDITS_2: return credits_2_enabled;
    // The frag plan page is offered only in multi-player and capture-the-flag games.
    case MFD_FRAG_PLAN: return net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG;
    default: return true;
    }
}

// The radar page can take focus only while the radar is on.
bool takes_focus(int page) { return page == MFD_HSI || page == MFD_POD || (page == MFD_RADAR && radar_on); }

void forget_shown_credits() {
    // Credits 1 is checked only on the left display and credits 2 only on the right, where
    // show_credits_on_mfds puts them.
    if (left_mfd_page != MFD_CREDITS_1 && credits_1_enabled && credits_1_shown) credits_1_enabled = credits_1_shown = 0;
    if (right_mfd_page != MFD_CREDITS_2 && credits_2_enabled && credits_2_shown) credits_2_enabled = credits_2_shown = 0;
}

int step_avoiding(int page, int other_page) {
    const int next = next_mfd_page(PAGE_CYCLE[cycle_index(page)]);
    // Takes one more step when the result is the other display's page.
    return next == other_page ? next_mfd_page(next) : next;
}

int step_key(int key_code, int32_t& page, int32_t other_page) {
    mfd_step_forward = (key_code & KEY_SHIFT_BIT) ? 0 : 1;
    // The step is followed by a refocus and a click.
    page = step_avoiding(page, other_page);
    update_mfd_focus();
    play_click_sound();
    return 1;
}

int toggle_key(int32_t& page, int32_t other_page) {
    if (page != MFD_OFF) {
        page = MFD_OFF;
    } else {
        // Turning a display on steps once from HSI in the current direction. Forward, that gives
        // radar, or stores when the other display shows radar; backward, it gives the flight data
        // page.
        page = step_avoiding(MFD_HSI, other_page);
        update_mfd_focus();
    }
    play_click_sound();
    return 1;
}

// A burst of noise begins when its time has come; until the next, the page comes back at random.
void flicker_display(int32_t& page, Flicker& f) {
    if (page == MFD_OFF) return;
    if (game_clock >= f.next_burst_time) {
        // The next burst comes 200 plus 200 times a residue of 4 ticks later.
        f.next_burst_time = game_clock + 200 + 200 * (next_random(mfd_flicker_seed) % 4);
        // A burst still showing keeps the page from before it, or the display would stay noise.
        if (page != MFD_NOISE) f.page_before_burst = page;
        page = MFD_NOISE;
    } else if (next_random(mfd_flicker_seed) % 10 > 4) {
        page = f.page_before_burst;
    }
}

void run_electrics_flicker() {
    if (!has_failure(FAIL_ELECTRICS)) return;
    // The same windows that electrics_flickering uses.
    const bool flickering = game_clock - electrics_first_failure_time < FLICKER_START_TICKS ||
                            game_clock - electrics_second_failure_time > FLICKER_RESUME_TICKS;
    if (!flickering) {
        // Outside the windows, a display still showing noise returns to its saved page;
        // page_at_start is not cleared here.
        if (left_mfd_page == MFD_NOISE && left_flicker.page_at_start) left_mfd_page = left_flicker.page_at_start;
        if (right_mfd_page == MFD_NOISE && right_flicker.page_at_start) right_mfd_page = right_flicker.page_at_start;
        return;
    }
    // Saved once per flicker, with 0 meaning not yet saved.
    if (!left_flicker.page_at_start) left_flicker.page_at_start = left_mfd_page;
    if (!right_flicker.page_at_start) right_flicker.page_at_start = right_mfd_page;
    // The left display takes part only on frames whose residue of 3 is 2; the right takes part
    // every frame.
    if (next_random(mfd_flicker_seed) % 3 == 2) flicker_display(left_mfd_page, left_flicker);
    flicker_display(right_mfd_page, right_flicker);
}

void draw_display(int32_t& page, FailureBit failure, const MfdRect& rect) {
    select_font(&font_large);
    // A failed display shows noise unless it is off. The change is stored in the page variable
    // itself.
    if (has_failure(failure) && page != MFD_OFF) page = MFD_NOISE;
    if (page < 0 || page >= MFD_PAGE_END) report_fatal_error("Unknown mfd page %d", SOURCE, __LINE__, int(page));
    // The page id goes along so that shared drawers know which page to draw.
    PAGE_TABLE[page](rect, page);
}

}  // namespace

void register_mfd_keys() {
    add_hot_key(SCAN_LEFT_BRACKET, step_left_mfd_key);
    // The Shift and Ctrl variants share the bracket keys with the plain step.
    add_hot_key(KEY_SHIFT | SCAN_LEFT_BRACKET, step_left_mfd_key);
    add_hot_key(KEY_CTRL | SCAN_LEFT_BRACKET, toggle_left_mfd_key);
    add_hot_key(SCAN_RIGHT_BRACKET, step_right_mfd_key);
    add_hot_key(KEY_SHIFT | SCAN_RIGHT_BRACKET, step_right_mfd_key);
    add_hot_key(KEY_CTRL | SCAN_RIGHT_BRACKET, toggle_right_mfd_key);
    add_hot_key(SCAN_A, mfd_focus_key);
}

void init_mfds() {
    reset_targeting_pod();
    // Quick-start kinds 1 and 2 open on radar and stores. Combat, multi-player and
    // capture-the-flag games open on radar and HSI, and anything else on stores and HSI.
    if (get_game_flow() == FLOW_QUICK_START && (quick_start_kind == 1 || quick_start_kind == 2)) {
        left_mfd_page = MFD_RADAR;
        right_mfd_page = MFD_STORES;
    } else if (net_game().game_mode == GAME_COMBAT || net_game().game_mode == GAME_MULTI_PLAYER || net_game().game_mode == GAME_CAPTURE_FLAG) {
        left_mfd_page = MFD_RADAR;
        right_mfd_page = MFD_HSI;
    } else {
        left_mfd_page = MFD_STORES;
        right_mfd_page = MFD_HSI;
    }
    // Focus starts on the left, then moves right only if update_mfd_focus prefers it.
    active_mfd = 1;
    update_mfd_focus();
    // Clears the saved flicker pages so a new flight doesn't restore old ones.
    left_flicker = right_flicker = {};
    load_stores_pictures();
    map_background_colour = PLAN_MAP_FLIGHT_BACKGROUND;
}

void free_mfd_pictures() { free_stores_pictures(); }

int get_active_mfd() { return active_mfd; }
int get_left_mfd_page() { return left_mfd_page; }
int get_right_mfd_page() { return right_mfd_page; }

void update_mfd_focus() {
    if (active_mfd == 2) {
        // While the right display has focus, it keeps it when its page takes focus. With radar on
        // the left, though, only HSI or pod on the right keeps it.
        const bool keep = left_mfd_page == MFD_RADAR ? right_mfd_page == MFD_HSI || right_mfd_page == MFD_POD
                                                     : takes_focus(right_mfd_page);
        active_mfd = keep ? 2 : 1;
        return;
    }
    // Otherwise the right display gains focus only when its page takes focus and the left's page
    // does not.
    active_mfd = !takes_focus(left_mfd_page) && takes_focus(right_mfd_page) ? 2 : 1;
}

void show_radar_page() {
    // The lower rank gives way, and ties go to the left. Stores on the left and HSI on the right
    // (ranks 2 and 4) put radar on the left, with focus there.
    if (radar_rank(left_mfd_page) <= radar_rank(right_mfd_page)) {
        left_mfd_page = MFD_RADAR;
        active_mfd = 1;
    } else {
        right_mfd_page = MFD_RADAR;
        active_mfd = 2;
    }
}

void show_credits_on_mfds() {
    credits_1_enabled = credits_2_enabled = 1;
    left_mfd_page = MFD_CREDITS_1;
    right_mfd_page = MFD_CREDITS_2;
}

int next_mfd_page(int page) {
    // Credits already shown are dropped first, so the loop skips them.
    forget_shown_credits();
    int i = cycle_index(page);
    for (;;) {
        i += mfd_step_forward ? 1 : -1;
        if (i < 0) i = CYCLE_PAGES - 1;
        // Stepping past the last page wraps to the first.
        if (PAGE_CYCLE[i] == MFD_PAGE_END) i = 0;
        // HSI is always available, so the loop ends within one round.
        if (is_page_available(PAGE_CYCLE[i])) return PAGE_CYCLE[i];
    }
}

int step_left_mfd_page(int page) { return step_avoiding(page, right_mfd_page); }
int step_right_mfd_page(int page) { return step_avoiding(page, left_mfd_page); }

int step_left_mfd_key(int key_code) { return step_key(key_code, left_mfd_page, right_mfd_page); }
int step_right_mfd_key(int key_code) { return step_key(key_code, right_mfd_page, left_mfd_page); }
int toggle_left_mfd_key(int) { return toggle_key(left_mfd_page, right_mfd_page); }
int toggle_right_mfd_key(int) { return toggle_key(right_mfd_page, left_mfd_page); }

int mfd_focus_key(int) {
    play_click_sound();
    // active_mfd must be 1 or 2; anything else is fatal.
    if (active_mfd != 1 && active_mfd != 2)
        report_fatal_error("Which mfd are we talking about here, like????", SOURCE, __LINE__);
    // 3 - 1 = 2 and 3 - 2 = 1 give the other display.
    const int other = 3 - active_mfd;
    const int page = other == 1 ? left_mfd_page : right_mfd_page;
    // The same test as takes_focus: focus moves only to a page that can take it.
    if (page != MFD_HSI && page != MFD_POD && !(page == MFD_RADAR && radar_on)) return 1;
    // Moving focus onto a pod page while the pod is on a point clears the designated target.
    if (page == MFD_POD && get_pod_on_point()) designated_target.kind = TARGET_NONE;
    active_mfd = other;
    return 1;
}

void draw_mfds() {
    select_font(&font_large);
    // The flicker runs before drawing, so this frame's pages include any noise it picked.
    run_electrics_flicker();
    draw_display(left_mfd_page, FAIL_LEFT_MFD, LEFT_MFD_RECT);
    draw_display(right_mfd_page, FAIL_RIGHT_MFD, RIGHT_MFD_RECT);
    // The clip is reset once, after both displays.
    reset_clip_rect();
}

void set_mfd_plot(const MfdRect& rect, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    set_plot(rect.x, rect.y, rect.width, rect.height, x0, y0, x1, y1);
    // Rotation and offset are reset so each page starts from a plain plot.
    set_plot_rotation(0);
    set_plot_offset(0, 0);
}

void set_mfd_unit_plot(const MfdRect& rect) { set_mfd_plot(rect, -MFD_UNIT, -MFD_UNIT, MFD_UNIT, MFD_UNIT); }

void draw_plot_text(int32_t x, int32_t y, const char* text) {
    place_text_at_plot_point(x, y);
    draw_text(text);
}

void draw_plot_text_centred(int32_t x, int32_t y, const char* text) {
    place_text_at_plot_point(x, y);
    // Moves the text left by half its width less one pixel.
    text_x -= get_text_width(text) / 2 - 1;
    draw_text(text);
}

// Converts a binary angle to whole degrees, rounding down: 0x40000000 gives 90 and 0xFFFFFFFF
// gives 359.
int whole_degrees(uint32_t angle) { return int(uint64_t(angle) * 360 >> 32); }

// True when the focused display shows page.
bool focused_mfd_shows(int page) { return (active_mfd == 1 ? left_mfd_page : right_mfd_page) == page; }

void draw_mfd_title_page(const MfdRect& rect, int page) {
    set_mfd_unit_plot(rect);
    fill_plot(MFD_BACKGROUND_FILL);
    text_colour = COLOUR_TEXT;
    // Three ids get their own title; any other id reads "MFD Off".
    const char* title = page == MFD_TACTICAL      ? "Tactical"
                        : page == MFD_FLIGHT_PLAN ? "Flight Plan"
                        : page == MFD_ENGINES     ? "Engines"
                                                  : "MFD Off";
    draw_plot_text(-TITLE_CORNER, TITLE_CORNER, title);
}

// Row k of each 32 takes bit k of a word made from two steps of the noise state; bits 15 and 31
// are always clear.
void draw_mfd_noise_page(const MfdRect& rect, int) {
    // The plot spans the rectangle's own pixels, so each row is one line.
    set_mfd_plot(rect, 0, 0, rect.width - 1, rect.height - 1);
    uint32_t word = 0;
    for (int row = 0; row < rect.height; ++row) {
        if (row % 32 == 0) {
            next_random(mfd_noise_seed);
            const uint32_t s1 = uint32_t(mfd_noise_seed);
            next_random(mfd_noise_seed);
            // Bits 16 to 30 come from the first state, and bits 0 to 14 from the top of the
            // second.
            word = (s1 & 0x7fff0000u) | ((uint32_t(mfd_noise_seed) >> 16) & 0x7fffu);
        }
        const int colour = (word >> (row % 32)) & 1 ? COLOUR_NOISE : COLOUR_BACKGROUND;
        // Row 0 goes to y = height - 1.
        const int32_t y = rect.height - 1 - row;
        draw_plot_line(0, y, rect.width - 1, y, colour);
    }
}

// The program's name on the first display, its version on the second.
void draw_mfd_credits_page(const MfdRect& rect, int page) {
    set_mfd_unit_plot(rect);
    fill_plot(MFD_BACKGROUND_FILL);
    text_colour = COLOUR_TEXT;
    if (page == MFD_CREDITS_1) {
        // Marked shown, so forget_shown_credits drops the page once the display leaves it.
        credits_1_shown = 1;
        draw_plot_text_centred(0, 0, "VYR");
    } else {
        credits_2_shown = 1;
        draw_plot_text_centred(0, 0, "Version " VYR_VERSION);
    }
}

}  // namespace vyr
