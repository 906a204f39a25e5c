/*
 * Emulates a palettised 8-bit display in memory. It has a visible surface, an optional back buffer
 * and a 256-entry palette, with one byte per pixel and rows padded to a 256-byte pitch. All state
 * sits behind state_mutex. Locking a surface hands out its pixel pointer, and calls that replace,
 * drop or flip surfaces wait on the condition variable until the locks are released. Presentation
 * converts the visible surface through the palette into 32-bit pixels for the window; it is
 * serialised by present_mutex, which is always taken before state_mutex.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/timer/timer.h"
#include "platform/window/window.h"

namespace vyr::platform {

namespace {

constexpr int PITCH_ALIGNMENT = 256;
constexpr int SURFACES = 2;

const std::vector<DisplaySize> STANDARD_MODES = {{320, 200}, {320, 240}, {640, 480}, {800, 600}};

struct DisplayState {
    bool open = false;
    std::vector<DisplaySize> listed = STANDARD_MODES;
    int width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> pixels[SURFACES];
    bool exists[SURFACES] = {};
    bool locked[SURFACES] = {};
    PaletteEntry palette[256] = {};
    // Set by each change to the picture (visible unlock, flip, palette, new surfaces). Only a
    // shown conversion clears it, so refresh_display skips unchanged frames.
    bool changed = false;  // since the last frame shown
    // While not OK, every lock_surface call returns this status.
    LockStatus lock_fault = LockStatus::OK;
    bool lost = false;
};

std::mutex state_mutex;
std::condition_variable unlocked;
DisplayState state;

// Serialises presentation, which converts into one shared frame.
std::mutex present_mutex;
std::vector<uint32_t> frame;
// While held, nothing is presented or read back. Releasing the hold marks the display changed, so
// the next refresh shows it.
bool held = false;  // guarded by present_mutex

// Any surface other than VISIBLE maps to the back buffer in slot 1.
int index_of(Surface surface) { return surface == Surface::VISIBLE ? 0 : 1; }

void wait_until_unlocked(std::unique_lock<std::mutex>& lock) {
    unlocked.wait(lock, [] { return !state.locked[0] && !state.locked[1]; });
}

void drop_surfaces() {
    for (int i = 0; i < SURFACES; ++i) {
        state.pixels[i] = {};
        state.exists[i] = false;
    }
}

// Converts the visible surface into `pixels` when `always` or something changed, and counts it
// as shown when `shown`; false when there is nothing to show.
bool convert_visible(bool always, bool shown, std::vector<uint32_t>& pixels, int& width, int& height) {
    std::unique_lock lock(state_mutex);
    // Only the visible surface must be unlocked, so drawing into the back buffer does not delay
    // presentation.
    unlocked.wait(lock, [] { return !state.locked[0]; });
    if (!state.exists[0] || (!always && !state.changed)) return false;
    width = state.width;
    height = state.height;
    pixels.resize(size_t(width) * height);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = state.palette[i];
        // Packs each entry as 0x00RRGGBB; for example, red 255, green 128, blue 0 give 0x00FF8000.
        colours[i] = uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are pitch bytes apart, but only width bytes of each are read; at width 320 and
        // pitch 512, 192 padding bytes per row are skipped.
        const uint8_t* row = state.pixels[0].data() + size_t(y) * state.pitch;
        uint32_t* out = pixels.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x) out[x] = colours[row[x]];
    }
    if (shown) state.changed = false;
    return true;
}

void show(bool always) {
    std::lock_guard present_lock(present_mutex);
    if (held) return;
    int width = 0, height = 0;
    // frame is shared between calls, so it is written only under present_mutex.
    if (!convert_visible(always, true, frame, width, height)) return;
    if (Window* w = window()) w->present(frame.data(), width, height, width);
}

}  // namespace

bool open_display() {
    std::lock_guard lock(state_mutex);
    state.open = true;
    return true;
}

void close_display() {
    std::unique_lock lock(state_mutex);
    wait_until_unlocked(lock);
    drop_surfaces();
    state.open = false;
    state.width = state.height = state.pitch = 0;
    std::fill(std::begin(state.palette), std::end(state.palette), PaletteEntry{});
    state.changed = false;
}

bool display_open() {
    std::lock_guard lock(state_mutex);
    return state.open;
}

bool display_lists_mode(int width, int height) {
    std::lock_guard lock(state_mutex);
    return std::any_of(state.listed.begin(), state.listed.end(),
                       [&](const DisplaySize& s) { return s.width == width && s.height == height; });
}

void set_listed_display_modes(std::vector<DisplaySize> modes) {
    std::lock_guard lock(state_mutex);
    state.listed = std::move(modes);
}

bool set_display_mode(int width, int height) {
    // Checked before taking state_mutex, because display_lists_mode takes it itself and std::mutex
    // is not recursive.
    if (!display_lists_mode(width, height)) return false;
    std::unique_lock lock(state_mutex);
    if (!state.open) return false;
    wait_until_unlocked(lock);
    // Surfaces of the old size are dropped, so create_surfaces must be called again.
    drop_surfaces();
    state.width = width;
    state.height = height;
    // Rounds up to a multiple of 256: 320 gives 512, 640 gives 768, 800 gives 1024.
    state.pitch = (width + PITCH_ALIGNMENT - 1) / PITCH_ALIGNMENT * PITCH_ALIGNMENT;
    return true;
}

bool create_surfaces(bool with_back_buffer) {
    std::unique_lock lock(state_mutex);
    if (!state.open || state.width <= 0) return false;
    wait_until_unlocked(lock);
    drop_surfaces();
    for (int i = 0; i < (with_back_buffer ? 2 : 1); ++i) {
        // Filled with palette index 0.
        state.pixels[i].assign(size_t(state.pitch) * state.height, 0);
        state.exists[i] = true;
    }
    state.changed = true;
    return true;
}

void release_surfaces() {
    std::unique_lock lock(state_mutex);
    wait_until_unlocked(lock);
    drop_surfaces();
}

bool surface_exists(Surface surface) {
    std::lock_guard lock(state_mutex);
    return state.exists[index_of(surface)];
}

int surface_pitch() {
    std::lock_guard lock(state_mutex);
    return state.exists[0] ? state.pitch : 0;
}

bool surface_lost(Surface surface) {
    std::lock_guard lock(state_mutex);
    return state.exists[index_of(surface)] && state.lost;
}

// Nothing is rebuilt; the surface counts as restored once the lost flag is cleared.
bool restore_surface(Surface surface) { return !surface_lost(surface); }

LockStatus lock_surface(Surface surface, SurfaceLock& out, bool wait) {
    int i = index_of(surface);
    std::unique_lock lock(state_mutex);
    if (state.lock_fault != LockStatus::OK) return state.lock_fault;
    // Without wait, a held lock fails at once; with wait, the call blocks until unlock_surface
    // notifies.
    if (!wait && state.locked[i]) return LockStatus::SURFACE_BUSY;
    unlocked.wait(lock, [i] { return !state.locked[i]; });
    // Checked after the wait, because the display may have closed or the surface may have been
    // dropped in the meantime.
    if (!state.open || !state.exists[i]) return LockStatus::INVALID_OBJECT;
    state.locked[i] = true;
    out = {state.pixels[i].data(), state.pitch, state.width, state.height};
    return LockStatus::OK;
}

void unlock_surface(Surface surface) {
    int i = index_of(surface);
    {
        std::lock_guard lock(state_mutex);
        // Unlocking a surface that is not locked does nothing.
        if (!state.locked[i]) return;
        state.locked[i] = false;
        if (surface == Surface::VISIBLE) state.changed = true;
    }
    // Notified after the mutex is released, so woken waiters can take it at once.
    unlocked.notify_all();
}

void flip_surfaces() {
    std::unique_lock lock(state_mutex);
    if (!state.exists[1]) return;
    wait_until_unlocked(lock);
    // Swaps the vectors' buffers rather than copying bytes; the back buffer then holds the
    // previous visible frame.
    std::swap(state.pixels[0], state.pixels[1]);
    state.changed = true;
}

bool clamp_palette_range(int& first, int& count, int& skip) {
    // 64-bit arithmetic keeps first + count from overflowing. Example: first -3 and count 10 give
    // skip 3, first 0 and count 7; first 250 and count 10 give count 6.
    int64_t begin = std::max<int64_t>(first, 0);
    int64_t end = std::min<int64_t>(int64_t(first) + count, 256);
    if (begin >= end) return false;
    skip = int(begin - first);
    first = int(begin);
    count = int(end - begin);
    return true;
}

void set_palette(const PaletteEntry* entries, int first, int count) {
    int skip;
    if (!clamp_palette_range(first, count, skip)) return;
    std::lock_guard lock(state_mutex);
    // entries is indexed from its own start, so skip passes over the entries meant for negative
    // indices.
    std::copy(entries + skip, entries + skip + count, state.palette + first);
    state.changed = true;
}

void get_palette(PaletteEntry* entries, int first, int count) {
    int skip;
    if (!clamp_palette_range(first, count, skip)) return;
    std::lock_guard lock(state_mutex);
    std::copy(state.palette + first, state.palette + first + count, entries + skip);
}

void present_display() {
    show(true);
    advance_virtual_clock(2);
}

void refresh_display() { show(false); }

bool read_shown_display(std::vector<uint32_t>& pixels, int& width, int& height) {
    std::lock_guard present_lock(present_mutex);
    // Converts with shown false, so a read-back leaves changed set and the next refresh still
    // presents the frame.
    return !held && convert_visible(true, false, pixels, width, height);
}

void hold_display(bool hold) {
    std::lock_guard present_lock(present_mutex);
    held = hold;
    if (held) return;
    std::lock_guard lock(state_mutex);
    state.changed = true;
}

void set_lock_fault(LockStatus status) {
    std::lock_guard lock(state_mutex);
    state.lock_fault = status;
}

void set_surfaces_lost(bool lost) {
    std::lock_guard lock(state_mutex);
    state.lost = lost;
}

}  // namespace vyr::platform
