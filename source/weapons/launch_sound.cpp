/*
 * Chooses and plays the sound of a weapon round leaving its launcher. play_launch_sound works out
 * the volume from the round's distance to the view camera and the pan from its bearing against the
 * way the view faces, then picks samples by the weapon's launch sound. The player's own guns share
 * one looping channel kept in gun_sound_channel. Anti-aircraft fire is thinned by
 * aaa_sound_counter, and both values persist between calls. Other shooters' launches play at a
 * lower priority and are dropped while too_many_blast_sounds() is true.
 */
#include "source/weapons/launch_sound.h"

#include <algorithm>

#include "library/maths/matrix.h"
#include "library/sound/samples.h"
#include "source/base/view_state.h"
#include "source/drone/drone.h"
#include "source/models/flight_model.h"
#include "source/sound/triggers.h"
#include "source/weapons/rounds.h"
#include "source/weapons/target.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

// Set from play_sample when play_own_gun first starts the loop, then reused for every later volume
// and pan change; -1 before that.
int gun_sound_channel = -1;
int32_t aaa_sound_counter = 0;

namespace {

constexpr int OWN_PRIORITY = 6, OTHER_PRIORITY = -1;
constexpr double HEARING_RANGE = 204800.0;  // 800 ft
constexpr int QUIETEST = 5;
constexpr int CENTRE = 0x8000;
constexpr uint32_t QUARTER_TURN = 0x40000000u;
constexpr uint32_t HALF_TURN = 0x80000000u;
// 44 degrees in bearing units where 2^32 is a full turn, so QUARTER_TURN and HALF_TURN are 90 and
// 180 degrees; sounds further to one side pan no further.
constexpr uint32_t PAN_LIMIT = uint32_t(44 * (4294967296.0 / 360));
constexpr int AAA_EVERY = 3;

// The views in which the player's own guns are not heard; the cannon pod is not heard from the
// cockpit either.
constexpr int32_t GUN_SILENT_VIEWS[] = {VIEW_AIRFRAME_CAMERA, VIEW_RUNWAY_CAMERA, 8, VIEW_REAR_LEFT, VIEW_REAR_RIGHT};

bool gun_silent_in_view(int weapon_id) {
    if (weapon_id == WEAPON_UPK23_250 && view_mode == VIEW_COCKPIT) return true;
    return std::find(std::begin(GUN_SILENT_VIEWS), std::end(GUN_SILENT_VIEWS), view_mode) != std::end(GUN_SILENT_VIEWS);
}

// One loop for the player's guns: started once, then only moved and made louder or softer.
void play_own_gun(int volume, int pan) {
    // Starts the loop only while gun_sound_on is 0 and then sets it. While it stays set, each
    // later burst only retunes the same channel instead of stacking new samples.
    if (!gun_sound_on) {
        gun_sound_channel = play_sample(SAMPLE_GUN, OWN_PRIORITY, volume, pan);
        gun_sound_on = 1;
    } else {
        set_channel_volume(gun_sound_channel, volume);
        set_channel_pan(gun_sound_channel, pan);
    }
}

// The sample of a launch of one sample; -1 for the others.
int sample_of(LaunchSound sound) {
    switch (sound) {
    case LAUNCH_SOUND_SWINDER: return SAMPLE_LAUNCH_SWINDER;
    case LAUNCH_SOUND_A2A: return SAMPLE_LAUNCH_A2A;
    case LAUNCH_SOUND_SRF2AR: return SAMPLE_LAUNCH_SRF2AR;
    case LAUNCH_SOUND_BOMRAC: return SAMPLE_LAUNCH_BOMRAC;
    case LAUNCH_SOUND_MNELY1: return SAMPLE_LAUNCH_MNELY1;
    case LAUNCH_SOUND_MNELY2: return SAMPLE_LAUNCH_MNELY2;
    case LAUNCH_SOUND_AK47: return SAMPLE_AK47;
    case LAUNCH_SOUND_MORTAR: return SAMPLE_MORTAR;
    case LAUNCH_SOUND_EXPLOSION: return SAMPLE_EXPLOSION_SMALL;
    case LAUNCH_SOUND_CHAFF: return SAMPLE_CHAFF;
    default: return -1;
    }
}

}  // namespace

