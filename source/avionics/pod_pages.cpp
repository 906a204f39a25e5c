/*
 * Draws the targeting pod's and the Maverick's MFD pages. Each frame a sensor eye is placed along
 * a line of sight, the world is rendered off screen by the accelerator and remapped into 16 grey
 * shades in the page's rectangle, and texts and the crosshair with its carets are drawn over it.
 * The pod page first updates the pod and applies slewing and the mode rules. It then picks one of
 * three views: the designated ground target, the held point, or boresight along the pod's angles.
 * Finally it stores the look point and releases the slew keys. State is shared through the pod
 * globals (angles, zoom, point, modes), the slaved offsets and this file's own key and target
 * memory, which reset_pod_pages clears.
 */
#include "source/avionics/pod_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/3dvisual/terrain.h"
#include "library/3dvisual/view.h"
#include "library/3dvisual/viewport.h"
#include "library/3dvisual/world.h"
#include "library/graphics/font.h"
#include "library/graphics/plot.h"
#include "library/graphics/plot_draw.h"
#include "library/graphics/screen.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "library/system/joystick.h"
#include "library/system/key.h"
#include "platform/accel/framebuffer.h"
#include "source/avionics/flight_data.h"
#include "source/avionics/targeting_pod.h"
#include "source/base/control_inputs.h"
#include "source/base/failures.h"
#include "source/drone/drone.h"
#include "source/drone/user_drone.h"
#include "source/radar/radar.h"
#include "source/weapons/designation.h"
#include "source/weapons/stores.h"
#include "source/weapons/weapon_info.h"

