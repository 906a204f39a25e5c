/*
 * Tests how stored preferences become the game's settings. load_prefs reads a file from the
 * scratch work directory, and parse_command_line may then set options. apply_preferences copies
 * the stored values into globals such as the view settings, volume, language, skill and joystick
 * ranges, bounding out-of-range values and writing some back. close_prefs saves the file. A
 * separate test drives set_visual_detail through its levels.
 */
#include "source/preferences.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "library/3dvisual/view.h"
#include "library/config/prefs.h"
#include "library/sound/dsound.h"
#include "library/sound/samples.h"
#include "library/system/joystick.h"
#include "source/base/language.h"
#include "source/base/skill.h"
#include "source/models/flight_model.h"
#include "source/startup.h"
#include "source/weapons/rounds.h"
#include "tests/support/paths.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

// A checked-in preferences file that each test copies into its scratch work directory before
// loading.
const std::filesystem::path FIXTURE = std::filesystem::path(VYR_SOURCE_DIR) / "tests/source/fixtures/prefs.cfg";

class Preferences : public ScratchDirectories {
protected:
    // Globals are set to values that differ from what the fixture or the defaults give, so each
    // assertion shows that apply_preferences wrote the value.
    void SetUp() override {
        ScratchDirectories::SetUp();
        view_settings.flags = VIEW_CLOUDS | VIEW_SHADOWS;
        view_settings.visual_range = 3;
        view_settings.terrain_detail = 2;
        view_settings.object_visual_range = 0x400000;
        smoke_life = 600;
        master_volume = 10;
        run_count = 0;
        forces_type = 0;
        product_language = LANG_ENGLISH;
    }

    // Returns −12345 when get_pref_int leaves the value untouched. For an absent name,
    // NothingStoredGivesTheDefaults expects exactly that.
    static int stored(const char* name) {
        int value = -12345;
        get_pref_int(name, &value);
        return value;
    }
};

TEST_F(Preferences, StoredValuesReplaceTheOptions) {
    std::filesystem::copy_file(FIXTURE, work / "prefs.cfg");
    load_prefs("prefs.cfg");
    // -Q3 and -LG are parsed after the file is loaded. The assertion below shows the command line
    // set throttle_reversal to 1 before apply_preferences replaces it with the stored 0, while the
    // language option is kept.
    std::vector<char*> argv = {const_cast<char*>("application"), const_cast<char*>("-Q3"),
                               const_cast<char*>("-LG")};
    parse_command_line(int(argv.size()), argv.data());
    ASSERT_EQ(throttle_reversal, 1);
    apply_preferences();
    EXPECT_EQ(throttle_reversal, 0);
    EXPECT_EQ(product_language, LANG_GERMAN) << "the language option is stored over the preference";
    EXPECT_EQ(run_count, 4);
    EXPECT_EQ(animations_on, 0);
    EXPECT_EQ(get_skill_reaction_delay(), 500);
    EXPECT_EQ(master_volume, 40);
    // The fixture stores the first card setting but not the second, which stays at −1.
    EXPECT_EQ(sound_card_settings[0], 2);
    EXPECT_EQ(sound_card_settings[1], -1) << "absent card settings take their defaults";
    EXPECT_EQ(joystick_state.minimum[0], 10);
    EXPECT_EQ(joystick_state.maximum[3], 900);
}

// The fixture's visual range, terrain detail, object range and smoke life come out bounded, and
// the bounded range and detail are written back to the store. Only bit 0 of each stored flag
// decides whether shadows or clouds are on. After close_prefs saves, the file still holds the
// fixture's malformed line.
TEST_F(Preferences, VisualSettingsAreBoundedAndStoredBack) {
    std::filesystem::copy_file(FIXTURE, work / "prefs.cfg");
    load_prefs("prefs.cfg");
    apply_preferences();
    EXPECT_EQ(product_language, LANG_FRENCH);
    EXPECT_EQ(view_settings.visual_range, 7);
    EXPECT_EQ(stored("Visual Range"), 7);
    EXPECT_EQ(view_settings.terrain_detail, 3);
    EXPECT_EQ(stored("Terrain Detail"), 3);
    EXPECT_EQ(stored("Key Task"), 6);
    EXPECT_EQ(view_settings.flags & (VIEW_SHADOWS | VIEW_CLOUDS), VIEW_CLOUDS) << "bit 0 of each flag setting";
    EXPECT_EQ(view_settings.object_visual_range, 0x200000);
    EXPECT_EQ(smoke_life, 400);
    close_prefs();
    EXPECT_NE(read_bytes(work / "prefs.cfg").find("not a setting"), std::string::npos)
        << "a malformed line is kept on save";
}

