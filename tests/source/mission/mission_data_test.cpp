/*
 * Tests reading and writing mission data files and loading and saving whole missions. read_data
 * parses text through the tagged-line parser without resetting the world. written writes the world
 * back and returns the file's path in the scratch work directory, and section cuts one tag's lines
 * out of that text, so most tests read, write back and compare. The MissionData fixture loads the
 * generated payload files and empties every pylon. MissionFiles builds on a generated zone and
 * covers numbering, saving, bad files and byte-for-byte round trips of the generated missions and
 * quick starts. Malformed input is checked by death tests on messages that name the file and line.
 */
#include "source/mission/mission_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "library/3dvisual/features.h"
#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/terrain.h"
#include "library/maths/units.h"
#include "source/drone/drone.h"
#include "source/drone/drone_types.h"
#include "source/drone/task.h"
#include "source/drone/waypoint.h"
#include "source/gameplay/game_flow.h"
#include "source/gameplay/gameplay_grid.h"
#include "source/gameplay/quick_start.h"
#include "source/menus/missions/catalogue.h"
#include "source/mission/tagged_text.h"
#include "source/weapons/payload.h"
#include "tests/source/mission/payload_fixture.h"
#include "tests/source/mission/zone_fixture.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

// A data file read into the world (nothing else reset), and the world written back.
void read_data(std::string text) {
    // The tag is reset so that lines before the text's first tag do not fall under the last tag of
    // an earlier read.
    mission_tag = TAG_UNKNOWN;
    // "test.dta" is the name that the fatal messages below quote with the line number.
    parse_tagged_lines("test.dta", text.data(), text.size(), parse_mission_data, nullptr);
}

std::filesystem::path written(const std::filesystem::path& work) {
    // The game path is given with a backslash under missdata, and the file lands in the work
    // directory's missdata folder.
    write_mission_data("missdata\\written.dta");
    return work / "missdata" / "written.dta";
}

// The lines under a tag in a written data file, up to the next tag.
std::string section(const std::string& text, const std::string& tag) {
    size_t at = text.find(":" + tag + "\n");
    // A tag that was never written yields "missing", which equals no expected section.
    if (at == std::string::npos) return "missing";
    // Skips the colon, the tag and its newline. For ":A\n1\n:B\n" and tag "A", at goes from 0 to
    // 3.
    at += tag.size() + 2;
    // The search starts one character back so an empty section is found at once. With ":A\n:B\n",
    // "\n:" is found at 2 and the substring from 3 has length 0, giving "". With ":A\n1\n:B\n" it
    // is found at 4, giving "1\n". A last section runs to the end of the text.
    size_t end = text.find("\n:", at - 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

class MissionData : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        load_generated_payload(data);
        reset_mission_world();
        // Reads reset nothing, so every pylon is emptied here to give each test an unloaded
        // aircraft.
        for (int pylon = 0; pylon < PAYLOAD_PYLONS; ++pylon) {
            set_pylon_count(pylon, 0, STORE_NONE);
            set_pylon_weapon(pylon, STORE_NONE);
        }
    }
};

TEST_F(MissionData, TimeAndWindAreWrittenBackAsRead) {
    read_data(":Time\n6:30\n:Wind Direction\n90\n");
    // 6:30 is six hours of ticks plus 30 minutes of 12000 ticks each. The wind is held in DEGREE
    // units and written back in whole degrees.
    EXPECT_EQ(get_mission_start_time(), 6 * TICKS_PER_HOUR + 30 * 12000);
    EXPECT_EQ(wind_direction, 90u * DEGREE);
    std::string text = read_bytes(written(work));
    EXPECT_EQ(section(text, "Time"), "6:30\n");
    EXPECT_EQ(section(text, "Wind Direction"), "90\n");
    // 0, 180 and 359 degrees each come back unchanged, so both ends of the range survive the
    // conversion.
    for (const char* degrees : {"0", "180", "359"}) {
        read_data(std::string(":Wind Direction\n") + degrees + "\n");
        EXPECT_EQ(section(read_bytes(written(work)), "Wind Direction"), std::string(degrees) + "\n");
    }
}

