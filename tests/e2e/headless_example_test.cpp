// The README's examples of a headless run and of two games over modems, copied as a reader would
// copy them, run as it says.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "capture.h"
#include "readme.h"
#include "run_vyr.h"
#include "script_lines.h"
#include "tests/support/loopback_port.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ReadmeExamples, TheHeadlessScriptRunsAsShown) {
    ScratchDirectory dir;
    const std::string script = readme_block("### Headless runs"), commands = readme_block("### Headless runs", 1);
    ASSERT_NE(script.find(" quit"), std::string::npos) << "no script found:\n" << script;
    std::smatch named;
    ASSERT_TRUE(std::regex_search(commands, named, std::regex("VYR_SCRIPT=(\\S+)"))) << commands;
    write_bytes(dir / named[1].str(), script);
    write_bytes(dir / "commands.sh", commands);
    fs::create_directories(dir.path() / "bin");
    fs::create_symlink(fs::path(VYR_BUILD_DIR) / "vyr", dir.path() / "bin/vyr");
    // Only what the README leaves to the machine: the game on PATH, its data (without the movies,
    // which only lengthen the intro), a player's home, no sound and no network.
    RunResult run = run_shell(dir, "env -u XDG_DATA_HOME -u VYR_CLOCK PATH='" + (dir.path() / "bin").string() +
                                       ":'\"$PATH\" HOME='" + dir.path().string() + "' VYR_DATA='" +
                                       data_without_movies(dir).string() +
                                       "' VYR_AUDIO=off VYR_NET=off " + under_time_limit(std::chrono::seconds(300)) + "sh commands.sh");
    ASSERT_EQ(run.exit_code, 0) << run.output << "\n" << commands << script;
    EXPECT_EQ(read_capture(dir.path() / "menu.ppm").width, 640);
    EXPECT_FALSE(read_recording(dir.path() / "f.ppm").empty());
    EXPECT_EQ(read_bytes(dir.path() / "run.txt").rfind("clock ", 0), 0u) << run.output;
    EXPECT_TRUE(fs::exists(dir.path() / "ready"));
}

// The README's two games on one machine, each headless with its script, as printed: the scripts
// saved under the names the commands give them, and the commands run from that directory, with `~`
// the test's own home and each port of 127.0.0.1 one the test holds. The data set is the whole one,
// movies and all, as a player's is, and the players' directories are new, as on a first run.
TEST(ReadmeExamples, TheTwoModemGamesRunSideBySideAsShown) {
    ScratchDirectory dir;
    const std::string example = "example of two games on one machine";
    const std::array<std::string, 2> scripts = {readme_block(example), readme_block(example, 1)};
    const std::string printed = readme_block(example, 2);
    const std::regex script_name("VYR_SCRIPT=(\\S+)"), home_name("VYR_HOME=~/(\\S+)"), port("127\\.0\\.0\\.1:([0-9]+)");
    std::vector<std::string> names, homes;
    for (std::sregex_iterator at(printed.begin(), printed.end(), script_name), end; at != end; ++at)
        names.push_back((*at)[1]);
    for (std::sregex_iterator at(printed.begin(), printed.end(), home_name), end; at != end; ++at)
        homes.push_back((*at)[1]);
    ASSERT_EQ(names.size(), 2u) << "a script for each game, in the order printed:\n" << printed;
    ASSERT_EQ(homes.size(), 2u) << "each game names its player's directory:\n" << printed;
    for (size_t i = 0; i < 2; ++i) write_bytes(dir / names[i], scripts[i]);

    std::deque<LoopbackPort> held;
    std::map<std::string, std::string> ports;
    std::string commands;
    auto last = printed.cbegin();
    for (std::sregex_iterator at(printed.begin(), printed.end(), port), end; at != end; ++at) {
        if (!ports.count((*at)[1])) ports[(*at)[1]] = held.emplace_back().text();
        commands += std::string(last, (*at)[0].first) + "127.0.0.1:" + ports[(*at)[1]];
        last = (*at)[0].second;
    }
    write_bytes(dir / "commands.sh", commands + std::string(last, printed.cend()));
    fs::create_directories(dir.path() / "bin");
    fs::create_symlink(fs::path(VYR_BUILD_DIR) / "vyr", dir.path() / "bin/vyr");
    // Only what the README leaves to the machine: the game on PATH, its data, a home, no sound and
    // no network; and each game's frame trace, in its own directory, to show its flight.
    RunResult run = run_shell(dir, "env -u XDG_DATA_HOME -u VYR_HOME PATH='" + (dir.path() / "bin").string() +
                                       ":'\"$PATH\" HOME='" + dir.path().string() + "' VYR_DATA='" +
                                       GENERATED_DATA.string() + "' VYR_AUDIO=off VYR_NET=off VYR_FRAME_TRACE=" +
                                       FLIGHT_FILE + " " + under_time_limit(std::chrono::seconds(900)) + "sh commands.sh");
    ASSERT_EQ(run.exit_code, 0) << run.output << "\n" << printed;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path home = dir.path() / homes[i];
        EXPECT_GE(flights_begun(home / FLIGHT_FILE), 1) << "linked, they fly\n" << run.output;
        EXPECT_TRUE(fs::exists(home / "prefs.cfg")) << "ended in order, the settings written";
        std::smatch captured;
        ASSERT_TRUE(std::regex_search(scripts[i], captured, std::regex("capture (\\S+)"))) << scripts[i];
        EXPECT_TRUE(shows_flight(read_capture(dir.path() / captured[1].str())))
            << "each picture is of the flight, taken before the other game ended the call";
    }
}

}  // namespace
}  // namespace vyr::e2e
