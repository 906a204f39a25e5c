#include "tools/vyrgen/pictures/lettering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tools/vyrgen/menus/menu_pictures.h"
#include "tools/vyrgen/menus/payload_pictures.h"
#include "tools/vyrgen/pictures/backdrops.h"
#include "tools/vyrgen/pictures/menu_glyphs.h"

namespace vyr::vyrgen {
namespace {

constexpr int CLEAR = 2;  // pixels no glyph may come within of its box's edge

// Whether the rooms the two texts' glyphs may take (their boxes less the clear edge) meet; the
// small buttons' plates overlap at their edges.
bool overlap(const LetteredBox& a, const LetteredBox& b) {
    return a.x0 + CLEAR <= b.x1 - CLEAR && b.x0 + CLEAR <= a.x1 - CLEAR && a.y0 + CLEAR <= b.y1 - CLEAR &&
           b.y0 + CLEAR <= a.y1 - CLEAR;
}

// Every menu picture's lettering sits inside its plate's face or its room on the board, clear of
// the edges, and no two texts share room.
TEST(Lettering, EveryGlyphOfTheMenuPicturesKeepsClearOfItsBoxsEdges) {
    std::vector<PictureFile> files = menu_pictures();
    for (PictureFile& file : backdrop_pictures()) files.push_back(std::move(file));
    int boxes = 0;
    for (const PictureFile& file : files) {
        const Image& image = file.picture.image;
        for (size_t i = 0; i < image.lettered.size(); ++i) {
            const LetteredBox& box = image.lettered[i];
            SCOPED_TRACE(file.name + " box at " + std::to_string(box.x0) + "," + std::to_string(box.y0));
            ++boxes;
            ASSERT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 < image.width && box.y1 < image.height);
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(box, image.lettered[j])) << "shares room with another";
            int ink = 0, near_edge = 0;
            for (int y = box.y0; y <= box.y1; ++y)
                for (int x = box.x0; x <= box.x1; ++x) {
                    const uint8_t c = image.at(x, y);
                    if (c != box.ink && c != box.outline) continue;
                    ++ink;
                    const int edge = std::min({x - box.x0, box.x1 - x, y - box.y0, box.y1 - y});
                    if (edge < CLEAR) ++near_edge;
                }
            EXPECT_GT(ink, 0) << "the text is drawn";
            EXPECT_EQ(near_edge, 0);
        }
    }
    EXPECT_GT(boxes, 100);
}

