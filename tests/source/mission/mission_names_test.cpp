/*
 * Tests the name builder, which joins a war zone's prefix, a flow letter or letters and a number,
 * and dies for a zone outside 1 to 5. It also tests language_folder, which puts that name under a
 * language's folder, or under none.
 */
#include "source/mission/mission_names.h"

#include <gtest/gtest.h>

#include <utility>

#include "library/system/memory.h"
#include "source/base/language.h"

namespace vyr {
namespace {

TEST(MissionNames, ZoneFlowAndNumber) {
    struct Case {
        int zone, flow, number;
        const char* name;
    };
    // Some flows bend the pattern. Flow 5 always ends in 01 and flow 6 ends in C1. Zone 5 under
    // flow 2 shortens to USAT and zone 1 to ISRT. Flow 0, and flow 3 in zone 5, add no letter.
    // Number 123 keeps all three digits.
    const Case cases[] = {
        {1, 1, 1, "ISRALQ01"}, {5, 2, 7, "USAT07"},  {3, 4, 12, "CYPUSC12"}, {3, 5, 9, "CYPUSM01"},
        {1, 6, 4, "ISRALMC1"}, {2, 3, 3, "KOREAS03"}, {4, 7, 30, "AFGHNL30"}, {2, 8, 5, "KOREAV05"},
        {5, 3, 2, "USA02"},    {1, 2, 1, "ISRT01"},   {2, 0, 9, "KOREA09"},   {4, 3, 123, "AFGHNS123"},
    };
    for (const Case& c : cases) {
        char* name = make_mission_name(c.zone, c.flow, c.number);
        EXPECT_STREQ(name, c.name);
        // The name is heap memory that the caller frees through free_memory.
        free_memory(name, "test", __LINE__);
    }
    EXPECT_DEATH(make_mission_name(6, 3, 1), "warzone 6 does not exist");
    EXPECT_DEATH(make_mission_name(0, 3, 1), "warzone 0 does not exist");
}

TEST(MissionNames, TextFilesLiveInTheLanguageFolder) {
    const int saved = product_language;
    const std::pair<int, const char*> cases[] = {
        {LANG_ENGLISH, "KOREAS03"}, {LANG_US, "usa\\KOREAS03"}, {LANG_GERMAN, "german\\KOREAS03"}, {9, "KOREAS03"}};
    for (auto [language, expected] : cases) {
        product_language = language;
        char* path = language_folder(2, 3, 3);
        EXPECT_STREQ(path, expected);
        free_memory(path, "test", __LINE__);
    }
    // Restored so later tests see the language they started with.
    product_language = saved;
}

}  // namespace
}  // namespace vyr
