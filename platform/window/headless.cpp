/*
 * Runs a window with no display: a mutex-guarded queue of items (window messages, calls from other
 * threads, script ticks and a destroy) is drained in order by run_message_loop on the window
 * thread, which hands each to the window procedure or runs it. Presented frames stay in memory
 * under a separate frame lock, and while a recording is on, each changed frame is appended to a
 * PPM file. A script set with set_script is driven by the timer's period listener, which reaches
 * the window through a file-scope pointer. create must come before run_message_loop, since the
 * loop calls the procedure that create stores.
 */
#include "platform/window/headless.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/joystick/joystick.h"
#include "platform/timer/timer.h"
#include "platform/window/quit_signals.h"

namespace vyr::platform {

// Stays null until the game installs a writer; until then a script's digest line is reported as
// not written.
DigestWriter digest_writer = nullptr;

namespace {

// Only one window at a time is driven: set_script on another window retargets it, and a destructor
// clears it only if it still names that window.
HeadlessWindow* period_target = nullptr;  // the window whose script the timer drives

// Writes a P6 header, then three bytes per pixel taken from 0x00RRGGBB with the top byte dropped,
// so 0x00FF8000 becomes FF 80 00; the flushed stream's state makes a failed open or write return
// false.
bool write_ppm(std::ostream& out, const std::vector<uint32_t>& pixels, int width, int height) {
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (uint32_t p : pixels) {
        char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
    return bool(out.flush());
}

}  // namespace

// Black 640 x 480, matching the frame_width_ and frame_height_ defaults, so frame() and
// write_capture work before the first present.
HeadlessWindow::HeadlessWindow() : frame_(size_t(640) * 480, 0) {}

HeadlessWindow::~HeadlessWindow() {
    // Unhooks the listener so the timer no longer calls on_period through a pointer to a destroyed
    // window.
    if (period_target == this) {
        set_period_listener(nullptr);
        period_target = nullptr;
    }
}

// Title and geometry are ignored; only the procedure is kept.
bool HeadlessWindow::create(WindowProcedure procedure, const char*, int, int, int, int) {
    std::lock_guard lock(mutex_);
    procedure_ = procedure;
    loop_state_ = LoopState::BEFORE;
    return true;
}

// The lock is released before notifying, so a woken loop can take it at once.
void HeadlessWindow::push(Item item) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(item);
    }
    cv_.notify_all();
}

void HeadlessWindow::inject(const WindowMessage& message) { push({message}); }

// Items run first in, first out, so every message queued earlier is handled before this DESTROY
// reaches the procedure and the loop ends.
void HeadlessWindow::post_destroy() { push({{MessageKind::DESTROY, 0, 0}, nullptr, nullptr, true}); }

int HeadlessWindow::run_message_loop() {
    std::unique_lock lock(mutex_);
    // Recorded so that call_on_window_thread from inside a handled item runs inline rather than
    // queueing and waiting on its own loop.
    window_thread_ = std::this_thread::get_id();
    loop_state_ = LoopState::RUNNING;
    for (;;) {
        // Items wake the loop; the time-out only bounds how late a quit signal is heard.
        cv_.wait_for(lock, QUIT_SIGNAL_HEARD_WITHIN, [this] { return !queue_.empty(); });
        if (quit_signal_to_pass_on()) {
            // The lock is dropped around every procedure call, so the procedure may inject or post
            // without deadlocking on mutex_.
            lock.unlock();
            procedure_({MessageKind::QUIT, 0, 0});
            lock.lock();
        }
        if (queue_.empty()) continue;
        Item item = queue_.front();
        queue_.pop_front();
        lock.unlock();
        if (item.call) {
            (*item.call)();
        } else if (item.script_due) {
            deliver_script_events(timer_periods());
        } else {
            procedure_(item.message);
        }
        lock.lock();
        // Set under the lock, so the caller blocked in call_on_window_thread sees it as soon as
        // the notify wakes it.
        if (item.done) {
            *item.done = true;
            cv_.notify_all();
        }
        if (item.destroy) break;
    }
    loop_state_ = LoopState::ENDED;
    // Nobody serves calls any more: run those still waiting, as later ones will run inline.
    while (!queue_.empty()) {
        Item item = queue_.front();
        queue_.pop_front();
        // Messages left behind are dropped; only calls run, because their callers are blocked
        // until their done flag is set.
        if (!item.call) continue;
        lock.unlock();
        (*item.call)();
        lock.lock();
        *item.done = true;
    }
    cv_.notify_all();
    return 0;
}

