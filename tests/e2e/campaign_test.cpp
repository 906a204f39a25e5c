// A campaign from a fresh player's directory: Combat, Campaign and a war zone open the Situation
// Screen with the campaign's opening text and its speech in place of the music; Back brings the
// music back, and the pilot log keeps the campaign.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "capture.h"
#include "run_vyr.h"
#include "script_lines.h"
#include "speech.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int ISRAEL_CLICK = 350;

const std::string SOUND_ON = "Quick Start Game Runs=1\r\nSound Music=1\r\nSound Speech=1\r\n";
const std::string ISRAEL_CAMPAIGN = "60 click 500 215\n"  // Combat
                                    "200 click 500 167\n"  // Campaign
                                    "340 capture game.ppm\n"
                                    "350 click 500 70\n";  // Israel

// A pilot log's campaign fields, read as the file lays them out.
struct CampaignLog {
    std::string name;
    int32_t current_campaign = -1;
    struct Block {
        int32_t level, lives, seed, missions;
    } blocks[4] = {};
    std::vector<int32_t> won;
};

CampaignLog read_campaign_log(const fs::path& path) {
    const std::string bytes = read_bytes(path);
    CampaignLog log;
    size_t at = bytes.find('\0');
    if (at == std::string::npos) return log;
    log.name = bytes.substr(0, at++);
    auto word = [&] {
        int32_t value = -1;
        if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    };
    at += 14 * 4;
    while (word() != -1) at += 3 * 4;
    log.current_campaign = word();
    for (auto& block : log.blocks) {
        block = {word(), word(), word(), 0};
        for (; word() != -1; ++block.missions) word();
    }
    for (int32_t zone = word(); zone != -1; zone = word()) log.won.push_back(zone);
    return log;
}

// The menu font's ink is white, which nothing else on the Situation Screen is.
bool is_ink(const Capture& c, int x, int y) { return c.at(x, y) == std::array<int, 3>{255, 255, 255}; }

TEST(Campaign, IsraelOpensWithItsSituationAndItsSpeechAndTheLogKeepsTheCampaign) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", SOUND_ON);
    auto script = write_bytes(dir / "run.txt", ISRAEL_CAMPAIGN +
                                                   "900 capture situation.ppm\n"
                                                   "1000 click 480 460\n"  // Back
                                                   "1200 capture back.ppm\n" +
                                                   quit_at(1500));
    const fs::path log = dir.path() / "log";
    ASSERT_FALSE(fs::exists(log));
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" +
                                     script.string());
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    // The opening text, in lines from the top of its box and nowhere else.
    const Capture situation = read_capture(dir.path() / "situation.ppm");
    int ink = 0, ink_outside = 0, top = -1;
    for (int y = 0; y < situation.height; ++y)
        for (int x = 0; x < situation.width; ++x) {
            if (!is_ink(situation, x, y)) continue;
            const bool in_box = x >= 334 && x < 624 && y >= 68 && y < 370;
            if (in_box && top < 0) top = y;
            ++(in_box ? ink : ink_outside);
        }
    EXPECT_GT(ink, 2000) << "several lines of text";
    EXPECT_EQ(ink_outside, 0);
    EXPECT_LT(top, 68 + 20) << "the text begins at the top of its box";
    for (const char* other : {"game.ppm", "back.ppm"}) {
        const Capture game = read_capture(dir.path() / other);
        EXPECT_NE(game.rgb, situation.rgb) << other;
        EXPECT_TRUE(is_plate_colour(game.at(500, 70))) << other << ": the Game Screen's Israel plate";
    }

    // The music, then israll00 in its place, then music again.
    const Mix mix = read_mix(dir.path() / "mix.wav");
    ASSERT_GT(mix.ticks(), 1400);
    EXPECT_EQ(mix.at(ISRAEL_CLICK - 10), Heard::STEREO) << "the music plays on the Game Screen";
    const int speech = mix.first(Heard::MONO, ISRAEL_CLICK);
    ASSERT_GT(speech, ISRAEL_CLICK);
    const Speech israll00 = read_speech("israll00.raw");
    EXPECT_GT(mix.first(Heard::STEREO, speech), speech + israll00.ticks() - 10) << "no music under the speech";
    EXPECT_GT(likeness(mix, speech, israll00), 0.95);
    EXPECT_LT(likeness(mix, speech, read_speech("israll03.raw")), 0.8) << "a clip of its own";
    EXPECT_EQ(mix.at(1190), Heard::STEREO) << "music after Back";

    // The default log, now in the Israel campaign at its start; a restart finds it and adds none.
    for (int run_number = 1; run_number <= 2; ++run_number) {
        const CampaignLog file = read_campaign_log(log / "log0.1");
        EXPECT_EQ(file.name, "de Fault") << run_number;
        EXPECT_EQ(file.current_campaign, 1) << run_number;
        EXPECT_EQ(file.blocks[0].level, 3) << run_number;
        EXPECT_EQ(file.blocks[0].lives, 3) << run_number;
        EXPECT_TRUE(file.blocks[0].seed >= 0 && file.blocks[0].seed <= 32767) << run_number;
        EXPECT_EQ(file.blocks[1].lives, 0) << run_number << ": Korea not begun";
        EXPECT_FALSE(fs::exists(log / "log0.2")) << run_number << ": a restart adds no default log";
        if (run_number == 1) {
            auto quit = write_bytes(dir / "quit.txt", quit_at(60));
            ASSERT_EQ(run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + quit.string()).exit_code, CTRL_Q_STATUS);
        }
    }
}

