// The world's units are named once, in library/maths/units.h: a degree's or a mile's number
// written out anywhere else (a hex one also as a multiple), or a foot, a knot, a degree or a mile
// declared again under a name of its own, lets the copies drift apart. The written tables are
// data, column by column, and are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include "tests/support/paths.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

// A degree, a nautical mile and a statute mile.
constexpr uint64_t UNIT_NUMBERS[] = {11930465, 1555456, 1351680};

// A literal's value: decimal, hex, or a decimal with a fraction of zeros ("256.0"); 0 for one
// too long to be a unit.
uint64_t literal_value(const std::string& literal) {
    const bool hex = literal.size() > 2 && (literal[1] == 'x' || literal[1] == 'X');
    const std::string digits = hex ? literal.substr(2) : literal.substr(0, literal.find('.'));
    if (digits.size() > 15) return 0;
    return std::stoull(digits, nullptr, hex ? 16 : 10);
}

bool is_unit_name(const std::string& name) {
    static const std::regex part("(^|_)(FOOT|FEET|FT|KNOTS?|DEGREES?|MILES?)(_|$)", std::regex::icase);
    return std::regex_search(name, part);
}

bool is_unit_number(uint64_t value) {
    if (value == 256 || value == 432) return true;  // a foot, a knot
    for (uint64_t unit : UNIT_NUMBERS)
        if (value == unit) return true;
    return false;
}

// Why `line` restates a unit; empty when it does not.
std::string unit_copy(const std::string& line) {
    static const std::regex declaration(
        "(\\bconst(expr)?\\s+([\\w:]+\\s+)+(\\w+)\\s*=|#\\s*define\\s+(\\w+))\\s*(0[xX][0-9a-fA-F]+|[0-9]+(\\.0*)?)[uUlLfF]*\\s*(;|//|$)");
    static const std::regex number("(^|[^0-9A-Za-z_])(11930465|1555456|1351680)($|[^0-9])");
    static const std::regex hex("\\b(0[xX][0-9a-fA-F]+)[uUlL]*\\b");
    static const std::regex knots("[*]\\s*432($|[^0-9.])|(^|[^0-9A-Za-z_.])432\\s*[*]");
    std::smatch m;
    if (std::regex_search(line, m, declaration) && is_unit_name(m[4].matched ? m[4].str() : m[5].str()) &&
        is_unit_number(literal_value(m[6].str())))
        return "declares a unit again";
    if (std::regex_search(line, number)) return "writes out a unit's number";
    if (std::regex_search(line, knots)) return "writes out a knot's number";
    for (auto it = std::sregex_iterator(line.begin(), line.end(), hex); it != std::sregex_iterator(); ++it) {
        const uint64_t value = literal_value(it->str(1));
        for (uint64_t unit : UNIT_NUMBERS)
            if (value && value % unit == 0 && value / unit <= 100) return "writes out a unit's number in hex";
    }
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
        {"constexpr uint32_t VIEWER_TURN = 0xB60B61;  // one degree a frame", true},
        {"constexpr uint32_t WALK_TURN_TOLERANCE = 0xb60b61u;", true},
        {"const int32_t FOOT = 256;", true},
        {"static const double UNITS_PER_FOOT = 256.0;", true},
        {"constexpr int32_t FT = 256;", true},
        {"#define FEET 256", true},
        {"constexpr int32_t STATUTE_MILE = 0x14a000;", true},
        {"constexpr int32_t MILE = 1351680;", true},
        {"constexpr int32_t ATTENTION_4_MILES = 0x528000;", true},
        {"constexpr int32_t TEN_MILES = 0xED5800;  // nautical", true},
        {"EXPECT_EQ(route[0].speed, 20 * 432);", true},
        {"    target->speed = 432 * speed_kt;", true},
        {"constexpr int32_t LEFT = 256;", false},
        {"const uint32_t SHIFTED_FEET = 0x100 << 4;", false},
        {"constexpr int32_t FAR = 0x14a001;", false},
        {"constexpr int32_t ATTENTION_4_MILES = 4 * STATUTE_MILE;", false},
        {"w->speed = 400 * KNOT;  // 432.5 per knot", false},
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
