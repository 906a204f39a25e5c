#include "tools/vyrgen/pictures/lettering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/vyrgen/menus/menu_pictures.h"
#include "tools/vyrgen/pictures/backdrops.h"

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

// The two-player screen lays its areas and message lines over its background as the connect type
// asks: no text of the background may lie under any of them, where it would show half covered.
TEST(Lettering, TheTwoPlayerBackgroundKeepsItsTextClearOfTheAreasLaidOverIt) {
    const struct {
        const char* area;
        int x0, y0, x1, y1;
    } areas[] = {{"network channel", 0, 160, 319, 191},  {"phone book", 0, 360, 319, 439},
                 {"message lines", 10, 202, 304, 342},   {"combat", 320, 127, 639, 226},
                 {"direct", 320, 227, 639, 356},          {"modem", 320, 227, 639, 391},
                 {"phone book set", 320, 395, 431, 426}};
    const std::vector<PictureFile> files = menu_pictures();
    const auto background = std::find_if(files.begin(), files.end(),
                                         [](const PictureFile& f) { return f.name == "menuscrn/2ply_off.lbm"; });
    ASSERT_NE(background, files.end());
    const std::vector<LetteredBox>& lettered = background->picture.image.lettered;
    ASSERT_FALSE(lettered.empty());
    for (const LetteredBox& box : lettered)
        for (const auto& a : areas)
            EXPECT_FALSE(box.x0 <= a.x1 && a.x0 <= box.x1 && box.y0 <= a.y1 && a.y0 <= box.y1)
                << "text at " << box.x0 << "," << box.y0 << " under the " << a.area << " area";
}

}  // namespace
}  // namespace vyr::vyrgen
