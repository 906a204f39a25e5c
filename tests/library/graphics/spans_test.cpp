/*
 * Checks the span fillers: each test fills the span tables (span_first, span_last and the left and
 * right x, u, v and shade of each scanline), either directly with set_spans or by running
 * edges_tex_shade over a polygon, selects a Canvas as the screen, calls one draw_spans_* filler
 * and compares the canvas as rows of letters. Canvas surrounds the pixels with guard bytes so
 * stray writes show. SpanFillTest swaps in shade and terrain tables whose output can be read as
 * letters, and restores shade_table afterwards. SpanGuardTest draws each polygon on a small target
 * and, shifted, on a large one where it lies whole, then compares the overlap.
 */
#include "library/graphics/spans.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/3dvisual/terrain_colours.h"
#include "library/graphics/palette.h"
#include "library/graphics/scan.h"
#include "library/graphics/screen.h"
#include "tests/library/graphics/fill_case.h"

namespace vyr {
namespace {

// Every byte that is not a visible pixel holds this value; guards_intact fails as soon as any of
// them changes.
constexpr uint8_t GUARD = 0xEE;
// Bytes kept before the first row and after the last row, so writes just outside the pixel block
// land in guard memory.
constexpr int MARGIN = 64;

// Packs the 32-bit colour a, b, a, b from the low byte up; the expected pictures show colour a
// where x + y is even and b where it is odd, e.g. ('X', 'o') gives "XoXo" on scanline 0 and "oXoX"
// from x = 2 on scanline 1.
uint32_t two_colours(char a, char b) { return uint8_t(a) | uint8_t(b) << 8 | uint8_t(a) << 16 | uint32_t(uint8_t(b)) << 24; }

// A screen over memory with guard bytes around it and in its row padding; every pixel starts as
// the letter 'a' + ((x + y) & 15) when diagonal, else 'a' + x.
struct Canvas {
    // The row stride is width + pad; the pad bytes after each row stay guard bytes.
    int width, height, pad;
    std::vector<uint8_t> memory;
    Screen* screen;

    // For 12 x 8 with pad 3 the memory is 2 * 64 + 8 * 15 = 248 bytes.
    Canvas(int width, int height, int pad, bool diagonal)
        : width(width), height(height), pad(pad), memory(2 * MARGIN + size_t(height) * (width + pad), GUARD) {
        // The pixels start MARGIN bytes in, leaving a guard margin on both sides.
        screen = wrap_screen(width, height, pad, memory.data() + MARGIN);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixel(x, y) = uint8_t('a' + (diagonal ? (x + y) & 15 : x));
    }
    // Runs before the members are destroyed, so memory is still alive while the screen is
    // released.
    ~Canvas() { destroy_screen(screen); }

    uint8_t& pixel(int x, int y) { return screen->pixels[y * (width + pad) + x]; }

    bool guards_intact() const {
        for (size_t i = 0; i < memory.size(); ++i) {
            // For i below MARGIN this wraps to a huge value, but the i >= MARGIN test is checked
            // first.
            const size_t offset = i - MARGIN;
            // A byte is on screen only inside the rows and below width in its row; padding columns
            // count as guard bytes.
            const bool on_screen = i >= MARGIN && offset < size_t(height) * (width + pad) &&
                                   offset % (width + pad) < size_t(width);
            if (!on_screen && memory[i] != GUARD) return false;
        }
        return true;
    }

    // Rows of the picture; colour 0 shows as '_'.
    std::vector<std::string> picture() {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            // Colour 0 cannot be shown as a character, so it prints as '_'.
            for (int x = 0; x < width; ++x) row += pixel(x, y) ? char(pixel(x, y)) : '_';
            rows.push_back(row);
        }
        return rows;
    }
};

// Test colours: a shade level adds level / 32 to any colour but 0; terrain table k gives '0' + k.
class SpanFillTest : public testing::Test {
protected:
    static constexpr int WIDTH = 12, HEIGHT = 8;
    // Copied at construction, before SetUp overwrites shade_table, so TearDown can put the
    // original back.
    std::vector<uint8_t> saved_shades{shade_table, shade_table + sizeof shade_table};
    // Pad 3 and no diagonal, so an untouched pixel at column x reads 'a' + x on every row.
    Canvas canvas{WIDTH, HEIGHT, 3, false};

