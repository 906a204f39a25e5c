/*
 * Checks that drawing split across band threads gives the same pixels as drawing on one thread,
 * and checks when recorded primitives are actually drawn. ThreadedBandsTest builds one fixed frame
 * from seeded random geometry under many pipeline states, the off-screen target, an 888 lock and a
 * swap. It returns the front, back and off-screen pictures. The first test draws that frame with
 * one thread and again with two and five threads for each span path, then compares all three
 * pictures. The second test follows rectangles from recording, through a pixel read and a write
 * lock, to a swap.
 */
#include <random>
#include <vector>

#include "tests/platform/accel/accel_fixture.h"

namespace vyr::platform::accel {
namespace {

class ThreadedBandsTest : public AccelTest {
protected:
    void TearDown() override {
        // The band thread count is a setting that outlasts a test, so each test puts it back to
        // one before the base tear-down.
        set_band_threads(1);
        AccelTest::TearDown();
    }

    struct Pictures {
        std::vector<uint16_t> front, back, offscreen;
    };

    // Seeded, so the same seed always gives the same bytes; the frame uses them as texel data.
    static std::vector<uint8_t> noise(size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        return bytes;
    }

    // Fills all PALETTE_SIZE entries with seeded random words, alpha byte included.
    static void download_noise_palette(unsigned seed) {
        std::mt19937 random(seed);
        uint32_t palette[PALETTE_SIZE];
        for (uint32_t& p : palette)
            p = random();
        download_palette(palette);
    }

    // Triangles of every size all over the screen, some reaching its right edge on the last row
    // of a band (where a span's slack is the next band's), and lines and points among them.
    static void draw_mixed(std::mt19937& random, int triangles) {
        auto uniform = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        // Each vertex gets a random 1/w in [0.002, 1) and random colour and alpha; its last two
        // fields are multiplied by that 1/w.
        auto vertex = [&](float x, float y) {
            float oow = uniform(0.002f, 1.0f);
            return Vertex{x + SNAP_BIAS, y + SNAP_BIAS, oow, uniform(0, 255), uniform(0, 255),
                          uniform(0, 255), uniform(0, 255), uniform(0, 300) * oow,
                          uniform(0, 300) * oow};
        };
        for (int i = 0; i < triangles; ++i) {
            // Centres reach 50 pixels past each side of the 640 x 480 screen, so many triangles
            // are clipped.
            float size = uniform(2, 300), cx = uniform(-50, 690), cy = uniform(-50, 530);
            Vertex v[3];
            for (Vertex& corner : v)
                corner = vertex(cx + uniform(-size, size), cy + uniform(-size, size));
            draw_polygon(v, 3);
            // Cycles through rows 16, 32, up to 464 (29 values). The edge triangle runs from three
            // rows above that row to half a row below it and reaches x 700, past the right edge.
            const float band_end = 16.0f * float(1 + i % 29);
            Vertex edge[3] = {vertex(600, band_end - 3), vertex(700, band_end - 1),
                              vertex(620, band_end + 0.5f)};
            draw_polygon(edge, 3);
            Vertex a = vertex(uniform(0, 640), uniform(0, 480));
            Vertex b = vertex(uniform(-100, 740), uniform(-100, 580));
            // SNAP_BIAS is taken back off the line's ends; b may lie up to 100 pixels off the
            // screen.
            a.x -= SNAP_BIAS, a.y -= SNAP_BIAS, b.x -= SNAP_BIAS, b.y -= SNAP_BIAS;
            draw_line(a, b);
            // The point sits in the last column, on the row just above band_end.
            a.x = 639.5f;
            a.y = band_end - 0.5f;
            draw_point(a);
        }
    }

