// Two flights from a fresh player's directory and their debriefs: the Israel campaign's level-3
// approach flown to a landing by the autopilot, then a single mission left in the air; each judged
// on the map with its flown path and its sound, logged, and the awards shown with Left Shift held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "run_vyr.h"
#include "script_lines.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int TICK_FRAMES = 441;  // a clock tick of the 44.1 kHz mix
constexpr int SOUND_TICK_BYTES = 440;  // a clock tick of an 8-bit stereo file at 22,000 Hz
constexpr int LANDED_QUIT = 9100, AIR_QUIT = 12600;

// Alt+X, and Y at a fixed tick: the sounds after a quit are looked for in the mix from the script's
// ticks on, which quit_flight's wait for the box would put off by however long the box took to be
// seen. With no link open the virtual clock keeps to the game's frames, so the box is up by then.
std::string alt_x_and_yes(int at) { return alt_x(at) + key(at + 60, 0x15); }

const std::string CAMPAIGN_FLIGHT = "60 click 500 215\n"    // Combat
                           "200 click 500 167\n"   // Campaign
                           "350 click 500 70\n"    // Israel
                           "1300 click 580 410\n"  // Load Mission: the level's situation
                           "2500 click 580 410\n"  // Load Mission: the approach mission on the map
                           "3200 capture map.ppm\n"
                           "3300 click 599 29\n"  // Takeoff
                           "4000 capture flight.ppm\n"
                           "4100 key 0x38 down\n4102 key 0x1e down\n4104 key 0x1e up\n4106 key 0x38 up\n" +  // Alt+A
                           alt_x_and_yes(LANDED_QUIT) +
                           "9600 capture landed.ppm\n"
                           "9700 click 610 470\n"  // Exit: logged at once
                           "9800 capture situation.ppm\n"
                           "10000 click 480 460\n10150 click 480 460\n"  // Back twice
                           "10300 click 500 70\n"                         // Single Missions
                           "10450 click 500 70\n"                         // Israel
                           "10800 click 100 85\n"                         // the first mission
                           "11100 click 580 410\n"                        // Load Mission
                           "12000 click 599 29\n" +                       // Takeoff
                           alt_x_and_yes(AIR_QUIT) +
                           "13100 capture aborted.ppm\n"
                           "13200 click 610 470\n"  // Exit
                           "13300 capture question.ppm\n"
                           "13350 key 0x2a down\n13400 click 240 197\n13420 key 0x2a up\n"  // Yes, Left Shift held
                           "13700 capture award1.ppm\n13800 click 620 472\n"
                           "14100 capture award2.ppm\n14200 click 620 472\n"
                           "14500 capture award3.ppm\n14600 click 620 472\n"
                           "14900 capture award4.ppm\n15000 click 620 472\n"
                           "15400 capture list.ppm\n"
                           "15600 key 0x1d down\n15602 key 0x10 down\n";

std::vector<int> tick_peaks(const std::string& bytes, size_t header, int tick_bytes, int sample_bytes) {
    std::vector<int> peaks;
    for (size_t at = header; at + size_t(tick_bytes) <= bytes.size(); at += size_t(tick_bytes)) {
        int peak = 0;
        for (size_t i = at; i < at + size_t(tick_bytes); i += size_t(sample_bytes)) {
            int value = 0;
            if (sample_bytes == 1) {
                value = std::abs(uint8_t(bytes[i]) - 128) * 256;
            } else {
                int16_t sample;
                std::memcpy(&sample, bytes.data() + i, 2);
                value = std::abs(int(sample));
            }
            peak = std::max(peak, value);
        }
        peaks.push_back(peak);
    }
    return peaks;
}

// The best correlation of the sound's loudness, tick by tick over `length` ticks, with the mix's
// from any start in [from, to).
double best_likeness(const std::vector<int>& mix, const std::vector<int>& sound, int from, int to, int length) {
    double best = -1;
    for (int start = from; start < to && start + length <= int(mix.size()); ++start) {
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int t = 0; t < length && t < int(sound.size()); ++t) {
            const double x = sound[size_t(t)], y = mix[size_t(start + t)];
            n += 1, sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
        }
        const double spread = std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
        if (spread > 0) best = std::max(best, (n * sxy - sx * sy) / spread);
    }
    return best;
}

// The flown path is drawn in pure red, which nothing else on the map is.
int red_pixels(const Capture& c) { return pixels_of_colour(c, {255, 0, 0}, 0, 0, c.width, c.height); }

