#include "quit_box_watcher.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "script_lines.h"

namespace vyr::e2e {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view QUIT_BOX_MARK = "quit-box-";

// The box's rim, corner to corner.
constexpr int BOX_X0 = 194, BOX_Y0 = 98, BOX_X1 = 445, BOX_Y1 = 197;
// How far the display's dithering takes a pixel from another of the same colour, in a channel.
constexpr int DITHERED = 0x10;
// How much darker, over its three channels, each of the box's edges is than the one outside it at
// the least: at full night they still differ by 0x2b.
constexpr int DARKER = 0x18;

// The mean brightness (the channels' sum) of the box's edge `inset` pixels in from its rim, when
// the edge is one colour all round; none when it is not.
std::optional<double> edge_brightness(const Capture& c, int inset) {
    const int x0 = BOX_X0 + inset, y0 = BOX_Y0 + inset, x1 = BOX_X1 - inset, y1 = BOX_Y1 - inset;
    const std::array<int, 3> first = c.at(x0, y0);
    long sum = 0, pixels = 0;
    bool one_colour = true;
    const auto take = [&](int x, int y) {
        const std::array<int, 3> pixel = c.at(x, y);
        for (int i = 0; i < 3; ++i) {
            one_colour = one_colour && std::abs(pixel[size_t(i)] - first[size_t(i)]) <= DITHERED;
            sum += pixel[size_t(i)];
        }
        ++pixels;
    };
    for (int x = x0; x <= x1; ++x) take(x, y0), take(x, y1);
    for (int y = y0 + 1; y < y1; ++y) take(x0, y), take(x1, y);
    if (!one_colour) return std::nullopt;
    return double(sum) / double(pixels);
}

bool is_quit_recording(const fs::path& path) {
    return path.extension() == ".ppm" && path.filename().string().starts_with(QUIT_BOX_MARK);
}

}  // namespace

std::string quit_box_mark(int n) { return std::string(QUIT_BOX_MARK) + std::to_string(n); }

bool quit_box_shown(const Capture& c) {
    // The band is the rim's next two pixels; the face begins inside it.
    const auto rim = edge_brightness(c, 0), band = edge_brightness(c, 1), face = edge_brightness(c, 3);
    return rim && band && face && *rim > *band + DARKER && *band > *face + DARKER;
}

QuitBoxWatcher::QuitBoxWatcher(std::vector<fs::path> directories) : directories_(std::move(directories)) {
    thread_ = std::thread([this] { watch(); });
}

QuitBoxWatcher::~QuitBoxWatcher() { finish(); }

void QuitBoxWatcher::finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    std::error_code ignored;
    for (const fs::path& recording : marked_) fs::remove(recording, ignored);
    marked_.clear();
}

void QuitBoxWatcher::watch() {
    while (!done_) {
        for (const fs::path& directory : directories_) look_into(directory);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void QuitBoxWatcher::look_into(const fs::path& directory) {
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        if (!is_quit_recording(path) || marked_.contains(path)) continue;
        Frames& frames = reading_.try_emplace(path, path).first->second;
        for (Capture c = frames.next(); c.width > 0; c = frames.next()) {
            if (!quit_box_shown(c)) continue;
            make_mark(fs::path(path).replace_extension());
            marked_.insert(path);
            reading_.erase(path);
            break;
        }
    }
}

}  // namespace vyr::e2e
