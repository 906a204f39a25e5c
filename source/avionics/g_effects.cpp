/*
 * Darkens or reddens the whole palette through two blend effects. One is driven by sustained
 * positive g and by hypoxia, the other by negative g. init_g_effects creates the effects once and
 * binds Alt+8. update_g_effects then runs each tick and accumulates levels that start at -0.6, so
 * some build-up is needed before anything shows. A cabin pressure failure leads to an oxygen
 * failure after a random delay, and above 12,000 ft hypoxia then adds to the blackout level.
 */
#include "source/avionics/g_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/graphics/palette.h"
#include "library/maths/matrix.h"
#include "library/system/key.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/drone/user_drone.h"
#include "source/models/flight_model.h"

namespace vyr {

float blackout_level = -0.6f;
float redout_level = -0.6f;
float hypoxia_level = 0.0f;
int32_t hypoxia_onset_time = 0;
int32_t g_effects_on = 1;

namespace {

constexpr float REST = -0.6f;
constexpr float CEILING = 1.4f;
constexpr float HYPOXIA_CEILING = 1.6f;
constexpr float SHOWN_LIMIT = 0.95f;
constexpr double OXYGEN_ALTITUDE = 3072000;  // 12,000 ft
constexpr int32_t OXYGEN_DELAY = 24000;      // 120 s, plus up to 32,767 ticks
constexpr int PRIORITY = 10000;
constexpr int RED_TAG = 7;
constexpr int BLACK_TAG = 8;

PaletteEffect* red_effect = nullptr;
PaletteEffect* black_effect = nullptr;
int32_t pressure_lost = 0;

void set_effect(PaletteEffect* effect, float f) {
    if (!effect) return;
    // Levels below 0 show nothing, and anything from 0.999 up is drawn at 0.999 of full strength,
    // scaled to 2^31.
    set_palette_effect_level(effect, int32_t(std::clamp(f, 0.0f, 0.999f) * 2147483648.0), 0);
    palette_changed = true;
}

// Builds at `rise` per second of (excess^2 + 0.001) while beyond the limit, decays at `fall`.
void accumulate(float& level, bool beyond, double excess, double t, double rise, double fall) {
    // For example, at 9 g the blackout excess is 3, which gives about 0.1 a second at rise 90. The
    // level takes about 6 s to climb from -0.6 to 0. Back at 1 g it falls at about 0.05 a second.
    const double step = t * (excess * excess + 0.001);
    if (beyond) {
        // The level only rises while it is below the ceiling, so one step can carry it slightly
        // past.
        if (level < CEILING) level = float(level + step / rise);
    } else {
        level = float(std::max(double(REST), level - step / fall));
    }
}

void step_oxygen() {
    if (!has_failure(FAIL_PRESSURE)) {
        pressure_lost = 0;
        return;
    }
    if (!pressure_lost) {
        pressure_lost = 1;
        // The onset is 24,000 ticks from now plus a random 0..32,767 more.
        hypoxia_onset_time = game_clock + OXYGEN_DELAY + (std::rand() & 0x7FFF);
    } else if (game_clock > hypoxia_onset_time) {
        // Nothing here clears the oxygen failure once it is set.
        set_failure(FAIL_OXYGEN);
    }
}

void step_hypoxia(double t) {
    if (!has_failure(FAIL_OXYGEN) || !player_position) return;
    const double a = player_position->position.z;
    // k is the distance from 12,000 ft in thousands of feet. At 22,000 ft, k is 10, so hypoxia
    // builds by about 0.01 a second and reaches 1.6 in roughly 155 s. At exactly 12,000 ft the
    // level does not change.
    double k = std::abs(a - OXYGEN_ALTITUDE) / 256000.0;
    if (k == 0) k = 0.001;
    const double step = t * k * k / 9720.0;
    if (a > OXYGEN_ALTITUDE)
        hypoxia_level = float(std::min<double>(HYPOXIA_CEILING, hypoxia_level + step));
    else if (a < OXYGEN_ALTITUDE)
        hypoxia_level = float(std::max(0.0, hypoxia_level - step));
}

}  // namespace

void init_g_effects() {
    add_hot_key(KEY_ALT | SCAN_8, toggle_g_effects_key);
    blackout_level = redout_level = REST;
    hypoxia_level = 0;
    hypoxia_onset_time = 0;
    pressure_lost = 0;
    g_effects_on = 1;
    if (!red_effect) {
        red_effect = create_palette_effect(EFFECT_BLEND, PRIORITY, 0, 256, 0, 180 << 16, 0, 0);
        tag_palette_effect(red_effect, RED_TAG);
    }
    if (!black_effect) {
        black_effect = create_palette_effect(EFFECT_BLEND, PRIORITY, 0, 256, 0, 0, 0, 0);
        tag_palette_effect(black_effect, BLACK_TAG);
    }
}

void free_g_effects() {
    set_effect(red_effect, 0);
    set_effect(black_effect, 0);
}

int toggle_g_effects_key(int) {
    g_effects_on = !g_effects_on;
    return 1;
}

void set_blackout_level(float f) { set_effect(black_effect, f); }
void set_redout_level(float f) { set_effect(red_effect, f); }

void update_g_effects() {
    // This uses the requested time acceleration, whereas the avionics timers use
    // time_acceleration.
    const double t = frame_seconds * time_acceleration_request;
    const double g = player_flight_data.g_load;
    step_oxygen();
    step_hypoxia(t);
    if (g_effects_on)
        accumulate(blackout_level, g >= 6.0, g - 6.0, t, 90, 490);
    else
        blackout_level = REST;
    // Hypoxia adds to the blackout level even when g effects are turned off, and the sum is capped
    // at 0.95.
    set_blackout_level(std::min(hypoxia_level + blackout_level, SHOWN_LIMIT));
    if (g_effects_on)
        accumulate(redout_level, g <= -2.0, g + 2.0, t, 40, 250);
    else
        redout_level = REST;
    set_redout_level(std::min(redout_level, SHOWN_LIMIT));
}

}  // namespace vyr