TEST_F(MissionData, WeaponLinesOutOfRangeEmptyOrSkipTheirPylon) {
    // Lines for pylons 11 and -1 lie outside the eleven pylons written back and are skipped, so
    // they leave no trace.
    read_data(":Weapon\n3,6,2\n4,9,3\n11,9,3\n-1,9,3\n");
    EXPECT_EQ(get_pylon_weapon(3), 6);
    // Store 27 and the counts 7 and 0 each empty their pylon, including pylons 3 and 4 loaded by
    // the first read. All eleven then write back as store 26 with count 0, the form an empty pylon
    // takes in the file.
    read_data(":Weapon\n3,27,2\n4,9,7\n5,9,0\n");
    EXPECT_EQ(section(read_bytes(written(work)), "Weapon"),
              "0,26,0\n1,26,0\n2,26,0\n3,26,0\n4,26,0\n5,26,0\n6,26,0\n7,26,0\n8,26,0\n9,26,0\n10,26,0\n");
    read_data(":Weapon\n2,9,3\n");
    EXPECT_EQ(get_pylon_weapon(2), 9);
    EXPECT_EQ(get_pylon_count(2), 3);
}

TEST_F(MissionData, AStoreOrCountTheHardpointRefusesWeighsNothing) {
    // The generated pylon file decides each case. Store 9 is refused on pylon 0 but six are taken
    // on pylon 1, store 1 is refused on pylon 2, and two of store 15 are refused on pylon 3.
    read_data(":Weapon\n0,9,3\n1,9,6\n2,1,1\n3,15,2\n");
    EXPECT_EQ(get_pylon_weapon(0), STORE_NONE) << "no bombs on the wing tips";
    EXPECT_EQ(payload_pylons[0].weight, 0);
    EXPECT_EQ(payload_pylons[1].weight, 6 * payload_weapons[9].weight);
    EXPECT_EQ(payload_pylons[2].weight, 0) << "no AIM-9 on the middle hardpoints";
    EXPECT_EQ(get_pylon_count(3), 0) << "one MK-84 at most on the inner hardpoints";
    EXPECT_EQ(payload_pylons[3].weight, 0);
    // Only pylon 1's load reaches the all-up weight.
    EXPECT_EQ(get_all_up_weight(), EMPTY_AIRCRAFT_WEIGHT + 6 * payload_weapons[9].weight);
}

TEST_F(MissionData, ARefusedCountEmptiesItsHardpointSoSaveLoadSaveChangesNothing) {
    // The refused count of two on pylon 3 empties the hardpoint rather than cutting the count to
    // one, so the written file shows 3,26,0 and reading it back changes nothing.
    read_data(":Weapon\n1,9,6\n3,15,2\n");
    const std::string first = read_bytes(written(work));
    EXPECT_EQ(section(first, "Weapon"),
              "0,26,0\n1,9,6\n2,26,0\n3,26,0\n4,26,0\n5,26,0\n6,26,0\n7,26,0\n8,26,0\n9,26,0\n10,26,0\n");
    read_data(first);
    EXPECT_EQ(read_bytes(written(work)), first);
}

// A bad file among the data's missions is the game's fault; among the player's own, only the file's.
TEST_F(MissionData, ABadFileOfTheDatasIsFatalAndOneOfThePlayersRefused) {
    // The threadsafe style runs the death statement in a fresh run of the test binary, so nothing
    // from this process's state leaks into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_bytes(data / "missdata" / "koreas07.dta", "");
    // The file exists only in the data directory, so the refusal ends the game with the FATAL
    // prefix.
    EXPECT_DEATH(refuse_tagged_file("missdata\\KOREAS07.dta", "what is wrong"), "FATAL \\*\\*\\* what is wrong");
    write_bytes(work / "missdata" / "koreas07.dta", "");
    testing::internal::CaptureStderr();
    // The same name now also exists in the work directory, and the refusal becomes a message on
    // stderr with no exit. The player's copy is looked at first, and the upper-case name matches
    // the lower-case file.
    refuse_tagged_file("missdata\\KOREAS07.dta", "what is wrong");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: This mission cannot be loaded: what is wrong\n");
}

