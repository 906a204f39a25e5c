#include "tools/vyrgen/missions/missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/units.h"
#include "tools/vyrgen/sound/sounds.h"
#include "tools/vyrgen/war_zones.h"
#include "tools/vyrgen/world/ground_objects.h"
#include "tools/vyrgen/world/theatre.h"

namespace vyr::vyrgen {
namespace {

int32_t word_at(const std::vector<uint8_t>& bytes, size_t at) {
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
}

class MissionFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (DataFile& file : mission_files()) files[file.name] = std::move(file.bytes);
    }
    static std::map<std::string, std::vector<uint8_t>> files;
};
std::map<std::string, std::vector<uint8_t>> MissionFiles::files;

TEST_F(MissionFiles, EveryTextFileEndsInALineFeed) {
    for (const auto& [name, bytes] : files) {
        if (name.ends_with(".blk")) continue;
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes.back(), '\n') << name;
        EXPECT_EQ(std::find(bytes.begin(), bytes.end(), '\r'), bytes.end()) << name;
    }
}

TEST_F(MissionFiles, EachTheatreHasItsQuickStartsAndCampaignTextsTrainingIsInNevada) {
    for (const char* code : {"isral", "korea", "cypus", "afghn"}) {
        for (const char* kind : {"q01", "q02", "s01", "s02", "c01", "c02"})
            for (const char* extension : {".txt", ".mis", ".dta"})
                EXPECT_TRUE(files.count("missdata/" + std::string(code) + kind + extension)) << code << kind << extension;
        for (int number = 0; number <= 10; ++number) {
            char name[16];
            std::snprintf(name, sizeof name, "%sl%02d", code, number);
            EXPECT_TRUE(files.count("missdata/" + std::string(name) + ".txt")) << name;
            EXPECT_TRUE(files.count("missdata/french/" + std::string(name) + ".txt")) << name;
            EXPECT_FALSE(files.count("missdata/" + std::string(name) + ".mis")) << name;
            EXPECT_FALSE(files.count("missdata/" + std::string(name) + ".dta")) << name;
        }
    }
    for (const char* extension : {".txt", ".mis", ".dta"}) EXPECT_TRUE(files.count(std::string("missdata/usat01") + extension));
}

// The landing lesson starts on the approach with nothing else in the sky: it was briefed as a
// patrol to clear the sky over the front.
TEST_F(MissionFiles, TheLandingTrainingIsBriefedToBringTheAircraftHome) {
    for (const char* folder : {"", "french/"}) {
        const std::vector<uint8_t>& bytes = files["missdata/" + std::string(folder) + "usat02.txt"];
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("Training: Landing"), std::string::npos) << folder;
        EXPECT_NE(text.find("Your flight is to bring your aircraft home."), std::string::npos) << folder;
        EXPECT_EQ(text.find("clear the sky"), std::string::npos) << folder;
    }
}

TEST_F(MissionFiles, EveryLanguageHasAMissionsBlkOfTheMissionsWithHeaders) {
    std::set<std::string> headers;
    for (const auto& [name, bytes] : files)
        if (name.ends_with(".mis")) headers.insert(std::string(bytes.begin(), bytes.end()));
    for (const char* folder : {"", "usa/", "french/", "german/", "spanish/", "italian/"}) {
        const std::vector<uint8_t>& blk = files.at("missdata/" + std::string(folder) + "missions.blk");
        size_t at = 0;
        int records = 0;
        while (word_at(blk, at) != -1) {
            at += 4;
            for (int block = 0; block < 2; ++block) {
                const int32_t length = word_at(blk, at);
                ASSERT_GE(length, 0);
                ASSERT_LE(at + 4 + size_t(length), blk.size());
                const std::string text(blk.begin() + long(at) + 4, blk.begin() + long(at) + 4 + length);
                EXPECT_EQ(text.back(), '\n');
                if (block == 1) {
                    EXPECT_TRUE(headers.count(text)) << text;
                }
                at += 4 + size_t(length);
            }
            ++records;
        }
        EXPECT_EQ(at + 4, blk.size()) << "-1 ends the file, with no padding";
        EXPECT_EQ(records, 4 * 17 + 2 + 3) << "seventeen missions a theatre, two training missions and three network games";
    }
}

// A two-player mission picks one of the single missions, and its player 2 flies the first task's
// second aircraft: every single mission written has one.
TEST_F(MissionFiles, EverySingleMissionHasAnAircraftForEachOfTwoPlayers) {
    int singles = 0;
    for (const auto& [name, header] : files) {
        if (!name.ends_with(".mis") || std::string(header.begin(), header.end()).find(":Game Flow\n3\n") != 0) continue;
        ++singles;
        const std::vector<uint8_t>& data = files.at(name.substr(0, name.size() - 4) + ".dta");
        const std::string text(data.begin(), data.end());
        const size_t second_task = text.find(":Task\n", 1);
        int first_task_drones = 0;
        for (size_t at = text.find(":Drone\n"); at < second_task; at = text.find(":Drone\n", at + 1)) ++first_task_drones;
        EXPECT_GE(first_task_drones, 2) << name;
    }
    EXPECT_EQ(singles, 8) << "a patrol and a strike in each theatre";
}

// The routes of a mission's data file, task by task and drone by drone.
struct FlownRoute {
    size_t task, index;
    std::vector<RoutePoint> points;
};
std::vector<FlownRoute> routes_of(const std::vector<uint8_t>& data) {
    std::vector<FlownRoute> routes;
    size_t task = 0, index = 0;
    std::istringstream in(std::string(data.begin(), data.end()));
    for (std::string line; std::getline(in, line);) {
        if (line == ":Task") ++task, index = 0;
        if (line == ":Drone") routes.push_back({task - 1, index++, {}});
        if (line != ":Waypoint" || !std::getline(in, line)) continue;
        RoutePoint p{};
        std::sscanf(line.c_str(), "%d,%d,%d,%d", &p.type, &p.x, &p.y, &p.z);
        routes.back().points.push_back(p);
    }
    return routes;
}

RunwayOffset on_runway(const Airfield& field, const RoutePoint& p) {
    return runway_offset(field, {p.x / double(1 << 20), p.y / double(1 << 20)});
}
bool within_runway(const Airfield& field, const RoutePoint& p, double margin_feet) {
    const RunwayOffset at = on_runway(field, p);
    return std::abs(at.along) <= field.runway_length * FEET_PER_POST / 2 + margin_feet &&
           std::abs(at.aside) <= field.runway_width * FEET_PER_POST / 2 + margin_feet;
}