// User 0's default log, current, with no missions but the campaigns: the current campaign, the
// four blocks with their entries and the won zones, as the file lays them out.
void write_default_log(const ScratchDirectory& dir, std::initializer_list<int32_t> campaigns) {
    std::string bytes("de Fault", 9);
    auto put = [&](std::initializer_list<int32_t> words) {
        for (int32_t word : words) bytes.append(reinterpret_cast<const char*>(&word), 4);
    };
    put({19, 6, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1});
    put(campaigns);
    write_bytes(dir / "log" / "log0.1", bytes);
    write_bytes(dir / "log" / "current.log", std::string("0", 2));
    write_bytes(dir / "log" / "user.0", std::string("1 ", 3));
}

// A lost campaign is spoken of at the level it was lost on, and ends; a campaign that fell back to
// its starting level is taken up again, not begun anew.
TEST(Campaign, ALostCampaignEndsAndOneBackAtItsStartingLevelGoesOn) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", SOUND_ON);
    // The default log in the Israel campaign, lost at level 0 with lives left; Korea's at level 3
    // with two lives, after a mission failed.
    write_default_log(dir, {1, 0, 2, 1234, -1, 3, 2, 999, 1, 2, -1, 3, 0, 0, -1, 3, 0, 0, -1, -1});
    auto script = write_bytes(dir / "run.txt", ISRAEL_CAMPAIGN +
                                                   "900 capture israel.ppm\n"
                                                   "1000 click 480 460\n"   // Back
                                                   "1150 click 500 167\n"   // Korea
                                                   "1700 capture korea.ppm\n" +
                                                   quit_at(1800));
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" +
                                     script.string());
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    const Mix mix = read_mix(dir.path() / "mix.wav");
    const int lost = mix.first(Heard::MONO, ISRAEL_CLICK);
    ASSERT_GT(lost, ISRAEL_CLICK);
    EXPECT_GT(likeness(mix, lost, read_speech("israld01.raw")), 0.95) << "the speech of a campaign lost at level 0";
    const int korea = mix.first(Heard::MONO, 1150);
    ASSERT_GT(korea, 1150);
    EXPECT_GT(likeness(mix, korea, read_speech("koreal03.raw")), 0.95) << "the situation at level 3";
    EXPECT_LT(likeness(mix, korea, read_speech("koreal00.raw")), 0.8) << "not a campaign begun anew";

    // Each zone's situation on its own map: the heading above it names the zone.
    const Capture israel = read_capture(dir.path() / "israel.ppm"), korea_shown = read_capture(dir.path() / "korea.ppm");
    int heading_apart = 0;
    for (int y = 20; y < 70; ++y)
        for (int x = 20; x < 300; ++x) heading_apart += israel.at(x, y) != korea_shown.at(x, y);
    EXPECT_GT(heading_apart, 500);

    const CampaignLog file = read_campaign_log(dir.path() / "log" / "log0.1");
    EXPECT_EQ(file.current_campaign, 2);
    EXPECT_EQ(file.blocks[0].level, 3) << "Israel ended";
    EXPECT_EQ(file.blocks[0].lives, 0);
    EXPECT_EQ(file.blocks[0].seed, 0);
    EXPECT_EQ(file.blocks[1].level, 3);
    EXPECT_EQ(file.blocks[1].lives, 2) << "Korea kept";
    EXPECT_EQ(file.blocks[1].seed, 999);
    EXPECT_EQ(file.blocks[1].missions, 1);
}