TEST_F(MissionData, The129thDestroyPointIsDropped) {
    std::string text = ":Destroy\n";
    // 130 points are given. x is i * 256, so the 128th kept point, index 127, carries x = 127 *
    // 256.
    for (int i = 0; i < 130; ++i) text += std::to_string(i * 256) + ",512\n";
    read_data(text);
    // Points past MAX_DESTROY_POINTS are dropped without error. Index 127 is the last that
    // get_destroy_point returns 1 for.
    EXPECT_EQ(destroy_point_count, MAX_DESTROY_POINTS);
    int32_t x = 0, y = 0;
    EXPECT_EQ(get_destroy_point(127, &x, &y), 1);
    EXPECT_EQ(x, 127 * 256);
    EXPECT_EQ(y, 512);
    EXPECT_EQ(get_destroy_point(128, &x, &y), 0);
    clear_destroy_points();
    // After clearing, even index 0 is gone.
    EXPECT_EQ(get_destroy_point(0, &x, &y), 0);
}

TEST_F(MissionData, GameplayTilesOutsideTheGridAreIgnored) {
    // Tiles 70,3 and -1,2 and the AAA point -300,5 lie just outside the grid and are dropped
    // silently, leaving an empty AAA section. Tiles far outside are fatal, as the cases below
    // show.
    read_data(":Gameplay Sides\n70,3 1\n-1,2 2\n5,6 2\n:Gameplay AAA\n-300,5\n");
    EXPECT_EQ(section(read_bytes(written(work)), "Gameplay Sides"), "5,6 2\n");
    EXPECT_EQ(section(read_bytes(written(work)), "Gameplay AAA"), "");
}

TEST_F(MissionData, UnusedTagsCommentsAndUnknownTagsAreIgnored) {
    // The stray line before any tag, the comment, the unknown tag and its values, and the unused
    // Allied Cap are all passed over. The commented 9:00 under Time is skipped too, so 8:15 is
    // taken.
    read_data("stray line before any tag\n# a comment\n:No Such Tag\n1,2,3\n:Allied Cap\n7\n:Time\n#9:00\n8:15\n");
    EXPECT_EQ(get_mission_start_time(), 8 * TICKS_PER_HOUR + 15 * 12000);
    // The start time stays 8:15 from the earlier read, because read_data resets nothing and the
    // 9:00 after EOF is not read.
    read_data(":EOF\n:Time\n9:00\n");
    EXPECT_EQ(get_mission_start_time(), 8 * TICKS_PER_HOUR + 15 * 12000) << "nothing counts after EOF";
}

TEST_F(MissionData, MalformedLinesAreFatalNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {":Gameplay\n1,2\n", "Gameplay should have no data in test.dta line 2"},
        {"\n:Time\n9\n", "1 values where 2 are needed in \"9\" in test.dta line 3"},
        {":Weapon\n3,9\n", "2 values where 3 are needed"},
        {":Destroy\nnorth\n", "0 values where 2 are needed"},
        {":Gameplay Sides\n600,3 1\n", "gameplay tile 600,3 lies far outside the world in test.dta line 2"},
        {":Gameplay Sides\n3,-5000 1\n", "gameplay tile 3,-5000 lies far outside the world"},
        {":Time\n2147483647:0\n", "the time 2147483647:0 is too far from midnight in test.dta line 2"},
        {":Time\n-2147483648:-2147483648\n", "the time -2147483648:-2147483648 is too far from midnight"},
        {":Time\n0:2147483647\n", "the time 0:2147483647 is too far from midnight"},
    };
    // EXPECT_DEATH matches each message as a pattern in the dying run's stderr, so a case may
    // quote only part of the message.
    for (const Case& c : cases) EXPECT_DEATH(read_data(c.text), c.message) << c.text;
}

TEST_F(MissionData, ADestroyPointTurnsItsGroundObjectIntoItsWreck) {
    // Two buildings in tile (2, 3): object 680 at (1000, 1000) ft and 712 at (5000, 5000) ft.
    int16_t list[1 + 2 * 6] = {2};
    ground_object* records = ground_object_records(list);
    records[0] = {680, 1000, 1000, 0, 0, 0};
    records[1] = {712, 5000, 5000, 0, 0, 0};
    // The tile index is x * 64 + y for tile (2, 3). Each tile spans 1 << 22 units and a foot is
    // 256 units, so the first point lies 50 ft from object 680.
    const int tile = 2 * 64 + 3;
    ground_object_tiles[tile] = list;
    const int32_t tile_x = 2 << 22, tile_y = 3 << 22;
    add_destroy_point(tile_x + 1050 * 256, tile_y + 1000 * 256);
    add_destroy_point(tile_x + 5000 * 256, tile_y + 5200 * 256);  // 200 ft off: too far
    // Object 680, within reach of its point, changes to type 710 and is flagged destroyed. Object
    // 712, 200 ft off, is left as it was.
    apply_destroy_points();
    // The tile's list lives on this test's stack, so the tile stops pointing at it before the test
    // returns.
    ground_object_tiles[tile] = nullptr;
    EXPECT_EQ(records[0].type, 710);
    EXPECT_EQ(records[0].flags & GROUND_DESTROYED, GROUND_DESTROYED);
    EXPECT_EQ(records[1].type, 712);
    EXPECT_EQ(records[1].flags, 0);
}

