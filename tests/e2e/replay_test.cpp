// Replays named after the faults they guard. Each folder of tests/fixtures/replays holds a headless
// script (script.txt) whose `digest digest.txt` lines write the state digest, and the lines it must
// write (digests.txt); anything else in the folder is put in the player's directory first. The
// program runs the script on the virtual clock and the whole generated data set, movies and all,
// so a mended fault that comes back shows as the first line that differs. A change that moves the
// simulation on purpose writes the new lines by running the script so (VYR_VIDEO=headless
// VYR_AUDIO=off VYR_CLOCK=virtual) and copying its digest.txt over digests.txt.
//
// A folder with a stranger.txt runs the program alone on a loopback channel of its own, with a
// stranger on a port above the channel: once the script touches `stranger`, the stranger sends the
// file's blocks, one a line ("code sender offset=value ..."; '#' starts a comment), and touches
// `stranger-sent`, which the script waits for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_vyr.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/stranger.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

const std::filesystem::path REPLAYS = std::filesystem::path(VYR_FIXTURES_DIR) / "replays";
constexpr const char* SCRIPT_FILE = "script.txt";
constexpr const char* DIGESTS = "digests.txt";
constexpr const char* STRANGER = "stranger.txt";

std::vector<std::string> replay_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(REPLAYS))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<Block> read_blocks(const std::filesystem::path& path) {
    std::vector<Block> blocks;
    for (const std::string& line : lines_of(path)) {
        std::istringstream words(line.substr(0, line.find('#')));
        int32_t code, sender;
        if (!(words >> code >> sender)) continue;
        Block block(code, sender);
        int offset;
        char equals;
        for (int32_t value; words >> offset >> equals >> value;) block.word(offset, value);
        blocks.push_back(block);
    }
    return blocks;
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, WritesItsDigestLines) {
    const std::filesystem::path folder = REPLAYS / GetParam();
    const std::vector<std::string> expected = lines_of(folder / DIGESTS);
    ASSERT_FALSE(expected.empty()) << folder / DIGESTS;
    ScratchDirectory dir;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != SCRIPT_FILE && entry.path().filename() != DIGESTS &&
            entry.path().filename() != STRANGER)
            std::filesystem::copy(entry.path(), dir / entry.path().filename(), std::filesystem::copy_options::recursive);
    std::string environment =
        "VYR_CLOCK=virtual VYR_DATA='" + GENERATED_DATA.string() + "' VYR_SCRIPT='" + (folder / SCRIPT_FILE).string() + "'";
    std::atomic<bool> ended = false;
    std::unique_ptr<Stranger> stranger;
    std::thread stranger_thread;
    if (std::filesystem::exists(folder / STRANGER)) {
        const int base = free_stranger_ports();
        ASSERT_GT(base, 0);
        stranger = std::make_unique<Stranger>(base);
        ASSERT_TRUE(stranger->bound());
        environment += " VYR_NET=loopback VYR_NET_PORT=" + std::to_string(base);
        stranger_thread = std::thread([&, base, blocks = read_blocks(folder / STRANGER)] {
            while (!ended && !std::filesystem::exists(dir / "stranger"))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (ended) return;
            stranger->send(blocks, {base});
            std::ofstream(dir / "stranger-sent").put('\n');
        });
    }
    const RunResult run = run_vyr(dir, environment);
    ended = true;
    if (stranger_thread.joinable()) stranger_thread.join();
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
    const std::vector<std::string> written = lines_of(dir / "digest.txt");
    for (size_t i = 0; i < std::min(written.size(), expected.size()); ++i)
        ASSERT_EQ(written[i], expected[i]) << "digest line " << i + 1 << " of " << GetParam();
    EXPECT_EQ(written.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Replay, testing::ValuesIn(replay_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace vyr::e2e
