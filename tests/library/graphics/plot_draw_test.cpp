/*
 * Checks the plot layer, which maps a world window onto a screen rectangle and clips lines to that
 * window. Depending on the state, it draws through the screen routines, into the accelerator's
 * back buffer, or hands its calls to a recording plot. Most tests compare against draw_line and
 * the circle routines drawn at the converted screen points. The fixture saves the plot window and
 * restores it in TearDown, then checks the guard bytes so any write outside the target fails.
 */
#include "library/graphics/plot_draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "library/graphics/circle.h"
#include "library/graphics/font.h"
#include "library/graphics/line.h"
#include "library/graphics/plot.h"
#include "library/graphics/screen.h"
#include "library/maths/trig.h"
#include "platform/accel/framebuffer.h"
#include "tests/support/recording_plot.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

constexpr uint8_t PLOT_BACKGROUND = 0;
constexpr int COLOUR = 5;

using Ends = std::vector<int32_t>;

// A 320 x 240 target with guard bytes around it, under the window of -10000 .. 10000.
class PlotDrawTest : public testing::Test {
protected:
    // MARGIN guard bytes on each side of the target catch writes past either end.
    static constexpr int WIDTH = 320, HEIGHT = 240, MARGIN = 1024;
    static constexpr uint8_t GUARD = 0xEE;
    std::vector<uint8_t> memory;
    Screen* screen = nullptr;
    PlotWindow found{};

    void SetUp() override {
        memory.assign(2 * MARGIN + WIDTH * HEIGHT, GUARD);
        clear();
        screen = wrap_screen(WIDTH, HEIGHT, 0, memory.data() + MARGIN);
        select_screen(screen);
        save_plot(found);
        // As the tests bear out, x is the truncated scaled offset from the left and y is the
        // bottom row minus the truncated scaled offset from the bottom. So world (0, 0) gives x =
        // trunc(319 * 0.5) = 159 and y = 239 - 119 = 120.
        set_plot(0, 0, WIDTH, HEIGHT, -10000, -10000, 10000, 10000);
    }
    void TearDown() override {
        restore_plot(found);
        destroy_screen(screen);
        for (int i = 0; i < MARGIN; ++i) {
            ASSERT_EQ(memory[i], GUARD);
            ASSERT_EQ(memory[memory.size() - 1 - i], GUARD);
        }
    }
    void clear() { std::fill_n(memory.begin() + MARGIN, WIDTH * HEIGHT, PLOT_BACKGROUND); }
    uint8_t at(int x, int y) const { return memory[MARGIN + y * WIDTH + x]; }
    std::vector<uint8_t> picture() const { return {memory.begin() + MARGIN, memory.end() - MARGIN}; }
    // Guard bytes lie outside picture, so only target pixels that differ from the background are
    // counted.
    int drawn_count() const {
        std::vector<uint8_t> p = picture();
        return int(p.size()) - int(std::count(p.begin(), p.end(), PLOT_BACKGROUND));
    }
    // What is on the target now is exactly what `reference` draws on a clear one.
    void expect_drawn_as(const std::function<void()>& reference) {
        std::vector<uint8_t> drawn = picture();
        clear();
        // The reference must therefore draw everything itself on the cleared target.
        reference();
        EXPECT_EQ(drawn, picture());
    }
    static Ends clip(Ends line) {
        // clip_plot_line rewrites the four values in place as screen points; an empty result means
        // the line was rejected.
        if (!clip_plot_line(line[0], line[1], line[2], line[3])) return {};
        return line;
    }
};

TEST_F(PlotDrawTest, ALineInsideIsDrawnBetweenItsConvertedEnds) {
    draw_plot_line(-10000, 10000, 10000, -10000, COLOUR);
    draw_plot_line(0, 0, 5000, 2500, COLOUR);
    expect_drawn_as([] {
        draw_line(COLOUR, 0, 0, 319, 239);
        draw_line(COLOUR, 159, 120, 239, 90);
    });
}

TEST_F(PlotDrawTest, LinesAreClippedToTheWorldWindow) {
    const struct {
        Ends world, screen;
    } cases[] = {
        {{0, 0, 20000, 0}, {159, 120, 319, 120}},
        {{0, 0, 20000, 10000}, {159, 120, 319, 60}},  // cut at (10000, 5000)
        {{-20000, 0, 20000, 0}, {0, 120, 319, 120}},
        {{-20000, -20000, 20000, 20000}, {0, 239, 319, 0}},  // through two corners
        {{5000, 30000, 5000, -30000}, {239, 0, 239, 239}},
        {{-20000, -5000, -15000, 5000}, {}},  // wholly beyond the left edge
        {{-12000, 9000, -9000, 12000}, {}},   // across the corner region outside
        {{20000, 0, 0, 40000}, {}},           // right end cut to the right edge lands above
    };
    // Each case also draws the line, checking that something is drawn exactly when clipping keeps
    // it.
    for (const auto& c : cases) {
        // In the second case the cut end (10000, 5000) becomes x 319 and y 239 - trunc(179.25) =
        // 60.
        EXPECT_EQ(clip(c.world), c.screen);
        draw_plot_line(c.world[0], c.world[1], c.world[2], c.world[3], COLOUR);
        EXPECT_EQ(drawn_count() == 0, c.screen.empty());
        clear();
    }
}

