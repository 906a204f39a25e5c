// A game left on its Main Screen: how often its threads wake and how much of a core it spends
// doing nothing, on the real clock (headless, so that no display's own work is counted). The aim
// is well under 1 % of a core.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Usage {
    long long wakeups = 0;  // the threads' voluntary context switches: each one slept and woke
    long long cpu_ns = 0;
};

Usage read_usage(pid_t pid) {
    Usage usage;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeups += std::atoll(line.c_str() + 24);
        long long on_cpu = 0;
        std::ifstream(task.path() / "schedstat") >> on_cpu;
        usage.cpu_ns += on_cpu;
    }
    return usage;
}

// The game started headless on the real clock, with a returning player's settings so that its
// first screen is the Main Screen; ended with the benchmark.
class IdleGame {
public:
    explicit IdleGame(const fs::path& directory) : ready_(directory / "ready") {
        fs::remove_all(directory);
        const fs::path home = directory / "home", data = directory / "data";
        fs::create_directories(home);
        fs::create_directories(data);
        // Without the movies the intro goes straight to the menus.
        for (const auto& entry : fs::directory_iterator(VYR_GENERATED_DATA_DIR))
            if (entry.path().filename() != "anims") fs::create_symlink(entry.path(), data / entry.path().filename());
        std::ofstream(home / "prefs.cfg", std::ios::binary) << "Quick Start Game Runs=1\r\n";
        std::ofstream(directory / "script.txt") << "600 touch " << ready_.string() << "\n";
        const std::vector<std::string> environment = {
            "VYR_VIDEO=headless", "VYR_CLOCK=real", "VYR_AUDIO=off", "VYR_NET=off",
            "VYR_HOME=" + home.string(), "VYR_DATA=" + data.string(),
            "VYR_SCRIPT=" + (directory / "script.txt").string()};
        const std::string program = std::string(VYR_BUILD_DIR) + "/vyr";
        pid_ = fork();
        if (pid_ != 0) return;
        for (const std::string& word : environment) putenv(const_cast<char*>(word.c_str()));
        execl(program.c_str(), program.c_str(), nullptr);
        _exit(127);
    }
    ~IdleGame() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // Waits until the Main Screen has been up a moment; false when it never came.
    bool wait_for_main_screen() const {
        for (auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end;) {
            if (fs::exists(ready_)) {
                std::this_thread::sleep_for(1s);
                return true;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    pid_t pid() const { return pid_; }

private:
    fs::path ready_;
    pid_t pid_;
};

void BM_idle_main_screen(benchmark::State& state) {
    IdleGame game(fs::path(VYR_BUILD_DIR) / "scratch" / "bench_idle");
    if (!game.wait_for_main_screen()) {
        state.SkipWithError("the game never reached its Main Screen");
        return;
    }
    Usage total;
    double seconds = 0;
    for (auto _ : state) {
        const Usage before = read_usage(game.pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(5s);
        const Usage after = read_usage(game.pid());
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        total.wakeups += after.wakeups - before.wakeups;
        total.cpu_ns += after.cpu_ns - before.cpu_ns;
        seconds += elapsed;
    }
    state.counters["wakeups/s"] = double(total.wakeups) / seconds;
    state.counters["cpu_%"] = 100.0 * double(total.cpu_ns) / 1e9 / seconds;
}
BENCHMARK(BM_idle_main_screen)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