    void SetUp() override {
        select_screen(canvas.screen);
        for (int c = 0; c < 256; ++c)
            for (int level = 0; level < 256; ++level) {
                // e.g. colour 'A' at level 64 becomes 'A' + 2 = 'C'; colour 0 stays 0 at every
                // level.
                shade_table[c * 256 + level] = c ? uint8_t(c + level / 32) : 0;
                // Every nonzero texel read through terrain table k becomes '0' + k, so the picture
                // shows which table was used.
                for (int k = 0; k < 4; ++k) terrain_haze_tables[k][c * 256 + level] = c ? uint8_t('0' + k) : 0;
            }
    }
    void TearDown() override {
        EXPECT_TRUE(canvas.guards_intact());
        std::memcpy(shade_table, saved_shades.data(), saved_shades.size());
    }

    struct SpanRow {
        int left, right;
        // Ends left out default to 0, so runs that only need x give u, v and shade of 0.
        int u0 = 0, u1 = 0, v0 = 0, v1 = 0, s0 = 0, s1 = 0;
    };

    // Places the rows on scanlines 0 upwards; an empty vector gives span_last -1, below
    // span_first.
    static void set_spans(const std::vector<SpanRow>& rows) {
        span_first = 0;
        span_last = int(rows.size()) - 1;
        for (size_t y = 0; y < rows.size(); ++y) {
            const SpanRow& r = rows[y];
            span_left_x[y] = r.left;
            span_right_x[y] = r.right;
            span_left_u[y] = r.u0;
            span_right_u[y] = r.u1;
            span_left_v[y] = r.v0;
            span_right_v[y] = r.v1;
            span_left_shade[y] = r.s0;
            span_right_shade[y] = r.s1;
        }
    }

