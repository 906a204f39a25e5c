/*
 * Checks how start-up words set four values (menu screen layout, product language, joystick range
 * and throttle reversal), whether they come from the command line or the VORNGS environment
 * variable. It also checks that the run count is stored and held at the int32 limits. Options
 * reloads prefs.cfg and restores layout 0, French, 0 and 0 before each test and case, and removes
 * VORNGS on both sides of a test. PictureColours brings up a headless window world in a video mode
 * and checks that a picture with no colour map leaves the base palette untouched.
 */
#include "source/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/config/prefs.h"
#include "library/graphics/display.h"
#include "library/graphics/palette.h"
#include "library/graphics/screen.h"
#include "source/base/language.h"
#include "tests/support/headless_world.h"
#include "tests/support/paths.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

// Bundles the four values so one defaulted comparison checks them together.
struct Settings {
    int32_t layout, language, joystick, throttle;
    bool operator==(const Settings&) const = default;
};

Settings current_settings() { return {menu_screen_layout, product_language, joystick_range, throttle_reversal}; }

class Options : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        reset();
        unsetenv("VORNGS");
    }
    static void reset() {
        load_prefs("prefs.cfg");
        menu_screen_layout = 0;
        product_language = LANG_FRENCH;
        joystick_range = 0;
        throttle_reversal = 0;
    }
    void TearDown() override {
        unsetenv("VORNGS");
        ScratchDirectories::TearDown();
    }

    // Puts a program name in front as argv[0]; the pointers point into words, which lives until
    // parse_command_line returns.
    static void parse(std::vector<std::string> words) {
        words.insert(words.begin(), "application");
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        parse_command_line(int(argv.size()), argv.data());
    }

    // Returns -1 when no language is stored, telling that apart from any stored value.
    static int stored_language() {
        int value = 0;
        return get_pref_int("Product Language", &value) ? value : -1;
    }
};