    // A frame through every pipeline the game sets, with the palette and a texture changed, the
    // off-screen target drawn and the 888 lock written between primitives, and a swap.
    static Pictures draw_frame() {
        // A fixed seed makes every call draw the identical frame, which the comparison in the
        // first test depends on.
        std::mt19937 random(11);
        clear_buffer(0x20406000);
        use_texture(TextureFormat::PALETTE_8, noise(64 * 64, 1));
        download_noise_palette(2);
        draw_mixed(random, 40);  // Gouraud, fog off

        uint8_t fog[FOG_TABLE_SIZE];
        generate_exp2_fog_table(fog, 2e-3f);
        set_fog_table(fog);
        set_fog_colour(0xC0D0E000);
        set_fog_mode(FogMode::TABLE);
        set_texture_filter(TextureFilter::BILINEAR);
        set_colour_combine({CombineFunction::SCALE_OTHER, CombineFactor::LOCAL,
                            CombineSource::ITERATED, CombineSource::TEXTURE});
        draw_mixed(random, 40);
        download_noise_palette(3);
        draw_mixed(random, 20);
        use_texture(TextureFormat::ALPHA_PALETTE_88, noise(64 * 64 * 2, 4));
        set_alpha_combine({CombineFunction::SCALE_OTHER_MINUS_LOCAL, CombineFactor::ONE,
                           CombineSource::CONSTANT, CombineSource::TEXTURE});
        set_constant_colour(0x00000028);
        set_alpha_test(AlphaTest::GREATER);
        set_alpha_reference(60);
        set_alpha_blend(BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA);
        set_texture_clamp(TextureClamp::CLAMP);
        draw_mixed(random, 20);

        // These primitives go to the off-screen target, cleared first, and not to the back buffer.
        select_offscreen_target(true);
        clear_buffer(0x00000000);
        draw_mixed(random, 20);
        select_offscreen_target(false);

        LockedBuffer lock;
        EXPECT_TRUE(lock_frame_buffer(LockAccess::WRITE, LockBuffer::BACK, LockFormat::RGB888,
                                      lock));
        // An RGB888 lock holds 32-bit pixels; the block written here is marked so that the unlock
        // commits it.
        auto* writes = static_cast<uint32_t*>(lock.pixels);
        for (int y = 100; y < 140; ++y)
            for (int x = 200; x < 260; ++x)
                writes[y * SCREEN_WIDTH + x] = 0x00FF8000;
        mark_written(lock.written, 200, 100, 60, 40);
        set_texture_clamp(TextureClamp::WRAP);
        set_alpha_test(AlphaTest::ALWAYS);
        set_alpha_combine({CombineFunction::SCALE_OTHER, CombineFactor::ONE,
                           CombineSource::CONSTANT, CombineSource::CONSTANT});
        set_constant_colour(0x00000080);
        draw_mixed(random, 20);  // translucent, under the lock's writes
        unlock_frame_buffer(LockAccess::WRITE, LockBuffer::BACK);
        // Primitives after the swap reach only the new back buffer.
        swap_buffers(0);
        set_fog_mode(FogMode::DISABLED);
        draw_mixed(random, 20);

        const uint16_t* off = offscreen_target();
        // The back buffer is copied as it stands after the last primitives; the front buffer is
        // read through a 565 lock.
        Pictures p{{}, back_buffer(), {off, off + SCREEN_WIDTH * SCREEN_HEIGHT}};
        EXPECT_TRUE(lock_frame_buffer(LockAccess::READ, LockBuffer::FRONT, LockFormat::RGB565,
                                      lock));
        const auto* front = static_cast<const uint16_t*>(lock.pixels);
        p.front.assign(front, front + SCREEN_WIDTH * SCREEN_HEIGHT);
        unlock_frame_buffer(LockAccess::READ, LockBuffer::FRONT);
        return p;
    }
};

TEST_F(ThreadedBandsTest, TheBandThreadsDrawThePixelsOneThreadDraws) {
    for (SpanPath path : span_paths()) {
        SCOPED_TRACE(path_name(path));
        use_span_path(path);
        // The single-threaded picture for this span path is the reference the banded ones must
        // equal.
        set_band_threads(1);
        open_display();
        const Pictures one = draw_frame();
        for (int threads : {2, 5}) {
            SCOPED_TRACE(threads);
            set_band_threads(threads);
            open_display();
            const Pictures banded = draw_frame();
            // Whole vectors are compared, so a single differing pixel in any of the three pictures
            // fails the test.
            EXPECT_TRUE(banded.front == one.front);
            EXPECT_TRUE(banded.back == one.back);
            EXPECT_TRUE(banded.offscreen == one.offscreen);
        }
    }
}

TEST_F(ThreadedBandsTest, PrimitivesWaitUntilTheirPixelsAreNeeded) {
    set_band_threads(3);
    clear_buffer(0x00000000);
    draw_rectangle(10, 10, 50, 50);
    EXPECT_EQ(target_buffer()[20 * SCREEN_WIDTH + 20], 0);  // recorded, not yet drawn
    // pixel() sees the rectangle although the raw target held 0 just before, so reading through it
    // gets the recorded work drawn.
    EXPECT_EQ(pixel(20, 20), 0xFFFF);

    // While the buffer is written directly, primitives go in at once, in order with the writes.
    LockedBuffer lock;
    ASSERT_TRUE(lock_frame_buffer(LockAccess::WRITE, LockBuffer::BACK, LockFormat::RGB565, lock));
    draw_rectangle(60, 10, 100, 50, 255, 0, 0);
    // Written straight into the locked buffer between the two rectangles; the green one starts at
    // row 30 and leaves this pixel alone.
    static_cast<uint16_t*>(lock.pixels)[20 * SCREEN_WIDTH + 70] = 0x001F;
    draw_rectangle(60, 30, 100, 50, 0, 255, 0);
    // Unlike outside the lock, the primitive is already in the target without any read.
    EXPECT_EQ(target_buffer()[40 * SCREEN_WIDTH + 70], rgb565(0, 255, 0));
    unlock_frame_buffer(LockAccess::WRITE, LockBuffer::BACK);
    EXPECT_EQ(pixel(70, 20), 0x001F);

    draw_rectangle(110, 10, 150, 50, 0, 0, 255);
    // Once unlocked, primitives are recorded again; the swap below brings this one to the front.
    EXPECT_EQ(target_buffer()[20 * SCREEN_WIDTH + 120], 0);
    swap_buffers(0);
    ASSERT_TRUE(lock_frame_buffer(LockAccess::READ, LockBuffer::FRONT, LockFormat::RGB565, lock));
    EXPECT_EQ(static_cast<const uint16_t*>(lock.pixels)[20 * SCREEN_WIDTH + 120],
              rgb565(0, 0, 255));
    unlock_frame_buffer(LockAccess::READ, LockBuffer::FRONT);
}

}  // namespace
}  // namespace vyr::platform::accel
