/*
 * Checks the per-frame object buffer by making every drawer append its node to `recorded`, so a
 * flush's draw order can be compared with an expected list. The fixture also installs its own
 * three-entry object table, in which header 1 has box_max_z 0 and header 2 has 512. After each
 * test it restores the saved drawers, table and count. Nodes are taken from the pool, filled and
 * queued through `queue`, and reset_object_buffer runs on both sides so that no node outlives its
 * test.
 */
#include "library/3dvisual/object_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "library/3dvisual/objects.h"

namespace vyr {
namespace {

// Shared by the fixture and `record`, and cleared in SetUp so that each test starts with nothing
// recorded.
std::vector<const BufferNode*> recorded;

void record(BufferNode* node) { recorded.push_back(node); }

// Every drawer records into `recorded`; object 1 is flat, object 2 stands up.
class ObjectBuffer : public testing::Test {
protected:
    void SetUp() override {
        std::copy(std::begin(buffer_drawers), std::end(buffer_drawers), saved);
        // Every node type now records instead of drawing, so order can be checked without a
        // screen.
        std::fill(std::begin(buffer_drawers), std::end(buffer_drawers), record);
        flat.box_max_z = 0;
        standing.box_max_z = 512;
        // The real table and count are kept so that TearDown can put them back.
        saved_table = object_table;
        saved_count = object_count;
        object_table = headers;
        object_count = 3;
        recorded.clear();
        reset_object_buffer();
    }

    void TearDown() override {
        std::copy(std::begin(saved), std::end(saved), buffer_drawers);
        object_table = saved_table;
        object_count = saved_count;
        reset_object_buffer();
    }

    // In these tests, payload word 0 picks the header of a ground-object node, and word 4 orders
    // terrain nodes that share a key.
    BufferNode* queue(int32_t type, int32_t key, int32_t word0 = 0, int32_t word4 = 0) {
        BufferNode* node = alloc_buffer_node();
        node->type = type;
        node->key = key;
        node->payload[0] = word0;
        node->payload[4] = word4;
        queue_buffer_node(node);
        return node;
    }

    BufferDrawer saved[BUFFER_NODE_TYPES];
    ObjectHeader flat{}, standing{};
    // Slot 0 is null so that indices match object numbers; with object_count 3, only 1 and 2 are
    // objects.
    ObjectHeader* headers[3] = {nullptr, &flat, &standing};
    ObjectHeader** saved_table = nullptr;
    int32_t saved_count = 0;
};

// Below 2^20 each bucket spans 4096 keys, so 4095 falls in bucket 0, 4096 in 1 and 2^20 - 1 in
// 255. From 2^20 the numbering jumps to 272, keys of 2^26 and above stay at 767, and a negative
// key gives -1.
TEST_F(ObjectBuffer, KeysMapToBucketsThatWidenWithDistance) {
    const struct {
        int32_t key;
        int bucket;
    } cases[] = {{-1, -1},         {0, 0},           {4095, 0},        {4096, 1},        {(1 << 20) - 1, 255},
                 {1 << 20, 272},   {(1 << 24) - 1, 511}, {1 << 24, 576}, {(1 << 26) - 1, 767}, {1 << 26, 767},
                 {0x7fffffff, 767}};
    for (const auto& c : cases) EXPECT_EQ(find_buffer_bucket(c.key), c.bucket) << c.key;
}

// Flat objects come first, farthest key first, even when the key is negative (2^24, then -500).
// Next come the rest by bucket, far to near: 0x7fffffff, 2^26, 2^20, 0. Last are the two negative
// keys that are not flat, -100 before -1.
TEST_F(ObjectBuffer, FlushDrawsFlatObjectsThenFarToNearThenBehindTheEye) {
    BufferNode* near = queue(NODE_SMOKE, 0);
    BufferNode* behind_first = queue(NODE_EXPLOSION, -1);
    BufferNode* far = queue(NODE_MOBILE_OBJECT, 1 << 26);
    BufferNode* farther = queue(NODE_HAZE, 0x7fffffff);  // the same bucket, sorted by key
    BufferNode* flat_behind = queue(NODE_GROUND_OBJECT, -500, 1);
    BufferNode* standing_object = queue(NODE_GROUND_OBJECT, 1 << 20, 2);
    BufferNode* flat_far = queue(NODE_GROUND_OBJECT, 1 << 24, 1);
    BufferNode* behind_last = queue(NODE_CLOUD, -100);

    flush_object_buffer();
    const std::vector<const BufferNode*> want = {flat_far, flat_behind, farther, far, standing_object,
                                                 near,     behind_last, behind_first};
    EXPECT_EQ(recorded, want);
    // The count covers every node taken from the pool this frame.
    EXPECT_EQ(get_object_buffer_count(), 8);
    // Only behind_first and behind_last count here; flat_behind's key of -500 does not.
    EXPECT_EQ(get_object_buffer_back_count(), 2) << "a flat object is not counted behind the eye";
}

// Terrain at key 9000 is drawn before the nodes at 5000. Among the terrain nodes, word 4 of 20
// goes before 10, and the two with 20 keep their queue order, as do smoke and haze.
TEST_F(ObjectBuffer, EqualKeysKeepQueueOrderExceptTerrainByItsTieBreak) {
    BufferNode* a = queue(NODE_SMOKE, 5000);
    BufferNode* b = queue(NODE_HAZE, 5000);
    BufferNode* low = queue(NODE_TERRAIN, 9000, 0, 10);
    BufferNode* high = queue(NODE_TERRAIN, 9000, 0, 20);
    BufferNode* last = queue(NODE_TERRAIN, 9000, 0, 20);
    flush_object_buffer();
    const std::vector<const BufferNode*> want = {high, last, low, a, b};
    EXPECT_EQ(recorded, want);
}

TEST_F(ObjectBuffer, ThePoolHoldsOneFrameOfNodes) {
    // The count rises with each allocation, whether or not the node is queued.
    for (int i = 0; i < MAX_BUFFER_NODES; ++i) ASSERT_NE(alloc_buffer_node(), nullptr) << i;
    EXPECT_EQ(alloc_buffer_node(), nullptr);
    EXPECT_EQ(get_object_buffer_count(), MAX_BUFFER_NODES);
    // Reset returns the whole pool for the next frame.
    reset_object_buffer();
    EXPECT_EQ(get_object_buffer_count(), 0);
    EXPECT_NE(alloc_buffer_node(), nullptr);
    flush_object_buffer();
    EXPECT_TRUE(recorded.empty()) << "taken but not filed, so not drawn";
}

}  // namespace
}  // namespace vyr
