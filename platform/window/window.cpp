/*
 * Picks and holds the process's one window backend. select_window_backend fills process_window,
 * window() hands it out, and install_window replaces it directly. The headless backend may take a
 * script named by VYR_SCRIPT. The file also wraps text for message boxes and turns a finished
 * frame into a present_drawn call.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/joystick/joystick.h"
#include "platform/window/headless.h"
#include "platform/window/quit_signals.h"

namespace vyr::platform {

namespace {

// Owns the backend until it is replaced by select_window_backend or install_window.
std::unique_ptr<Window> process_window;

// Fails, with error set, when the script cannot be read or parsed or a needed virtual joystick
// cannot be attached; process_window is set only on success.
bool open_headless(std::string& error) {
    auto headless = std::make_unique<HeadlessWindow>();
    if (const char* path = std::getenv("VYR_SCRIPT"); path && *path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = std::string("cannot read the script ") + path;
            return false;
        }
        std::ostringstream text;
        text << file.rdbuf();
        std::vector<ScriptEvent> events;
        std::string why;
        if (!parse_script(text.str(), events, why)) {
            error = std::string("bad script ") + path + ", " + why;
            return false;
        }
        // The program later works in the player's directory; captures and digests go where the user
        // started it.
        for (ScriptEvent& event : events)
            if (!event.path.empty()) event.path = std::filesystem::absolute(event.path).string();
        // The virtual joystick is attached only when some event uses it, and before the script is
        // handed to the window.
        if (uses_joystick(events) && !attach_virtual_joystick(error)) return false;
        headless->set_script(std::move(events));
    }
    process_window = std::move(headless);
    return true;
}

}  // namespace

// Example with width 5: "ab cd ef" becomes "ab cd\nef", because the space after a full line is
// replaced by the break; "abc defg" becomes "abc\ndefg", because the last space on the full line
// turns into the break.
std::string wrap_text(std::string_view text, size_t width) {
    std::string out;
    size_t line_start = 0;  // in `out`
    size_t last_space = std::string::npos;
    for (char c : text) {
        if (c == '\n') {
            out += c;
            line_start = out.size();
            last_space = std::string::npos;
            continue;
        }
        // Only the length since the last break counts, so an explicit newline restarts the
        // measure.
        if (out.size() - line_start == width) {
            if (c == ' ') {
                out += '\n';
                line_start = out.size();
                last_space = std::string::npos;
                continue;
            }
            // With no space on the full line, the word is cut at the width.
            if (last_space != std::string::npos) {
                out[last_space] = '\n';
                line_start = last_space + 1;
            } else {
                out += '\n';
                line_start = out.size();
            }
            last_space = std::string::npos;
        }
        if (c == ' ') last_space = out.size();
        out += c;
    }
    return out;
}

void Window::present(const uint32_t* pixels, int width, int height, int pitch) {
    // Copies row by row because the source and window pitches may differ; both count pixels, not
    // bytes.
    present_drawn(width, height, [&](uint32_t* out, int out_pitch) {
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + size_t(y) * pitch, width, out + size_t(y) * out_pitch);
    });
}

Window* window() { return process_window.get(); }

void install_window(std::unique_ptr<Window> window) { process_window = std::move(window); }

bool select_window_backend(std::string& error) {
    // Output to a closed pipe (a terminal's reader gone) is a failed write, never the game's end.
    std::signal(SIGPIPE, SIG_IGN);
    // Unset or empty means sdl.
    const char* video = std::getenv("VYR_VIDEO");
    std::string name = video && *video ? video : "sdl";
    bool opened = false;
    if (name == "headless")
        opened = open_headless(error);
    else if (name == "sdl")
        opened = bool(process_window = make_sdl_window(error));
    else
        error = "unknown VYR_VIDEO value \"" + name + "\" (use sdl or headless)";
    // Asked from outside, either window ends the game through its exit path.
    if (opened) catch_quit_signals();
    return opened;
}

}  // namespace vyr::platform
