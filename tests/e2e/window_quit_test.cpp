// How the program ends when the outside world asks, and when it has no display or loses it: the
// SDL window under a virtual X server, and the headless window.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "virtual_display.h"

namespace vyr::e2e {
namespace {

class WindowQuit : public SdlWindowTest {};

const std::string SETTINGS_OF_THE_RUN = "Quick Start Game Runs=1";

// Whether a signal mask of a /proc status file ("SigIgn:\t" and the like) holds `signal`.
bool in_mask(const std::string& status, const std::string& field, int signal) {
    const size_t at = status.find(field);
    return at != std::string::npos && (std::stoull(status.substr(at + field.size(), 16), nullptr, 16) >> (signal - 1) & 1);
}

// Whether `signal`, sent to the process, has been taken and its handler has returned: pending and
// blocked nowhere. Read twice, as a signal just taken is briefly neither while its handler is set up.
bool handled(pid_t pid, int signal) {
    auto clear = [&] {
        const std::string process = read_bytes("/proc/" + std::to_string(pid) + "/status");
        if (process.empty()) return true;  // ended
        if (in_mask(process, "ShdPnd:\t", signal)) return false;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            const std::string thread = read_bytes(task.path() / "status");
            if (in_mask(thread, "SigPnd:\t", signal) || in_mask(thread, "SigBlk:\t", signal)) return false;
        }
        return true;
    };
    return clear() && clear();
}

TEST_F(WindowQuit, SignalsAndTheCloseButtonEndTheGameOnItsMenuThroughItsExitPath) {
    auto send = [](int signal) { return [signal](VirtualDisplay&, Window, pid_t pid) { kill(pid, signal); }; };
    const struct {
        const char* name;
        std::function<void(VirtualDisplay&, Window, pid_t)> ask;
        std::vector<std::string> more = {};
        std::vector<std::string> launcher = {};
    } cases[] = {
        {"SIGTERM", send(SIGTERM)},
        {"SIGINT", send(SIGINT)},
        {"SIGHUP, a closed terminal", send(SIGHUP)},
        // A closed terminal hangs the game up twice: its shell passes the hangup on, then the kernel.
        {"SIGHUP and SIGTERM pending together on a stopped game",
         [](VirtualDisplay&, Window, pid_t pid) {
             for (int signal : {SIGSTOP, SIGHUP, SIGTERM, SIGCONT}) kill(pid, signal);
         }},
        {"close button", [](VirtualDisplay& x, Window window, pid_t) { x.press_close_button(window); }},
        // The sound device's one line goes to a pipe whose reader is gone before the game starts.
        {"stderr into a closed pipe", send(SIGTERM), {"VYR_AUDIO=sdl", "SDL_AUDIODRIVER=none-here"},
         {"bash", "-c", "exec 2> >(:); wait $!; exec \"$0\""}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.path() / "home");
        auto vyr = start_vyr(display->name(), c.more, c.launcher);
        Window window = wait_for_menu();
        ASSERT_NE(window, 0u) << c.name << ": no menu shown\n" << output();
        c.ask(*display, window, vyr->pid());
        EXPECT_EQ(vyr->wait_for_exit(), 0) << c.name << "\n" << output();
        EXPECT_NE(read_bytes(dir.path() / "home" / "prefs.cfg").find(SETTINGS_OF_THE_RUN), std::string::npos)
            << c.name;
    }
}

// A quit signal ignored by the game's starter (nohup; SIGINT for a shell's background job) stays
// ignored: the game takes it as nothing and goes on to take the Ctrl+Q after it.
TEST_F(WindowQuit, ASignalIgnoredWhenTheGameStartsStaysIgnored) {
    const struct {
        int signal;
        std::vector<std::string> launcher;
    } cases[] = {
        {SIGHUP, {"nohup"}},
        {SIGINT, {"bash", "-c", "trap '' INT; exec \"$0\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        auto vyr = start_vyr(display->name(), {}, c.launcher);
        Window window = wait_for_menu();
        ASSERT_NE(window, 0u) << "no menu shown\n" << output();
        // The kernel drops a signal its process ignores, so none can still be on its way to the game.
        const std::string status = read_bytes("/proc/" + std::to_string(vyr->pid()) + "/status");
        EXPECT_TRUE(in_mask(status, "SigIgn:\t", c.signal)) << status;
        kill(vyr->pid(), c.signal);
        display->press_keys(window, {XK_Control_L, XK_q});
        EXPECT_EQ(vyr->wait_for_exit(), 16) << output();
    }
}

// Alt+F4 is a key of the game's, never a request to close: the Ctrl+Q after it is still taken,
// and ends the game with its own status rather than the 0 of a close.
TEST_F(WindowQuit, AltF4IsAKeyAndDoesNotCloseTheWindow) {
    auto vyr = start_vyr(display->name());
    Window window = wait_for_menu();
    ASSERT_NE(window, 0u) << "no menu shown\n" << output();
    display->press_keys(window, {XK_Alt_L, XK_F4});
    display->press_keys(window, {XK_Control_L, XK_q});
    EXPECT_EQ(vyr->wait_for_exit(), 16) << output();
}

// A second signal while the exit runs (the display held, so the exit cannot end meanwhile): only the
// player's second Ctrl+C ends the game there and then; a second hangup or SIGTERM lets it save.
TEST_F(WindowQuit, OnlyASecondSigintDuringTheExitEndsTheGameAtOnce) {
    const struct {
        int first, second;
        int status;
    } cases[] = {
        {SIGHUP, SIGHUP, 0},
        {SIGINT, SIGTERM, 0},
        {SIGTERM, SIGINT, 128 + SIGINT},
        {SIGINT, SIGINT, 128 + SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.second));
        fs::remove_all(dir.path() / "home");
        auto vyr = start_vyr(display->name());
        ASSERT_NE(wait_for_menu(), 0u) << output();
        struct Held {
            VirtualDisplay& display;
            ~Held() { display.hold(false); }
        } held{*display};
        display->hold(true);
        kill(vyr->pid(), c.first);
        ASSERT_TRUE(wait_for([&] { return handled(vyr->pid(), c.first); }));
        kill(vyr->pid(), c.second);
        ASSERT_TRUE(wait_for([&] { return !vyr->running() || handled(vyr->pid(), c.second); }));
        display->hold(false);
        EXPECT_EQ(vyr->wait_for_exit(), c.status) << output();
        if (c.status == 0) {
            EXPECT_NE(read_bytes(dir.path() / "home" / "prefs.cfg").find(SETTINGS_OF_THE_RUN), std::string::npos);
        }
    }
}

// The headless game, on its first screen, ends through its exit path as the window's does.
class HeadlessQuit : public testing::Test {
protected:
    // The game headless on the virtual clock with `script`, its paths in the player's directory.
    std::unique_ptr<Child> start_headless(const std::string& script) {
        fs::create_directories(home());
        write_bytes(home() / "run.txt", script);
        return std::make_unique<Child>(
            std::vector<std::string>{std::string(VYR_BUILD_DIR) + "/vyr"},
            std::vector<std::string>{"VYR_VIDEO=headless", "VYR_CLOCK=virtual", "VYR_AUDIO=off", "VYR_NET=off",
                                     "VYR_HOME=" + home().string(), "VYR_DATA=" + data_without_movies(dir).string(),
                                     "VYR_SCRIPT=" + (home() / "run.txt").string()},
            dir.path() / "output.txt");
    }
    fs::path home() const { return dir.path() / "home"; }
    // A line that touches `name` in the player's directory once the first screen is up.
    std::string touch_on_first_screen(const std::string& name) const {
        return "60 touch " + (home() / name).string() + "\n";
    }
    std::string output() const { return read_bytes(dir.path() / "output.txt"); }

    ScratchDirectory dir;
};

TEST_F(HeadlessQuit, EachQuitSignalEndsTheGameThroughItsExitPath) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(home());
        auto vyr = start_headless(touch_on_first_screen("shown"));
        ASSERT_TRUE(wait_for([&] { return fs::exists(home() / "shown"); })) << output();
        kill(vyr->pid(), signal);
        EXPECT_EQ(vyr->wait_for_exit(), 0) << output();
        EXPECT_NE(read_bytes(home() / "prefs.cfg").find(SETTINGS_OF_THE_RUN), std::string::npos);
    }
}

