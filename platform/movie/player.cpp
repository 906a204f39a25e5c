/*
 * Plays one movie at a time through a single global Player, and every handle is the constant
 * HANDLE. open_movie_player reads the file and prepares a blank picture. open_movie_video takes
 * the display, and open_movie_sound loads the whole sound track into a mixer buffer. start_movie
 * records the timer period of frame 0 and starts the sound. Each play_movie_frame then waits for
 * the next frame's due period, decodes it into the shared picture, and draws it with its palette
 * before presenting.
 */
#include "platform/movie/player.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/display/display.h"
#include "platform/display/vblank.h"
#include "platform/movie/movie_file.h"
#include "platform/timer/timer.h"

namespace vyr::platform {

namespace {

constexpr int HANDLE = 1;  // one movie, one video and one sound at a time
// Timer periods in a second, the clock running 10 ms a period.
constexpr int PERIODS_PER_SECOND = 100;
constexpr int MOVIE_DISPLAY_WIDTH = 640;
constexpr int MOVIE_DISPLAY_HEIGHT = 480;

struct Player {
    bool open = false;
    MovieFile file;
    MoviePicture picture;
    int current = 0;
    uint64_t start = 0;  // timer period of frame 0
    bool video = false;
    AudioBuffer* sound = nullptr;
};

Player player;
std::string last_error;

bool is_open(int movie) { return movie == HANDLE && player.open; }

const MovieHeader& header() { return player.file.header; }

void wait_until_due() {
    // Frame n is due n * 100 / rate periods after start, truncated: at 15 frames a second, frame 3
    // is due 20 periods (200 ms) in. Without a running timer nothing is waited for.
    uint64_t due = player.start + uint64_t(player.current) * PERIODS_PER_SECOND / uint64_t(header().rate);
    while (periodic_timer_running() && timer_periods() < due) wait_for_vertical_blank();
}

// The picture enlarged into the middle of the rectangle; what falls outside the surface is cut.
bool draw_picture(const int rect[4]) {
    SurfaceLock lock{};
    if (lock_surface(Surface::VISIBLE, lock) != LockStatus::OK) return false;
    const MoviePicture& picture = player.picture;
    // The largest whole factor that fits both ways, at least 1: a 320 x 200 picture in a 640 x 480
    // rectangle at 0, 0 gives min(2, 2) = 2, left 0 and top (480 - 400) / 2 = 40.
    int scale = std::max(1, std::min(rect[2] / picture.width, rect[3] / picture.height));
    int left = rect[0] + (rect[2] - picture.width * scale) / 2;
    int top = rect[1] + (rect[3] - picture.height * scale) / 2;
    // Rows and columns are clipped to the locked surface, and each output pixel takes source pixel
    // offset / scale.
    for (int y = std::max(0, top); y < std::min(lock.height, top + picture.height * scale); ++y) {
        const uint8_t* source = &picture.pixels[size_t((y - top) / scale) * picture.width];
        uint8_t* row = lock.pixels + ptrdiff_t(y) * lock.pitch;
        for (int x = std::max(0, left); x < std::min(lock.width, left + picture.width * scale); ++x)
            row[x] = source[(x - left) / scale];
    }
    unlock_surface(Surface::VISIBLE);
    // The picture's palette holds three bytes a colour, red, green and blue, copied here with
    // flags 0.
    PaletteEntry entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = {picture.palette[size_t(i) * 3], picture.palette[size_t(i) * 3 + 1],
                      picture.palette[size_t(i) * 3 + 2], 0};
    set_palette(entries, 0, 256);
    present_display();
    return true;
}

}  // namespace

int open_movie_player(int* movie, const std::string& path) {
    if (player.open) {
        last_error = "a movie is open already";
        return 1;
    }
    MovieFile file;
    // Read into a local file first, so a failed read leaves the player as it was.
    if (!read_movie_file(path, file, last_error)) return 1;
    // Reset before filling, so no frame count, start time or open video or sound of an earlier
    // movie survives.
    player = Player{};
    player.file = std::move(file);
    player.picture = blank_movie_picture(player.file.header);
    player.open = true;
    *movie = HANDLE;
    return 0;
}

const std::string& movie_error() { return last_error; }

int movie_sound_channels(int movie) { return is_open(movie) ? header().sound_channels : 0; }
int movie_total_frames(int movie) { return is_open(movie) ? header().frames : 0; }
int movie_current_frame(int movie) { return is_open(movie) ? player.current : 0; }

int open_movie_video(int* video, int movie) {
    // Always switches to 640 x 480 and replaces any surfaces with a visible one only.
    if (!is_open(movie) || !set_display_mode(MOVIE_DISPLAY_WIDTH, MOVIE_DISPLAY_HEIGHT) || !create_surfaces(false))
        return 1;
    player.video = true;
    *video = HANDLE;
    return 0;
}

int open_movie_sound(int* sound, int movie) {
    // No buffer for a silent movie or an empty track.
    if (!is_open(movie) || header().sound_channels == 0 || player.file.sound.empty()) return 1;
    const std::vector<uint8_t>& track = player.file.sound;
    AudioBuffer* buffer =
        create_audio_buffer(int(track.size()), header().sound_rate, header().sound_channels, header().sound_bits);
    if (!buffer) return 1;
    if (uint8_t* region = lock_audio_buffer(buffer, 0, int(track.size()))) {
        std::memcpy(region, track.data(), track.size());
        unlock_audio_buffer(buffer, region, int(track.size()));
    }
    player.sound = buffer;
    *sound = HANDLE;
    return 0;
}

void start_movie(int movie, int, int sound) {
    if (!is_open(movie)) return;
    player.start = timer_periods();
    if (sound == HANDLE && player.sound) play_audio_buffer(player.sound, false);
}

int play_movie_frame(int movie, int video, int, const int rect[4]) {
    if (!is_open(movie) || player.current >= header().frames) return 1;
    wait_until_due();
    if (!decode_movie_frame(player.file, player.current, player.picture)) return 1;
    // Counted before drawing, so after a failed draw the next call still moves on to the following
    // frame.
    ++player.current;
    if (video == HANDLE && player.video && !draw_picture(rect)) return 1;
    return 0;
}

void close_movie_sound(int sound) {
    if (sound != HANDLE || !player.sound) return;
    release_audio_buffer(player.sound);
    player.sound = nullptr;
}

void close_movie_video(int video) {
    if (video == HANDLE) player.video = false;
}

void close_movie_player(int movie) {
    if (!is_open(movie)) return;
    // The sound buffer is released before the reset drops its pointer; the display mode stays as
    // the video set it.
    close_movie_sound(HANDLE);
    player = Player{};
}

}  // namespace vyr::platform