// Every post of the cells under a straight ground leg, looked at every 20 ft, at height 0, and no
// water there: a taxiing aircraft goes straight at its next point over whatever lies between.
bool on_flat_ground(const TheatreLayout& layout, const RoutePoint& a, const RoutePoint& b) {
    const double post = 1 << 20;
    const Point from{a.x / post, a.y / post}, to{b.x / post, b.y / post};
    const int steps = 1 + int(distance(from, to) * FEET_PER_POST / 20);
    for (int k = 0; k <= steps; ++k) {
        const Point p = from + (to - from) * (double(k) / steps);
        if (layout.is_water(p) || layout.highest_corner(p)) return false;
    }
    return true;
}

// The glide from an Approach point down to its touchdown, a straight line, above every post of the
// cells it passes over, looked at every 100 ft: an aircraft that touches the ground on its way
// down is destroyed.
bool glides_clear(const TheatreLayout& layout, const RoutePoint& approach, const RoutePoint& touchdown) {
    const double post = 1 << 20;
    const Point from{approach.x / post, approach.y / post}, to{touchdown.x / post, touchdown.y / post};
    const int steps = 1 + int(distance(from, to) * FEET_PER_POST / 100);
    for (int k = 0; k < steps; ++k) {
        const double f = double(k) / steps;
        if (layout.highest_corner(from + (to - from) * f) * FOOT > approach.z * (1 - f)) return false;
    }
    return true;
}