int ink(const Capture& c, int x0, int y0, int x1, int y1) { return pixels_of_colour(c, WHITE, x0, y0, x1, y1); }

struct LogEntry {
    int32_t zone, mission, result, campaign;
};
struct MissionLog {
    std::vector<LogEntry> missions;
    int32_t israel_level = -1, israel_missions = 0;
};

// The missions and the Israel campaign block of a pilot log, as the file lays them out.
MissionLog read_mission_log(const fs::path& path) {
    const std::string bytes = read_bytes(path);
    MissionLog log;
    size_t at = bytes.find('\0');
    if (at == std::string::npos) return log;
    ++at;
    auto word = [&] {
        int32_t value = -1;
        if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    };
    at += 14 * 4;
    for (int32_t zone = word(); zone != -1; zone = word()) {
        const int32_t mission = word(), result = word(), campaign = word();
        log.missions.push_back({zone, mission, result, campaign});
    }
    word();  // the current campaign
    log.israel_level = word();
    word(), word();  // lives, seed
    for (; word() != -1; ++log.israel_missions) word();
    return log;
}

TEST(Debrief, ALandedCampaignFlightAndASingleMissionLeftInTheAirAreJudgedLoggedAndRewarded) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\nSound Music=1\r\nSound Speech=1\r\n");
    auto script = write_bytes(dir / "run.txt", CAMPAIGN_FLIGHT);
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" +
                                     script.string());
    const Capture map = read_capture(dir.path() / "map.ppm");
    // Without a flight the rest of the script clicks through screens it was not written for.
    if (read_capture(dir.path() / "flight.ppm").rgb == map.rgb)
        GTEST_SKIP() << "the map's Takeoff starts no flight in this build";
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    // The landed flight: its path on the map, its title and text, and the success sound.
    const Capture landed = read_capture(dir.path() / "landed.ppm"), aborted = read_capture(dir.path() / "aborted.ppm");
    EXPECT_EQ(red_pixels(map), 0);
    EXPECT_GT(red_pixels(landed), 100) << "the flown path";
    // The title at the top of the subtitles box, which the debrief opens at its large size.
    EXPECT_GT(ink(landed, 90, 270, 560, 290), 50) << "a title";
    int titles_apart = 0;
    for (int y = 270; y < 290; ++y)
        for (int x = 90; x < 300; ++x) titles_apart += landed.at(x, y) != aborted.at(x, y);
    EXPECT_GT(titles_apart, 50) << "SUCCESS and ABORTED";

    const std::vector<int> mix = tick_peaks(read_bytes(dir.path() / "mix.wav"), 44, TICK_FRAMES * 4, 2);
    auto sound = [](const char* name) { return tick_peaks(read_bytes(GENERATED_DATA / "sound" / name), 0, SOUND_TICK_BYTES, 1); };
    const auto success = sound("success.raw"), fail = sound("fail.raw");
    EXPECT_GT(best_likeness(mix, success, LANDED_QUIT, LANDED_QUIT + 450, 150), 0.9) << "success.raw";
    EXPECT_LT(best_likeness(mix, fail, LANDED_QUIT, LANDED_QUIT + 450, 150), 0.8);
    EXPECT_GT(best_likeness(mix, fail, AIR_QUIT, AIR_QUIT + 450, 150), 0.9) << "fail.raw";

    // The question for the single mission, then the promotion first and the three medals, each
    // a screen of its own.
    const Capture question = read_capture(dir.path() / "question.ppm");
    EXPECT_GT(ink(question, 175, 140, 410, 240), ink(aborted, 175, 140, 410, 240) + 200) << "the log box";
    std::vector<Capture> awards;
    for (const char* name : {"award1.ppm", "award2.ppm", "award3.ppm", "award4.ppm"})
        awards.push_back(read_capture(dir.path() / name));
    for (size_t i = 0; i < awards.size(); ++i)
        for (size_t j = i + 1; j < awards.size(); ++j) EXPECT_NE(awards[i].rgb, awards[j].rgb) << i << " " << j;
    EXPECT_NE(awards[0].rgb, read_capture(dir.path() / "list.ppm").rgb);
    EXPECT_GT(ink(read_capture(dir.path() / "list.ppm"), 285, 76, 305, 92), 10) << "the failure sign";

    // Both flights in the log; the campaign one level up.
    const MissionLog log = read_mission_log(dir.path() / "log" / "log0.1");
    bool campaign_success = false, single_failure = false;
    for (const LogEntry& e : log.missions) {
        campaign_success |= e.zone == 1 && e.campaign == 1 && e.result == 3;
        single_failure |= e.zone == 1 && e.campaign == 0 && e.result == 2;
    }
    EXPECT_TRUE(campaign_success);
    EXPECT_TRUE(single_failure);
    EXPECT_EQ(log.israel_level, 4);
    EXPECT_EQ(log.israel_missions, 1);
}

