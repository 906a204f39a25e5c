// The program as a player starts it: the real executable on the generated data.
#include <gtest/gtest.h>

#include <fstream>

#include "run_vyr.h"

namespace vyr::e2e {
namespace {

// The same directory serves both clocks, so the second run writes its first.ppm over the first
// run's; each run must end with status 0 through the script's quit line at tick 50.
TEST(Startup, ScriptedHeadlessRunEndsThroughItsExitPath) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", "10 key 0x1e down\n20 key 0x1e up\n30 capture first.ppm\n50 quit\n");
    for (const char* clock : {"virtual", "real"}) {
        RunResult run = run_vyr(dir, std::string("VYR_CLOCK=") + clock + " VYR_SCRIPT=" + script.string());
        EXPECT_EQ(run.exit_code, 0) << clock << ": " << run.output;
        std::ifstream capture(dir.path() / "first.ppm", std::ios::binary);
        std::string magic;
        int width = 0, height = 0;
        // A PPM file opens with its magic word, width and height, separated by whitespace; a
        // missing file leaves magic empty and both sizes at 0, so every check below fails.
        capture >> magic >> width >> height;
        EXPECT_EQ(magic, "P6") << clock;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
    }
}

TEST(Startup, AQuitEndsARunInTheBackground) {
    ScratchDirectory dir;
    // The window loses focus at tick 20, and the quit at tick 50 must still end the run with
    // status 0 while it is in the background.
    auto script = write_bytes(dir / "run.txt", "20 focus lost\n50 quit\n");
    for (const char* clock : {"virtual", "real"}) {
        RunResult run = run_vyr(dir, std::string("VYR_CLOCK=") + clock + " VYR_SCRIPT=" + script.string());
        EXPECT_EQ(run.exit_code, 0) << clock << ": " << run.output;
    }
}

// Without a sound card the sound library's own complaints stay quiet: the game's line says it.
TEST(Startup, NoSoundCardIsTheGamesOneLineAtMost) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", "30 quit\n");
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=sdl SDL_AUDIODRIVER=alsa VYR_SCRIPT=" + script.string());
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // Empty output passes. Any output must start with the game's own prefix (rfind at 0 tests the
    // start) and hold a single newline, as its last character.
    if (!run.output.empty()) {
        EXPECT_EQ(run.output.rfind("vyr: no sound device (", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    }
}

TEST(Startup, BadEnvironmentIsAClearError) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "bad.txt", "10 quit\n20 jump 3\n");
    const struct {
        std::string environment;
        std::string message;
    } cases[] = {
        {"VYR_CLOCK=virtual VYR_SCRIPT=" + script.string(), "line 2: cannot read: 20 jump 3"},
        {"VYR_SCRIPT=" + (dir.path() / "missing.txt").string(), "cannot read the script"},
        {"VYR_VIDEO=teletype", "unknown VYR_VIDEO value \"teletype\""},
    };
    // Every case must fail at start with status 1; its message may appear anywhere in the output.
    for (const auto& c : cases) {
        RunResult run = run_vyr(dir, c.environment);
        EXPECT_EQ(run.exit_code, 1) << c.environment;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.environment << ": " << run.output;
    }
}

// A backend's variable set to a value it cannot take is named once at start, though the run never
// uses the network, and the game plays on without it.
TEST(Startup, ABackendsVariableOfAnotherValueIsNamedOnceAtStart) {
    ScratchDirectory dir;
    auto script = write_bytes(dir / "run.txt", "30 quit\n");
    const struct {
        const char* environment;
        const char* line;
    } cases[] = {
        {"VYR_CLOCK=fast", "vyr: VYR_CLOCK=fast is not real or virtual; the clock is real\n"},
        {"VYR_NET=wan", "vyr: VYR_NET=wan is not lan, loopback or off; the network is off\n"},
        {"VYR_AUDIO=loud", "vyr: VYR_AUDIO=loud is not sdl, null or off; sound is off\n"},
    };
    for (const auto& c : cases) {
        RunResult run = run_vyr(dir, std::string(c.environment) + " VYR_SCRIPT=" + script.string());
        EXPECT_EQ(run.exit_code, 0) << c.environment << ": " << run.output;
        // The line must appear exactly once, and status 0 shows the run went on with the fallback
        // named in the line.
        EXPECT_EQ(count_of(run.output, c.line), 1u) << c.environment << ": " << run.output;
    }
}

}  // namespace
}  // namespace vyr::e2e