// Every aircraft the computer flies to a landing on a runway, in every mission written (the
// player's own route, the first task's first, ends at its touchdown for the landing aid and the
// missions that end there): from an Approach point of its own, lined up with the runway well
// inside the 10 degrees the touchdown's alignment check allows (beyond them it goes round for
// ever), down to a touchdown on the centre line with room to brake to a taxi from 150 knots, then
// along flat ground off the runway to a parking place of its own, clear of the others, of every
// runway and of every ground object.
TEST_F(MissionFiles, EveryAircraftTheComputerLandsOnARunwayLinesUpRollsOutAndParksOffIt) {
    constexpr int APPROACH = 8, LANDING = 7;
    constexpr double LINED_UP_DEGREES = 7, ROLL_OUT_FEET = 2500, CENTRE_LINE_FEET = 2, RUNWAY_CLEARANCE_FEET = 100;
    constexpr double PARKED_APART_FEET = 150, OBJECT_CLEARANCE_FEET = 150;
    std::map<std::string, int> landings;
    std::map<int, std::vector<GroundObjectPlace>> objects_of;
    for (const auto& [name, data] : files) {
        if (!name.ends_with(".dta")) continue;
        const std::string header(files.at(name.substr(0, name.size() - 4) + ".mis").begin(),
                                 files.at(name.substr(0, name.size() - 4) + ".mis").end());
        const int zone = std::stoi(header.substr(header.find(":War Zone\n") + 10)) - 1;
        const TheatreLayout& layout = theatre_layout(zone);
        if (!objects_of.count(zone)) objects_of[zone] = place_ground_objects(zone);
        const std::vector<GroundObjectPlace>& objects = objects_of[zone];
        const std::vector<FlownRoute> routes = routes_of(data);
        std::vector<RoutePoint> approaches, parked;
        for (const FlownRoute& route : routes) {
            const std::vector<RoutePoint>& points = route.points;
            const auto approach = std::find_if(points.begin(), points.end(), [](const RoutePoint& p) { return p.type == APPROACH; });
            if (route.task == 0 && route.index == 0 && approach != points.end()) approaches.push_back(*approach);
            const auto touchdown = std::find_if(points.begin(), points.end(), [](const RoutePoint& p) { return p.type == LANDING && p.z == 0; });
            const auto runway = std::find_if(layout.airfields.begin(), layout.airfields.end(), [&](const Airfield& field) {
                return touchdown != points.end() && within_runway(field, *touchdown, 0);
            });
            if ((route.task == 0 && route.index == 0) || runway == layout.airfields.end()) continue;
            SCOPED_TRACE(testing::Message() << name << " task " << route.task << " aircraft " << route.index);
            ++landings[name];
            ASSERT_LT(approach, touchdown) << "an Approach point to go round to";
            ASSERT_LT(touchdown + 1, points.end()) << "a roll-out after the touchdown";
            approaches.push_back(*approach);
            const RoutePoint& roll_out = touchdown[1];
            const double in = std::atan2(touchdown->x - approach->x, touchdown->y - approach->y);
            const double on = std::atan2(roll_out.x - touchdown->x, roll_out.y - touchdown->y);
            EXPECT_LT(std::abs(std::remainder(in - on, 2 * std::numbers::pi)) * 180 / std::numbers::pi, LINED_UP_DEGREES);
            EXPECT_TRUE(glides_clear(layout, *approach, *touchdown)) << "down the approach over the ground";
            for (const RoutePoint* p : {&*touchdown, &roll_out}) {
                EXPECT_LT(std::abs(on_runway(*runway, *p).aside), CENTRE_LINE_FEET) << "on the centre line";
                EXPECT_TRUE(within_runway(*runway, *p, 0));
            }
            EXPECT_GE(on_runway(*runway, roll_out).along - on_runway(*runway, *touchdown).along, ROLL_OUT_FEET);
            for (auto p = touchdown; p + 1 < points.end(); ++p) {
                EXPECT_EQ(p[1].z, 0) << "on the ground from the touchdown on";
                EXPECT_TRUE(on_flat_ground(layout, p[0], p[1])) << "the ground leg " << p - touchdown;
            }
            const RoutePoint& last = points.back();
            for (const Airfield& field : layout.airfields)
                EXPECT_FALSE(within_runway(field, last, RUNWAY_CLEARANCE_FEET)) << "parked off the runway of " << field.name;
            for (const RoutePoint& other : parked)
                EXPECT_GE(std::hypot(last.x - other.x, last.y - other.y), PARKED_APART_FEET * FOOT) << "apart from the others";
            for (const GroundObjectPlace& object : objects)
                EXPECT_GE(std::hypot(last.x - object.x, last.y - object.y), OBJECT_CLEARANCE_FEET * FOOT) << "clear of object " << object.type;
            parked.push_back(last);
        }
        for (size_t a = 0; a < approaches.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                EXPECT_GT(std::hypot(approaches[a].x - approaches[b].x, approaches[a].y - approaches[b].y), 1000.0 * FOOT)
                    << name << ": two aircraft share an Approach point";
    }
    // Player 2's aircraft and the wingmen of a patrol and a strike; Korea's air quick start's two
    // wingmen and Afghanistan's fighter taking off.
    for (const auto& [mission, count] : {std::pair{"koreas01", 2}, {"koreas02", 3}, {"cypusc01", 2}, {"koreaq01", 2}, {"afghnq02", 1}})
        EXPECT_EQ(landings["missdata/" + std::string(mission) + ".dta"], count) << mission;
}

// Every level 1 to 10 of a campaign finds a mission with its texts, briefing and speech; level 3,
// where campaigns start, is one mission in Korea and in Israel.
TEST_F(MissionFiles, EveryCampaignLevelHasItsMissionsWithTextsAndSpeech) {
    std::set<std::string> speech;
    for (const DataFile& file : menu_speech_files()) speech.insert(file.name);
    for (int zone = 1; zone <= 4; ++zone) {
        const char* code = std::array{"isral", "korea", "cypus", "afghn"}[size_t(zone - 1)];
        std::map<int, int> per_level;
        for (int number = 1; files.count("missdata/" + std::string(code) + "c" + (number < 10 ? "0" : "") +
                                         std::to_string(number) + ".mis");
             ++number) {
            char name[16];
            std::snprintf(name, sizeof name, "%sc%02d", code, number);
            const auto& header = files.at("missdata/" + std::string(name) + ".mis");
            const std::string h(header.begin(), header.end());
            ASSERT_EQ(h.find(":Game Flow\n4\n:War Zone\n" + std::to_string(zone) + "\n:Campaign Level\n"), 0u) << name;
            ++per_level[std::stoi(h.substr(h.rfind('\n', h.size() - 2) + 1))];
            const auto& text = files.at("missdata/" + std::string(name) + ".txt");
            for (const char* tag : {":Description\n", ":Briefing\n", ":Success\n", ":Failure\n"})
                EXPECT_NE(std::string(text.begin(), text.end()).find(tag), std::string::npos) << name << tag;
            if (zone <= 3) {
                EXPECT_TRUE(speech.count("speech/" + std::string(name) + ".raw")) << name;
            }
        }
        for (int level = 1; level <= 10; ++level) EXPECT_GE(per_level[level], 1) << code << " level " << level;
        if (zone <= 2) {
            EXPECT_EQ(per_level[3], 1) << code;
        }
    }
}

// How long a briefing script holds its subtitles, walked as the player walks it: a SYNC of n lets
// go once more than n tenths have passed since the last TRACK or RESYNC.
double briefing_play_seconds(const std::string& script) {
    double now = 0, section_start = 0;
    for (size_t open = script.find('{'); open != std::string::npos; open = script.find('{', open + 1)) {
        const std::string command = script.substr(open + 1, script.find('}', open) - open - 1);
        if (command.starts_with("TRACK") || command.starts_with("RESYNC")) section_start = now;
        if (command.starts_with("SYNC")) now = std::max(now, section_start + (std::stoi(command.substr(4)) + 1) / 10.0);
    }
    return now;
}

// The spoken briefing of every single, campaign and training mission lasts as long as its
// subtitles play, so that the two end together.
TEST_F(MissionFiles, EachBriefingIsSpokenForAsLongAsItsSubtitlesPlay) {
    std::map<std::string, size_t> speech;
    for (const DataFile& file : menu_speech_files()) speech[file.name] = file.bytes.size();
    for (const std::string mission : {"israls01", "koreas02", "cypusc04", "koreac13", "usat01"}) {
        const auto& bytes = files.at("missdata/" + mission + ".txt");
        const std::string text(bytes.begin(), bytes.end());
        const size_t start = text.find(":Briefing\n");
        ASSERT_NE(start, std::string::npos) << mission;
        const double subtitles = briefing_play_seconds(text.substr(start, text.find("\n:", start + 1) - start));
        ASSERT_TRUE(speech.count("speech/" + mission + ".raw")) << mission;
        const double spoken = double(speech.at("speech/" + mission + ".raw")) / 22000;
        EXPECT_GT(subtitles, 15) << mission;
        EXPECT_NEAR(spoken, subtitles, 0.5) << mission;
    }
    EXPECT_LT(double(speech.at("speech/koreal03.raw")) / 22000, 2) << "a situation is a short message";
}

// What each kind of campaign mission asks, and that the player can do it: Korea's reconnaissance
// starts in the air within the recon equipment's 3,000 m of its waypoint; Israel's approach has
// no goal and no Target waypoint.
TEST(CampaignGoals, EachKindOfMissionHasAGoalThePlayerCanMeet) {
    constexpr int RECON = 6, TARGET = 4, LANDING = 7;
    for (int zone = 1; zone <= 4; ++zone) {
        const MissionWorld air = build_campaign_world(zone, MissionKind::AIR);
        EXPECT_EQ(air.success_count, 1);
        int flagged = 0;
        for (const MissionTask& task : air.tasks)
            for (const MissionDrone& drone : task.drones) flagged += drone.kill_success && task.side == 2;
        EXPECT_EQ(flagged, 1) << zone;

        const MissionWorld ground = build_campaign_world(zone, MissionKind::GROUND);
        EXPECT_EQ(ground.success_count, 1);
        const RoutePoint* target = nullptr;
        for (const RoutePoint& p : ground.tasks.front().drones.front().route)
            if (p.type == TARGET) target = &p;
        ASSERT_NE(target, nullptr);
        std::set<int> at_target;
        for (const GameplaySite& site : ground.sites)
            if (site.x == target->x && site.y == target->y) at_target.insert(site.type);
        EXPECT_EQ(at_target, (std::set<int>{3, 8})) << "the armour, flagged as the mission's target";
        EXPECT_EQ(ground.cell_sides[target->x >> 22][target->y >> 22], 2);
    }
    const std::vector<RoutePoint> recon = build_campaign_world(2, MissionKind::RECON).tasks.front().drones.front().route;
    EXPECT_GT(recon[0].z, 0) << "in the air";
    EXPECT_EQ(recon[1].type, RECON);
    EXPECT_LT(std::hypot(double(recon[1].x - recon[0].x), double(recon[1].y - recon[0].y)), 3000 / 0.3048 * 256);

    const MissionWorld approach = build_campaign_world(1, MissionKind::APPROACH);
    EXPECT_EQ(approach.success_count, 0);
    for (const RoutePoint& p : approach.tasks.front().drones.front().route) EXPECT_NE(p.type, TARGET);
    EXPECT_EQ(approach.tasks.front().drones.front().route.back().type, LANDING);
}

// Only the ground-attack quick start of the theatre with a lake by its runway gains the drone
// that explodes at the start; it stands on dry, flat ground a little way off the water, within
// three posts of the runway start.
TEST_F(MissionFiles, TheCyprusGroundQuickStartBlowsUpADroneOnALakeShore) {
    for (const auto& [name, bytes] : files) {
        if (!name.ends_with(".dta")) continue;
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find(":Drone explode") != std::string::npos, name == "missdata/cypusq02.dta") << name;
    }
    const MissionWorld world = build_mission_world(3, MissionKind::GROUND, false, true);
    const MissionDrone& wreck = world.tasks.back().drones.back();
    ASSERT_TRUE(wreck.explode);
    const RoutePoint& start = world.tasks.front().drones.front().route.front();
    const double post = 1 << 20;
    const Point at = {wreck.route.front().x / post, wreck.route.front().y / post};
    EXPECT_LT(distance(at, {start.x / post, start.y / post}), 3.0);
    const TheatreLayout& layout = theatre_layout(2);
    EXPECT_FALSE(layout.is_water(at));
    EXPECT_TRUE(layout.is_flat(int(at.x), int(at.y)));
    bool lake_near = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) lake_near |= layout.ground_at(int(at.x) + dx, int(at.y) + dy) == Ground::LAKE;
    EXPECT_TRUE(lake_near);
}

