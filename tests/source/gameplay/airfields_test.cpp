/*
 * Checks runway numbering, the 512-record cap on AIRFIELD.BIN, truncation of names and codes, and
 * the fatal exits for a malformed file or too many beacons at one airfield. Each test writes its
 * own file and beacons through AirfieldTheatre, then calls build_ils_beacon_lists, which reads the
 * file and fills airfield_table.
 */
#include "source/gameplay/airfields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/source/gameplay/airfield_theatre.h"

namespace vyr {
namespace {

using Airfields = AirfieldTheatre;

TEST_F(Airfields, RunwayNumbersRoundToTensOfDegrees) {
    const struct {
        double degrees;
        int32_t number;
    } cases[] = {{355, 36}, {5, 1}, {185, 19}, {180, 18}, {0, 36}, {94, 9}, {95, 10}, {270, 27}};
    // Adding 0.5 rounds the converted angle to the nearest unit. 0 degrees gives 36, never 0, and
    // 94 gives 9 while 95 gives 10.
    for (const auto& c : cases) EXPECT_EQ(runway_number(uint32_t(c.degrees * DEGREE + 0.5)), c.number) << c.degrees;
}

TEST_F(Airfields, SixHundredRecordsKeepTheFirst512) {
    std::vector<FileAirfield> records;
    // Six hundred records one foot apart; only the first 512, up to F511, are expected to be kept.
    for (int i = 0; i < 600; ++i) records.push_back({"F" + std::to_string(i), "100.0", i * FOOT, 0});
    write_airfields(600, records);
    build_ils_beacon_lists();
    EXPECT_EQ(get_airfield_count(), 512);
    EXPECT_STREQ(airfield_table[511].name, "F511");
}

TEST_F(Airfields, NamesAndCodesEndWithinTheirBytes) {
    // Twenty-one letters and ten digits come back as 16 and 6 characters.
    write_airfields(1, {{"ABCDEFGHIJKLMNOPQRSTU", "1234567890", FIELD_X, FIELD_Y}});
    build_ils_beacon_lists();
    EXPECT_EQ(std::strlen(airfield_table[0].name), 16u);
    EXPECT_EQ(std::strlen(airfield_table[0].code), 6u);
}

TEST_F(Airfields, ABadFileIsFatalAndNamesItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_airfields(3, {{"ONE", "118.5", FIELD_X, FIELD_Y}});
    // Three records need 4 + 3 × 32 = 100 bytes, but the file holds only one record.
    EXPECT_EXIT(build_ils_beacon_lists(), testing::ExitedWithCode(10), "AIRFIELD.BIN: 3 records need 100 bytes");
    write_airfields(INT32_MAX, {{"ONE", "118.5", FIELD_X, FIELD_Y}});
    // 4 + 32 × 2147483647 = 68719476708, which needs more than 32 bits, so the check must work in
    // a wider type.
    EXPECT_EXIT(build_ils_beacon_lists(), testing::ExitedWithCode(10),
                "AIRFIELD.BIN: 2147483647 records need 68719476708 bytes, the file has 36");
    write_airfields(-1, {});
    EXPECT_EXIT(build_ils_beacon_lists(), testing::ExitedWithCode(10), "AIRFIELD.BIN: negative record count");
}

TEST_F(Airfields, AFifthBeaconForOneAirfieldIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_airfields(1, {{"BUSY", "118.5", FIELD_X, FIELD_Y}});
    // Five beacons 1000 ft apart along x, all in the airfield's tile.
    for (int i = 0; i < 5; ++i) beacon(FIELD_X + i * 1000 * FOOT, FIELD_Y, 0);
    EXPECT_EXIT(build_ils_beacon_lists(), testing::ExitedWithCode(10), "Run out of room in ILS beacon list");
}

}  // namespace
}  // namespace vyr
