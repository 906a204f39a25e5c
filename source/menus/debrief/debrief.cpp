/*
 * Judges a finished flight from its flight-event records and writes the debriefing. judge_flight
 * resets the shared state through clear_debrief, then runs a fixed sequence of assessors. Each
 * assessor reads recorded events and mission counters, adjusts the debrief scores and
 * debrief_result, and appends lines through add_debrief_line. object_group, built by init_debrief,
 * folds variants, wrecks, craters and city blocks into one number each, so kills tally under that
 * number; it must be built before any judging. show_debrief lays out the map screen and shows the
 * title, text and a sound. log_flown_mission then writes the result into the pilot log, while
 * skip_logging and retry_mission leave without it; all three restore the ground objects the flight
 * destroyed.
 */
#include "source/menus/debrief/debrief.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "library/3dvisual/features.h"
#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/objects.h"
#include "library/animplay/movie.h"
#include "library/debug/fatal.h"
#include "library/graphics/ddraw.h"
#include "library/graphics/plot_draw.h"
#include "library/maths/random.h"
#include "library/sound/music.h"
#include "library/system/key.h"
#include "library/ui/repaint.h"
#include "library/ui/screens.h"
#include "library/ui/setattr.h"
#include "library/ui/uoaccess.h"
#include "library/ui/utext.h"
#include "source/avionics/views.h"
#include "source/base/net_game.h"
#include "source/drone/drone.h"
#include "source/drone/task.h"
#include "source/frame_loop.h"
#include "source/gameplay/defence_sites.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/menus/brief/briefing.h"
#include "source/menus/front_end.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/maps/map_screen.h"
#include "source/menus/maps/map_tools.h"
#include "source/menus/missions/mission_select.h"
#include "source/menus/notify.h"
#include "source/menus/screens.h"
#include "source/menus/speech.h"
#include "source/mission/goals.h"
#include "source/mission/mission.h"
#include "source/mission/mission_data.h"
#include "source/models/landing.h"
#include "source/recorder.h"
#include "source/weapons/damage.h"
#include "source/weapons/object_types.h"
#include "source/weapons/round_impact.h"
#include "source/weapons/weapon_select.h"

