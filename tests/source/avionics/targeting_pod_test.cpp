/*
 * Exercises the targeting pod through its globals. Each test sets the pod, weapon and flight state
 * directly, then calls one pod entry point and checks the globals it leaves behind. The entry
 * points are a key press, update_targeting_pod, update_pod_track, set_pod_track_mode,
 * get_designated_ground_point and pod_ray_to_ground. Before every test, PodTest builds on
 * ThreatWorld by fitting a pod in the first sensor slot, switching to ground mode, showing the pod
 * page on the left display, selecting a GBU-12 and registering the pod key. Contacts made with
 * contact() live in a deque, so their addresses hold while link_contacts() threads them into the
 * ground radar's doubly linked list that update_pod_track walks.
 */
#include "source/avionics/targeting_pod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "source/radar/radar.h"
#include "tests/source/avionics/threat_world.h"

namespace vyr {
namespace {

// The key code that press() sends in these tests to set or drop the pod's ground point.
constexpr int KEY_ALT_SPACE = 0x1039;

class PodTest : public ThreatWorld {
protected:
    void SetUp() override {
        // Each state set here is a condition the key test below breaks in turn: the page and its
        // focus, and ground mode. The GBU-12 keeps manual tracking, which the key needs.
        ThreatWorld::SetUp();
        sensor_slots[0].sensor_type = SENSOR_TYPE_TARGETING_POD;
        toggle_air_ground_mode();  // ground mode
        left_mfd_page = MFD_POD;
        selected_weapon = WEAPON_GBU_12;
        register_pod_key();
    }

    // A tank `distance` away at `degrees` off the nose, lased when asked, in the contact list.
    Target* contact(int32_t distance, double degrees, bool lased) {
        Drone* d = tank(ENEMY, bearing(distance, degrees));
        // Only contacts flagged here count as lased when update_pod_track picks or steps a
        // designation.
        if (lased) d->mission_flags |= DRONE_FLAG_LASER_DESIGNATED;
        // The returned pointer stays valid as more contacts are added, because emplace_back on a
        // deque never moves existing elements. contacts.clear() invalidates every pointer handed
        // out before it.
        Target& t = contacts.emplace_back();
        t = {};
        t.kind = TARGET_MOBILE;
        t.object = &d->object;
        return &t;
    }
    // Links the contacts made so far, in order, as the ground radar's list.
    void link_contacts() {
        // Resetting both ends first lets a test relink after clearing contacts. It also leaves an
        // empty list when there are none, which WithNoContactsNothingIsDesignated relies on.
        ground_contact_head = ground_contact_tail = nullptr;
        for (Target& t : contacts) {
            // The first contact becomes the head and each later one hangs off the current tail, so
            // the list keeps creation order. For example, a, b, c gives head a, a.next b, c.prev
            // b, tail c.
            t.prev = ground_contact_tail;
            t.next = nullptr;
            (ground_contact_tail ? ground_contact_tail->next : ground_contact_head) = &t;
            ground_contact_tail = &t;
        }
    }
    // A mobile target with no position and no links. It sets designated_target or pod_target
    // directly without entering the contact list.
    static Target mobile(Drone* d) {
        Target t = {};
        t.kind = TARGET_MOBILE;
        t.object = &d->object;
        return t;
    }