namespace vyr {

Vector3 pod_look_point = {};
int32_t pod_slaved_azimuth = 0, pod_slaved_elevation = 0;

namespace {

constexpr int32_t UNIT = 0x100000;  // 1.0 of the page's window
constexpr int32_t fx(double v) { return int32_t(v * UNIT); }
constexpr int32_t ELEVATION_FLOOR = int32_t(0xc0b60b61);  // -89 degrees
constexpr int32_t SEEKER_FIELD = 357913941;               // 30 degrees
constexpr int32_t CLOSE_DISTANCE = 25600;                 // 100 ft
constexpr int MAVERICK_ZOOM = 64;
constexpr int32_t SLEW_INPUT_LIMIT = 1932735276;  // 0.9 of full deflection
constexpr int SLEW_COUNTER_MAX = 30, SLEW_FOLLOW_MAX = 27;
constexpr int PAGE_COLOUR = 1;
constexpr int FAILED_BACKGROUND = 208, FAILED_TEXT = 222;
constexpr int SENSOR_SHADES_FIRST = 208, SENSOR_SHADES = 16;
constexpr int ARROW_KEYS[4] = {SCAN_LEFT, SCAN_RIGHT, SCAN_UP, SCAN_DOWN};

// Replaced through set_sensor_image_renderer, where null puts this default back.
SensorImageRenderer sensor_renderer = render_sensor_image;
int32_t alt_was_held = 0;
int32_t keys_slewing = 0;
// This is compared by address only, to notice a newly designated object.
const void* remembered_target_object = nullptr;

enum class PodView { TARGET, POINT, BORESIGHT };

// The sensor image by luminance onto the display's 16 shades from 208, into the current screen
// at (x, y), clipped to it.
void remap_sensor_image(const uint16_t* image, int x, int y, int width, int height) {
    for (int row = 0; row < height; ++row) {
        if (y + row < 0 || y + row >= screen_height) continue;
        for (int column = 0; column < width; ++column) {
            if (x + column < 0 || x + column >= screen_width) continue;
            // Source rows are spaced by the accelerator's screen width, not by width.
            const uint16_t p = image[row * platform::accel::SCREEN_WIDTH + column];
            // Pixels are RGB565. Channels are widened to 0..255 and weighted 77/150/29, which sum
            // to 256, so white gives luminance 255 and shade 208 + 15 = 223.
            const int r = (p >> 11) * 255 / 31, g = (p >> 5 & 63) * 255 / 63, b = (p & 31) * 255 / 31;
            const int luminance = (77 * r + 150 * g + 29 * b) >> 8;
            row_table[y + row][x + column] = uint8_t(SENSOR_SHADES_FIRST + luminance * SENSOR_SHADES / 256);
        }
    }
}

// The page's frame: the display's rectangle showing -1.0..+1.0, no turn, no offset.
void set_page_plot(const MfdRect& r) {
    set_plot(r.x, r.y, r.width, r.height, -UNIT, -UNIT, UNIT, UNIT);
    set_plot_rotation(0);
    set_plot_offset(0, 0);
}

enum class Align { LEFT, CENTRE, RIGHT };

void page_text(int32_t x, int32_t y, const char* text, Align align = Align::LEFT) {
    place_text_at_plot_point(x, y);
    if (align == Align::RIGHT) text_x -= get_text_width(text);
    if (align == Align::CENTRE) text_x -= get_text_width(text) / 2;
    draw_text(text);
}

const char* mode_text() {
    if (focused_on_pod_page()) return pod_track_mode ? "LTG AUTO CUR" : "LTG MAN CUR";
    return pod_track_mode ? "LTG AUTO" : "LTG MAN";
}

void draw_range(int32_t distance) {
    char text[16];
    const int32_t miles = distance / NAUTICAL_MILE;
    // The tenths digit is truncated, so 2.37 nautical miles shows as 2.3.
    std::snprintf(text, sizeof text, "%d.%d", miles, int32_t(10 * int64_t(distance) / NAUTICAL_MILE - 10 * miles));
    page_text(fx(0.875), fx(0.875), text, Align::RIGHT);
}

void draw_zoom(int zoom) {
    char text[16];
    std::snprintf(text, sizeof text, "%i:1", zoom);
    page_text(fx(-0.875), fx(-0.75), text);
}

// The crosshair, its box and the two scales, with the carets at (azimuth x, elevation y).
void draw_crosshair(int32_t caret_x, int32_t caret_y) {
    const int c = PAGE_COLOUR;
    draw_plot_line(fx(-0.2), fx(-0.1), fx(0.2), fx(-0.1), c);
    draw_plot_line(fx(0.2), fx(-0.1), fx(0.2), fx(0.1), c);
    draw_plot_line(fx(0.2), fx(0.1), fx(-0.2), fx(0.1), c);
    draw_plot_line(fx(-0.2), fx(0.1), fx(-0.2), fx(-0.1), c);
    draw_plot_line(0, fx(-0.03), 0, fx(-0.2), c);
    draw_plot_line(0, fx(0.03), 0, fx(0.2), c);
    draw_plot_line(fx(-0.03), 0, fx(-0.3), 0, c);
    draw_plot_line(fx(0.03), 0, fx(0.3), 0, c);
    draw_plot_line(fx(-0.875), fx(-0.9375), fx(0.875), fx(-0.9375), c);
    draw_plot_line(fx(0.9375), fx(0.875), fx(0.9375), fx(-0.875), c);
    draw_plot_point(caret_x, fx(-0.90625), c);
    draw_plot_point(fx(0.90625), caret_y, c);
}

double degrees(int32_t angle) { return double(angle) / DEGREE; }

int32_t azimuth_caret(int32_t azimuth) {
    const double a = degrees(azimuth);
    // Azimuth -180..180 maps linearly onto -0.875..0.875 and is held at the ends from 179 degrees;
    // 90 degrees gives 0.4375.
    if (a >= 179) return fx(0.875);
    if (a <= -179) return fx(-0.875);
    return fx(-0.875 + 1.75 * (a + 180) / 360);
}

int32_t elevation_caret(int32_t elevation, int32_t limit) {
    // The scale runs from the frame's limit at +0.875 down to -90 degrees at -0.875. With a 30
    // degree limit, level flight (0) gives 0.875 - 1.75 * 30 / 120 = 0.4375.
    if (elevation >= limit) return fx(0.875);
    if (elevation <= ELEVATION_FLOOR) return fx(-0.875);
    return fx(0.875 - 1.75 * (double(elevation) - limit) / (-90.0 * DEGREE - limit));
}

// -30..+30 degrees onto the scale's -0.875..+0.875, held at the ends.
int32_t seeker_caret(int32_t angle) {
    const double a = std::clamp(double(angle) / SEEKER_FIELD, -1.0, 1.0);
    return fx(0.875 * a);
}

Vector3 unit_towards(const Vector3& from, const Vector3& to) {
    Vector3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    normalize_vector(d);
    return d;
}

int32_t distance_between(const Vector3& a, const Vector3& b) { return measure_distance_3d(b.x - a.x, b.y - a.y, b.z - a.z); }

// Bearing and elevation of a point in the aircraft's axes (signed binary angles).
void angles_from_aircraft(const Vector3& point, int32_t& azimuth, int32_t& elevation) {
    const Vector3& a = player_position->position;
    const Vector3 d = {point.x - a.x, point.y - a.y, point.z - a.z};
    Vector3 r;
    rotate_vector(player_position->matrix, d, r);
    azimuth = int32_t(compute_bearing(r.x, r.y));
    // Radians become a binary angle of 2^32 per turn, so 45 degrees up gives 0x20000000.
    elevation = int32_t(std::atan2(double(r.z), std::hypot(double(r.x), double(r.y))) / (2 * M_PI) * 4294967296.0);
}

void world_angles(const Vector3& line, uint32_t& heading, uint32_t& pitch) {
    heading = compute_bearing(line.x, line.y);
    pitch = uint32_t(int32_t(std::atan2(double(line.z), std::hypot(double(line.x), double(line.y))) / (2 * M_PI) *
                             4294967296.0));
}

// This is 30 degrees scaled by the cosine of the azimuth as a 1.31 fraction. That gives 30
// straight ahead, 15 at 60 degrees off, 0 abeam and negative behind.
int32_t elevation_limit(int32_t azimuth) { return mul31(30 * DEGREE, lookup_cos(uint32_t(azimuth))); }

void lift_to_ground(Vector3& p) { p.z = std::max(p.z, get_ground_height(p.x, p.y)); }

void render(const MfdRect& rect, const Vector3& eye, const Vector3& line) {
    Pose pose;
    pose.position = eye;
    lift_to_ground(pose.position);
    build_direction_basis(line, pose.matrix);
    sensor_renderer(rect, pose);
}

// s = d - d / zoom, brought to 100 ft short of the target when that would pass it.
int64_t target_advance(int32_t d, int zoom, int32_t distance) {
    // The eye moves s along the line, leaving d / zoom to go. With d and distance both 256000,
    // zoom 8 leaves 32000, which is kept. Zoom 16 would leave 16000, under 25600, so s becomes
    // 230400 and the eye stops 100 ft short.
    int64_t s = d - d / zoom;
    if (distance - s >= 0 && distance - s < CLOSE_DISTANCE) s = distance - CLOSE_DISTANCE;
    return s;
}

// This always stops 100 ft short of d and never moves backwards; d 256000 and zoom 2 give 102400.
int64_t ground_advance(int32_t d, int zoom) { return std::max<int64_t>(0, int64_t(d) - d / zoom - CLOSE_DISTANCE); }

// Holds one frame's choice of view and the values the eye placement fills in.
struct PodFrame {
    PodView view;
    Vector3 aim;        // target and point views
    int32_t distance;   // from the aircraft to the aim point
    int32_t limit;      // the elevation limit of this frame
    bool slewed;        // the pod holds a point and was slewed off it
};

// The eye of the target and point views, looking from the aircraft at the aim point.
void place_eye_on_aim(const MfdRect& rect, PodFrame& f) {
    const Vector3& aircraft = player_position->position;
    const int32_t size = player_aircraft_size();
    Vector3 line = unit_towards(aircraft, f.aim);
    int32_t a, e;
    angles_from_aircraft(f.aim, a, e);
    // When the aim is within twice the aircraft size less the zoom, the eye sits on the aim point
    // itself and the pod angles are left unchanged.
    if (f.distance <= 2 * size - pod_zoom) {
        f.limit = elevation_limit(a);
        render(rect, f.aim, line);
        return;
    }
    uint32_t heading, pitch;
    world_angles(line, heading, pitch);
    // Slaved offsets from slewing a held point are added once and then zeroed, so each slew step
    // turns the line only in the frame it happens.
    if (f.view == PodView::POINT && f.slewed) {
        heading += uint32_t(pod_slaved_azimuth);
        pitch += uint32_t(pod_slaved_elevation);
        a += pod_slaved_azimuth;
        e += pod_slaved_elevation;
        pod_slaved_azimuth = pod_slaved_elevation = 0;
    }
    f.limit = elevation_limit(a);
    // A line above the elevation limit is pitched down by the excess.
    if (e > f.limit) pitch -= uint32_t(e - f.limit);
    line = pod_direction(heading, pitch);
    const Vector3 start = point_along(aircraft, line, 3 * int64_t(size));
    // The ray starts three aircraft sizes out and is cut at the ground no further than the aim
    // distance. The pod angles are then set from the eye, so the carets follow it.
    const int32_t d = pod_ray_to_ground(f.distance, start, line);
    const int64_t s = f.view == PodView::TARGET ? target_advance(d, pod_zoom, f.distance) : ground_advance(d, pod_zoom);
    const Vector3 eye = point_along(start, line, s);
    angles_from_aircraft(eye, pod_azimuth, pod_elevation);
    render(rect, eye, line);
}

// The boresight view along the pod's angles; the crosshair's ground point comes back in `ground`.
void place_boresight_eye(const MfdRect& rect, PodFrame& f) {
    const Vector3& aircraft = player_position->position;
    const int32_t size = player_aircraft_size();
    uint32_t heading, pitch;
    aircraft_attitude(heading, pitch);
    // This first point only serves to find the limit. If the pod's elevation is above it, the line
    // is rebuilt at the limit while pod_elevation itself is kept.
    Vector3 line = pod_direction(heading + uint32_t(pod_azimuth), pitch + uint32_t(pod_elevation));
    const Vector3 first = point_along(aircraft, line, 3 * int64_t(size));
    int32_t a, e;
    angles_from_aircraft(first, a, e);
    f.limit = elevation_limit(a);
    if (pod_elevation > f.limit) line = pod_direction(heading + uint32_t(pod_azimuth), pitch + uint32_t(f.limit));
    const Vector3 start = point_along(aircraft, line, 3 * int64_t(size));
    const int32_t d = pod_ray_to_ground(POD_MAX_RANGE, start, line);
    render(rect, point_along(start, line, ground_advance(d, pod_zoom)), line);
}

// The ground point under the pod's line of sight, started one aircraft size ahead.
Vector3 crosshair_ground_point() {
    uint32_t heading, pitch;
    aircraft_attitude(heading, pitch);
    const Vector3 line = pod_direction(heading + uint32_t(pod_azimuth), pitch + uint32_t(pod_elevation));
    // Unlike the views, this ray starts one aircraft size ahead, and the point found is put
    // exactly on the ground.
    const Vector3 start = point_along(player_position->position, line, player_aircraft_size());
    Vector3 p = point_along(start, line, pod_ray_to_ground(POD_MAX_RANGE, start, line));
    p.z = get_ground_height(p.x, p.y);
    return p;
}

bool designated_on_ground() {
    return designated_target.kind != TARGET_NONE && get_target_domain(&designated_target) == TARGET_DOMAIN_GROUND;
}

PodFrame choose_pod_view() {
    const bool laser = !has_failure(FAIL_LASER);
    PodFrame f = {};
    // The target view needs a working laser, radar not in air mode, a ground target designated,
    // and either auto tracking or the page not focused. The held point is moved onto the target.
    if (laser && !radar_air_mode && designated_on_ground() && (pod_track_mode || !focused_on_pod_page())) {
        f.view = PodView::TARGET;
        pod_point_valid = 1;
        pod_on_point = 0;
        f.aim = target_ground_position(designated_target);
        pod_point_x = f.aim.x;
        pod_point_y = f.aim.y;
    } else if (laser && pod_point_valid &&
               (!radar_on || designated_target.kind == TARGET_NONE || focused_on_pod_page())) {
        f.view = PodView::POINT;
        pod_on_point = 1;
        f.aim = {pod_point_x, pod_point_y, get_ground_height(pod_point_x, pod_point_y)};
    } else {
        // Also when the pod holds a point while the radar tracks an air target on another page.
        f.view = PodView::BORESIGHT;
        // In boresight the pod is recentred when auto tracking or in radar air mode.
        if (pod_track_mode || radar_air_mode) pod_azimuth = pod_elevation = 0;
    }
    f.distance = distance_between(player_position->position, f.aim);
    // slewed is set only when the pod is slaved and a slaved offset is pending.
    f.slewed = pod_slaved && (pod_slaved_azimuth || pod_slaved_elevation);
    return f;
}

void apply_mode_rules() {
    // A failed laser drops slaving, auto tracking and the held point. With any weapon but the
    // three GBUs, manual mode is switched to auto tracking, so manual slewing is kept only for
    // those.
    if (has_failure(FAIL_LASER)) pod_slaved = pod_track_mode = pod_point_valid = 0;
    if (selected_weapon != WEAPON_GBU_12 && selected_weapon != WEAPON_GBU_16 && selected_weapon != WEAPON_GBU_10 &&
        !pod_track_mode) {
        pod_slaved = 0;
        pod_track_mode = 1;
    }
}

// With the keyboard, each frame a direction is held adds one to its counter and zeroes the
// opposite one. No input leaves both counters as they are.
void step_counter(int32_t input, PodSlew positive, PodSlew negative) {
    if (input > 0) {
        ++pod_slew[positive];
        pod_slew[negative] = 0;
    } else if (input < 0) {
        ++pod_slew[negative];
        pod_slew[positive] = 0;
    }
}

void follow_input(int32_t input, PodSlew positive, PodSlew negative) {
    // With a stick, the counter follows deflection at 30 for full scale, rounded and capped at 27;
    // half deflection (2^30) gives 15.
    const int32_t counter = std::min<int32_t>(SLEW_FOLLOW_MAX, int32_t(std::lround(std::abs(double(input)) * 30 / 2147483648.0)));
    pod_slew[positive] = input > 0 ? counter : 0;
    pod_slew[negative] = input < 0 ? counter : 0;
}

bool any_arrow_down() {
    return std::any_of(std::begin(ARROW_KEYS), std::end(ARROW_KEYS), [](int k) { return is_key_down(k); });
}

void slew_pod() {
    const bool alt = is_key_down(SCAN_ALT);
    const bool focused = focused_on_pod_page();
    // Pressing Alt, as opposed to holding it, drops any pending slaved offset. alt_was_held is
    // updated in release_slew_keys at the end of the frame.
    if (alt && !alt_was_held) pod_slaved_azimuth = pod_slaved_elevation = 0;
    if (!alt || !focused) std::fill(std::begin(pod_slew), std::end(pod_slew), 0);
    // Slewing only happens in manual mode, with the pod page focused and Alt held; otherwise the
    // counters have just been zeroed.
    if (pod_track_mode || !focused || !alt) return;
    int32_t vertical, sideways;
    get_slew_inputs(vertical, sideways);
    vertical = std::clamp(vertical, -SLEW_INPUT_LIMIT, SLEW_INPUT_LIMIT);
    sideways = std::clamp(sideways, -SLEW_INPUT_LIMIT, SLEW_INPUT_LIMIT);
    if (control_type == CONTROL_KEYBOARD || any_arrow_down()) {
        if (control_type != CONTROL_KEYBOARD) keys_slewing = 1;
        // A positive vertical input counts toward down, so it lowers the pod's elevation.
        step_counter(vertical, POD_SLEW_DOWN, POD_SLEW_UP);
        step_counter(sideways, POD_SLEW_RIGHT, POD_SLEW_LEFT);
    } else {
        keys_slewing = 0;
        // Stick inputs are followed only when one equals get_joystick_axis(2, 1) or (2, 0);
        // otherwise the counters are zeroed.
        if (vertical == get_joystick_axis(2, 1) || sideways == get_joystick_axis(2, 0)) {
            follow_input(vertical, POD_SLEW_DOWN, POD_SLEW_UP);
            follow_input(sideways, POD_SLEW_RIGHT, POD_SLEW_LEFT);
        } else {
            std::fill(std::begin(pod_slew), std::end(pod_slew), 0);
        }
    }
    for (int32_t& c : pod_slew) c = std::clamp(c, 0, SLEW_COUNTER_MAX);
    // Each counter step moves one degree divided by zoom / 5 + 1, so at zoom 10 a full counter of
    // 30 moves 10 degrees per call. Elevation stops at -89 degrees, while azimuth has no limit.
    const int32_t divisor = pod_zoom / 5 + 1;
    const int32_t up = (pod_slew[POD_SLEW_UP] - pod_slew[POD_SLEW_DOWN]) * DEGREE / divisor;
    const int32_t right = (pod_slew[POD_SLEW_RIGHT] - pod_slew[POD_SLEW_LEFT]) * DEGREE / divisor;
    pod_elevation = std::max(ELEVATION_FLOOR, pod_elevation + up);
    pod_azimuth += right;
    // With a point held, the same step also builds up the slaved offsets that place_eye_on_aim
    // applies in the point view.
    if (pod_point_valid) {
        pod_slaved_elevation = std::max(ELEVATION_FLOOR, pod_slaved_elevation + up);
        pod_slaved_azimuth += right;
    }
}

// A counter stops when its arrow is let go or the opposite one is pressed.
void release_slew_keys() {
    if (control_type == CONTROL_KEYBOARD || keys_slewing) {
        // opposite[i] is the counter opposite counter i, and counter i is driven by ARROW_KEYS[i].
        // PodSlew's values must therefore follow the order left, right, up, down.
        static const PodSlew opposite[4] = {POD_SLEW_RIGHT, POD_SLEW_LEFT, POD_SLEW_DOWN, POD_SLEW_UP};
        for (int i = 0; i < 4; ++i)
            if (pod_slew[i] > 0 && (is_key_down(ARROW_KEYS[opposite[i]]) || !is_key_down(ARROW_KEYS[i])))
                pod_slew[i] = 0;
    }
    alt_was_held = is_key_down(SCAN_ALT);
}

void draw_failed_pod_page(const MfdRect& rect) {
    set_page_plot(rect);
    // The byte colour is repeated into all four bytes of the fill pattern.
    fill_plot(uint32_t(FAILED_BACKGROUND) * 0x01010101u);
    text_colour = FAILED_TEXT;
    select_font(&font_large);
    page_text(0, 0, "LANTIRN FAILED", Align::CENTRE);
    select_font(&font_small);
    page_text(fx(-0.875), fx(0.875), mode_text());
}

void draw_pod_texts(const PodFrame& f) {
    select_font(&font_small);
    text_colour = PAGE_COLOUR;
    if (f.view == PodView::BORESIGHT) {
        page_text(fx(-0.875), fx(0.875), mode_text());
        if (radar_air_mode)
            page_text(0, fx(-0.5), "Invalid Weapon", Align::CENTRE);
        else if (pod_track_mode)
            page_text(0, fx(-0.5), "No Target", Align::CENTRE);
        draw_zoom(pod_zoom);
        return;
    }
    page_text(fx(0.875), fx(-0.75), "LOCKED", Align::RIGHT);
    page_text(fx(-0.875), fx(0.875), mode_text());
    draw_zoom(pod_zoom);
    draw_range(f.distance);
    if (f.view != PodView::TARGET) return;
    // A newly designated object resets the zoom to its maximum, and without line of sight from the
    // user's drone the zoom drops to 1. Both changes reach the rendering only in the next frame,
    // since this frame's image is already drawn.
    if (designated_target.object != remembered_target_object) {
        remembered_target_object = designated_target.object;
        pod_zoom = POD_ZOOM_MAX;
    }
    if (user_drone && !has_line_of_sight(&user_drone->target, &designated_target)) {
        pod_zoom = 1;
        page_text(0, fx(-0.5), "Target Obscured", Align::CENTRE);
    }
}

void draw_maverick_texts(bool locked, int32_t distance) {
    select_font(&font_small);
    text_colour = PAGE_COLOUR;
    if (locked) {
        page_text(fx(0.875), fx(-0.75), "LOCKED", Align::RIGHT);
        draw_range(distance);
    } else {
        page_text(0, fx(-0.5), selected_weapon == WEAPON_AGM_65G ? "No Target" : "Invalid Weapon", Align::CENTRE);
    }
    page_text(fx(-0.875), fx(0.875), "MAV");
    draw_zoom(4);
}

// Inside the seeker's 30 degrees of the nose and of the aircraft's pitch.
bool in_seeker_field(int32_t azimuth, int32_t elevation) {
    // The aircraft's pitch comes from the arcsine of a matrix entry. The field spans SEEKER_FIELD
    // either side of the nose in azimuth, and either side of that pitch in elevation.
    const int32_t pitch = int32_t(lookup_arcsin(player_position->matrix[1][2]));
    return azimuth > -SEEKER_FIELD && azimuth < SEEKER_FIELD && elevation > pitch - SEEKER_FIELD &&
           elevation < pitch + SEEKER_FIELD;
}

void target_world_angles(const Vector3& target, int32_t& azimuth, int32_t& elevation) {
    const Vector3& a = player_position->position;
    uint32_t heading, pitch;
    aircraft_attitude(heading, pitch);
    const Vector3 d = {target.x - a.x, target.y - a.y, target.z - a.z};
    uint32_t bearing, up;
    world_angles(d, bearing, up);
    // Azimuth is relative to the aircraft's heading, while elevation is the world pitch of the
    // line.
    azimuth = int32_t(bearing - heading);
    elevation = int32_t(up);
}

}  // namespace

void render_sensor_image(const MfdRect& rect, const Pose& eye) {
    namespace accel = platform::accel;
    Screen* const target = get_current_screen();
    // The picture is cut to the accelerator's screen size. Nothing is drawn without an open
    // display, a current screen and a non-empty rectangle.
    const int width = std::min(rect.width, accel::SCREEN_WIDTH), height = std::min(rect.height, accel::SCREEN_HEIGHT);
    if (!accel::display_open() || !target || width <= 0 || height <= 0) return;
    // The world is drawn by the accelerator into a picture of its own, never into the frame or
    // the panel: the 3D viewport's rectangle here is the display's, not a place on screen.
    const ViewportRect saved_viewport = viewport_rect;
    const ViewSettings saved_view = current_view;
    const int saved_flag = accelerator_flag;
    select_screen(nullptr);
    accelerator_flag = 1;
    accel::select_offscreen_target(true);
    accel::clear_buffer(0);
    set_viewport(0, 0, width, height);
    render_sensor_view(&eye, &saved_view);
    accel::select_offscreen_target(false);
    accelerator_flag = saved_flag;
    // Settings, flag, screen and viewport are all put back before the remap, which then writes
    // through row_table into the screen selected again.
    set_view_settings(&saved_view);
    select_screen(target);
    set_viewport(saved_viewport.left, saved_viewport.top, saved_viewport.width, saved_viewport.height);
    remap_sensor_image(accel::offscreen_target(), rect.x, rect.y, width, height);
}

void set_sensor_image_renderer(SensorImageRenderer renderer) {
    sensor_renderer = renderer ? renderer : render_sensor_image;
}

void reset_pod_pages() {
    pod_look_point = {};
    pod_slaved_azimuth = pod_slaved_elevation = 0;
    alt_was_held = keys_slewing = 0;
    // With no remembered object, the next non-null designated object resets the zoom to its
    // maximum.
    remembered_target_object = nullptr;
}

void draw_mfd_pod_page(const MfdRect& rect) {
    // A failed pod shows only the failure page, and without a player position nothing is drawn.
    if (has_failure(FAIL_TARGETING)) {
        draw_failed_pod_page(rect);
        return;
    }
    if (!player_position) return;
    update_targeting_pod();
    slew_pod();
    apply_mode_rules();
    PodFrame f = choose_pod_view();
    if (f.view == PodView::BORESIGHT)
        place_boresight_eye(rect, f);
    else
        place_eye_on_aim(rect, f);
    set_page_plot(rect);
    draw_pod_texts(f);
    draw_crosshair(azimuth_caret(pod_azimuth), elevation_caret(pod_elevation, f.limit));
    const Vector3 crosshair = crosshair_ground_point();
    // After slewing a held point, the point moves to the crosshair's ground point.
    if (f.view == PodView::POINT && f.slewed) {
        pod_point_x = crosshair.x;
        pod_point_y = crosshair.y;
    }
    // The look point follows the crosshair while slewing. Otherwise it is the stored point on the
    // ground when a point is held or a target designated, and the crosshair again when neither is.
    if (f.slewed)
        pod_look_point = crosshair;
    else if (pod_point_valid || designated_target.kind != TARGET_NONE)
        pod_look_point = {pod_point_x, pod_point_y, get_ground_height(pod_point_x, pod_point_y)};
    else
        pod_look_point = crosshair;
    // This runs last so the next frame's Alt edge is judged against this frame's key state.
    release_slew_keys();
}

void draw_mfd_maverick_page(const MfdRect& rect) {
    if (!player_position) return;
    const Vector3& aircraft = player_position->position;
    Vector3 target = {};
    int32_t azimuth = 0, elevation = 0;
    if (designated_target.kind != TARGET_NONE) {
        target = target_ground_position(designated_target);
        target_world_angles(target, azimuth, elevation);
        // An AGM-65G target outside the seeker field calls update_pod_track(0), unless the radar
        // is on in ground mode.
        if (selected_weapon == WEAPON_AGM_65G && !in_seeker_field(azimuth, elevation) &&
            !(radar_on && radar_ground_mode))
            update_pod_track(0);
    }
    // At or above POD_MAX_ALTITUDE the designation is cleared, so the page cannot lock.
    if (flight_data.altitude >= POD_MAX_ALTITUDE) designated_target.kind = TARGET_NONE;
    const int32_t size = player_aircraft_size();
    uint32_t heading, pitch;
    aircraft_attitude(heading, pitch);
    const bool locked = !radar_air_mode && designated_on_ground() && selected_weapon == WEAPON_AGM_65G;
    int32_t distance = 0;
    if (locked) {
        target = target_ground_position(designated_target);
        target_world_angles(target, azimuth, elevation);
        pod_point_x = target.x;
        pod_point_y = target.y;
        pod_look_point = {target.x, target.y, get_ground_height(target.x, target.y)};
        distance = distance_between(aircraft, target);
        // Very close to the target the eye sits on it. Otherwise the line is held inside the
        // seeker field around the nose and the current pitch, and the eye advances with the fixed
        // zoom of 64.
        if (distance <= 2 * size - 4) {
            render(rect, target, unit_towards(aircraft, target));
        } else {
            const int32_t pitch_now = int32_t(pitch);
            const int32_t a = std::clamp(azimuth, -SEEKER_FIELD, SEEKER_FIELD);
            const int32_t e = std::clamp(elevation - pitch_now, -SEEKER_FIELD, SEEKER_FIELD) + pitch_now;
            const Vector3 line = pod_direction(heading + uint32_t(a), uint32_t(e));
            const Vector3 start = point_along(aircraft, line, 3 * int64_t(size));
            const int32_t d = pod_ray_to_ground(distance, start, line);
            render(rect, point_along(start, line, target_advance(d, MAVERICK_ZOOM, distance)), line);
        }
    } else {
        // Without a lock the seeker looks straight along the nose to the ground.
        const Vector3 line = pod_direction(heading, pitch);
        const Vector3 start = point_along(aircraft, line, 3 * int64_t(size));
        render(rect, point_along(start, line, ground_advance(pod_ray_to_ground(POD_MAX_RANGE, start, line), MAVERICK_ZOOM)),
               line);
    }
    set_page_plot(rect);
    draw_maverick_texts(locked, distance);
    // The carets show the target's azimuth and its elevation relative to the aircraft's pitch,
    // clamped to the seeker field.
    if (locked)
        draw_crosshair(seeker_caret(azimuth), seeker_caret(elevation - int32_t(pitch)));
}

}  // namespace vyr