namespace vyr {

// Each object number's group after init_debrief; 0 marks numbers that never count towards scores,
// and number 0 is never listed.
int32_t object_group[DEBRIEF_OBJECTS] = {};
// Later assessors may lower it, and debrief_title, debrief_mission_text and the log read it.
int32_t debrief_result = DEBRIEF_FAILURE;
int32_t pilot_fate = FATE_UNHURT;
char debrief_text[DEBRIEF_TEXT_SIZE] = {};
DebriefState debrief = {};
int32_t award_bits = 0;
// Texts set by set_debrief_texts; null reads as empty through mission_text.
const char* debrief_failure_text = nullptr;
const char* debrief_success_text = nullptr;
const char* debrief_outstanding_text = nullptr;

namespace {

// Passed to report_fatal_error along with the line.
constexpr const char* SOURCE = "source/menus/debrief/debrief";

// Killer classes, the kill tables' columns.
constexpr int KILLER_PLAYER = 0;
// KILLER_ENEMY shares the value 2 that the kill code records, so killer_class passes it straight
// through.
constexpr int KILLER_ALLIED = 1;
constexpr int KILLER_ENEMY = 2;
constexpr int KILLERS = 3;
// The kill tables by the victim's side.
constexpr int VICTIMS_ALLIED = 0;
constexpr int VICTIMS_ENEMY = 1;
constexpr int VICTIMS_NEUTRAL = 2;
constexpr int VICTIM_SIDES = 3;
// A kill record's killer as the kill code gave it.
constexpr int32_t KILLED_BY_PLAYER = 3;

// One byte is left for the terminator.
constexpr int TEXT_LIMIT = DEBRIEF_TEXT_SIZE - 1;
constexpr int LINE_LIMIT = 2046;  // a line that would bring the text this far is dropped
// The crater's object number, the same as CRATER.
constexpr int32_t COLLIDED_WITH_CRATER = 11;
constexpr int32_t END_DISINTEGRATED = 11;
constexpr int32_t LOW_COLLISION_ALTITUDE = 5120;  // 20 ft
// Compared with get_task_type: on this task an enemy defence site counts towards success, not the
// outstanding score.
constexpr int TASK_TYPE_GROUND_ATTACK = 4;
constexpr int WON_MOVIE_LEVEL = 10;
constexpr int FLIGHT_PATH_COLOUR = 245;
// Holding this key makes show_awards show all four award bits.
constexpr int SCAN_LEFT_SHIFT = 0x2a;
// Given to play_stream for every debrief sound.
constexpr int STREAM_RATE = 22000;
constexpr int SMALL_SUBTITLES = 50;

// Numbers that count as nothing: trees and scrub.
constexpr int32_t NEVER_COUNTED[] = {13, 19, 25, 28, 102, 141, 144};
// Craters count as the crater.
constexpr int32_t CRATERS[] = {41, 62, 195, 197, 257};
constexpr int32_t CRATER = 11;
// City blocks and towers count as the tower block.
constexpr int32_t TOWER_BLOCK = 16;
// Enemy kills by the player of these numbers count as air kills; all others count as ground kills.
constexpr int32_t AIRCRAFT[] = {3,   34,  64,  103, 222, 225, 228, 231,  234,  237,  307,  453,  504,
                                507, 577, 606, 607, 686, 932, 990, 1038, 1056, 1066, 1085, 1145, 1232};

// Indexed by victim table, object number and killer class.
int32_t kill_table[VICTIM_SIDES][DEBRIEF_OBJECTS][KILLERS] = {};

// A linear search through the AIRCRAFT numbers.
bool is_aircraft(int32_t number) { return std::find(std::begin(AIRCRAFT), std::end(AIRCRAFT), number) != std::end(AIRCRAFT); }

template <typename Visit>
void for_each_record(Visit visit) {
    // Walks every record slot of every linked block in order, skipping free slots.
    for (FlightEventBlock* block = first_event_block; block; block = block->next)
        for (FlightEventRecord& record : block->records)
            if (record.kind != RECORD_FREE) visit(record);
}

// Only the first slot of the first block is checked; without it judge_flight skips every
// assessment.
bool has_records() { return first_event_block && first_event_block->records[0].kind != RECORD_FREE; }

bool is_kill(const FlightEventRecord& record) {
    return record.kind == RECORD_MOBILE_OBJECT || record.kind == RECORD_GROUND_OBJECT;
}

// The kill code gives the player 3, an allied shooter 1 and any other 2; nobody known counts as
// allied forces.
int killer_class(const FlightEventRecord& record) {
    switch (recorded_killer(record)) {
    case KILLED_BY_PLAYER: return KILLER_PLAYER;
    case KILLER_ENEMY: return KILLER_ENEMY;
    default: return KILLER_ALLIED;
    }
}

// Neutral and unknown sides both go to the neutral table.
int victim_table(int side) {
    switch (side) {
    case SIDE_ALLIED: return VICTIMS_ALLIED;
    case SIDE_ENEMY: return VICTIMS_ENEMY;
    default: return VICTIMS_NEUTRAL;
    }
}

// The side sits in two bits of the instance flags.
int drone_side(const Drone* drone) { return (drone->object.flags >> INSTANCE_SIDE_SHIFT) & 3; }

const char* object_name(int32_t number) { return get_object_type_name(number); }

// Falls back to the long name when the number has no header.
const char* short_object_name(int32_t number) {
    const ObjectHeader* header = get_object_header(number);
    return header ? header->short_name : object_name(number);
}

// The ends that lose the aircraft; 0 and END_QUIT are not among them.
bool is_dying_end(int flag) {
    return flag == END_COLLISION || flag == END_CRASH || flag == END_SHOT_DOWN || flag == END_DISINTEGRATED || flag == END_DITCHED;
}

// Every assessor calls this with 2, and loss_state 2 makes debrief_mission_text hide the mission's
// failure text.
void fail(int loss_state) {
    debrief_result = DEBRIEF_FAILURE;
    debrief.loss_state = loss_state;
}

// 0 when the player never landed; otherwise the worst grade. assess_landing reads 5 and up as a
// crash and 3 or 4 as heavy.
int max_landing_grade() {
    int32_t grade = 0;
    for_each_record([&](const FlightEventRecord& r) {
        if (r.kind == RECORD_PLAYER_LANDED) grade = std::max(grade, recorded_landing_grade(r));
    });
    return grade;
}

// Adds to flight_time, which clear_debrief has zeroed.
void sum_flight_time() {
    for_each_record([](const FlightEventRecord& r) {
        if (r.kind == RECORD_DELTA_TIME) debrief.flight_time += recorded_ticks(r);
    });
}

Waypoint* player_route() { return user_drone ? user_drone->first_waypoint : nullptr; }

// Skipped for a runway-landing route, which assess_goals judges. Example: three target waypoints
// with two nearest objects destroyed add 2 to success_score and no line.
void assess_waypoint_targets() {
    if (has_runway_landing(player_route())) return;
    int counted = 0, destroyed = 0;
    for (Waypoint* w = player_route(); w; w = get_next_waypoint(w)) {
        if (get_waypoint_type(w) != WAYPOINT_TARGET) continue;
        const ground_object* target = find_nearest_ground_object(get_waypoint_x(w), get_waypoint_y(w));
        // A target with no ground object nearby is left out of both counts.
        if (!target) continue;
        ++counted;
        if (target->flags & GROUND_DESTROYED) ++destroyed;
    }
    debrief.success_score += destroyed;
    if (counted && destroyed == counted) add_debrief_line("All waypoint targets were destroyed.");
}

// The ground objects nearest the grid's gameplay objects of one kind that are destroyed.
int count_destroyed_gameplay(int type) {
    int count = 0;
    for (GameplayCell& cell : gameplay_grid)
        for (const GameplayObject* object : get_gameplay_slots(cell, type))
            if (object)
                if (const ground_object* g = find_nearest_ground_object(object->x, object->y))
                    count += (g->flags & GROUND_DESTROYED) != 0;
    return count;
}

// Each destroyed mission target adds one to success_score.
void count_destroyed_mission_targets() { debrief.success_score += count_destroyed_gameplay(GAMEPLAY_TARGET); }

// Group 0 covers trees, scrub and the other never-counted numbers, so hitting them costs nothing.
bool counts(int32_t number) { return object_group[number] != 0; }

// Compares names, so any type sharing the enemy AAA or SAM site's name counts.
bool is_enemy_defence_site(int32_t number) {
    const char* name = object_name(number);
    return std::strcmp(name, object_name(aaa_site_object(SIDE_ENEMY))) == 0 ||
           std::strcmp(name, object_name(sam_site_object(SIDE_ENEMY))) == 0;
}

// Every drone kill enters the kill table. The player's kills of counted allied drones raise both
// friendly kills and the failure score, and the player's kills of enemy drones split into air and
// ground kills.
void tally_drone(int32_t number, int side, int killer) {
    kill_table[victim_table(side)][number][killer] += 1;
    const bool by_player = killer == KILLER_PLAYER;
    if (side == SIDE_ALLIED) {
        if (by_player && counts(number)) ++debrief.friendly_kills, ++debrief.failure_score;
    } else if (side == SIDE_ENEMY) {
        if (by_player) ++(is_aircraft(number) ? debrief.air_kills : debrief.ground_kills);
    } else if (by_player && counts(number)) {
        ++debrief.failure_score;
    }
}

// Allied ground objects return before the kill table, so only the scores see them. An enemy
// defence site destroyed by the player adds to success on a ground-attack task and to outstanding
// otherwise.
void tally_ground_object(int32_t number, int side, int killer) {
    const bool by_player = killer == KILLER_PLAYER;
    if (side == SIDE_ALLIED) {
        if (by_player && counts(number)) ++debrief.friendly_kills, ++debrief.failure_score;
        return;
    }
    kill_table[victim_table(side)][number][killer] += 1;
    if (side == SIDE_ENEMY) {
        if (!by_player) return;
        ++debrief.ground_kills;
        if (is_enemy_defence_site(number))
            ++(user_task && get_task_type(user_task) == TASK_TYPE_GROUND_ATTACK ? debrief.success_score
                                                                                : debrief.outstanding_score);
    } else if (by_player && counts(number)) {
        ++debrief.failure_score;
    }
}

void tally_kills() {
    // Cleared because a second judging would otherwise add to the first's counts.
    std::memset(kill_table, 0, sizeof kill_table);
    for_each_record([](const FlightEventRecord& r) {
        // Records without a reference are skipped, as are types outside the table.
        if (!is_kill(r) || !r.reference) return;
        const int killer = killer_class(r);
        if (r.kind == RECORD_MOBILE_OBJECT) {
            const Drone* drone = recorded_drone(r);
            const int32_t number = drone->object.object_type;
            if (number >= 0 && number < DEBRIEF_OBJECTS) tally_drone(number, drone_side(drone), killer);
            return;
        }
        const ground_object* object = recorded_ground_object(r);
        const int32_t number = recorded_object_type(r);
        if (number >= 0 && number < DEBRIEF_OBJECTS)
            tally_ground_object(number, (object->flags & GROUND_SIDE_MASK) >> GROUND_SIDE_SHIFT, killer);
    });
    // Folds each row into its group's row. object_group is already flattened, so the group's own
    // row is never moved later in the pass. Never-counted numbers fold into row 0, which
    // list_kills skips.
    for (int number = 0; number < DEBRIEF_OBJECTS; ++number) {
        const int32_t group = object_group[number];
        if (group == number) continue;
        for (auto& table : kill_table)
            for (int k = 0; k < KILLERS; ++k) {
                table[group][k] += table[number][k];
                table[number][k] = 0;
            }
    }
}

// The record of the drone's destruction; null when none was made.
const FlightEventRecord* destruction_record(const Drone* drone) {
    const FlightEventRecord* found = nullptr;
    for_each_record([&](const FlightEventRecord& r) {
        if (!found && r.kind == RECORD_MOBILE_OBJECT && recorded_drone(r) == drone) found = &r;
    });
    return found;
}

// Only destroyed drones score. A failure flag counts whoever killed the drone, and a leader needs
// a destruction record for success. Outstanding needs the record to name the player.
void score_goal_drone(const Drone* drone, bool leader) {
    if (!drone->destroyed) return;
    const FlightEventRecord* record = destruction_record(drone);
    if (drone->mission_flags & DRONE_FLAG_KILL_FAILURE) ++debrief.failure_score;
    if ((drone->mission_flags & DRONE_FLAG_KILL_SUCCESS) && (!leader || record)) ++debrief.success_score;
    if ((drone->mission_flags & DRONE_FLAG_KILL_OUTSTANDING) && record && killer_class(*record) == KILLER_PLAYER)
        ++debrief.outstanding_score;
}

// Failed when the soldiers loaded or delivered fall short; a blank line when there were any to carry.
bool humans_met() {
    bool met = true;
    if (humans_loaded_count > 0)
        met = humans_loaded_count <= soldiers_picked_up;
    else if (humans_deployed_count > 0)
        met = humans_deployed_count <= soldiers_delivered;
    if (humans_loaded_count > 0 || humans_deployed_count > 0) add_debrief_line(" ");
    return met;
}

bool mines_laid() { return mine_target_count <= mined_target_count; }

// Run after a success or outstanding result: the soldier goal and then the mine goal can still
// turn it into a failure.
void check_goals_after_success() {
    if (!humans_met()) debrief_result = DEBRIEF_FAILURE;
    if (!mine_target_count) return;
    if (mines_laid()) {
        add_debrief_line("and enough mines successfully layed.");
    } else {
        debrief_result = DEBRIEF_FAILURE;
        add_debrief_line("but not enough mines successfully layed.");
    }
}

// Does nothing without a mine goal; otherwise the mine count alone decides the result.
void check_mines_alone() {
    if (!mine_target_count) return;
    debrief_result = mines_laid() ? DEBRIEF_SUCCESS : DEBRIEF_FAILURE;
    add_debrief_line(mines_laid() ? "Enough mines successfully layed." : "Not enough mines successfully layed.");
}

// Scores the drone goals first, then picks one branch. Example: s 3, o 5, success 3 and
// outstanding 1 give 4, below 5, so a plain success; outstanding 2 gives 5, so outstanding. The
// last branch handles missions with neither target count reached nor required.
void assess_goals(int landing_grade) {
    for (Task* task = get_first_task(); task; task = get_next_task(task))
        for (Drone* leader = get_task_first_drone(task); leader; leader = leader->next) {
            score_goal_drone(leader, true);
            for (Drone* member = leader->first_member; member; member = member->next) score_goal_drone(member, false);
        }
    const int f = mission_failure_count, s = mission_success_count, o = mission_outstanding_count;
    const int success = debrief.success_score, outstanding = debrief.outstanding_score;
    // The failure score may reach f without failing; only going past it fails.
    if (debrief.failure_score > f) {
        add_debrief_line("Allied or civilian casualties too high.");
        debrief_result = DEBRIEF_FAILURE;
    } else if (success >= s && s > 0) {
        const bool plain = success + outstanding < o;
        debrief_result = plain ? DEBRIEF_SUCCESS : DEBRIEF_OUTSTANDING;
        add_debrief_line(plain ? "Enough targets for success." : "Outstanding number of targets.");
        check_goals_after_success();
    } else if (s == 0 && outstanding > 0 && success + outstanding >= o) {
        debrief_result = DEBRIEF_OUTSTANDING;
        add_debrief_line("Outstanding number of targets destroyed.");
        if (!humans_met()) debrief_result = DEBRIEF_FAILURE;
        check_mines_alone();
    } else if (s != 0) {
        add_debrief_line("Insufficient targets destroyed.");
    } else {
        if (humans_loaded_count > 0 || humans_deployed_count > 0)
            debrief_result = humans_met() ? DEBRIEF_SUCCESS : DEBRIEF_FAILURE;
        check_mines_alone();
        const bool no_goals = !humans_loaded_count && !humans_deployed_count && !mine_target_count;
        // Good flying needs no other goals, a landing or an end other than quitting, and an end
        // that did not lose the aircraft.
        if (no_goals && (landing_grade > 0 || (die_flag != 0 && die_flag != END_QUIT)) && !is_dying_end(die_flag)) {
            add_debrief_line("Good flying.");
            debrief_result = DEBRIEF_SUCCESS;
        }
        if (has_runway_landing(player_route())) {
            const bool met = landing_goal_met || runway_destroyed;
            add_debrief_line(met ? "Runway destroyed." : "Runway was not destroyed.");
            debrief_result = met ? DEBRIEF_SUCCESS : DEBRIEF_FAILURE;
        }
    }
    // Kept apart from debrief_result, which the later assessors change; debrief_mission_text reads
    // it.
    debrief.assessment_result = debrief_result;
}

// Does nothing when no reconnaissance is needed. Enough waypoints keeps an outstanding result,
// while too few fail even that.
void assess_recon() {
    if (recon_required <= 0) return;
    if (waypoints_reached >= recon_required) {
        if (debrief_result != DEBRIEF_OUTSTANDING) debrief_result = DEBRIEF_SUCCESS;
        add_debrief_line("Reconnaissance data was sent successfully.");
        return;
    }
    debrief_result = DEBRIEF_FAILURE;
    add_debrief_line(waypoints_reached ? "You failed to send all required reconnaissance data."
                                       : "You failed to send any reconnaissance data.");
}

void assess_prohibited_targets() {
    for (GameplayCell& cell : gameplay_grid)
        for (const GameplayObject* object : cell.prohibited) {
            // Once the result is a failure, later objects are skipped, so the line is added at
            // most once.
            if (!object || debrief_result <= DEBRIEF_FAILURE) continue;
            const ground_object* g = find_nearest_ground_object(object->x, object->y);
            if (!g || !(g->flags & GROUND_DESTROYED)) continue;
            add_debrief_line("However, you destroyed a prohibited target.");
            fail(2);
        }
}

// The last touchdown, or where the aircraft ended without one.
void landing_position(int32_t& x, int32_t& y) {
    bool landed = false;
    for_each_record([&](const FlightEventRecord& r) {
        if (r.kind != RECORD_PLAYER_LANDED) return;
        const RecordedPoint at = recorded_point(r);
        x = at.x, y = at.y, landed = true;
    });
    if (landed || !user_drone) return;
    x = user_drone->pose.position.x;
    y = user_drone->pose.position.y;
}

// Off the landing point unless the position is a runway in a cell whose side is 1 or 3. Ending
// over enemy ground fails a success and marks the flight aborted. A negative distance is stored as
// NO_FRONT_LINE.
void assess_landing_place() {
    int32_t x = 0, y = 0;
    landing_position(x, y);
    const int side = get_cell_side(x, y) & CELL_SIDE_MASK;
    debrief.away_from_landing_point = !(get_feature_kind(x, y) == FEATURE_RUNWAY && (side == 1 || side == 3));
    if (side != SIDE_ENEMY) return;
    if (debrief_result >= DEBRIEF_SUCCESS) fail(2);
    debrief.aborted = debrief.over_enemy_ground = 1;
    const int distance = get_front_line_distance(x, y);
    debrief.front_line_distance = distance < 0 ? NO_FRONT_LINE : distance;
}

// Leaves a fate already decided.
void decide_ejection_outcome(bool over_enemy, bool crash, int distance) {
    // In a crash, death takes random % 100 <= limit: 50 gives 51 chances in 100 and gear collapse
    // 11. A damage ratio of 1.5 gives 60, and 2.5 or more always kills. Otherwise 6 in 10 are
    // injured, and the rest are missing over enemy ground. Over enemy ground, distance 1 is a coin
    // toss between captured and escaped, 3 or more means captured, and other distances leave the
    // fate.
    if (pilot_fate != FATE_UNHURT) return;
    if (crash) {
        int limit = 50;
        if (landing_result == LANDING_ENGINE_FIRE) limit = 98;
        if (landing_result == LANDING_CRASH && landing_damage_ratio >= 1.0f) limit = int(landing_damage_ratio * 40);
        if (landing_result == LANDING_GEAR_COLLAPSE) limit = 10;
        if (next_random(random_seed) % 100 <= limit) {
            pilot_fate = FATE_KILLED;
            return;
        }
        if (next_random(random_seed) % 10 <= 5) {
            pilot_fate = FATE_INJURED;
        } else if (over_enemy) {
            pilot_fate = FATE_MISSING;
            return;
        }
    }
    if (!over_enemy) return;
    if (distance == 1) {
        if (next_random(random_seed) % 2)
            pilot_fate = FATE_CAPTURED;
        else if (pilot_fate == FATE_UNHURT)
            pilot_fate = FATE_ESCAPED;
    } else if (distance >= 3) {
        pilot_fate = FATE_CAPTURED;
    }
}

void decide_crash_outcome() {
    decide_ejection_outcome(debrief.over_enemy_ground, true, debrief.front_line_distance);
}

// Overwrites any fate with fixed odds. Over enemy ground: 40 unhurt, 10 injured, 20 missing, 27
// captured, 3 killed in 100. Elsewhere: 80 unhurt, 17 injured, 3 killed. Running before
// assess_end_of_flight keeps these, as decide_ejection_outcome leaves a decided fate.
void assess_ejection() {
    if (!pilot_ejected) return;
    debrief_result = DEBRIEF_FAILURE;
    add_debrief_line("\nPilot Ejected.");
    const int r = draw_rand() % 100;
    if (debrief.over_enemy_ground)
        pilot_fate = r < 40 ? FATE_UNHURT : r < 50 ? FATE_INJURED : r < 70 ? FATE_MISSING : r < 97 ? FATE_CAPTURED : FATE_KILLED;
    else
        pilot_fate = r < 80 ? FATE_UNHURT : r < 97 ? FATE_INJURED : FATE_KILLED;
}

void lost_the_aircraft() {
    // Only a success or outstanding result gets the line; fail then makes later calls silent.
    if (debrief_result < DEBRIEF_SUCCESS) return;
    add_debrief_line("Mission Failed - Vyr destroyed.");
    fail(2);
}

// record_mission_in_log reads died to set the pilot's status and count the aircraft lost.
void killed() {
    pilot_fate = FATE_KILLED;
    debrief.died = 1;
}

void report_collision() {
    lost_the_aircraft();
    // A crater collision counts as a crash landing: the crash outcome decides the fate and killed
    // is not called.
    if (collision_object == COLLIDED_WITH_CRATER) {
        add_debrief_line("Vyr crash landed.");
        decide_crash_outcome();
        return;
    }
    if (collision_object > 0 && collision_object < DEBRIEF_OBJECTS) {
        const int32_t group = object_group[collision_object];
        // A never-counted collision object, group 0, is named by its own short name.
        add_debrief_line("Vyr collided with %s.", group ? object_name(group) : short_object_name(collision_object));
    } else {
        add_debrief_line("Vyr crashed");
    }
    // The fate is decided only when the collision came low, at or below 20 ft, or with no drone
    // left.
    if (!user_drone || user_drone->pose.position.z <= LOW_COLLISION_ALTITUDE)
        decide_ejection_outcome(debrief.over_enemy_ground, false, debrief.front_line_distance);
    killed();
}

// Every crash fails with loss_state 2, decides the crash fate and then marks the pilot killed.
void report_crash() {
    switch (landing_result) {
    case 5: add_debrief_line("Mission failed because you crash landed."); break;
    case LANDING_ENGINE_FIRE: add_debrief_line("Mission failed due to damage caused by a severe engine fire.\n"); break;
    case LANDING_CRASH: {
        add_debrief_line("Mission failed because you crash landed.\n");
        if (!landing_faults) break;
        add_debrief_line("\nLanding criteria that you failed to meet:");
        const char* const faults[] = {"-\tDescent rate too high", "-\tVelocity too high", "-\tRoll angle too high",
                                      "-\tPitch angle too high/low", "-\tBeta angle too high"};
        // Bit n of landing_faults selects fault n: 0b101 lists descent rate and roll angle.
        for (size_t bit = 0; bit < std::size(faults); ++bit)
            if (landing_faults & (1u << bit)) add_debrief_line("%s", faults[bit]);
        add_debrief_line("%s", "");
        break;
    }
    case LANDING_GEAR_COLLAPSE:
        add_debrief_line("Mission failed due to landing gear collapse caused by excessive speed.\n");
        break;
    default: break;
    }
    fail(2);
    decide_crash_outcome();
    killed();
}

void report_ditching() {
    lost_the_aircraft();
    decide_crash_outcome();
    // Without a drone the position is taken as 0,0.
    const int32_t x = user_drone ? user_drone->pose.position.x : 0, y = user_drone ? user_drone->pose.position.y : 0;
    switch (get_feature_kind(x, y)) {
    case FEATURE_RIVER: add_debrief_line("Vyr ditched in a river."); break;
    case FEATURE_LAKE: add_debrief_line("Vyr ditched in a lake."); break;
    case FEATURE_OCEAN: add_debrief_line("Vyr ditched in the sea."); break;
    // Ditching is only expected on water features; anything else stops the program.
    default: report_fatal_error("Vyr sunk on land!!!", SOURCE, __LINE__);
    }
    killed();
}

void assess_end_of_flight() {
    // Any end handled here clears the aborted mark that assess_landing_place may have set; other
    // die_flag values return first and keep it.
    switch (die_flag) {
    case END_COLLISION: report_collision(); break;
    case END_CRASH: report_crash(); break;
    case END_SHOT_DOWN:
        lost_the_aircraft();
        if (killer_object_number > 0 && killer_object_number < DEBRIEF_OBJECTS)
            add_debrief_line("Vyr was shot down by %s.", object_name(killer_object_number));
        else
            add_debrief_line("Vyr was shot down");
        killed();
        break;
    case END_DISINTEGRATED:
        lost_the_aircraft();
        add_debrief_line("Vyr disintegrated due to excessive speed.");
        killed();
        break;
    case END_DITCHED: report_ditching(); break;
    default: return;
    }
    debrief.aborted = 0;
}

// Grade 0 fails a success and marks the flight aborted when it ended by quitting or not at all. 5
// and up is a crash. 3 or 4 lowers outstanding to success with loss_state 3, so the failure text
// is kept. 1 or 2 fails over enemy ground or away from the landing point.
void assess_landing(int grade) {
    if (grade == 0) {
        if (debrief_result >= DEBRIEF_SUCCESS) {
            add_debrief_line("Mission failed because you did not land.");
            fail(2);
        }
        if (die_flag == 0 || die_flag == END_QUIT) debrief.aborted = 1;
    } else if (grade >= 5) {
        if (debrief_result >= DEBRIEF_SUCCESS) {
            add_debrief_line("Mission failed because you crash landed.");
            fail(2);
        }
        killed();
        decide_crash_outcome();
    } else if (grade >= 3) {
        if (debrief_result == DEBRIEF_OUTSTANDING) {
            add_debrief_line("Mission not outstanding due to heavy landing.");
            debrief_result = DEBRIEF_SUCCESS;
            debrief.loss_state = 3;
        }
    } else if (debrief.over_enemy_ground && die_flag != END_CRASH) {
        add_debrief_line("Misson failed due to landing in enemy territory.");
        fail(2);
        decide_ejection_outcome(true, false, debrief.front_line_distance);
    } else if (debrief.away_from_landing_point && !is_dying_end(die_flag)) {
        add_debrief_line("Mission failed due to not returning to landing point.");
        fail(2);
        decide_ejection_outcome(debrief.over_enemy_ground, false, debrief.front_line_distance);
    }
}

void report_pilot_fate() {
    // Indexed by pilot_fate; index 0 and any value outside the table add nothing.
    const char* const lines[] = {nullptr,
                                 "%s is missing in action.",
                                 "%s was captured by enemy forces and is now a prisoner of war.",
                                 "%s was injured.",
                                 "%s was killed.",
                                 "%s landed in enemy territory, but fortunately escaped."};
    if (pilot_fate > 0 && pilot_fate < int(std::size(lines)))
        add_debrief_line(lines[pilot_fate], format_rank_and_name(current_pilot_log));
}

void list_kills() {
    struct Headings {
        const char* tables[VICTIM_SIDES];
    };
    // Headings per killer class, one for each victim table in VICTIMS_ order.
    const Headings headings[KILLERS] = {
        {{"  Friendly Fire Casualties Caused:", "  Enemy Targets:", "  Civilian Casualties:"}},
        {{"  Allied Friendly Fire Casualties:", "  Enemy Targets:", "  Civilian Casualties:"}},
        {{"  Allied Targets:", "  Enemy Friendly Fire Casualties:", "  Civilian Casualties:"}},
    };
    // The killer heading is added once before its first count, and each table's heading once
    // before that table's first count; empty classes and tables add nothing.
    for (int killer = 0; killer < KILLERS; ++killer) {
        bool headed = false;
        for (int table = 0; table < VICTIM_SIDES; ++table) {
            bool sub_headed = false;
            for (int number = 1; number < DEBRIEF_OBJECTS; ++number) {
                const int32_t count = kill_table[table][number][killer];
                if (!count) continue;
                if (!headed) {
                    const char* call_sign = get_log_name(current_pilot_log);
                    // An empty call sign falls back to "you".
                    if (killer == KILLER_PLAYER && *call_sign)
                        add_debrief_line("\nTargets destroyed by %s:", call_sign);
                    else if (killer == KILLER_PLAYER)
                        add_debrief_line("\nTargets destroyed by you:");
                    else if (killer == KILLER_ALLIED)
                        add_debrief_line("\nTargets destroyed by other allied forces:");
                    else
                        add_debrief_line("\nTargets destroyed by enemy forces:");
                    headed = true;
                }
                if (!sub_headed) add_debrief_line("%s", headings[killer].tables[table]);
                sub_headed = true;
                add_debrief_line("  %d x %s", int(count), object_name(number));
            }
        }
    }
}

// Both ends are included: 350 to 370 covers 21 numbers.
void group_range(int32_t first, int32_t last, int32_t group) {
    for (int32_t n = first; n <= last; ++n) object_group[n] = group;
}

// Variants of one thing share its long name; they count under the first number bearing it.
void group_by_name() {
    for (const ObjectTypeInfo& row : object_type_table) {
        if (row.object_number <= 0 || row.object_number >= DEBRIEF_OBJECTS) continue;
        if (object_group[row.object_number] != row.object_number) continue;
        // The first row in table order with a smaller number and the same long name wins, so a
        // group is always smaller than its members.
        for (const ObjectTypeInfo& first : object_type_table) {
            if (first.object_number <= 0 || first.object_number >= row.object_number) continue;
            if (std::strcmp(first.long_name, row.long_name) == 0) {
                object_group[row.object_number] = first.object_number;
                break;
            }
        }
    }
}

// A failure until judged otherwise, the result kept when there is nothing to judge.
void clear_debrief() {
    debrief = {};
    debrief.assessment_result = DEBRIEF_FAILURE;
    // Not 2, so a failure found by the goals still shows the mission's failure text.
    debrief.loss_state = 3;
    debrief_result = DEBRIEF_FAILURE;
    pilot_fate = FATE_UNHURT;
    debrief_text[0] = 0;
}

const char* mission_text(const char* text) { return text ? text : ""; }

// The title, the mission's text and the debrief lines go to the map subtitles. The death sound is
// only picked when the result is neither success nor outstanding.
void show_result() {
    std::string text = debrief_mission_text();
    text += '\n';
    text += debrief_text;
    set_map_subtitles(debrief_title(), text.c_str());
    const char* sound = debrief_result == DEBRIEF_SUCCESS       ? "sound\\success.raw"
                        : debrief_result == DEBRIEF_OUTSTANDING ? "sound\\outstand.raw"
                        : debrief.died                          ? "sound\\death.raw"
                                                                : "sound\\fail.raw";
    if (sound_speech_on) play_stream(sound, 2, STREAM_RATE, 0, 0);
}

void show_debrief_layout() {
    if (!map_widgets().map_screen) return;  // a flight flown without the menus (a test's)
    set_ui_text(map_widgets().briefing_button, "Debrief");
    hide_planning_boxes();
    // Planning tools, takeoff button, log box and playback buttons are hidden, and only the
    // debrief exit remains.
    for (UiObject* panel : {map_widgets().map_tool_box, map_widgets().briefing_takeoff_button, map_widgets().log_box})
        show_ui_object(panel, 0);
    for (UiObject* button : map_widgets().briefing_playback) show_ui_object(button, 0);
    show_ui_object(map_widgets().subtitles_box, 1);
    // Measured as the size toggle measures it: a box of 50 spans 51 rows.
    if (get_ui_height(map_widgets().subtitles_box) <= SMALL_SUBTITLES) {
        Event event{};
        toggle_subtitles_size(map_widgets().subtitles_box, event);
    }
    show_ui_object(map_widgets().debrief_exit_button, 1);
    show_ui_object(map_widgets().map_exit_button, 0);
    // The back action then asks whether to log the mission.
    set_back_hook(ask_log_mission);
    reset_map_tool();
    // The whole display is repainted.
    invalidate_area(0, 0, display_width() - 1, display_height() - 1, 1);
}

// The map as the planner left it: its own exit back, the question and the hook gone.
void leave_debrief() {
    // Runs whether or not the map screen exists; only the log box and the screen pop need it.
    choose_menu_music();
    end_debrief_layout();
    if (map_widgets().map_screen) {
        show_ui_object(map_widgets().log_box, 0);
        pop_screen_now();
    }
}

bool in_campaign() { return get_game_flow() == FLOW_CAMPAIGN; }

// Training and single missions store the result by war zone and mission. A campaign stores it,
// steps its level up on success and advances its seed by one multiply-and-add step modulo 2^32.
void record_mission_result(PilotLog* log) {
    switch (get_game_flow()) {
    case FLOW_TRAINING:
    case FLOW_SINGLE_MISSION:
        set_log_mission_result(log, get_war_zone(), current_mission_number, 0, debrief_result);
        break;
    case FLOW_CAMPAIGN:
        set_campaign_mission_result(log, current_mission_number, debrief_result);
        step_campaign_level(log, debrief_result >= DEBRIEF_SUCCESS);
        set_campaign_seed(log, int32_t(uint32_t(get_campaign_seed(log)) * 0x41c64e6du + 0x3039u));
        if (map_widgets().map_screen) pop_screen_now();
        break;
    default: break;
    }
}

}  // namespace

void record_mission_in_log(PilotLog* log) {
    record_mission_result(log);
    const int flow = get_game_flow();
    // Total time counts for the flows from training to campaign, combat time only for single
    // missions and campaigns.
    if (flow >= FLOW_TRAINING && flow <= FLOW_CAMPAIGN) add_log_total_time(log, debrief.flight_time);
    if (flow == FLOW_SINGLE_MISSION || flow == FLOW_CAMPAIGN) add_log_combat_time(log, debrief.flight_time);
    add_log_missions_flown(log, 1);
    if (debrief_result == DEBRIEF_SUCCESS) add_log_successful_missions(log, 1);
    else if (debrief_result == DEBRIEF_OUTSTANDING) add_log_outstanding_missions(log, 1);
    else add_log_failed_missions(log, 1);
    add_log_air_kills(log, debrief.air_kills);
    add_log_ground_kills(log, debrief.ground_kills);
    add_log_friendly_kills(log, debrief.friendly_kills);
    // A campaign death costs a life while any remain, and otherwise sends the campaign back to
    // level 0. Training and other flows set a status code. A died flag with any other fate stops
    // the program.
    if (debrief.died) {
        switch (pilot_fate) {
        case FATE_MISSING: set_log_status(log, 5); break;
        case FATE_CAPTURED: set_log_status(log, 6); break;
        case FATE_INJURED: set_log_status(log, 7); break;
        case FATE_KILLED:
            if (flow == FLOW_TRAINING)
                set_log_status(log, 9);
            else if (flow == FLOW_CAMPAIGN && get_campaign_lives(log) > 0)
                lose_campaign_life(log);
            else if (flow == FLOW_CAMPAIGN)
                set_campaign_level(log, 0);
            else
                set_log_status(log, 8);
            break;
        default: report_fatal_error("Pilot is dead and alive!", SOURCE, __LINE__);
        }
        add_log_aircraft_lost(log, 1);
    }
    write_pilot_log(log);
}

namespace {

// Only war zones 1 to 3 have a movie, and it plays only when there is a backdrop screen.
void play_won_movie() {
    const char* const movies[] = {nullptr, "anims\\m1_fin.rpl", "anims\\k2_fin.rpl", "anims\\c2_fin.rpl"};
    const int zone = get_war_zone();
    if (zone < 1 || zone >= int(std::size(movies)) || !movie_backdrop) return;
    push_screen(movie_backdrop);
    play_movie(movies[zone]);
    pop_screen_now();
}

// The award screens, the promotion's showing first; true when any is shown.
bool show_awards(PilotLog* log) {
    // Holding left shift shows all four awards whatever the log holds.
    award_bits = is_key_down(SCAN_LEFT_SHIFT) ? 0xf : get_log_awards(log);
    const int rank = get_log_rank(log);
    if (rank < 3 || rank > 7) award_bits &= ~LOG_AWARD_PROMOTION;  // no insignia to show
    if (!award_bits || !award_screens[0]) return false;
    if (sound_speech_on) play_stream("sound\\medal.raw", 2, STREAM_RATE, 0, 0);
    // Award id n uses bit n-1 and award_screens[n-1]. Screens are stacked from id 4 down with the
    // promotion on top, and close_award_screen clears each bit as its screen closes.
    for (int id = 4; id >= 2; --id)
        if (award_bits & (1 << (id - 1))) push_screen_now(award_screens[id - 1]);
    if (award_bits & LOG_AWARD_PROMOTION) {
        char picture[32];
        // Ranks 3 to 7 give promo001 to promo005.
        std::snprintf(picture, sizeof picture, "menuscrn\\promo%03d.lbm", rank - 2);
        set_ui_attrs(award_screens[0], ATTR_PICTURE, picture);
        push_screen_now(award_screens[0]);
    }
    return true;
}

}  // namespace

void add_debrief_line(const char* format, ...) {
    // The formatted line is cut at the buffer's size before any length check.
    char line[DEBRIEF_TEXT_SIZE];
    va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);
    const size_t length = std::strlen(debrief_text);
    // The line feed of a dropped line is kept only while it fits.
    if (length + 1 > size_t(TEXT_LIMIT)) return;
    debrief_text[length] = '\n';
    debrief_text[length + 1] = 0;
    // Example: with 2040 bytes of text, a 10-byte line gives 2051, at least 2046, so only its line
    // feed is added.
    if (length + 1 + std::strlen(line) >= size_t(LINE_LIMIT)) return;
    std::strcat(debrief_text, line);
}