// While the window thread is held on a script line that writes into a pipe nobody reads, the game
// cannot take a Ctrl+C: it takes it once the pipe is read, or a second Ctrl+C ends it there and
// then. The signals go to another of its threads, as one sent to the process would free the held one.
TEST_F(HeadlessQuit, ACtrlCWaitsForAHeldGameAndASecondEndsItAtOnce) {
    const struct {
        const char* name;
        bool second;
        int status;
    } cases[] = {{"the pipe read", false, 0}, {"a second Ctrl+C", true, 128 + SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home());
        fs::create_directories(home());
        ASSERT_EQ(mkfifo((home() / "held").c_str(), 0600), 0);
        auto vyr = start_headless(touch_on_first_screen("shown") + touch_on_first_screen("held"));
        // Once the first line has run, the window thread runs on into the second and stays there.
        ASSERT_TRUE(wait_for([&] { return fs::exists(home() / "shown"); })) << output();
        pid_t other = 0;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(vyr->pid()) + "/task")) {
            const pid_t thread = std::stoi(task.path().filename());
            if (thread != vyr->pid() && !in_mask(read_bytes(task.path() / "status"), "SigBlk:\t", SIGINT)) other = thread;
        }
        ASSERT_NE(other, 0) << "a thread other than the window thread takes SIGINT";
        syscall(SYS_tgkill, vyr->pid(), other, SIGINT);
        ASSERT_TRUE(wait_for([&] { return handled(vyr->pid(), SIGINT); }));
        if (c.second)
            syscall(SYS_tgkill, vyr->pid(), other, SIGINT);
        else
            close(open((home() / "held").c_str(), O_RDONLY | O_NONBLOCK));  // a reader lets the writer on
        EXPECT_EQ(vyr->wait_for_exit(), c.status) << output();
        if (!c.second) {
            EXPECT_NE(read_bytes(home() / "prefs.cfg").find(SETTINGS_OF_THE_RUN), std::string::npos);
        }
    }
}

