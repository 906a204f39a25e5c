// The SDL window under a virtual X server: how the program ends when the outside world asks, and
// when it has no display or loses it.
#include <cstring>

#include "virtual_display.h"

namespace vyr::e2e {
namespace {

class WindowQuit : public SdlWindowTest {};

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
        EXPECT_NE(read_bytes(dir.path() / "home" / "prefs.cfg").find("Quick Start Game Runs=1"), std::string::npos)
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
        const size_t ignored = status.find("SigIgn:\t");
        ASSERT_NE(ignored, std::string::npos) << status;
        EXPECT_TRUE(std::stoull(status.substr(ignored + 8, 16), nullptr, 16) >> (c.signal - 1) & 1) << status;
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

// Both signals are pending when the game goes on: the first starts the exit, the second finds it
// under way and ends the process there and then.
TEST_F(WindowQuit, ASecondSignalDuringTheExitEndsTheGameAtOnce) {
    auto vyr = start_vyr(display->name());
    ASSERT_NE(wait_for_menu(), 0u) << output();
    kill(vyr->pid(), SIGSTOP);
    kill(vyr->pid(), SIGINT);
    kill(vyr->pid(), SIGTERM);
    kill(vyr->pid(), SIGCONT);
    const int status = vyr->wait_for_exit();
    EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << status << "\n" << output();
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
