/*
 * Turns fresh damage on the player's drone into random system failures. damage_player_systems
 * compares damage with previous_damage. Light hits may be undone by skill, and heavier ones make
 * attempts through fail_random_system, which picks the minor, major or critical table by severity.
 * fail sets each failure once, posts its message and skips pod systems with no pod fitted. Every
 * draw comes from failure_random_state, so the order of calls shapes the outcome.
 */
#include "source/weapons/system_damage.h"

#include <cstddef>

#include "library/maths/random.h"
#include "source/base/failures.h"
#include "source/base/frame_clock.h"
#include "source/base/message_pool.h"
#include "source/base/net_game.h"
#include "source/base/skill.h"
#include "source/drone/drone.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapons_frame.h"

namespace vyr {

int32_t electrics_first_failure_time = 0;
int32_t electrics_second_failure_time = 0;

namespace {

constexpr int MESSAGE_PRIORITY = 3;
constexpr int MESSAGE_TICKS = 400;
constexpr int LIGHT_HIT = 12;      // fresh damage below this may leave no mark
constexpr int CRITICAL_DAMAGE = 24;  // from here on any attempt may go critical

// An entry with exists false fails nothing when drawn, so the empty entries lower a table's odds
// of a real failure.
struct Failure {
    bool exists;
    FailureBit bit;
    const char* message;  // null: silent
    int (*pod_fitted)();  // null: the aircraft's own system
};

constexpr Failure NOTHING{false, {}, nullptr, nullptr};

constexpr Failure MINOR_FAILURES[] = {
    {true, FAIL_BRAKE, "Air Brake Jammed", nullptr},
    {true, FAIL_FLAPS, "Flaps Jammed", nullptr},
    {true, FAIL_AFTERBURNER, "Afterburner Fail", nullptr},
    {true, FAIL_RADIO, "Radio Fail", nullptr},
    NOTHING,
    NOTHING,
    {true, FAIL_LASER, "Laser Desgtr Fail", has_targeting_pod},
    {true, FAIL_RECON, "Recon Pod Fail", has_recon_pod},
};

constexpr Failure MAJOR_FAILURES[] = {
    {true, FAIL_GEAR, "Gear Jammed", nullptr},
    {true, FAIL_GUN, "Gun Fail", nullptr},
    NOTHING,
    {true, FAIL_ECM, "ECM Fail", has_ecm_pod},
    {true, FAIL_OXYGEN, "Oxygen Fail", nullptr},
    {true, FAIL_THREAT_WARNING, "Threat Warn Fail", nullptr},
    {true, FAIL_RADAR, "Radar Fail", nullptr},
    {true, FAIL_HUD, "Hud Fail", nullptr},
    {true, FAIL_HUD_FLICKER, "Hud Flir Fail", has_targeting_pod},
    {true, FAIL_TARGETING, "Target Flir Fail", has_targeting_pod},
};

constexpr Failure CRITICAL_FAILURES[] = {
    {true, FAIL_ENGINE, nullptr, nullptr},
    {true, FAIL_FIRE, "Engine Fire", nullptr},
    {true, FAIL_PRESSURE, "Pressure Loss", nullptr},
    {true, FAIL_HYDRAULICS, "Surface Damage", nullptr},
    {true, FAIL_FUEL_LEAK, "Fuel Leak", nullptr},
    {true, FAIL_ELECTRICS, "Electric Fail", nullptr},
};

int draw() { return next_random(failure_random_state); }

template <std::size_t N>
const Failure& draw_from(const Failure (&table)[N]) {
    return table[std::size_t(draw()) % N];
}

void fail(const Failure& failure) {
    // A failure already set, or one on a pod that is not fitted, is dropped quietly; the draw is
    // spent but nothing changes.
    if (!failure.exists || has_failure(failure.bit) || (failure.pod_fitted && !failure.pod_fitted())) return;
    if (failure.message) post_message(failure.message, MESSAGE_PRIORITY, MESSAGE_TICKS);
    set_failure(failure.bit);
    if (failure.bit.byte == FAIL_ELECTRICS.byte && failure.bit.mask == FAIL_ELECTRICS.mask)
        electrics_first_failure_time = electrics_second_failure_time = game_clock;
}

}  // namespace

void damage_player_systems() {
    if (net_game().crashing_off) return;
    Drone* drone = user_drone;
    const int fresh = drone->damage - drone->previous_damage;
    if (fresh == 0) return;
    if (fresh < LIGHT_HIT) {
        // With forces_type 0, draws of 10 to 99 out of 100 undo the damage; with forces_type 9,
        // only 91 to 99 do. Light damage that is kept leaves previous_damage as it was, so it
        // counts again in the next fresh value.
        if (draw() % 100 > 9 * (forces_type + 1)) drone->damage = drone->previous_damage;
        return;
    }
    // One attempt per 10 points of total damage: damage 45 gives 4. After the first, an attempt is
    // skipped when draw() % 30 exceeds fresh.
    for (int i = 0; i < drone->damage / 10; ++i) {
        if (draw() % 30 > fresh && i > 0) continue;
        int sum = 0;
        for (int d = 0; d < 4; ++d) sum += draw() % 50;
        fail_random_system(float(sum - 100) * 0.01f, fresh);
    }
    drone->previous_damage = drone->damage;
}

void fail_random_system(float factor, int fresh) {
    // Positive factors move severity from fresh toward 30, and negative ones toward 0: fresh 15
    // with 0.5 gives 22, the critical table, and with -0.5 gives 7, the minor table.
    const int severity = factor >= 0 ? int(float(fresh) + float(30 - fresh) * factor) : int(float(fresh) * (1 + factor));
    if (user_drone->damage >= CRITICAL_DAMAGE && draw() % 10 > 7) {
        fail(draw_from(CRITICAL_FAILURES));
        return;
    }
    if (severity < 6) return;
    if (severity < 12)
        fail(draw_from(MINOR_FAILURES));
    else if (severity < 20)
        fail(draw_from(MAJOR_FAILURES));
    else
        fail(draw_from(CRITICAL_FAILURES));
}

int is_laser_failed() { return has_failure(FAIL_LASER) ? 1 : 0; }

}  // namespace vyr
