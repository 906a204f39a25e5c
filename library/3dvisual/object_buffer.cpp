/*
 * Collects a frame's drawable items and draws them in order, farthest key first. Nodes come from a
 * fixed pool in order. queue_buffer_node files each node in one of three places: the flat list,
 * the rear list (negative key), or a bucket chosen from its key and kept sorted by falling key.
 * flush_object_buffer draws the flat list, then the buckets from last to first, then the rear
 * list, each node through the drawer of its type. reset_object_buffer reclaims the whole pool, so
 * it must run before a frame allocates nodes.
 */
#include "library/3dvisual/object_buffer.h"

#include <algorithm>

#include "library/3dvisual/clouds.h"
#include "library/3dvisual/explosions.h"
#include "library/3dvisual/fireballs.h"
#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/mobile.h"
#include "library/3dvisual/objects.h"
#include "library/3dvisual/scars.h"
#include "library/3dvisual/smoke.h"
#include "library/3dvisual/terrain_accel.h"
#include "library/3dvisual/terrain_soft.h"
#include "library/debug/fatal.h"
#include "library/graphics/screen.h"

namespace vyr {

namespace {

// The type whose drawer depends on accelerator_flag, tested at each draw.
void draw_terrain_node(BufferNode* node) {
    if (accelerator_flag) draw_terrain_node_accel(node);
    else draw_terrain_node_soft(node);
}

// Handed out from the front; object_buffer_count is how many are in use until the next reset.
BufferNode pool[MAX_BUFFER_NODES];
int object_buffer_count = 0;
int object_buffer_back_count = 0;
// Each list runs from the largest key down, so larger keys are drawn first within a bucket.
BufferNode* buckets[BUFFER_BUCKETS];
BufferNode* rear_list = nullptr;
// Ground objects with no height, drawn before everything else in the reverse order of queuing.
BufferNode* flat_list = nullptr;

bool is_flat_ground_object(const BufferNode& node) {
    if (node.type != NODE_GROUND_OBJECT) return false;
    const ObjectHeader* header = get_object_header(node.payload[0]);
    return header && header->box_max_z == 0;
}

// True when `node` is drawn before `other`, which is already in the bucket, for an equal key. A
// shadow filed after its caster, at the caster's key, still goes under it.
bool wins_tie(const BufferNode& node, const BufferNode& other) {
    // The shadow wins only against the mobile object that casts it, so it is drawn first and ends
    // up beneath it.
    if (node.type == NODE_SHADOW) return other.type == NODE_MOBILE_OBJECT && other.object == node.object;
    return node.type == NODE_TERRAIN && other.type == NODE_TERRAIN && node.payload[4] > other.payload[4];
}

// A node with an out-of-range type is reported and skipped, if report_fatal_error returns.
void draw_list(BufferNode* head) {
    for (BufferNode* node = head; node; node = node->next) {
        if (node->type < 0 || node->type >= BUFFER_NODE_TYPES) {
            report_fatal_error("Unknown object type.", __FILE__, __LINE__);
            continue;
        }
        buffer_drawers[node->type](node);
    }
}

}  // namespace

// Indexed by node type, so its order must follow the node type constants.
BufferDrawer buffer_drawers[BUFFER_NODE_TYPES] = {
    draw_terrain_node, draw_ground_object, draw_mobile_object, draw_mobile_shadow, draw_ground_scar,
    draw_explosion,    draw_smoke,         draw_haze,          draw_fireball,      draw_cloud_polygon,
};

void reset_object_buffer() {
    object_buffer_count = 0;
    object_buffer_back_count = 0;
    std::fill(std::begin(buckets), std::end(buckets), nullptr);
    rear_list = nullptr;
    flat_list = nullptr;
}

// Null once the pool is full; the caller must then drop the item.
BufferNode* alloc_buffer_node() {
    if (object_buffer_count >= MAX_BUFFER_NODES) return nullptr;
    return &pool[object_buffer_count++];
}

int find_buffer_bucket(int32_t key) {
    if (key < 0) return -1;
    // Finer buckets for small keys, coarser for large: key 5000 gives 5000 >> 12 = 1, and key 2^21
    // gives 32 + 256 = 288. Keys from 2^26 up share the last bucket; a negative key gives -1.
    if (key < (1 << 20)) return key >> 12;
    if (key < (1 << 24)) return (key >> 16) + 256;
    if (key < (1 << 26)) return (key >> 18) + 512;
    return BUFFER_BUCKETS - 1;
}

void queue_buffer_node(BufferNode* node) {
    // Tested before the key, so a flat ground object is never sorted, even with a negative key.
    if (is_flat_ground_object(*node)) {
        node->next = flat_list;
        flat_list = node;
        return;
    }
    const int bucket = find_buffer_bucket(node->key);
    if (bucket < 0) {
        node->next = rear_list;
        rear_list = node;
        ++object_buffer_back_count;
        return;
    }
    insert_bucket_node(node, bucket);
}

void insert_bucket_node(BufferNode* node, int bucket) {
    BufferNode** link = &buckets[bucket];
    // Skips every node with a larger key and, at an equal key, every node the new one doesn't win
    // against. Equal keys therefore keep their queuing order unless wins_tie says otherwise.
    while (*link && ((*link)->key > node->key || ((*link)->key == node->key && !wins_tie(*node, **link))))
        link = &(*link)->next;
    node->next = *link;
    *link = node;
}

void flush_object_buffer() {
    // No type check here: every node on this list passed is_flat_ground_object.
    for (BufferNode* node = flat_list; node; node = node->next) buffer_drawers[NODE_GROUND_OBJECT](node);
    for (int bucket = BUFFER_BUCKETS - 1; bucket >= 0; --bucket) draw_list(buckets[bucket]);
    draw_list(rear_list);
}

int get_object_buffer_count() { return object_buffer_count; }
int get_object_buffer_back_count() { return object_buffer_back_count; }

}  // namespace vyr