// A word starts with - or / and its letter may be either case. -J scales its number by 100 (12
// gives 1200), stops at the first non-digit (-7x gives -700), gives 0 for -Jfast and clamps at
// INT32_MAX. -Q3 gives 1 and -q-3 gives -1. Layout 7 or an unknown language letter leaves the old
// value. Later words override earlier ones, and unprefixed words, bare prefixes and unknown
// letters are ignored.
TEST_F(Options, EachWordSetsItsSetting) {
    const struct {
        std::vector<std::string> words;
        Settings expected;
    } cases[] = {
        {{"-lg"}, {0, LANG_GERMAN, 0, 0}},
        {{"/LG"}, {0, LANG_GERMAN, 0, 0}},
        {{"-la"}, {0, LANG_US, 0, 0}},
        {{"-Lx"}, {0, LANG_FRENCH, 0, 0}},
        {{"-C7"}, {0, LANG_FRENCH, 0, 0}},
        {{"/c2"}, {2, LANG_FRENCH, 0, 0}},
        {{"-Q3"}, {0, LANG_FRENCH, 0, 1}},
        {{"-q-3"}, {0, LANG_FRENCH, 0, -1}},
        {{"-J12"}, {0, LANG_FRENCH, 1200, 0}},
        {{"-j-7x"}, {0, LANG_FRENCH, -700, 0}},
        {{"-Jfast"}, {0, LANG_FRENCH, 0, 0}},
        {{"-J99999999999"}, {0, LANG_FRENCH, INT32_MAX, 0}},
        {{"-c1", "-c3"}, {3, LANG_FRENCH, 0, 0}},
        {{"lg", "c2", "-", "/", "-z9", "-V1"}, {0, LANG_FRENCH, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        reset();
        parse(c.words);
        EXPECT_EQ(current_settings(), c.expected);
    }
}

// -lz stores the current French though z changes nothing, -c1 leaves the stored language alone,
// and /Lg stores German.
TEST_F(Options, TheLanguageIsStoredEvenWhenTheLetterIsUnknown) {
    parse({"-lz"});
    EXPECT_EQ(stored_language(), LANG_FRENCH);
    parse({"-c1"});
    EXPECT_EQ(stored_language(), LANG_FRENCH);
    parse({"/Lg"});
    EXPECT_EQ(stored_language(), LANG_GERMAN);
}

TEST_F(Options, TheEnvironmentIsSplitAtWhiteSpace) {
    // Spaces, tabs, newlines, carriage returns, vertical tabs and form feeds all separate words,
    // and blanks at either end add no word.
    setenv("VORNGS", " -lg\t/c2\n-Q1\r\v\f ", 1);
    parse_environment_options("VORNGS");
    EXPECT_EQ(current_settings(), (Settings{2, LANG_GERMAN, 0, 1}));
}

TEST_F(Options, AnEmptyOrBlankEnvironmentChangesNothing) {
    // An empty value, a value of only white space and an unset variable all change no value and
    // store no language.
    for (const char* value : {static_cast<const char*>(""), " \t\n\r\v\f ", static_cast<const char*>(nullptr)}) {
        if (value)
            setenv("VORNGS", value, 1);
        else
            unsetenv("VORNGS");
        parse_environment_options("VORNGS");
        EXPECT_EQ(current_settings(), (Settings{0, LANG_FRENCH, 0, 0}));
        EXPECT_EQ(stored_language(), -1);
    }
}

TEST_F(Options, WordsBeyondTheTableAreIgnored) {
    std::string value;
    // MAX_OPTION_WORDS - 1 words of -c1 come first, so -c3 is word MAX_OPTION_WORDS; the expected
    // layout 1 shows that it and -lg are both dropped.
    for (int i = 1; i < MAX_OPTION_WORDS; ++i) value += "-c1 ";
    setenv("VORNGS", (value + "-c3 -lg").c_str(), 1);
    parse_environment_options("VORNGS");
    EXPECT_EQ(current_settings(), (Settings{1, LANG_FRENCH, 0, 0}));
}

TEST_F(Options, TheCommandLineWinsOverTheEnvironment) {
    // The environment is read first and the command line after, so -li replaces German while the
    // environment's layout 2 stays.
    setenv("VORNGS", "-lg -c2", 1);
    parse_environment_options("VORNGS");
    parse({"-li"});
    EXPECT_EQ(current_settings(), (Settings{2, LANG_ITALIAN, 0, 0}));
}

TEST_F(Options, CountingARunStoresIt) {
    // Each counted run adds one and writes the total to the Quick Start Game Runs setting.
    set_run_count(0);
    count_game_run();
    count_game_run();
    int stored = 0;
    ASSERT_EQ(get_pref_int("Quick Start Game Runs", &stored), 1);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(get_run_count(), 2);
}

TEST_F(Options, ARunCountAtTheLimitStaysThere) {
    const struct {
        int32_t stored, counted;
    } cases[] = {{INT32_MAX, INT32_MAX}, {INT32_MAX - 1, INT32_MAX}, {INT32_MIN, INT32_MIN + 1}};
    for (auto c : cases) {
        set_run_count(c.stored);
        count_game_run();
        int stored = 0;
        EXPECT_EQ(get_run_count(), c.counted) << c.stored;
        EXPECT_TRUE(get_pref_int("Quick Start Game Runs", &stored) && stored == c.counted) << c.stored;
    }
}

// The loading screen's pictures and the first menu screens' backgrounds, shown on a headless
// display over a data directory of the test's own.
class PictureColours : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        // A fatal failure in any step here skips the test body, so the body may assume a running
        // world in video mode 1.
        world.emplace();
        ASSERT_TRUE(world->start());
        RequestBlock block = {0, 0, 0, 0};
        send_request(REQ_CREATE_DIRECTDRAW, block);
        ASSERT_TRUE(set_video_mode(1));
    }
    void TearDown() override {
        world.reset();
        ScratchDirectories::TearDown();
    }

    // Optional, so the world is built in SetUp and destroyed before the directories in TearDown.
    std::optional<HeadlessWindowThread> world;
};

// A picture without a colour map is shown in the colours already there, never in whatever the
// palette buffer it was loaded with held.
TEST_F(PictureColours, APictureWithoutAColourMapLeavesThePaletteAsItWas) {
    const std::filesystem::path plain =
        std::filesystem::path(VYR_SOURCE_DIR) / "tests/source/fixtures/no_colour_map.lbm";
    const struct {
        const char* name;
        const char* file;
        std::function<void()> show;
    } cases[] = {
        {"the loading screen's", "menuscrn/newintro.lbm",
         [] {
             Screen* screen = create_screen(640, 480);
             // The name uses a backslash while the file was copied to data/menuscrn/newintro.lbm,
             // and the call is expected to return 1 for it.
             EXPECT_EQ(present_picture(screen, "menuscrn\\newintro.lbm"), 1);
             EXPECT_EQ(screen->pixels[0], 5);
             EXPECT_EQ(screen->pixels[1], 9);
             select_screen(nullptr);
             destroy_screen(screen);
         }},
    };
    uint8_t colours[PALETTE_BYTES];
    // i * 7 + 1 wraps in uint8_t, so i = 40 gives 281 and thus 25, filling every byte with a
    // varied pattern that an overwrite would break.
    for (int i = 0; i < PALETTE_BYTES; ++i) colours[i] = uint8_t(i * 7 + 1);
    std::filesystem::create_directories(data / "menuscrn");
    for (const auto& c : cases) {
        std::filesystem::copy_file(plain, data / c.file);
        // All 256 entries are installed before each picture is shown, so the memcmp compares
        // against exactly what was set.
        set_base_palette(colours, 0, 256, 1);
        c.show();
        EXPECT_EQ(std::memcmp(base_palette, colours, PALETTE_BYTES), 0) << c.name;
    }
}

}  // namespace
}  // namespace vyr
