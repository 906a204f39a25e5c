// The question the README and the manual page quote for leaving a flight is the one lettered on the
// quit box a player sees: the default language's box first, then US English's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tools/vyrgen/pictures/canvas.h"
#include "tools/vyrgen/pictures/cockpit_pictures.h"
#include "tools/vyrgen/pictures/lettering.h"

namespace vyr::vyrgen {
namespace {

// The questions in capitals ("END MISSION?") in the parentheses that follow `after` in a file of
// the source tree, its lines joined.
std::vector<std::string> questions_quoted(const std::string& file, const std::string& after) {
    std::stringstream text;
    text << std::ifstream(std::string(VYR_SOURCE_DIR) + "/" + file).rdbuf();
    const std::string joined = std::regex_replace(text.str(), std::regex("\\s+"), " ");
    const size_t from = joined.find(after);
    if (from == std::string::npos) return {};
    const std::string said = joined.substr(from + after.size(), joined.find(')', from) - from - after.size());
    const std::regex question("[A-Z][A-Z ]*\\?");
    std::vector<std::string> found;
    for (std::sregex_iterator at(said.begin(), said.end(), question), end; at != end; ++at) found.push_back(at->str());
    return found;
}

// Whether the box letters the question as its picture does: centred, 16 pixels high with strokes
// 1.6 wide, its top 22 rows down, in one colour that no other pixel of the box has.
bool letters_question(const Image& box, const std::string& question) {
    constexpr double HEIGHT = 16, WEIGHT = 1.6;
    constexpr int TOP = 22, MARGIN = int(WEIGHT) + 1;
    Image drawn(box.width, box.height, 0);
    paint(drawn, 0, TOP - MARGIN, drawn.width, int(HEIGHT) + 2 * MARGIN,
          lettering(question, (drawn.width - lettering_width(question, HEIGHT)) / 2, MARGIN, HEIGHT, WEIGHT), 1);
    std::set<uint8_t> ink;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            if (drawn.at(x, y)) ink.insert(box.at(x, y));
    if (ink.size() != 1) return false;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            if ((box.at(x, y) == *ink.begin()) != (drawn.at(x, y) != 0)) return false;
    return true;
}

TEST(QuotedQuestion, TheReadmeAndTheManualPageQuoteTheQuestionsTheQuitBoxesLetter) {
    std::map<std::string, Image> boxes;
    for (const PictureFile& file : cockpit_pictures()) boxes.emplace(file.name, file.picture.image);
    ASSERT_TRUE(boxes.count("cockpits/endmiss3.lbm") && boxes.count("cockpits/yankend.lbm"));
    // A box letters no other question: the check tells the two apart.
    ASSERT_FALSE(letters_question(boxes.at("cockpits/endmiss3.lbm"), "QUIT MISSION?"));
    for (const char* document : {"README.md", "packaging/vyr.6.in"}) {
        SCOPED_TRACE(document);
        const std::vector<std::string> quoted = questions_quoted(document, "In a flight it asks first (");
        ASSERT_EQ(quoted.size(), 2u) << "the default language's question, then US English's";
        EXPECT_TRUE(letters_question(boxes.at("cockpits/endmiss3.lbm"), quoted[0])) << quoted[0];
        EXPECT_TRUE(letters_question(boxes.at("cockpits/yankend.lbm"), quoted[1])) << quoted[1];
    }
}

}  // namespace
}  // namespace vyr::vyrgen