void play_launch_sound(const WeaponRound* round) {
    const int weapon_id = round->weapon_id;
    const Vector3& at = round->pose.position;
    const int volume = compute_distance_volume(at), pan = compute_sound_pan(at);
    const bool own = user_drone && round->shooter == &user_drone->target;
    const int priority = own ? OWN_PRIORITY : OTHER_PRIORITY;
    if (!own && too_many_blast_sounds()) return;
    const LaunchSound sound = get_launch_sound(weapon_id);
    if (sound == LAUNCH_SOUND_GUN) {
        if (!own) {
            play_sample(SAMPLE_M60, priority, volume, pan);
        } else if (!gun_silent_in_view(weapon_id)) {
            // The guns are as loud as the aircraft is near the camera; the cannon pod as its round.
            Vector3 pilot = at;
            // get_target_position overwrites pilot with the shooter's position; for the cannon pod
            // it keeps the round's own position.
            if (weapon_id != WEAPON_UPK23_250) get_target_position(round->shooter, pilot);
            play_own_gun(compute_distance_volume(pilot), pan);
        }
    } else if (sound == LAUNCH_SOUND_AAA) {
        // The post-increment and the reset to 1 play the first call and then every third: 0 plays
        // and becomes 1, 1 and 2 stay silent, and 3 plays and resets to 1.
        if (aaa_sound_counter++ % AAA_EVERY == 0) {
            play_sample(SAMPLE_M60, priority, volume, pan);
            aaa_sound_counter = 1;
        }
    } else if (sound == LAUNCH_SOUND_JETTISON) {
        play_sample(SAMPLE_LAUNCH_MNELY2, priority, volume, pan);
        play_sample(SAMPLE_LAUNCH_BOMRAC, priority, volume, pan);
    } else if (const int row = sample_of(sound); row >= 0) {
        play_sample(row, priority, volume, pan);
    }
}

int compute_distance_volume(const Vector3& point) {
    const Vector3& camera = view_camera_pose.position;
    const int32_t d = measure_distance_3d(point.x - camera.x, point.y - camera.y, point.z - camera.z);
    // Falls linearly from MAX_SOUND_LEVEL at the camera to 0 at HEARING_RANGE, then is clamped to
    // QUIETEST..MAX_SOUND_LEVEL. At d = 102400 it is half of MAX_SOUND_LEVEL; at 204800 or beyond
    // it is 5, so far launches stay faintly audible.
    const double volume = MAX_SOUND_LEVEL - MAX_SOUND_LEVEL * double(d) / HEARING_RANGE;
    return int(std::clamp(volume, double(QUIETEST), double(MAX_SOUND_LEVEL)));
}

int compute_sound_pan(const Vector3& point) {
    const Pose& camera = view_camera_pose;
    const uint32_t bearing = compute_bearing(point.x - camera.position.x, point.y - camera.position.y);
    const bool from_cockpit =
        view_mode == VIEW_COCKPIT || view_mode == VIEW_AIRFRAME_CAMERA || view_mode == VIEW_RUNWAY_CAMERA;
    const uint32_t facing = from_cockpit ? uint32_t(player_flight_data.heading)
                                         : compute_bearing(camera.matrix[1][0], camera.matrix[1][1]);
    const uint32_t difference = bearing - facing;
    // The unsigned difference wraps, so its signed value gives the side; exactly half a turn reads
    // as negative.
    const bool right = int32_t(difference) > 0;
    uint32_t a = right ? difference : 0u - difference;
    // Sounds behind are mirrored to the front: 135 degrees off becomes 45, and 180 becomes 0, the
    // centre.
    if (a > QUARTER_TURN) a = HALF_TURN - a;
    a = std::min(a, PAN_LIMIT);
    // Scales by CENTRE per eighth turn (0x20000000). At 22.5 degrees the offset is 0x4000, giving
    // a pan of 0xC000 or 0x4000; the 44-degree cap gives 32039, so the pan stays within
    // 729..64807.
    const int offset = int(uint64_t(a) * CENTRE / 0x20000000u);
    return right ? CENTRE + offset : CENTRE - offset;
}

}  // namespace vyr