// Inline on the window thread or once the loop has ended; otherwise the queue holds pointers to
// `work` and to a local flag, which stay valid because this thread blocks until the flag is set. A
// call made before the loop starts waits for it.
void HeadlessWindow::call_on_window_thread(const std::function<void()>& work) {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == window_thread_ || loop_state_ == LoopState::ENDED) {
        lock.unlock();
        work();
        return;
    }
    bool done = false;
    queue_.push_back({{}, &work, &done});
    cv_.notify_all();
    cv_.wait(lock, [&] { return done; });
}

bool HeadlessWindow::on_window_thread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == window_thread_;
}

void HeadlessWindow::present_drawn(int width, int height, const FrameDraw& draw) {
    std::lock_guard lock(frame_mutex_);
    // Sizes the buffer to the picture, and the draw writes rows `width` pixels apart.
    frame_.resize(size_t(width) * height);
    draw(frame_.data(), width);
    frame_width_ = width;
    frame_height_ = height;
    // Records only while the timer is below recording_until_; a failed write ends the recording by
    // clearing its path.
    if (!recording_.empty() && timer_periods() < recording_until_ && !record_frame()) {
        std::fprintf(stderr, "vyr: cannot record to %s\n", recording_.c_str());
        recording_.clear();
    }
}

bool HeadlessWindow::record_frame() {
    // A frame equal to the one last recorded is skipped, so presenting A, A, B appends two
    // pictures.
    if (frame_ == recorded_) return true;
    std::ofstream out(recording_, std::ios::binary | std::ios::app);
    if (!write_ppm(out, frame_, frame_width_, frame_height_)) return false;
    recorded_ = frame_;
    return true;
}

bool HeadlessWindow::start_recording(const std::string& path, uint64_t until) {
    std::lock_guard lock(frame_mutex_);
    recording_ = path;
    recording_until_ = until;
    recorded_.clear();
    // Truncates the file first, and with recorded_ cleared the current frame is always written as
    // the first picture.
    if (std::ofstream(path, std::ios::binary | std::ios::trunc) && record_frame()) return true;
    recording_.clear();
    return false;
}

std::vector<uint32_t> HeadlessWindow::frame() const {
    std::lock_guard lock(frame_mutex_);
    return frame_;
}

int HeadlessWindow::frame_width() const {
    std::lock_guard lock(frame_mutex_);
    return frame_width_;
}

int HeadlessWindow::frame_height() const {
    std::lock_guard lock(frame_mutex_);
    return frame_height_;
}

bool HeadlessWindow::write_capture(const std::string& path) const {
    std::vector<uint32_t> pixels;
    int width, height;
    {
        std::lock_guard lock(frame_mutex_);
        // The frame is copied under the lock and written without it, so the file I/O does not hold
        // up presenting.
        pixels = frame_;
        width = frame_width_;
        height = frame_height_;
    }
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!write_ppm(out, pixels, width, height)) return false;
    }
    std::error_code error;
    // Writing to a .tmp name and renaming means a reader of `path` does not see a half-written
    // picture.
    std::filesystem::rename(temporary, path, error);
    return !error;
}

void HeadlessWindow::set_script(std::vector<ScriptEvent> events) {
    script_ = std::move(events);
    script_next_ = 0;
    script_delay_ = 0;
    script_done_ = false;
    period_target = this;
    // From now on each timer period calls on_period for this window.
    set_period_listener(on_period);
}

void HeadlessWindow::on_period(uint64_t period) {
    HeadlessWindow* self = period_target;
    if (!self) return;
    // A burst of lines delivered in a catch-up would reach the game all at once, a key's press and
    // release with no frame between: they wait for its last period.
    if (catching_up_held_clock()) return;
    // Under the virtual clock the events go in synchronously on the window thread; otherwise a
    // script item is queued each period until script_done_ is set.
    if (clock_mode() == ClockMode::VIRTUAL) {
        // The advancing thread waits until the events are in, so a run repeats to the tick.
        self->call_on_window_thread([self, period] {
            self->shift_lines_overdue(period);
            self->deliver_script_events(period);
        });
    } else if (!self->script_done_.load()) {
        keep_next_period();  // each line on its period
        self->push({{}, nullptr, nullptr, false, true});
    }
}