void init_debrief() {
    // The order matters: names group first, then the fixed sets and the wrecks override, and the
    // flattening runs last.
    for (int n = 0; n < DEBRIEF_OBJECTS; ++n) object_group[n] = n;
    group_by_name();
    for (int32_t n : NEVER_COUNTED) object_group[n] = 0;
    for (int32_t n : CRATERS) object_group[n] = CRATER;
    group_range(350, 370, TOWER_BLOCK);
    group_range(374, 383, TOWER_BLOCK);
    // The second variant counts as the first.
    object_group[OBJ_AH64D_SKEREL_TARNVEL] = OBJ_AH64C_SKEREL;
    // A wreck counts as what it was.
    for (int n = 1; n < DEBRIEF_OBJECTS; ++n) {
        const ObjectHeader* header = get_object_header(n);
        // A wreck type points to the number that turns into it; a type that is its own wreck is
        // left alone.
        if (header && header->destroyed_type > 0 && header->destroyed_type < DEBRIEF_OBJECTS &&
            header->destroyed_type != n)
            object_group[header->destroyed_type] = n;
    }
    // Every number names its final group, so one pass of the tally moves each count home.
    for (int n = 0; n < DEBRIEF_OBJECTS; ++n)
        for (int step = 0; step < DEBRIEF_OBJECTS && object_group[object_group[n]] != object_group[n]; ++step)
            object_group[n] = object_group[object_group[n]];
}