// Every mission that starts on the ground starts on its home runway, near the threshold, facing
// its next waypoint (as the placement turns the player) along the runway's line; so does the
// other player's aircraft, ahead of him, or its roll runs off the runway and wrecks its gear. The
// player rolls along the centre line and the other player along a line of its own, far enough
// aside that neither comes inside the other's box (20 ft either side) however the two throttles
// open, both boxes on the runway.
TEST(RunwayStarts, EveryGroundStartIsOnItsHomeRunwayLinedUpWithIt) {
    const double post = 1 << 20, foot = 1 / 4096.0, box_half_width = 20 * foot;  // feet in posts
    for (int zone = 1; zone <= 4; ++zone) {
        const TheatreLayout& layout = theatre_layout(zone - 1);
        const Airfield& home =
            *std::find_if(layout.airfields.begin(), layout.airfields.end(), [](const Airfield& a) { return a.side == 1; });
        const double runway = double(home.heading) / 4294967296.0 * 2 * std::numbers::pi;
        const Point along{std::sin(runway), std::cos(runway)};
        for (MissionKind kind : {MissionKind::AIR, MissionKind::GROUND})
            for (bool quick_start : {false, true}) {
                SCOPED_TRACE(testing::Message() << "zone " << zone << (kind == MissionKind::AIR ? " air" : " ground")
                                                << (quick_start ? " quick start" : ""));
                const MissionWorld world = build_mission_world(zone, kind, false, quick_start);
                const std::vector<MissionDrone>& flight = world.tasks.front().drones;
                // Player 1's aircraft, and player 2's where two may fly the mission.
                for (size_t player = 0; player < std::min<size_t>(flight.size(), 2); ++player) {
                    SCOPED_TRACE(testing::Message() << "player " << player + 1);
                    const std::vector<RoutePoint>& route = flight[player].route;
                    const Point start{route[0].x / post, route[0].y / post};
                    const Point d = start - home.centre;
                    const double on = d.x * along.x + d.y * along.y, aside = d.x * along.y - d.y * along.x;
                    EXPECT_LT(std::abs(aside), home.runway_width / 2 - box_half_width) << "on the runway, not beside it";
                    EXPECT_LT(std::abs(on), home.runway_length / 2) << "on the runway, not past an end";
                    if (player == 0) {
                        EXPECT_LT(on, -home.runway_length / 2 * 0.8) << "near the threshold";
                        EXPECT_LT(std::abs(aside), foot) << "on the centre line";
                    } else {
                        EXPECT_GE(std::abs(aside), 40 * foot) << "on a line of its own, " << aside / foot << " ft aside";
                    }
                    const double facing = std::atan2(route[1].x - route[0].x, route[1].y - route[0].y);
                    EXPECT_NEAR(std::remainder(facing - runway, 2 * std::numbers::pi), 0.0, 0.005) << "lined up";
                }
            }
    }
}