// Missions of Korea loaded from the player's directory over the generated data set.
class MissionFiles : public GeneratedZone {
protected:
    void SetUp() override {
        GeneratedZone::SetUp();
        // Enters zone 2, the zone whose missions these tests load as KOREAS and KOREAQ files.
        enter(2);
        init_drone_types();
        load_pylon_file();
        load_weapon_file();
    }
    void TearDown() override {
        // Frees the catalogue's records, including those made by single(), and drops the pointer
        // to the current one.
        free_mission_catalogue();
        current_mission = nullptr;
        GeneratedZone::TearDown();
    }
    // A record of single-mission flow in this zone with the given number, so single(7) loads
    // KOREAS07.dta.
    Mission* single(int number) {
        Mission* mission = create_mission_record();
        mission->flow = FLOW_SINGLE_MISSION;
        mission->number = number;
        return mission;
    }
};

TEST_F(MissionFiles, GoalCountsDecideWhetherTheMissionStartsSaved) {
    // KOREAS07 has no Failure Count and loads marked modified with its success and humans counts
    // at 0. KOREAS08 has one and loads unmodified with its counts as written.
    write_bytes(work / "missdata" / "KOREAS07.dta", ":Success Count\n4\n:Humans loaded count\n2\n");
    write_bytes(work / "missdata" / "KOREAS08.dta", ":Failure Count\n0\n:Success Count\n4\n");
    load_mission(single(7));
    EXPECT_EQ(mission_modified, 1);
    EXPECT_EQ(mission_success_count, 0);
    EXPECT_EQ(humans_loaded_count, 0);
    EXPECT_EQ(current_mission_number, 7);
    load_mission(single(8));
    EXPECT_EQ(mission_modified, 0);
    EXPECT_EQ(mission_failure_count, 0);
    EXPECT_EQ(mission_success_count, 4);
}