    // A deque, because link_contacts stores raw prev and next pointers into these elements.
    std::deque<Target> contacts;
};

TEST_F(PodTest, TheKeyDesignatesTheGroundUnderTheLineOfSightAndDropsItAgain) {
    pod_elevation = -30 * int32_t(DEGREE);
    designated_target.kind = TARGET_MOBILE;
    // The press itself clears any existing designation, as the check on designated_target below
    // shows.
    press(KEY_ALT_SPACE);
    // ASSERT, since the coordinate checks below mean nothing without a valid point.
    ASSERT_EQ(pod_point_valid, 1);
    EXPECT_EQ(pod_slaved, 1);
    EXPECT_EQ(pod_on_point, 1);
    EXPECT_EQ(designated_target.kind, TARGET_NONE);
    // 10,000 ft up, 30 degrees down: the ground lies 17,320 ft ahead (to the sine table's step).
    EXPECT_NEAR(pod_point_y - START.y, 17320.5 * FOOT, 40 * FOOT);
    // The line of sight points straight along +y, so x should stay within 2 units of the
    // aircraft's.
    EXPECT_NEAR(pod_point_x, START.x, 2);
    // A pending slew is set so the second press can be seen clearing it along with the point.
    pod_slew[POD_SLEW_UP] = 4;
    press(KEY_ALT_SPACE);
    EXPECT_EQ(pod_point_valid, 0);
    EXPECT_EQ(pod_slaved, 0);
    EXPECT_EQ(pod_slew[POD_SLEW_UP], 0);
}

TEST_F(PodTest, TheKeyActsOnlyInManualModeBelow25000FtOnTheFocusedPage) {
    const struct {
        const char* name;
        void (*set_up)();
    } cases[] = {
        {"above 25,000 ft", [] { flight_data.altitude = 25000 * FOOT; }},
        {"automatic tracking", [] { pod_track_mode = 1; }},
        {"the laser failed", [] { set_failure(FAIL_LASER); }},
        {"the pod page without the focus", [] { active_mfd = 2; }},
        {"air mode", [] { toggle_air_ground_mode(); }},
    };
    // Each case breaks one condition. The body then restores all five, so the next case starts
    // from the ready state rather than inheriting a failure, a mode or a page focus.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set_up();
        pod_elevation = -30 * int32_t(DEGREE);
        press(KEY_ALT_SPACE);
        EXPECT_EQ(pod_point_valid, 0);
        system_failures = {};
        pod_track_mode = 0;
        active_mfd = 1;
        flight_data.altitude = ALTITUDE;
        // Toggled only when the case switched to air mode, since toggling flips the mode either
        // way.
        if (radar_air_mode) toggle_air_ground_mode();
    }
}

TEST_F(PodTest, ClimbingTo25000FtDropsThePointAndTheDesignation) {
    pod_elevation = -30 * int32_t(DEGREE);
    press(KEY_ALT_SPACE);
    ASSERT_EQ(pod_point_valid, 1);
    // Designated after the press, because the press itself clears the designation.
    designated_target = mobile(tank(ENEMY, ahead(2 * NAUTICAL_MILE)));
    flight_data.altitude = 25000 * FOOT;
    update_targeting_pod();
    EXPECT_EQ(pod_point_valid, 0);
    EXPECT_EQ(designated_target.kind, TARGET_NONE);
}

TEST_F(PodTest, ATargetOutsideThePodsFieldGivesWayToTheFirstLasedContact) {
    // The cases bound the pod's field: 20 degrees off at 5 nm lies inside it, while 50 degrees off
    // or 11 nm ahead does not.
    const struct {
        const char* name;
        int32_t distance;
        double degrees;
        bool kept;
    } cases[] = {
        {"20 degrees off at 5 nm: kept", 5 * NAUTICAL_MILE, 20, true},
        {"50 degrees off at 5 nm", 5 * NAUTICAL_MILE, 50, false},
        {"ahead at 11 nm", 11 * NAUTICAL_MILE, 0, false},
    };
    // Each case puts an unlased contact at the head of the list before a lased one, so the
    // fallback must skip the unlased head and take the first lased contact.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tanks from earlier cases stay in the world but drop off the relinked list.
        contacts.clear();
        contact(3 * NAUTICAL_MILE, 5, false);
        const Target* lased = contact(4 * NAUTICAL_MILE, -5, true);
        link_contacts();
        pod_target = mobile(tank(ENEMY, bearing(c.distance, c.degrees)));
        update_pod_track(0);
        EXPECT_EQ(designated_target.object, c.kept ? pod_target.object : lased->object);
        // Cleared so the next case's pod target is the only one set.
        pod_target.kind = TARGET_NONE;
    }
}

