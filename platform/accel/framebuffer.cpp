#include "platform/accel/framebuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/accel/draw.h"
#include "platform/accel/pipeline.h"
#include "platform/accel/spans.h"
#include "platform/accel/textures.h"
#include "platform/display/display.h"
#include "platform/display/vblank.h"
#include "platform/window/window.h"

namespace vyr::platform::accel {

namespace {

constexpr int PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;  // a multiple of 4

std::vector<uint16_t> colour_buffers[2];
int front = 0;
// Pictures drawn apart from the frame (the sensor displays' images).
std::vector<uint16_t> offscreen_buffer;
bool offscreen_selected = false;
bool shown_3d = false;

std::vector<uint32_t> writes_888;
// Never freed, so that a writer's stale pointer into it cannot reach freed memory.
uint64_t written_888[SCREEN_HEIGHT];
int locks_888 = 0;
uint16_t* target_888 = nullptr;
// RGB565 write locks held on each colour buffer.
int direct_locks[2] = {};

// Every RGB565 word's presented 0x00RRGGBB under the gamma: one load a pixel.
std::vector<uint32_t> gamma_565;

int index_of(LockBuffer which) { return which == LockBuffer::FRONT ? front : 1 - front; }

uint16_t* buffer(LockBuffer which) { return colour_buffers[index_of(which)].data(); }

void build_gamma(float gamma) {
    auto level = [gamma](int value, int maximum) {
        double x = double(value) / maximum;
        return uint32_t(std::lround(255.0 * std::pow(x, 1.0 / gamma)));
    };
    uint32_t red[32], green[64], blue[32];
    for (int i = 0; i < 32; ++i) {
        red[i] = level(i, 31) << 16;
        blue[i] = level(i, 31);
    }
    for (int i = 0; i < 64; ++i)
        green[i] = level(i, 63) << 8;
    gamma_565.resize(1 << 16);
    for (uint32_t p = 0; p < gamma_565.size(); ++p)
        gamma_565[p] = red[p >> 11] | green[p >> 5 & 63] | blue[p & 31];
}

void present_front() {
    Window* w = window();
    if (w == nullptr || !shown_3d || !display_open())
        return;
    w->call_on_window_thread([&] { w->present_drawn(SCREEN_WIDTH, SCREEN_HEIGHT, draw_front); });
}

// Only the marked blocks are looked at, each run of them in one go; there the written pixels are
// taken, and every mark is reset.
void commit_888() {
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        uint64_t blocks = std::exchange(written_888[y], 0);
        uint32_t* writes = writes_888.data() + y * SCREEN_WIDTH;
        uint16_t* target = target_888 + y * SCREEN_WIDTH;
        while (blocks != 0) {
            const int first = std::countr_zero(blocks);
            const int run = std::countr_one(blocks >> first);
            const int x = first * WRITE_BLOCK;
            commit_888_row(writes + x, target + x, y, run * WRITE_BLOCK);
            blocks &= blocks + (uint64_t(1) << first);  // the run's bits off
        }
    }
}

// Puts the 888 writes into the locked buffer and ends the lock.
void release_888() {
    commit_888();
    locks_888 = 0;
    target_888 = nullptr;
}

}  // namespace

int count_boards() { return 1; }

// Straight into the window's buffer: no frame of our own in between.
void draw_front(uint32_t* pixels, int pitch) {
    const uint16_t* source = buffer(LockBuffer::FRONT);
    const uint32_t* colour = gamma_565.data();
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint16_t* row = source + y * SCREEN_WIDTH;
        uint32_t* out = pixels + size_t(y) * pitch;
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            out[x] = colour[row[x]];
    }
}

void open_display() {
    finish_drawing();
    for (auto& b : colour_buffers)
        b.assign(PIXELS + SPAN_SLACK, 0);
    offscreen_buffer.assign(PIXELS + SPAN_SLACK, 0);
    offscreen_selected = false;
    front = 0;
    writes_888.assign(PIXELS, UNWRITTEN_888);
    std::fill_n(written_888, SCREEN_HEIGHT, 0);
    locks_888 = 0;
    target_888 = nullptr;
    std::fill_n(direct_locks, 2, 0);
    build_gamma(1.0f);
    reset_pipeline();
    reset_textures();
    show_3d_display();
}