// Shadows from the first frame of the ground-attack quick start: a helicopter 200 ft up ahead of
// the player and two tanks parked either side of its way, at noon; and soldiers beside the runway
// ahead of the player: a squad, a stretcher party and a manned machine gun. The other missions keep
// theirs. The player starts facing its route's next waypoint: what it is to see lies within 30
// degrees of that bearing.
TEST(QuickStartScene, TheGroundAttackQuickStartShowsAHoveringHelicopterParkedTanksAndSoldiers) {
    for (int zone = 1; zone <= 4; ++zone) {
        SCOPED_TRACE(zone);
        const MissionWorld quick = build_mission_world(zone, MissionKind::GROUND, false, true);
        const std::vector<RoutePoint>& route = quick.tasks.front().drones.front().route;
        const RoutePoint& start = route[0];
        const double facing = std::atan2(route[1].y - start.y, route[1].x - start.x);
        auto in_view = [&](const RoutePoint& p) {
            const double off = std::remainder(std::atan2(p.y - start.y, p.x - start.x) - facing, 2 * std::numbers::pi);
            return std::abs(off) < std::numbers::pi / 6;
        };
        int helicopters = 0, parked = 0;
        std::vector<int> formations;
        for (const MissionTask& task : quick.tasks)
            for (const MissionDrone& drone : task.drones) {
                const RoutePoint& first = drone.route.front();
                const double posts = std::hypot(first.x - start.x, first.y - start.y) / (1 << 20);
                if (drone.object_number == 103) {
                    ++helicopters;
                    EXPECT_EQ(first.z, 200 * 256);
                    EXPECT_LT(posts, 0.5);
                    EXPECT_TRUE(in_view(first));
                }
                // Soldiers and a machine gun; Korea's squad comes by helicopter (checked with the movers).
                if ((drone.object_number == 916 || drone.object_number == 852) && drone.onboard == 0) {
                    formations.push_back(drone.formation);
                    EXPECT_LT(posts, 0.15) << "in view of the start";
                    EXPECT_EQ(first.type, 10) << "a soldiers' waypoint";
                }
                if (drone.object_number == 68 && first.speed == 0 && posts < 0.5) {
                    ++parked;
                    EXPECT_EQ(first.z, 0);
                    EXPECT_GT(posts, 0.0);
                    EXPECT_TRUE(in_view(first));
                }
            }
        EXPECT_EQ(helicopters, 1);
        EXPECT_EQ(parked, 2);
        const std::vector<int> expected = zone == 2 ? std::vector<int>{141, 133} : std::vector<int>{90, 141, 133};
        EXPECT_EQ(formations, expected);
        EXPECT_EQ(quick.hours, 12);
        const MissionWorld strike = build_mission_world(zone, MissionKind::GROUND, false, false);
        size_t exploding = 0;  // the lake-shore wreck of a theatre with a lake by the runway
        for (const MissionTask& task : quick.tasks)
            for (const MissionDrone& drone : task.drones) exploding += drone.explode ? 1 : 0;
        const size_t movers = zone == 2 ? 9 : 0;  // Korea's show of the movers, the squad and its truck
        const size_t afghan = zone == 4 ? 1 + 2 : 0;  // Afghanistan's fighter taking off, radar and SAM site
        EXPECT_EQ(strike.tasks.size() + 3 + exploding + movers + afghan, quick.tasks.size());
        EXPECT_EQ(strike.hours, 14);
    }
}

// Posts from a point of the world to the nearest centre line of the routes.
double posts_off(const std::vector<Route>& routes, const RoutePoint& p) {
    const double post = 1 << 20;
    const Point q{p.x / post, p.y / post};
    double best = 1e9;
    for (const Route& route : routes)
        for (size_t i = 1; i < route.line.size(); ++i) {
            const Point a = route.line[i - 1], b = route.line[i], d = b - a;
            const double t = std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
            best = std::min(best, distance(q, a + d * t));
        }
    return best;
}

const MissionDrone* find_drone(const MissionWorld& world, int object_number, int task_type) {
    for (const MissionTask& task : world.tasks)
        for (const MissionDrone& drone : task.drones)
            if (drone.object_number == object_number && task.type == task_type) return &drone;
    return nullptr;
}

// The place of a route's Approach waypoint, where its way out ends.
long approach_of(const std::vector<RoutePoint>& route) {
    return std::find_if(route.begin(), route.end(), [](const RoutePoint& p) { return p.type == 8; }) - route.begin();
}

bool at_sea(const TheatreLayout& layout, const RoutePoint& p) {
    return p.z == 0 && layout.is_water({p.x / double(1 << 20), p.y / double(1 << 20)});
}

// Afghanistan's ground quick start: a fighter parked on the runway ahead of the player and beside
// his line, short of its Departure point, slow enough to roll to it; out to a Cap Start it loops
// for minutes, back by an Approach waypoint and down on the runway. No other mission has it.
TEST(QuickStartScene, AfghanistansGroundAttackQuickStartHasAFighterTakingOffAhead) {
    const auto fighters_on_the_ground = [](const MissionWorld& world) {
        std::vector<const MissionDrone*> found;
        for (const MissionTask& task : world.tasks)
            for (const MissionDrone& d : task.drones)
                if (d.object_number == 225 && d.route.front().z == 0) found.push_back(&d);
        return found;
    };
    for (int zone = 1; zone <= 4; ++zone)
        for (bool quick_start : {false, true})
            for (bool airborne : {false, true}) {
                if (zone == 4 && quick_start && !airborne) continue;
                EXPECT_TRUE(fighters_on_the_ground(build_mission_world(zone, MissionKind::GROUND, airborne, quick_start)).empty())
                    << zone;
            }
    const MissionWorld quick = build_mission_world(4, MissionKind::GROUND, false, true);
    const std::vector<const MissionDrone*> fighters = fighters_on_the_ground(quick);
    ASSERT_EQ(fighters.size(), 1u);
    const std::vector<RoutePoint>& route = fighters[0]->route;
    const RoutePoint& start = quick.tasks.front().drones.front().route.front();
    ASSERT_GE(route.size(), 6u);
    EXPECT_LE(route[0].speed, 20 * KNOT);
    EXPECT_EQ(route[1].type, 1);  // Departure
    EXPECT_EQ(route[1].z, 0);
    EXPECT_LE(route[1].speed, 20 * KNOT);
    const double post = 1 << 20;
    EXPECT_LT(std::hypot(route[0].x - start.x, route[0].y - start.y) / post, 0.6) << "near the player";
    EXPECT_GT(std::hypot(route[0].x - start.x, route[0].y - start.y) / post, 0.4) << "beyond the player's take-off roll";
    EXPECT_GT(std::hypot(route[1].x - start.x, route[1].y - start.y), std::hypot(route[0].x - start.x, route[0].y - start.y))
        << "the Departure point beyond the parking point";
    // Parked, rolling and climbing out on a line of its own, to the left of the player's as a
    // second aircraft's, so that the player rolling on down his passes it.
    const RoutePoint& climb_out = quick.tasks.front().drones.front().route[1];
    const double dx = climb_out.x - start.x, dy = climb_out.y - start.y, length = std::hypot(dx, dy);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR((dx * (route[i].y - start.y) - dy * (route[i].x - start.x)) / length, SECOND_ROLL_ASIDE_FEET * FOOT, FOOT)
            << i;
    int cap = -1, approach = -1;
    for (size_t i = 0; i < route.size(); ++i) {
        if (route[i].type == 3) cap = int(i);
        if (route[i].type == 8) approach = int(i);
    }
    ASSERT_GT(cap, 1);
    EXPECT_GE(route[size_t(cap)].wait, 60 * 200);
    EXPECT_LE(route[size_t(cap)].wait, 10 * 60 * 200);
    ASSERT_GT(approach, cap + 1) << "the loop closes before the approach";
    EXPECT_GT(route[size_t(approach)].z, 0);
    EXPECT_EQ(route[size_t(approach) + 1].z, 0);
    EXPECT_EQ(route.back().z, 0);
}