    // The expected picture: '.' stands for the untouched background, missing rows are untouched.
    static std::vector<std::string> expect(std::vector<std::string> rows) {
        // Missing rows become all '.', then every '.' turns into the background letter 'a' + x.
        rows.resize(HEIGHT, std::string(WIDTH, '.'));
        for (std::string& row : rows)
            for (int x = 0; x < WIDTH; ++x)
                if (row[x] == '.') row[x] = char('a' + x);
        return rows;
    }
};

TEST_F(SpanFillTest, PlainFillersPaintTheirPatternFixedToTheTarget) {
    uint8_t upper[256];
    // Lower-case letters map to upper case; every other colour maps to itself.
    for (int c = 0; c < 256; ++c) upper[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    const FillCase cases[] = {
        {"flat", [] { draw_spans_flat(0x23232323); },
         {"############", "..#####.....", "....######..", ".....#......"}},
        {"flat dither", [] { draw_spans_flat(two_colours('X', 'o')); },
         {"XoXoXoXoXoXo", "..oXoXo.....", "....XoXoXo..", ".....X......"}},
        {"stipple", [] { draw_spans_stipple(0x123); },
         {"#.#.#.#.#.#.", "...#.#......", "....#.#.#...", ".....#......"}},
        {"quarter stipple", [] { draw_spans_stipple_quarter('#'); },
         {"#...#...#...", "..#...#.....", "....#...#...", "............"}},
        {"alternate", [] { draw_spans_alternate('#'); },
         {"#.#.#.#.#.#.", "............", "....#.#.#...", "............"}},
        {"remap", [&] { draw_spans_remap(upper); },
         {"ABCDEFGHIJKL", "..CDEFG.....", "....EFGHIJ..", ".....F......"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new canvas per case, so one filler's output never shows through into the next case.
        Canvas fresh(WIDTH, HEIGHT, 3, false);
        select_screen(fresh.screen);
        // Scanline 2 is wound the other way.
        set_spans({{0, 11}, {2, 6}, {9, 4}, {5, 5}});
        c.fill();
        EXPECT_EQ(fresh.picture(), expect(c.picture));
        // After swapping the ends of scanline 2 (9 and 4), the fillers write the swapped ends back
        // to the tables.
        EXPECT_EQ(span_left_x[2], 4);  // the tables keep the exchanged ends
        EXPECT_EQ(span_right_x[2], 9);
        EXPECT_TRUE(fresh.guards_intact());
    }
}

TEST_F(SpanFillTest, NothingIsPaintedWhenNoScanlineIsInUse) {
    // span_first above span_last means no scanline is in use.
    span_first = 3;
    span_last = 2;
    draw_spans_flat(0x23232323);
    EXPECT_EQ(canvas.picture(), expect({}));
}

TEST_F(SpanFillTest, GouraudFillShadesACheckerboardOfThePattern) {
    // Shade levels 0 to 224 over 8 pixels: each pixel one step of 32 further.
    set_spans({{0, 7, 0, 0, 0, 0, 0, 0x70000000}, {3, 10, 0, 0, 0, 0, 0, 0x70000000}, {5, 5, 0, 0, 0, 0, 0x30000000, 0}});
    // The level steps 0x70000000 / 8 = 0x0E000000 per pixel (28 levels); at 32 levels per added
    // step, scanline 0 reads A, b (b + 0), C (A + 2) and so on. Scanline 2's pixel at (5, 2) has
    // odd x + y, so it takes 'a' at level 96: 'a' + 3 = 'd'.
    draw_spans_gouraud(two_colours('A', 'a'));
    EXPECT_EQ(canvas.picture(), expect({"AbCdEfGh....", "...AbCdEfGh.", ".....d......"}));
}

// Texture rows: letters, digits, texel 0 between letters, the special texels.
constexpr char TEXTURE_16[] =
    "ABCDEFGHIJKLMNOP"
    "0123456789:;<=>?"
    "Q\0RSqqqqqqqqqqqq"
    "\xFE\xFD\xFF\0Zzzzzzzzzzzz";

TEST_F(SpanFillTest, TexturedFillersReadStepAndShadeTheirTexels) {
    std::array<uint8_t, 64> texels;
    std::memcpy(texels.data(), TEXTURE_16, texels.size());
    // Width class 0 with rows 16 texels long; the 64 texels give four rows.
    TextureRecord texture{0, 16, texels.data()};
    // The shade level is the value shifted right by 23, so 0x10000000 is level 32 and adds 1 to a
    // colour.
    const int LEVEL_32 = 0x10000000, LEVEL_96 = 0x30000000;
    // Row 4 reads "Q\0RS" at levels 0, 32, 64, 96, giving Q, texel 0, T and V under Gouraud; row 5
    // gives A, C, E, G the same way.
    const std::vector<SpanRow> runs = {
        {0, 2, 0, 0x20000, 0, 0, LEVEL_32, LEVEL_32},             // columns 0, 1, 2
        {0, 3, 0, 0x20000, 0x10000, 0x10000, LEVEL_32, LEVEL_32},  // step 0xAAAA: 0, 0, 1, 1
        {6, 6, 5 << 16, 9 << 16, 0, 0, LEVEL_32, 0},              // one pixel: the left values
        {3, 5, 18 << 16, 20 << 16, 0, 0, LEVEL_32, LEVEL_32},      // past the row: wraps to 2..4
        {0, 3, 0, 3 << 16, 2 << 16, 2 << 16, 0, LEVEL_96},        // texel 0 second
        {0, 3, 0, 3 << 16, 0, 0, 0, LEVEL_96},                    // levels 0, 32, 64, 96
    };
    const FillCase cases[] = {
        {"plain", [&] { draw_spans_tex_plain(&texture); },
         {"ABC", "0011", "......F", "...CDE", "Q_RS", "ABCD"}},
        {"transparent plain", [&] { draw_spans_tex_transparent_plain(&texture); },
         {"ABC", "0011", "......F", "...CDE", "Q.RS", "ABCD"}},
        {"lit", [&] { draw_spans_tex_lit(LEVEL_32, &texture); },
         {"BCD", "1122", "......G", "...DEF", "R_ST", "BCDE"}},
        {"transparent lit", [&] { draw_spans_tex_transparent(LEVEL_32, &texture); },
         {"BCD", "1122", "......G", "...DEF", "R.ST", "BCDE"}},
        {"gouraud", [&] { draw_spans_tex_gouraud(&texture); },
         {"BCD", "1122", "......G", "...DEF", "Q_TV", "ACEG"}},
        // The shade keeps stepping over the transparent texel.
        {"transparent gouraud", [&] { draw_spans_tex_transparent_gouraud(&texture); },
         {"BCD", "1122", "......G", "...DEF", "Q.TV", "ACEG"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas fresh(WIDTH, HEIGHT, 3, false);
        select_screen(fresh.screen);
        set_spans(runs);
        c.fill();
        // The case pictures list only their drawn columns; each row is padded to the full width
        // with background.
        std::vector<std::string> picture = c.picture;
        for (std::string& row : picture) row.resize(WIDTH, '.');
        EXPECT_EQ(fresh.picture(), expect(picture));
    }
}

TEST_F(SpanFillTest, SpecialTexelsRemapOrLeaveThePixel) {
    std::array<uint8_t, 64> texels;
    std::memcpy(texels.data(), TEXTURE_16, texels.size());
    TextureRecord texture{0, 16, texels.data()};
    uint8_t upper[256], next[256];
    for (int c = 0; c < 256; ++c) {
        upper[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
        next[c] = uint8_t(c + 1);
    }
    set_spans({{0, 2, 0, 0x20000}, {0, 4, 0, 4 << 16, 3 << 16, 3 << 16}});
    // Scanline 1 reads texels 0xFE, 0xFD, 0xFF, 0, 'Z' over background a to e: 'a' through upper
    // gives 'A', 'b' through next gives 'c', 'c' stays, then '_' and 'Z'.
    draw_spans_tex_special(upper, next, &texture);
    // 0xFE: table A of the pixel; 0xFD: table B; 0xFF: left alone; 0: drawn as colour 0.
    EXPECT_EQ(canvas.picture(), expect({"ABC.........", "Ac._Z......."}));
}

TEST_F(SpanFillTest, EachWidthClassReadsItsOwnRowLengthAndWrapsColumns) {
    for (int width_class = 0; width_class <= 9; ++width_class) {
        SCOPED_TRACE(width_class);
        // Classes 0 to 5 are rows of 16 << class texels, two rows; classes 6 to 9 use 64-texel
        // rows with 64 rows.
        const int width = width_class <= 5 ? 16 << width_class : 64;
        const int rows = width_class <= 5 ? 2 : 64;
        std::vector<uint8_t> texels(size_t(width) * rows, 'x');
        // Row 1 starts "ab" and ends 'Z'; every other texel is 'x', so any wrong row or column
        // would show an 'x'.
        texels[width + width - 1] = 'Z';
        texels[width] = 'a';
        texels[width + 1] = 'b';
        TextureRecord texture{width_class, width, texels.data()};
        // Terrain textures are 64 x 64: row 65 is row 1.
        const int v = (width_class <= 5 ? 1 : 65) << 16;
        // u runs from the last column to one past the row: columns width - 1, width and width + 1
        // wrap to the last column, 0 and 1, giving "Zab".
        set_spans({{0, 2, (width - 1) << 16, (width + 1) << 16, v, v}});
        draw_spans_tex_plain(&texture);
        EXPECT_EQ(canvas.picture()[0].substr(0, 3), "Zab");
        draw_spans_tex_gouraud(&texture);
        // At level 0 the lit result of classes 6 to 9 is '0' + class - 6 from terrain_haze_tables;
        // classes 0 to 5 go through shade_table, which leaves level 0 unchanged.
        const std::string shaded = width_class <= 5 ? "Zab" : std::string(3, char('0' + width_class - 6));
        EXPECT_EQ(canvas.picture()[0].substr(0, 3), shaded);
    }
    // Class 10 is given no texels at all; the call must return without reading them.
    TextureRecord bad{10, 64, nullptr};
    set_spans({{0, 2}});
    draw_spans_tex_plain(&bad);  // a class beyond the table draws nothing
}

// Shimmer: each scanline from span_first moves its run left (L), right (R) or not at all (N).
std::string shimmered(char move) {
    // The picture of a run 1..10 on the 12-wide background: 'L' takes each pixel's right neighbour
    // (so x = 10 takes 'l' from x = 11), 'R' takes the left neighbour from x = 2 while x = 1 keeps
    // 'b'.
    switch (move) {
        case 'L': return "acdefghijkll";
        case 'R': return "abbcdefghijl";
        default: return "abcdefghijkl";
    }
}

TEST_F(SpanFillTest, ShimmerMovesEachScanlineByThePatternOfTheFramePhase) {
    const char* moves[4] = {"LLRNRNLL", "LRNRNLLR", "RNRNLLRN", "RNLLRNRN"};
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(phase);
        Canvas fresh(WIDTH, HEIGHT, 3, false);
        select_screen(fresh.screen);
        // Every scanline holds the same run 1..10, so rows differ only by the move the pattern
        // gives them.
        set_spans(std::vector<SpanRow>(HEIGHT, {1, 10}));
        draw_spans_shimmer(SHIMMER_PATTERNS[phase]);
        std::vector<std::string> expected;
        for (int y = 0; y < HEIGHT; ++y) expected.push_back(shimmered(moves[phase][y]));
        EXPECT_EQ(fresh.picture(), expected);
    }
}

TEST_F(SpanFillTest, ShimmerRunEndingInTheLastColumnRepeatsItsOwnLastPixel) {
    set_spans({{3, 11}});
    draw_spans_shimmer(0xCC);  // left
    // x = 3 to 10 take their right neighbour; x = 11 has none on the target and keeps its own 'l'.
    EXPECT_EQ(canvas.picture()[0], "abcefghijkll");
    for (int x = 0; x < WIDTH; ++x) canvas.pixel(x, 0) = uint8_t('a' + x);
    draw_spans_shimmer(0x33);  // right
    // Moving right, x = 3 keeps 'd' and each later pixel takes its left neighbour, so 'l' is lost.
    EXPECT_EQ(canvas.picture()[0], "abcddefghijk");
}

// Polygons partly or wholly off a 16 x 12 target, drawn by every filler: the part on the target
// must be exactly what the same polygon gives on a larger target where it lies whole, and
// nothing outside the target may change.
class SpanGuardTest : public testing::Test {
protected:
    // The shift of 32 and 16 is even for the two-colour and stipple patterns, makes x + 2y change
    // by 64, which keeps the quarter stipple's phase, and x + y by 48, a multiple of 16, which
    // keeps the diagonal background.
    static constexpr int OFFSET_X = 32, OFFSET_Y = 16;  // keep the patterns' phases
    std::vector<uint8_t> texels = std::vector<uint8_t>(64);
    TextureRecord texture{0, 16, texels.data()};
    uint8_t remap[256];

    void SetUp() override {
        // Texels 3, 10, 17 and every seventh one after are 0; the rest are letters from 'A' to
        // 'W'.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i % 7 == 3 ? 0 : 'A' + i % 23);
        // Texels 5, 9 and 11 are the three special values, read only in effect by
        // draw_spans_tex_special.
        texels[5] = 0xFE;
        texels[9] = 0xFD;
        texels[11] = 0xFF;
        // Flipping bit 0x20 swaps a letter's case, so remapped pixels are easy to tell from
        // untouched ones.
        for (int c = 0; c < 256; ++c) remap[c] = uint8_t(c ^ 0x20);
    }

    // Shifts a copy of the polygon, links it into a list ended by nullptr, and fills every span
    // table with edges_tex_shade so any filler has its values.
    void draw(const std::vector<PolyVertex>& polygon, int dx, int dy, const std::function<void()>& fill) {
        std::vector<PolyVertex> vertices = polygon;
        for (size_t i = 0; i < vertices.size(); ++i) {
            vertices[i].screen_x += dx;
            vertices[i].screen_y += dy;
            vertices[i].next = i + 1 < vertices.size() ? &vertices[i + 1] : nullptr;
        }
        edges_tex_shade(vertices.data());
        fill();
    }
};

// u and v are given in texels and stored as 16.16 fixed point; level 255 gives shade 0x7F800000.
PolyVertex corner(int x, int y, int u, int v, int level) {
    PolyVertex p{};
    p.screen_x = x;
    p.screen_y = y;
    p.u = u << 16;
    p.v = v << 16;
    p.shade = level << 23;
    return p;
}

TEST_F(SpanGuardTest, PolygonsOffTheTargetDrawOnlyTheirPartOnIt) {
    const std::vector<std::vector<PolyVertex>> polygons = {
        {corner(-6, -4, 0, 0, 10), corner(9, -2, 15, 0, 200), corner(5, 9, 15, 3, 90), corner(-3, 7, 0, 3, 0)},
        {corner(10, 6, 0, 0, 0), corner(22, 8, 15, 0, 255), corner(18, 17, 15, 3, 128), corner(8, 14, 0, 3, 60)},
        {corner(-10, -10, 0, 0, 0), corner(30, -10, 15, 0, 100), corner(30, 25, 15, 3, 250), corner(-10, 25, 0, 3, 0)},
        {corner(20, 2, 0, 0, 0), corner(26, 3, 4, 0, 0), corner(24, 9, 4, 2, 0)},
        {corner(2, -9, 0, 0, 0), corner(8, -8, 4, 0, 0), corner(5, -2, 4, 2, 0)},
    };
    struct Filler {
        const char* name;
        std::function<void()> fill;
        // When false, only the guard check and the changed-or-not check apply to this filler.
        bool same_on_both = true;
    };
    const Filler fillers[] = {
        {"flat", [] { draw_spans_flat(two_colours('#', '+')); }},
        {"gouraud", [] { draw_spans_gouraud(two_colours('#', '+')); }},
        {"stipple", [] { draw_spans_stipple('#'); }},
        {"quarter stipple", [] { draw_spans_stipple_quarter('#'); }},
        {"alternate", [] { draw_spans_alternate('#'); }},
        {"remap", [&] { draw_spans_remap(remap); }},
        // A run cut at the target's edge cannot take its neighbour from beyond it.
        {"shimmer", [] { draw_spans_shimmer(0xCC); }, false},
        {"tex plain", [&] { draw_spans_tex_plain(&texture); }},
        {"tex transparent plain", [&] { draw_spans_tex_transparent_plain(&texture); }},
        {"tex lit", [&] { draw_spans_tex_lit(0x40000000, &texture); }},
        {"tex transparent", [&] { draw_spans_tex_transparent(0x40000000, &texture); }},
        {"tex gouraud", [&] { draw_spans_tex_gouraud(&texture); }},
        {"tex transparent gouraud", [&] { draw_spans_tex_transparent_gouraud(&texture); }},
        {"tex special", [&] { draw_spans_tex_special(remap, remap, &texture); }},
    };
    for (size_t p = 0; p < polygons.size(); ++p) {
        for (const Filler& filler : fillers) {
            SCOPED_TRACE(testing::Message() << "polygon " << p << ", " << filler.name);
            // The diagonal background makes a pixel copied from the wrong column or row show as a
            // different letter.
            Canvas small(16, 12, 5, true);
            // At 80 x 44 with no padding, the shifted polygons fit whole: the largest spans x
            // 22..62 and y 6..41.
            Canvas large(80, 44, 0, true);
            select_screen(large.screen);
            draw(polygons[p], OFFSET_X, OFFSET_Y, filler.fill);
            select_screen(small.screen);
            const std::vector<std::string> before = small.picture();
            draw(polygons[p], 0, 0, filler.fill);
            EXPECT_TRUE(small.guards_intact());
            // Polygon 3 lies right of x = 15 and polygon 4 above y = 0, so they must leave the
            // small target unchanged.
            EXPECT_EQ(small.picture() != before, p < 3);  // the last two lie wholly off the target
            if (!filler.same_on_both) continue;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(small.pixel(x, y), large.pixel(x + OFFSET_X, y + OFFSET_Y)) << x << "," << y;
        }
    }
}

TEST_F(SpanGuardTest, PolygonsBeyondTheTablesRunClean) {
    // These polygons cross scanlines far above and below the tables, run past scanline 999, and
    // lie wholly left of the target.
    const std::vector<std::vector<PolyVertex>> polygons = {
        {corner(-20000, -3000, 0, 0, 0), corner(20000, -2000, 15, 0, 255), corner(3, 3000, 15, 3, 9)},
        {corner(5, 990, 0, 0, 0), corner(9, 1010, 15, 3, 0), corner(1, 1005, 0, 3, 0)},
        {corner(-9, 4, 0, 0, 0), corner(-2, 5, 15, 0, 0), corner(-5, 8, 0, 3, 0)},
    };
    for (const std::vector<PolyVertex>& polygon : polygons) {
        Canvas small(16, 12, 5, true);
        select_screen(small.screen);
        draw(polygon, 0, 0, [] { draw_spans_flat(0x23232323); });
        draw(polygon, 0, 0, [] { draw_spans_shimmer(0x66); });
        draw(polygon, 0, 0, [&] { draw_spans_tex_gouraud(&texture); });
        EXPECT_TRUE(small.guards_intact());
    }
}

}  // namespace
}  // namespace vyr