// A won campaign is spoken of at level 11, recorded as won and ended.
TEST(Campaign, AWonCampaignIsRecordedAndEnds) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", SOUND_ON);
    write_default_log(dir, {1, 11, 1, 77, 5, 3, -1, 3, 0, 0, -1, 3, 0, 0, -1, 3, 0, 0, -1, -1});
    auto script = write_bytes(dir / "run.txt", ISRAEL_CAMPAIGN + quit_at(1000));
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" +
                                     script.string());
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    const Mix mix = read_mix(dir.path() / "mix.wav");
    const int won = mix.first(Heard::MONO, ISRAEL_CLICK);
    ASSERT_GT(won, ISRAEL_CLICK);
    EXPECT_GT(likeness(mix, won, read_speech("israle11.raw")), 0.95) << "the speech of a campaign won at level 11";
    const CampaignLog file = read_campaign_log(dir.path() / "log" / "log0.1");
    EXPECT_EQ(file.current_campaign, 0);
    EXPECT_EQ(file.blocks[0].level, 3);
    EXPECT_EQ(file.blocks[0].lives, 0);
    EXPECT_EQ(file.blocks[0].missions, 0);
    EXPECT_EQ(file.won, std::vector<int32_t>{1});
}

// Korea from a fresh player's directory: the campaign begins; "Load Mission" shows the level-3
// situation and speaks it; "Load Mission" again opens the level's one mission, whose speech is
// Korea's for campaign mission 4. Taken off, T over the recon waypoint reports it, which is the
// mission's goal: the cockpit announces the mission accomplished. Ended in the air, the flight is
// aborted: the debrief's Exit logs it at once and the campaign steps back to level 2.
TEST(Campaign, KoreasLevelThreeMissionIsFlownAccomplishedAndLogged) {
    constexpr int KOREA_CLICK = 350, FIRST_LOAD = 1300, SECOND_LOAD = 2500, TAKEOFF = 3300;
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", SOUND_ON);
    auto script = write_bytes(dir / "run.txt", "60 click 500 215\n"   // Combat
                                               "200 click 500 167\n"  // Campaign
                                               "350 click 500 167\n"  // Korea
                                               "1300 click 580 410\n"  // Load Mission
                                               "2000 capture situation.ppm\n"
                                               "2500 click 580 410\n"  // Load Mission again
                                               "3200 capture mission.ppm\n"
                                               "3300 click 599 29\n"  // Takeoff
                                               "3900 capture flight.ppm\n"
                                               "4000 key 0x14 down\n4002 key 0x14 up\n"  // T
                                               "4030 capture recon.ppm\n"
                                               "4150 capture accomplished.ppm\n"
                                               "4400 key 0x14 down\n4402 key 0x14 up\n" +  // T again
                                                   quit_flight(4700) +
                                                   "5300 capture debrief.ppm\n"
                                               "5400 click 610 470\n"  // Exit: a campaign logs at once
                                               "5900 capture next.ppm\n" +
                                                   quit_at(6400));
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" +
                                     script.string());
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;

    const Mix mix = read_mix(dir.path() / "mix.wav");
    const int begun = mix.first(Heard::MONO, KOREA_CLICK);
    ASSERT_GT(begun, KOREA_CLICK);
    EXPECT_GT(likeness(mix, begun, read_speech("koreal00.raw")), 0.95) << "the campaign begins";
    const int situation = mix.first(Heard::MONO, FIRST_LOAD);
    ASSERT_GT(situation, FIRST_LOAD);
    EXPECT_GT(likeness(mix, situation, read_speech("koreal03.raw")), 0.95) << "the situation at level 3";
    const int mission = mix.first(Heard::MONO, SECOND_LOAD);
    ASSERT_GT(mission, SECOND_LOAD);
    EXPECT_GT(likeness(mix, mission, read_speech("koreac04.raw"), TAKEOFF - mission), 0.95) << "campaign mission 4";

    auto ink_in = [](const Capture& c, int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink += is_ink(c, x, y);
        return ink;
    };
    auto capture = [&](const char* name) { return read_capture(dir.path() / name); };
    EXPECT_GT(ink_in(capture("situation.ppm"), 334, 68, 624, 370), 2000) << "the level's situation";

    // The cockpit's message lines: "RECON SENT", then the announcement in their place.
    const Capture flight = capture("flight.ppm"), recon = capture("recon.ppm"), done = capture("accomplished.ppm");
    auto lines = [](const Capture& c) {
        std::vector<std::array<int, 3>> pixels;
        for (int y = 232; y < 264; ++y)
            for (int x = 416; x < 520; ++x) pixels.push_back(c.at(x, y));
        return pixels;
    };
    EXPECT_NE(capture("mission.ppm").rgb, flight.rgb) << "taken off";
    EXPECT_NE(lines(flight), lines(recon));
    EXPECT_NE(lines(recon), lines(done));

    // The debrief on the map, its subtitles box at its large size: a title and the reasons under it
    // (the short flight's path lies under the box); then the situation of the level the campaign
    // stepped to.
    const Capture debrief = capture("debrief.ppm");
    EXPECT_GT(ink_in(debrief, 90, 270, 560, 290), 50) << "a title";
    EXPECT_GT(ink_in(debrief, 90, 300, 560, 470), 300) << "the reasons";
    EXPECT_GT(ink_in(capture("next.ppm"), 334, 68, 624, 370), 1000) << "the next level's situation";

    const CampaignLog file = read_campaign_log(dir.path() / "log" / "log0.1");
    EXPECT_EQ(file.current_campaign, 2);
    EXPECT_EQ(file.blocks[1].level, 2) << "an aborted mission is a failure";
    EXPECT_EQ(file.blocks[1].lives, 3);
    EXPECT_EQ(file.blocks[1].missions, 1);
}