void shut_down() {
    finish_drawing();
    hand_display_to_2d();
    for (auto& b : colour_buffers)
        b = {};
    offscreen_buffer = {};
    offscreen_selected = false;
    writes_888 = {};
    locks_888 = 0;
    target_888 = nullptr;
    std::fill_n(direct_locks, 2, 0);
}

bool display_open() { return !colour_buffers[0].empty(); }

void clear_buffer(uint32_t rgba) {
    if (!display_open())
        return;
    // The dither repeats every four rows: four rows made once are copied down the buffer.
    uint32_t colour[SCREEN_WIDTH];
    std::fill_n(colour, SCREEN_WIDTH, rgba >> 8);
    uint16_t rows[4][SCREEN_WIDTH];
    for (int y = 0; y < 4; ++y)
        to_565(colour, rows[y], 0, y, SCREEN_WIDTH);
    uint16_t* back = draw_buffer();
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        std::copy_n(rows[y & 3], SCREEN_WIDTH, back + y * SCREEN_WIDTH);
}

void swap_buffers(int interval) {
    if (!display_open())
        return;
    finish_drawing();
    for (int i = 0; i < interval; ++i)
        wait_for_vertical_blank();
    // A lock held across the swap would name the other buffer when it is let go.
    if (locks_888 > 0)
        release_888();
    front = 1 - front;
    present_front();
}

void show_3d_display() {
    shown_3d = true;
    hold_display(true);
    present_front();
}

void hand_display_to_2d() {
    shown_3d = false;
    hold_display(false);
}

bool is_3d_display_shown() { return shown_3d; }

void set_gamma(float gamma) {
    if (gamma > 0.0f && std::isfinite(gamma))
        build_gamma(gamma);
}

bool lock_frame_buffer(LockAccess access, LockBuffer which, LockFormat format,
                       LockedBuffer& out) {
    out = {};
    if (!display_open() || offscreen_selected)
        return false;
    finish_drawing();
    uint16_t* colours = buffer(which);
    bool writes_in_888 = access == LockAccess::WRITE && format == LockFormat::RGB888;
    if (locks_888 > 0 && target_888 != colours && writes_in_888)
        return false;
    if (locks_888 > 0 && target_888 == colours && access == LockAccess::WRITE && !writes_in_888)
        return false;
    if (!writes_in_888) {
        if (access == LockAccess::WRITE)
            ++direct_locks[index_of(which)];
        out = {colours, SCREEN_WIDTH * int(sizeof(uint16_t)), nullptr};
        return true;
    }
    ++locks_888;
    target_888 = colours;
    out = {writes_888.data(), SCREEN_WIDTH * int(sizeof(uint32_t)), written_888};
    return true;
}

void mark_written(uint64_t* written, int x, int y, int width, int height) {
    const int left = std::max(x, 0), right = std::min(int64_t(x) + width, int64_t(SCREEN_WIDTH));
    const int top = std::max(y, 0), bottom = std::min(int64_t(y) + height, int64_t(SCREEN_HEIGHT));
    if (left >= right || top >= bottom)
        return;
    const int first = left / WRITE_BLOCK, last = (right - 1) / WRITE_BLOCK;
    const uint64_t blocks = (~uint64_t(0) >> (63 - last)) & (~uint64_t(0) << first);
    for (int row = top; row < bottom; ++row)
        written[row] |= blocks;
}

void unlock_frame_buffer(LockAccess access, LockBuffer which) {
    if (access != LockAccess::WRITE || !display_open())
        return;
    if (locks_888 == 0 || target_888 != buffer(which)) {
        int& direct = direct_locks[index_of(which)];
        direct = std::max(direct - 1, 0);
    } else if (locks_888 == 1) {
        // What was drawn while the lock was held goes in under its writes.
        finish_drawing();
        release_888();
    } else {
        --locks_888;
    }
}

uint16_t* draw_buffer() {
    finish_drawing();
    return target_buffer();
}

uint16_t* target_buffer() {
    if (!display_open()) return nullptr;
    return offscreen_selected ? offscreen_buffer.data() : buffer(LockBuffer::BACK);
}

bool direct_writes_held() {
    return display_open() && !offscreen_selected && direct_locks[index_of(LockBuffer::BACK)] > 0;
}

void select_offscreen_target(bool selected) {
    finish_drawing();
    offscreen_selected = selected && display_open();
}

const uint16_t* offscreen_target() {
    finish_drawing();
    return display_open() ? offscreen_buffer.data() : nullptr;
}

}  // namespace vyr::platform::accel
