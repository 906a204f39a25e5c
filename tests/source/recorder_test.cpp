/*
 * Tests the flight event recorder through its global state. Records are read back by walking the
 * linked blocks from first_event_block and skipping free slots, and each test starts and ends with
 * reset_flight_records. The tests check that consecutive delta times merge, that a full block
 * links a second one, that the position track is thinned by distance, and that the record writers
 * fill their fields.
 */
#include "source/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyr {
namespace {

// Gathers the used records of every block in chain order; RECORD_FREE slots, such as the unfilled
// tail of the last block, are skipped.
std::vector<FlightEventRecord> all_records() {
    std::vector<FlightEventRecord> records;
    for (const FlightEventBlock* block = first_event_block; block; block = block->next)
        for (const FlightEventRecord& record : block->records)
            if (record.kind != RECORD_FREE) records.push_back(record);
    return records;
}

int block_count() {
    int count = 0;
    for (const FlightEventBlock* block = first_event_block; block; block = block->next) ++count;
    return count;
}

// Resetting both before and after each test keeps the global block chain, counters and track point
// from carrying over between tests.
class Recorder : public testing::Test {
protected:
    void SetUp() override { reset_flight_records(); }
    void TearDown() override { reset_flight_records(); }
};

TEST_F(Recorder, ConsecutiveDeltaTimesMergeUntilAnotherKindComesBetween) {
    // 6 and 7 merge into one record of 13 ticks; the position record in between makes 3 and 4
    // start a new record of 7.
    record_delta_time(6);
    record_delta_time(7);
    record_player_position(200000, 0);
    record_delta_time(3);
    record_delta_time(4);
    const auto records = all_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, RECORD_DELTA_TIME);
    EXPECT_EQ(recorded_ticks(records[0]), 13);
    EXPECT_EQ(records[1].kind, RECORD_PLAYER_POSITION);
    EXPECT_EQ(recorded_ticks(records[2]), 7);
    EXPECT_EQ(event_record_count, 3) << "a merge counts nothing";
}

TEST_F(Recorder, TheThousandAndFirstRecordStartsALinkedSecondBlockWithoutMerging) {
    // One delta time, RECORDS_PER_BLOCK - 2 waypoint records and the delta time of 5 fill the
    // first block exactly, so the 5 lands in its last slot.
    record_delta_time(1);
    for (int i = 2; i < RECORDS_PER_BLOCK; ++i) record_waypoint_achieved(nullptr);
    record_delta_time(5);
    EXPECT_EQ(block_count(), 1);
    // The block is full: the last record there is the delta time just written.
    record_delta_time(2);
    ASSERT_EQ(block_count(), 2);
    const FlightEventBlock* second = first_event_block->next;
    EXPECT_EQ(second->previous, first_event_block);
    EXPECT_EQ(first_event_block->previous, nullptr);
    EXPECT_EQ(second->records[0].kind, RECORD_DELTA_TIME);
    EXPECT_EQ(recorded_ticks(second->records[0]), 2);
    EXPECT_EQ(recorded_ticks(first_event_block->records[RECORDS_PER_BLOCK - 1]), 5);
    EXPECT_EQ(event_record_count, RECORDS_PER_BLOCK + 1);
}

TEST_F(Recorder, TheTrackRecordsAPositionOnce500FeetAway) {
    // The first step is 127999 on both axes, about 181000 away diagonally, yet it is not recorded.
    // The threshold is therefore 128000 on either axis from the last recorded point, with the
    // track starting at 0,0. For example, 255999 is only 127999 past 128000.
    const struct {
        int32_t x, y;
        bool recorded;
    } steps[] = {{127999, 127999, false}, {128000, 0, true},  {255999, 1, false},
                 {128000, 128000, true},  {0, 128000, true},  {-127999, 128000, false}};
    int expected = 0;
    for (const auto& step : steps) {
        record_player_position(step.x, step.y);
        expected += step.recorded;
        EXPECT_EQ(position_record_count, expected) << step.x << ", " << step.y;
    }
}

TEST_F(Recorder, ANewFlightsTrackStartsWhereverTheLastOneEnded) {
    record_player_position(50'000'000, 50'000'000);
    reset_flight_records();
    EXPECT_EQ(first_event_block, nullptr);
    EXPECT_EQ(event_record_count, 0);
    // Close to where the last flight ended, but 500 ft from the start of the world.
    record_player_position(50'000'000 + 1000, 50'000'000);
    EXPECT_EQ(position_record_count, 1) << "the last flight's end would have held this back";
}

TEST_F(Recorder, WritersFillTheirFields) {
    record_player_landed(6, 100, 200);
    record_killed_by_drone(77, 3);
    const auto records = all_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, RECORD_PLAYER_LANDED);
    EXPECT_EQ(recorded_landing_grade(records[0]), 6);
    EXPECT_EQ(recorded_point(records[0]).x, 100);
    EXPECT_EQ(recorded_point(records[0]).y, 200);
    EXPECT_EQ(records[1].kind, RECORD_KILLED_BY_DRONE);
    EXPECT_EQ(records[1].reference, 77);
    EXPECT_EQ(recorded_weapon(records[1]), 3);
}

}  // namespace
}  // namespace vyr
