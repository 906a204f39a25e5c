// A game left on a screen: how often its threads wake and how much of a core it spends doing
// nothing, on the real clock (headless, so that no display's own work is counted). The screens: the
// Main Screen; the DeathMatch Screen alone on the network; the two-player screen alone on a network
// channel, and alone with its modem; two games linked by a cable (a pseudo-terminal, or TCP), each
// on its two-player screen in the link's idle exchange. The aim is well under 1 % of a core each.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_port.h"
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

// What brings a game to its screen: the script's lines before the mark that it is there, and the
// environment beyond the headless real-clock run's own.
struct Scene {
    std::string script;
    std::vector<std::string> environment;
};

// Real time runs in the scripts: the clicks leave a loaded machine seconds to show each screen.
const std::string MAIN_SCREEN = "";
const std::string DEATHMATCH_SCREEN = "500 click 500 215\n650 click 500 265\n";  // Combat, then Network
const std::string TWO_PLAYER_SCREEN = "500 click 500 215\n650 click 500 360\n";  // Combat, then Two Player
const std::string NETWORK_LINK = "800 click 160 143\n";
const std::string MODEM_LINK = "800 click 160 109\n";
const std::string START_GAME = "850 click 580 410\n";

// The game started headless on the real clock, with a returning player's settings so that its
// first screen is the Main Screen, and played to its scene's screen; ended with the benchmark.
class IdleGame {
public:
    IdleGame(const fs::path& directory, const Scene& scene) : ready_(directory / "ready") {
        fs::remove_all(directory);
        const fs::path home = directory / "home", data = directory / "data";
        fs::create_directories(home);
        fs::create_directories(data);
        // Without the movies the intro goes straight to the menus.
        for (const auto& entry : fs::directory_iterator(VYR_GENERATED_DATA_DIR))
            if (entry.path().filename() != "anims") fs::create_symlink(entry.path(), data / entry.path().filename());
        std::ofstream(home / "prefs.cfg", std::ios::binary) << "Quick Start Game Runs=1\r\n";
        // The screen measured is captured, for a look.
        std::ofstream(directory / "script.txt") << scene.script << "1500 capture " << (directory / "screen.ppm").string()
                                                << "\n1500 touch " << ready_.string() << "\n";
        std::vector<std::string> environment = {
            "VYR_VIDEO=headless", "VYR_CLOCK=real", "VYR_AUDIO=off", "VYR_NET=off",
            "VYR_HOME=" + home.string(), "VYR_DATA=" + data.string(),
            "VYR_SCRIPT=" + (directory / "script.txt").string()};
        environment.insert(environment.end(), scene.environment.begin(), scene.environment.end());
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
    IdleGame(const IdleGame&) = delete;
    IdleGame& operator=(const IdleGame&) = delete;
    // Waits until the screen has been up a moment; false when it never came.
    bool wait_for_screen() const {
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

fs::path scratch(const std::string& name) { return fs::path(VYR_BUILD_DIR) / "scratch" / ("bench_idle_" + name); }

// Each game's wake-ups and share of a core, averaged over the games.
void measure(benchmark::State& state, const std::vector<std::unique_ptr<IdleGame>>& games) {
    for (const auto& game : games)
        if (!game->wait_for_screen()) {
            state.SkipWithError("a game never reached its screen");
            return;
        }
    Usage total;
    double seconds = 0;
    for (auto _ : state) {
        Usage before, after;
        for (const auto& game : games) {
            const Usage usage = read_usage(game->pid());
            before.wakeups += usage.wakeups;
            before.cpu_ns += usage.cpu_ns;
        }
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(5s);
        for (const auto& game : games) {
            const Usage usage = read_usage(game->pid());
            after.wakeups += usage.wakeups;
            after.cpu_ns += usage.cpu_ns;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        total.wakeups += after.wakeups - before.wakeups;
        total.cpu_ns += after.cpu_ns - before.cpu_ns;
        seconds += elapsed * double(games.size());
    }
    state.counters["wakeups/s"] = double(total.wakeups) / seconds;
    state.counters["cpu_%"] = 100.0 * double(total.cpu_ns) / 1e9 / seconds;
}

void measure_alone(benchmark::State& state, const std::string& name, const Scene& scene) {
    std::vector<std::unique_ptr<IdleGame>> games;
    games.push_back(std::make_unique<IdleGame>(scratch(name), scene));
    measure(state, games);
}

std::string loopback_network() { return "VYR_NET_PORT=" + std::to_string(vyr::free_udp_ports(47600, 32)); }

void BM_idle_main_screen(benchmark::State& state) { measure_alone(state, "main", {MAIN_SCREEN, {}}); }

void BM_idle_deathmatch_screen(benchmark::State& state) {
    measure_alone(state, "deathmatch", {DEATHMATCH_SCREEN, {"VYR_NET=loopback", loopback_network()}});
}

void BM_idle_two_player_network(benchmark::State& state) {
    measure_alone(state, "two_player_network", {TWO_PLAYER_SCREEN + NETWORK_LINK, {"VYR_NET=loopback", loopback_network()}});
}

void BM_idle_two_player_modem(benchmark::State& state) {
    const vyr::LoopbackPort port;
    const std::string line = "VYR_COM2=modem:127.0.0.1:" + port.text();
    measure_alone(state, "two_player_modem", {TWO_PLAYER_SCREEN + MODEM_LINK, {line}});
}

// Both on "Player 1": linked, told so, and exchanging idle bytes on their screens. The second
// opens the cable once the first has.
void measure_cable(benchmark::State& state, const std::string& name, const std::string& first_end,
                   const std::string& second_end, const fs::path& opened) {
    const std::string pressed = "860 touch " + opened.string() + "\n";
    std::vector<std::unique_ptr<IdleGame>> games;
    games.push_back(std::make_unique<IdleGame>(scratch(name + "_a"), Scene{TWO_PLAYER_SCREEN + START_GAME + pressed, {"VYR_COM2=" + first_end}}));
    games.push_back(std::make_unique<IdleGame>(
        scratch(name + "_b"), Scene{TWO_PLAYER_SCREEN + "800 wait " + opened.string() + "\n" + START_GAME, {"VYR_COM2=" + second_end}}));
    measure(state, games);
}

void BM_idle_two_player_pty_cable(benchmark::State& state) {
    const fs::path link = scratch("pty_cable_a") / "cable", opened = scratch("pty_cable_b").string() + "_opened";
    fs::remove(opened);
    measure_cable(state, "pty_cable", "pty:" + link.string(), link.string(), opened);
}

void BM_idle_two_player_tcp_cable(benchmark::State& state) {
    const vyr::LoopbackPort loopback;
    const std::string port = "127.0.0.1:" + loopback.text();
    const fs::path opened = scratch("tcp_cable_b").string() + "_opened";
    fs::remove(opened);
    measure_cable(state, "tcp_cable", "tcp-listen:" + port, "tcp:" + port, opened);
}

BENCHMARK(BM_idle_main_screen)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_idle_deathmatch_screen)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_idle_two_player_network)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_idle_two_player_modem)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_idle_two_player_pty_cable)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_idle_two_player_tcp_cable)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
