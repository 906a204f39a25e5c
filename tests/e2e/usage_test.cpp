// The words that ask the program about itself, and those it leaves to the game.
#include <gtest/gtest.h>

#include <regex>

#include "run_vyr.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

// The program with `words`, the window backend wanting a display there is none of: a run that
// opened a window would end with the error that says so.
RunResult run_without_display(const ScratchDirectory& dir, const std::string& words) {
    return run_shell(dir, "env -u DISPLAY -u WAYLAND_DISPLAY VYR_VIDEO=sdl VYR_AUDIO=off VYR_HOME='" +
                              (dir.path() / "home").string() + "' " + under_time_limit(std::chrono::seconds(60)) + "'" +
                              VYR_BUILD_DIR + "/vyr' " + words);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(Usage, HelpAndVersionAnswerOnStdoutWithoutOpeningAWindowOrThePlayersDirectory) {
    ScratchDirectory dir;
    // The version's line: "vyr" and a number.
    const std::regex version("vyr [0-9]+\\.[0-9]+.*");
    const struct {
        std::string words;
        bool help;
    } cases[] = {{"--help", true}, {"-Lf --help --version", true}, {"--version", false}, {"/q1 --version --help", false}};
    for (const auto& c : cases) {
        RunResult run = run_without_display(dir, c.words + " 2>/dev/null");
        EXPECT_EQ(run.exit_code, 0) << c.words << ": " << run.output;
        if (c.help)
            EXPECT_EQ(first_line(run.output), "Usage: vyr [OPTION]...") << c.words;
        else
            EXPECT_TRUE(std::regex_match(first_line(run.output), version)) << c.words << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "home")) << c.words;
    }
    RunResult help = run_without_display(dir, "--help");
    for (const char* named :
         {"VORNGS", "VYR_HOME", "VYR_DATA", "-Cn", "prefs.cfg", "~/.local/share/vyr", "../share/games/vyr"})
        EXPECT_NE(help.output.find(named), std::string::npos) << named;
}

TEST(Usage, OtherWordsStartTheGame) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", "30 capture started.ppm\n50 quit\n");
    RunResult run = run_shell(dir, "env VYR_VIDEO=headless VYR_AUDIO=off VYR_NET=off VYR_CLOCK=virtual VYR_HOME=. VYR_DATA='" +
                                       data_without_movies(dir).string() + "' VYR_SCRIPT=" + script.string() +
                                       " " + under_time_limit(std::chrono::seconds(300)) + "'" + VYR_BUILD_DIR +
                                       "/vyr' -h '/?' --helpme -x");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "started.ppm"));
}

}  // namespace
}  // namespace vyr::e2e