void HeadlessWindow::shift_lines_overdue(uint64_t now) {
    // Example: next line at 100, delay 0, now 105: the delay becomes 5, so it comes at 105 and a
    // line written at 110 comes at 115.
    if (script_next_ < script_.size() && script_[script_next_].time + script_delay_ < now)
        script_delay_ = now - script_[script_next_].time;
}

void HeadlessWindow::deliver_script_events(uint64_t now) {
    // Delivers, in order, every line whose shifted time has come.
    for (; script_next_ < script_.size() && script_[script_next_].time + script_delay_ <= now; ++script_next_) {
        const ScriptEvent& e = script_[script_next_];
        switch (e.kind) {
        case ScriptEvent::KEY:
            procedure_({e.down ? MessageKind::KEY_DOWN : MessageKind::KEY_UP, uint32_t(e.code), e.extended ? 1 : 0});
            break;
        case ScriptEvent::MOVE: procedure_({MessageKind::MOUSE_MOVE, held_buttons_, pack_mouse_position(e.x, e.y)}); break;
        case ScriptEvent::CLICK:
        case ScriptEvent::RIGHT_CLICK:
        case ScriptEvent::DOUBLE_CLICK: {
            uint32_t button = e.kind == ScriptEvent::RIGHT_CLICK ? MOUSE_RIGHT : MOUSE_LEFT;
            intptr_t at = pack_mouse_position(e.x, e.y);
            // The pointer moves there first; each press carries held_buttons_, so a left button
            // held by a press line stays reported.
            procedure_({MessageKind::MOUSE_MOVE, held_buttons_, at});
            for (int n = e.kind == ScriptEvent::DOUBLE_CLICK ? 2 : 1; n > 0; --n) {
                procedure_({MessageKind::MOUSE_BUTTON, held_buttons_ | button, at});
                procedure_({MessageKind::MOUSE_BUTTON, held_buttons_, at});
            }
            break;
        }
        case ScriptEvent::PRESS:
        case ScriptEvent::RELEASE: {
            intptr_t at = pack_mouse_position(e.x, e.y);
            procedure_({MessageKind::MOUSE_MOVE, held_buttons_, at});
            // Only the left button is held or released.
            held_buttons_ = e.kind == ScriptEvent::PRESS ? held_buttons_ | MOUSE_LEFT : held_buttons_ & ~MOUSE_LEFT;
            procedure_({MessageKind::MOUSE_BUTTON, held_buttons_, at});
            break;
        }
        case ScriptEvent::CAPTURE:
            if (!write_capture(e.path)) std::fprintf(stderr, "vyr: cannot write capture %s\n", e.path.c_str());
            break;
        case ScriptEvent::RECORD:
            // The recording runs until `now` plus the periods given on the line.
            if (!start_recording(e.path, now + uint64_t(e.x)))
                std::fprintf(stderr, "vyr: cannot record to %s\n", e.path.c_str());
            break;
        case ScriptEvent::DIGEST:
            // Only a virtual clock holds the game still while the window thread reads its state.
            if (clock_mode() != ClockMode::VIRTUAL)
                std::fprintf(stderr, "vyr: a digest needs the virtual clock (VYR_CLOCK=virtual)\n");
            else if (!digest_writer || !digest_writer(e.path))
                std::fprintf(stderr, "vyr: cannot write digest %s\n", e.path.c_str());
            break;
        case ScriptEvent::TOUCH:
            if (!std::ofstream(e.path, std::ios::app)) std::fprintf(stderr, "vyr: cannot touch %s\n", e.path.c_str());
            break;
        case ScriptEvent::WAIT: {
            std::error_code error;
            // Returns without advancing, so this WAIT and every later line wait for the next
            // delivery.
            if (!std::filesystem::exists(e.path, error)) return;  // asked again next period
            // Later lines count from now: a wait at 360 seen met at 400 gives a delay of 40, so a
            // line at 420 comes at 460.
            script_delay_ = now - e.time;
            break;
        }
        case ScriptEvent::FOCUS: procedure_({MessageKind::ACTIVATE_APP, uint32_t(e.code), 0}); break;
        case ScriptEvent::QUIT: procedure_({MessageKind::QUIT, 0, 0}); break;
        case ScriptEvent::JOY_AXIS: set_virtual_axis(e.code, e.x); break;
        case ScriptEvent::JOY_BUTTON: set_virtual_button(e.code, e.down); break;
        case ScriptEvent::JOY_HAT: set_virtual_hat(Hat(e.x)); break;
        }
    }
    // An empty script is done at once.
    if (script_next_ == script_.size()) script_done_ = true;
}

}  // namespace vyr::platform