TEST(QuickStartScene, KoreasGroundAttackQuickStartShowsTheMovers) {
    const TheatreLayout& layout = theatre_layout(1);
    const MissionWorld quick = build_mission_world(2, MissionKind::GROUND, false, true);
    const RoutePoint& start = quick.tasks.front().drones.front().route.front();
    auto posts_from_start = [&start](const RoutePoint& p) { return std::hypot(p.x - start.x, p.y - start.y) / (1 << 20); };

    // The diamond: onto the road, along it and off it again, ahead of the player.
    const MissionDrone* diamond = find_drone(quick, 93, 9);
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->formation, 1);
    ASSERT_EQ(diamond->route.size(), 4u);
    const double half_road = 0.006;
    EXPECT_GT(posts_off(layout.roads, diamond->route[0]), 0.05);
    EXPECT_LT(posts_off(layout.roads, diamond->route[1]), half_road);
    EXPECT_LT(posts_off(layout.roads, diamond->route[2]), half_road);
    EXPECT_GT(posts_off(layout.roads, diamond->route[3]), 0.05);
    for (const RoutePoint& p : diamond->route) EXPECT_LT(posts_from_start(p), 1.5);

    // The helicopter comes down on a ground waypoint near the start, waits and takes off.
    const MissionDrone* landing = find_drone(quick, 307, 7);
    ASSERT_NE(landing, nullptr);
    EXPECT_GT(landing->route[0].z, 0);
    EXPECT_EQ(landing->route[1].z, 0);
    EXPECT_GT(landing->route[1].wait, 0);
    EXPECT_GT(landing->route[2].z, 0);
    EXPECT_LT(posts_from_start(landing->route[1]), 1.0);

    // It carries the squad, which gets out where it lands and holds a point within rifle reach of
    // an enemy truck; the stretcher party walks a loop.
    const MissionDrone* squad = nullptr;
    const MissionDrone* party = nullptr;
    const MissionDrone* truck = nullptr;
    for (const MissionTask& task : quick.tasks)
        for (const MissionDrone& d : task.drones) {
            if (d.formation == 90) squad = &d;
            if (d.formation == 141) party = &d;
            if (d.object_number == 54 && task.side == 2) truck = &d;
        }
    ASSERT_TRUE(squad && party && truck);
    EXPECT_NE(landing->cargo, 0);
    EXPECT_EQ(squad->onboard, landing->cargo);
    EXPECT_EQ(squad->notify, 3) << "Landed";
    ASSERT_EQ(squad->route.size(), 2u);
    EXPECT_EQ(squad->route[0].type, 15) << "Deploy";
    EXPECT_EQ(squad->route[0].x, landing->route[1].x);
    EXPECT_EQ(squad->route[0].y, landing->route[1].y);
    EXPECT_EQ(squad->route[1].type, 11) << "Human defend";
    EXPECT_GT(squad->route[1].wait, 0);
    const double reach = std::hypot(truck->route[0].x - squad->route[1].x, truck->route[0].y - squad->route[1].y);
    EXPECT_LT(reach, 1000 * 256 - 100 * 256) << "within an AK47's 1,000 ft, with room for the formation";
    ASSERT_EQ(party->route.size(), 4u);
    for (const RoutePoint& p : party->route) EXPECT_GT(p.speed, 0);

    const MissionDrone* train = find_drone(quick, 523, 9);
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->formation, 58);
    for (const RoutePoint& p : train->route) EXPECT_LT(posts_off(layout.railways, p), 0.001);
    EXPECT_NE(find_drone(quick, 54, 21), nullptr);  // the looping truck

    const MissionDrone* frigate = find_drone(quick, 320, 9);
    const MissionDrone* ship = find_drone(quick, 130, 9);
    const MissionDrone* parked = nullptr;  // the helicopter on the assault ship
    for (const MissionTask& task : quick.tasks)
        for (const MissionDrone& d : task.drones)
            if (d.object_number == 307 && &d != landing) parked = &d;
    ASSERT_TRUE(frigate && ship && parked);
    for (const RoutePoint& p : frigate->route) EXPECT_TRUE(at_sea(layout, p));
    EXPECT_NE(frigate->route.front().speed, 0);  // so that it patrols round and round
    EXPECT_TRUE(at_sea(layout, ship->route.front()));
    EXPECT_EQ(parked->route.front().x, ship->route.front().x);  // on the deck as it starts
    EXPECT_EQ(parked->route.front().y, ship->route.front().y);
    EXPECT_TRUE(at_sea(layout, parked->route.front()));
    EXPECT_TRUE(at_sea(layout, parked->route.back()));  // and back on it at the end
    EXPECT_GT(parked->route[1].z, 0);

    const std::string text = encode_mission_data(quick);
    EXPECT_NE(text.find(":Drone\n:Formation Type\n1\n:Waypoint"), std::string::npos);
    EXPECT_NE(text.find(":Drone onboard\n1\n:Drone notify\n3\n"), std::string::npos);
    EXPECT_NE(text.find(":Drone cargo\n1\n"), std::string::npos);
}

TEST(QuickStartScene, AfghanistansGroundAttackQuickStartPassesEmittersWithAPod) {
    const MissionWorld quick = build_mission_world(4, MissionKind::GROUND, false, true);
    const std::vector<RoutePoint>& route = quick.tasks.front().drones.front().route;
    const MissionDrone* radar = find_drone(quick, 77, 9);
    const MissionDrone* sam = find_drone(quick, 450, 9);
    ASSERT_TRUE(radar && sam);
    // Both within 3 nm of the way out from the runway to the first turn, between its ends.
    for (const MissionDrone* d : {radar, sam}) {
        const RoutePoint& a = route[0];
        const RoutePoint& b = route[2];
        const double lx = b.x - a.x, ly = b.y - a.y, length = std::hypot(lx, ly);
        const double along = ((d->route[0].x - a.x) * lx + (d->route[0].y - a.y) * ly) / length;
        const double aside = std::abs((d->route[0].x - a.x) * ly - (d->route[0].y - a.y) * lx) / length;
        EXPECT_GT(along, 0);
        EXPECT_LT(along, length);
        EXPECT_LT(aside, 3.0 * NAUTICAL_MILE);
    }
    EXPECT_EQ(quick.pylons[9][0], 22);
    // The other theatres' ground quick starts carry no pod and pass no such emitters.
    const MissionWorld korea = build_mission_world(2, MissionKind::GROUND, false, true);
    EXPECT_EQ(find_drone(korea, 77, 9), nullptr);
    EXPECT_NE(korea.pylons[9][0], 22);
}