TEST_F(MissionFiles, APlayersBadDataFileIsRefusedLeavingTheWorldEmptyAndTheFileAsItWas) {
    const std::string bad = ":Task\n:Time\n9\n";
    write_bytes(work / "missdata" / "koreas07.dta", bad);
    current_mission_number = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_mission(single(7)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: This mission cannot be loaded: 1 values where 2 are needed "
                                                      "in \"9\" in missdata\\KOREAS07.dta line 3\n");
    // The refusal undoes what was read before the bad line, leaves the current number at 5 and
    // does not rewrite the player's file.
    EXPECT_EQ(get_first_ai_task(), nullptr) << "the task read before the bad line is gone";
    EXPECT_EQ(current_mission_number, 5);
    EXPECT_EQ(read_bytes(work / "missdata" / "koreas07.dta"), bad);

    // A quick start leaves no record of its own behind in the catalogue.
    Mission* before = mission_catalogue;
    write_bytes(work / "missdata" / "koreaq01.dta", bad);
    write_bytes(work / "missdata" / "koreaq02.dta", bad);
    testing::internal::CaptureStderr();
    // With both quick-start files bad no quick mission is prepared, and the record made for it is
    // removed again, leaving the catalogue's head unchanged.
    EXPECT_EQ(prepare_quick_mission(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("in missdata\\KOREAQ0"), std::string::npos);
    EXPECT_EQ(mission_catalogue, before);
}

TEST_F(MissionFiles, ANewMissionTakesANumberWhoseTextAndDataFilesAreBothFree) {
    // The generated data hold KOREAS01 and KOREAS02; number 3 has a data file left over.
    write_bytes(work / "missdata" / "KOREAS03.dta", "left over\n");
    Mission* mission = single(0);
    current_mission = mission;
    // A number of 0 makes the save look for a free slot. It skips 1 and 2, held by the generated
    // data, and 3, whose data file exists, then writes KOREAS04.
    save_current_mission();
    EXPECT_EQ(mission->number, 4);
    EXPECT_EQ(read_bytes(work / "missdata" / "KOREAS03.dta"), "left over\n");
    EXPECT_TRUE(std::filesystem::exists(work / "missdata" / "KOREAS04.dta"));
    Mission* second = single(0);
    // find_spare_mission_slot only picks the number, and 4 is taken by now.
    find_spare_mission_slot(second);
    EXPECT_EQ(second->number, 5) << "the first one's data file keeps its number";
    Mission* quick = create_mission_record();
    quick->flow = FLOW_QUICK_START;
    // Quick starts count their own numbers, so the generated KOREAQ01 and KOREAQ02 leave 3.
    find_spare_mission_slot(quick);
    EXPECT_EQ(quick->number, 3) << "after the generated KOREAQ01 and KOREAQ02";
    EXPECT_FALSE(std::filesystem::exists(work / "missdata" / "KOREAQ03.dta")) << "quick starts are never written";
}

// A full or read-only directory: the plan stays on the map, still to be saved, and is said once.
TEST_F(MissionFiles, ASaveThatFailsIsSaidOnceAndLeavesTheMissionUnsaved) {
    const std::filesystem::path blocked = work / "missdata" / "KOREAS07.dta";
    // A directory standing at the file's path makes every write to it fail.
    std::filesystem::create_directories(blocked);  // nothing can be written in its place
    current_mission = single(7);
    flag_mission_modified();
    testing::internal::CaptureStderr();
    save_current_mission();
    // The second failing save adds no second message, so the captured stderr holds the message
    // once.
    save_current_mission();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vyr: Cannot write mission data file " + blocked.string() +
                  ". The mission stays on the map unsaved; the game goes on.\n");
    // The mission stays flagged modified, so a later save still tries it.
    EXPECT_EQ(mission_modified, 1);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));

    std::filesystem::remove(blocked);
    save_current_mission();
    EXPECT_EQ(mission_modified, 0) << "saved once the file can be written";
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
}

TEST_F(MissionFiles, WithEveryNumberTakenSavingIsFatal) {
    // With numbers 1 to 149 all taken, the slot search finds none and ends the game.
    for (int number = 1; number <= 149; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "KOREAS%02d.dta", number);
        write_bytes(work / "missdata" / name, "");
    }
    EXPECT_DEATH(find_spare_mission_slot(single(0)), "Too many missions - Cannot find a spare mission slot");
}

TEST_F(MissionFiles, LinesOutsideTheirTablesOrBeforeTheirTaskOrDroneAreFatal) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {":Side\n1\n", "a task's line before any task in test.dta line 2"},
        {":User Task\n", "a task's line before any task in test.dta line 1"},
        {":Drone\n", "a task's line before any task"},
        {":Task\n:Drone Type\n225\n", "a drone's line before any drone in test.dta line 3"},
        {":Task\n:Waypoint\n1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n", "a drone's line before any drone"},
        {":Task\n:Kill Success\n", "a drone's line before any drone"},
        {":Task\n:Task Type\n23\n", "task type 23 is not one of 0 to 22"},
        {":Task\n:Drone\n:Drone Type\n1239\n", "object number 1239 is not one of 0 to 1238"},
        {":Task\n:Drone\n:Formation Type\n-1\n", "formation type -1 is not one of 0 to 163"},
        {":Task\n:Drone\n:Waypoint\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n", "17 values where 18 are needed"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty world, because a task or drone left by an earlier read
        // would let a line pass that should be refused.
        reset_mission_world();
        EXPECT_DEATH(read_data(c.text), c.message) << c.text;
    }
}

TEST_F(MissionFiles, AFortiethWaypointIsDropped) {
    reset_mission_world();
    std::string text = ":Task\n:Drone\n:Drone Type\n225\n";
    // Each waypoint's x is (i + 1) << 20, so the n-th line carries n << 20 and the kept ones can
    // be told apart.
    for (int i = 0; i < 41; ++i) text += ":Waypoint\n2," + std::to_string((i + 1) << 20) + ",83886080,2560000,-1,100000,-1,0,0,0,0,0,0,0,0,0,0,0\n";
    read_data(text);
    Drone* drone = get_task_first_drone(get_first_task());
    int count = 0;
    for (Waypoint* w = drone->first_waypoint; w; w = w->next) ++count;
    EXPECT_EQ(count, MAX_ROUTE_WAYPOINTS);
    // The last kept waypoint is the 39th line's, x = 39 << 20. So the first lines are kept in
    // order, and the 40th and 41st are dropped rather than replacing earlier ones.
    EXPECT_EQ(get_last_waypoint(drone->first_waypoint)->x, 39 << 20);
}