TEST_F(PlotDrawTest, ProjectedLinesTakeWindowCoordinatesAndTheirOutcodes) {
    // Results below match those without an offset, since project_plot_line takes ends already in
    // window coordinates, together with their outcodes.
    set_plot_offset(3000, 3000);  // no part in window coordinates
    int32_t x0 = 0, y0 = 0, x1 = 20000, y1 = 10000;
    // Returns 1 and rewrites the ends as screen points when part of the line survives, and 0 when
    // none does.
    ASSERT_EQ(project_plot_line(x0, y0, 0, x1, y1, PLOT_RIGHT), 1);
    EXPECT_EQ((Ends{x0, y0, x1, y1}), (Ends{159, 120, 319, 60}));
    x0 = -20000, y0 = 0, x1 = 20000, y1 = 0;
    ASSERT_EQ(project_plot_line(x0, y0, PLOT_LEFT, x1, y1, PLOT_RIGHT), 1);
    EXPECT_EQ((Ends{x0, y0, x1, y1}), (Ends{0, 120, 319, 120}));
    x0 = -20000, y0 = 0, x1 = -15000, y1 = 100;
    // Both ends carry PLOT_LEFT, so the line is rejected outright.
    EXPECT_EQ(project_plot_line(x0, y0, PLOT_LEFT, x1, y1, PLOT_LEFT), 0);
    x0 = -12000, y0 = 9000, x1 = -9000, y1 = 12000;
    // The outcodes differ, yet the line through the outer corner misses the window.
    EXPECT_EQ(project_plot_line(x0, y0, PLOT_LEFT, x1, y1, PLOT_ABOVE), 0);
}

TEST_F(PlotDrawTest, ARecorderKeepsWorldUnitsAndNothingIsDrawn) {
    set_plot_offset(3000, 3000);
    {
        // While the recorder lives, plot calls are kept in world units, with neither clipping nor
        // the offset applied, and the screen is untouched.
        RecordingPlot plot;
        draw_plot_line(-20000, 0, 20000, 0, COLOUR);  // beyond the window: kept whole, unclipped
        draw_plot_line_dashed(0, 0, 100, 100, COLOUR);
        draw_plot_point(50, 60, COLOUR);
        fill_plot_circle(1, 2, 300, 0x5555);
        place_text_at_plot_point(5000, -5000);
        // Set after the text is placed, yet it is the colour recorded, so it is read when the text
        // is drawn.
        text_colour = COLOUR;
        draw_text("TGT");
        draw_char('7');
        ASSERT_EQ(plot.lines.size(), 2u);
        EXPECT_EQ((Ends{plot.lines[0].x0, plot.lines[0].y0, plot.lines[0].x1, plot.lines[0].y1}),
                  (Ends{-20000, 0, 20000, 0}));
        EXPECT_TRUE(plot.lines[1].dashed);
        ASSERT_EQ(plot.points.size(), 1u);
        EXPECT_EQ(plot.points[0].x, 50);
        ASSERT_EQ(plot.circles.size(), 1u);
        EXPECT_EQ(plot.circles[0].fill, PlotFill::PATTERN);
        EXPECT_EQ(plot.circles[0].colour_or_pattern, 0x5555u);
        EXPECT_EQ(plot.all_text(), "TGT|7");
        ASSERT_NE(plot.find_text("TGT"), nullptr);
        EXPECT_EQ(plot.find_text("TGT")->world_x, 5000);
        EXPECT_EQ(plot.find_text("TGT")->world_y, -5000);
        EXPECT_EQ(plot.find_text("TGT")->colour, COLOUR);
    }
    EXPECT_EQ(drawn_count(), 0);
    draw_plot_point(0, 0, COLOUR);  // the recorder gone, drawing is real again
    EXPECT_EQ(drawn_count(), 1);
}

TEST_F(PlotDrawTest, ADashedLineWritesTheScreenEvenUnderTheAccelerator) {
    uint32_t kept = dash_mask;
    dash_mask = 0xAAAAAAAA;
    // The mask and flag are put back straight after the draw, before any ASSERT can end the test
    // early and leave them set.
    accelerator_flag = 1;
    draw_plot_line_dashed(-10000, 0, 10000, 0, COLOUR);
    accelerator_flag = 0;
    dash_mask = kept;
    // 0xAAAAAAAA draws every other pixel from x = 0, so 160 of the 320.
    for (int x = 0; x < WIDTH; ++x) ASSERT_EQ(at(x, 120), x % 2 == 0 ? COLOUR : PLOT_BACKGROUND) << x;
    EXPECT_EQ(drawn_count(), WIDTH / 2);
}

