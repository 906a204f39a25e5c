// A single mission in Israel opened on the map plays its briefing: section titles over the
// scrolling subtitles, the 3D view window moved clear of what it shows, ">" and "<" moving between
// sections, and the spoken briefing, which "Briefing" starts only when no speech is playing.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "capture.h"
#include "run_vyr.h"
#include "speech.h"

namespace vyr::e2e {
namespace {

constexpr int LINE_CLICK = 700, SECOND_BRIEFING_CLICK = 3200;

// The section times follow the sample briefing: its title 4 s, Ingress 7 s, The Target 3.5 s,
// Your Payload 4 s; the mission's speech, started by the line, runs 22.5 s to about tick 2960.
const char* const TO_THE_BRIEFING = "60 click 500 215\n"    // Combat
                                    "200 click 500 70\n"    // Single Missions
                                    "340 click 500 70\n"    // Israel
                                    "700 click 100 85\n"    // the first mission, and its speech
                                    "1000 click 580 410\n"  // Load Mission
                                    "1800 capture ingress.ppm\n"
                                    "2300 capture target.ppm\n"
                                    "2350 click 346 469\n"  // ">"
                                    "2450 capture forward.ppm\n"
                                    "2500 click 294 469\n"  // "<"
                                    "2600 capture back.ppm\n"
                                    "2700 click 598 9\n"  // "Briefing" hides the subtitles
                                    "2800 click 598 9\n"  // and shows them, the speech going on
                                    "2900 capture shown.ppm\n"
                                    "3100 click 598 9\n"
                                    "3200 click 598 9\n"  // the speech over, "Briefing" speaks again
                                    "3500 quit\n";

// The toolkit's close-box colour, on a window's top-left corner.
constexpr std::array<int, 3> CLOSE_BOX = {102, 151, 154};

int close_box_pixels(const Capture& c, int window_x, int window_y) {
    int n = 0;
    for (int y = window_y + 1; y < window_y + 13; ++y)
        for (int x = window_x + 1; x < window_x + 13; ++x) n += c.at(x, y) == CLOSE_BOX;
    return n;
}

TEST(Briefing, PlaysOverTheMapWithItsViewClearOfTheRouteAndItsSpeech) {
    ScratchDirectory dir;
    write_bytes(dir / "prefs.cfg", "Quick Start Game Runs=1\r\nSound Music=0\r\nSound Speech=1\r\nMission Planner=1\r\n");
    const auto script = write_bytes(dir / "run.txt", TO_THE_BRIEFING);
    const RunResult result =
        run_vyr(dir, "VYR_CLOCK=virtual VYR_AUDIO=null VYR_AUDIO_CAPTURE=mix.wav VYR_SCRIPT=" + script.string());
    ASSERT_EQ(result.exit_code, 0) << result.output;

    const Capture ingress = read_capture(dir.path() / "ingress.ppm");
    const Capture target = read_capture(dir.path() / "target.ppm");
    // Flying A to B along the top the window stands low on the right; circling C it moves left.
    EXPECT_GT(close_box_pixels(ingress, 376, 216), 20);
    EXPECT_LT(close_box_pixels(ingress, 8, 216), 5);
    EXPECT_GT(close_box_pixels(target, 8, 216), 20);
    EXPECT_TRUE(shows_subtitles_title(ingress));
    EXPECT_FALSE(same_subtitles_title(ingress, target)) << "a new section's title";

    const Capture forward = read_capture(dir.path() / "forward.ppm");
    const Capture back = read_capture(dir.path() / "back.ppm");
    EXPECT_FALSE(same_subtitles_title(forward, target)) << "\">\" goes on to the next section";
    EXPECT_TRUE(same_subtitles_title(back, target)) << "\"<\" replays the section before the one in progress";
    EXPECT_TRUE(shows_subtitles_title(read_capture(dir.path() / "shown.ppm"))) << "the subtitles shown again";

    // israls01 from the line on, played whole through the "Briefing" presses while it lasts, and
    // again from the press after it.
    const Mix mix = read_mix(dir.path() / "mix.wav");
    const Speech israls01 = read_speech("israls01.raw");
    const int spoken = mix.first(Heard::MONO, LINE_CLICK);
    ASSERT_GE(spoken, LINE_CLICK);
    EXPECT_GT(likeness(mix, spoken, israls01), 0.95);
    EXPECT_EQ(mix.at(SECOND_BRIEFING_CLICK - 50), Heard::SILENCE) << "the speech ended";
    const int again = mix.first(Heard::MONO, SECOND_BRIEFING_CLICK);
    ASSERT_GE(again, SECOND_BRIEFING_CLICK);
    EXPECT_LT(again, SECOND_BRIEFING_CLICK + 60);
    EXPECT_GT(likeness(mix, again, israls01), 0.95);
}

}  // namespace
}  // namespace vyr::e2e