const char* debrief_title() {
    switch (debrief_result) {
    case DEBRIEF_SUCCESS: return " - SUCCESS";
    case DEBRIEF_OUTSTANDING: return " - OUTSTANDING";
    // Aborted only shows on a failure.
    default: return debrief.aborted ? " - ABORTED" : " - FAILURE";
    }
}

const char* debrief_mission_text() {
    switch (debrief_result) {
    case DEBRIEF_SUCCESS: return mission_text(debrief_success_text);
    case DEBRIEF_OUTSTANDING: return mission_text(debrief_outstanding_text);
    default:
        // A failure the goals did not cause shows the mission's text for none.
        const bool by_goals = debrief.assessment_result == DEBRIEF_FAILURE && debrief.loss_state != 2;
        return by_goals ? mission_text(debrief_failure_text) : "";
    }
}

void reset_debrief_records() { reset_flight_records(); }

// Order matters. tally_kills feeds the scores assess_goals compares. assess_landing_place sets the
// enemy-ground fields that later steps read. The ejection fate comes before the end-of-flight
// steps, which keep it. The network overrides apply even with no records.
void judge_flight() {
    clear_debrief();
    if (has_records()) {
        const int grade = max_landing_grade();
        sum_flight_time();
        assess_waypoint_targets();
        count_destroyed_mission_targets();
        tally_kills();
        assess_goals(grade);
        assess_recon();
        assess_prohibited_targets();
        assess_landing_place();
        assess_ejection();
        assess_end_of_flight();
        assess_landing(grade);
        report_pilot_fate();
        list_kills();
    }
    if (net_game().always_succeed) debrief_result = DEBRIEF_SUCCESS;
    if (net_game().always_outstanding) debrief_result = DEBRIEF_OUTSTANDING;
}

