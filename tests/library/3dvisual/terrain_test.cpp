/*
 * Checks the terrain loaders against small scratch files built so that each value read back shows
 * where it came from. TerrainFiles writes a post file and texture files in which block k holds the
 * byte k, runs load_terrain, and reads the shared globals it fills. GroundHeight sets one cell's
 * posts by hand to test height interpolation and the world's edges. TerrainColours and
 * TerrainRamps check the shade, haze and remap tables. TerrainFiles and GroundHeight zero
 * terrain_posts in TearDown, because other tests assume flat ground.
 */
#include "library/3dvisual/terrain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/3dvisual/terrain_colours.h"
#include "library/3dvisual/terrain_frame.h"
#include "library/3dvisual/view.h"
#include "library/3dvisual/world.h"
#include "library/graphics/palette.h"
#include "tests/support/scratch.h"
#include "tests/support/world_units.h"

namespace vyr {
namespace {

using Bytes = std::vector<uint8_t>;

// The post file holds 257 × 257 records of 18 bytes. The record for post (i, j) starts at (i × 257
// + j) × 18, which is where PostsAreReadFieldByField places one.
constexpr size_t POSTS_SIZE = 1188882;

// A theatre whose texture k of each file holds k in every texel, on flat ground.
// The world settings the terrain loaders read their directories from.
void set_directories(const char* war_zone) {
    std::strcpy(world_settings.data_directory, "3DDATA\\");
    std::strcpy(world_settings.war_zone_directory, war_zone);
    current_world_settings = &world_settings;
}

class TerrainFiles : public ScratchDirectories {
protected:
    // With the threadsafe style, each EXPECT_EXIT re-runs the test binary from the start and
    // executes only that death test in the child. The child therefore inherits no state from other
    // threads.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    void SetUp() override {
        ScratchDirectories::SetUp();
        // Every file is written at exactly the size its loader accepts. terrtext.bmp holds 194
        // blocks of 1024 bytes, the two .raw files hold 194 and 62 blocks of 4096, and
        // terrtext.cmp holds 4 × 97 blocks of 64. The wrong-size test expects these same totals.
        write_file("korea.wz/fxgrdpst.bin", Bytes(POSTS_SIZE));
        write_file("korea.wz/terrtext.bmp", numbered(194, 1024));
        write_file("korea.wz/text64.raw", numbered(194, 4096));
        write_file("korea.wz/text64sp.raw", numbered(62, 4096));
        write_file("3ddata/terrtext.cmp", numbered(4 * 97, 64));
    }
    void TearDown() override {
        // load_terrain fills these globals and keeps them after the test ends, so they are cleared
        // before the scratch files are removed.
        std::memset(terrain_posts, 0, sizeof terrain_posts);
        terrain_max_height = 0;
        ScratchDirectories::TearDown();
    }

    // Every byte of block k is k truncated to 8 bits. For example, numbered(388, 64) gives block
    // 387 the value 131.
    static Bytes numbered(int count, size_t size) {
        Bytes bytes(size_t(count) * size);
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(k / size);
        return bytes;
    }