// The same world in the writer's own form and hand-written: comments, mixed case, another order.
const char* const CANONICAL =
    ":Task\n:User Task\n:Side\n1\n:Task Type\n5\n"
    ":Drone\n:Drone Type\n606\n:Kill Failure\n:Start Waypoint\n1\n"
    ":Waypoint\n1,87033088,113246208,0,-1,0,-1,0,0,0,0,0,0,0,0,0,0,0\n"
    ":Waypoint\n4,94371840,209715200,2499584,-1,194400,-1,48336965,3000,2,5,0,0,0,0,0,0,400\n"
    ":Drone explode\n1\n"
    ":Task\n:Side\n2\n:Task Type\n8\n:Battle Cell\n2\n"
    ":Drone\n:Drone Type\n240\n:Waypoint\n1,94371840,209715200,0,-1,6480,-1,0,0,0,0,0,0,0,0,0,0,0\n"
    ":Gameplay\n:Gameplay Sides\n5,6 2\n7,6 1\n"
    ":Gameplay AAA\n23068672,25165824\n:Gameplay SAM\n:Gameplay Tanks\n:Gameplay APC\n:Gameplay Recon\n"
    ":Gameplay Laser\n:Gameplay Keep\n:Gameplay Extra\n"
    ":Weapon\n0,1,1\n1,26,0\n2,26,0\n3,26,0\n4,26,0\n5,1,1\n6,26,0\n7,26,0\n8,26,0\n9,26,0\n10,24,1\n"
    ":Gun\n0\n:Laser Timeout\n0\n:Wind Speed\n10\n:Wind Direction\n270\n:Weather Condition\n1\n:Time\n6:30\n"
    ":Failure Count\n0\n:Success Count\n2\n:Outstanding Count\n0\n:Humans loaded count\n0\n:Humans deployed count\n0\n"
    ":Destroy\n1024,2048\n";
// Besides case and order, this file has a gun of 250, a slightly different AAA position and an
// Allied Cap line. One waypoint has a 19th value and one has a drone's lines after its waypoints.
// All of these still write back as CANONICAL.
const char* const HAND_WRITTEN =
    "# times and weather first\n:TIME\n6:30\n:wind direction\n270\n:Wind Speed\n10\n:Weather Condition\n1\n"
    ":Destroy\n1024,2048\n:Success Count\n2\n:Failure Count\n0\n"
    ":Gameplay Sides\n7,6 1\n5,6 2\n:Gameplay AAA\n23068700,25165900\n"
    ":Weapon\n10,24,1\n9,26,0\n8,26,0\n7,26,0\n6,26,0\n5,1,1\n4,26,0\n3,26,0\n2,26,0\n1,26,0\n0,1,1\n"
    ":Gun\n250\n"
    ":Task\n:Side\n2\n:Battle Cell\n2\n:Task Type\n8\n:Drone\n:Drone Type\n240\n"
    "# a ground vehicle's altitude comes up to the ground\n"
    ":Waypoint\n1,94371840,209715200,-5000,-1,6480,-1,0,0,0,0,0,0,0,0,0,0,0,99\n"
    ":Task\n:User Task\n:Task Type\n5\n:Side\n1\n:Drone\n:Drone Type\n606\n:Start Waypoint\n1\n"
    ":Waypoint\n1,87033088,113246208,0,-1,0,-1,0,0,0,0,0,0,0,0,0,0,0\n:Kill Failure\n:Drone explode\n1\n"
    ":Waypoint\n4,94371840,209715200,2499584,-1,194400,-1,48336965,3000,2,5,0,0,0,0,0,0,400\n"
    ":Allied Cap\n3\n";

TEST_F(MissionFiles, AHandWrittenFileLoadsToTheSameWorldAsTheCanonicalOne) {
    write_bytes(work / "missdata" / "KOREAS07.dta", CANONICAL);
    write_bytes(work / "missdata" / "KOREAS08.dta", HAND_WRITTEN);
    load_mission(single(7));
    // The canonical text must survive its own round trip before the hand-written one can be
    // compared with it.
    ASSERT_EQ(read_bytes(written(work)), CANONICAL) << "the canonical file writes back as it was";
    load_mission(single(8));
    EXPECT_EQ(read_bytes(written(work)), CANONICAL);
}