TEST_F(PodTest, StepsMoveAmongTheLasedContactsRoundTheList) {
    // The unlased 4 nm contact between a and b must be skipped. A step of 1 goes forward and wraps
    // from c to a, while a step of 2 goes backward, from a to c.
    const Target* a = contact(3 * NAUTICAL_MILE, 0, true);
    contact(4 * NAUTICAL_MILE, 0, false);
    const Target* b = contact(5 * NAUTICAL_MILE, 0, true);
    const Target* c = contact(6 * NAUTICAL_MILE, 0, true);
    link_contacts();
    update_pod_track(0);
    EXPECT_EQ(designated_target.object, a->object);
    for (const auto& [step, expected] : std::vector<std::pair<int, const Target*>>{{1, b}, {1, c}, {1, a}, {2, c}}) {
        update_pod_track(step);
        EXPECT_EQ(designated_target.object, expected->object) << step;
        // The step passed in is consumed within the call and leaves no request pending.
        EXPECT_EQ(pod_step_request, 0);
    }
}

TEST_F(PodTest, WithNoContactsNothingIsDesignated) {
    designated_target = mobile(tank(ENEMY, ahead(2 * NAUTICAL_MILE)));
    pod_track_mode = 1;
    pod_point_valid = 1;
    link_contacts();
    // With automatic tracking asked and an empty list, the update drops the designation and the
    // pod point together.
    update_pod_track(0);
    EXPECT_EQ(designated_target.kind, TARGET_NONE);
    EXPECT_EQ(pod_point_valid, 0);
    Target bad = {};
    // A kind outside the target kinds makes update_pod_track abort with the message checked below.
    // EXPECT_DEATH runs it in a child process, so the fixture's state is untouched.
    bad.kind = 7;
    pod_target = bad;
    EXPECT_DEATH(update_pod_track(0), "unknown object type 7");
}

TEST_F(PodTest, ABombOtherThanAGbuForcesAutomaticTracking) {
    // Each case first sets the opposite of the mode it asks for, so a call that changes nothing
    // cannot pass. The GBU-12 keeps manual (0), the GBU-10 keeps automatic (1), and the CBU-15 and
    // AGM-65G get automatic even when manual is asked.
    const struct {
        int weapon;
        int asked, mode;
    } cases[] = {{WEAPON_GBU_12, 0, 0}, {WEAPON_GBU_10, 1, 1}, {WEAPON_CBU15, 0, 1}, {WEAPON_AGM_65G, 0, 1}};
    for (const auto& c : cases) {
        // Every case expects pod_zoom back at 1, so setting the mode resets the zoom whether or
        // not the request is honoured.
        pod_zoom = 9;
        selected_weapon = c.weapon;
        pod_track_mode = 1 - c.asked;
        set_pod_track_mode(c.asked);
        EXPECT_EQ(get_pod_track_mode(), c.mode) << c.weapon;
        EXPECT_EQ(pod_zoom, 1);
    }
}

