// The README's examples of a headless run and of two games over modems, copied as a reader would
// copy them, run as it says.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "readme.h"
#include "run_vyr.h"
#include "script_lines.h"
#include "tests/support/loopback_port.h"
#include "tests/support/paths.h"
#include "vyr_pair.h"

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
                                       "' VYR_AUDIO=off VYR_NET=off timeout 300 sh commands.sh");
    ASSERT_EQ(run.exit_code, 0) << run.output << "\n" << commands << script;
    EXPECT_EQ(read_capture(dir.path() / "menu.ppm").width, 640);
    EXPECT_FALSE(read_recording(dir.path() / "f.ppm").empty());
    EXPECT_EQ(read_bytes(dir.path() / "run.txt").rfind("clock ", 0), 0u) << run.output;
    EXPECT_TRUE(fs::exists(dir.path() / "ready"));
}

// The set-1 scan code of a digit key.
int digit_key(char digit) { return digit == '0' ? 0x0b : 0x01 + (digit - '0'); }

// Combat, Two Player, Modem; the answering side takes Player 2 and Auto Answer, the dialling side
// types the number into the field and dials once the other answers calls. Once both fly and
// captured a frame, the answering side's Ctrl+Q ends both flights, and then each game quits.
std::string modem_script(const std::string& number, const fs::path& answering, const fs::path& dialled,
                         const fs::path& ended, const std::array<fs::path, 2>& traces) {
    std::string script = "60 click 500 215\n200 click 500 360\n";
    if (number.empty()) {
        script += "260 click 590 107\n300 click 160 108\n1100 click 615 310\n1150 touch " + answering.string() + "\n";
    } else {
        script += "300 click 160 108\n1100 click 500 241\n";
        int tick = 1120;
        for (char digit : number) script += key(tick += 10, digit_key(digit));
        script += key(tick + 10, 0x1c) + "1800 wait " + answering.string() + "\n1900 click 470 343\n1900 touch " +
                  dialled.string() + "\n";
    }
    script += "2000 wait " + dialled.string() + "\n";
    for (const fs::path& trace : traces) script += "2900 wait " + trace.string() + "\n";
    script += capture_on_both(3000, "flying.ppm");
    script += number.empty() ? quit_at(3100) + "3110 touch " + ended.string() + "\n" : "3110 wait " + ended.string() + "\n";
    return in_time_order(script + "3500 capture after.ppm\n" + quit_at(3600));
}

TEST(ReadmeExamples, TheTwoModemGamesRunSideBySideAsShown) {
    ScratchDirectory dir;
    const std::string lines = readme_block("games on one machine:");
    // The words before the program's name, each line a game: `~` is the test's own home, and each
    // port of 127.0.0.1 one the test holds, the same port for the same number.
    std::deque<LoopbackPort> held;
    std::map<std::string, std::string> ports;
    const std::regex port("127\\.0\\.0\\.1:([0-9]+)");
    std::array<PairedRun, 2> runs;
    std::vector<fs::path> homes;
    std::array<std::string, 2> dials;  // the number the game dials, none for the one that answers
    const auto answering = dir / "answering", dialled = dir / "dialled", ended = dir / "ended";
    // Each game's frame trace, written from its flight's first frame on: both wait for both flights.
    const std::array<fs::path, 2> traces = {dir / "flight-1.txt", dir / "flight-2.txt"};
    std::istringstream in(lines);
    size_t game = 0;
    for (std::string line; std::getline(in, line) && game < runs.size(); ++game) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word && word != "vyr") {
            std::string value = word.substr(word.find('=') + 1), moved;
            if (value.starts_with("~/")) value = (dir.path() / value.substr(2)).string();
            auto last = value.cbegin();
            for (std::sregex_iterator at(value.begin(), value.end(), port), end; at != end; ++at) {
                if (!ports.count((*at)[1])) ports[(*at)[1]] = held.emplace_back().text();
                moved += std::string(last, (*at)[0].first) + "127.0.0.1:" + ports[(*at)[1]];
                last = (*at)[0].second;
            }
            value = moved + std::string(last, value.cend());
            const std::string name = word.substr(0, word.find('='));
            if (name == "VYR_HOME") homes.push_back(write_bytes(fs::path(value) / RETURNING_PLAYER.first,
                                                                RETURNING_PLAYER.second).parent_path());
            if (name == "VYR_MODEM_NUMBERS") dials[game] = value.substr(0, value.find('='));
            runs[game].environment.push_back(name + "=" + value);
        }
        ASSERT_EQ(word, "vyr") << line;
        runs[game].script = modem_script(dials[game], answering, dialled, ended, traces);
        runs[game].environment.push_back("VYR_FRAME_TRACE=" + traces[game].string());
    }
    ASSERT_EQ(game, 2u) << lines;
    ASSERT_TRUE(dials[0].empty() != dials[1].empty()) << "one dials, the other answers:\n" << lines;
    // Else the test's own directories would stand in for the ones a player's games share.
    ASSERT_EQ(homes.size(), 2u) << "each game names its player's directory:\n" << lines;

    VyrPair pair(dir, "modems", runs);
    const auto results = pair.wait();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(dials[i].empty() ? "answers" : "dials");
        EXPECT_EQ(results[i].exit_code, CTRL_Q_STATUS) << results[i].output;
        EXPECT_NE(read_bytes(homes[i] / "prefs.cfg"), RETURNING_PLAYER.second) << "the settings written at the end";
        EXPECT_TRUE(shows_flight(read_capture(pair.home(int(i)) / "flying.ppm"))) << "linked, they fly";
        EXPECT_FALSE(shows_flight(read_capture(pair.home(int(i)) / "after.ppm")));
    }
}

}  // namespace
}  // namespace vyr::e2e