TEST_F(Preferences, NothingStoredGivesTheDefaults) {
    // No file was copied, so nothing is stored and every setting takes its default. No quick-start
    // run count is written back either.
    load_prefs("prefs.cfg");
    apply_preferences();
    EXPECT_EQ(view_settings.visual_range, 7);
    EXPECT_EQ(view_settings.terrain_detail, 3);
    EXPECT_EQ(view_settings.flags & (VIEW_SHADOWS | VIEW_CLOUDS), VIEW_SHADOWS | VIEW_CLOUDS);
    EXPECT_EQ(animations_on, 1);
    EXPECT_EQ(master_volume, 63);
    EXPECT_EQ(run_count, 0);
    EXPECT_EQ(product_language, LANG_ENGLISH);
    EXPECT_EQ(stored("Quick Start Game Runs"), -12345);
}

TEST_F(Preferences, AVisualRangeOutOfBoundsBecomesTheLimit) {
    // Zero, negative and over-large ranges all become MAX_VISUAL_RANGE.
    for (int range : {0, -3, 7, 12}) {
        load_prefs("prefs.cfg");
        set_pref_int("Visual Range", range);
        apply_preferences();
        EXPECT_EQ(view_settings.visual_range, MAX_VISUAL_RANGE) << range;
    }
    // The preferences are not reloaded, so an in-range 4 set in the same store is applied
    // unchanged.
    set_pref_int("Visual Range", 4);
    apply_preferences();
    EXPECT_EQ(view_settings.visual_range, 4);
}

TEST_F(Preferences, ASoundVolumeOutOfRangeIsHeldToItsRange) {
    const struct {
        int stored, volume;
    } cases[] = {{INT_MAX, 63}, {64, 63}, {-1, 0}, {INT_MIN, 0}, {40, 40}};
    for (auto c : cases) {
        load_prefs("prefs.cfg");
        set_pref_int("Sound Volume", c.stored);
        apply_preferences();
        EXPECT_EQ(master_volume, c.volume) << c.stored;
    }
}

// Only 0 chooses the simple model; any other id, which only a hand-edited file holds, flies the
// full model and is kept in the file as written.
TEST_F(Preferences, AnUnknownModelIdFliesTheFullModelAndStaysInTheFile) {
    const struct {
        int stored, model;
    } cases[] = {{0, MODEL_SIMPLE}, {1, MODEL_FULL}, {7, MODEL_FULL}, {-1, MODEL_FULL}};
    for (auto c : cases) {
        load_prefs("prefs.cfg");
        set_pref_int("Model ID", c.stored);
        apply_preferences();
        EXPECT_EQ(model_id, c.model) << c.stored;
        EXPECT_EQ(stored("Model ID"), c.stored);
    }
    // Restores the full model for any test that runs after this one.
    model_id = MODEL_FULL;
}

TEST(VisualDetail, EachLevelSetsTheViewAndSmokeAndOthersChangeNothing) {
    struct Settings {
        int32_t range, object_range, terrain, textures, flags, density, life;
        bool operator==(const Settings&) const = default;
    };
    auto now = [] {
        return Settings{view_settings.visual_range, view_settings.object_visual_range, view_settings.terrain_detail,
                        view_settings.object_textures, view_settings.flags, smoke_density, smoke_life};
    };
    const ViewSettings saved_view = view_settings;
    const int32_t saved_density = smoke_density, saved_life = smoke_life;
    // The own-object flag is set beforehand and appears in every expected flags value, so each
    // level keeps it while changing clouds and shadows.
    view_settings.flags = VIEW_SHOW_OWN_OBJECT;
    const int32_t OWN = VIEW_SHOW_OWN_OBJECT, BOTH = VIEW_CLOUDS | VIEW_SHADOWS | OWN;
    // Levels 2, 6 and 8 are not checked. Object range is 1 << 21 only at level 0, and smoke life
    // rises from 400 to 600 at level 5.
    const struct {
        int level;
        Settings settings;
    } cases[] = {{0, {1, 1 << 21, 0, 0, OWN, 1, 400}},
                 {1, {1, 1 << 22, 0, 0, VIEW_CLOUDS | OWN, 1, 400}},
                 {3, {1, 1 << 22, 1, 2, VIEW_CLOUDS | OWN, 2, 400}},
                 {4, {1, 1 << 22, 1, 2, BOTH, 2, 400}},
                 {5, {1, 1 << 22, 2, 2, BOTH, 2, 600}},
                 {7, {3, 1 << 22, 2, 3, BOTH, 3, 600}},
                 {9, {7, 1 << 22, 3, 3, BOTH, 3, 600}}};
    for (const auto& c : cases) {
        set_visual_detail(c.level);
        EXPECT_TRUE(now() == c.settings) << "level " << c.level;
    }
    const Settings before = now();
    // Levels outside 0–9 leave every setting as the previous level left it.
    for (int level : {-1, 10, 1000}) {
        set_visual_detail(level);
        EXPECT_TRUE(now() == before) << "level " << level;
    }
    // The view and smoke globals are restored because this plain TEST has no fixture to reset
    // them.
    view_settings = saved_view;
    smoke_density = saved_density;
    smoke_life = saved_life;
}

}  // namespace
}  // namespace vyr