TEST_F(PodTest, TheDesignatedGroundPoint) {
    Drone* target = tank(ENEMY, ahead(3 * NAUTICAL_MILE, 1000));
    Drone* flier = fighter(ENEMY, ahead(3 * NAUTICAL_MILE, 0, ALTITUDE));
    // On the pod page, the answer is the pod point at ground level, given a valid point and a
    // working laser. On another page, it is the designated target's position, given a fitted pod
    // and a target that is not airborne; there the pod point is ignored.
    const struct {
        const char* name;
        bool pod_page, point, laser_failed, pod_fitted;
        Drone* designated;
        bool answered;
        Vector3 at;
    } cases[] = {
        {"pod page with a point", true, true, false, true, nullptr, true, {START.x + 77, START.y + 99, 0}},
        {"pod page without a point", true, false, false, true, target, false, {}},
        {"laser failed", true, true, true, true, nullptr, false, {}},
        {"another page, a ground target", false, false, false, true, target, true, ahead(3 * NAUTICAL_MILE, 1000)},
        {"another page, no pod", false, false, false, false, target, false, {}},
        {"another page, an air target", false, false, false, true, flier, false, {}},
        {"another page, nothing designated", false, true, false, true, nullptr, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        left_mfd_page = c.pod_page ? MFD_POD : MFD_RADAR;
        pod_point_valid = c.point;
        pod_point_x = START.x + 77;
        pod_point_y = START.y + 99;
        system_failures = {};
        if (c.laser_failed) set_failure(FAIL_LASER);
        sensor_slots[0].sensor_type = c.pod_fitted ? SENSOR_TYPE_TARGETING_POD : SENSOR_TYPE_NONE;
        designated_target = c.designated ? mobile(c.designated) : Target{};
        // Seeded with -1, so the z of 0 expected below has to be written by the call.
        Vector3 out = {-1, -1, -1};
        EXPECT_EQ(get_designated_ground_point(out), c.answered ? 1 : 0);
        if (c.answered) {
            EXPECT_EQ(out.x, c.at.x);
            EXPECT_EQ(out.y, c.at.y);
            EXPECT_EQ(out.z, 0);
        }
    }
}

TEST_F(PodTest, TheRayMeetsARidgeWithin100Units) {
    // A ridge 3,000 ft high along the post column two posts east of the aircraft.
    const int column = (START.x >> 20) + 2;
    for (int j = 0; j < TERRAIN_POSTS; ++j) terrain_posts[column][j].height = 3000;
    terrain_max_height = 3000 * FOOT;
    for (const double degrees : {-5.0, -20.0, -45.0}) {
        SCOPED_TRACE(degrees);
        // An azimuth of 90 degrees points the line toward the ridge. Each elevation looks further
        // down, so the crossing is met at a different height on the ridge.
        const Vector3 line = pod_direction(90 * DEGREE, uint32_t(int32_t(degrees * 11930464.7)));
        const Vector3 start = {START.x, START.y, 5000 * FOOT};
        const int32_t d = pod_ray_to_ground(POD_MAX_RANGE, start, line);
        ASSERT_LT(d, POD_MAX_RANGE);
        // Positive above the ground and negative below it, at distance t along the line.
        const auto height_above = [&](double t) {
            const Vector3 p = point_along(start, line, t);
            return p.z - get_ground_height(p.x, p.y);
        };
        // The first crossing, found finely: the answer lies within 100 units before it.
        double lo = 0, hi = d + 200.0;
        // Checking first that hi lies under ground guarantees that the 64-unit march below finds a
        // crossing before reaching it.
        ASSERT_LT(height_above(hi), 0);
        // A coarse march to the first sample below ground, then bisection down to half a unit.
        // This leaves lo as the last point found above ground.
        for (double t = 0; t < hi; t += 64)
            if (height_above(t) < 0) {
                hi = t;
                break;
            }
        lo = hi - 64;
        while (hi - lo > 0.5) {
            const double mid = (lo + hi) / 2;
            (height_above(mid) < 0 ? hi : lo) = mid;
        }
        // pod_ray_to_ground may stop up to 100 units short of the true crossing, and at most 1
        // unit past it.
        EXPECT_LE(d, lo + 1);
        EXPECT_GE(d, lo - 100);
    }
    // Looking up from below 27,000 ft meets nothing within the range.
    EXPECT_EQ(pod_ray_to_ground(POD_MAX_RANGE, START, pod_direction(0, 10 * DEGREE)), POD_MAX_RANGE);
    // From above 27,000 ft a level line meets nothing.
    EXPECT_EQ(pod_ray_to_ground(POD_MAX_RANGE, {START.x, START.y, 30000 * FOOT}, pod_direction(0, 0)), POD_MAX_RANGE);
    // The terrain is global, so it is flattened again or the ridge would leak into later tests.
    for (int j = 0; j < TERRAIN_POSTS; ++j) terrain_posts[column][j].height = 0;
    terrain_max_height = 0;
}

}  // namespace
}  // namespace vyr