// The war model maps each side's radar cover from the radar sites standing on ground of its side.
// Korea's air quick start: the player's task gains two wingmen on his route, and ahead of the
// start, on dry ground within 30 degrees of his bearing, an allied and an enemy tank formation of
// battle cell 1 face each other, each leader on three waypoints with a Target between the others.
// No other quick start has wingmen (the missions from the runway have their own), and no other
// mission a battle cell.
TEST(QuickStartScene, KoreasAirQuickStartFliesWithTwoWingmenOverATankBattle) {
    const auto battle_tasks = [](const MissionWorld& world) {
        std::vector<const MissionTask*> found;
        for (const MissionTask& task : world.tasks)
            if (task.battle_cell) found.push_back(&task);
        return found;
    };
    for (int zone = 1; zone <= 4; ++zone)
        for (MissionKind kind : {MissionKind::AIR, MissionKind::GROUND})
            for (bool quick_start : {false, true}) {
                const bool airborne = kind == MissionKind::AIR;
                if (zone == 2 && quick_start && airborne) continue;
                const MissionWorld world = build_mission_world(zone, kind, airborne, quick_start);
                EXPECT_TRUE(battle_tasks(world).empty()) << zone;
                const size_t wingmen = quick_start || airborne ? 0 : kind == MissionKind::GROUND ? 2 : 1;
                const size_t second_leader = quick_start ? 0 : 1;
                EXPECT_EQ(world.tasks.front().drones.size(), 1 + second_leader + wingmen) << zone;
            }
    const MissionWorld quick = build_mission_world(2, MissionKind::AIR, true, true);
    const std::vector<MissionDrone>& own = quick.tasks.front().drones;
    ASSERT_EQ(own.size(), 3u);
    // Out along the player's route, home by roads of their own (which the landing test follows).
    for (size_t i = 1; i < own.size(); ++i) {
        EXPECT_EQ(own[i].object_number, 1232);
        EXPECT_EQ(own[i].route.front().z, own[0].route.front().z);
        ASSERT_EQ(approach_of(own[i].route), approach_of(own[0].route));
        for (long k = 1; k < approach_of(own[0].route); ++k) {
            EXPECT_EQ(own[i].route[size_t(k)].x, own[0].route[size_t(k)].x) << k;
            EXPECT_EQ(own[i].route[size_t(k)].y, own[0].route[size_t(k)].y) << k;
        }
    }
    const std::vector<RoutePoint>& route = own[0].route;
    const RoutePoint& start = route[0];
    const double facing = std::atan2(route[1].y - start.y, route[1].x - start.x);
    const std::vector<const MissionTask*> battle = battle_tasks(quick);
    ASSERT_EQ(battle.size(), 2u);
    std::set<int> sides;
    const TheatreLayout& layout = theatre_layout(1);
    for (const MissionTask* task : battle) {
        sides.insert(task->side);
        EXPECT_EQ(task->battle_cell, 1);
        EXPECT_EQ(task->type, 8) << "a tank formation";
        ASSERT_EQ(task->drones.size(), 1u);
        const MissionDrone& leader = task->drones.front();
        EXPECT_NE(leader.formation, 0);
        ASSERT_EQ(leader.route.size(), 3u);
        EXPECT_EQ(leader.route[1].type, 4) << "the Target waypoint";
        for (const RoutePoint& p : leader.route) {
            const double off = std::remainder(std::atan2(p.y - start.y, p.x - start.x) - facing, 2 * std::numbers::pi);
            EXPECT_LT(std::abs(off), std::numbers::pi / 6) << "in view of the start";
            EXPECT_EQ(p.z, 0);
            EXPECT_GT(p.speed, 0);
        }
        const double post = 1 << 20;
        EXPECT_FALSE(layout.is_water({leader.route[1].x / post, leader.route[1].y / post}));
    }
    EXPECT_EQ(sides, (std::set<int>{1, 2}));
}

TEST(TheatreSides, EveryTheatreHasRadarSitesOfBothSidesOnTheirOwnGround) {
    const std::set<int> radar_sites = {46, 77, 111, 328, 526};
    for (int zone = 0; zone < int(WAR_ZONES.size()); ++zone) {
        SCOPED_TRACE(WAR_ZONES[size_t(zone)].directory);
        const MissionWorld mission = build_mission_world(zone + 1, MissionKind::AIR, false, false);
        std::set<int> sides;
        for (const GroundObjectPlace& place : place_ground_objects(zone))
            if (radar_sites.contains(place.type)) sides.insert(mission.cell_sides[place.x >> 22][place.y >> 22]);
        EXPECT_TRUE(sides.contains(1));
        EXPECT_TRUE(sides.contains(2));
    }
}

}  // namespace
}  // namespace vyr::vyrgen