TEST_F(PlotDrawTest, ASolidLineUnderTheAcceleratorGoesIntoItsBackBuffer) {
    namespace accel = platform::accel;
    accel::open_display();
    uint32_t kept = display_colours[COLOUR];
    // Pure red in this table is expected as 0xF800 in the back buffer's 16-bit pixels.
    display_colours[COLOUR] = 0x00FF0000;
    accelerator_flag = 1;
    draw_plot_line(-10000, 0, 20000, 0, COLOUR);
    accelerator_flag = 0;
    display_colours[COLOUR] = kept;
    const uint16_t* back = accel::draw_buffer();
    for (int x = 0; x < WIDTH; ++x) EXPECT_EQ(back[120 * accel::SCREEN_WIDTH + x], 0xF800) << x;
    // The line runs to world x 20000 but is clipped at the window's right edge, column 319, so
    // column 320 stays 0.
    EXPECT_EQ(back[120 * accel::SCREEN_WIDTH + WIDTH], 0);
    EXPECT_EQ(back[119 * accel::SCREEN_WIDTH + 5], 0);
    // Under the accelerator, the solid line leaves the byte target untouched.
    EXPECT_EQ(drawn_count(), 0);
    accel::shut_down();
}

TEST_F(PlotDrawTest, PointsAreDrawnOnlyInsideTheScreenRectangle) {
    // 19 pixels across 1900 units, the rectangle (10, 10) .. (29, 29).
    set_plot(10, 10, 20, 20, 0, 0, 1900, 1900);
    const struct {
        int32_t x, y;
        int screen_x, screen_y;
        bool drawn;
    } cases[] = {
        {1900, 0, 29, 29, true},
        {0, 1900, 10, 10, true},
        {950, 950, 19, 20, true},
        {2000, 0, 30, 29, false},
        {0, 2000, 10, 9, false},
        {-100, 0, 9, 29, false},
    };
    for (const auto& c : cases) {
        // Points just past an edge are dropped rather than moved onto it; each case checks the
        // pixel that would lie outside.
        draw_plot_point(c.x, c.y, COLOUR);
        EXPECT_EQ(at(c.screen_x, c.screen_y), c.drawn ? COLOUR : PLOT_BACKGROUND) << c.x << "," << c.y;
        EXPECT_EQ(drawn_count(), c.drawn ? 1 : 0);
        clear();
    }
}

TEST_F(PlotDrawTest, TextIsPlacedAtTheConvertedPointUnclipped) {
    place_text_at_plot_point(0, 0);
    EXPECT_EQ((Ends{text_x, text_y}), (Ends{159, 120}));
    place_text_at_plot_point(20000, -10000);
    // (20000, -10000) lies outside the window, yet x becomes trunc(319 * 1.5) = 478, past the
    // 320-pixel target.
    EXPECT_EQ((Ends{text_x, text_y}), (Ends{478, 239}));
}

TEST_F(PlotDrawTest, CirclesTakeTheirPixelRadiusFromTheXScaleAlone) {
    // 2000 units are 31.9 pixels across and 23.9 down; the radius is 32.
    const struct {
        std::function<void()> plotted, reference;
    } cases[] = {
        {[] { draw_plot_circle(0, 0, 2000, COLOUR); }, [] { draw_circle(159, 120, 32, COLOUR); }},
        {[] { fill_plot_circle(0, 0, 2000, 0x05050505); }, [] { fill_circle(159, 120, 32, 0x05050505); }},
        {[] { fill_plot_circle_sparse(0, 0, 2000, COLOUR); }, [] { fill_circle_sparse(159, 120, 32, COLOUR); }},
    };
    for (const auto& c : cases) {
        c.plotted();
        ASSERT_GT(drawn_count(), 0);
        expect_drawn_as(c.reference);
        clear();
    }
    draw_plot_circle(0, 0, 2000, COLOUR);
    // Row 88 is 32 above the centre row, so the vertical radius is also 32 rather than the 24 of
    // the y scale.
    EXPECT_EQ(at(159, 88), COLOUR);
}

// Rotation needs the trig tables, computed into a scratch working directory.
class PlotDrawRotationTest : public ScratchDirectories {};

TEST_F(PlotDrawRotationTest, ARotatedLineIsTurnedAboutTheWindowCentre) {
    // Rotation reads the trig tables, so they are built first.
    init_trig_tables();
    std::vector<uint8_t> pixels(320 * 240, 0), expected(320 * 240, 0);
    Screen* screen = wrap_screen(320, 240, 0, pixels.data());
    select_screen(screen);
    PlotWindow found;
    save_plot(found);
    set_plot(0, 0, 320, 240, -10000, -10000, 10000, 10000);
    // The expected picture below shows this turns (5000, 0) straight up the screen from the
    // centre.
    set_plot_rotation(0x40000000);
    draw_plot_line(0, 0, 5000, 0, COLOUR);
    draw_plot_line(-5000, 0, -30000, 0, COLOUR);  // cut at the bottom edge once turned
    // The plot window is put back before the expected lines are drawn with draw_line at screen
    // points.
    restore_plot(found);
    destroy_screen(screen);

    screen = wrap_screen(320, 240, 0, expected.data());
    select_screen(screen);
    draw_line(COLOUR, 159, 120, 159, 60);
    draw_line(COLOUR, 159, 179, 159, 239);
    destroy_screen(screen);
    EXPECT_EQ(pixels, expected);
}

}  // namespace
}  // namespace vyr