    void write_file(const std::string& name, const Bytes& bytes) const {
        write_bytes(data / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    static void load() {
        set_directories("KOREA.WZ\\");
        load_terrain();
    }
};

TEST_F(TerrainFiles, PostsAreReadFieldByField) {
    Bytes posts(POSTS_SIZE);
    // The bytes map to fields in this order: height (2 bytes), light, vertex normal (3), two face
    // normals (3 each, signed, so 0x81 reads as −127), two colours, classes and two textures. The
    // last byte is not checked.
    const uint8_t record[18] = {0xFF, 0xFF, 200, 1, 2, 127, 0x81, 4, 5, 6, 7, 8, 90, 91, 0x5B, 0x85, 127, 9};
    std::memcpy(posts.data() + (3 * 257 + 5) * 18, record, sizeof record);
    write_file("korea.wz/fxgrdpst.bin", posts);
    load();
    const TerrainPost& post = terrain_posts[3][5];
    EXPECT_EQ(post.height, 65535);
    EXPECT_EQ(post.light, 200);
    EXPECT_EQ(post.vertex_normal[2], 127);
    EXPECT_EQ(post.face_normal[0][0], -127);
    EXPECT_EQ(post.face_normal[1][2], 8);
    EXPECT_EQ(post.colour[0], 90);
    EXPECT_EQ(post.colour[1], 91);
    EXPECT_EQ(post.classes, 0x5B);
    EXPECT_EQ(post.texture[0], 0x85);
    EXPECT_EQ(post.texture[1], 127);
    // The neighbouring post stays zero, which shows the record did not spill over.
    EXPECT_EQ(terrain_posts[3][4].height, 0);
    // The maximum is kept scaled by 256: 65535 × 256 = 16776960.
    EXPECT_EQ(terrain_max_height, 16776960);
    // Detail colours [set][texture] come from block set × 97 + texture of terrtext.cmp. Block 387
    // holds 387 − 256 = 131.
    EXPECT_EQ(terrain_detail_colours[3][96][63], 3 * 97 + 96 - 256);
}

TEST_F(TerrainFiles, TexturesByNumberAndSet) {
    load();
    const struct {
        int number, set;
        bool large;
        int width, holds;
    } cases[] = {
        {5, 0, true, 64, 5},            // TEXT64.RAW texture n of set 0 is file texture n
        {5, 1, true, 64, 97 + 5},       // of set 1, file texture 97 + n
        {100, 0, true, 64, 3},          // special: TEXT64SP.RAW texture n - 97
        {100, 1, true, 64, 31 + 3},
        {127, 1, true, 64, 31 + 30},
        {0x85, 0, true, 64, 5},         // the drawn-at-once bit is not part of the number
        {96, 1, false, 32, 97 + 96},
        {100, 1, false, 32, 97},        // no small special textures: texture 0 of the set
    };
    // The last texel is the final byte of its block, so reading the wrong block or copying too
    // little shows up as a different value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const TextureRecord* texture = c.large ? get_terrain_texture_64(c.number, c.set)
                                               : get_terrain_texture_32(c.number, c.set);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->width_class, c.large ? 2 : 1);
        EXPECT_EQ(texture->texels[c.width * c.width - 1], c.holds);
    }
}

TEST_F(TerrainFiles, ReloadingTexturesKeepsTheRecordsAndPosts) {
    load();
    // The marked post shows the reload leaves posts alone, and the kept pointer shows the texture
    // is refilled in place rather than replaced.
    terrain_posts[1][1].height = 77;
    const TextureRecord* record = get_terrain_texture_64(10, 0);
    // Every texel is 0xEE, a value that no korea.wz texture holds, so stale texels would be
    // caught.
    Bytes texels(194 * 4096, 0xEE);
    write_file("israel.wz/terrtext.bmp", numbered(194, 1024));
    write_file("israel.wz/text64.raw", texels);
    write_file("israel.wz/text64sp.raw", numbered(62, 4096));
    set_directories("ISRAEL.WZ\\");
    reload_terrain_textures(&world_settings);
    EXPECT_EQ(get_terrain_texture_64(10, 0), record);
    EXPECT_EQ(record->texels[0], 0xEE);
    EXPECT_EQ(terrain_posts[1][1].height, 77);
}

TEST_F(TerrainFiles, AFileOfTheWrongSizeEndsTheProgramNamingIt) {
    const struct {
        const char* file;
        size_t size;
        const char* said;
    } cases[] = {
        {"korea.wz/fxgrdpst.bin", POSTS_SIZE - 1, "is 1188881 bytes, expected 1188882"},
        {"korea.wz/fxgrdpst.bin", POSTS_SIZE + 18, "is 1188900 bytes, expected 1188882"},
        {"korea.wz/terrtext.bmp", 0, "is 0 bytes, expected 198656"},
        {"korea.wz/text64.raw", 794624 / 2, "is 397312 bytes, expected 794624"},
        {"korea.wz/text64sp.raw", 253953, "is 253953 bytes, expected 253952"},
        {"3ddata/terrtext.cmp", 24831, "is 24831 bytes, expected 24832"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gives one file a wrong size and restores it afterwards, so only that file
        // fails. The expected output names its path and both sizes, with exit code 10.
        const std::string saved = read_bytes(data / c.file);
        write_file(c.file, Bytes(c.size, 1));
        EXPECT_EXIT(load(), testing::ExitedWithCode(10), (data / c.file).string() + " " + c.said);
        write_bytes(data / c.file, saved);
    }
    // A missing file also exits with code 10, and the message names it as TEXT64SP.RAW.
    std::filesystem::remove(data / "korea.wz/text64sp.raw");
    EXPECT_EXIT(load(), testing::ExitedWithCode(10), "TEXT64SP.RAW");
}

// The cell (10, 20) with posts (i, j) 0, (i, j+1) 100, (i+1, j) 200 and (i+1, j+1) 300 ft.
class GroundHeight : public testing::Test {
protected:
    void SetUp() override {
        // Posts are indexed [i][j] with i along x. The four heights lie on one plane, rising 200
        // ft per cell in x and 100 ft in y, so both triangle splits agree except for rounding.
        std::memset(terrain_posts, 0, sizeof terrain_posts);
        terrain_posts[10][21].height = 100;
        terrain_posts[11][20].height = 200;
        terrain_posts[11][21].height = 300;
    }
    // The other tests of the world stand on flat ground.
    void TearDown() override { std::memset(terrain_posts, 0, sizeof terrain_posts); }
    // The diagonal bit on the cell's first post selects how the cell is split into triangles.
    static void set_diagonal(bool set) { terrain_posts[10][20].classes = set ? TERRAIN_DIAGONAL : 0; }
};

TEST_F(GroundHeight, FollowsTheTriangleOfThePosition) {
    // Heights come out in feet × 256. At the centre, 150 ft gives 38400, and at (0.75, 0.25) of
    // the cell, 175 ft gives 44800.
    const int x = 10 * POST, y = 20 * POST;
    const struct {
        int fx, fy;
        int split_clear, split_set;  // by the diagonal bit
    } cases[] = {
        {0x80000, 0x80000, 38400, 38400},  // centre
        {0x80000, 0, 25600, 25600},        // middle of the south edge
        {0xC0000, 0x40000, 44800, 44799},  // the set split truncates, then floors
        {0, 0, 0, 0},                      // on the posts
        {POST, POST, 76800, 76800},
        {0, POST, 25600, 25600},
        {POST, 0, 51200, 51200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << ", " << c.fy);
        set_diagonal(false);
        EXPECT_EQ(get_ground_height(x + c.fx, y + c.fy), c.split_clear);
        set_diagonal(true);
        EXPECT_EQ(get_ground_height(x + c.fx, y + c.fy), c.split_set);
    }
    // Anywhere along the cell's anti-diagonal, the cell maximum is its highest post: 300 × 256.
    for (int fx : {0, 0x33333, POST - 1}) EXPECT_EQ(get_cell_max_height(x + fx, y + POST - 1 - fx), 76800);
}

TEST_F(GroundHeight, TheWorldsEdges) {
    terrain_posts[256][7].height = 1000;
    terrain_posts[256][8].height = 1000;
    terrain_posts[7][256].height = 500;
    const int last = (1 << 28) - 1;
    // last is POST − 1 into cell 255, so the height is 256000 × (2^20 − 1) / 2^20 ≈ 255999.76,
    // which floors to 255999.
    EXPECT_EQ(get_ground_height(last, 7 * POST), 1000 * 256 - 1);  // one unit short of row 256
    EXPECT_EQ(get_cell_max_height(last, 7 * POST), 1000 * 256);
    EXPECT_EQ(get_cell_max_height(7 * POST, last), 500 * 256);
    // Positions at or beyond 1 << 28, negative positions and the int32 extremes lie off the world,
    // and both queries return 0 for them.
    for (const auto& [x, y] : {std::pair{1 << 28, 0}, {-1, 0}, {0, 1 << 28}, {0, -1}, {INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(get_ground_height(x, y), 0);
        EXPECT_EQ(get_cell_max_height(x, y), 0);
    }
}

class TerrainColours : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        std::string triples;
        // These are 64 RGB triples (k, 2k, 3k). Palette slot 134 ends up with green 126, which is
        // entry 63, so the entries start at slot 71.
        for (int k = 0; k < 64; ++k) triples += {char(k), char(2 * k), char(3 * k)};
        write_bytes(data / "korea.wz/terrain.rgb", triples);
        write_bytes(data / "korea.wz/terrcols.bin", std::string{char(9), char(20)});
    }
};

TEST_F(TerrainColours, RampsShadeRowsAndGroundColours) {
    // The shade table is reset first, so rows left by an earlier test cannot satisfy the checks.
    reset_shade_table();
    set_directories("KOREA.WZ\\");
    // A visual range of 9 splits into 5 near tiles and 4 far tiles.
    current_view.visual_range = 9;
    load_terrain_colours();
    EXPECT_EQ(terrain_near_tiles, 5);
    EXPECT_EQ(terrain_far_tiles, 4);
    EXPECT_EQ(base_palette[3 * 134 + 1], 126);
    EXPECT_EQ(terrain_ground_colours[0], 167);  // whatever the file holds
    EXPECT_EQ(terrain_ground_colours[1], 20 + 71);
    // A terrain colour at full light is itself, at none the darkest of its ramp.
    for (const auto& [colour, darkest] : {std::pair{75, 71}, {98, 83}, {99, 99}, {126, 115}, {134, 127}}) {
        // Rows are indexed colour × 256 + light, with light from 0 to 255. The ramps 71–82, 83–98,
        // 99–114, 115–126 and 127–134 each darken down to their first colour.
        EXPECT_EQ(shade_table[colour * 256 + 255], colour);
        EXPECT_EQ(shade_table[colour * 256], darkest);
    }
    EXPECT_EQ(shade_table[203 * 256 + 255], 101 + 5);  // fade row: start 101, step 6
    EXPECT_EQ(shade_table[170 * 256 + 255], 87);
    // The hazed tables were made at 0.04 and 0.74 among others.
    EXPECT_EQ(terrain_haze_tables[0][82 * 256 + 255], 71 + 10);
    EXPECT_EQ(terrain_haze_tables[3][82 * 256 + 255], 73 + 1);
}

TEST(TerrainRamps, CloseInOnTheHazeColourAsTheFractionGrows) {
    static uint8_t table[256 * 256];
    // build_terrain_ramps is checked through current_remap_table, so the pointer is aimed at this
    // table and set back to null at the end.
    current_remap_table = table;
    // Per ramp: first row, length, and where it starts and ends at the two fractions.
    const struct {
        int first, count;
        int low_004, high_004, low_074, high_074;
    } ramps[] = {
        {71, 12, 0, 12, 2, 5}, {83, 16, 0, 16, 3, 7}, {99, 16, 0, 16, 3, 7}, {115, 12, 0, 12, 5, 8}, {127, 8, 0, 8, 1, 4},
    };
    for (const float fraction : {0.04f, 0.74f}) {
        build_terrain_ramps(fraction);
        for (const auto& r : ramps) {
            SCOPED_TRACE(testing::Message() << fraction << " ramp " << r.first);
            const int low = fraction < 0.5f ? r.low_004 : r.low_074, high = fraction < 0.5f ? r.high_004 : r.high_074;
            // Each ramp runs from first + low towards first + high. Its last row at full light is
            // first + low + 255 × step / 256, with step computed in integers.
            const int last = r.count - 1, step = last * (high - low) / r.count;
            // A ramp's first row holds first + low at both light 0 and light 255.
            EXPECT_EQ(table[r.first * 256], r.first + low);
            EXPECT_EQ(table[r.first * 256 + 255], r.first + low);
            EXPECT_EQ(table[(r.first + last) * 256 + 255], r.first + low + 255 * step / 256);
        }
    }
    current_remap_table = nullptr;
}

}  // namespace
}  // namespace vyr