namespace vyr::vyrgen {
namespace {

// The map of a single mission shows a flight: the player leads one wingman on patrol, two on a
// strike, beside a second leader (the other player's in a two-player mission), each on a route of
// his own; and a strike's Target waypoint has a mission target and a
// site to spare beside it.
TEST(SingleMissionFlight, WingmenFlyBesideThePlayerAndTheStrikeTargetHasItsSites) {
    for (int zone = 1; zone <= 4; ++zone)
        for (MissionKind kind : {MissionKind::AIR, MissionKind::GROUND}) {
            SCOPED_TRACE(testing::Message() << "zone " << zone << (kind == MissionKind::AIR ? " air" : " ground"));
            const bool strike = kind == MissionKind::GROUND;
            const MissionWorld world = build_mission_world(zone, kind, false, false);
            const std::vector<MissionDrone>& flight = world.tasks.front().drones;
            ASSERT_EQ(flight.size(), strike ? 4u : 3u);
            const RoutePoint& target = flight[0].route[3];
            for (size_t k = 1; k < flight.size(); ++k) {
                EXPECT_EQ(approach_of(flight[k].route), approach_of(flight[0].route)) << "as many points out as the player";
                EXPECT_TRUE(flight[k].route[3].x != target.x || flight[k].route[3].y != target.y) << "a route of its own";
                EXPECT_EQ(flight[k].route[0].z, 0) << "from the runway";
            }
            std::multiset<int> near_target;
            for (const GameplaySite& site : world.sites)
                if (std::hypot(site.x - target.x, site.y - target.y) < 2.0 * (1 << 20)) near_target.insert(site.type);
            EXPECT_EQ(near_target.count(8), strike ? 1u : 0u);
            EXPECT_EQ(near_target.count(7), strike ? 1u : 0u);
            EXPECT_EQ(build_mission_world(zone, kind, false, true).tasks.front().drones.size(), 1u)
                << "the quick starts fly alone";
        }
}

// A computer-flown aircraft that turns on a ground unit within twice its speed of it keeps it and
// holds its route: Afghanistan's Strike once parked its enemy carrier 900 ft beside the wingmen's
// way, and the last wingman circled over it for good. Every other single mission is as built.
TEST(SingleMissionFlight, AfghanistansStrikeCarrierParksClearOfTheWayOfEveryComputerFlownAircraft) {
    const double fast_jet_top_speed = 600 * KNOT;
    auto distance_from_leg = [](const RoutePoint& a, const RoutePoint& b, const RoutePoint& p) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
    };
    const MissionWorld strike = build_single_mission_world(4, MissionKind::GROUND, false, false);
    const auto carrier = std::find_if(strike.tasks.begin(), strike.tasks.end(), [](const MissionTask& t) {
        return t.side == 2 && !t.drones.empty() && t.drones.front().object_number == 99;
    });
    ASSERT_NE(carrier, strike.tasks.end());
    const RoutePoint& parked = carrier->drones.front().route.back();
    const std::vector<MissionDrone>& flight = strike.tasks.front().drones;
    for (size_t k = 1; k < flight.size(); ++k) {
        const std::vector<RoutePoint>& route = flight[k].route;
        for (size_t i = 1; long(i) < approach_of(route); ++i)
            EXPECT_GT(distance_from_leg(route[i], route[i + 1], parked), 2 * fast_jet_top_speed)
                << "aircraft " << k << ", leg " << i << " (ft): " << distance_from_leg(route[i], route[i + 1], parked) / FOOT;
    }
    // The quick starts, the patrols and strikes, and the training flight.
    const struct {
        int zone;
        MissionKind kind;
        bool airborne, quick_start;
    } others[] = {{1, MissionKind::AIR, true, true},     {1, MissionKind::GROUND, false, true}, {1, MissionKind::AIR, false, false},
                  {1, MissionKind::GROUND, false, false}, {2, MissionKind::AIR, true, true},     {2, MissionKind::GROUND, false, true},
                  {2, MissionKind::AIR, false, false},    {2, MissionKind::GROUND, false, false}, {3, MissionKind::AIR, true, true},
                  {3, MissionKind::GROUND, false, true},  {3, MissionKind::AIR, false, false},    {3, MissionKind::GROUND, false, false},
                  {4, MissionKind::AIR, true, true},      {4, MissionKind::GROUND, false, true},  {4, MissionKind::AIR, false, false},
                  {5, MissionKind::AIR, true, false}};
    for (const auto& m : others)
        EXPECT_EQ(encode_mission_data(build_single_mission_world(m.zone, m.kind, m.airborne, m.quick_start)),
                  encode_mission_data(build_mission_world(m.zone, m.kind, m.airborne, m.quick_start)))
            << "zone " << m.zone << (m.kind == MissionKind::AIR ? " air" : " ground") << (m.quick_start ? " quick start" : "");
}

}  // namespace
}  // namespace vyr::vyrgen

namespace vyr::vyrgen {
namespace {

// The network games: sixteen single aircraft in each of the first two tasks, players 0 and 1 side
// by side, the restart points (the first seven of each route) in sight of each other; capture
// the flag's restart ring and its sixteen flags on ground objects of enemy cells.
TEST(NetworkMissions, PlayersStartInSightAndEachFlagStandsOnAnEnemyGroundObject) {
    const double post = 1 << 20, mile = 6076.0 * 256 / post;
    const std::vector<GroundObjectPlace> places = place_ground_objects(3);
    for (const auto& [capture_flag, red_team] : {std::pair{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(capture_flag ? red_team ? "red" : "blue" : "deathmatch");
        const MissionWorld world = build_network_world(capture_flag, red_team);
        ASSERT_GE(world.tasks.size(), capture_flag ? 3u : 2u);
        const RoutePoint& lead = world.tasks[0].drones[0].route[0];
        auto apart = [&](const RoutePoint& a, const RoutePoint& b) { return std::hypot(a.x - b.x, a.y - b.y) / post; };
        for (int task = 0; task < 2; ++task) {
            ASSERT_EQ(world.tasks[task].drones.size(), 16u);
            for (const MissionDrone& drone : world.tasks[task].drones) {
                EXPECT_EQ(drone.formation, 0);
                ASSERT_GE(drone.route.size(), 7u);
                for (int point = 0; point < 7; ++point) EXPECT_LT(apart(drone.route[point], lead), 3 * mile);
            }
        }
        EXPECT_LT(apart(world.tasks[0].drones[1].route[0], lead), 0.2) << "player 1 beside player 0";
        std::vector<GameplaySite> flags;
        for (const GameplaySite& site : world.sites)
            if (site.type == 8) flags.push_back(site);
        if (!capture_flag) {
            EXPECT_TRUE(flags.empty());
            continue;
        }
        EXPECT_EQ(world.tasks[2].drones[0].route.size(), 16u);
        ASSERT_EQ(flags.size(), 16u);
        std::set<std::pair<int32_t, int32_t>> distinct;
        for (const GameplaySite& flag : flags) {
            EXPECT_EQ(world.cell_sides[flag.x >> 22][flag.y >> 22], 2);
            EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                                    [&](const GroundObjectPlace& p) { return p.x == flag.x && p.y == flag.y; }));
            distinct.insert({flag.x, flag.y});
        }
        EXPECT_EQ(distinct.size(), 16u);
    }
}

}  // namespace
}  // namespace vyr::vyrgen