// Every quick start of every theatre, as a quick-start button loads it.
TEST_F(MissionFiles, EveryGeneratedQuickStartLoadsOnItsTheatresGroundAndWritesBackAsItWas) {
    for (int zone = 1; zone <= 4; ++zone) {
        set_war_zone(zone);
        for (int kind = 1; kind <= 2; ++kind) {
            SCOPED_TRACE("zone " + std::to_string(zone) + " kind " + std::to_string(kind));
            quick_start_kind = kind;
            // A quick start has no mission number and is not flagged modified.
            prepare_quick_mission();
            EXPECT_EQ(current_mission_number, 0);
            EXPECT_EQ(mission_modified, 0);
            Task* user = get_user_task();
            ASSERT_NE(user, nullptr);
            const Waypoint* start = get_task_first_drone(user)->first_waypoint;
            ASSERT_NE(start, nullptr);
            // More than 1000 ft above the ground counts as airborne, with a foot being 256 units.
            // A start on the ground must be on a runway.
            const bool airborne = start->z > get_ground_height(start->x, start->y) + 1000 * 256;
            EXPECT_TRUE(airborne || get_feature_kind(start->x, start->y) == FEATURE_RUNWAY) << start->x << ", " << start->y;
            int drones = 0;
            for (Task* task = get_first_task(); task; task = get_next_task(task)) {
                for (Drone* drone = get_task_first_drone(task); drone; drone = get_next_drone(drone), ++drones) {
                    // Aircraft and helicopters may be at or above the ground. Every other drone's
                    // waypoints must sit exactly on it.
                    const bool flies = drone->drone_class == DRONE_CLASS_AIRCRAFT || drone->drone_class == DRONE_CLASS_HELICOPTER;
                    for (const Waypoint* w = drone->first_waypoint; w; w = w->next) {
                        const int ground = get_ground_height(w->x, w->y);
                        if (flies) EXPECT_GE(w->z, ground);
                        else EXPECT_EQ(w->z, ground) << "object " << get_drone_object_number(drone);
                    }
                }
            }
            EXPECT_GE(drones, 5);
            // The gameplay grid keeps only objects standing where the ground lies at 0.
            int sites = 0;
            for (GameplayCell& cell : gameplay_grid)
                for (int type = GAMEPLAY_AAA; type <= GAMEPLAY_TARGET; ++type)
                    for (GameplayObject* object : get_gameplay_slots(cell, type))
                        if (object) {
                            ++sites;
                            EXPECT_EQ(get_ground_height(object->x, object->y), 0) << object->x << ", " << object->y;
                        }
            EXPECT_GE(sites, 8);
            char name[16];
            // The file name is the zone's prefix in lower case, "q", and the kind as two digits.
            // The written world must match that generated file byte for byte.
            std::snprintf(name, sizeof name, "%sq%02d.dta", std::array{"isral", "korea", "cypus", "afghn"}[size_t(zone - 1)], kind);
            EXPECT_EQ(read_bytes(written(work)), read_bytes(GENERATED_DATA / "missdata" / name));
        }
    }
}

TEST_F(MissionFiles, EveryGeneratedMissionWritesBackAsItWas) {
    struct Case {
        int zone, flow, number;
        const char* name;
    };
    // Each zone with a different flow and number, including zone 5's flow 2, which is named
    // "usat".
    const Case cases[] = {{1, 3, 1, "israls01"}, {2, 3, 2, "koreas02"}, {3, 4, 1, "cypusc01"},
                          {4, 4, 2, "afghnc02"}, {5, 2, 1, "usat01"}};
    for (const Case& c : cases) {
        set_war_zone(c.zone);
        Mission* mission = create_mission_record();
        mission->flow = c.flow;
        mission->number = c.number;
        load_mission(mission);
        // Loading a numbered mission makes its number current.
        EXPECT_EQ(current_mission_number, c.number);
        EXPECT_EQ(read_bytes(written(work)), read_bytes(GENERATED_DATA / "missdata" / (std::string(c.name) + ".dta")))
            << c.name;
    }
}

}  // namespace
}  // namespace vyr