// The layout comes first so the shown text and sound follow the judging.
void show_debrief() {
    show_debrief_layout();
    judge_flight();
    show_result();
}

void end_debrief_layout() {
    // Cleared even when no map screen exists.
    set_back_hook(nullptr);
    if (!map_widgets().map_screen) return;  // a flight flown without the menus (a test's)
    show_ui_object(map_widgets().map_exit_button, 1);
    show_ui_object(map_widgets().debrief_exit_button, 0);
}

bool debrief_on_show() { return map_widgets().debrief_exit_button && is_ui_visible(map_widgets().debrief_exit_button); }

// Joins each recorded player position to the one before it.
void draw_flight_path() {
    bool started = false;
    int32_t x = 0, y = 0;
    for_each_record([&](const FlightEventRecord& r) {
        if (r.kind != RECORD_PLAYER_POSITION) return;
        const RecordedPoint at = recorded_point(r);
        if (started) draw_plot_line(x, y, at.x, at.y, FLIGHT_PATH_COLOUR);
        x = at.x, y = at.y, started = true;
    });
}

// Puts back each recorded ground object's type and clears its destroyed flag, undoing the flight's
// damage to the shared objects.
void restore_destroyed_ground_objects() {
    for_each_record([](const FlightEventRecord& r) {
        if (r.kind != RECORD_GROUND_OBJECT || !r.reference) return;
        ground_object* object = recorded_ground_object(r);
        object->type = uint16_t(recorded_object_type(r));
        object->flags &= uint16_t(~GROUND_DESTROYED);
    });
}

