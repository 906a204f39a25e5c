// The whole flight frame of the generated data set's ground-attack quick start over Afghanistan,
// run by the game's own frame loop (controls, drones, flight model, weapons, war model, effects,
// the 3D view, the cockpit and the presentation), at each terrain detail the game offers (0 to
// 3), and of Korea's (the heaviest quick start: the most movers, soldiers and shadows) at the
// default detail: milliseconds per frame, the whole process's CPU a frame, the hand-overs between
// threads a frame, the program's peak resident memory in that flight, and blocks of the frame on
// their own: the terrain fill, the backdrop and the texture colours a palette change remakes.
// Each detail flies the mission from its start, headless (or in the SDL window, with VYR_VIDEO=sdl)
// under the virtual clock with the null sound device, so every run reaches the same point of the
// route before its frames are timed:
// on the runway, the parked tanks, the airfield's buildings and the hovering helicopter ahead
// under the clouds. The game's threads pass one baton, so the time is that of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "library/3dvisual/object_buffer.h"
#include "library/3dvisual/sky.h"
#include "library/3dvisual/view.h"
#include "library/3dvisual/world.h"
#include "library/graphics/ddraw.h"
#include "library/graphics/palette.h"
#include "library/graphics/plot.h"
#include "library/sound/dsound.h"
#include "library/sound/samples.h"
#include "library/system/exit.h"
#include "library/system/thread.h"
#include "library/system/winmain.h"
#include "library/ui/library.h"
#include "platform/accel/framebuffer.h"
#include "platform/accel/textures.h"
#include "platform/joystick/joystick.h"
#include "platform/window/window.h"
#include "source/flight.h"
#include "source/frame_loop.h"
#include "source/game_main.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/quick_start.h"
#include "source/menus/missions/catalogue.h"
#include "source/preferences.h"
#include "source/startup.h"
#include "tests/support/paths.h"

namespace {

using namespace vyr;

constexpr int GROUND_ATTACK = 2;
constexpr int DEFAULT_DETAIL = 3;
// Three seconds of the mission (a frame is two 10 ms periods of the virtual clock): the point
// of the route the timed frames start from.
constexpr int FRAMES_TO_FIXED_POINT = 150;
constexpr int TIMED_FRAMES = 100;

// VmHWM starts again from the resident memory of now (where the kernel lets it; else it stays
// the program's peak so far).
void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The first number of a field of a /proc status file; 0 when it cannot be read.
double status_field(const std::filesystem::path& status_file, std::string_view field) {
    std::ifstream status(status_file);
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::strtod(line.c_str() + field.size(), nullptr);
    return 0.0;
}

// VmHWM in MiB.
double peak_resident_mib() { return status_field("/proc/self/status", "VmHWM:") / 1024.0; }

// The times the program's threads gave up the processor to wait (for the baton, the window
// thread or the clock), summed over its threads: the hand-overs between the game's threads.
long voluntary_switches() {
    double sum = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        sum += status_field(task.path() / "status", "voluntary_ctxt_switches:");
    return long(sum);
}

// CPU time of the whole process so far (every thread, the window's and the display library's
// included), in milliseconds.
double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The terrain fill in the flight's own frames: the queued terrain triangles as the object
// buffer's flush draws them, timed one by one (triangles drawn while queued are left out).
BufferDrawer terrain_drawer = nullptr;
double terrain_fill_ms = 0.0;

void timed_terrain_drawer(BufferNode* node) {
    const Clock::time_point start = Clock::now();
    terrain_drawer(node);
    terrain_fill_ms += ms_since(start);
}

double terrain_fill_ms_per_frame() {
    terrain_drawer = std::exchange(buffer_drawers[NODE_TERRAIN], timed_terrain_drawer);
    terrain_fill_ms = 0.0;
    for (int i = 0; i < TIMED_FRAMES; ++i) run_flight_frame();
    buffer_drawers[NODE_TERRAIN] = terrain_drawer;
    return terrain_fill_ms / TIMED_FRAMES;
}

// The backdrop on its own, from the last frame's eye; its plot window is put back each time, as
// the sky pass after the ground does.
double backdrop_ms() {
    PlotWindow plot;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < TIMED_FRAMES; ++i) {
        save_plot(plot);
        draw_backdrop();
        restore_plot(plot);
    }
    return ms_since(start) / TIMED_FRAMES;
}

// What remaking the texture colours costs a frame in which the palette changed: a frame after a
// palette word was altered (the frame's own download puts it back) against the plain frame before
// it, the median of the pairs, so that a frame another process delayed does not count.
double texture_colours_ms() {
    namespace accel = platform::accel;
    uint32_t table[accel::PALETTE_SIZE] = {};
    std::vector<double> extra(TIMED_FRAMES);
    for (double& pair : extra) {
        Clock::time_point start = Clock::now();
        run_flight_frame();
        const double plain = ms_since(start);
        table[0] = (accel::texture_source().palette_opaque[0] ^ 1) & 0x00FFFFFF;
        accel::download_palette_part(table, 0, 0);
        start = Clock::now();
        run_flight_frame();
        pair = ms_since(start) - plain;
    }
    std::nth_element(extra.begin(), extra.begin() + TIMED_FRAMES / 2, extra.end());
    return extra[TIMED_FRAMES / 2];
}

// The largest of the flights' peaks.
double peak_mib = 0.0;
benchmark::State* timed = nullptr;

