// The world's units are named once, in library/maths/units.h: a degree's or a nautical mile's
// number written out anywhere else, or a foot or a knot declared again under a name of its own,
// lets the copies drift apart. The written tables are data, column by column, and are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include "tests/support/paths.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

// Why `line` restates a unit; empty when it does not.
std::string unit_copy(const std::string& line) {
    static const std::regex number("(^|[^0-9A-Za-z_])(11930465|1555456)($|[^0-9])");
    static const std::regex declaration(
        "constexpr\\s+[\\w:]+\\s+\\w*(FOOT|FEET|KNOT|DEGREE|MILE)\\w*\\s*=\\s*(256|432|11930465|1555456)\\s*;");
    if (std::regex_search(line, declaration)) return "declares a unit again";
    if (std::regex_search(line, number)) return "writes out a unit's number";
    return "";
}

TEST(Units, AUnitsNumberOrASecondNameForItIsFound) {
    const struct {
        const char* line;
        bool copy;
    } cases[] = {
        {"constexpr uint32_t ONE_DEGREE = 11930465;", true},
        {"constexpr int32_t FEET = 256;", true},
        {"constexpr int32_t KNOTS_TO_SPEED = 432;  // world units per second in a knot", true},
        {"    d.alpha = a.alpha * DEGREES_PER_RADIAN * 11930465;", true},
        {"constexpr int64_t CONE_RANGE = 12 * 1555456;", true},
        {"EXPECT_EQ(wind_direction, 90u * 11930465u);", true},
        {"EXPECT_LT(aside, 3 * 1555456.0);", true},
        {"constexpr int64_t CONE_RANGE = 12 * NAUTICAL_MILE;", false},
        {"constexpr int32_t CONE = 238609294;  // 20 degrees", false},
        {"{1, 0, -119304647, 0, 59652324}", false},
        {"constexpr int32_t POD_MAX_RANGE = 15554560;", false},
        {"constexpr int SPEED_LIMIT = 432;", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!unit_copy(c.line).empty(), c.copy) << c.line;
}

TEST(Units, TheTreeNamesEachUnitOnce) {
    const fs::path root = VYR_SOURCE_DIR;
    std::string copies;
    for (const char* top : {"platform", "library", "source", "tools", "bench", "fuzz", "tests"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp" && extension != ".inc") continue;
            std::string file = fs::relative(entry.path(), root).generic_string();
            if (file == "library/maths/units.h" || file == "tests/layout/units_test.cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (number == 1 && line.rfind("// Written by tools/tables/", 0) == 0) break;
                std::string why = unit_copy(line);
                if (!why.empty()) copies += file + ":" + std::to_string(number) + ": " + line + " (" + why + ")\n";
            }
        }
    }
    EXPECT_TRUE(copies.empty()) << "use library/maths/units.h:\n" << copies;
}

}  // namespace
}  // namespace vyr
