// The Preferences Screen's general settings: stored at once, written on leaving, and the sound
// options that need a device; the visual detail levels.
#include "source/menus/prefs_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/sound/banks.h"
#include "library/sound/dsound.h"
#include "library/sound/music.h"
#include "library/sound/samples.h"
#include "library/ui/uoaccess.h"
#include "source/base/skill.h"
#include "source/controls.h"
#include "source/preferences.h"
#include "tests/source/menus/menu_objects.h"

namespace vyr {
namespace {

// Each test starts from known values. The forces, planner, sound and control-choice globals are
// zeroed, animations are set on, and then the screens are built fresh.
class PreferencesScreen : public MenuObjects {
protected:
    void SetUp() override {
        MenuObjects::SetUp();
        // If the base fixture skipped the test, no globals are touched and no screens are built.
        if (IsSkipped()) return;
        forces_type = mission_planner = 0;
        animations_on = 1;
        sound_speech_on = sound_music_on = sound_effects_on = minimal_sound_set = 0;
        cyclic_control = collective_control = tailrotor_control = 0;
        // Built last, after the globals are reset, so the controls it creates start from these
        // values rather than from an earlier test's.
        create_preferences_screens();
    }

    // Through the control's own notify, as a press would.
    static UiObject* control(UiNotify notify) {
        // Depth-first walk with an explicit stack over first_child and next_sibling. It returns
        // the first object whose handler equals notify, so if two controls share a handler,
        // whichever is popped first wins. It returns nullptr when nothing matches.
        std::vector<UiObject*> pending = {preferences_screen};
        while (!pending.empty()) {
            UiObject* object = pending.back();
            pending.pop_back();
            if (object->notify == notify) return object;
            for (UiObject* child = object->first_child; child; child = child->next_sibling) pending.push_back(child);
        }
        return nullptr;
    }
    static void press(UiNotify notify) {
        UiObject* object = control(notify);
        // A missing control fails the test here and returns from press only, so no event is sent
        // and the calling test carries on.
        ASSERT_NE(object, nullptr);
        // A select event with every other field zero, handed straight to the control's handler.
        Event select{EV_SELECT, 0, 0, 0, 0};
        object->notify(object, select);
    }
    static int stored(const char* key) {
        int value = -100;
        // -100 is both the starting value and the result for an absent key. No case compares
        // against -100, so it reads as "not stored".
        return get_pref_int(key, &value) ? value : -100;
    }
};

// Each key is removed before its press, so a value found afterwards can only come from that press.
// set_effects_off appears twice because one press stores both effects keys.
TEST_F(PreferencesScreen, EveryControlStoresItsKeyAtOnceAndLeavingTheScreenWritesTheFile) {
    const struct {
        UiNotify notify;
        const char* key;
        int value;
    } cases[] = {{raise_forces_type, "Forces Type", 1},         {lower_forces_type, "Forces Type", 0},
                 {enable_mission_planner, "Mission Planner", 1}, {disable_mission_planner, "Mission Planner", 0},
                 {disable_animations, "Animations", 0},         {enable_animations, "Animations", 1},
                 {set_effects_off, "Sound effects", 0},         {set_effects_off, "Sound effects level", 0},
                 {next_joystick_choice, "Cyclic control", 1},   {toggle_throttle_choice, "Collective control", 6},
                 {toggle_rudder_choice, "Tailrotor control", 5}};
    // The cases run in order on the same screen. The control-choice values depend on the globals
    // SetUp zeroed, since nothing else here changes them first.
    for (const auto& c : cases) {
        remove_pref(c.key);
        press(c.notify);
        EXPECT_EQ(stored(c.key), c.value) << c.key;
    }
    EXPECT_FALSE(std::filesystem::exists(work / "prefs.cfg")) << "nothing is written before the screen is left";

    press(enable_mission_planner);
    EXPECT_EQ(mission_planner, 1);
    // Refresh reads mission_planner back into the pair of buttons: the enable button is lit and
    // the disable button is cleared.
    refresh_preferences_screen();
    EXPECT_EQ(get_ui_state(control(enable_mission_planner)), 1);
    EXPECT_EQ(get_ui_state(control(disable_mission_planner)), 0);
    // EV_DISPLAY with 0 as its first value tells the screen it is hidden, and handling it is what
    // writes prefs.cfg.
    Event hidden{EV_DISPLAY, 0, 0, 0, 0};
    preferences_screen->notify(preferences_screen, hidden);
    const std::string file = read_bytes(work / "prefs.cfg");
    // Lines end in CR LF. Collective control is still 6 from the case table, and the calibration
    // keys are matched by prefix because this test never sets their values.
    for (const char* line : {"Mission Planner=1\r\n", "Collective control=6\r\n", "Joystick Ax Mid=", "Joystick By Max=",
                             "Control Deadband Size="})
        EXPECT_NE(file.find(line), std::string::npos) << line;
}

TEST_F(PreferencesScreen, SkillStopsAt1And10StoringNothingThereAndItsNumberSlidesAlongTheScale) {
    UiObject* text = find(preferences_screen, "Enemy skill text");
    ASSERT_NE(text, nullptr);
    const struct {
        int start;
        UiNotify notify;
    } ends[] = {{9, raise_forces_type}, {0, lower_forces_type}};
    // forces_type 9 is the top and 0 the bottom of the scale. Pressing past either end leaves it
    // unchanged, and with the key removed first, find_pref proves nothing was stored.
    for (const auto& end : ends) {
        forces_type = end.start;
        remove_pref("Forces Type");
        press(end.notify);
        EXPECT_EQ(forces_type, end.start);
        EXPECT_EQ(find_pref("Forces Type"), nullptr);
    }
    // From 3 a raise gives 4, shown as 4 + 1 = "5". The text box is expected at x = 120 + 13 * 4 =
    // 172 with width 24, moving 13 pixels per step.
    forces_type = 3;
    press(raise_forces_type);
    EXPECT_STREQ(get_ui_text(text), "5");
    EXPECT_EQ(get_ui_x(text), 120 + 13 * 4);
    EXPECT_EQ(get_ui_width(text), 24);
}

// Carried-over settings lose the old edition's calibration; the flag is stored as 0 either way.
TEST_F(PreferencesScreen, TheDosFlagDropsTheCarriedOverCalibrationOnce) {
    const std::vector<std::string> calibration = {
        "Joystick Ax Min", "Joystick Ax Mid", "Joystick Ax Max", "Joystick Ay Min", "Joystick Ay Mid",
        "Joystick Ay Max", "Joystick Bx Min", "Joystick Bx Mid", "Joystick Bx Max", "Joystick By Min",
        "Joystick By Mid", "Joystick By Max", "Control Deadband Size"};
    // Every round rewrites all calibration keys with 77 before rebuilding. A removal under flag 1
    // therefore cannot make the later rounds for 0 and 2 pass, and those rounds expect every key
    // kept.
    for (int flag : {1, 0, 2}) {
        for (const std::string& key : calibration) set_pref_int(key.c_str(), 77);
        set_pref_int("Cyclic control", 3);
        set_pref_int("DOS Flag", flag);
        create_preferences_screens();
        for (const std::string& key : calibration)
            EXPECT_EQ(find_pref(key.c_str()) == nullptr, flag == 1) << key << " with the flag " << flag;
        // Only the calibration keys are affected; the stored cyclic choice survives every flag
        // value.
        EXPECT_EQ(stored("Cyclic control"), 3);
        EXPECT_EQ(stored("DOS Flag"), 0);
    }
}

// With no stored key, building the screens turns animations on and stores 1. With 0 stored, the
// global follows the stored 0 and the disable button is lit.
TEST_F(PreferencesScreen, AnimationsAreStoredOnWhenAbsentAndKeptWhenStored) {
    remove_pref("Animations");
    animations_on = 0;
    create_preferences_screens();
    EXPECT_EQ(animations_on, 1);
    EXPECT_EQ(stored("Animations"), 1);
    set_pref_int("Animations", 0);
    animations_on = 0;
    create_preferences_screens();
    EXPECT_EQ(animations_on, 0);
    EXPECT_EQ(stored("Animations"), 0);
    EXPECT_EQ(get_ui_state(control(disable_animations)), 1);
}

TEST_F(PreferencesScreen, SoundOptionsThatNeedADeviceStayOffWithoutOne) {
    // The checks below only mean something with no sound device; the assertion ends the test if
    // one is present.
    ASSERT_EQ(sound_device_present.load(), 0);
    press(toggle_speech);
    EXPECT_EQ(sound_speech_on, 0);
    // The refused speech press still stores 0, unlike the refused effects press below.
    EXPECT_EQ(stored("Sound Speech"), 0);
    EXPECT_EQ(get_ui_state(control(toggle_speech)), 0);
    press(toggle_music);
    EXPECT_EQ(sound_music_on, 0);
    EXPECT_EQ(stored("Sound music"), 0);
    // The card setting is restored right after the press and before any expectation, so a failed
    // check cannot leave it changed for later tests.
    const int card = sound_card_settings[0];
    sound_card_settings[0] = 1;  // no sound card
    remove_pref("Sound effects");
    press(set_effects_minimal);
    sound_card_settings[0] = card;
    EXPECT_EQ(sound_effects_on, 0);
    // The key was removed beforehand, so its absence shows the refused minimal setting stored
    // nothing.
    EXPECT_EQ(find_pref("Sound effects"), nullptr);
    EXPECT_EQ(get_ui_state(control(set_effects_off)), 1) << "the refresh lights the off button";
}

TEST_F(PreferencesScreen, FullEffectsWithTheBankLoadedDoNothingNotEvenARefresh) {
    sound_device_present = 1;
    sound_bank_loaded = 1;
    // The off button is cleared by hand so that a refresh, which would light it again from
    // sound_effects_on being 0, would show up in the check below.
    UiObject* off = control(set_effects_off);
    set_ui_state(off, 0);
    remove_pref("Sound effects");
    press(set_effects_full);
    EXPECT_EQ(get_ui_state(off), 0) << "no refresh";
    EXPECT_EQ(sound_effects_on, 0);
    EXPECT_EQ(find_pref("Sound effects"), nullptr);
    // Failed EXPECTs do not end the test, so these globals are always put back for the tests that
    // follow.
    sound_device_present = 0;
    sound_bank_loaded = 0;
}

}  // namespace
}  // namespace vyr