// The Israel campaign's level-3 approach flown into the ground with the stick held forward: the
// debrief opens its subtitles box at its large size, where the reasons show line under line (the
// crash landing, the landing criteria missed, the pilot's fate) below the title.
TEST(Debrief, ACrashedFlightsReasonsShowInTheLargeSubtitlesBox) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\nSound Music=0\r\n");
    auto script = write_bytes(dir / "run.txt", "60 click 500 215\n"    // Combat
                                               "200 click 500 167\n"   // Campaign
                                               "350 click 500 70\n"    // Israel
                                               "1300 click 580 410\n"  // Load Mission: the level's situation
                                               "2500 click 580 410\n"  // Load Mission: the approach on the map
                                               "3300 click 599 29\n"   // Takeoff
                                               "4000 capture flight.ppm\n"
                                               "4100 key 0x48 down\n"  // the stick forward, held
                                               "5600 capture debrief.ppm\n"
                                               "5700 key 0x48 up\n" +
                                                   quit_at(5800));
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    const Capture debrief = read_capture(dir.path() / "debrief.ppm");
    ASSERT_NE(debrief.rgb, read_capture(dir.path() / "flight.ppm").rgb);
    EXPECT_GT(ink(debrief, 90, 270, 560, 290), 50) << "the title at the top of the large box";
    EXPECT_GE(debrief_report_lines(debrief), 5) << "the crash landing, the criteria heading and three criteria, the pilot's fate";
}

// The Map Key Box, the Task Box and the Waypoint Information Box left open at take-off: the debrief
// hides them with the planner's other boxes, so its map is the one a flight without them shows.
TEST(Debrief, TheMapsBoxesOpenAtTakeoffAreHiddenFromTheDebrief) {
    const std::string to_the_map = "60 click 500 215\n"    // Combat
                                   "200 click 500 70\n"    // Single Missions
                                   "340 click 500 70\n"    // Israel
                                   "700 click 100 101\n"   // the Strike line
                                   "1000 click 580 410\n"  // Load Mission
                                   "1800 click 398 469\n"; // ">>": the briefing runs to its end
    const std::string open_boxes = "3850 click 579 86\n"   // Way
                                   "3900 click 155 11\n"   // Info
                                   "3950 click 579 130\n"  // Key
                                   "4000 click 619 170\n"; // Task
    const std::string fly = "4100 capture takeoff.ppm\n"
                            "4200 click 599 29\n"  // Takeoff
                            "4800 capture flight.ppm\n" +
                            quit_flight(5000) + "5600 capture debrief.ppm\n" + quit_at(5700);
    Capture takeoff[2], debrief[2];
    for (int opened = 0; opened < 2; ++opened) {
        ScratchDirectory dir;
        write_bytes(dir / "prefs.cfg",
                    "Quick Start Game Runs=1\r\nSound Music=0\r\nSound Speech=0\r\nMission Planner=1\r\n");
        auto script = write_bytes(dir / "run.txt", in_time_order(to_the_map + (opened ? open_boxes : "") + fly));
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string());
        ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
        takeoff[opened] = read_capture(dir.path() / "takeoff.ppm");
        debrief[opened] = read_capture(dir.path() / "debrief.ppm");
        ASSERT_TRUE(shows_flight(read_capture(dir.path() / "flight.ppm"))) << opened;
    }
    const struct {
        const char* box;
        int x0, y0, x1, y1;
    } boxes[] = {{"Map Key Box", 0, 0, 100, 480},
                 {"Task Box", 10, 10, 310, 130},
                 {"Waypoint Information Box", 100, 100, 336, 268}};
    for (const auto& b : boxes) {
        EXPECT_FALSE(same_pixels(takeoff[0], takeoff[1], b.x0, b.y0, b.x1, b.y1)) << b.box << " open at take-off";
        EXPECT_TRUE(same_pixels(debrief[0], debrief[1], b.x0, b.y0, b.x1, b.y1)) << b.box << " on the debrief";
    }
}

}  // namespace
}  // namespace vyr::e2e