// A terminal of the test's own with an interactive shell on it, as a terminal window has. Closing
// it hangs the shell and its foreground job up, as closing the window does.
class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& environment) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const std::string name = ptsname(master_);
        shell_ = fork();
        if (shell_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setsid();
            const int terminal = open(name.c_str(), O_RDWR);
            ioctl(terminal, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(terminal, fd);
            default_quit_signals();
            change_environment(environment);
            execlp("bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
            _exit(127);
        }
        // What is written to the terminal is read as a terminal window reads it, so no writer blocks.
        reader_ = std::thread([this] {
            while (!closing_.load()) {
                pollfd readable{master_, POLLIN, 0};
                if (poll(&readable, 1, 20) <= 0) continue;
                char bytes[4096];
                const ssize_t got = read(master_, bytes, sizeof bytes);
                if (got <= 0) return;
                std::lock_guard lock(mutex_);
                shown_.append(bytes, size_t(got));
            }
        });
    }
    ~Terminal() {
        close();
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
    }
    bool started() const { return master_ >= 0 && shell_ > 0; }
    pid_t shell() const { return shell_; }
    void type(const std::string& line) { ASSERT_EQ(write(master_, line.data(), line.size()), ssize_t(line.size())); }
    pid_t foreground_group() const { return tcgetpgrp(master_); }
    void close() {
        closing_ = true;
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    std::string shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    int master_ = -1;
    pid_t shell_ = -1;
    std::thread reader_;
    std::atomic<bool> closing_{false};
    std::mutex mutex_;
    std::string shown_;
};

// The process `parent` started as `name`; 0 while there is none.
pid_t child_named(pid_t parent, const std::string& name) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == name) return std::stoi(line.substr(0, open));
    }
    return 0;
}

