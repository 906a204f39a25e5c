#include "platform/accel/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/accel/bands.h"
#include "platform/accel/framebuffer.h"
#include "platform/accel/spans.h"

namespace vyr::platform::accel {

namespace {

// Far enough for any guard band, near enough that edge products stay well inside 64 bits.
constexpr float COORDINATE_LIMIT = 1048576.0f;
// Larger colours or texture coordinates are garbage, and could overflow the interpolation.
constexpr float ATTRIBUTE_LIMIT = 1e6f;
constexpr int ATTRIBUTES = 7;
constexpr int SUBPIXELS = 16;

// A vertex ready for setup: position in pixels and in 1/16 pixels, and the attributes that
// interpolate linearly on the screen (in the order of SpanAttributes).
struct Prepared {
    double x, y;
    int64_t fx, fy;
    double values[ATTRIBUTES];
};

// llround of a float's value times 16 below COORDINATE_LIMIT: adding the half is exact there.
int64_t to_subpixels(float v) {
    double scaled = double(v) * SUBPIXELS;
    return int64_t(scaled + std::copysign(0.5, scaled));
}

bool prepare(const Vertex& v, float bias, Prepared& out) {
    // Each test fails for infinities and NaNs too.
    const float attributes[] = {v.oow, v.r, v.g, v.b, v.a, v.sow, v.tow};
    bool in_range = true;
    for (float f : attributes)
        in_range &= std::fabs(f) <= ATTRIBUTE_LIMIT;
    float x = v.x - bias, y = v.y - bias;
    if (!in_range || !(std::fabs(x) <= COORDINATE_LIMIT) || !(std::fabs(y) <= COORDINATE_LIMIT) ||
        !(v.oow > 0.0f))
        return false;
    out.x = x;
    out.y = y;
    out.fx = to_subpixels(x);
    out.fy = to_subpixels(y);
    double oow = v.oow;
    double values[ATTRIBUTES] = {oow, v.r * oow, v.g * oow, v.b * oow, v.a * oow, v.sow, v.tow};
    std::copy(values, values + ATTRIBUTES, out.values);
    return true;
}

SpanAttributes to_span(const double values[ATTRIBUTES]) {
    return {float(values[0]), float(values[1]), float(values[2]), float(values[3]),
            float(values[4]), float(values[5]), float(values[6])};
}

int64_t floor_div(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }
int64_t ceil_div(int64_t n, int64_t d) { return -floor_div(-n, d); }

// The first pixel at or right of an edge, row by row: ceil((x(Ys) - 8) / 16) in 1/16 pixels,
// with Ys the row's centre; kept as quotient and remainder so each row costs two additions. The
// arithmetic is exact, so an edge started at any row is where stepping to that row takes it.
struct Edge {
    int64_t q, r, d, q_step, r_step;

    void start(int64_t ax, int64_t ay, int64_t bx, int64_t by, int row) {
        int64_t dx = bx - ax, dy = by - ay;
        d = SUBPIXELS * dy;
        int64_t n = (ax - SUBPIXELS / 2) * dy + (SUBPIXELS * row + SUBPIXELS / 2 - ay) * dx;
        q = ceil_div(n, d);
        r = q * d - n;
        q_step = floor_div(SUBPIXELS * dx, d);
        r_step = SUBPIXELS * dx - q_step * d;
    }
    void step() {
        q += q_step;
        r -= r_step;
        if (r < 0) {
            ++q;
            r += d;
        }
    }
};

int first_row_at_or_below(int64_t fy) {
    return int(ceil_div(fy - SUBPIXELS / 2, SUBPIXELS));
}

// A triangle ready to fill: its corners top to bottom on the 1/16 grid, its attribute planes
// from the first corner, and the rows it covers.
struct Triangle {
    int64_t fx[3], fy[3];
    double x0, y0;
    double values[ATTRIBUTES];  // at the first corner
    double ddx[ATTRIBUTES], ddy[ATTRIBUTES];
    SpanAttributes step;
    int top, middle, bottom;  // the first row, the first of the lower part, the end
    bool long_edge_left;
};

// False when the triangle covers no pixel.
bool set_up_triangle(const Prepared* v0, const Prepared* v1, const Prepared* v2, Triangle& t) {
    if (v1->fy < v0->fy)
        std::swap(v0, v1);
    if (v2->fy < v1->fy)
        std::swap(v1, v2);
    if (v1->fy < v0->fy)
        std::swap(v0, v1);
    int64_t area2 = (v1->fx - v0->fx) * (v2->fy - v0->fy) - (v2->fx - v0->fx) * (v1->fy - v0->fy);
    if (area2 == 0)
        return false;
    t.top = std::max(first_row_at_or_below(v0->fy), 0);
    t.middle = first_row_at_or_below(v1->fy);
    t.bottom = std::min(first_row_at_or_below(v2->fy), SCREEN_HEIGHT);
    if (t.top >= t.bottom)
        return false;
    t.long_edge_left = area2 > 0;
    const Prepared* corners[3] = {v0, v1, v2};
    for (int i = 0; i < 3; ++i) {
        t.fx[i] = corners[i]->fx;
        t.fy[i] = corners[i]->fy;
    }
    t.x0 = v0->x;
    t.y0 = v0->y;
    std::copy(v0->values, v0->values + ATTRIBUTES, t.values);

    double x1 = v1->x - v0->x, y1 = v1->y - v0->y, x2 = v2->x - v0->x, y2 = v2->y - v0->y;
    double det = x1 * y2 - x2 * y1;
    for (int k = 0; k < ATTRIBUTES; ++k) {
        double d1 = v1->values[k] - v0->values[k], d2 = v2->values[k] - v0->values[k];
        t.ddx[k] = (d1 * y2 - d2 * y1) / det;
        t.ddy[k] = (d2 * x1 - d1 * x2) / det;
    }
    t.step = to_span(t.ddx);
    return true;
}

// The spans of one thread's band: rows first_row..end_row - 1 of `target`.
struct Band {
    uint16_t* target;
    int first_row, end_row;

