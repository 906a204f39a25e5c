// The SDL window: the 640 x 480 picture scaled into a real window, keeping its aspect.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/window/quit_signals.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/sdl_renderer.h"
#include "platform/window/window.h"

namespace vyr::platform {

namespace {

std::string display_name;  // for the line that says the display is gone
// What a player without a display is told; the headless window is for tests and never ends by itself.
constexpr const char* FROM_A_DESKTOP = "start the game from a desktop (VYR_VIDEO=headless is a test mode with no window)";
std::atomic<bool> window_open{false};  // an exit() after the window is shut is not the display's doing

// The program itself always ends through _Exit, so an exit() can only come from the display
// library giving up on a lost connection.
void on_display_lost() {
    if (!window_open.load()) return;
    std::fprintf(stderr, "vyr: lost the display %s\n", display_name.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string describe_display() {
    if (const char* x = std::getenv("DISPLAY"); x && *x) return x;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) return wayland;
    return "(DISPLAY is not set)";
}

// Drivers that open no window are taken only when the user names them.
bool shows_a_window(const char* driver) {
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver);
}

class SdlWindow final : public Window {
public:
    ~SdlWindow() override { shutdown(); }

    bool create(WindowProcedure procedure, const char* title, int, int, int, int) override {
        procedure_ = procedure;
        window_thread_ = std::this_thread::get_id();
        wake_event_ = SDL_RegisterEvents(1);
        // The start-up window is kept hidden until the first video mode, as a tiny pop-up was.
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = make_renderer();
        if (!renderer_) {
            std::fprintf(stderr, "vyr: cannot open the window (%s); %s\n", SDL_GetError(), FROM_A_DESKTOP);
            return false;
        }
        SDL_RenderSetLogicalSize(renderer_, 640, 480);
        window_open = true;
        std::atexit(on_display_lost);
        return true;
    }

    int desktop_width() const override { return desktop_mode().w; }
    int desktop_height() const override { return desktop_mode().h; }

    void set_full_screen_style() override {
        const char* full = std::getenv("VYR_FULLSCREEN");
        if (full && std::strcmp(full, "1") == 0) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Alt+Space and the like are flight keys: the desktop takes none of them in full screen.
            SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        }
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // The program never closes its window: the loop runs until the process ends.
    int run_message_loop() override {
        for (;;) {
            SDL_Event event;
            // Events and calls wake the loop; the timeout only bounds how late a quit signal is heard.
            if (SDL_WaitEventTimeout(&event, int(QUIT_SIGNAL_HEARD_WITHIN.count()))) {
                handle(event);
                while (SDL_PollEvent(&event)) handle(event);
            }
            if (quit_signal_to_pass_on()) procedure_({MessageKind::QUIT, 0, 0});
            run_pending_calls();
        }
    }

    void call_on_window_thread(const std::function<void()>& work) override {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == window_thread_) {
            lock.unlock();
            work();
            return;
        }
        bool done = false;
        calls_.push_back({&work, &done});
        SDL_Event wake{};
        wake.type = wake_event_;
        SDL_PushEvent(&wake);
        cv_.wait(lock, [&] { return done; });
    }

    bool on_window_thread() const override { return std::this_thread::get_id() == window_thread_; }