// The training toggles' pictures overlap: "FREE ARMS" at x 424 is drawn over the right end of "NO
// CRASH" (320 to 431), whose lettering must end before it, as it does on the board.
TEST(Lettering, APressedPlateKeepsItsLabelClearOfThePlateDrawnOverItsEnd) {
    constexpr int COVERED_FROM = 424 - 320;
    int checked = 0;
    for (const PictureFile& file : menu_pictures()) {
        if (file.name != "menuscrn/tr_nocr1.bbm") continue;
        ASSERT_FALSE(file.picture.image.lettered.empty());
        for (const LetteredBox& box : file.picture.image.lettered) EXPECT_LT(box.x1, COVERED_FROM);
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

// What the program lays over a background, where a text of the background would show half
// covered: the two-player screen's areas and message lines as the connect type asks, the pointer
// where it first stands (the screen's centre) on the first screens a player meets, the stores hung
// on the payload screen's hardpoints; and a plate's bevel, which a text beside it must not reach.
TEST(Lettering, TheBackgroundsKeepTheirTextClearOfWhatIsLaidOverThem) {
    const struct {
        const char* picture;
        const char* area;
        int x0, y0, x1, y1;
    } areas[] = {{"menuscrn/2ply_off.lbm", "network channel", 0, 160, 319, 191},
                 {"menuscrn/2ply_off.lbm", "phone book", 0, 360, 319, 439},
                 {"menuscrn/2ply_off.lbm", "message lines", 10, 202, 304, 342},
                 {"menuscrn/2ply_off.lbm", "combat", 320, 127, 639, 226},
                 {"menuscrn/2ply_off.lbm", "direct", 320, 227, 639, 356},
                 {"menuscrn/2ply_off.lbm", "modem", 320, 227, 639, 391},
                 {"menuscrn/2ply_off.lbm", "phone book set", 320, 395, 431, 426},
                 {"menuscrn/pref3_of.lbm", "pointer at first", 320, 240, 333, 262},
                 {"menuscrn/main_off.lbm", "pointer at first", 320, 240, 333, 262},
                 {"menuscrn/pref3_of.lbm", "device lines' plate's foot", 320, 263, 636, 265},
                 {"menuscrn/pay_off.lbm", "hung stores", 0, 190, 491, 440}};
    std::vector<PictureFile> files = menu_pictures();
    for (PictureFile& file : payload_pictures()) files.push_back(std::move(file));
    for (const auto& a : areas) {
        const auto background =
            std::find_if(files.begin(), files.end(), [&](const PictureFile& f) { return f.name == a.picture; });
        ASSERT_NE(background, files.end()) << a.picture;
        const std::vector<LetteredBox>& lettered = background->picture.image.lettered;
        ASSERT_FALSE(lettered.empty()) << a.picture;
        for (const LetteredBox& box : lettered)
            EXPECT_FALSE(box.x0 <= a.x1 && a.x0 <= box.x1 && box.y0 <= a.y1 && a.y0 <= box.y1)
                << a.picture << ": text at " << box.x0 << "," << box.y0 << " under the " << a.area << " area";
    }
}

// Outlined letters show their ink inside the outline; shrunk to fit a small plate they go without
// it, where their thin strokes showed as black letters with a trace of green ("CAPTURE FLAG" and
// "UNLIMITED ARMS" on the network screen).
TEST(Lettering, OutlinedLettersShowTheirInk) {
    int checked = 0;
    for (const PictureFile& file : menu_pictures()) {
        const Image& image = file.picture.image;
        for (const LetteredBox& box : image.lettered) {
            int ink = 0, outline = 0;
            for (int y = box.y0; y <= box.y1; ++y)
                for (int x = box.x0; x <= box.x1; ++x) {
                    ink += image.at(x, y) == box.ink;
                    outline += box.outline != box.ink && image.at(x, y) == box.outline;
                }
            EXPECT_GT(2 * ink, outline) << file.name << " box at " << box.x0 << "," << box.y0;
            checked += box.outline != box.ink;
        }
    }
    EXPECT_GT(checked, 100);
}

// Rows of '#' ink and '.' blank cut to the ink's bounds.
std::vector<std::string> cropped(const std::vector<std::string>& rows) {
    size_t top = rows.size(), bottom = 0, left = std::string::npos, right = 0;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') top = std::min(top, y), bottom = y, left = std::min(left, x), right = std::max(right, x);
    std::vector<std::string> ink;
    for (size_t y = top; y <= bottom && y < rows.size(); ++y) ink.push_back(rows[y].substr(left, right - left + 1));
    return ink;
}

// The glyphs a box's ink shows, left to right, each cut to its ink: runs of inked columns.
std::vector<std::vector<std::string>> glyphs_in(const Image& image, const LetteredBox& box) {
    std::vector<std::vector<std::string>> glyphs;
    std::vector<std::string> glyph;
    for (int x = box.x0; x <= box.x1 + 1; ++x) {
        std::string column;
        for (int y = box.y0; y <= box.y1; ++y) column += x <= box.x1 && image.at(x, y) == box.ink ? '#' : '.';
        if (column.find('#') != std::string::npos) {
            glyph.resize(column.size());
            for (size_t y = 0; y < column.size(); ++y) glyph[y] += column[y];
        } else if (!glyph.empty()) {
            glyphs.push_back(cropped(glyph));
            glyph.clear();
        }
    }
    return glyphs;
}

// Whether the box's ink shows its text glyph for glyph in the face.
bool reads_in(const Image& image, const LetteredBox& box, PixelFace face) {
    std::vector<std::vector<std::string>> expected;
    for (char c : box.text)
        if (c != ' ') expected.push_back(cropped(glyph_rows(face, char(std::toupper(static_cast<unsigned char>(c))))));
    return glyphs_in(image, box) == expected;
}

// The rows of the box that its ink reaches.
int inked_rows(const Image& image, const LetteredBox& box) {
    int top = box.y1 + 1, bottom = box.y0 - 1;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (image.at(x, y) == box.ink || image.at(x, y) == box.outline) top = std::min(top, y), bottom = y;
    return bottom - top + 1;
}

// A label too small for strokes to read ("SPEECH" read "SPEEIN" on the Preferences' plates, "CAPTURE
// FLAG" on the network screen's) is drawn in a pixel face and reads back glyph for glyph; every
// other is lettered in strokes no smaller than read true.
TEST(Lettering, EveryLabelIsInStrokesLargeEnoughToReadOrInAPixelFace) {
    std::vector<PictureFile> files = menu_pictures();
    for (PictureFile& file : payload_pictures()) files.push_back(std::move(file));
    for (PictureFile& file : backdrop_pictures()) files.push_back(std::move(file));
    std::vector<std::string> in_pixels;
    for (const PictureFile& file : files) {
        const Image& image = file.picture.image;
        for (const LetteredBox& box : image.lettered) {
            if (reads_in(image, box, PixelFace::MENU) || reads_in(image, box, PixelFace::SMALL)) {
                in_pixels.push_back(file.name + " " + box.text);
                continue;
            }
            EXPECT_GE(inked_rows(image, box), LEAST_STROKE_HEIGHT)
                << file.name << " \"" << box.text << "\" at " << box.x0 << "," << box.y0;
        }
    }
    for (const char* label : {"menuscrn/pr_msnds.bbm SPEECH", "menuscrn/pr_msndm.bbm MUSIC",
                              "menuscrn/pr_gsndf.bbm FULL", "menuscrn/pref3_of.lbm SPEECH",
                              "menuscrn/nw_captu.bbm CAPTURE FLAG", "menuscrn/2p_hangu.bbm HANG UP",
                              "menuscrn/2ply_off.lbm MESSAGES", "menuscrn/pref3_of.lbm +"})
        EXPECT_NE(std::find(in_pixels.begin(), in_pixels.end(), label), in_pixels.end()) << label;
}

// The pixels in which two glyphs differ, at the sideways shift that brings them closest.
int pixels_apart(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    auto at = [](const std::vector<std::string>& rows, size_t y, int x) {
        return y < rows.size() && x >= 0 && size_t(x) < rows[y].size() && rows[y][size_t(x)] == '#';
    };
    int closest = 1 << 20;
    for (int shift = -1; shift <= 1; ++shift) {
        int apart = 0;
        for (size_t y = 0; y < std::max(a.size(), b.size()); ++y)
            for (int x = -2; x < 8; ++x) apart += at(a, y, x) != at(b, y, x - shift);
        closest = std::min(closest, apart);
    }
    return closest;
}

// Both pixel faces keep apart the capitals a reader takes for each other at a glance, as the
// shrunk strokes did not (C as I, H as N); the small face's digits share one width.
TEST(Lettering, ThePixelFacesTellApartTheCapitalsAReaderConfuses) {
    constexpr int STRAY = 2;
    const std::vector<std::string> pairs = {"CI", "CN", "HN", "EF", "PR", "OQ", "CG", "UV", "MN",
                                            "VY", "MW", "0O", "5S", "8B", "1I", "2Z", "KX", "3S", "8S"};
    for (PixelFace face : {PixelFace::MENU, PixelFace::SMALL})
        for (const std::string& pair : pairs)
            EXPECT_GT(pixels_apart(glyph_rows(face, pair[0]), glyph_rows(face, pair[1])), STRAY)
                << (face == PixelFace::MENU ? "menu face: " : "small face: ") << pair[0] << " and " << pair[1];
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(glyph_rows(PixelFace::SMALL, c)[0].size(), 4u) << c;
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(glyph_rows(PixelFace::SMALL, c).size(), size_t(cap_height(PixelFace::SMALL))) << c;
}

}  // namespace
}  // namespace vyr::vyrgen