    void span(int x, int y, int count, const SpanAttributes& start,
              const SpanAttributes& step) const {
        uint16_t* pixels = target + y * SCREEN_WIDTH + x;
        // A span may read and write back the slack past its end, which on a band's last row can
        // be the next band's first pixels, another thread's: there it draws on a copy.
        if (y + 1 < end_row || end_row == SCREEN_HEIGHT || x + count + SPAN_SLACK <= SCREEN_WIDTH) {
            draw_span(pixels, x, y, count, start, step);
            return;
        }
        uint16_t copy[SCREEN_WIDTH + SPAN_SLACK] = {};
        std::copy(pixels, target + (y + 1) * SCREEN_WIDTH, copy);
        draw_span(copy, x, y, count, start, step);
        std::copy_n(copy, count, pixels);
    }
};

void fill_triangle(const Triangle& t, const Band& band) {
    const int part_rows[2][2] = {{t.top, std::min(t.middle, t.bottom)},
                                 {std::max(t.middle, t.top), t.bottom}};
    Edge long_edge, short_edge;
    for (int part = 0; part < 2; ++part) {
        const int first = std::max(part_rows[part][0], band.first_row);
        const int end = std::min(part_rows[part][1], band.end_row);
        if (first >= end)
            continue;
        long_edge.start(t.fx[0], t.fy[0], t.fx[2], t.fy[2], first);
        short_edge.start(t.fx[part], t.fy[part], t.fx[part + 1], t.fy[part + 1], first);
        for (int row = first; row < end; ++row) {
            const Edge& left = t.long_edge_left ? long_edge : short_edge;
            const Edge& right = t.long_edge_left ? short_edge : long_edge;
            int64_t x_start = std::max<int64_t>(left.q, 0);
            int64_t x_end = std::min<int64_t>(right.q, SCREEN_WIDTH);
            if (x_start < x_end) {
                double cx = double(x_start) + 0.5 - t.x0, cy = row + 0.5 - t.y0;
                auto at = [&](int k) {
                    return float(t.values[k] + t.ddx[k] * cx + t.ddy[k] * cy);
                };
                band.span(int(x_start), row, int(x_end - x_start),
                          {at(0), at(1), at(2), at(3), at(4), at(5), at(6)}, t.step);
            }
            long_edge.step();
            short_edge.step();
        }
    }
}

bool on_screen(double x, double y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

// A line from `a` towards `b` in `steps` pixels, or with no steps the point `a`.
struct Line {
    Prepared a, b;
    int steps;
};

void draw_line_pixels(const Line& line, const Band& band) {
    const SpanAttributes none{};
    auto pixel = [&](double x, double y, const double values[ATTRIBUTES]) {
        if (on_screen(x, y) && int(y) >= band.first_row && int(y) < band.end_row)
            band.span(int(x), int(y), 1, to_span(values), none);
    };
    const Prepared &a = line.a, &b = line.b;
    if (line.steps == 0) {
        pixel(a.x, a.y, a.values);
        return;
    }
    double dx = b.x - a.x, dy = b.y - a.y;
    for (int i = 0; i < line.steps; ++i) {
        double t = double(i) / line.steps;
        double values[ATTRIBUTES];
        for (int k = 0; k < ATTRIBUTES; ++k)
            values[k] = a.values[k] + (b.values[k] - a.values[k]) * t;
        pixel(a.x + dx * t, a.y + dy * t, values);
    }
}

// ---- Primitives recorded for the band threads ----

struct Recorded {
    bool triangle;  // else a line
    int state;      // its kept state
    int index;      // in `triangles` or `lines`
    int top, bottom;  // the rows it may touch, bottom not included
};

// Drawn when the pixels are needed, and at the latest when this many are waiting.
constexpr size_t MAX_RECORDED = 65536;

std::vector<Recorded> recorded;
std::vector<Triangle> triangles;
std::vector<Line> lines;
// Where the recorded primitives go: the target at the time they are drawn, as whatever changes
// the target draws them first.
uint16_t* recorded_target = nullptr;

// Whether primitives are recorded for the band threads rather than drawn at once on this thread.
bool recording() {
    if (band_thread_count() == 1 || direct_writes_held())
        return false;
    if (recorded.size() >= MAX_RECORDED)
        finish_drawing();
    return true;
}

void record_triangle(const Triangle& t, int state) {
    recorded.push_back({true, state, int(triangles.size()), t.top, t.bottom});
    triangles.push_back(t);
}

void record_line(const Line& line, int state) {
    int top = int(std::floor(std::min(line.a.y, line.b.y)));
    int bottom = int(std::floor(std::max(line.a.y, line.b.y))) + 1;
    recorded.push_back({false, state, int(lines.size()), std::max(top, 0),
                        std::min(bottom, SCREEN_HEIGHT)});
    lines.push_back(line);
}

void draw_recorded_band(int first_row, int end_row) {
    const Band band{recorded_target, first_row, end_row};
    int state = -1;
    for (const Recorded& r : recorded) {
        if (r.bottom <= first_row || r.top >= end_row)
            continue;
        if (r.state != state) {
            state = r.state;
            draw_with_kept_state(state);
        }
        if (r.triangle)
            fill_triangle(triangles[size_t(r.index)], band);
        else
            draw_line_pixels(lines[size_t(r.index)], band);
    }
}

// A line or a point, drawn or recorded.
void draw_line_or_point(const Line& line, uint16_t* target) {
    if (recording())
        record_line(line, keep_primitive_state());
    else
        draw_line_pixels(line, {target, 0, SCREEN_HEIGHT});
}

}  // namespace

void finish_drawing() {
    if (recorded.empty())
        return;
    recorded_target = target_buffer();
    draw_in_bands(draw_recorded_band);
    recorded.clear();
    triangles.clear();
    lines.clear();
    forget_kept_states();
}

void set_band_threads(int threads) {
    finish_drawing();
    start_band_threads(threads);
}

void draw_polygon(const Vertex* vertices, int count) {
    uint16_t* target = target_buffer();
    if (target == nullptr || vertices == nullptr || count < 3 || count > MAX_POLYGON_VERTICES)
        return;
    Prepared prepared[MAX_POLYGON_VERTICES];
    for (int i = 0; i < count; ++i) {
        if (!prepare(vertices[i], SNAP_BIAS, prepared[i]))
            return;
        // Far out the bias no longer rounds to 1/16: the planes then take the grid the edges
        // use, so a triangle that covers a pixel always has planes to interpolate.
        prepared[i].x = double(prepared[i].fx) / SUBPIXELS;
        prepared[i].y = double(prepared[i].fy) / SUBPIXELS;
    }
    if (!begin_primitive())
        return;
    const bool record = recording();
    const int state = record ? keep_primitive_state() : -1;
    for (int i = 1; i + 1 < count; ++i) {
        Triangle t;
        if (!set_up_triangle(&prepared[0], &prepared[i], &prepared[i + 1], t))
            continue;
        if (record)
            record_triangle(t, state);
        else
            fill_triangle(t, {target, 0, SCREEN_HEIGHT});
    }
}

void draw_triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vertex vertices[3] = {a, b, c};
    draw_polygon(vertices, 3);
}

void draw_line(const Vertex& a, const Vertex& b) {
    uint16_t* target = target_buffer();
    Line line;
    if (target == nullptr || !prepare(a, 0.0f, line.a) || !prepare(b, 0.0f, line.b))
        return;
    line.steps = int(std::lround(std::max(std::fabs(line.b.x - line.a.x),
                                          std::fabs(line.b.y - line.a.y))));
    if (line.steps == 0 || !begin_primitive())
        return;
    draw_line_or_point(line, target);
}

void draw_point(const Vertex& v) {
    uint16_t* target = target_buffer();
    Line point;
    if (target == nullptr || !prepare(v, 0.0f, point.a) ||
        !on_screen(point.a.x, point.a.y) || !begin_primitive())
        return;
    point.b = point.a;
    point.steps = 0;
    draw_line_or_point(point, target);
}

}  // namespace vyr::platform::accel