    void present_drawn(int width, int height, const FrameDraw& draw) override {
        // The renderer belongs to the window thread; pointer redraws present from game threads.
        if (!on_window_thread()) {
            call_on_window_thread([&] { present_drawn(width, height, draw); });
            return;
        }
        if (!renderer_) return;
        if (!texture_ || width != texture_width_ || height != texture_height_) {
            if (texture_) SDL_DestroyTexture(texture_);
            // 0x00RRGGBB as the game writes it: no conversion on the way to the screen.
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            texture_width_ = width;
            texture_height_ = height;
            SDL_RenderSetLogicalSize(renderer_, width, height);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        draw(static_cast<uint32_t*>(pixels), pitch / 4);
        SDL_UnlockTexture(texture_);
        show_last_frame();
    }

    void hide_system_cursor() override { SDL_ShowCursor(SDL_DISABLE); }

    void set_cursor_position(int x, int y) override {
        // The game speaks in picture pixels; the window may be scaled.
        SDL_Rect viewport;
        float scale_x, scale_y;
        SDL_RenderGetViewport(renderer_, &viewport);
        SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
        SDL_WarpMouseInWindow(window_, int((viewport.x + x) * scale_x), int((viewport.y + y) * scale_y));
    }

    bool clip_cursor(const Rect* rect) override {
        SDL_SetWindowGrab(window_, rect ? SDL_TRUE : SDL_FALSE);
        return true;
    }

    void set_cursor_shape(int) override {}  // the system pointer stays hidden; the game draws its own

    void message_box(const char* title, const char* text) override {
        // About 80 characters fit a 640-pixel-wide screen in the box's font.
        std::string wrapped = wrap_text(text, 76);
        call_on_window_thread([&] { show_box_until_quit(title, wrapped.c_str()); });
    }

    // The connection to the display is left to the process's end. SDL wakes a waiting loop through
    // a second connection, and the display may take a wake sent just before this call after the
    // window is gone; closing that connection here (SDL_Quit) would read back the error, whose
    // default handling is exit(1): the game ended with status 1 and SDL freed twice on the way.
    void shutdown() override {
        window_open = false;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

private:
    struct Call {
        const std::function<void()>* work;
        bool* done;
    };

    // SDL's own choice, unless it is a GL drawn by the CPU (or there is no graphics device, so GL
    // could only be that) and SDL_RENDER_DRIVER names none: then the software renderer onto the
    // display's framebuffer (not onto a GL texture, SDL's default).
    SDL_Renderer* make_renderer() {
        const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
        if (!chosen && !gpu_device_present()) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer && !chosen && gl_on_cpu(renderer)) {
            SDL_DestroyRenderer(renderer);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer = nullptr;
        }
        return renderer ? renderer : SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }

    // Whether `renderer` is one of SDL's GL renderers on a driver that rasterises on the CPU.
    static bool gl_on_cpu(SDL_Renderer* renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
        // The renderer's context is current on this thread.
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned GL_RENDERER_NAME = 0x1F01;
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
        return name && gl_renders_on_cpu(reinterpret_cast<const char*>(name));
    }

    static SDL_DisplayMode desktop_mode() {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 640, mode.h = 480;
        return mode;
    }

    // SDL shows the box in a process of its own and waits for it. A quit signal takes the box
    // away, so that the program goes on to its exit at once rather than when the player closes
    // it; the text is on stderr already.
    void show_box_until_quit(const char* title, const char* text) {
        std::atomic<pid_t> shower{0};
        std::atomic<bool> closed{false};
        std::thread box([&] {
            shower = gettid();
            if (!quit_signal_taken()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, window_);
            closed = true;
        });
        while (!closed.load()) {
            if (quit_signal_taken() && shower.load()) end_children_of(shower.load());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        box.join();
    }

    static void end_children_of(pid_t thread) {
        std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
        for (pid_t child; children >> child;) kill(child, SIGKILL);
    }

    void run_pending_calls() {
        std::unique_lock lock(mutex_);
        while (!calls_.empty()) {
            Call call = calls_.front();
            calls_.pop_front();
            lock.unlock();
            (*call.work)();
            lock.lock();
            *call.done = true;
            cv_.notify_all();
        }
    }

    // The last frame presented, scaled to the window as it is now. The bars beside a picture whose
    // aspect is not the window's are cleared black; a picture that fills the window needs no clear
    // (on the software renderer it would write every pixel of the window once more).
    void show_last_frame() {
        if (!texture_) return;
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 ||
            int64_t(width) * texture_height_ != int64_t(height) * texture_width_) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    static uint32_t game_buttons(uint32_t sdl_state) {
        uint32_t buttons = 0;
        if (sdl_state & SDL_BUTTON(SDL_BUTTON_LEFT)) buttons |= MOUSE_LEFT;
        if (sdl_state & SDL_BUTTON(SDL_BUTTON_RIGHT)) buttons |= MOUSE_RIGHT;
        return buttons;
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Set1Key key = set1_from_sdl(event.key.keysym.scancode);
            if (key.code == 0) break;
            procedure_({event.type == SDL_KEYDOWN ? MessageKind::KEY_DOWN : MessageKind::KEY_UP, uint32_t(key.code),
                        key.extended ? 1 : 0});
            break;
        }
        // Each event carries its own buttons: the state SDL holds now may already be past a press
        // and release that came in the same pump.
        case SDL_MOUSEMOTION:
            buttons_ = game_buttons(event.motion.state);
            procedure_({MessageKind::MOUSE_MOVE, buttons_, pack_mouse_position(event.motion.x, event.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            uint32_t button = game_buttons(SDL_BUTTON(event.button.button));
            if (!button) break;
            buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | button : buttons_ & ~button;
            procedure_({MessageKind::MOUSE_BUTTON, buttons_, pack_mouse_position(event.button.x, event.button.y)});
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) procedure_({MessageKind::ACTIVATE_APP, 1, 0});
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) procedure_({MessageKind::ACTIVATE_APP, 0, 0});
            // The game draws only what changes, so a new size or a window uncovered gets the last frame.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
                show_last_frame();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) procedure_({MessageKind::PAINT, 0, 0});
            break;
        case SDL_QUIT: procedure_({MessageKind::QUIT, 0, 0}); break;  // the close button
        default:
            if (event.type == wake_event_) run_pending_calls();
            break;
        }
    }

    WindowProcedure procedure_ = nullptr;
    std::thread::id window_thread_;
    uint32_t wake_event_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0, texture_height_ = 0;
    uint32_t buttons_ = 0;  // as the game last heard them
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Call> calls_;
};

}  // namespace

std::unique_ptr<Window> make_sdl_window(std::string& error) {
    // The program takes the quit signals itself, so that a second Ctrl+C ends it at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    display_name = describe_display();
    // Without a Wayland display its driver can only fail, noisily.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    if (SDL_Init(SDL_INIT_VIDEO) == 0 && shows_a_window(SDL_GetCurrentVideoDriver()))
        return std::make_unique<SdlWindow>();
    error = "cannot open the display " + display_name + "; " + FROM_A_DESKTOP;
    SDL_Quit();
    return nullptr;
}

}  // namespace vyr::platform