// Israel's level 2 holds "Breakthrough" (2) and "High Cover" (3). The same log chooses the same one
// in a run that showed the Israel mission list first, which sorts the missions, and in the next
// run of the program, which goes to the campaign straight away.
TEST(Campaign, TheSameLogChoosesTheSameMissionAfterAListWasShownAndAfterARestart) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", SOUND_ON);
    write_default_log(dir, {1, 2, 3, 4242, -1, 3, 0, 0, -1, 3, 0, 0, -1, 3, 0, 0, -1, -1});
    // The speech of the mission the campaign opened at `load`: 2 or 3, 0 for neither.
    auto chosen = [&](const std::string& script, int load) {
        auto path = write_bytes(dir / "run.txt", script);
        RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" +
                                         path.string());
        EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
        const Mix mix = read_mix(dir.path() / "mix.wav");
        const int speech = mix.first(Heard::MONO, load);
        for (int mission : {2, 3})
            if (speech > load && likeness(mix, speech, read_speech(("isralc0" + std::to_string(mission) + ".raw").c_str())) > 0.95)
                return mission;
        return 0;
    };
    const int after_list = chosen("60 click 500 215\n"                      // Combat
                                  "200 click 500 70\n"                      // Single Missions
                                  "340 click 500 70\n"                      // Israel: the list, sorted
                                  "600 click 480 460\n750 click 480 460\n"  // Back twice
                                  "900 click 500 167\n"                     // Campaign
                                  "1050 click 500 70\n"                     // Israel
                                  "2000 click 580 410\n" +                  // Load Mission
                                      quit_at(2700),
                                  2000);
    const int after_restart = chosen(ISRAEL_CAMPAIGN + "1300 click 580 410\n" + quit_at(2000), 1300);
    EXPECT_NE(after_list, 0) << "a level-2 mission spoken after the list";
    EXPECT_EQ(after_restart, after_list);
    EXPECT_EQ(read_campaign_log(dir.path() / "log" / "log0.1").blocks[0].seed, 4242) << "no mission logged";
}

// While the speech plays, Back cuts it short: the music is back long before the speech would end.
TEST(Campaign, BackDuringTheSpeechBringsTheMusicBackAtOnce) {
    ScratchDirectory dir;
    const std::string environment = "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=";
    auto fresh_run = [&](const std::string& script) {
        fs::remove_all(dir.path() / "log");
        write_bytes(dir / "prefs.cfg", SOUND_ON);
        auto path = write_bytes(dir / "run.txt", script);
        RunResult run = run_vyr(dir, environment + path.string());
        EXPECT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
        return read_mix(dir.path() / "mix.wav");
    };
    const int speech = fresh_run(ISRAEL_CAMPAIGN + quit_at(1000)).first(Heard::MONO, ISRAEL_CLICK);
    ASSERT_GT(speech, ISRAEL_CLICK) << "the run the Back is timed by";
    const int back = speech + 30;
    const Mix mix = fresh_run(ISRAEL_CAMPAIGN + std::to_string(back) + " click 480 460\n" + quit_at(back + 400));
    EXPECT_EQ(mix.first(Heard::MONO, ISRAEL_CLICK), speech) << "the same run up to Back";
    const int music = mix.first(Heard::STEREO, speech);
    EXPECT_GT(music, back);
    EXPECT_LT(music, speech + read_speech("israll00.raw").ticks() - 20) << "the speech was cut short";
}

}  // namespace
}  // namespace vyr::e2e
