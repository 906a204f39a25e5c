/*
 * Tests that encode_net_message lays each message kind into a fixed block at fixed byte offsets,
 * with 32-bit words written low byte first and every unlisted byte zero. They also check that
 * decode_net_message reads the same values back from a NetPacket. Expected layouts are lists of
 * Field runs, and packet_of and word_at build packets and read words. The last test decodes a
 * fixture directory of malformed datagrams, each named for its drop reason. It checks that
 * decoding fails and that exactly that reason's counter in net_drop_counts rises by one.
 */
#include "source/sknet/net_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "source/weapons/target.h"
#include "tests/support/paths.h"

namespace vyr {
namespace {

// A run of expected bytes starting at offset in the encoded block, used to build or check a layout
// piece by piece.
struct Field {
    int offset;
    std::vector<uint8_t> bytes;
};

TEST(NetDecoder, BlocksAreWrittenByteForByteAndReadBack) {
    struct Case {
        NetMessage message;
        std::vector<Field> fields;  // every other byte of the 488 is zero
    };
    const std::vector<uint8_t> alpha = {'A', 'L', 'P', 'H', 'A'};
    // Eight letters fill offsets 4 to 11 with no terminator written, since the sender word begins
    // at 16.
    const std::vector<uint8_t> eight = {'B', 'R', 'A', 'V', 'O', 'B', 'R', 'A'};
    // Worked example: the first announce puts its sender 3 at 16, -1 at 72 as four 0xFF bytes, and
    // 606 (0x25E) at 76 as 0x5E, 0x02, 0, 0.
    const Case cases[] = {
        {{NET_MSG_ANNOUNCE, "ALPHA", 3, 0, -1, 606}, {{0, {2, 0, 0, 0}}, {4, alpha}, {16, {3, 0, 0, 0}}, {72, {0xFF, 0xFF, 0xFF, 0xFF}}, {76, {0x5E, 2, 0, 0}}}},
        {{NET_MSG_ANNOUNCE, "ALPHA", -1, 0, 1, 0}, {{0, {2, 0, 0, 0}}, {4, alpha}, {16, {0xFF, 0xFF, 0xFF, 0xFF}}, {72, {1, 0, 0, 0}}}},
        {{NET_MSG_ANNOUNCE_REPLY, "BRAVOBRA", 15, 0, 0, 0}, {{0, {3, 0, 0, 0}}, {4, eight}, {16, {15, 0, 0, 0}}}},
        {{NET_MSG_NODE_COUNT, "", 0, 0, 0, 0}, {{0, {4, 0, 0, 0}}}},
        {{NET_MSG_PLAYER_NAME, "ALPHA", 1, 0, 0, 0}, {{0, {5, 0, 0, 0}}, {4, alpha}, {16, {1, 0, 0, 0}}}},
        {{NET_MSG_PLAYER_QUIT, "ALPHA", 7, 0, 0, 0}, {{0, {19, 0, 0, 0}}, {4, alpha}, {16, {7, 0, 0, 0}}}},
        {{.code = NET_MSG_CHAT, .name = "ALPHA", .sender = 2, .text = "hello"},
         {{0, {41, 0, 0, 0}}, {4, alpha}, {16, {2, 0, 0, 0}}, {24, {'h', 'e', 'l', 'l', 'o'}}}},
        {{.code = NET_MSG_NETWORK_OPTIONS, .name = "ALPHA", .options = {1, 0, 0, 1, 1}},
         {{0, {6, 0, 0, 0}}, {4, alpha}, {24, {1, 0, 0, 0}}, {36, {1, 0, 0, 0}}, {40, {1, 0, 0, 0}}}},
        {{.code = NET_MSG_WIND, .name = "ALPHA", .wind_speed = 20, .wind_direction = 0xC0000000u},
         {{0, {8, 0, 0, 0}}, {4, alpha}, {68, {20, 0, 0, 0}}, {72, {0, 0, 0, 0xC0}}}},
        {{NET_MSG_READY, "ALPHA", 2, 0, 0, 0}, {{0, {9, 0, 0, 0}}, {4, alpha}, {16, {2, 0, 0, 0}}}},
        {{NET_MSG_START_FLIGHT, "", -1, 0, 0, 0}, {{0, {37, 0, 0, 0}}}},  // the code alone: no sender
        {{.code = NET_MSG_TWO_PLAYER_STATE, .name = "ALPHA", .sender = 1, .two_player_state = {1, 2, 3}},
         {{0, {25, 0, 0, 0}}, {4, alpha}, {16, {1, 0, 0, 0}}, {24, {1, 2, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.code);
        uint8_t block[NET_MESSAGE_SIZE];
        // Filling with 0xCC rather than zero makes any byte the encoder leaves unwritten differ
        // from the zero expected there.
        std::memset(block, 0xCC, sizeof block);
        ASSERT_EQ(encode_net_message(c.message, block), NET_MESSAGE_SIZE);
        std::vector<uint8_t> expected(NET_MESSAGE_SIZE, 0);
        // Each Field is overlaid onto an all-zero block, so the compare also proves that every
        // unlisted byte is zero.
        for (const Field& field : c.fields) std::copy(field.bytes.begin(), field.bytes.end(), expected.begin() + field.offset);
        EXPECT_EQ(std::vector<uint8_t>(block, block + NET_MESSAGE_SIZE), expected);

        NetPacket packet = {};
        std::memcpy(packet.data, block, sizeof block);
        packet.length = NET_MESSAGE_SIZE;
        // Node 9 differs from every sender in the cases, so copying the node and taking it for a
        // -1 announce both show up in the read.
        packet.node = 9;
        NetMessage read;
        ASSERT_TRUE(decode_net_message(packet, read));
        EXPECT_STREQ(read.name, c.message.name);
        // For example, the second announce sends -1 and reads back 9, while START_FLIGHT's -1
        // stays -1 because it is no announce.
        EXPECT_EQ(read.sender, c.message.sender == -1 && c.message.code == NET_MSG_ANNOUNCE ? 9 : c.message.sender)
            << "an announce numbered -1 speaks for its node";
        EXPECT_EQ(read.node, 9);
        EXPECT_STREQ(read.text, c.message.text);
        // Team and aircraft object are compared only for announces, the only cases that set them.
        if (c.message.code == NET_MSG_ANNOUNCE) {
            EXPECT_EQ(read.team, c.message.team);
            EXPECT_EQ(read.aircraft_object, c.message.aircraft_object);
        }
        EXPECT_EQ(std::vector<int32_t>(read.options, read.options + NET_OPTION_WORDS),
                  std::vector<int32_t>(c.message.options, c.message.options + NET_OPTION_WORDS));
        EXPECT_EQ(read.wind_speed, c.message.wind_speed);
        EXPECT_EQ(read.wind_direction, c.message.wind_direction);
        // The two-player state is compared as raw bytes over its whole fixed size, not as a
        // string.
        EXPECT_EQ(std::memcmp(read.two_player_state, c.message.two_player_state, TWO_PLAYER_STATE_SIZE), 0);
    }
}

// The caller keeps length within packet.data, since memcpy copies length bytes unchecked.
NetPacket packet_of(const uint8_t* block, int length) {
    NetPacket packet = {};
    std::memcpy(packet.data, block, size_t(length));
    packet.length = length;
    return packet;
}

// memcpy avoids an unaligned read and yields host byte order, which matches the encoder's
// low-byte-first words on a little-endian host.
int32_t word_at(const uint8_t* block, int offset) {
    int32_t value;
    std::memcpy(&value, block + offset, 4);
    return value;
}

TEST(NetDecoder, TheMenuItemAndTheTwoPlayerSettingsTravelAtTheirOffsets) {
    NetMessage item = {NET_MSG_MENU_ITEM, "ALPHA", 1, 0, 0, 0};
    item.item = 18;
    item.event = {EV_SELECT, 4, 25, 0, 900};
    uint8_t block[NET_MESSAGE_SIZE];
    ASSERT_EQ(encode_net_message(item, block), NET_MESSAGE_SIZE);
    // The item word sits at 44 and the event's five words follow from 48 through 64.
    EXPECT_EQ(word_at(block, 44), 18);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(word_at(block, 48 + 4 * i), (std::vector<int32_t>{EV_SELECT, 4, 25, 0, 900}[size_t(i)]));
    NetMessage read;
    ASSERT_TRUE(decode_net_message(packet_of(block, NET_MESSAGE_SIZE), read));
    EXPECT_EQ(read.item, 18);
    EXPECT_EQ(read.event.x, 25);
    EXPECT_EQ(read.event.time, 900);

    NetMessage settings = {NET_MSG_TWO_PLAYER_SETTINGS, "ALPHA", 1, 0, 0, 0};
    const int32_t chosen[5] = {2, 1, 3, 1, 0};
    std::copy(std::begin(chosen), std::end(chosen), settings.settings);
    // Worked layout: the code 40 at 0, then the five chosen settings as words at 4, 8, 12, 16 and
    // 20.
    ASSERT_EQ(encode_net_message(settings, block), 24) << "no name and no sender number";
    EXPECT_EQ(std::vector<uint8_t>(block, block + 24),
              (std::vector<uint8_t>{40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    block[9] = 0xAB;  // the sender's screen keeps position, start time and difficulty as bytes
    block[17] = 0xCD;
    // Bytes 9 and 17 turn the words at 8 and 16 into 0xAB01 and 0xCD01, yet settings 1 and 3 still
    // read as 1, so the decoder takes only their low bytes.
    ASSERT_TRUE(decode_net_message(packet_of(block, 24), read));
    EXPECT_EQ(std::vector<int32_t>(read.settings, read.settings + 5), (std::vector<int32_t>{2, 1, 3, 1, 0}));
    EXPECT_EQ(read.sender, -1) << "byte 16 is the start time here";
}

// Fields of the in-flight blocks at their offsets, and the values read back as the receivers
// may take them.
TEST(NetDecoder, FlightBlocksKeepTheirFieldsAtTheirOffsets) {
    // Worked bytes: speed 450 is 0x1C2 at 72 as 0xC2, 1, and TARGET_MOBILE appears at 472 as 2.
    NetMessage state = {NET_MSG_PLAYER_STATE, "ALPHA", 2, 0, 0, 0};
    state.pose.position = {1, 2, 3};
    state.pose.matrix.m[2][2] = 99;
    state.speed = 450;
    state.target_kind = TARGET_MOBILE;
    state.target_data[0] = 5;
    state.target_data[1] = 7;
    NetMessage launch = {NET_MSG_WEAPON_LAUNCH, "ALPHA", 2, 0, 0, 0};
    launch.weapon = 21;
    launch.round_random = 1234;
    NetMessage client = {NET_MSG_CLIENT_STATE, "ALPHA", 2, 0, 0, 0};
    client.stamp = 0.25;
    NetMessage kills = {NET_MSG_KILL_LIST, "ALPHA", 2, 0, 0, 0};
    kills.kill_count = 1;
    kills.kills[0] = {-2, 9, 3};
    NetMessage ground = {NET_MSG_GROUND_KILL_LIST, "ALPHA", 2, 0, 0, 0};
    ground.kill_count = 1;
    ground.ground_kills[0] = {100, 200, 2, {7, 8, 9}};
    // Unlike the first test, only the listed runs are checked, so bytes elsewhere may hold
    // anything.
    const struct {
        NetMessage message;
        std::vector<Field> fields;
    } cases[] = {
        {state, {{24, {1, 0, 0, 0}}, {68, {99, 0, 0, 0}}, {72, {0xC2, 1, 0, 0}}, {472, {2, 0, 0, 0}}, {476, {5, 0, 0, 0}}, {480, {7, 0, 0, 0}}}},
        {launch, {{96, {21, 0, 0, 0}}, {116, {0xD2, 4, 0, 0}}}},
        {client, {{80, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}}}},
        {kills, {{24, {1}}, {26, {0xFE, 0xFF, 9, 3}}}},
        {ground, {{24, {1}}, {28, {100, 0, 0, 0, 200, 0, 0, 0, 2, 7, 8, 9}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.code);
        uint8_t block[NET_MESSAGE_SIZE];
        ASSERT_EQ(encode_net_message(c.message, block), NET_MESSAGE_SIZE);
        // Each run is compared alone, and the offset is reported on failure to locate a shifted
        // field.
        for (const Field& field : c.fields)
            EXPECT_EQ(std::vector<uint8_t>(block + field.offset, block + field.offset + field.bytes.size()), field.bytes)
                << "at " << field.offset;
        NetMessage read;
        ASSERT_TRUE(decode_net_message(packet_of(block, NET_MESSAGE_SIZE), read));
        // Each case leaves the other message kinds' fields zero, so these compares test both the
        // carried field and the zeros around it.
        EXPECT_EQ(read.pose.position.y, c.message.pose.position.y);
        EXPECT_EQ(read.pose.matrix.m[2][2], c.message.pose.matrix.m[2][2]);
        EXPECT_EQ(read.speed, c.message.speed);
        EXPECT_EQ(read.target_data[1], c.message.target_data[1]);
        EXPECT_EQ(read.round_random, c.message.round_random);
        EXPECT_EQ(read.stamp, c.message.stamp);
        EXPECT_EQ(read.kills[0].index, c.message.kills[0].index);
        EXPECT_EQ(read.ground_kills[0].padding[2], c.message.ground_kills[0].padding[2]);
    }

    // Values no receiver takes as they are: a kill kind outside 1..3 is left to derive, and a
    // fixed point, which carries nothing, is no target.
    uint8_t block[NET_MESSAGE_SIZE];
    // Kind 9 lies outside 1..3, so it is expected back as 0 rather than as sent.
    kills.kills[0].kind = 9;
    encode_net_message(kills, block);
    NetMessage read;
    ASSERT_TRUE(decode_net_message(packet_of(block, NET_MESSAGE_SIZE), read));
    EXPECT_EQ(read.kills[0].kind, 0);
    // The state is re-encoded with only the target kind changed, and the fixed point must decode
    // as TARGET_NONE.
    state.target_kind = TARGET_FIXED_POINT;
    encode_net_message(state, block);
    ASSERT_TRUE(decode_net_message(packet_of(block, NET_MESSAGE_SIZE), read));
    EXPECT_EQ(read.target_kind, TARGET_NONE);
}

// Each malformed datagram is named for the reason it must be dropped under; those named "not-"
// are well formed, and dropped by the receiver for where and from whom they come.
TEST(NetDecoder, TheMalformedCorpusIsDroppedUnderItsReasons) {
    // The file name's prefix selects the reason, for example "short-..." expects NET_DROP_SHORT.
    const std::map<std::string, NetDropReason> reasons = {
        {"short", NET_DROP_SHORT}, {"unknown-code", NET_DROP_UNKNOWN_CODE}, {"bad-sender", NET_DROP_BAD_SENDER},
        {"bad-value", NET_DROP_BAD_VALUE}};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VYR_FIXTURES_DIR) + "/net_malformed")) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        NetPacket packet = {};
        // Files longer than packet.data are cut to its size and keep that length.
        packet.length = int32_t(std::min(bytes.size(), sizeof packet.data));
        std::copy_n(bytes.begin(), packet.length, packet.data);
        NetMessage message;
        // Files named "not-" must decode, and they are not counted toward the minimum below.
        if (name.rfind("not-", 0) == 0) {
            EXPECT_TRUE(decode_net_message(packet, message));
            continue;
        }
        // Each prefix is distinct, so at most one entry matches, and a file matching none fails
        // the test.
        auto reason = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return name.rfind(r.first, 0) == 0; });
        ASSERT_NE(reason, reasons.end()) << "a corpus file names its reason";
        // The counters are global and cumulative, so they are snapshotted to compare the change
        // this one decode causes.
        int32_t before[NET_DROP_REASONS];
        std::copy(std::begin(net_drop_counts), std::end(net_drop_counts), before);
        EXPECT_FALSE(decode_net_message(packet, message));
        // Exactly the named reason rises by one and every other counter by zero, so a drop charged
        // to the wrong reason fails.
        for (int r = 0; r < NET_DROP_REASONS; ++r) EXPECT_EQ(net_drop_counts[r] - before[r], r == reason->second ? 1 : 0);
        ++files;
    }
    // An empty fixture directory would pass every loop check, so at least ten malformed files must
    // be seen.
    EXPECT_GE(files, 10);
}

}  // namespace
}  // namespace vyr