// The game run from an interactive shell, in its foreground, and the terminal window closed: the
// shell passes the hangup on and the kernel hangs the game up again; the settings and the pilot's
// log are written and the game ends with 0. The test takes in the game once its shell is gone, to
// read how it ended.
TEST_F(WindowQuit, ClosingTheTerminalOfItsShellEndsTheGameThroughItsExitPath) {
    struct Reaper {
        Reaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
        ~Reaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } reaper;
    Terminal terminal(vyr_environment(display->name()));
    ASSERT_TRUE(terminal.started());
    terminal.type("'" + std::string(VYR_BUILD_DIR) + "/vyr'\n");
    pid_t game = 0;
    ASSERT_TRUE(wait_for([&] { return (game = child_named(terminal.shell(), "vyr")) != 0; })) << terminal.shown();
    struct Ended {
        pid_t pid;
        ~Ended() {
            if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
    } ended{game};
    ASSERT_NE(wait_for_menu(), 0u) << terminal.shown();
    EXPECT_EQ(terminal.foreground_group(), getpgid(game)) << "the game is the shell's foreground job";

    const std::string shown = terminal.shown();
    terminal.close();
    int status = -1;
    EXPECT_TRUE(wait_for([&] { return waitpid(game, &status, WNOHANG) == game; })) << shown;
    ended.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : std::to_string(WEXITSTATUS(status))) << "\n" << shown;
    EXPECT_NE(read_bytes(dir.path() / "home" / "prefs.cfg").find(SETTINGS_OF_THE_RUN), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path() / "home" / "log" / "current.log"));
}

// The fatal error's box waits for the player; a signal does not.
TEST_F(WindowQuit, SigtermUnderTheFatalErrorBoxEndsTheGameWithTheFatalsStatus) {
    fs::copy(GENERATED_DATA, dir.path() / "data", fs::copy_options::recursive);
    write_bytes(dir.path() / "data" / "menuscrn" / "newintro.lbm", "not a picture");
    auto vyr = start_vyr(display->name(), {"VYR_DATA=" + (dir.path() / "data").string()});
    // The text goes to stderr just before the box is shown.
    ASSERT_TRUE(wait_for([&] { return output().find("FATAL ***") != std::string::npos; })) << output();
    kill(vyr->pid(), SIGTERM);
    EXPECT_EQ(vyr->wait_for_exit(), 10) << output();
}

TEST_F(WindowQuit, SigtermOnTheLoadingScreenEndsTheGame) {
    auto vyr = start_vyr(display->name());
    ASSERT_TRUE(wait_for([&] { return display->find_window() != 0; })) << output();
    kill(vyr->pid(), SIGTERM);
    EXPECT_EQ(vyr->wait_for_exit(), 0) << output();
}

TEST_F(WindowQuit, WithoutADisplayOrWhenItIsLostTheGameEndsWithOneLine) {
    const std::string nowhere = ":" + std::to_string(9000 + getpid() % 1000);  // no server there
    const struct {
        const char* name;
        std::optional<std::string> display;
        std::string named;  // as the line names it
    } cases[] = {
        {"DISPLAY naming no server", nowhere, nowhere},
        {"DISPLAY unset", std::nullopt, "(DISPLAY is not set)"},
    };
    for (const auto& c : cases) {
        auto none = start_vyr(c.display);
        EXPECT_EQ(none->wait_for_exit(), 1) << c.name << "\n" << output();
        EXPECT_EQ(output(), "vyr: cannot open the display " + c.named +
                                "; start the game from a desktop (VYR_VIDEO=headless is a test mode with no window)\n")
            << c.name;
    }

    auto vyr = start_vyr(display->name());
    ASSERT_NE(wait_for_menu(), 0u) << output();
    display->kill_server();
    EXPECT_EQ(vyr->wait_for_exit(), 1) << output();
    EXPECT_NE(output().find("vyr: lost the display " + display->name() + "\n"), std::string::npos) << output();
}

}  // namespace
}  // namespace vyr::e2e
