/*
 * Builds small trees of ObjectInstance nodes with poses, breaks them into fragments with
 * spawn_fragments, and follows the fragments through update_world_effects and queue_fragments. The
 * tests check the order nodes take in the fragment ring and what each fragment copies from its
 * node. They also cover the launch velocity and spin axis, wrap-around when a tree has more nodes
 * than MAX_FRAGMENTS, falling to rest on the ground, and the fatal exit on an unknown kind.
 */
#include "library/3dvisual/fragments.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "library/maths/random.h"
#include "tests/library/3dvisual/effect_scene.h"

namespace vyr {
namespace {

// Named a tenth of a second by the tests and passed to update_world_effects as the elapsed time.
constexpr int32_t TENTH_SECOND = 0x7FFFFFFF / 10;

class Fragments : public EffectScene {
protected:
    // Every node sits at the same point 2000 ft up, turned by the same rotation, so fragments can
    // be compared with the root's pose. state_mask is type * 3 so that its copy can be told apart
    // from the type.
    ObjectInstance* node(int32_t type, std::vector<ObjectInstance*> children = {}) {
        // Deques keep earlier poses, instances and child lists at fixed addresses as more are
        // added, so the pointers stored in instances stay valid.
        Pose& pose = poses.emplace_back();
        pose.position = ahead(5000, 2000 * FOOT);
        build_z_rotation(0x10000000, pose.matrix);
        ObjectInstance& instance = instances.emplace_back();
        instance.object_type = type;
        instance.state_mask = uint32_t(type) * 3;
        instance.pose = &pose;
        std::vector<ObjectInstance*>& slots = child_lists.emplace_back(std::move(children));
        // sub_instances points into the stored vector, so children must exist before their parent,
        // as the nested node calls ensure.
        instance.sub_instances = slots.data();
        instance.count = int32_t(slots.size());
        return &instance;
    }

    std::deque<Pose> poses;
    std::deque<ObjectInstance> instances;
    std::deque<std::vector<ObjectInstance*>> child_lists;
};

TEST_F(Fragments, EveryNodeOfATreeFliesOffRootFirstAndDepthFirst) {
    // Root 1 has children 2 (with child 3), a null slot and 4. The null slot is skipped, and
    // root-first, depth-first order gives types 1, 2, 3, 4.
    ObjectInstance* root = node(1, {node(2, {node(3)}), nullptr, node(4)});
    spawn_fragments(root);
    ASSERT_EQ(fragment_cursor, 4);
    for (int i = 0; i < 4; ++i) {
        const Fragment& f = fragments[i];
        EXPECT_EQ(f.kind, 1);
        EXPECT_EQ(f.instance.object_type, i + 1);
        EXPECT_EQ(f.instance.state_mask, uint32_t(i + 1) * 3);
        // Each fragment's instance points at the fragment's own pose and carries no children,
        // unlike its node.
        EXPECT_EQ(f.instance.pose, &f.pose);
        EXPECT_EQ(f.instance.count, 0);
        EXPECT_EQ(f.instance.flags, INSTANCE_INACTIVE);
        EXPECT_EQ(f.pose.position.z, root->pose->position.z);
        EXPECT_EQ(f.pose.matrix.m[0][0], root->pose->matrix.m[0][0]);
        EXPECT_GE(f.velocity.z, 0) << "never launched downwards";
        EXPECT_LT(estimate_distance_3d(f.velocity.x, f.velocity.y, f.velocity.z), 19200 + 600);
        // Components are shifted down 8 bits before measuring, so a length near 1 << 23 means an
        // axis near 1 << 31 long.
        const int32_t axis = measure_distance_3d(f.spin_axis.x >> 8, f.spin_axis.y >> 8, f.spin_axis.z >> 8);
        EXPECT_NEAR(axis, 1 << 23, 1 << 12) << "a unit spin axis";
    }
}

TEST_F(Fragments, ATreeOfSeventyNodesKeepsItsLastSixtyFour) {
    std::vector<ObjectInstance*> leaves;
    for (int i = 1; i < 70; ++i) leaves.push_back(node(i));
    spawn_fragments(node(0, leaves));
    // The ring wraps after 64 nodes: nodes 64 to 69 overwrite slots 0 to 5, and the cursor ends at
    // 6.
    EXPECT_EQ(fragment_cursor, 70 - MAX_FRAGMENTS);
    for (int slot = 0; slot < MAX_FRAGMENTS; ++slot)
        EXPECT_EQ(fragments[slot].instance.object_type, slot < 6 ? MAX_FRAGMENTS + slot : slot) << slot;
}

TEST_F(Fragments, AFragmentFallsAndComesToRestOnLand) {
    spawn_fragments(node(7));
    Fragment& f = fragments[0];
    // Zero launch velocity, so the first step shows gravity alone.
    f.velocity = {0, 0, 0};
    const int32_t start = f.pose.position.z;
    update_world_effects(TENTH_SECOND);
    EXPECT_EQ(f.velocity.z, -819) << "a tenth of a second of gravity";
    EXPECT_LT(f.pose.position.z, start);
    // Allows up to 200 tenth-second steps to fall from 2000 ft; the loop stops as soon as the
    // vertical speed is zero.
    for (int step = 0; step < 200 && f.velocity.z != 0; ++step) update_world_effects(TENTH_SECOND);
    EXPECT_EQ(f.kind, 1) << "still drawn";
    EXPECT_EQ(f.pose.position.z, 0);
    EXPECT_EQ(f.spin_rate, 0);
    // Once at rest, further updates leave the pose unchanged.
    const Pose rest = f.pose;
    update_world_effects(TENTH_SECOND);
    EXPECT_EQ(f.pose.position.x, rest.position.x);
    EXPECT_EQ(f.pose.position.z, rest.position.z);
    // A resting fragment is still queued for drawing as a mobile object.
    queue_fragments();
    EXPECT_EQ(queued(NODE_MOBILE_OBJECT), (std::vector<void*>{&f.instance}));
}

TEST_F(Fragments, AnUnknownKindIsFatal) {
    // Any slot holding kind 3 stops update_fragments, even one never spawned into.
    fragments[9].kind = 3;
    EXPECT_EXIT(update_fragments(), ::testing::ExitedWithCode(10), "Invalid fragment type\\.");
}

}  // namespace
}  // namespace vyr