void set_debrief_texts(const char* failure, const char* success, const char* outstanding) {
    debrief_failure_text = failure;
    debrief_success_text = success;
    debrief_outstanding_text = outstanding;
}

int ask_log_mission() {
    // A campaign logs at once. Otherwise the log box asks, offering retry only when there is no
    // network connection.
    if (in_campaign()) {
        Event event{};
        log_flown_mission(nullptr, event);
        return 0;
    }
    if (!map_widgets().log_box) return 0;
    show_ui_object(map_widgets().log_retry_button, net_game().connection_mode == CONNECTION_NONE);
    show_ui_object(map_widgets().log_box, 1);
    return 0;
}

void log_flown_mission(UiObject*, Event&) {
    PilotLog* log = current_pilot_log;
    const bool campaign = in_campaign();
    // The won movie plays before the debrief layout is left, when a campaign at level 10 or more
    // ends in success.
    if (campaign && get_campaign_level(log) >= WON_MOVIE_LEVEL && debrief_result >= DEBRIEF_SUCCESS) play_won_movie();
    leave_debrief();
    record_mission_in_log(log);
    update_log_totals(log);
    compile_mission_list();
    restore_destroyed_ground_objects();
    load_ground_objects();
    if (campaign) set_campaign_result(debrief_result);
    const bool active = get_log_status(log) == LOG_STATUS_ACTIVE;
    // A pilot no longer active is shown the log screen. The campaign resumes only when no award
    // screen shows, since close_award_screen resumes it otherwise.
    if (!active && log_screen) push_screen(log_screen);
    if (!show_awards(log) && campaign && active) enter_campaign();
}

void skip_logging(UiObject*, Event&) {
    leave_debrief();
    restore_destroyed_ground_objects();
    if (in_campaign()) enter_campaign();
}

void retry_mission(UiObject* object, Event& event) {
    // Leaves as skip_logging does and then starts the current mission again, when there is one.
    skip_logging(object, event);
    if (Mission* mission = get_current_mission()) start_chosen_mission(mission);
}

void close_award_screen(UiObject* object, Event&) {
    const int id = object ? object->id : 0;
    // Clears the closed screen's bit by its id from 1 to 4; the campaign resumes once every bit is
    // clear.
    if (id >= 1 && id <= 4) award_bits &= ~(1 << (id - 1));
    pop_screen();
    if (!award_bits && in_campaign()) enter_campaign();
}

}  // namespace vyr