// "Game Thread" of the benchmark: the flight as fly_mission flies it, with the timed frames at the
// fixed point.
void fly_timed_flight() {
    start_flight();
    view_settings.terrain_detail = int32_t(timed->range(1));
    start_flight_loop();
    for (int i = 0; i < FRAMES_TO_FIXED_POINT; ++i) run_flight_frame();
    const long switches = voluntary_switches();
    const double cpu = process_cpu_ms();
    for (auto _ : *timed) run_flight_frame();
    timed->counters["process-cpu-ms"] = (process_cpu_ms() - cpu) / TIMED_FRAMES;
    timed->counters["hand-overs/frame"] = double(voluntary_switches() - switches) / TIMED_FRAMES;
    timed->counters["terrain-fill-ms"] = terrain_fill_ms_per_frame();
    timed->counters["texture-colours-ms"] = texture_colours_ms();
    timed->counters["backdrop-ms"] = backdrop_ms();  // last: it draws outside a frame
    const bool flew = flight_running == 1;
    end_flight_loop();
    finish_flight();
    if (!flew) timed->SkipWithError("the flight ended before its timed frames were over");
}

bool thread_alive(uint32_t id) {
    for (int i = 0; i < thread_count; ++i)
        if (thread_table[i].id == id) return true;
    return false;
}

// Each detail flies from the mission's start on a flight thread of its own, as a launch from the
// menus does.
void flight_frame(benchmark::State& state) {
    timed = &state;
    set_war_zone(int(state.range(0)));
    set_quick_start_kind(GROUND_ATTACK);
    prepare_quick_mission();
    reset_peak_resident();
    const uint32_t id = create_thread("Game Thread", fly_timed_flight);
    while (thread_alive(id)) yield_thread();
    const double flight_peak = peak_resident_mib();
    peak_mib = std::max(peak_mib, flight_peak);
    state.counters["peak-RSS-MiB"] = flight_peak;
}

BENCHMARK(flight_frame)
    ->ArgNames({"zone", "detail"})
    ->ArgsProduct({{WAR_ZONE_AFGHAN}, {0, 1, 2, 3}})
    ->Args({WAR_ZONE_KOREA, DEFAULT_DETAIL})
    ->Iterations(TIMED_FRAMES)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// VYR_VIDEO=sdl flies in the game's own SDL window, each frame presented there as in play: the
// process's CPU a frame is then what a displayed frame costs.
bool flights_in_sdl_window() { return std::string_view(std::getenv("VYR_VIDEO")) == "sdl"; }

// The present's conversion on its own: the 3D front buffer as a swap hands it over, into a
// window's buffer of 32-bit pixels (headless, the window's copy and its present are left out).
void present_conversion(benchmark::State& state) {
    constexpr int WIDTH = platform::accel::SCREEN_WIDTH, HEIGHT = platform::accel::SCREEN_HEIGHT;
    std::vector<uint32_t> pixels(WIDTH * HEIGHT);
    for (auto _ : state) {
        platform::accel::draw_front(pixels.data(), WIDTH);
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(present_conversion)->Iterations(10 * TIMED_FRAMES)->Unit(benchmark::kMillisecond);

// One flight frame's present into a real SDL window, from the 3D front buffer as a swap hands it
// over: the conversion into the window's buffer, the renderer's copy and its present. Process CPU
// time, so that the renderer's own threads count too.
void sdl_present(benchmark::State& state, platform::Window* sdl) {
    for (auto _ : state)
        sdl->present_drawn(platform::accel::SCREEN_WIDTH, platform::accel::SCREEN_HEIGHT, platform::accel::draw_front);
}

// Where a display is at hand, a window is opened on this thread, which is its window thread.
void register_sdl_present(std::unique_ptr<platform::Window>& sdl) {
    if (flights_in_sdl_window()) {
        std::printf("sdl_present skipped: the flights present into the game's SDL window\n");
        return;
    }
    std::string error;
    sdl = platform::make_sdl_window(error);
    if (!sdl || !sdl->create(nullptr, "bench_flight", 0, 0, 640, 480)) {
        std::printf("sdl_present skipped: %s\n", sdl ? "the window could not be made" : error.c_str());
        sdl = nullptr;
        return;
    }
    sdl->set_full_screen_style();
    benchmark::RegisterBenchmark("sdl_present", sdl_present, sdl.get())
        ->Iterations(10 * TIMED_FRAMES)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
}

// The program as the game's start-up brings it up, less the menus: the settings, the sound, the
// catalogue, the accelerator, the weapons, the soldiers' movements and the drones.
int fly_benchmarks(int, char**) {
    init_library("vyr.rop");
    apply_preferences();
    init_sound();
    load_mission_catalogue();
    start_accelerator();
    load_flight_data();
    set_screen_mode(0, 1);  // the menus' 640 x 480 x 8, which a launch leaves

    std::unique_ptr<platform::Window> sdl;
    register_sdl_present(sdl);
    benchmark::RunSpecifiedBenchmarks();
    if (sdl) sdl->shutdown();
    benchmark::Shutdown();
    std::printf("Peak resident memory in a flight: %.1f MiB\n", peak_mib);
    end_process(0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string build = VYR_BUILD_DIR;
    const std::filesystem::path home = build + "/scratch/bench_flight";
    std::filesystem::create_directories(home);
    setenv("VYR_DATA", (build + "/data").c_str(), 0);
    setenv("VYR_HOME", home.c_str(), 1);
    setenv("VYR_VIDEO", "headless", 0);
    setenv("VYR_CLOCK", "virtual", 1);
    setenv("VYR_AUDIO", "null", 1);
    std::string error;
    if (!platform::select_window_backend(error)) {
        std::fprintf(stderr, "bench_flight: %s\n", error.c_str());
        return 1;
    }
    platform::select_joystick_backend(false);
    install_display_requests();
    install_sound_requests();
    return win_main(fly_benchmarks, "");
}
