/*
 * Builds the ground radar's contact list from the candidates that scan_ground_targets gathered,
 * and draws it. Each unfrozen sweep zeroes the list, turns every ground-domain mobile and ground
 * object within ground_range into a Target in ground_contacts, and rotates its offset into a
 * heading-only frame. It keeps only records that suit the submode and lie in the sector, linking
 * them by priority. A frozen map re-links the stored records instead. Drawing finds the designated
 * record for the cursor steps, and a ring of trail points plots the aircraft's track over the
 * frozen map.
 */
#include "source/radar/ground_radar.h"

#include <cstring>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/instance.h"
#include "library/3dvisual/objects.h"
#include "library/3dvisual/terrain.h"
#include "library/debug/fatal.h"
#include "library/graphics/plot_draw.h"
#include "source/base/flight_snapshot.h"
#include "source/drone/user_drone.h"
#include "source/radar/contact_list.h"
#include "source/radar/radar.h"
#include "source/radar/target_scan.h"
#include "source/radar/target_select.h"
#include "source/weapons/designation.h"
#include "source/weapons/object_types.h"

namespace vyr {

// Records of the current sweep: every one of the first ground_contact_count passed the mode and
// sector checks, and the rest of the array is stale.
Target ground_contacts[MAX_GROUND_CONTACTS];
int32_t ground_contact_count = 0;
// Rotation by heading only, rebuilt each unfrozen sweep; record_radar_trail also uses it, so while
// frozen the trail uses the last sweep's frame.
Matrix3 ground_radar_frame = {};
// Set by draw_ground_radar_contacts to the record whose object matches designated_target, and null
// when none matched; step_ground_contact starts from it.
Target* designated_ground_record = nullptr;
// A ring: trail_write is the next slot to fill and trail_oldest the first stored point, and the
// two are equal only when it is empty, so at most RADAR_TRAIL_POINTS - 1 points are held.
TrailPoint radar_trail[RADAR_TRAIL_POINTS];
TrailPoint* trail_write = radar_trail;
TrailPoint* trail_oldest = radar_trail;

namespace {

constexpr const char* SOURCE = "source/radar/ground_radar";
// Half-size of a contact symbol; draw_ground_contact divides it by 10 / ground_range_nm in
// integers, so 5 nm gives half of it and 2 nm a fifth.
constexpr int32_t GROUND_SYMBOL_BASE = 259242;  // at 10 nm
constexpr int32_t TRAIL_SPACING = 256000;        // 1,000 ft
constexpr int COLOUR_CONTACT = 215, COLOUR_DESIGNATED = 222, COLOUR_TRAIL = 218;

// Where the last trail point was stored, or where the trail was reset.
Vector3 last_trail_position = {};

// Both casts read the same void* object; which one applies depends on t->kind, so callers must
// check it first.
ground_object* ground_record(const Target* t) { return static_cast<ground_object*>(t->object); }
ObjectInstance* instance_of(const Target* t) { return static_cast<ObjectInstance*>(t->object); }

// The object number of a ground object or a mobile; fatal for any other kind.
int object_number(const Target* t) {
    // A stored record's object is either ground_object or ObjectInstance, chosen by kind; the
    // trailing 0 is only reached if report_fatal_error returns.
    if (t->kind == TARGET_GROUND_OBJECT) return ground_record(t)->type;
    if (t->kind == TARGET_MOBILE) return instance_of(t)->object_type;
    report_fatal_error("unknown object type %d", SOURCE, __LINE__, t->kind);
    return 0;
}

// OBJECT_CATEGORY_NONE when the object number has no header, which is_valid_ground_target then
// rejects through its default case.
int32_t category_of(const Target* t) {
    const ObjectHeader* header = get_object_header(object_number(t));
    return header ? header->category : OBJECT_CATEGORY_NONE;
}

// A stored record whose object has since been destroyed, or has left the world.
bool is_gone(const Target* t) {
    if (t->kind == TARGET_MOBILE) return instance_of(t)->flags & INSTANCE_INACTIVE;
    return ground_record(t)->flags & GROUND_DESTROYED;
}

// Fills the next free record from an offset; kept (and listed) when it suits the mode and lies in
// the sector, else the record is used again by the next candidate.
void offer_contact(const Vector3& offset, const Vector3& position, int32_t kind, void* object, void* pose) {
    // The record at the current count is filled whether or not it is kept, so the caller must keep
    // the count below MAX_GROUND_CONTACTS; a rejected record is overwritten by the next candidate.
    Target* t = &ground_contacts[ground_contact_count];
    *t = {};
    t->offset = offset;
    t->position = position;
    t->kind = kind;
    t->domain = TARGET_DOMAIN_GROUND;
    t->object = object;
    t->pose = pose;
    // radar_position is the offset in the heading frame; its x and y are what the sector test, the
    // symbols and the cursor steps use.
    rotate_vector(ground_radar_frame, offset, t->radar_position);
    if (!is_valid_ground_target(t) || !is_in_ground_sector(t)) return;
    insert_ground_contact(t);
    // The count rises even when insert_ground_contact declines a priority of -1, so such a record
    // is drawn but not linked.
    ++ground_contact_count;
}

bool within_range(const Vector3& offset) {
    // Strictly below ground_range, compared unsigned; a range of zero keeps nothing.
    return uint32_t(measure_distance_3d(offset.x, offset.y, offset.z)) < uint32_t(ground_range);
}

// The designation moves along one frame coordinate among the listed contacts; under a lased
// designation only lased ones count.
void step_ground_contact(int32_t Vector3::*coordinate, int sign, bool later_on_tie) {
    // Starts from the record found at the last draw; nothing moves without linked contacts or a
    // designated record.
    Target* current = designated_ground_record;
    if (!ground_contact_head || !current) return;
    // Whether the current designation is lased decides whether unlased contacts may be chosen at
    // all.
    const bool lased = is_target_lased(&designated_target);
    StepSearch<Target> search{current->radar_position.*coordinate, sign, later_on_tie};
    for (Target* t = ground_contact_head; t; t = t->next)
        if (t != current && (!lased || is_target_lased(t))) search.consider(t, t->radar_position.*coordinate);
    // With no candidate the designation is rewritten from the current record unchanged; only a
    // real step stops follow_best_target from taking the designation back.
    const Target* chosen = search.best ? search.best : current;
    if (search.best) follow_best_target = 0;
    // The laser spot is copied too so that it stays on the same contact as the designation.
    if (lased) laser_spot_target = *chosen;
    designated_target = *chosen;
}

}  // namespace

void scan_ground_radar(const Vector3* aircraft) {
    // A frozen map keeps its records and frame; only objects still present are linked again.
    if (ground_radar_frozen) {
        rescan_frozen_contacts();
        return;
    }
    // The sweep draws nothing: the plot window and clip rectangle stay the drawing code's own.
    ground_contact_count = 0;
    const int32_t* forward = player_position->matrix[1];
    // A forward vector with no horizontal part, pointing straight up or down, gives no heading to
    // build the frame from.
    if (forward[0] == 0 && forward[1] == 0) return;
    // Pitch and roll are passed as zero so that the map stays level whatever the attitude.
    build_rotation_matrix(flight_data.heading, 0, 0, ground_radar_frame);

    // Mobiles are offered first, so when MAX_GROUND_CONTACTS is reached it is ground objects that
    // are left out.
    for (int i = 0; i < mobile_candidate_count && ground_contact_count < MAX_GROUND_CONTACTS; ++i) {
        const MobileCandidate& c = mobile_candidates[i];
        if (c.domain != TARGET_DOMAIN_GROUND) continue;
        const Vector3 offset = {c.x - aircraft->x, c.y - aircraft->y, c.z - aircraft->z};
        if (!within_range(offset)) continue;
        // The stored position takes the terrain height under the mobile, while the offset keeps
        // its true height difference.
        offer_contact(offset, {c.x, c.y, get_ground_height(c.x, c.y)}, TARGET_MOBILE, c.object, c.object->pose);
    }
    for (int i = 0; i < ground_candidate_count && ground_contact_count < MAX_GROUND_CONTACTS; ++i) {
        const GroundCandidate& c = ground_candidates[i];
        const int32_t ground = get_ground_height(c.x, c.y);
        // The range test uses the true ground height below the object; only the stored offset is
        // flattened afterwards.
        const Vector3 offset = {c.x - aircraft->x, c.y - aircraft->y, ground - aircraft->z};
        if (!within_range(offset)) continue;
        // The map lies flat: the contact sits at the aircraft's height below it, whatever the ground.
        offer_contact({offset.x, offset.y, -aircraft->z}, {c.x, c.y, ground}, TARGET_GROUND_OBJECT, c.object, nullptr);
    }
}

void rescan_frozen_contacts() {
    // Records are not rebuilt: their offsets and frame are those of the sweep before freezing,
    // only re-linked by fresh priority.
    for (int i = 0; i < ground_contact_count; ++i) {
        Target* t = &ground_contacts[i];
        // Any kind other than ground object, fixed point or mobile is fatal and stops the rescan.
        if (t->kind != TARGET_GROUND_OBJECT && t->kind != TARGET_FIXED_POINT && t->kind != TARGET_MOBILE) {
            report_fatal_error("Unknown type : %d", SOURCE, __LINE__, t->kind);
            return;
        }
        if (t->kind == TARGET_MOBILE ? !(instance_of(t)->flags & INSTANCE_INACTIVE)
                                     : !(ground_record(t)->flags & GROUND_DESTROYED))
            insert_ground_contact(t);
    }
}

int is_valid_ground_target(const Target* t) {
    // Example: in GVT, category 1, aircraft and vehicles are kept and buildings only when a laser
    // weapon is selected and they are lased; in FTT it is the reverse.
    const int32_t category = category_of(t);
    const bool lased = is_laser_weapon_selected() && is_target_lased(t);
    switch (category) {
    case 1: case OBJECT_CATEGORY_AIRCRAFT: case OBJECT_CATEGORY_VEHICLE: return ground_submode == GROUND_GVT || lased;
    case OBJECT_CATEGORY_BUILDING: return ground_submode == GROUND_FTT || lased;
    default: return 0;
    }
}

int is_in_ground_sector(const Target* t) {
    // Bearing of the heading-frame position, kept only strictly inside plus or minus the half
    // angle; init_radar sets DEGREES_45, a wedge of 90 degrees.
    const int32_t bearing = int32_t(compute_bearing(t->radar_position.x, t->radar_position.y));
    return -ground_sector_half_angle < bearing && bearing < ground_sector_half_angle;
}

void draw_ground_radar_contacts() {
    // Kinds outside TARGET_NONE to TARGET_FIXED_POINT are fatal; any other non-object designation
    // has its object cleared so that no record can match it.
    if (designated_target.kind > TARGET_FIXED_POINT || designated_target.kind < TARGET_NONE) {
        report_fatal_error(" unknown target type %d", SOURCE, __LINE__, designated_target.kind);
        return;
    }
    if (designated_target.kind != TARGET_GROUND_OBJECT && designated_target.kind != TARGET_MOBILE)
        designated_target.object = nullptr;
    designated_ground_record = nullptr;
    // The designated record is skipped here and drawn last so that its symbol lies over the
    // others; it is drawn even when gone from a frozen map.
    for (int i = 0; i < ground_contact_count; ++i) {
        Target* t = &ground_contacts[i];
        // A record with a null object is neither drawn nor designated.
        if (!t->object || t->object == designated_target.object) {
            if (t->object) designated_ground_record = t;
            continue;
        }
        // Destroyed or inactive objects vanish only from a frozen map, since an unfrozen sweep
        // never offers them.
        if (ground_radar_frozen && is_gone(t)) continue;
        draw_ground_contact(t, COLOUR_CONTACT);
    }
    if (designated_ground_record) draw_ground_contact(designated_ground_record, COLOUR_DESIGNATED);
}

void draw_ground_contact(const Target* t, int colour) {
    const int32_t s = GROUND_SYMBOL_BASE / (10 / ground_range_nm);
    const int32_t x = t->radar_position.x, y = t->radar_position.y;
    const int32_t category = category_of(t);
    // Categories 1 to OBJECT_CATEGORY_VEHICLE get a plus, buildings a diamond with corners at x
    // plus or minus s and y plus or minus s, and any other category nothing.
    if (category >= 1 && category <= OBJECT_CATEGORY_VEHICLE) {
        draw_contact_plus(x, y, s, colour);
    } else if (category == OBJECT_CATEGORY_BUILDING) {
        draw_plot_line(x - s, y, x, y + s, colour);
        draw_plot_line(x, y + s, x + s, y, colour);
        draw_plot_line(x + s, y, x, y - s, colour);
        draw_plot_line(x, y - s, x - s, y, colour);
    }
}

void reset_radar_trail() {
    // Zeroes every point, then links each to the next and the last back to the first, making the
    // ring empty with both pointers at its start.
    std::memset(static_cast<void*>(radar_trail), 0, sizeof radar_trail);
    for (int i = 0; i < RADAR_TRAIL_POINTS; ++i) radar_trail[i].next = &radar_trail[(i + 1) % RADAR_TRAIL_POINTS];
    trail_write = trail_oldest = radar_trail;
    // The first point is stored only after the aircraft has moved TRAIL_SPACING from here.
    last_trail_position = player_position->position;
}

// Points are stored only when the aircraft has moved on; storing one every frame would fill the
// ring with repeats of the last.
void record_radar_trail() {
    const Vector3& aircraft = player_position->position;
    const Vector3 moved = {aircraft.x - last_trail_position.x, aircraft.y - last_trail_position.y,
                           aircraft.z - last_trail_position.z};
    // Stored only after moving more than TRAIL_SPACING in three dimensions; equal to it is not
    // enough.
    if (measure_distance_3d(moved.x, moved.y, moved.z) <= TRAIL_SPACING) return;
    last_trail_position = aircraft;
    Vector3 p;
    // Points are relative to frozen_position in the heading frame, so they line up with the frozen
    // map's contacts.
    rotate_vector(ground_radar_frame,
                  {aircraft.x - frozen_position.x, aircraft.y - frozen_position.y, aircraft.z - frozen_position.z}, p);
    // A full ring drops its oldest point before the write pointer moves onto it.
    if (trail_write->next == trail_oldest) trail_oldest = trail_oldest->next;
    // Only the horizontal coordinates are kept.
    trail_write->right = p.x;
    trail_write->forward = p.y;
    trail_write = trail_write->next;
}

// Segments 0-1, 2-3, 4-5 ...: a dashed trail. An empty ring draws nothing.
void draw_radar_trail() {
    if (trail_oldest == trail_write) return;
    // Draws p to its successor, then skips one point; with three points only 0-1 is drawn, with
    // four 0-1 and 2-3, and with one nothing.
    for (TrailPoint* p = trail_oldest; p->next != trail_write;) {
        draw_plot_line(p->right, p->forward, p->next->right, p->next->forward, COLOUR_TRAIL);
        p = p->next;
        if (p->next != trail_write) p = p->next;
    }
}

// Up and down step along the forward coordinate with opposite signs, left and right along the
// right coordinate; only down takes the later record on a tie.
void step_ground_contact_down() { step_ground_contact(&Vector3::y, 1, true); }
void step_ground_contact_up() { step_ground_contact(&Vector3::y, -1, false); }
void step_ground_contact_left() { step_ground_contact(&Vector3::x, -1, false); }
void step_ground_contact_right() { step_ground_contact(&Vector3::x, 1, false); }

}  // namespace vyr
