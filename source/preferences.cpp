/*
 * Copies stored preferences into the game's globals for the flight model, controls, sound,
 * joystick calibration, view and smoke. The readers leave a setting as it was when its key is
 * absent. apply_preferences first applies a visual detail preset, using the stored level or 9, and
 * then read_visual_prefs overrides single fields, so a stored Shadows, Clouds or smoke key beats
 * the preset. Visual Range and Terrain Detail are always written back to the store: the range
 * after limiting it, and the terrain detail as a fixed 3 that also replaces the preset's value.
 */
#include "source/preferences.h"

#include "library/3dvisual/view.h"
#include "library/config/prefs.h"
#include "library/graphics/poly.h"
#include "library/sound/dsound.h"
#include "library/sound/music.h"
#include "library/sound/samples.h"
#include "library/system/joystick.h"
#include "source/base/language.h"
#include "source/base/skill.h"
#include "source/controls.h"
#include "source/models/flight_model.h"
#include "source/startup.h"
#include "source/weapons/rounds.h"

namespace vyr {

int32_t animations_on = 1;
int32_t mission_planner = 0;

namespace {

constexpr int DEFAULT_VISUAL_DETAIL = 9;

// Each reader leaves its setting alone when the key is absent.
void read_pref(const char* name, int32_t& setting) {
    int value;
    if (get_pref_int(name, &value)) setting = value;
}

// Only bit 0 of the stored value counts: 3 sets the flag, but 2 clears it.
void read_pref_flag(const char* name, int32_t& flags, int32_t flag) {
    int value;
    if (get_pref_int(name, &value)) flags = value & 1 ? flags | flag : flags & ~flag;
}

void read_sound_prefs() {
    // Defaults go in before reading, so with no keys the volume is 63 and the card settings are 1,
    // -1, -1, -1.
    master_volume = 63;
    sound_card_settings[0] = 1;
    sound_card_settings[1] = sound_card_settings[2] = sound_card_settings[3] = -1;
    int value;
    read_pref("Sound Speech", sound_speech_on);
    read_pref("Sound Music", sound_music_on);
    read_pref("Sound effects", sound_effects_on);
    // Any nonzero stored value selects the minimal set.
    if (get_pref_int("Sound effects level", &value)) minimal_sound_set = value != 0;
    read_pref("Sound Volume", master_volume);
    // The clamp runs after the read, so both a stored volume and the default pass through
    // clamp_sound_level.
    master_volume = clamp_sound_level(master_volume);
    const char* const card[] = {"Sound Card", "Sound Address", "Sound IRQ", "Sound DMA"};
    for (int i = 0; i < 4; ++i) read_pref(card[i], sound_card_settings[i]);
}

void read_joystick_calibration() {
    // Each of the four axes has three keys, read in the order minimum, centre, maximum.
    for (int axis = 0; axis < 4; ++axis) {
        read_pref(JOYSTICK_CALIBRATION_KEYS[axis][0], joystick_state.minimum[axis]);
        read_pref(JOYSTICK_CALIBRATION_KEYS[axis][1], joystick_state.centre[axis]);
        read_pref(JOYSTICK_CALIBRATION_KEYS[axis][2], joystick_state.maximum[axis]);
    }
}

void read_visual_prefs() {
    set_pref_int("Key Task", 6);
    int range = 0;
    // A missing, zero, negative or too large range becomes MAX_VISUAL_RANGE: a stored 3 stays 3,
    // while 0 or 7 gives 7.
    if (!get_pref_int("Visual Range", &range) || range <= 0 || range >= MAX_VISUAL_RANGE) range = MAX_VISUAL_RANGE;
    // Written back so the store holds the range actually in use, and set before set_depth_scale is
    // called with it.
    set_pref_int("Visual Range", range);
    view_settings.visual_range = range;
    set_depth_scale(range);
    // Stored unconditionally, so any stored terrain detail and the preset's value are both
    // replaced by 3.
    set_pref_int("Terrain Detail", 3);
    view_settings.terrain_detail = 3;
    int value;
    read_pref_flag("Shadows", view_settings.flags, VIEW_SHADOWS);
    read_pref("Object Textures", view_settings.object_textures);
    // The two values are the FAR and NEAR object ranges of the detail table.
    if (get_pref_int("Object Visual Range", &value)) view_settings.object_visual_range = value ? 0x400000 : 0x200000;
    read_pref_flag("Clouds", view_settings.flags, VIEW_CLOUDS);
    // Nonzero gives the longer smoke life of the higher detail levels; zero gives the shorter one.
    if (get_pref_int("Smoke Life", &value)) smoke_life = value ? 600 : 400;
    read_pref("Smoke Density", smoke_density);
}

}  // namespace

void apply_preferences() {
    animations_on = 1;
    int value;
    if (get_pref_int("Quick Start Game Runs", &value)) set_run_count(value);
    // Applied before the single visual keys, which run last through read_visual_prefs, so those
    // keys override this preset field by field.
    int detail = DEFAULT_VISUAL_DETAIL;
    get_pref_int("Visual Detail", &detail);
    set_visual_detail(detail);
    read_pref("Visual Resolution", flight_video_mode);
    // Only a hand-edited file holds another id; it flies the default model and stays as written.
    if (get_pref_int("Model ID", &value)) model_id = value == MODEL_SIMPLE ? MODEL_SIMPLE : MODEL_FULL;
    read_pref("Forces Type", forces_type);
    read_pref("Mission Planner", mission_planner);
    read_pref("Animations", animations_on);
    if (get_pref_int("Rotor direction", &value)) rotor_direction = value;
    read_pref("Throttle reversal", throttle_reversal);
    read_sound_prefs();
    read_pref("Collective control", collective_control);
    read_pref("Cyclic control", cyclic_control);
    read_pref("Tailrotor control", tailrotor_control);
    read_pref("Control Deadband Size", control_deadband);
    read_joystick_calibration();
    read_visual_prefs();
    read_pref("Product Language", product_language);
}

void set_visual_detail(int level) {
    struct Detail {
        int32_t visual_range, object_range, terrain_detail, object_textures, flags, smoke_density, smoke_life;
    };
    // BOTH is the mask of the only view flags a level replaces.
    constexpr int32_t NEAR = 1 << 21, FAR = 1 << 22, BOTH = VIEW_CLOUDS | VIEW_SHADOWS;
    // One row per level 0 to 9, with fields in the order of Detail; the visual range grows only
    // from level 7 up.
    static const Detail details[10] = {
        {1, NEAR, 0, 0, 0, 1, 400},           {1, FAR, 0, 0, VIEW_CLOUDS, 1, 400},
        {1, FAR, 1, 0, VIEW_CLOUDS, 2, 400},  {1, FAR, 1, 2, VIEW_CLOUDS, 2, 400},
        {1, FAR, 1, 2, BOTH, 2, 400},         {1, FAR, 2, 2, BOTH, 2, 600},
        {1, FAR, 2, 3, BOTH, 3, 600},         {3, FAR, 2, 3, BOTH, 3, 600},
        {5, FAR, 2, 3, BOTH, 3, 600},         {7, FAR, 3, 3, BOTH, 3, 600}};
    // The check comes before any write, so a bad level leaves every setting as it was.
    if (level < 0 || level > 9) return;
    const Detail& d = details[level];
    view_settings.visual_range = d.visual_range;
    view_settings.object_visual_range = d.object_range;
    view_settings.terrain_detail = d.terrain_detail;
    view_settings.object_textures = d.object_textures;
    // Flags other than clouds and shadows are kept.
    view_settings.flags = (view_settings.flags & ~BOTH) | d.flags;
    smoke_density = d.smoke_density;
    smoke_life = d.smoke_life;
}

}  // namespace vyr
