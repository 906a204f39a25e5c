// The quit box as the runners' watcher finds it: a flight by day and one at night, whose dark sky
// hides the box's face, each end through the box answered once it showed; no frame of either
// flight is taken for it, and the recording read to find it is gone once the run has ended. A
// frame that runs long past the Alt+X, as a client's does while its server is held up, delays the
// answer until the box shows.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"
#include "network_lobby.h"
#include "quit_box_watcher.h"
#include "run_vyr.h"
#include "script_lines.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

// The data set without its movies, in `dir`, with Korea's ground quick start flown at `hour`
// o'clock.
fs::path data_at_hour(const ScratchDirectory& dir, int hour) {
    const fs::path data = dir / "data-at-hour", missions = data / "missdata";
    fs::create_directories(missions);
    for (const auto& entry : fs::directory_iterator(data_without_movies(dir)))
        if (entry.path().filename() != "missdata") fs::create_symlink(entry.path(), data / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(GENERATED_DATA / "missdata"))
        if (entry.path().filename() != "koreaq02.dta") fs::create_symlink(entry.path(), missions / entry.path().filename());
    std::string mission = read_bytes(GENERATED_DATA / "missdata" / "koreaq02.dta");
    const size_t time = mission.find(":Time\n") + 6;
    mission.replace(time, mission.find('\n', time) - time, std::to_string(hour) + ":0");
    write_bytes(missions / "koreaq02.dta", mission);
    return data;
}

constexpr int FIRST_LOOK = 500, LOOK_STEP = 50, QUIT = 1000;

TEST(QuitBox, ByDayAndAtNightTheBoxIsAnsweredOnceShownAndNoFrameOfTheFlightIsTakenForIt) {
    const struct {
        const char* when;
        int hour;
    } cases[] = {{"by day", 12}, {"at night", 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ScratchDirectory dir;
        write_bytes(dir / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
        std::string script = "60 click 500 70\n210 click 530 385\n220 click 500 140\n";
        for (int t = FIRST_LOOK; t < QUIT; t += LOOK_STEP) script += std::to_string(t) + " capture f" + std::to_string(t) + ".ppm\n";
        script += quit_flight(QUIT) + quit_at(QUIT + 300);
        // A box never seen holds the run at its wait.
        const RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_DATA=" + data_at_hour(dir, c.hour).string() +
                                               " VYR_SCRIPT=" + write_bytes(dir / "run.txt", script).string(),
                                      ".", std::chrono::seconds(60));
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

        for (int t = FIRST_LOOK; t < QUIT; t += LOOK_STEP) {
            const Capture frame = read_capture(dir / ("f" + std::to_string(t) + ".ppm"));
            EXPECT_FALSE(quit_box_shown(frame)) << t;
            EXPECT_EQ(shows_flight(frame), c.hour == 12) << t << ": the flight's sky, or the night's";
        }
        int pictures = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) pictures += entry.path().extension() == ".ppm";
        EXPECT_EQ(pictures, (QUIT - FIRST_LOOK) / LOOK_STEP) << "the captures alone, the box's recording gone";
    }
}

// A deathmatch client's frame waits for the server's state: with the server held up (stopped) from
// the client's Alt+X on, the frame that takes the key runs on past the tick at which a Y typed
// blind would come, to be flushed away as the box shows. quit_flight's Y waits for the box.
TEST(QuitBox, AClientWhoseFrameWaitsOutAHeldUpServerAnswersItsBoxOnceShown) {
    const int base = free_port_block();
    ASSERT_GT(base, 0);
    const std::vector<std::string> environment = {"VYR_NET=loopback", "VYR_NET_PORT=" + std::to_string(base), FRAME_TRACE};
    // ALPHA serves, and leaves once BRAVO has; BRAVO marks its Alt+X typed.
    const std::string alpha = INTO_LOBBY + "400 wait ../b/lobby\n700 click 583 410\n710 touch off\n1000 wait ../b/" +
                              FLIGHT_FILE + "\n1010 wait ../b/left\n" + quit_flight(1100) + quit_at(1800);
    const std::string bravo = INTO_LOBBY + "400 touch lobby\n710 wait ../a/off\n1000 wait " + FLIGHT_FILE + "\n" +
                              in_time_order(quit_flight(1500) + "1502 touch ../typed\n") + "1600 touch left\n" +
                              quit_at(2300);
    ScratchDirectory dir;
    VyrPair pair(dir, "held_up_server", alpha_then_bravo(alpha, bravo, environment, base));
    if (await_mark(pair.home(0).parent_path() / "typed", std::chrono::seconds(120))) {
        kill(-pair.ids()[0], SIGSTOP);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        kill(-pair.ids()[0], SIGCONT);
    }
    ASSERT_TRUE(both_quit(pair, 120));
}

}  // namespace
}  // namespace vyr::e2e
